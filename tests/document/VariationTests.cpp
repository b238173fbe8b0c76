#include "tests/document/DocumentTestSupport.h"
#include "graph/RenderResultFiles.h"
#include "model/pins/OutputPin.h"
#include "core/AppProperties.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using VariationTest = DocumentTest;

    // Front-most name first, because index 0 is the front of the variation. An expected list
    // therefore reads in the reverse of the order in which plain objects were added.
    juce::StringArray namesOf (Variation& v)
    {
        juce::StringArray names;
        for (int i = 0; i < v.getNumObjects(); ++i)
            names.add (v.getObject (i)->getName());
        return names;
    }

    // Builds a bare object of type T whose properties are declared before the name is set. Callers
    // that pass a temporary straight to addObject rely on the variation taking its own reference,
    // since the pointer returned here dies at the end of that statement.
    template <class T>
    juce::ReferenceCountedObjectPtr<T> named (const juce::String& name)
    {
        juce::ReferenceCountedObjectPtr<T> o (new T());
        o->declarePropertiesNow();
        o->setName (name);
        return o;
    }

    /** A text-like object as the size estimate sees one (category 65). */
    class TestText : public Object2D
    {
    public:
        TestText() { setCategory (65); }
        int getObjectTraits() override { return 0x1C0000; }
    };
}

TEST_F (VariationTest, OrderingRules)
{
    // A plain object goes to the front, but a mesh does not pass the plain objects in front of an
    // existing mesh. Adding A, M, B gives B, M, A; the mesh N then lands directly in front of M
    // and stays behind B.
    variation().addObject (named<Object2D> ("A").get());
    variation().addObject (named<TestMesh> ("M").get());
    variation().addObject (named<Object2D> ("B").get());
    EXPECT_EQ (namesOf (variation()), juce::StringArray ({ "B", "M", "A" }));

    variation().addObject (named<TestMesh> ("N").get());
    EXPECT_EQ (namesOf (variation()), juce::StringArray ({ "B", "N", "M", "A" }));

    // A guide goes in front and replaces a guide there; later objects go behind it.
    variation().addObject (named<CompositingGuideObject> ("G1").get());
    // G2 takes the place of G1 instead of joining it, so one guide remains. C then becomes the
    // front-most object behind that guide.
    variation().addObject (named<CompositingGuideObject> ("G2").get());
    variation().addObject (named<Object2D> ("C").get());
    EXPECT_EQ (namesOf (variation()), juce::StringArray ({ "G2", "C", "B", "N", "M", "A" }));
}

TEST_F (VariationTest, RemovingAndMoving)
{
    ObjectGroup::Ptr group (new ObjectGroup ("g"));
    auto child = named<Object2D> ("child");
    group->addChild (child.get());
    auto a = named<Object2D> ("A");
    variation().addObject (a.get());
    variation().addObject (group.get());

    // The child sits inside the group and not in the variation's own list, which yields 1. Null is
    // accepted and yields 0, the same result as a successful removal.
    EXPECT_EQ (variation().removeObject (child.get()), 1);
    EXPECT_EQ (variation().removeObject (nullptr), 0);

    // Moved events at most every half second: the first of a run always.
    juce::Thread::sleep (520);
    // The list is g, A before this. Moving A to 0 gives A, g and is reported; moving it to 99 is
    // limited to the last place and gives g, A again, but falls within the same half second, so
    // the count stays at 1.
    variation().moveObject (a.get(), 0);
    variation().moveObject (a.get(), 99);
    EXPECT_EQ (namesOf (variation()), juce::StringArray ({ "g", "A" }));
    EXPECT_EQ (shell.count ("moved A"), 1);
    // Waiting 520 ms gets past the half-second limit, so the next move is reported again. A
    // shorter wait would leave the count at 1.
    juce::Thread::sleep (520);
    variation().moveObject (a.get(), 0);
    EXPECT_EQ (shell.count ("moved A"), 2);

    // The quick start appears when the last object goes. Removing A leaves the group, so nothing
    // is shown until the group is removed as well.
    EXPECT_EQ (variation().removeObject (a.get()), 0);
    EXPECT_EQ (shell.count ("quick start"), 0);
    EXPECT_EQ (variation().removeObject (group.get()), 0);
    EXPECT_EQ (shell.count ("quick start"), 1);
}

