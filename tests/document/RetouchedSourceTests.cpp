// A retouched image source in the document: its strokes and tool settings go into project files
// (inline) and undo snapshots (the strokes in a side file of the snapshot) and replay the same
// pixels when read back; a retouch that cannot be read costs nothing else.

#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "foundation/InformationFile.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "tests/document/UndoTestSupport.h"
#include "tests/kit/RealRecorderSupport.h"

namespace quill::test
{
    namespace
    {
        /** The painting editor's factories: recorders whose replay paints the top left corner in
            a colour that follows the number of strokes, and tool settings. */
        class RetouchedSourceTest : public UndoTest, public ::testing::WithParamInterface<RecorderKind>
        {
        protected:
            bool real() const  { return GetParam() == RecorderKind::real; }

            std::function<std::unique_ptr<IMacroRecorder>()> makeRecorder { [this]() -> std::unique_ptr<IMacroRecorder>
            {
                if (real())
                {
                    auto r = std::make_unique<MacroRecorderImpl>();
                    last = r.get();
                    return r;
                }
                auto r = std::make_unique<ScriptedMacroRecorder>();
                r->failWith = failReadsWith;
                r->paint = [s = r.get()] (XImage& image, int width, int height)
                {
                    const auto colour = juce::Colour ((juce::uint8) (40 * s->strokes.load()), 0, 200, (juce::uint8) 255);
                    for (int y = 0; y < height / 3; ++y)
                        for (int x = 0; x < width / 3; ++x)
                            image.getImage().setPixelAt (x, y, colour);
                };
                last = r.get();
                return std::unique_ptr<IMacroRecorder> (std::move (r));
            } };
            std::function<RecallProps::Ptr()> makeSettings { [] { return RecallProps::Ptr (new ScriptedRecallProps()); } };
            RealRecorderScope realRecorders;
            IMacroRecorder::Factory::Scoped recorders { makeRecorder };
            RecallProps::Factory::Scoped settings { makeSettings };
            IMacroRecorder* last = nullptr;
            int failReadsWith = 0;

            /** An object over an embedded picture in the current variation, rendered before and
                after its source is retouched. */
            void retouchAPhoto()
            {
                photo = makeImage (makeFilledImage (40, 30, 0xff336699), 0, 0, "photo");
                variation().addObject (photo.get());
                plain = resultOf (*photo);
                ASSERT_NO_FATAL_FAILURE (retouch (*photo));
                photo->invalidateSource();
                retouched = resultOf (*photo);
                ASSERT_NE (nullptr, retouched);
                ASSERT_FALSE (samePixels (plain.get(), retouched.get()));
            }

            Object2D::Ptr photo;
            std::unique_ptr<XImage> plain, retouched;

            /** Paints two strokes on the object's source with the tool "Brush" and ends the session. */
            void retouch (Object2D& o)
            {
                RecordingEditorControl editor;
                auto* source = o.getImageSource();
                ASSERT_EQ (0, source->openInBitmapEditor (&editor));
                ASSERT_NE (nullptr, last);
                recordStroke (*last);
                recordStroke (*last);
                RecallProps::Ptr tools (new ScriptedRecallProps());
                dynamic_cast<ScriptedRecallProps*> (tools.get())->tool = "Brush";
                source->bitmapChanged (&editor, BitmapEditorChange::committed | BitmapEditorChange::withRecallProps, tools.get());
                ASSERT_TRUE (source->hasRetouch());
            }

            static Object2D* firstObjectOf (Project& p)
            {
                return dynamic_cast<Object2D*> (p.getCurrentVariation()->getObject (0));
            }

            static juce::String toolOf (Object2D& o)
            {
                auto* s = dynamic_cast<ScriptedRecallProps*> (o.getImageSource()->getRetouchToolSettings());
                return s != nullptr ? s->tool : juce::String ("none");
            }

            static const juce::XmlElement* findRetouch (const juce::XmlElement& e)
            {
                if (e.hasTagName ("retouch"))
                    return &e;
                for (auto* c : e.getChildIterator())
                    if (auto* r = findRetouch (*c))
                        return r;
                return nullptr;
            }

            /** The first "retouch" element in the project file, as text. */
            static juce::String retouchElementOf (const juce::File& file)
            {
                std::unique_ptr<juce::XmlElement> element;
                EXPECT_EQ (0, readInformationElement (file.getFullPathName(), element, true));
                auto* r = element != nullptr ? findRetouch (*element) : nullptr;
                return r != nullptr ? r->toString() : juce::String();
            }
        };
    }

