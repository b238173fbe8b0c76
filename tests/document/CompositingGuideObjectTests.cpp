// The compositing guide object: its graph and identity, its factory, centring on the canvas, the
// canvas-change reset, and a guide's trip through a project file.
#include "tests/document/DocumentTestSupport.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "graph/result/ResultFilter.h"
#include "model/FilterInfo.h"
#include "model/FilterProperty.h"
#include "model/ObjectFactoryRegistry.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using GuideObject = DocumentTest;

    // Builds a guide without the factory. The same name goes to the source, where it selects the
    // guide, and to the object, so the round trip can check both.
    CompositingGuideObject::Ptr makeGuide (const juce::String& name)
    {
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        guide->declarePropertiesNow();
        guide->getGuideSource()->setGuide (name);
        guide->setName (name);
        return guide;
    }

    // Counts source changes only; the other callbacks are empty because the interface requires
    // them. The tests keep it on the stack, so it must be removed from the object before the test
    // ends.
    struct SourceChanges : ObjectListener
    {
        void sourceChanged (Object*, GenericFilter*, const SourceChangeRecord*) override { ++count; }
        void imagePathChanged (Object*, GenericFilter*, const SourceChangeRecord*) override {}
        void styleApplied (Object*) override {}
        int count = 0;
    };
}

TEST_F (GuideObject, IsAnImageObjectWithAGuideSource)
{
    auto guide = makeGuide ("Guide 2");
    // The same number as the 0x11 used below to look up the class by category.
    EXPECT_EQ (guide->getCategory(), 17);
    EXPECT_EQ (guide->getClassName(), "CompositingGuideObject");
    EXPECT_EQ (guide->getObjectTraits(), 0xDBFF0);
    EXPECT_NE (guide->getDisplayFlags() & Object::staysInFront, 0);
    EXPECT_EQ (guide->getBlendingMode(), 1);
    EXPECT_TRUE (guide->getPropertyGroups().isEmpty());
    // A guide has no ordinary image source although it is an image object, so code that handles
    // image objects has to expect null here. Its picture comes from getGuideSource.
    EXPECT_EQ (guide->getImageSource(), nullptr);

    FilterInfo info;
    ASSERT_EQ (guide->getDescriptor (&info), 0);
    EXPECT_EQ (info.name, "Compositing Guide properties");
    EXPECT_EQ (info.description, "Compositing Guide properties");

    auto* source = guide->getGuideSource();
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getTypeIndex(), CompGuideSourceFilter::typeIndex);
    EXPECT_EQ (source->getName(), "Compositing Guide");
    EXPECT_EQ (source->getGuideName(), "Guide 2");
    // The first input of the result filter must be fed straight from the guide source's output
    // pin.
    auto* layer0 = guide->getResultFilter()->getInputPin (0);
    ASSERT_NE (layer0, nullptr);
    EXPECT_EQ (layer0->getSource().get(), source->getOutputPin (0));

    // The object hears its source.
    SourceChanges changes;
    guide->addObjectListener (&changes);
    // One refresh must arrive exactly once: 0 would mean the object is not connected to its
    // source, 2 that it is connected twice.
    source->refreshGeometry();
    EXPECT_EQ (changes.count, 1);
    guide->removeObjectListener (&changes);

    // The factories make it by class name and by the old projects' category.
    EXPECT_EQ (getClassNameForCategory (0x11), "CompositingGuideObject");
    // The class name alone is enough for the registry, because the fixture's constructor has
    // registered the object factories.
    auto element = juce::parseXML ("<object classname=\"CompositingGuideObject\"/>");
    juce::ReferenceCountedObjectPtr<ObjectWithProperties> made;
    ASSERT_EQ (ObjectFactoryRegistry::getInstance()->createObjectFromXml (nullptr, *element, made), 0);
    EXPECT_NE (dynamic_cast<CompositingGuideObject*> (made.get()), nullptr);
    auto copy = guide->clone();
    EXPECT_NE (dynamic_cast<CompositingGuideObject*> (copy.get()), nullptr);
}

