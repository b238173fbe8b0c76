// The preset thumbnails and the preset viewer: the model's presets, stored thumbnails before
// live renders, restarts, the viewer's geometry and texts, hovering, deletion.

#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/ui/stylebrowser/StyleBrowserTestSupport.h"
#include "foundation/FileFinder.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PresetMenuRunner.h"
#include "ui/properties/PresetViewer.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Each test starts from an empty styles folder and one style, and adds presets whose files are
    // really written there. A model lists the presets and keeps one renderer per preset, and a
    // viewer built on that model shows the thumbnails. Renders go through the shared render
    // manager's queue and come back as posts on the message loop, so the tests pump that loop
    // until a condition holds. Nothing in the queue is served until a test starts the manager's
    // thread, which lets the stored thumbnails be seen on their own. The tests call timerCallback
    // directly instead of waiting out the delay before rendering.
    RenderManager& manager() { return *RenderManager::getInstance(); }

    void runMessageLoopFor (int ms)
    {
        // The condition never holds, so the loop runs for the whole time; this is for moments with
        // no state to wait for.
        runMessageLoopUntil ([] { return false; }, ms);
    }

    class PresetViewerTest : public StyleBrowserTest
    {
    protected:
        void SetUp() override
        {
            StyleBrowserTest::SetUp();
            stylesFolder = StyleDBLoader::getStylesFolder();
            // Deleting before creating empties the folder, so a file left by an earlier test
            // cannot make a preset count as present.
            stylesFolder.deleteRecursively();
            stylesFolder.createDirectory();
            FileFinder::getInstance()->addSearchFolder (stylesFolder.getFullPathName(), false);
            style = addStyle ("Negative")->getItem();
        }

        void TearDown() override
        {
            // The render queue is shared by all tests, so it is drained before the base class
            // takes down what a running render may still use.
            settle();
            StyleBrowserTest::TearDown();
        }

        static void settle()
        {
            // An empty queue is not enough: a request already taken from it is still being worked
            // on, so the current item is checked too. After 20 seconds the wait ends without
            // failing the test.
            runMessageLoopUntil ([] { return manager().getQueuedRequests().empty() && ! manager().hasCurrentItem(); }, 20000);
            // The last render may have posted its result just before the queue went idle; this
            // time lets such posts be delivered.
            runMessageLoopFor (50);
        }

        /** A preset of the style with that amount, its file written into the styles folder. */
        StyleDBPreset* addPreset (const juce::String& name, int amount)
        {
            GenericFilter::Ptr filter;
            auto factory = style->createStyleFactory();
            // EXPECT is used because the ASSERT macros of GoogleTest return void and cannot stand
            // in a function that returns a pointer.
            EXPECT_EQ (0, factory->createFilter (filter, nullptr));
            auto* invert = dynamic_cast<StyleInvert*> (filter.get());
            EXPECT_NE (nullptr, invert);
            // The amount is the value that makes the renders of two presets differ.
            invert->amount()->setValue (amount);
            std::unique_ptr<juce::XmlElement> xml;
            EXPECT_EQ (0, filter->savePresetToXml (xml, name, 40));
            // The stored thumbnail is 40 by 30 and does not depend on the amount, while live
            // renders use the fixture's 48 by 36 picture, so the two can be told apart.
            Preset::Ptr record (new Preset (std::move (xml), name, makePicture (40, 30)));
            db().addPreset (record.get(), style->getUuid(), {});
            // The caller gets the database's own item, looked up by name. With two presets of one
            // name the first one listed is returned, and null if there is none.
            juce::Array<StyleDBPreset*> presets;
            db().getPresetsOfStyle (style, presets);
            for (auto* p : presets)
                if (p->getNameCopy() == name)
                    return p;
            return nullptr;
        }

        juce::File stylesFolder;
        StyleDBItem* style = nullptr;
    };

    /** A viewer with a picture of its own instead of the active object's. */
    struct ViewerFixture
    {
        explicit ViewerFixture (PropertyContainerPresetModel& model, int w = 300)
            : viewer (std::make_unique<PropertyContainerPresetViewer> (model, nullptr))
        {
            viewer->setSize (w, 100);
            // The height follows from the width and the number of presets, so the 100 set before
            // is only provisional. Seven presets at 300 pixels give 270.
            viewer->setSize (w, viewer->getHeightForWidth (w));
            viewer->rebuildThumbnails();
        }

        // The order of these members matters: the viewer is declared last, so it is destroyed
        // first, while the picture and the source that reads it still exist.
        std::unique_ptr<XImage> picture = makePicture (48, 36);
        // Each call hands out a new copy, so the caller owns what it gets and the picture stays
        // unchanged for later comparisons. The lambda holds this, so the fixture has to stay where
        // it was made.
        PropertyContainerPresetViewer::SourcePicture::Scoped source {
            std::function<std::unique_ptr<XImage>()> ([this] { return XImage::copy (picture.get(), nullptr); }) };
        std::unique_ptr<PropertyContainerPresetViewer> viewer;
    };
}