TEST_F (VariationTest, ObjectsToRenderByMode)
{
    auto a = named<Object2D> ("A");
    auto m = named<TestMesh> ("M");
    auto b = named<Object2D> ("B");
    auto hidden = named<Object2D> ("hidden");
    hidden->setVisible (false);

    // Returns the names in the order in which collectObjectsToRender delivers them, which is back
    // to front and so the opposite of namesOf.
    auto names = [this] (SceneRenderMode mode, bool final)
    {
        juce::Array<Object*> out;
        variation().collectObjectsToRender (mode, final, out);
        juce::StringArray n;
        for (auto* o : out)
            n.add (o->getName());
        return n;
    };

    variation().addObject (a.get());
    EXPECT_EQ (names (SceneRenderMode::inFrontOfMeshes, false), juce::StringArray());   // one object: nothing in mode 1
    EXPECT_EQ (names (SceneRenderMode::behindMeshes, false), juce::StringArray ({ "A" }));

    // Added as A, M, hidden, B.
    variation().addObject (m.get());
    // The hidden object takes a place in the list but must be missing from each render list below.
    variation().addObject (hidden.get());
    variation().addObject (b.get());
    ASSERT_EQ (namesOf (variation()), juce::StringArray ({ "B", "hidden", "M", "A" }));

    EXPECT_EQ (names (SceneRenderMode::allObjects, false), juce::StringArray ({ "A", "M", "B" }));   // back to front
    EXPECT_EQ (names (SceneRenderMode::behindMeshes, false), juce::StringArray ({ "A" }));             // behind the back-most mesh
    EXPECT_EQ (names (SceneRenderMode::inFrontOfMeshes, false), juce::StringArray ({ "B" }));             // in front of the front-most mesh

    auto guide = named<CompositingGuideObject> ("G");
    variation().addObject (guide.get());
    // The guide is front-most and therefore drawn last. It appears in a preview render but not
    // when the final flag is set.
    EXPECT_EQ (names (SceneRenderMode::allObjects, false), juce::StringArray ({ "A", "M", "B", "G" }));
    EXPECT_EQ (names (SceneRenderMode::allObjects, true), juce::StringArray ({ "A", "M", "B" }));

    auto& thread = *RenderExecutionThread::getInstance();
    // The render thread's own switch drops guides even though the final flag is false here. The
    // thread is a shared instance, so the switch is set back afterwards; otherwise later tests
    // would miss their guides.
    thread.setExcludeGuides (true);
    EXPECT_EQ (names (SceneRenderMode::allObjects, false), juce::StringArray ({ "A", "M", "B" }));
    thread.setExcludeGuides (false);
}

TEST_F (VariationTest, RenderSizeEstimateKeepsTheLargestSize)
{
    // With no objects the estimate falls back to 800, the width of the canvas.
    EXPECT_EQ (variation().estimateRenderSize (false), 800);

    // The longer side counts: 1500 x 300 gives 1500, which is above the 800 of the canvas.
    auto big = makeImage (makeFilledImage (1500, 300, 0xffffffff));
    variation().addObject (big.get());
    EXPECT_EQ (variation().estimateRenderSize (true), 1500);

    // A text object in front counts as the canvas; it never hides the source behind it.
    auto text = named<TestText> ("text");
    // The text contributes 800 and the image behind it 1500. The larger one must win; letting the
    // front object decide would give 800.
    variation().addObject (text.get());
    EXPECT_EQ (variation().estimateRenderSize (true), 1500);
}

