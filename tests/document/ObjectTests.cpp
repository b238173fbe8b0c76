/*
 * Checks objects of a scene through their public calls: saving and loading as XML, creation by
 * class name, visiting, listener events, layers, thumbnails, styles and source data. Most cases
 * build a small picture of one known colour with makeImage, change it, and compare exact pixels,
 * names, counts or event lists. Snapshot cases depend on scope objects that are alive while the
 * XML is written or read. The lock cases start a second thread that holds a preview lock while the
 * test thread calls in. Several cases share process-wide state, such as the factory registry, the
 * embedded picture cache and the layer preview size, and two of them put it back before they end.
 */
#include "tests/document/DocumentTestSupport.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "foundation/EmbeddedCache.h"
#include "tests/kit/FilterTestFilters.h"
#include "foundation/ImageFileInfo.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using SceneObject = DocumentTest;

    // Saves into a fresh element and hands it to the caller. The result is checked with EXPECT
    // because the fatal ASSERT form cannot be used in a function that returns a value, so a failed
    // save still returns the element, filled as far as it got.
    std::unique_ptr<juce::XmlElement> saved (Object& o)
    {
        auto e = std::make_unique<juce::XmlElement> ("object_2_0");
        EXPECT_EQ (o.saveToXml (*e), 0);
        return e;
    }

    /** Records the object events in order. */
    struct EventRecorder : ObjectListener
    {
        // The recorder ignores its arguments and notes just the kind of event, so one string list
        // can show order, repeats and absence together. An object may still call it while being
        // destroyed, so it has to outlive the object or be removed first.
        void sourceChanged (Object*, GenericFilter*, const SourceChangeRecord*) override { events.add ("source"); }
        void imagePathChanged (Object*, GenericFilter*, const SourceChangeRecord*) override { events.add ("path"); }
        void styleApplied (Object*) override        { events.add ("style"); }
        void visibilityChanged (Object*) override   { events.add ("visibility"); }
        void resolutionChanged (Object*) override   { events.add ("resolution"); }
        void sizeChanged (Object*) override         { events.add ("size"); }
        void objectDeleted (Object*) override       { events.add ("deleted"); }
        juce::StringArray events;
    };
}

TEST_F (SceneObject, ElementWithoutAttributesLoadsTheDefaults)
{
    // This group lives on the stack although its class is reference counted. No counting pointer
    // may take it here, since dropping the last reference would delete an object that was not made
    // with new.
    ObjectGroup group;
    group.declarePropertiesNow();
    // The three values differ from the defaults on purpose. After the load, category 3 has to read
    // 8, opacity 0.2 has to read 1 and x 9 has to read 0, which shows that absent attributes reset
    // a value and do not leave it alone.
    group.setCategory (3);
    group.setOpacity (0.2f);
    group.setPosX (9);

    EXPECT_EQ (group.loadFromXml (juce::XmlElement ("object")), 0);
    EXPECT_EQ (group.getCategory(), 8);
    EXPECT_EQ (group.getName(), "Corrupted Object");
    EXPECT_TRUE (group.isVisible());
    EXPECT_EQ (group.getBlendingMode(), 1);
    EXPECT_EQ (group.getOpacity(), 1.0f);
    EXPECT_EQ (group.getX(), 0.0f);
    EXPECT_EQ (group.rotateZ, 0.0f);
    EXPECT_EQ (group.scaleY, 1.0f);

    // A stored category 0 reads as 1 and stays 1.
    juce::XmlElement zero ("object");
    zero.setAttribute ("category", 0);
    group.loadFromXml (zero);
    EXPECT_EQ (group.getCategory(), 1);
}

TEST_F (SceneObject, ImageObjectWritesGroupsAlwaysChildrenOnlyWhenItHasThemAndTheCommandLineFlagOnlyInSnapshots)
{
    auto image = makeImage (makeFilledImage (4, 4, 0xff102030), 3, -2, "photo");
    // The flag is set before both saves, so its absence from the plain element comes from how that
    // save is made and not from the object's state.
    image->setOpenedFromCommandLine (true);

    auto plain = saved (*image);
    EXPECT_EQ (plain->getStringAttribute ("classname"), "Object2D");
    EXPECT_EQ (plain->getChildByName ("children"), nullptr);
    ASSERT_NE (plain->getChildByName ("groups"), nullptr);
    // An ungrouped image still writes its three property groups, while the children element is
    // left out altogether when there are none. Code that reads such an element has to accept a
    // null result for children.
    EXPECT_EQ (plain->getChildByName ("groups")->getNumChildElements(), 3);
    EXPECT_NE (plain->getChildByName ("complexFilter"), nullptr);
    EXPECT_FALSE (plain->hasAttribute ("openedfromcmdline"));

    const juce::Uuid snapshot;
    std::unique_ptr<juce::XmlElement> inSnapshot;
    {
        // The writing scope must end before the element is read back, and the same id is used for
        // the restore further down. Without this scope the save leaves the flag out, as the plain
        // element shows.
        const SnapshotState::Writing writing (snapshot);
        inSnapshot = saved (*image);
    }
    EXPECT_EQ (inSnapshot->getStringAttribute ("openedfromcmdline"), "1");

    // Read back outside a restore, the flag is ignored; inside one it is taken.
    Object2D::Ptr outside (new Object2D());
    // Properties are declared before each load into a hand-made object. Both objects read the same
    // element, so the differing flag can come only from the restoring scope.
    outside->declarePropertiesNow();
    outside->loadFromXml (*inSnapshot);
    EXPECT_FALSE (outside->isOpenedFromCommandLine());

    Object2D::Ptr restored (new Object2D());
    restored->declarePropertiesNow();
    {
        const SnapshotState::Restoring restoring (snapshot);
        restored->loadFromXml (*inSnapshot);
    }
    EXPECT_TRUE (restored->isOpenedFromCommandLine());
    EXPECT_EQ (restored->getName(), "photo");
    EXPECT_EQ (restored->getX(), 3.0f);
    EXPECT_EQ (restored->getY(), -2.0f);
    // The global id comes from the element, so a restored object has the identity of the one that
    // was saved. Both exist at once here with equal ids.
    EXPECT_EQ (restored->getGlobalId(), image->getGlobalId());
}

