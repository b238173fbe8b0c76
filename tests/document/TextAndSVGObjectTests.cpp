/*
 * Checks how SVG and text objects behave as special kinds of image object: their classes and
 * sources, how visitors meet them, the pictures they draw, their part in canvas resizing, and
 * their way through project files. The objects are made by their create functions, given content
 * and added to the fixture's variation. Several tests depend on stacking order and on which
 * project is current, both of which are shared state that later steps read.
 */
#include "tests/document/DocumentTestSupport.h"
#include "document/SVGObject.h"
#include "document/TextObject.h"
#include "graph/sources/SVGSourceFilter.h"
#include "graph/sources/TextSourceFilter.h"
#include "foundation/InformationFile.h"
#include "model/FilterInfo.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using TextAndSVGObjects = DocumentTest;

    juce::File writeSvg (int w, int h)
    {
        auto file = makeTempFolder ("svg").getChildFile ("drawing.svg");
        // The rectangle fills the whole drawing, so the picture has the given size and one known
        // colour to test at any pixel.
        file.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (w) + "\" height=\"" + juce::String (h)
                              + "\"><rect x=\"0\" y=\"0\" width=\"" + juce::String (w) + "\" height=\"" + juce::String (h) + "\" fill=\"#ff0000\"/></svg>");
        return file;
    }

    /** Sees image objects only: the SVG and text operations are left to the base. */
    struct ImagesOnly : QuillObjectVisitor
    {
        void visitObject2D (Object2D* o) override { seen.add (o); }
        juce::Array<Object*> seen;
    };
}

TEST_F (TextAndSVGObjects, ClassesSourcesAndFlags)
{
    auto svg = SVGObject::create();
    auto text = TextObject::create();

    struct Case { Object2D* object; const char* className; int category; int flags; const char* sourceName; int sourceType; const char* descriptor; };
    for (auto c : { Case { svg.get(), "SVGObject", 33, 0x2000, "SVG Object", SVGSourceFilter::typeIndex, "Image properties" },
                    Case { text.get(), "TextObject", 65, 0x1C0000, "Text Object", TextSourceFilter::typeIndex, "Text properties" } })
    {
        SCOPED_TRACE (c.className);
        EXPECT_EQ (c.object->getClassName(), c.className);
        EXPECT_EQ (c.object->getCategory(), c.category);
        EXPECT_EQ (c.object->getDisplayFlags(), c.flags);
        auto* source = c.object->getGraphManager()->getSourceFilter();
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->getName(), c.sourceName);
        // A created object starts without layers and gets its single one from rebuildLayers, so
        // the count is taken before and after that call.
        EXPECT_EQ (c.object->getNumLayers(), 0);
        c.object->rebuildLayers();
        EXPECT_EQ (c.object->getNumLayers(), 1);
        FilterInfo info;
        c.object->getDescriptor (&info);
        EXPECT_EQ (info.name, c.descriptor);

        juce::ReferenceCountedObjectPtr<ObjectWithProperties> made;
        juce::XmlElement e ("object_2_0");
        e.setAttribute ("classname", c.className);
        EXPECT_EQ (ObjectFactoryRegistry::getInstance()->createObjectFromXml (nullptr, e, made), 0);
        EXPECT_EQ (dynamic_cast<Object*> (made.get())->getClassName(), c.className);
    }

    // A text object has no property groups and writes an empty "groups" element.
    juce::Array<PropertyGroup*> groups;
    text->getPropertyGroups (groups);
    EXPECT_TRUE (groups.isEmpty());
    juce::XmlElement e ("object_2_0");
    text->saveToXml (e);
    ASSERT_NE (e.getChildByName ("groups"), nullptr);
    EXPECT_EQ (e.getChildByName ("groups")->getNumChildElements(), 0);

    // Clones: an SVG object makes an SVG object, a text object an image object.
    EXPECT_EQ (svg->clone()->getClassName(), "SVGObject");
    auto textClone = text->clone();
    EXPECT_EQ (textClone->getClassName(), "Object2D");
    EXPECT_NE (dynamic_cast<Object2D*> (textClone.get())->getImageSource(), nullptr);
    EXPECT_EQ (dynamic_cast<TextSourceFilter*> (textClone->getGraphManager()->getSourceFilter()), nullptr);
}