TEST_F (GuideObject, CentresWhileFittedAndFollowsACanvasChange)
{
    canvas().setSize (800, 600);
    auto guide = makeGuide ("Guide 1");   // 300 x 200, fitted: 800 wide

    juce::AffineTransform t;
    float w = 0, h = 0;
    // Fills w and h with the size of the fitted guide. 300 x 200 stretched to a width of 800 is
    // about 533 high, so the centred position is x 0 and y about -(300 - 266.7) = -33.3.
    ASSERT_TRUE (guide->getGuideSource()->computeGuideTransform (t, w, h));
    guide->centreOnCanvas();
    EXPECT_FLOAT_EQ (guide->getX(), 400.0f - w * 0.5f);
    EXPECT_FLOAT_EQ (guide->getY(), -(300.0f - h * 0.5f));
    EXPECT_FLOAT_EQ (guide->getGuideSource()->getTransX(), guide->getX());
    // These limits do not use w or h, so they would also catch a wrong size that the two formulas
    // above merely repeat.
    EXPECT_GT (guide->getY(), -60.0f);
    EXPECT_LT (guide->getY(), 0.0f);

    // Not fitted, it stays where it is.
    auto* source = guide->getGuideSource();
    // The value is set directly on the property, and the source is then told by hand with
    // propertyChanged.
    source->getProperty (CompGuideSourceFilter::fitToCanvasIndex)->asBoolProperty()->setValue (false);
    source->propertyChanged (CompGuideSourceFilter::fitToCanvasIndex, nullptr);
    // A position away from the centred one, about (0, -33.3), so that any centring would show.
    guide->setPosX (17);
    guide->setPosY (-3);
    guide->centreOnCanvas();
    EXPECT_EQ (guide->getX(), 17.0f);
    EXPECT_EQ (guide->getY(), -3.0f);

    // A canvas change sets a pending resize back to 100.
    auto* resize = source->getProperty (CompGuideSourceFilter::resizeIndex)->asIntProperty();
    // The visitor reaches the guide through the variation, so the guide has to be added before the
    // visit.
    resize->setValue (250);
    variation().addObject (guide.get());
    SetCompositingGuideAsDirtyVisitor visitor (1.0f, 0.5f);
    variation().visitObjects (visitor, false);
    EXPECT_EQ (resize->getValue(), 100);
}

// Saves a changed guide, loads it into a second project and compares settings, position and drawn
// pixels with the guide that is still alive here.
TEST_F (GuideObject, RoundTripsThroughAProjectFile)
{
    auto guide = makeGuide ("Guide 6");
    auto* source = guide->getGuideSource();
    source->setState (3);
    source->getProperty (CompGuideSourceFilter::invertIndex)->asBoolProperty()->setValue (true);
    source->getProperty (CompGuideSourceFilter::fitToCanvasIndex)->asBoolProperty()->setValue (false);
    source->propertyChanged (CompGuideSourceFilter::fitToCanvasIndex, nullptr);
    // Both positions are exact in binary, so they can be compared for equality after the trip
    // through text.
    guide->setPosX (12.5f);
    guide->setPosY (-40.25f);
    const float width = source->getOriginalWidth(), height = source->getOriginalHeight();
    // Without this, two sizes of zero would pass the comparison after loading.
    ASSERT_GT (width, 0.0f);
    // The result compared at the end must be drawn with the settings made above, so the source is
    // invalidated and the layers are rebuilt first.
    guide->invalidateSource();
    guide->rebuildLayers();
    variation().addObject (guide.get());
    // Added after the guide, yet the guide must be read back as object 0, in keeping with its
    // staysInFront flag.
    variation().addObject (makeImage (makeFilledImage (20, 20, 0xff00ff00)).get());

    const auto file = makeTempFolder ("guides").getChildFile ("guide.prj");
    ASSERT_EQ (project->saveToFile (file.getFullPathName()), 0);

    Project loaded;
    ASSERT_EQ (loaded.loadFromFile (file.getFullPathName(), false, false), 0);
    auto* v = loaded.getCurrentVariation();
    ASSERT_EQ (v->getNumObjects(), 2);
    auto* back = dynamic_cast<CompositingGuideObject*> (v->getObject (0));   // still in front
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getName(), "Guide 6");
    auto* s = back->getGuideSource();
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s->getGuideName(), "Guide 6");
    EXPECT_EQ (s->getState(), 3);
    EXPECT_EQ (s->getTransX(), 12.5f);
    EXPECT_EQ (s->getTransY(), -40.25f);
    EXPECT_EQ (s->getOriginalWidth(), width);
    EXPECT_EQ (s->getOriginalHeight(), height);
    EXPECT_TRUE (s->getProperty (CompGuideSourceFilter::invertIndex)->asBoolProperty()->getValue());
    EXPECT_FALSE (s->isFitToCanvas());
    EXPECT_TRUE (s->getProperty (CompGuideSourceFilter::resizeIndex)->isListed());
    EXPECT_EQ (back->getX(), 12.5f);
    EXPECT_EQ (back->getY(), -40.25f);

    // resultOf returns null when the result filter has no output area, so both pictures are
    // checked before use.
    auto original = resultOf (*guide);
    auto reread = resultOf (*back);
    EXPECT_TRUE (s->hasDrawing());
    ASSERT_NE (original, nullptr);
    ASSERT_NE (reread, nullptr);
    // Equal bounds come first because the loops run over the original's size and read the other
    // picture at the same places. The ASSERT inside stops at the first pixel that differs.
    ASSERT_EQ (reread->getBounds(), original->getBounds());
    for (int y = 0; y < original->getHeight(); ++y)
        for (int x = 0; x < original->getWidth(); ++x)
            ASSERT_EQ (reread->getPixelWord (x, y), original->getPixelWord (x, y)) << x << "," << y;

    // The reread guide listens to its source as a new one does.
    SourceChanges changes;
    back->addObjectListener (&changes);
    s->refreshGeometry();
    EXPECT_EQ (changes.count, 1);
    back->removeObjectListener (&changes);
}