TEST_F (SceneObject, GroupKeepsItsChildrenInOrderAndThePropertyGroupIds)
{
    ObjectGroup::Ptr group (new ObjectGroup ("Two"));
    group->declarePropertiesNow();
    group->addChild (makeImage (makeFilledImage (2, 2, 0xffffffff), 0, 0, "first").get());
    group->addChild (makeImage (makeFilledImage (2, 2, 0xff000000), 0, 0, "second").get());

    // The loaded group is a separate object, so equal property group ids and a successful search
    // by global id show that the ids were read from the XML. The search must return the loaded
    // child, not the one in the first group that has the same id.
    auto element = saved (*group);
    ObjectGroup::Ptr loaded (new ObjectGroup());
    loaded->declarePropertiesNow();
    ASSERT_EQ (loaded->loadFromXml (*element), 0);

    ASSERT_EQ (loaded->getNumChildren(), 2);
    EXPECT_EQ (loaded->getChild (0)->getName(), "first");
    EXPECT_EQ (loaded->getChild (1)->getName(), "second");
    EXPECT_EQ (loaded->getChild (0)->getParent(), loaded.get());
    EXPECT_EQ (loaded->getPropertyGroups()[2]->groupId, group->getPropertyGroups()[2]->groupId);
    EXPECT_EQ (loaded->findDescendantByGlobalId (group->getChild (1)->getGlobalId()), loaded->getChild (1));

    // A child of a class nobody knows stops the load; what came before stays.
    element->getChildByName ("children")->getChildElement (1)->setAttribute ("classname", "NoSuchClass");
    ObjectGroup::Ptr partial (new ObjectGroup());
    partial->declarePropertiesNow();
    // The bad class name sits on the second child. The first is already added when the load
    // returns 1, so a caller that gets a failure holds a partly filled group with one child and
    // not an empty one.
    EXPECT_EQ (partial->loadFromXml (*element), 1);
    EXPECT_EQ (partial->getNumChildren(), 1);
}

TEST_F (SceneObject, FactoriesMatchNamesExactlyAndOnlyTheElementFormDeclaresProperties)
{
    auto* registry = ObjectFactoryRegistry::getInstance();
    const int entries = registry->getNumFactories();
    auto* factory = registry->findFactory ("ObjectGroup");
    // Registering again must change neither the number of entries nor the pointer found for a
    // name. Pointers handed out by findFactory before a repeated registration therefore stay good.
    registerObjectFactories();
    EXPECT_EQ (registry->getNumFactories(), entries);
    EXPECT_EQ (registry->findFactory ("ObjectGroup"), factory);

    struct Case { const char* name; bool made; };
    // Lookup makes no allowance for case or blanks: "object2d" and "ObjectGroup " with a trailing
    // space both fail. A failure returns 1 and leaves the output pointer null, and the empty name
    // is treated the same way.
    for (auto c : { Case { "Object2D", true }, Case { "ObjectGroup", true }, Case { "object2d", false },
                    Case { "ObjectGroup ", false }, Case { "notpersistent", false }, Case { "", false } })
    {
        SCOPED_TRACE (c.name);
        juce::XmlElement e ("object_2_0");
        e.setAttribute ("classname", c.name);
        juce::ReferenceCountedObjectPtr<ObjectWithProperties> out;
        EXPECT_EQ (registry->createObjectFromXml (nullptr, e, out), c.made ? 0 : 1);
        EXPECT_EQ (out != nullptr, c.made);
    }

    juce::XmlElement group ("object_2_0");
    group.setAttribute ("classname", "ObjectGroup");
    juce::ReferenceCountedObjectPtr<ObjectWithProperties> declared;
    registry->createObjectFromXml (nullptr, group, declared);
    // One declared property here against none for the stream form below. Whoever creates an object
    // from a stream gets it without properties and has to declare them before relying on any.
    EXPECT_EQ (declared->getNumProperties(), 1);   // "Group name"

    // The stream form: a zero-ended name, an unknown one gives 1 and the next read goes on.
    juce::MemoryOutputStream stream;
    stream.writeString ("Unknown");
    stream.writeString ("ObjectGroup");
    // The input stream is told not to copy, so it reads straight from the memory of the output
    // stream. That one must stay alive and unwritten while this one is in use.
    juce::MemoryInputStream in (stream.getData(), stream.getDataSize(), false);
    juce::ReferenceCountedObjectPtr<ObjectWithProperties> fromStream;
    // The failed read still consumes the whole unknown name with its ending zero. Otherwise the
    // second call would start inside "Unknown" and could not find "ObjectGroup".
    EXPECT_EQ (registry->createObjectFromStream (nullptr, in, fromStream), 1);
    EXPECT_EQ (fromStream, nullptr);
    EXPECT_EQ (registry->createObjectFromStream (nullptr, in, fromStream), 0);
    ASSERT_NE (fromStream, nullptr);
    EXPECT_EQ (fromStream->getNumProperties(), 0);
    // Nothing but the two names was written, so an exhausted stream shows that creation reads the
    // name and no further data.
    EXPECT_TRUE (in.isExhausted());
}