    TEST_P (RetouchedSourceTest, ARetouchTravelsInTheProjectFileAndAnUnreadableOneCostsNothingElse)
    {
        ASSERT_NO_FATAL_FAILURE (retouchAPhoto());
        EXPECT_EQ (juce::Colour ((juce::uint8) 80, 0, 200, (juce::uint8) 255), retouched->getPixelAt (1, 1));

        const auto folder = makeTempFolder ("retouch");
        const auto file = folder.getChildFile ("retouched.prj");
        ASSERT_EQ (0, project->saveToFile (file.getFullPathName()));
        const auto savedRetouch = retouchElementOf (file);
        EXPECT_TRUE (savedRetouch.contains (real() ? "binary=\"0\"" : "strokes=\"2\"")) << savedRetouch;

        {   // Read back: the same strokes replay the same pixels, the tool settings come along.
            Project loaded;
            ASSERT_EQ (0, loaded.loadFromFile (file.getFullPathName(), false, true));
            auto* o = firstObjectOf (loaded);
            ASSERT_NE (nullptr, o);
            EXPECT_TRUE (o->getImageSource()->hasRetouch());
            EXPECT_EQ ("Brush", toolOf (*o));
            EXPECT_TRUE (samePixels (retouched.get(), resultOf (*o).get()));
        }

        if (real())
            return;   // the reading failure below is scripted

        // A recorder that cannot read the strokes: the project, the object, its style and its
        // picture load; the source shows without the retouch and says so in the log...
        const auto resaved = folder.getChildFile ("resaved.prj");
        {
            failReadsWith = 16;
            const LogCapture log;
            Project loaded;
            ASSERT_EQ (0, loaded.loadFromFile (file.getFullPathName(), false, true));
            auto* o = firstObjectOf (loaded);
            ASSERT_NE (nullptr, o);
            EXPECT_EQ ("photo", o->getName());
            EXPECT_FALSE (o->getImageSource()->hasRetouch());
            EXPECT_EQ ("Brush", toolOf (*o));
            EXPECT_TRUE (samePixels (plain.get(), resultOf (*o).get()));
            EXPECT_TRUE (log.contains ("could not be read (error 16)")) << log.getLines().joinIntoString ("\n");

            // ...and saved again, writes the retouch back as it was read.
            ASSERT_EQ (0, loaded.saveToFile (resaved.getFullPathName()));
            EXPECT_EQ (savedRetouch, retouchElementOf (resaved));
            failReadsWith = 0;
        }

        Project again;
        ASSERT_EQ (0, again.loadFromFile (resaved.getFullPathName(), false, true));
        ASSERT_NE (nullptr, firstObjectOf (again));
        EXPECT_TRUE (samePixels (retouched.get(), resultOf (*firstObjectOf (again)).get()));
    }

    TEST_P (RetouchedSourceTest, UndoBringsARevertedRetouchBackFromTheSnapshotsSideFile)
    {
        ASSERT_NO_FATAL_FAILURE (retouchAPhoto());
        const auto sourceId = photo->getImageSource()->getGlobalId();

        juce::Uuid snapshot { juce::Uuid::null() };   // the one before the change
        context.onSnapshot = [&snapshot] { if (snapshot.isNull()) snapshot = SnapshotState::getSnapshotId(); };
        {
            const ProjectStateSaver revert ("Revert object");
            photo->getImageSource()->discardRetouch();
        }
        const auto side = UndoSnapshotFiles::getSideFile (snapshot, sourceId, "painting");
        EXPECT_TRUE (side.existsAsFile()) << "the strokes lie beside the snapshot";
        EXPECT_TRUE (samePixels (plain.get(), resultOf (*photo).get()));

        ASSERT_TRUE (undo().undoLastStep (true));
        auto* restored = firstObjectOf (*CurrentDocument::getProject());
        ASSERT_NE (nullptr, restored);
        EXPECT_TRUE (restored->getImageSource()->hasRetouch());
        EXPECT_EQ ("Brush", toolOf (*restored));
        EXPECT_TRUE (samePixels (retouched.get(), resultOf (*restored).get()));

        undo().clearHistory();
        EXPECT_FALSE (side.existsAsFile()) << "side files go with their step";
    }

    INSTANTIATE_TEST_SUITE_P (Recorders, RetouchedSourceTest, ::testing::Values (RecorderKind::scripted, RecorderKind::real), recorderKindName);
}