TEST_F (PresetViewerTest, TheModelListsThePresetsWhoseFilesExistAndNothingWithoutPresets)
{
    // No presets, or an unknown id: no model.
    EXPECT_EQ (nullptr, PropertyContainerPresetModel::createForItem (style->getUuid()));
    // A default juce::Uuid is a new random id, so no item in the database has it.
    EXPECT_EQ (nullptr, PropertyContainerPresetModel::createForItem (juce::Uuid()));

    auto* soft = addPreset ("Soft", 20);
    auto* hard = addPreset ("Hard", 90);
    auto* lost = addPreset ("Lost", 50);
    ASSERT_TRUE (soft != nullptr && hard != nullptr && lost != nullptr);
    // Only the file goes; the item stays in the database. That is why the new model has 2 presets
    // and the refresh at the end counts 3.
    ASSERT_TRUE (stylesFolder.getChildFile (lost->getFileName()).deleteFile());

    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    ASSERT_EQ (2, model->size());
    EXPECT_EQ (soft, model->getPreset (0));
    EXPECT_EQ (hard, model->getPreset (1));
    EXPECT_EQ (nullptr, model->getCurrentPreset());

    // Made for a preset: the same style's presets, that preset current.
    auto forPreset = PropertyContainerPresetModel::createForItem (hard->getUuid());
    ASSERT_NE (nullptr, forPreset);
    EXPECT_EQ (style->getUuid(), forPreset->getStyleId());
    EXPECT_EQ (hard, forPreset->getCurrentPreset());

    // A refresh lists every current preset, without the file check.
    model->refreshPresets();
    EXPECT_EQ (3, model->size());
}

TEST_F (PresetViewerTest, TheViewerCountsItsPresetsAndLaysThemOutInRowsOf84Pixels)
{
    // Seven presets fill two rows of three and leave one for a third row, so a partly filled row
    // is covered too.
    for (int i = 0; i < 7; ++i)
        addPreset ("P" + juce::String (i), i * 10);

    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    ASSERT_EQ (7, model->size());
    ViewerFixture f (*model);
    auto& v = *f.viewer;

    EXPECT_EQ ("7 Presets", v.getInfoLabel().getText());
    EXPECT_EQ ("Presets:", v.getTitleLabel().getText());

    // 300 pixels: (300 - 6) / 84 = 3 columns, 3 rows, 80 * 3 + 30.
    EXPECT_EQ (270, v.getHeightForWidth (300));
    EXPECT_EQ (3, v.getRows());
    v.setSize (300, 270);
    // Three thumbnails of 80 with gaps of 4 take 3 * 84 - 4 = 248 pixels, which leaves a margin of
    // 26 on each side.
    const int x0 = (300 - (3 * 84 - 4)) / 2;
    EXPECT_EQ (juce::Rectangle<int> (x0, 20, 80, 80), v.getThumbnail (0)->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (x0 + 84, 20, 80, 80), v.getThumbnail (1)->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (x0, 104, 80, 80), v.getThumbnail (3)->getBounds());
    // Index 6 is row 6 / 3 = 2, column 0, so its top is 20 + 2 * 84 = 188.
    EXPECT_EQ (juce::Rectangle<int> (x0, 188, 80, 80), v.getThumbnail (6)->getBounds());

    // Under 90 pixels: one column.
    v.setSize (80, 600);
    // (80 - 6) / 84 would give 0 columns, so the viewer has to keep at least one. The x is read
    // from the thumbnail itself; only the vertical places are checked here.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (juce::Point<int> (v.getThumbnail (i)->getX(), 20 + 84 * i), v.getThumbnail (i)->getPosition()) << i;

    // Closed: 20 pixels, the thumbnails keep their places.
    const auto before = v.getThumbnail (6)->getBounds();
    // triggerClick posts the click instead of handling it at once, so the loop has to run before
    // the state is read.
    v.getTriangle().triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE (v.getTriangle().isOpen());
    EXPECT_EQ (20, v.getHeightForWidth (300));
    // The viewer takes its closed height by itself: it was 600 high before the click.
    EXPECT_EQ (20, v.getHeight());
    v.setSize (300, 20);
    // The place was noted in the one-column layout, at y = 20 + 6 * 84 = 524. A layout at 300
    // pixels would have moved it to 188, so equality shows that a closed viewer does not lay out
    // its thumbnails.
    EXPECT_EQ (before, v.getThumbnail (6)->getBounds());

    // Hovering shows the preset's name, leaving clears it.
    auto& t = *v.getThumbnail (2);
    // The event is made by hand and given straight to the thumbnail, so the place of the real
    // mouse does not matter.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &t, &t, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    t.mouseEnter (e);
    EXPECT_EQ ("P2", v.getInfoLabel().getText());
    t.mouseExit (e);
    // Leaving empties the label; the count shown at first does not come back.
    EXPECT_EQ ("", v.getInfoLabel().getText());
}