TEST_F (SceneObject, VisitorsTakeTheirKinds)
{
    ObjectGroup::Ptr group (new ObjectGroup ("g"));
    group->declarePropertiesNow();
    auto child = makeImage (makeFilledImage (2, 2, 0xffffffff));
    group->addChild (child.get());
    CompositingGuideObject::Ptr guide (new CompositingGuideObject());
    guide->declarePropertiesNow();
    auto image = makeImage (makeFilledImage (2, 2, 0xffffffff), 100, -40);

    // The order of adding matters for the lists below. Visiting runs from front to back, last
    // added first: guide, group, the group's child, then the image that was added first.
    variation().addObject (image.get());
    variation().addObject (group.get());
    variation().addObject (guide.get());   // stays in front

    struct Case { int kinds; juce::Array<Object*> expected; };
    // Kinds select the objects collected but do not stop the descent: asking for images still
    // finds the child inside the group, even though the group itself is not in the list.
    const Case cases[] = { { ObjectKind::image, { child.get(), image.get() } },
                           { ObjectKind::group, { group.get() } },
                           { ObjectKind::compositingGuide, { guide.get() } },
                           { ObjectKind::everything, { guide.get(), group.get(), child.get(), image.get() } } };

    for (auto& c : cases)
    {
        GatherObjectsVisitor gather (c.kinds);
        variation().visitObjects (gather, false);
        EXPECT_EQ (gather.result, c.expected) << "kinds " << c.kinds;
    }

    // An object in the skip list is left out although its kind matches, so of the two images the
    // child alone remains.
    juce::Array<Object*> skip { image.get() };
    GatherObjectsVisitor skipping (ObjectKind::image, &skip);
    variation().visitObjects (skipping, false);
    EXPECT_EQ (skipping.result, juce::Array<Object*> ({ child.get() }));

    juce::Array<Object*> finalList, previewList;
    RenderFinalObjectVisitor finalVisitor (finalList);
    RenderPreviewObjectVisitor previewVisitor (previewList);
    variation().visitObjects (finalVisitor, false);
    variation().visitObjects (previewVisitor, false);
    // Both render lists drop the group itself and hold its child. They differ in the guide, which
    // appears in the preview and is kept out of the final output.
    EXPECT_EQ (finalList, juce::Array<Object*> ({ child.get(), image.get() }));
    EXPECT_EQ (previewList, juce::Array<Object*> ({ guide.get(), child.get(), image.get() }));

    ObjectCounterVisitor counter;
    variation().visitObjects (counter, false);
    // The list for every kind above has four entries but the count is 2, so the counter is no
    // substitute for the length of a gathered list.
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (variation().countObjects(), 2);

    // The scales are the old and the new one. Going from 0.5 to 1.0 doubles positions: x 100
    // becomes 200 and y -40 becomes -80.
    SetImageSourceDirtyVisitor rescale (0.5f, 1.0f);
    image->accept (rescale, false);
    EXPECT_EQ (image->getX(), 200.0f);
    EXPECT_EQ (image->getY(), -80.0f);
}

TEST_F (SceneObject, SourceEventsReachTheListenersAndMovesFollowTheSource)
{
    auto image = makeImage (makeFilledImage (8, 8, 0xffffffff), 10, 20);
    EventRecorder recorder;
    image->addObjectListener (&recorder);
    image->addObjectListener (&recorder);   // once only

    auto* source = image->getImageSource();
    // Each property change reports "source" first and then, for the path, size or resolution
    // property, its own event. A null property gives the general event alone. Four calls therefore
    // make seven entries, and the visibility change adds the eighth.
    image->filterPropertyChanged (source, nullptr, nullptr);
    image->filterPropertyChanged (source, source->getProperty (BaseImageSourceFilter::imagePathIndex), nullptr);
    image->filterPropertyChanged (source, source->getProperty (BaseImageSourceFilter::resizeIndex), nullptr);
    image->filterPropertyChanged (source, source->getProperty (BaseImageSourceFilter::resolutionIndex), nullptr);
    image->setVisibleAndNotify (false);
    EXPECT_EQ (recorder.events, juce::StringArray ({ "source", "source", "path", "source", "size", "source", "resolution", "visibility" }));

    // The object starts at (10, 20). After this call x is 5, the value passed, while y is 20 + 3 =
    // 23, and the source's own x offset is 5 as well. The call after it sets both coordinates
    // outright.
    image->filterMovedBy (source, 5, 3);
    EXPECT_EQ (image->getX(), 5.0f);
    EXPECT_EQ (image->getY(), 23.0f);
    EXPECT_EQ (source->getTransX(), 5.0f);
    image->filterMovedTo (source, -7, 4);
    EXPECT_EQ (image->getX(), -7.0f);
    EXPECT_EQ (image->getY(), 4.0f);

    recorder.events.clear();
    CurrentDocument::setActiveObject (image.get());
    // The recorder was added twice at the start. One removal and one new addition must leave a
    // single registration, or "deleted" would be recorded twice when the object goes.
    image->removeObjectListener (&recorder);
    image->addObjectListener (&recorder);
    // This drops the last reference, so the object is destroyed here, while the recorder is still
    // alive. The active object was set to it above and must read null afterwards, not point at
    // freed memory.
    image = nullptr;
    EXPECT_EQ (recorder.events, juce::StringArray ({ "deleted" }));
    EXPECT_EQ (CurrentDocument::getActiveObject(), nullptr);
}

