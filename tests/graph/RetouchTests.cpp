// Retouching an image source: the painting editor and the macro player are scripted.

#include "graph/sources/ImageSourceFilter.h"
#include "imagecache/ImageCacheManager.h"
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "tests/kit/RealRecorderSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>

namespace quill
{
    namespace
    {
        /** The painting editor's recorders: each records strokes whose replay paints a square in
            the top left corner, its colour following the recorder's version. */
        struct ScriptedRecorders
        {
            // Ownership goes to the caller and only a plain pointer to the newest recorder stays
            // here. That pointer is good for as long as the source keeps the recorder, so the
            // tests use it after opening the editor and before the retouch is discarded.
            std::unique_ptr<IMacroRecorder> create()
            {
                if (real)
                {
                    auto r = std::make_unique<MacroRecorderImpl>();
                    macro = r.get();
                    return r;
                }
                auto m = std::make_unique<test::ScriptedMacroRecorder>();
                // The function is stored in the recorder it points to, so the captured pointer
                // cannot outlive its target.
                m->paint = [r = m.get()] (XImage& image, int width, int)
                {
                    // The red value tells how many strokes a replay has seen: version 1 gives 40,
                    // version 2 gives 80. It wraps in its byte from version 7 on, where 280
                    // becomes 24.
                    const auto colour = juce::Colour ((juce::uint8) (40 * r->version.load()), 0, 200, (juce::uint8) 255);
                    // A fifth of the full width, at least one pixel: 10 pixels for a picture 50
                    // wide, 5 at half scale.
                    const int side = juce::jmax (1, width / 5);
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x)
                            image.getImage().setPixelAt (x, y, colour);
                };
                // The log belongs to this struct and the recorders write into it, so the struct
                // has to outlive their replays.
                m->playLog = &plays;
                macro = m.get();
                return m;
            }

            bool real = false;                             // the painting editor's own recorders instead
            IMacroRecorder* macro = nullptr;               // the one made last
            // Null for a real recorder as well as before the first one is made, so only the
            // scripted cases may use it unchecked.
            test::ScriptedMacroRecorder* scripted() const  { return dynamic_cast<test::ScriptedMacroRecorder*> (macro); }
            juce::StringArray plays;                       // of them all
            // Captures this object's address, so the object must not be copied or moved once it is
            // built.
            std::function<std::unique_ptr<IMacroRecorder>()> factory { [this] { return create(); } };
        };

        /** The application: names the filters it was asked to open the painting editor on. */
        struct PaintingEditorOpener : test::TestResultEnvironment
        {
            void openInPaintingEditor (GenericFilter* f) override  { opened.add (f->getName()); }
            juce::StringArray opened;
        };

        /** The painting editor's control: records the calls; the canvas is the image it was given. */
        struct ScriptedEditor : IBitmapEditorControl
        {
            void beginSession (ObjectWithProperties* o, juce::ReferenceCountedObject*) override
            {
                calls.add ("begin");
                // Answered later by getEditedObjectId. The tests overwrite it to pretend that the
                // editor has gone over to another filter.
                editedId = o->getGlobalId();
            }
            void addChangeListener (BitmapEditorChangeListener*) override       { calls.add ("listener"); }
            // The listener may be in the middle of its destruction, so its address is stored for
            // comparison and not followed.
            void removeChangeListener (BitmapEditorChangeListener* l) override  { removed.add (l); }
            bool setImage (XImage* image, bool owns, bool keep, const XImage*) override
            {
                // The canvas below takes the image into a unique_ptr, so a caller that kept
                // ownership would have it deleted twice.
                EXPECT_TRUE (owns);
                EXPECT_TRUE (keep);
                // Worked out before the reset, which destroys the old canvas. The first image
                // counts as a change, as does one of another size.
                const bool changed = canvas == nullptr || canvas->getWidth() != image->getWidth() || canvas->getHeight() != image->getHeight();
                canvas.reset (image);
                calls.add ("image " + juce::String (image->getWidth()) + "x" + juce::String (image->getHeight()));
                return changed;
            }
            void setAlphaMapBackground (std::unique_ptr<XImage>) override   {}
            void setMaskEditingMode() override                              {}
            void activatePaintTool() override                               { calls.add ("paint tool"); }
            void focusEditor() override                                     { calls.add ("focus"); }
            void restoreToolSettings (RecallProps* s, int) override         { calls.add (s != nullptr ? "settings" : "no settings"); }
            void resetView (bool keep) override                             { calls.add (keep ? "keep view" : "reset view"); }
            XImage* getCanvasImage() override                               { return canvas.get(); }
            juce::ReferenceCountedObject* getEditTarget() override          { return nullptr; }
            juce::Uuid getEditedObjectId() override                         { return editedId; }