TEST_F (PresetViewerTest, OnePresetIsSingularAndASelectedThumbnailHasAnOrangeFrame)
{
    addPreset ("Only", 30);
    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    ViewerFixture f (*model);
    EXPECT_EQ ("1 Preset", f.viewer->getInfoLabel().getText());

    auto& t = *f.viewer->getThumbnail (0);
    // White and as large as the thumbnail, so a pixel of another colour in the snapshot comes from
    // the frame.
    auto white = std::make_unique<XImage> (80, 80, false);
    white->getImage().clear (white->getBounds(), juce::Colours::white);
    t.setImage (white.get());
    t.setSelected (true);
    const auto snapshot = t.createComponentSnapshot (t.getLocalBounds());
    // The frame is 3 pixels thick: x = 2 and y = 77 are its innermost pixels, and x = 3 already
    // shows the picture.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (2, 40), juce::Point<int> (79, 79), juce::Point<int> (40, 77) })
        EXPECT_EQ (juce::Colour (0xffffa500), snapshot.getPixelAt (p.x, p.y)) << p.toString();
    EXPECT_EQ (juce::Colours::white, snapshot.getPixelAt (3, 40));
    EXPECT_EQ (juce::Colours::white, snapshot.getPixelAt (40, 40));
}

TEST_F (PresetViewerTest, StoredThumbnailsArriveFirstThenEachPresetIsRenderedOnceAtItsOwnValues)
{
    auto* soft = addPreset ("Soft", 20);
    auto* hard = addPreset ("Hard", 90);
    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    ViewerFixture f (*model);
    auto& v = *f.viewer;

    // The render waits a second after the rebuild.
    EXPECT_TRUE (v.isRenderTimerRunning());
    EXPECT_FALSE (v.getThumbnail (0)->hasImage());

    // The queue is not served yet: what arrives is the stored thumbnail.
    v.timerCallback();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return v.getThumbnail (1)->hasImage() && model->getNumRenderers() == 2; }, 20000));
    auto stored = v.getThumbnail (0)->getImageCopy();
    // differenceOf gives an empty text for equal pictures; otherwise the text appears in the
    // failure message.
    EXPECT_EQ ("", differenceOf (*stored, *soft->getThumbnail()));
    // The state is already rendering while the requests only wait in the queue, since the
    // manager's thread has not been started.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (PropertyContainerPresetRenderer::rendering, model->findRenderer (model->getPreset (i))->getState());
    for (auto& request : manager().getQueuedRequests())
        EXPECT_EQ (PropertyContainerPresetRenderer::renderPriority, request.priority);

    manager().startThread();
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        return model->findRenderer (soft)->getState() == PropertyContainerPresetRenderer::finished
            && model->findRenderer (hard)->getState() == PropertyContainerPresetRenderer::finished; }, 20000));
    // The finished state is read from the renderer, not from the viewer, so the remaining posts
    // are delivered before the thumbnails are compared.
    settle();

    // Each thumbnail is the style at that preset's values over the picture.
    for (auto* preset : { soft, hard })
    {
        // The expected picture is made without the viewer: an object with a copy of the same
        // source gets the preset's style, in a context of the source's size at scale 1.
        RenderTargetContextFixedImpl context (48, 36, 1.0f);
        // The context is registered for this thread as long as the scope lives, which covers the
        // graph's work below.
        const ThreadRenderTargetRegistry::Scope scope (&context);
        auto object = makeImageObject (XImage::copy (f.picture.get(), nullptr));
        object->getGraphManager()->setRenderTargetContext (&context);
        auto factory = preset->createStyleFactory();
        ASSERT_EQ (0, object->getGraphManager()->applyStyleFromFactory (factory.get(), nullptr, {}));
        auto expected = object->getGraphManager()->getResultFilter()->getOutputPin (0)->getResult (Rect (48, 36));
        auto shown = v.getThumbnail (preset == soft ? 0 : 1)->getImageCopy();
        ASSERT_NE (nullptr, shown);
        EXPECT_EQ ("", differenceOf (*expected, *shown)) << preset->getNameCopy();
    }

    // A new start renders no finished preset again.
    v.timerCallback();
    // That nothing happens cannot be waited for as a condition, so the loop runs for a fixed time
    // and the queue is checked afterwards.
    runMessageLoopFor (200);
    EXPECT_TRUE (manager().getQueuedRequests().empty());
    EXPECT_EQ (PropertyContainerPresetRenderer::finished, model->findRenderer (soft)->getState());

    // Detached by stopRendering, they render again on the next start.
    model->stopRendering();
    // Both had finished before; going back to idle is what lets the next start render them again.
    EXPECT_EQ (PropertyContainerPresetRenderer::idle, model->findRenderer (soft)->getState());
    v.timerCallback();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model->findRenderer (hard)->getState() == PropertyContainerPresetRenderer::finished; }, 20000));
}