TEST_F (SceneObject, PlaceholderWithoutFileGetsATransparentPictureOfTheTargetSize)
{
    // The current thread's target is the project's preview: 800 x 600 at scale 0.5 is 800 x 600 unscaled.
    canvas().setSizeAndPreviewScale ({ 0, 0, 1600, 1200 }, 0.5f);
    Object2D::Ptr placeholder (new Object2D());
    placeholder->declarePropertiesNow();

    juce::XmlElement e ("object_2_0");
    e.setAttribute ("classname", "Object2D");
    EXPECT_EQ (placeholder->loadFromXml (e), 0);
    auto* picture = placeholder->getImageSource()->getSourceImage();
    ASSERT_NE (picture, nullptr);
    // The transparent picture has the full canvas size, 1600 x 1200, and not the 800 x 600 that
    // the preview scale of 0.5 would give.
    EXPECT_EQ (picture->getWidth(), 1600);
    EXPECT_EQ (picture->getHeight(), 1200);
    // The shift by 24 leaves the top byte of the pixel word, its alpha. Zero means fully
    // transparent whatever the colour bytes hold.
    EXPECT_EQ (picture->getPixelWord (10, 10) >> 24, 0u);
    EXPECT_EQ (placeholder->getNumLayers(), 1);
    EXPECT_TRUE (placeholder->isEmptyImagePlaceholder());
    EXPECT_FALSE (makeImage (makeFilledImage (4, 4, 0xff000000))->isEmptyImagePlaceholder());

    // A file that cannot be read fails the load.
    Object2D::Ptr missing (new Object2D());
    missing->declarePropertiesNow();
    auto file = makeTempFolder ("doc").getChildFile ("broken.png");
    file.replaceWithText ("not a picture");
    // Setting the path succeeds although the file holds plain text, because the content is not
    // judged at this point. The failure shows up in loadContent, so callers have to check both
    // results.
    ASSERT_EQ (missing->setImageFile (file.getFullPathName(), {}, {}, 0x10000), 0);
    EXPECT_EQ (missing->loadContent(), 1);
}

TEST_F (SceneObject, LayersMirrorTheResultFilterInputs)
{
    Layer fresh;
    EXPECT_EQ (fresh.getName(), "Default Layer");
    EXPECT_TRUE (fresh.isVisible());
    EXPECT_EQ (fresh.getBlendMode(), 1);
    EXPECT_EQ (fresh.getOpacity(), 1.0f);
    EXPECT_EQ (fresh.getAlphaMap(), nullptr);
    EXPECT_FALSE (fresh.getUseAlphaMap());
    EXPECT_FALSE (fresh.getUseCustomName());

    auto image = makeImage (makeFilledImage (8, 8, 0xffffffff));
    auto* result = image->getResultFilter();
    ASSERT_EQ (image->getNumLayers(), 1);
    // Holding a counted pointer keeps this layer alive after the rebuild below. Without it the new
    // layer could be allocated at the same address, and the comparison of the two pointers would
    // prove nothing.
    Layer::Ptr layer (image->getLayer (0));

    // Opacity is stored in the result filter as a whole percentage with the fraction dropped:
    // 0.555 gives 55.5 and then 55. The last case leaves the input at 0, which the outsider check
    // further down relies on.
    for (auto [opacity, percent] : { std::pair { 0.555f, 55 }, std::pair { 1.0f, 100 }, std::pair { 0.0f, 0 } })
    {
        layer->setOpacity (opacity);
        EXPECT_EQ (result->getLayerOpacity (0), percent);
    }

    layer->setVisible (false);
    layer->setBlendMode (3);
    EXPECT_FALSE (result->isLayerVisible (0));
    EXPECT_EQ (result->getLayerBlendMode (0), 3);

    // A layer that is not in its owner's array changes only itself.
    Layer::Ptr outsider (new Layer());
    // The outsider has an owner but is not in that owner's layer array. Its values, visible and
    // 0.3, differ from the hidden input at 0 percent, so any write that got through would show.
    outsider->setOwner (image.get());
    outsider->setVisible (true);
    outsider->setOpacity (0.3f);
    EXPECT_FALSE (result->isLayerVisible (0));
    EXPECT_EQ (result->getLayerOpacity (0), 0);

    // Rebuilt layers copy the inputs.
    image->rebuildLayers();
    EXPECT_NE (image->getLayer (0), layer.get());
    EXPECT_FALSE (image->getLayer (0)->isVisible());
    EXPECT_EQ (image->getLayer (0)->getBlendMode(), 3);
    EXPECT_EQ (image->getLayer (0)->getThumbnailCount(), 1);

    // The only layer stays when removed: the source feeds it again.
    EXPECT_EQ (image->removeLayer (image->getLayer (0)), 0);
    EXPECT_EQ (image->getNumLayers(), 1);
    EXPECT_EQ (result->getInputPin (0)->getConnectedOutputPin(), image->getImageSource()->getOutputPin (0));
    EXPECT_EQ (image->removeLayer (outsider.get()), 1);
    EXPECT_EQ (image->removeFilterFromLayers (result), 0);   // no layer lists it: the last index
}