TEST_F (VariationTest, HitTestReadsTheTestedPixel)
{
    // Back: opaque 50 x 40 at (10, 20) on the canvas; front: 20 % alpha over part of it.
    auto back = makeImage (makeFilledImage (50, 40, 0xff808080), 10, -20, "back");
    // Object y runs upwards while hit-test y runs downwards, so y = -30 is canvas row 30. The
    // front covers columns 30 to 69 and rows 30 to 59; its alpha of 0x33 is 51 of 255, or 20 %.
    auto front = makeImage (makeFilledImage (40, 30, 0x33333333), 30, -30, "front");
    variation().addObject (back.get());
    variation().addObject (front.get());

    int count = 0;
    // Both images cover this point. The faint front pixel gives way to the opaque one behind it,
    // yet the count still includes both.
    EXPECT_EQ (variation().findObjectAt (35, 35, &count), back.get());
    EXPECT_EQ (count, 2);
    EXPECT_EQ (variation().findObjectAt (55, 55), back.get());
    // The back starts at (10, 20), so its last pixel is (10 + 50 - 1, 20 + 40 - 1) = (59, 59). One
    // column further right would miss it.
    EXPECT_EQ (variation().findObjectAt (59, 59), back.get());   // the last column and row of the back
    // A faint pixel is still a hit when nothing more solid lies beneath it.
    EXPECT_EQ (variation().findObjectAt (62, 50), front.get());  // only the faint front
    EXPECT_EQ (variation().findObjectAt (60, 10), nullptr);
    // One column left of the back, whose first column is 10.
    EXPECT_EQ (variation().findObjectAt (9, 25), nullptr);

    front->setVisible (false);
    EXPECT_EQ (variation().findObjectAt (62, 50), nullptr);
}

TEST_F (VariationTest, FullScaleAndBack)
{
    canvas().setPreviewScale (0.5f);
    auto image = makeImage (makeFilledImage (10, 10, 0xffffffff), 100, -40);
    variation().addObject (image.get());

    variation().setCachedResult (makeFilledImage (4, 4, 0xff000000));
    variation().switchToFullScale();
    EXPECT_EQ (variation().getCachedResult(), nullptr) << "a kept result stops matching at full scale";
    EXPECT_EQ (canvas().getPreviewScale(), 1.0f);
    // Positions are divided by the old preview scale: 100 / 0.5 = 200 and -40 / 0.5 = -80. The way
    // back multiplies by 0.5 again, which requires the variation to remember the scale it left.
    EXPECT_EQ (image->getX(), 200.0f);
    EXPECT_EQ (image->getY(), -80.0f);
    EXPECT_TRUE (project->isCanvasSizeSetByUser());

    variation().setCachedResult (makeFilledImage (4, 4, 0xff000000));
    variation().restorePreviewScale();
    EXPECT_EQ (variation().getCachedResult(), nullptr);
    EXPECT_EQ (canvas().getPreviewScale(), 0.5f);
    EXPECT_EQ (image->getX(), 100.0f);
    EXPECT_EQ (image->getY(), -40.0f);

    // The viewport hears of both on the message thread, in order.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return shell.calls.contains ("final finished"); }, 5000));
    // The order alone is not enough: indexOf gives -1 for a missing entry, which is also less than
    // any found index. The check that follows rules that case out.
    EXPECT_LT (shell.calls.indexOf ("final started"), shell.calls.indexOf ("final finished"));
    EXPECT_GE (shell.calls.indexOf ("final started"), 0);

    // The first object of the variation is found by its id, children too.
    EXPECT_EQ (project->findObjectByGlobalId (image->getGlobalId()), image.get());
    // A default-constructed juce::Uuid is a new random id, so it matches no object.
    EXPECT_EQ (project->findObjectByGlobalId (juce::Uuid()), nullptr);
}

TEST_F (VariationTest, FinalResultFilesAreNamedByObject)
{
    auto image = makeImage (makeFilledImage (16, 8, 0xff112233), 3, -4);
    auto hidden = makeImage (makeFilledImage (16, 8, 0xff112233));
    hidden->setVisible (false);
    variation().addObject (image.get());
    variation().addObject (hidden.get());

    const auto folder = makeTempFolder ("results");
    // The visible object gets two files, its id with .bin and its id with _0.bin, while the hidden
    // one must not get the first of these.
    variation().saveFinalRenderResultFiles (folder.getFullPathName());

    const auto id = image->getGlobalId().toString();
    EXPECT_TRUE (folder.getChildFile (id + ".bin").existsAsFile());
    EXPECT_TRUE (folder.getChildFile (id + "_0.bin").existsAsFile());
    EXPECT_FALSE (folder.getChildFile (hidden->getGlobalId().toString() + ".bin").existsAsFile());

    // Starting from 0 makes the checks fail if the call writes nothing, because the object was
    // placed at 3, -4.
    float x = 0, y = 0, z = 0;
    image->getFinalRenderPosition (x, y, z);
    EXPECT_EQ (x, 3.0f);
    EXPECT_EQ (y, -4.0f);
}