TEST_F (PresetViewerTest, ASecondStartStopsTheFirstAndADeletedViewerGetsNothingMore)
{
    for (int i = 0; i < 6; ++i)
        addPreset ("P" + juce::String (i), i * 15);
    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    // The thread runs from the beginning, so renders can be under way when the viewer is deleted.
    manager().startThread();

    {
        ViewerFixture f (*model);
        f.viewer->timerCallback();
        f.viewer->timerCallback();   // stops the first walk, starts over
        // Two starts still lead to 6 renderers and not 12, as the model keeps one for each preset.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return model->getNumRenderers() == 6; }, 20000));
        // Deleted while the renders run: the renderers let it go, their posts find nobody.
    }

    settle();
    EXPECT_FALSE (model->isStaticThreadRunning());

    // A renderer of a deleted viewer is back at 0 or finished, never stuck rendering.
    for (int i = 0; i < model->size(); ++i)
        EXPECT_NE (PropertyContainerPresetRenderer::rendering, model->findRenderer (model->getPreset (i))->getState()) << i;

    // The model goes while a new walk runs: it stops the walk first.
    ViewerFixture g (*model);
    g.viewer->timerCallback();
    // The viewer refers to the model and so goes first. The fixture itself outlives the model, but
    // without its viewer it no longer touches it.
    g.viewer.reset();
    model = nullptr;
    settle();
}