TEST_F (SceneObject, RemovingOneOfSeveralLayersTakesExactlyItsInputAndProperties)
{
    auto image = makeImage (makeFilledImage (8, 8, 0xffffffff));
    auto* graph = image->getGraphManager();
    auto* result = image->getResultFilter();
    ASSERT_EQ (0, graph->addSourceLayer (-1, 0));
    ASSERT_EQ (0, graph->addSourceLayer (-1, 0));
    // The two layers were added to the graph directly. The object's layer list is rebuilt so that
    // getLayer (1) stands for the middle of the three inputs.
    image->rebuildLayersAndRefresh();
    ASSERT_EQ (result->getNumInputPins(), 3);
    // The inputs get blend modes 2, 3 and 4. Removing the middle one has to leave 2 and 4; if
    // properties stayed with positions instead of inputs, the second would read 3.
    for (int i = 0; i < 3; ++i)
        result->setLayerBlendMode (i, i + 2);

    // The middle one: the inputs above and below it keep their places and properties.
    EXPECT_EQ (image->removeLayer (image->getLayer (1)), 0);
    EXPECT_EQ (image->getNumLayers(), 2);
    ASSERT_EQ (result->getNumInputPins(), 2);
    EXPECT_EQ (result->getLayerBlendMode (0), 2);
    EXPECT_EQ (result->getLayerBlendMode (1), 4);
    EXPECT_NE (result->getInputPin (1)->getConnectedOutputPin(), nullptr);
}

TEST_F (SceneObject, BuildLayersConnectsTheSourceFirstAndNeedsOne)
{
    Object2D::Ptr withSource (new Object2D());
    auto* graph = withSource->getGraphManager();
    auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
    // The graph comes with one input on its result filter. It is removed so that buildLayers has
    // to create and connect one itself, which it does from the source filter.
    result->removeInputPin (result->getInputPin (0));
    ASSERT_EQ (result->getNumInputPins(), 0);

    juce::ReferenceCountedArray<Layer> layers;
    EXPECT_EQ (graph->buildLayers (nullptr, layers), 1);
    EXPECT_EQ (result->getInputPin (0)->getConnectedOutputPin(), graph->getSourceFilter()->getOutputPin (0));
    EXPECT_EQ (layers[0]->getFilterCount(), 0);   // the source is not listed
    EXPECT_EQ (layers[0]->getName(), "Default Layer");   // without an owner nothing is copied

    EXPECT_EQ (graph->addSourceLayer (-1, 1), 0);
    EXPECT_EQ (result->getNumInputPins(), 2);

    GraphManager::Ptr empty (new GraphManager());
    // The array still holds the layer from the call above. A size of 0 shows that buildLayers
    // empties what it is given before filling it, even when the graph has no source.
    EXPECT_EQ (empty->buildLayers (withSource.get(), layers), 0);
    EXPECT_EQ (layers.size(), 0);
}

TEST_F (SceneObject, ThumbnailNeverWaitsOnTheMessageThread)
{
    auto image = makeImage (makeFilledImage (8, 8, 0xffffffff));
    image->setPreviewImage (makeFilledImage (6, 5, 0xff00ff00));
    auto copy = image->getThumbnail (0);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getWidth(), 6);
    EXPECT_EQ (image->getThumbnail (1), nullptr);

    std::atomic<bool> held { false }, release { false };
    // The lock has to be held by another thread, because a JUCE critical section lets the thread
    // that owns it enter again. Taken on this thread, it would not block getThumbnail at all.
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (image->getPreviewLock());
        held = true;
        while (! release)
            juce::Thread::sleep (1);
    });

    while (! held)
        juce::Thread::sleep (1);

    // Null here means the lock was busy, not that there is no picture, so callers have to be ready
    // to ask again. A version that waited would hang, since the release comes after this call.
    EXPECT_EQ (image->getThumbnail (0), nullptr);
    release = true;
    holder.join();
    EXPECT_NE (image->getThumbnail (0), nullptr);
}

TEST_F (SceneObject, RenderWithChildrenDrawsOnlyVisibleChildrenOnATransparentCanvas)
{
    struct Painted : ObjectGroup
    {
        explicit Painted (juce::uint32 colour) : picture (makeFilledImage (800, 600, colour)) {}
        // Hands out a pointer to a picture that the object keeps, so the output is valid only as
        // long as the object lives. The caller must not delete it.
        int renderSelf (const XImage*& out, const juce::Rectangle<int>*) override { out = picture.get(); return 0; }
        std::unique_ptr<XImage> picture;
    };

    ObjectGroup::Ptr group (new ObjectGroup ("g"));
    juce::ReferenceCountedObjectPtr<Painted> red (new Painted (0xffff0000)), blue (new Painted (0xff0000ff));
    blue->setVisible (false);
    group->addChild (red.get());
    group->addChild (blue.get());

    const XImage* out = nullptr;
    ASSERT_EQ (group->render (out, nullptr), 0);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getWidth(), 800);
    // Blue is hidden, so the pixel has to be pure opaque red. Once red is hidden too, an alpha of
    // 0 shows that nothing is left over from the first render.
    EXPECT_EQ (out->getPixelWord (5, 5), 0xffff0000u);

    red->setVisible (false);
    group->render (out, nullptr);
    EXPECT_EQ (out->getPixelWord (5, 5) >> 24, 0u);
}