            /** The user paints: a stroke recorded, a pixel of the canvas changed. */
            void paint (IMacroRecorder& macro, juce::Colour colour)
            {
                // Needs a canvas, so the editor must have been opened first. The pixel set below
                // is in the bottom right corner while the scripted replay paints the top left one,
                // so a test can tell a kept canvas from replayed strokes.
                test::recordStroke (macro);
                canvas->getImage().setPixelAt (canvas->getWidth() - 1, canvas->getHeight() - 1, colour);
            }

            juce::StringArray calls;
            juce::Array<BitmapEditorChangeListener*> removed;
            juce::Uuid editedId { juce::Uuid::null() };
            std::unique_ptr<XImage> canvas;
        };

    }

    // Runs each case with scripted recorders and with the real ones. The fixture installs a
    // recorder factory and an application for the length of a test, gives the source a picture,
    // and plays the editor's side of the session: opening, painting, then reporting through
    // bitmapChanged.
    class RetouchTest : public test::SourceGraphTest<ImageSourceFilter>,
                        public ::testing::WithParamInterface<test::RecorderKind>
    {
    protected:
        RetouchTest() : SourceGraphTest ("Photo")  { services.real = GetParam() == test::RecorderKind::real; }
        bool real() const                          { return services.real; }

        void SetUp() override
        {
            SourceGraphTest::SetUp();
            // The sizes in the tests follow from this picture: 50 x 30 at full scale and 25 x 15
            // at half.
            file = test::writeImageFile (test::makePattern (50, 30), "retouch.png");
            ASSERT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);
        }

        /** Opens the editor and paints one stroke, ending with the flags. */
        void retouchOnce (int flags = BitmapEditorChange::pictureChanged | BitmapEditorChange::committed)
        {
            // A failed ASSERT in here ends just this helper, and the calling test runs on.
            ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
            ASSERT_NE (services.macro, nullptr);
            editor.paint (*services.macro, juce::Colours::yellow);
            // With the default flags the report also commits, so the session is over on return.
            // Pass pictureChanged alone, or 0, to keep it open for further reports.
            source->bitmapChanged (&editor, flags, nullptr);
        }

        juce::File file;
        test::RealRecorderScope realRecorders;
        ScriptedRecorders services;
        // Has to be declared after services, which holds the factory and the log. Members are
        // destroyed in reverse order, so the installation is taken back before the factory goes.
        IMacroRecorder::Factory::Scoped recorders { services.factory };
        PaintingEditorOpener application;
        ResultFilterEnvironment::Scoped installed { application };
        ScriptedEditor editor;
        RecallProps::Ptr settingsA { new test::ScriptedRecallProps() };
    };

    /** The cases that read the scripted recorder's replay log. */
    class ScriptedRetouchTest : public RetouchTest {};

    //==============================================================================
    TEST_P (RetouchTest, StartHasAndDiscard)
    {
        auto plain = renderWhole();
        ASSERT_NE (plain, nullptr);

        // Starting merely asks the application to open the painting editor. No recorder is made
        // yet, which is why there is still no retouch afterwards.
        EXPECT_EQ (source->startRetouch(), 0);
        EXPECT_EQ (application.opened.joinIntoString ("|"), juce::String ("Photo"));
        EXPECT_FALSE (source->hasRetouch());
        EXPECT_EQ (source->getMacroRecorder (&editor), nullptr) << "no recorder before the first retouch";

        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        EXPECT_FALSE (source->hasRetouch()) << "a recorder without strokes is no retouch";
        EXPECT_EQ (source->getMacroRecorder (&editor), services.macro);
        editor.paint (*services.macro, juce::Colours::yellow);
        source->bitmapChanged (&editor, BitmapEditorChange::committed, nullptr);
        EXPECT_TRUE (source->hasRetouch());

        auto retouched = renderWhole();
        ASSERT_NE (retouched, nullptr);
        EXPECT_FALSE (test::samePixels (retouched.get(), plain.get()));
        // Red 40 is the corner square after a single stroke, and both kinds of recorder have to
        // produce it.
        EXPECT_EQ (retouched->getPixelAt (0, 0), juce::Colour ((juce::uint8) 40, 0, 200, (juce::uint8) 255));

        // Revert: the plain source renders again.
        EXPECT_EQ (source->discardRetouch(), 0);
        EXPECT_FALSE (source->hasRetouch());
        auto reverted = renderWhole();
        EXPECT_TRUE (test::samePixels (reverted.get(), plain.get()));
    }

    TEST_P (RetouchTest, EditorHandOver)
    {
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        // The order matters: the session begins and the listener is added before the image
        // arrives, and the tools are set up on that image. No settings have been kept yet and the
        // editor was not on this filter before, hence the last two entries.
        EXPECT_EQ (editor.calls.joinIntoString ("|"), juce::String ("begin|listener|image 50x30|paint tool|focus|no settings|reset view"));
        EXPECT_TRUE (source->isEditedBy (&editor));

        editor.paint (*services.macro, juce::Colours::yellow);
        // The report does not carry pictureChanged, yet the end of a session has to store the
        // canvas too, as the next opening shows.
        source->bitmapChanged (&editor, BitmapEditorChange::withRecallProps | BitmapEditorChange::sessionEnds, settingsA);

        // Again: the last retouched picture comes back, the view stays, the tool settings return.
        editor.calls.clear();
        editor.canvas->getImage().setPixelAt (0, 0, juce::Colours::black);   // what the editor shows meanwhile
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        EXPECT_EQ (editor.calls.joinIntoString ("|"), juce::String ("begin|listener|image 50x30|paint tool|focus|settings|keep view"));
        // The yellow pixel lies outside the corner square that the scripted replay paints, so
        // there it can only come from the kept picture.
        EXPECT_EQ (editor.canvas->getPixelAt (49, 29), juce::Colours::yellow);
        EXPECT_NE (editor.canvas->getPixelAt (0, 0), juce::Colours::black) << "a copy of the kept picture";

        // Another filter's session: the editor's view is reset.
        editor.editedId = juce::Uuid();
        editor.calls.clear();
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        EXPECT_TRUE (editor.calls.contains ("reset view"));

        // The editor paints on the picture at full size, whatever the view's scale.
        env.target.scale = 0.5f;
        source->invalidate();
        // Half of 50 is 25, which shows that the view's scale is in force before the editor is
        // opened again.
        ASSERT_EQ (renderWhole()->getWidth(), 25);
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        EXPECT_TRUE (editor.calls.contains ("image 50x30"));
        EXPECT_EQ (renderWhole()->getWidth(), 25) << "renders keep the view's scale";

        // Without a picture there is nothing to paint on.
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> empty (new ImageSourceFilter ("Empty", {}));
        graph->addFilter (empty.get());
        EXPECT_EQ (empty->openInBitmapEditor (&editor), 1);

        // A source that goes stops listening to the painting editor.
        application.control = &editor;
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> gone (new ImageSourceFilter ("Gone", {}));
        // Taken while the source is alive, and only compared afterwards. The cast yields the
        // address of the listener base, which is the one the editor is given and may differ from
        // that of the whole object.
        auto* listener = static_cast<BitmapEditorChangeListener*> (gone.get());
        gone = nullptr;
        EXPECT_TRUE (editor.removed.contains (listener));
        // The editor is destroyed before the application, as members go in reverse order, so its
        // address is not left behind there.
        application.control = nullptr;
    }

    TEST_P (ScriptedRetouchTest, StrokesWithoutAKeptPictureAreReplayedOntoTheEditorsImage)
    {
        retouchOnce();
        source->discardRetouch();   // drops the kept picture and the recorder...
        // Makes a new recorder without strokes. The one recorded directly on it next bypasses the
        // editor, so there are strokes but no kept picture.
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        services.scripted()->record();   // ...a recorder whose strokes came from a stored project
        services.plays.clear();
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        // One replay over the whole picture at full size: the rectangle's position and size come
        // first in the entry, then the size of the full picture.
        EXPECT_EQ (services.plays.joinIntoString ("|"), juce::String ("0 0 50 30 at 50x30 playing"));
        EXPECT_EQ (editor.canvas->getPixelAt (0, 0), juce::Colour ((juce::uint8) 40, 0, 200, (juce::uint8) 255));
    }

    TEST_P (ScriptedRetouchTest, FlagBitsOfTheEditorsReports)
    {
        // Replays means the report invalidated the source, seen by a new entry in the log. Still
        // retouching means later reports are taken. So a changed picture invalidates and keeps the
        // session, a commit or an end does both and closes it, and settings alone are just stored.
        struct Case { int flags; bool replays; bool stillRetouching; bool keepsSettings; };
        const Case cases[] {
            { 0, false, true, false },
            { BitmapEditorChange::pictureChanged, true, true, false },
            { BitmapEditorChange::committed, true, false, false },
            { BitmapEditorChange::withRecallProps, false, true, true },
            { BitmapEditorChange::sessionEnds, true, false, false },
            { BitmapEditorChange::withRecallProps | BitmapEditorChange::sessionEnds, true, false, true },
        };
        // Settings are compared by address. Holding them all for the whole test keeps a freed
        // address from being used again for a later round's offer.
        std::vector<RecallProps::Ptr> settings;
        for (size_t i = 0; i < std::size (cases); ++i)
            settings.push_back (new test::ScriptedRecallProps());
        int round = 0;

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.flags);
            retouchOnce (0);
            ASSERT_TRUE (renderWhole() != nullptr);
            // The render before this has filled the replay cache, so from here on a new entry
            // stands for a fresh replay.
            services.plays.clear();
            // Settings can carry over from an earlier round, so a case that keeps none is compared
            // with this value and not with null.
            auto* before = source->getRetouchToolSettings();

            editor.paint (*services.macro, juce::Colours::red);
            // Painting has raised the version to 2, which would cause a replay by itself. Put back
            // to 1, it matches the cached replay, and only an invalidation by the report can bring
            // another.
            services.scripted()->version = 1;   // the same strokes as far as the cache can tell
            auto* offered = settings[(size_t) round++].get();
            source->bitmapChanged (&editor, c.flags, offered);
            renderWhole();
            EXPECT_EQ (services.plays.size() > 0, c.replays) << "invalidated";
            EXPECT_EQ (source->getRetouchToolSettings(), c.keepsSettings ? offered : before);

            // Settings offered again are the ones kept already.
            source->bitmapChanged (&editor, c.flags, offered);
            EXPECT_EQ (source->getRetouchToolSettings(), c.keepsSettings ? offered : before);

            // A session that ended takes no more reports.
            services.plays.clear();
            // Sent without settings, this report invalidates the source only if the session is
            // still open, so the log answers for the session.
            source->bitmapChanged (&editor, BitmapEditorChange::pictureChanged, nullptr);
            renderWhole();
            EXPECT_EQ (services.plays.size() > 0, c.stillRetouching);
            // The next round then starts with a new recorder, whose version is 1 again after one
            // stroke.
            source->discardRetouch();
        }

        // Reports of a session on another filter are not taken.
        retouchOnce (BitmapEditorChange::sessionEnds);
        ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
        // A default-constructed juce::Uuid is a new random id, unlike Uuid::null(), so it matches
        // no filter in the graph.
        editor.editedId = juce::Uuid();
        renderWhole();
        services.plays.clear();
        source->bitmapChanged (&editor, BitmapEditorChange::committed, nullptr);
        renderWhole();
        // A commit would have caused a replay, as the table above shows, so an empty log means the
        // report was ignored.
        EXPECT_TRUE (services.plays.isEmpty());
    }

    TEST_P (ScriptedRetouchTest, ReplayCacheIsKeyedOnWhatThePixelsDependOn)
    {
        retouchOnce();
        auto first = renderWhole();
        EXPECT_EQ (services.plays.joinIntoString ("|"), juce::String ("0 0 50 30 at 50x30 playing"));

        // The same request again: the cached replay.
        XImage again (50, 30, true);
        // The rectangle is given in the coordinates of the full picture, whose size follows it.
        // The count stays at 1, and the pixels of the earlier replay still have to arrive in the
        // new image.
        source->applyRetouch (again, { 0, 0, 50, 30 }, 50, 30, nullptr);
        EXPECT_EQ (services.plays.size(), 1);
        EXPECT_EQ (again.getPixelAt (0, 0), first->getPixelAt (0, 0));

        // Another rectangle of the same size (another tile) replays.
        XImage tile (50, 30, true);
        // The image and the picture size are as before; only the position differs, so the position
        // must be part of the key.
        source->applyRetouch (tile, { 50, 0, 50, 30 }, 50, 30, nullptr);
        EXPECT_EQ (services.plays.size(), 2);

        // New strokes replay.
        services.scripted()->record();
        // The rectangle is repeated from the call before, which leaves the recorder's version as
        // the one difference.
        source->applyRetouch (tile, { 50, 0, 50, 30 }, 50, 30, nullptr);
        EXPECT_EQ (services.plays.size(), 3);
        // The second stroke makes the version 2, and 40 x 2 = 80. A stale cached replay would
        // still show 40.
        EXPECT_EQ (tile.getPixelAt (0, 0).getRed(), 80);

        // Another size replays; the source invalidated replays at the same size too.
        env.target.scale = 0.5f;
        source->invalidate();
        auto half = renderWhole();
        ASSERT_NE (half, nullptr);
        EXPECT_EQ (half->getWidth(), 25);
        EXPECT_EQ (services.plays[services.plays.size() - 1], juce::String ("0 0 25 15 at 25x15 playing"));

        // Counted afresh here, so the next check sees exactly one more replay caused by
        // invalidation alone, with size and strokes unchanged.
        const int plays = services.plays.size();
        source->invalidate();
        renderWhole();
        EXPECT_EQ (services.plays.size(), plays + 1);

        // Discarded: nothing is replayed any more.
        source->discardRetouch();
        XImage plain (25, 15, true);
        source->applyRetouch (plain, { 0, 0, 25, 15 }, 25, 15, nullptr);
        EXPECT_EQ (services.plays.size(), plays + 1);
        // The image was created cleared, so an alpha of 0 shows that nothing was written to it.
        EXPECT_EQ (plain.getPixelAt (0, 0).getAlpha(), 0);
    }

    // A source fed from outside (a style's own source) reads its input's cache item instead of a
    // copy of it, but not while a retouch changes the pixels: those are the source's own.
    TEST_P (ScriptedRetouchTest, AFedSourceSharesItsInputsItemOnlyWhileNoRetouchChangesIt)
    {
        retouchOnce();
        juce::ReferenceCountedObjectPtr<test::TestGenerator> generator (new test::TestGenerator (50, 30));
        graph->addFilter (generator.get());
        generator->invalidate();
        InputPin::Ptr feed (new InputPin (source.get(), "Feed"));
        feed->setType (PinType::image, 1);
        ASSERT_EQ (graph->connectPins (generator->getOutputPin (0), feed.get()), 0);
        // Takes a plain pointer to the local pin, so the input is set back to null at the end of
        // the test, before the pin goes.
        source->setGeneratorInput (feed.get());
        auto* cache = ImageCacheManager::getInstance();
        const int id = source->getOutputPin (0)->getCacheId();

        // The retouched pass has to come first, because it uses the stroke made above and the
        // second pass discards it.
        for (const bool retouched : { true, false })
        {
            if (! retouched)
                source->discardRetouch();
            source->invalidate (juce::Rectangle<int> (50, 30));
            ASSERT_NE (source->getOutputPin (0)->getResult (juce::Rectangle<int> (50, 30)), nullptr);
            // Sharing is allowed only when the pixels are the same as the input's. With a retouch
            // the source needs an item of its own, or the strokes would end up in the generator's
            // picture.
            EXPECT_EQ (cache->isSharingItem (id), ! retouched);

            auto stored = source->getOutputPin (0)->getImage();
            ASSERT_NE (stored, nullptr);
            // The first pixel is inside the painted square, 50 / 5 = 10 pixels wide, and differs
            // from the generator while retouched. The pixel at 30, 20 is outside it and matches in
            // both passes.
            EXPECT_EQ (stored->getPixelWord (0, 0) == test::generatorPixel (0, 0), ! retouched) << retouched;
            EXPECT_EQ (stored->getPixelWord (30, 20), test::generatorPixel (30, 20)) << retouched;
        }
        source->setGeneratorInput (nullptr);
    }

    TEST_P (RetouchTest, TheSavedFormCarriesTheRetouchAndAnElementWithoutOneKeepsIt)
    {
        auto plain = renderWhole();
        dynamic_cast<test::ScriptedRecallProps&> (*settingsA).tool = "Brush";
        // Leaves the session open, so that the following report with the settings and the commit
        // is still taken.
        retouchOnce (BitmapEditorChange::pictureChanged);
        source->bitmapChanged (&editor, BitmapEditorChange::withRecallProps | BitmapEditorChange::committed, settingsA.get());
        ASSERT_NE (source->getMacroRecorder (&editor), nullptr);
        auto retouched = renderWhole();

        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (source->saveToXml (saved), 0);
        EXPECT_EQ (saved->getIntAttribute ("retouched"), 1);
        ASSERT_NE (saved->getChildByName ("retouch"), nullptr);
        auto* macro = saved->getChildByName ("retouch")->getChildByName ("macro");
        // The two kinds of recorder write different elements: the real one refers to its drawing
        // by an id, the scripted one stores its number of strokes.
        EXPECT_TRUE (real() ? macro->hasAttribute ("drawingid") : macro->getIntAttribute ("strokes") == 1);

        // Another source reads it: the strokes replay over its picture.
        graph->removeFilter (source.get());
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> copy (new ImageSourceFilter ("Copy", {}));
        ASSERT_EQ (copy->loadFromXml (saved.get()), 0);
        EXPECT_TRUE (copy->hasRetouch());
        // Loading asks the factory for a recorder, so the newest one now belongs to the copy and
        // no longer to the source.
        EXPECT_EQ (services.macro, copy->getMacroRecorder (&editor)) << "a recorder from the painting editor's factory";
        graph->addFilter (copy.get());
        copy->invalidate();
        auto* pin = copy->getOutputPin (0);
        auto area = pin->getOutputArea();
        ASSERT_TRUE (area.has_value());
        // Compares the whole picture, so the strokes must replay from the saved form to the same
        // pixels as before saving.
        EXPECT_TRUE (test::samePixels (pin->getResult (*area).get(), retouched.get()));
        EXPECT_FALSE (test::samePixels (retouched.get(), plain.get()));

        // An element without a retouch or settings (a preset of the graph) leaves both as they are.
        auto bare = std::make_unique<juce::XmlElement> (*saved);
        // Both the attribute and the child elements are taken away, so the element is in the form
        // written for a source that has no retouch.
        bare->setAttribute ("retouched", 0);
        bare->deleteAllChildElementsWithTagName ("retouch");
        bare->deleteAllChildElementsWithTagName ("recallinfo");
        ASSERT_EQ (copy->loadFromXml (bare.get()), 0);
        EXPECT_TRUE (copy->hasRetouch());
        std::unique_ptr<juce::XmlElement> kept;
        ASSERT_EQ (copy->saveToXml (kept), 0);
        ASSERT_NE (kept->getChildByName ("recallinfo"), nullptr) << "settings read before stay";
        EXPECT_EQ (kept->getChildByName ("recallinfo")->getStringAttribute ("tool"), juce::String ("Brush"));

        // Without the painting editor's factories the element is written back as it was read.
        std::function<std::unique_ptr<IMacroRecorder>()> none;
        // Installs an empty factory for the rest of this test. Being a local, it is undone before
        // the fixture's own installation.
        const IMacroRecorder::Factory::Scoped noRecorders { none };
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> unread (new ImageSourceFilter ("Unread", {}));
        ASSERT_EQ (unread->loadFromXml (saved.get()), 0);
        // The load succeeds although no recorder can be made. The strokes cannot be replayed, but
        // the element is held back for saving, so a project passes through without losing them.
        EXPECT_FALSE (unread->hasRetouch());
        std::unique_ptr<juce::XmlElement> again;
        ASSERT_EQ (unread->saveToXml (again), 0);
        EXPECT_EQ (again->getChildByName ("retouch")->toString(), saved->getChildByName ("retouch")->toString());
    }

    TEST_P (RetouchTest, ReplaysOnRenderThreadsWhileTheEditorReports)
    {
        retouchOnce (BitmapEditorChange::pictureChanged);
        std::atomic<bool> stop { false };
        std::vector<std::thread> workers;

        // Three threads replay side by side, each into its own image and from its own columns: 0,
        // 20 and 40 onwards. The thread number is captured by value because the loop changes it,
        // the stop flag by reference because all of them watch the same one.
        for (int t = 0; t < 3; ++t)
            workers.emplace_back ([this, t, &stop]
            {
                XImage tile (20, 20, true);
                while (! stop.load())
                    source->applyRetouch (tile, { 20 * t, 0, 20, 20 }, 50, 30, nullptr);
            });

        for (int i = 0; i < 200; ++i)
        {
            editor.paint (*services.macro, juce::Colours::red);
            source->bitmapChanged (&editor, BitmapEditorChange::pictureChanged, nullptr);
            // True at rounds 49, 99, 149 and 199. The recorder is then dropped and replaced while
            // the threads may be in the middle of a replay, so a replay must not depend on a
            // recorder that can vanish under it.
            if (i % 50 == 49)
            {
                source->discardRetouch();
                // Makes the recorder that the next round paints on; services.macro still points to
                // the discarded one until then.
                ASSERT_EQ (source->openInBitmapEditor (&editor), 0);
            }
        }

        stop = true;
        // The threads use the stop flag and the source, so they have to be finished before the
        // test leaves its scope.
        for (auto& w : workers)
            w.join();
        // Round 199 opened the editor once more and nothing has ended that session since. The
        // pixels are not compared, as they depend on how the threads interleave.
        EXPECT_TRUE (source->isEditedBy (&editor));
    }

    INSTANTIATE_TEST_SUITE_P (Recorders, RetouchTest, ::testing::Values (test::RecorderKind::scripted, test::RecorderKind::real),
                              test::recorderKindName);
    // These cases read the play log or set the version through scripted(), which is null for a
    // real recorder, so they run with the scripted kind alone.
    INSTANTIATE_TEST_SUITE_P (Recorders, ScriptedRetouchTest, ::testing::Values (test::RecorderKind::scripted), test::recorderKindName);
}