TEST_F (PresetViewerTest, DeletionAsksAndOnlyYesRemovesItemFileAndNodeAndSavesTheDatabase)
{
    ScriptedDialogService dialogs;
    ScopedDialogService installation { dialogs };
    // The menu is not shown: each run of it returns 1, the choice that leads to the question about
    // deleting.
    PresetMenuRunner::Scoped menu { std::function<int (const juce::PopupMenu&, juce::Component*)> (
        [] (const juce::PopupMenu&, juce::Component*) { return 1; }) };

    auto* soft = addPreset ("Soft", 20);
    addPreset ("Hard", 90);
    const auto file = stylesFolder.getChildFile (soft->getFileName());
    ASSERT_TRUE (file.existsAsFile());
    // The file and the id are taken now, so the checks after the deletion need not read them from
    // the preset.
    const auto id = soft->getUuid();

    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ViewerFixture f (*model);

    // "No" and "Cancel" change nothing.
    for (int answer : { 2, 0 })
    {
        dialogs.addAnswer (answer);
        f.viewer->thumbnailPressed (f.viewer->getThumbnail (0), true);
        EXPECT_EQ ("Are you sure you want to delete the Soft preset?", dialogs.getCalls().back().message);
        EXPECT_EQ ("Quillmont", dialogs.getCalls().back().title);
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_NE (nullptr, db().findItem (id));
    }

    dialogs.addAnswer (1);
    f.viewer->thumbnailPressed (f.viewer->getThumbnail (0), true);
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_EQ (nullptr, db().findItem (id));
    juce::Array<CategoryTreeItem*> nodes;
    db().findNodesOfItem (id, nodes, true);
    EXPECT_TRUE (nodes.isEmpty());
    // The model drops the preset by itself; the test asks for no refresh.
    EXPECT_EQ (1, model->size());
    EXPECT_EQ (nullptr, model->findRenderer (soft));

    // The saved database no longer holds it.
    auto saved = juce::XmlDocument::parse (juce::File (StyleDBLoader::getStyleDBFolder()).findChildFiles (juce::File::findFiles, false, "*.xml")
                                               .getFirst().loadFileAsString());
    EXPECT_TRUE (saved == nullptr || ! saved->toString().contains (id.toString()));
}

TEST_F (PresetViewerTest, APresetFileNameLeadingOutOfTheStylesFolderDeletesNothing)
{
    auto* evil = addPreset ("Evil", 20);
    // The file lies directly in the parent of the styles folder, so one step up from there reaches
    // it.
    auto outside = stylesFolder.getParentDirectory().getChildFile ("victim.preset");
    ASSERT_TRUE (outside.replaceWithText ("keep me"));

    // Two ways out of the folder: a relative name that climbs, and an absolute path, which
    // juce::File::getChildFile takes as it stands instead of appending it.
    for (auto name : { juce::String ("../victim.preset"), outside.getFullPathName() })
    {
        auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
        ASSERT_NE (nullptr, model);
        ViewerFixture f (*model);
        // The name is changed only after the model and the viewer exist, so the preset was listed
        // under its real file.
        evil->setFileName (name);
        LogCapture log;
        // Called directly, so no menu or question stands between the test and the check of the
        // path.
        f.viewer->deletePreset (evil);
        EXPECT_TRUE (outside.existsAsFile()) << name;
        EXPECT_TRUE (log.contains ("leads out of the styles folder")) << name;
        evil = addPreset ("Evil", 20);
    }
    // This file lies outside the folder that SetUp clears, so the test removes it itself.
    outside.deleteFile();
}

TEST_F (PresetViewerTest, ScreenshotOfTheOpenViewerWithSevenRenderedPresetsAt300Pixels)
{
    for (int i = 0; i < 7; ++i)
        addPreset ("Preset " + juce::String (i + 1), i * 15);
    auto model = PropertyContainerPresetModel::createForItem (style->getUuid());
    ASSERT_NE (nullptr, model);
    ViewerFixture f (*model);
    auto& v = *f.viewer;
    manager().startThread();
    v.timerCallback();
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        // Renderers appear one by one as the walk goes on, so a preset may have none yet; that
        // counts as not finished.
        for (int i = 0; i < model->size(); ++i)
            if (auto* r = model->findRenderer (model->getPreset (i)); r == nullptr || r->getState() != PropertyContainerPresetRenderer::finished)
                return false;
        return true; }, 20000));
    settle();

    v.getThumbnail (2)->setSelected (true);
    MarvekLookAndFeel look;
    // A fixed typeface keeps the texts in the picture the same whatever fonts the machine has.
    usePinnedTypeface (look);
    v.setLookAndFeel (&look);
    v.setSize (300, v.getHeightForWidth (300));
    ASSERT_EQ (270, v.getHeight());
    expectPicture (v, "properties", "preset-viewer-7-at-300");
    // The look is declared after the fixture and so is destroyed first; the viewer must let go of
    // it before that.
    v.setLookAndFeel (nullptr);
}