TEST_F (SceneObject, SnapshotsOfOneSourceKeepTheirOwnEmbeddedPictures)
{
    auto image = makeImage (makeFilledImage (4, 4, 0xffff0000));
    const juce::Uuid first, second;
    std::unique_ptr<juce::XmlElement> red, green;

    {
        const SnapshotState::Writing writing (first);
        red = saved (*image);
    }

    // The source picture is replaced between the two saves. If both snapshots shared one stored
    // picture, the first restore would come back green.
    image->getImageSource()->setSourceImage (makeFilledImage (4, 4, 0xff00ff00), true);

    {
        const SnapshotState::Writing writing (second);
        green = saved (*image);
    }

    // The snapshot's XML carries no picture; each restore finds its own.
    EXPECT_EQ (red->toString().contains ("embeddedsource"), false);

    for (auto [element, snapshot, colour] : { std::tuple { red.get(), first, 0xffff0000u }, std::tuple { green.get(), second, 0xff00ff00u } })
    {
        Object2D::Ptr restored (new Object2D());
        restored->declarePropertiesNow();
        {
            const SnapshotState::Restoring restoring (snapshot);
            restored->loadFromXml (*element);
        }
        auto* picture = restored->getImageSource()->getSourceImage();
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->getPixelWord (1, 1), colour);
    }

    // The cache is a single instance that outlives the test, so the pictures stored for both
    // snapshots are dropped here and do not remain for later cases.
    EmbeddedCache::getInstance()->clear();
}

TEST_F (SceneObject, BrowserElementsOfObjectsAndLayers)
{
    struct Listener : IObjectBrowserElementListener
    {
        void elementChanged (IObjectBrowserElement* e) override { names.add (e->getName()); }
        juce::StringArray names;
    } listener;

    ObjectGroup::Ptr group (new ObjectGroup ("g"));
    group->addElementListener (&listener);
    group->setName ("renamed");
    // The listener asks the element for its name during the call, so "renamed" shows that the new
    // name is already in place when listeners are told.
    EXPECT_EQ (listener.names, juce::StringArray ({ "renamed" }));

    IObjectBrowserElement& element = *group;
    auto a = makeImage (makeFilledImage (2, 2, 0xffffffff), 0, 0, "a");
    auto b = makeImage (makeFilledImage (2, 2, 0xffffffff), 0, 0, "b");
    element.addChildElement (a.get());
    // An index of -1 appends, and 0 puts the next child in front, giving first, a, b. The child
    // inserted at 0 has no other owner once its statement ends, so the group has to hold its own
    // reference to it.
    element.insertChildElement (-1, b.get());
    element.insertChildElement (0, makeImage (makeFilledImage (2, 2, 0xffffffff), 0, 0, "first").get());
    ASSERT_EQ (element.getChildCount(), 3);
    EXPECT_EQ (element.getChildElement (0)->getName(), "first");
    EXPECT_EQ (element.getChildElement (2)->getName(), "b");
    EXPECT_EQ (element.getChildElement (3), nullptr);
    EXPECT_EQ (a->getParentElement(), &element);
    element.removeChildElement (a.get());
    EXPECT_EQ (element.getChildCount(), 2);
    EXPECT_EQ (a->getParent(), nullptr);
    EXPECT_EQ (element.getBrowserFlags(), 0x1001);
    EXPECT_EQ (element.getElementObject(), group.get());
    EXPECT_EQ (a->getThumbnailCount(), 1);

    // A layer is a leaf; its mask thumbnail is crossed out in red while the mask is off.
    auto* layer = a->getLayer (0);
    IObjectBrowserElement& row = *layer;
    EXPECT_EQ (row.getChildCount(), 0);
    EXPECT_EQ (row.getCategory(), 0);
    EXPECT_FALSE (row.acceptsChildElement (b.get()));
    EXPECT_EQ (row.getThumbnail (1), nullptr);

    XImage mask (20, 20, true);
    fillImage (mask, juce::Colour (0xff000000), nullptr);
    drawDisabledMaskCross (mask);
    // Only the red byte is compared, so blending at the edge of the line may change the other
    // channels without failing the check. Off the diagonal the pixel must still be the exact black
    // it was filled with.
    EXPECT_EQ (mask.getPixelWord (10, 10) & 0x00ff0000u, 0x00ff0000u);   // on the diagonal
    EXPECT_EQ (mask.getPixelWord (10, 2), 0xff000000u);                  // off it
}

TEST_F (SceneObject, AppliedStyleIsRecordedOnlyWhenTheGraphTakesIt)
{
    struct Factory : public IStyleFactory
    {
        // Creates a filter only when the code is 0. Any other code is returned at once with the
        // output untouched, which lets the test tell a refused style from an applied one.
        int create (GenericFilter::Ptr& f, FilterInfo*, const juce::var&) override
        {
            if (code != 0)
                return code;
            f = new TestInvert();
            return 0;
        }
        bool needsPostProcessing() override        { return false; }
        juce::Uuid getItemIdentity() const override { return id; }
        int code = 0;
        juce::Uuid id;
    } factory;

    auto image = makeImage (makeFilledImage (8, 8, 0xff102030));
    EventRecorder recorder;
    image->addObjectListener (&recorder);
    const int layersBefore = image->getNumLayers();

    factory.code = 7;
    GenericFilter::Ptr created;
    // The factory's own code, 7, comes back unchanged. The style id stays null and no event is
    // sent, so a refusal leaves no trace for listeners or for a later save.
    EXPECT_EQ (image->applyStyle (&factory, &created, {}), 7);
    EXPECT_TRUE (image->getAppliedPresetOrStyleId().isNull());
    EXPECT_TRUE (recorder.events.isEmpty());

    factory.code = 0;
    ASSERT_EQ (image->applyStyle (&factory, &created, {}), 0);
    ASSERT_NE (created, nullptr);
    EXPECT_NE (image->getGraphManager()->indexOfFilter (created.get()), -1);
    EXPECT_EQ (image->getAppliedPresetOrStyleId(), factory.id);
    EXPECT_EQ (recorder.events, juce::StringArray ({ "style" }));
    EXPECT_EQ (image->getNumLayers(), layersBefore) << "the caller rebuilds the layers";
    // The recorder is declared after the image and so is destroyed before it. Left registered, it
    // would be called with "deleted" after its own end.
    image->removeObjectListener (&recorder);
}