TEST_F (TextAndSVGObjects, VisitorsSeeThemOnlyWhereTheyForward)
{
    auto svg = SVGObject::create();
    auto text = TextObject::create();
    auto image = makeImage (makeFilledImage (4, 4, 0xffffffff));
    variation().addObject (svg.get());
    variation().addObject (text.get());
    variation().addObject (image.get());

    ImagesOnly images;
    variation().visitObjects (images, false);
    EXPECT_EQ (images.seen, juce::Array<Object*> ({ image.get() }));

    GatherObjectsVisitor gather (ObjectKind::image);
    variation().visitObjects (gather, false);
    // All three count as images here, because this visitor handles the SVG and text objects as
    // well.
    EXPECT_EQ (gather.result.size(), 3);
    EXPECT_EQ (variation().countObjects(), 3);

    juce::Array<Object*> out;
    variation().collectObjectsToRender (SceneRenderMode::allObjects, true, out);
    // The list runs from back to front, which is the order of adding. getObject counts the other
    // way, with the last object added at index 0.
    EXPECT_EQ (out, juce::Array<Object*> ({ svg.get(), text.get(), image.get() }));
}

TEST_F (TextAndSVGObjects, SourcesDrawTheirPictures)
{
    auto svg = SVGObject::create();
    auto picture = svg->loadImageFile (writeSvg (120, 80).getFullPathName());
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->getWidth(), 120);
    EXPECT_EQ (picture->getHeight(), 80);
    EXPECT_EQ (picture->getPixelWord (60, 40), 0xffff0000u);

    auto broken = makeTempFolder ("svg").getChildFile ("broken.svg");
    // Markup cut off inside its first tag gives a null picture rather than a partial one.
    broken.replaceWithText ("<svg");
    EXPECT_EQ (SVGObject::create()->loadImageFile (broken.getFullPathName()), nullptr);

    auto text = TextObject::create();
    text->setText ("Hello");
    // The picture is drawn from the text set above and not read from a file. One line of five
    // letters must come out wider than it is tall.
    auto drawn = text->loadImageFile ({});
    ASSERT_NE (drawn, nullptr);
    EXPECT_GT (drawn->getWidth(), drawn->getHeight());

    // The content of a text object is a transparent canvas-size picture for its source.
    canvas().setPreviewScale (0.5f);
    // The scale is set before this call, which makes the picture: the expected width of 400 is
    // that of a canvas 800 wide at scale 0.5.
    ASSERT_EQ (text->loadContent(), 0);
    ASSERT_NE (text->getImageSource()->getSourceImage(), nullptr);
    EXPECT_EQ (text->getImageSource()->getSourceImage()->getWidth(), 400);
    EXPECT_EQ (text->getNumLayers(), 1);
}