TEST_F (VariationTest, ListenerReactionsRefitTheCanvasToASoleObject)
{
    auto image = makeImage (makeFilledImage (1200, 900, 0xffffffff), 7, 7);
    variation().addObject (image.get());

    // A change record other than 2 only shows the result.
    SourceChangeRecord other { 1 };
    // Record 1 leaves the canvas at 800 although the sole image is 1200 wide.
    image->notifySourceChanged (image->getImageSource(), &other);
    EXPECT_EQ (canvas().getWidth(), 800);
    EXPECT_EQ (shell.count ("result view"), 1);

    SourceChangeRecord refit { 2 };
    image->notifySourceChanged (image->getImageSource(), &refit);
    EXPECT_EQ (canvas().getWidth(), 1200);
    EXPECT_EQ (canvas().getHeight(), 900);
    // The image of 1200 x 900 is shown at 600 / 900, which makes 800 x 600 on screen. The refit
    // also moves the image from 7 to 0, so that it fills the canvas from its origin.
    EXPECT_FLOAT_EQ (canvas().getPreviewScale(), 600.0f / 900.0f);
    EXPECT_EQ (image->getX(), 0.0f);

    // A size change of the sole object refits to what is shown; with two objects nothing happens.
    auto second = makeImage (makeFilledImage (5, 5, 0xffffffff));
    variation().addObject (second.get());
    // The size 640 x 480 matches neither image, so an unwanted refit would show up in the width.
    canvas().setSize (640, 480);
    image->notifySizeChanged();
    EXPECT_EQ (canvas().getWidth(), 640);
}

TEST_F (VariationTest, SavedAndLoadedKeepTheOrder)
{
    juce::XmlElement empty ("variation");
    variation().saveToXml (empty);
    // An empty variation writes the word null for its active object instead of leaving the
    // attribute out.
    EXPECT_EQ (empty.getStringAttribute ("activeobject"), "null");
    EXPECT_EQ (empty.getStringAttribute ("has3DObjects"), "0");

    for (auto name : { "back", "middle", "front" })
        variation().addObject (makeImage (makeFilledImage (4, 4, 0xffffffff), 0, 0, name).get());

    juce::XmlElement e ("variation");
    variation().setName ("Mine");
    variation().saveToXml (e);
    // Saving runs from back to front. Loading adds the objects in file order, each in front of the
    // one before, and so arrives at the same list again.
    EXPECT_EQ (e.getChildElement (0)->getStringAttribute ("name"), "back");

    Variation loaded (project.get());
    EXPECT_EQ (loaded.loadFromXml (e), 0);
    EXPECT_EQ (loaded.getName(), "Mine");
    EXPECT_EQ (namesOf (loaded), juce::StringArray ({ "front", "middle", "back" }));
    // After loading, the front-most object is the active one.
    EXPECT_EQ (loaded.getActiveObject(), loaded.getObject (0));
}

TEST_F (VariationTest, VersionZeroPicksTheClassByCategory)
{
    // Two of the five entries survive: the object elements with category 1 and category 0.
    // Category 2, a missing category and a different tag are passed over without failing the load.
    // The category 0 entry comes later in the XML, so it ends up in front.
    auto xml = juce::parseXML (R"(<project projectversion="0"><variation name="old">
        <object category="1" name="picture"/><object category="2" name="skipped"/>
        <object name="no category"/><object_2_0 category="1" name="wrong tag"/><object category="0" name="zero"/>
        </variation></project>)");
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (project->loadFromXml (*xml, false), 0);
    EXPECT_EQ (namesOf (variation()), juce::StringArray ({ "zero", "picture" }));
    EXPECT_EQ (variation().getObject (0)->getClassName(), "Object2D");
}