TEST_F (SceneObject, SteppingTheSourceImageShowsItAndRenamesOnlyAutomaticNames)
{
    auto file = makeTempFolder ("doc").getChildFile ("harbour.png");
    {
        juce::Image picture (juce::Image::ARGB, 6, 4, true);
        picture.clear (picture.getBounds(), juce::Colours::red);
        // The stream closes at the end of this block, which flushes the picture to disk. The load
        // below would otherwise risk reading an incomplete file.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    Object2D::Ptr object (new Object2D());
    object->declarePropertiesNow();
    ASSERT_EQ (object->setImageFile (file.getFullPathName(), "layer", "Layer One", 0x10000), 0);
    ASSERT_EQ (object->loadContent(), 0);

    object->stepSourceImage (false);
    EXPECT_NE (object->getThumbnail (0), nullptr);
    EXPECT_NE (object->getSourceImageIndex(), 0);
    // An automatic name is built from the file name and the layer name in brackets. Once a user
    // name has been set, the same step keeps "Mine".
    EXPECT_EQ (object->getName(), "harbour.png [Layer One]");

    object->setUserSuppliedName ("Mine");
    object->stepSourceImage (true);
    EXPECT_EQ (object->getName(), "Mine");
}

TEST_F (SceneObject, TheSourcePreviewIsTakenAgainWhenTheSourceChangesAndNeverWaits)
{
    auto object = makeImage (makeFilledImage (6, 4, 0xffff0000));
    auto shown = [&]
    {
        auto picture = object->getThumbnail (0);
        return picture == nullptr ? juce::String ("none")
                                  : juce::String (picture->getWidth()) + "x" + juce::String (picture->getHeight()) + " "
                                        + juce::String::toHexString ((int) picture->getPixelWord (1, 1));
    };

    // Before any render the picture the source holds serves; the longer side at the edge asked
    // for, taken again only for another edge or another picture.
    EXPECT_TRUE (object->refreshSourcePreview (30));
    EXPECT_EQ (shown(), "30x20 ffff0000");
    EXPECT_FALSE (object->refreshSourcePreview (30));
    EXPECT_TRUE (object->refreshSourcePreview (60));
    EXPECT_EQ (shown(), "60x40 ffff0000");
    object->getSourceFilter()->setSourceImage (makeFilledImage (6, 4, 0xff0000ff), true);
    // The edge stays at 60 across the change, so the next refresh can return true only because the
    // source was marked as changed.
    object->invalidateSource();
    EXPECT_TRUE (object->refreshSourcePreview (60));
    EXPECT_EQ (shown(), "60x40 ff0000ff");

    // A browser thread holding the lock: the call gives up at once and keeps the picture.
    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (object->getPreviewLock());
        held = true;
        while (! release)
            juce::Thread::sleep (1);
    });
    while (! held)
        juce::Thread::sleep (1);
    // Edge 40 differs from the current 60, so there is work to do and false can only come from the
    // busy lock. The refused edge must not be remembered as done, or the same call after the
    // release would return false too.
    EXPECT_FALSE (object->refreshSourcePreview (40));
    release = true;
    holder.join();
    EXPECT_EQ (shown(), "60x40 ff0000ff");
    EXPECT_TRUE (object->refreshSourcePreview (40));
}

TEST_F (SceneObject, PropertyPanelsAskTheObject)
{
    auto image = makeImage (makeFilledImage (8, 8, 0xff808080));
    ICanAcceptPresets& drops = *image;
    EXPECT_FALSE (drops.canAcceptPresets());
    EXPECT_TRUE (drops.canAcceptStyles());

    // Size-changing sliders apply on release, the others while dragged.
    const std::pair<const char*, bool> cases[] { { "Brightness", true }, { "Rotation", false }, { "Resize (%)", false } };
    for (auto& [name, realtime] : cases)
        EXPECT_EQ (realtime, image->supportsRealtime (name)) << name;

    juce::Array<PropertyGroup*> groups;
    static_cast<IHasPropertyGroups&> (*image).getPropertyGroups (groups);
    ASSERT_EQ (3, groups.size());
    EXPECT_EQ ("Post-Processing", groups[2]->name);
}