TEST_F (TextAndSVGObjects, TextIsNeverAskedNorRescaledAndKeepsTheEstimate)
{
    struct RecordingText : TextObject
    {
        // Records the factor in place of the rescaling, so that calls can be counted without a
        // change to the style.
        void rescaleStyle (double factor) override { factors.add (factor); }
        juce::Array<double> factors;
    };

    auto big = makeImage (makeFilledImage (1500, 300, 0xffffffff), 0, 0);
    juce::ReferenceCountedObjectPtr<RecordingText> text (new RecordingText());
    text->declarePropertiesNow();
    text->setText ("Fit");
    text->loadContent();
    variation().addObject (big.get());
    variation().addObject (text.get());
    // The longer side of the big picture, 1500, decides, and the text object in front of it leaves
    // the estimate as it is.
    EXPECT_EQ (variation().estimateRenderSize (true), 1500);

    int asked = 0;
    CanvasResizer resizer (text.get(), &variation(), false);
    // With a text object as its subject the resizer must return without calling back, so the
    // counter stays at 0.
    resizer.fitImageToCanvas ([&] (Object2D&) { ++asked; return 1; });
    EXPECT_EQ (asked, 0);

    EXPECT_TRUE (text->factors.isEmpty());

    // The resizer tells its watcher not to rescale the styles for a text object.
    {
        // The watcher is declared before the resizer that is given its address, so it is destroyed
        // after it. The factors are checked outside the block, when both are gone and whatever
        // they do on leaving has happened.
        CanvasSizeChangeWatcher watcher;
        CanvasResizer withWatcher (text.get(), &variation(), false);
        withWatcher.setWatcher (&watcher);
        ASSERT_TRUE (withWatcher.setCanvasPixelSize (640, 480));
    }
    EXPECT_TRUE (text->factors.isEmpty());

    // Without the text object as the resizer's object, the same change rescales.
    {
        CanvasSizeChangeWatcher watcher;
        CanvasResizer other (big.get(), &variation(), false);
        other.setWatcher (&watcher);
        // The canvas is 640 by 480 from the step before, so this halves it: 320 / 640 = 0.5, the
        // one factor recorded.
        ASSERT_TRUE (other.setCanvasPixelSize (320, 240));
    }
    ASSERT_EQ (text->factors.size(), 1);
    EXPECT_DOUBLE_EQ (text->factors[0], 0.5);
}

TEST_F (TextAndSVGObjects, RoundTripInAProjectAndVersionZeroCategories)
{
    auto svg = SVGObject::create();
    svg->setName ("drawing");
    ASSERT_EQ (svg->setImageFile (writeSvg (50, 40).getFullPathName()), 0);
    svg->loadContent();
    variation().addObject (svg.get());
    auto text = TextObject::create();
    text->setName ("words");
    text->loadContent();
    variation().addObject (text.get());
    variation().setActiveObject (text.get());

    const auto folder = makeTempFolder ("prj");
    const auto first = folder.getChildFile ("a.prj"), again = folder.getChildFile ("b.prj");
    ASSERT_EQ (project->saveToFile (first.getFullPathName()), 0);

    auto loaded = std::make_unique<Project>();
    // Made current before loading, so that code which looks up the current project during the load
    // finds the one being read.
    CurrentDocument::setProject (loaded.get());
    ASSERT_EQ (loaded->loadFromFile (first.getFullPathName(), false, true), 0);
    ASSERT_EQ (loaded->saveToFile (again.getFullPathName()), 0);

    std::unique_ptr<juce::XmlElement> a, b;
    readInformationElement (first.getFullPathName(), a, true);
    readInformationElement (again.getFullPathName(), b, true);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // With false the order of attributes counts too, so saving what was loaded must reproduce the
    // same elements, attributes and order.
    EXPECT_TRUE (a->isEquivalentTo (b.get(), false));

    auto* v = loaded->getCurrentVariation();
    ASSERT_EQ (v->getNumObjects(), 2);
    EXPECT_EQ (v->getObject (0)->getClassName(), "TextObject");
    EXPECT_EQ (v->getObject (1)->getClassName(), "SVGObject");
    EXPECT_EQ (v->getObject (1)->getName(), "drawing");
    CurrentDocument::setProject (project.get());

    // These objects carry no classname, so the category decides: 33 gives an SVG object and 65 a
    // text object. The first one listed ends up at the back, at index 1.
    auto old = juce::parseXML (R"(<project projectversion="0"><variation>
        <object category="33" name="v0 drawing"/><object category="65" name="v0 text"/></variation></project>)");
    Project v0;
    CurrentDocument::setProject (&v0);
    v0.loadFromXml (*old, false);
    ASSERT_EQ (v0.getCurrentVariation()->getNumObjects(), 2);
    EXPECT_EQ (v0.getCurrentVariation()->getObject (0)->getClassName(), "TextObject");
    EXPECT_EQ (v0.getCurrentVariation()->getObject (1)->getClassName(), "SVGObject");
    // v0 and loaded both end with this test, so the fixture's project is made current again before
    // they are destroyed.
    CurrentDocument::setProject (project.get());
}