TEST_F (VariationTest, NewObjectReplacesPlaceholdersAndRefitsTheCanvas)
{
    // An object without an image of its own, which is what adaptToNewObject treats as a
    // placeholder.
    Object2D::Ptr placeholder (new Object2D());
    placeholder->declarePropertiesNow();
    placeholder->loadContent();
    variation().addObject (placeholder.get());

    auto photo = makeImage (makeFilledImage (300, 200, 0xff00ff00));
    variation().addObject (photo.get());
    // Two things happen in this call: the placeholder leaves the list, and the canvas takes the
    // 300 x 200 of the photo, which is now the sole object.
    EXPECT_TRUE (variation().adaptToNewObject (photo.get(), nullptr));
    EXPECT_EQ (variation().getNumObjects(), 1);
    EXPECT_EQ (canvas().getWidth(), 300);
    EXPECT_EQ (canvas().getHeight(), 200);

    // Once the user chose the size, a new sole image leaves it.
    project->setCanvasSizeSetByUser (true);
    auto other = makeImage (makeFilledImage (100, 100, 0xff00ff00));
    // The photo has to go first so that the new image is alone; otherwise the unchanged canvas
    // could be due to the second object and not to the user's choice.
    variation().removeObject (photo.get());
    variation().addObject (other.get());
    EXPECT_FALSE (variation().adaptToNewObject (other.get(), nullptr));
    EXPECT_EQ (canvas().getWidth(), 300);
}

TEST_F (VariationTest, TheBackMostObjectGivesTheCanvasItsResolution)
{
    auto back = makeImage (makeFilledImage (10, 10, 0xffffffff), 0, 0, "back");
    auto front = makeImage (makeFilledImage (10, 10, 0xffffffff), 0, 0, "front");
    variation().addObject (back.get());
    variation().addObject (front.get());

    // Giving the sources their resolutions does not touch the canvas by itself; the notifications
    // below do. The two values differ from each other and from the canvas's 96, so the result
    // shows which object was used.
    for (auto* o : { back.get(), front.get() })
        o->getImageSource()->getSizeSpec().set (10, 10, o == back.get() ? 300.0 : 72.0, SizeSpec::pixel, true);

    front->notifyResolutionChanged();   // not the back-most one: nothing
    EXPECT_EQ (canvas().getSize().getResolution(), 96.0);
    EXPECT_EQ (shell.count ("render 2 0"), 0);

    back->notifyResolutionChanged();
    EXPECT_EQ (canvas().getSize().getResolution(), 300.0);
    // Only the resolution is taken over; the pixel width stays at 800.
    EXPECT_EQ (canvas().getWidth(), 800);
    EXPECT_EQ (shell.count ("render 2 0"), 1);

    back->notifyResolutionChanged();   // the same resolution again: no new render
    EXPECT_EQ (shell.count ("render 2 0"), 1);
}

TEST_F (VariationTest, ImagesInUseGoToTheShellsRecentListAndNoListOfTheirOwn)
{
    const auto before = AppSettings::getString ("LastUsedObjects");
    // Declared outside the block because the sink's callback writes to it by reference and must
    // not outlive it.
    juce::StringArray told;
    {
        const RecentImageSink::Scoped sink (std::function<void (const juce::String&)> ([&] (const juce::String& p) { told.add (p); }));
        Variation::addRecentlyUsedImage ("/photos/beach.jpg");
        // An empty path is not passed on, so the list of told paths keeps its single entry.
        Variation::addRecentlyUsedImage ({});
    }
    Variation::addRecentlyUsedImage ("/photos/unheard.jpg");   // no shell: nobody keeps it
    EXPECT_EQ (juce::StringArray ("/photos/beach.jpg"), told);
    // Compared with the value read at the start, because the setting may already hold something on
    // this machine.
    EXPECT_EQ (before, AppSettings::getString ("LastUsedObjects"));
}