TEST_F (SceneObject, SourceFactsComeFromTheSourceFilterAndAreEmptyWithoutOne)
{
    auto image = makeImage (std::make_unique<XImage> (40, 30, true), 0, 0, "picture");
    auto* source = image->getSourceFilter();
    ASSERT_NE (source, nullptr);

    // The sizes start at -1 so that values left unwritten would show. Further down the same
    // variables still hold 40 and 30, and the object without a source must set them to 0 and not
    // leave them.
    int w = -1, h = -1;
    image->getSourceImageSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (40, 30));
    EXPECT_EQ (image->getItemFlags(), source->getSourceFlags());

    // The profile: none, then the source's own (not counted up), and a copy that is a new object.
    EXPECT_FALSE (image->hasSourceColorProfile());
    EXPECT_EQ (image->copySourceColorProfile(), nullptr);
    const auto bytes = CMM::ICCProfileImpl::createSRGBBytes();
    auto profile = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
    ASSERT_NE (profile, nullptr);
    source->setInputProfile (profile.get(), {});
    EXPECT_TRUE (image->hasSourceColorProfile());
    EXPECT_EQ (image->getSourceColorProfile(), profile.get());
    // The count is taken after the source has its reference. An equal count after copying shows
    // that the copy is independent and does not keep the first profile alive.
    const int countBefore = profile->getReferenceCount();
    auto copy = image->copySourceColorProfile();
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy.get(), profile.get());
    EXPECT_EQ (profile->getReferenceCount(), countBefore);
    EXPECT_EQ (copy->getDescription(), profile->getDescription());
    EXPECT_EQ (copy->getProfileData (0), profile->getProfileData (0));

    OutputPin* reported = nullptr;
    image->reportFirstOutputPin ([&] (OutputPin& pin) { reported = &pin; });
    EXPECT_EQ (reported, source->getOutputPin (0));

    // The source's part of the saved metadata is the same as the saved record's.
    ImageFileInfo own, saved;
    image->fillSourceImageInfo (own);
    image->fillSavedImageInfo (saved);
    EXPECT_EQ (own.formatText, saved.formatText);

    // An object without a source answers none of it.
    ObjectWithProperties::Ptr made (ObjectFactoryRegistry::getInstance()->createByName ("ObjectGroup", nullptr));
    auto* group = dynamic_cast<Object*> (made.get());
    ASSERT_NE (group, nullptr);
    ASSERT_EQ (group->getSourceFilter(), nullptr);
    group->getSourceImageSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int>());
    EXPECT_EQ (group->getItemFlags(), 0);
    EXPECT_FALSE (group->hasSourceColorProfile());
    EXPECT_EQ (group->copySourceColorProfile(), nullptr);
    // Without a source the callback is not run at all. Callers therefore need a sensible starting
    // value, like the null pointer used above, instead of expecting a call with an empty pin.
    bool called = false;
    group->reportFirstOutputPin ([&] (OutputPin&) { called = true; });
    EXPECT_FALSE (called);
    EXPECT_TRUE (group->querySource (1).isVoid());
    EXPECT_TRUE (image->querySource (1).isVoid()) << "an image source answers no query value";
}

TEST_F (SceneObject, ALayerPreviewIsMadeAtTheRowHeightAndMadeAgainWhenThatChanges)
{
    auto image = makeImage (makeFilledImage (8, 4, 0xffffffff));
    variation().addObject (image.get());
    ASSERT_NE (resultOf (*image), nullptr);
    Layer::Ptr layer (image->getLayer (0));
    // The preview size is shared by all layers, so it is read here before the loop changes it. The
    // destructor puts it back even when an ASSERT leaves the test early.
    const struct Restore { int edge = Layer::getPreviewSize(); ~Restore() { Layer::setPreviewSize (edge); } } restore;
    // The picture is twice as wide as high, so edge 30 gives 30 x 15 and edge 100 gives 100 x 50.
    // The repeated 30 covers a refresh where the size has not changed.
    for (int edge : { 30, 30, 100 })
    {
        Layer::setPreviewSize (edge);
        layer->refreshPreview();
        auto picture = layer->getThumbnail (0);
        ASSERT_NE (picture, nullptr) << edge;
        EXPECT_EQ (picture->getWidth(), edge);
        EXPECT_EQ (picture->getHeight(), edge / 2);
    }
}

TEST_F (SceneObject, TheMessageThreadNeverWaitsForABusyLayerPreviewAndTriesAgainLater)
{
    auto image = makeImage (makeFilledImage (8, 8, 0xffffffff));
    variation().addObject (image.get());
    ASSERT_NE (resultOf (*image), nullptr);   // the layer's input computed
    auto* result = image->getResultFilter();
    Layer::Ptr layer (image->getLayer (0));
    ASSERT_EQ (layer->getThumbnail (0), nullptr);

    // A render thread holds the picture for a while (at most 200 ms, so that a call that waits
    // shows as a failure, not a hang).
    std::atomic<bool> held { false }, release { false };
    std::thread renderer ([&]
    {
        const juce::ScopedLock sl (layer->getPreviewLock());
        held = true;
        for (int i = 0; i < 200 && ! release; ++i)
            juce::Thread::sleep (1);
    });
    while (! held)
        juce::Thread::sleep (1);

    bool dispatchedInside = false;
    // This message is queued but cannot arrive until the message loop runs. If updatePreview ran
    // the loop while waiting for the lock, the flag would be set by the time it returns.
    juce::MessageManager::callAsync ([&dispatchedInside] { dispatchedInside = true; });
    layer->updatePreview (result->getInputPin (0), true);
    EXPECT_FALSE (dispatchedInside) << "the call ran the message loop";
    EXPECT_EQ (layer->getThumbnail (0), nullptr);

    release = true;
    renderer.join();
    // The retry needs the message loop, so the loop is run in steps of 10 ms, up to 100 times, and
    // stops as soon as the picture exists. The queued message from above arrives here too, while
    // its flag is still in scope.
    for (int i = 0; i < 100 && layer->getThumbnail (0) == nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_NE (layer->getThumbnail (0), nullptr);   // made by the later try
}
