// The batch engine without its panels: the input thread's listing, the worker's render, naming
// and saving of each file, abort and failures, against a real template object and render queue.

#include "tests/app/batch/BatchTestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "document/CanvasResizer.h"
#include "model/PropertyChangeContext.h"
#include "graph/RenderVirtualTarget.h"
#include "app/batch/BatchThreads.h"
#include "app/batch/NumberedBatchProcessing.h"
#include "graph/RenderIntoImageTarget.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A final render target of the test's own, to render a file by hand. */
    struct HandTarget : RenderVirtualTarget
    {
        // The flag is atomic because the render's end may be reported on another thread while
        // renderByHand polls it.
        void renderFinished (bool, OutputPin*) override  { done = true; }
        std::atomic<bool> done { false };
    };

    // Adds a reference renderer to the shared fixture, so that a batch result can be compared with
    // the same file rendered without the batch threads.
    class BatchEngine : public BatchEngineTest
    {
    protected:
        /** The file loaded into the template object and rendered as a user would, saved as PNG. */
        juce::File renderByHand (const juce::File& file, const juce::File& out)
        {
            PropertyChangeContext context;
            context.setMayAsk (false);
            // The picture has to be loaded before the canvas is fitted to the object. In the other
            // order the canvas would take the size of the picture before it: a.jpg would not come
            // out at 48 x 32.
            EXPECT_EQ (0, object->getSourceFilter()->setImageFile (file.getFullPathName(), {}, {}, 3, &context));
            object->centreOnCanvas();
            CanvasResizer (object.get(), &variation(), false).setCanvasToObjectSize (true, false);
            object->invalidateSource();

            HandTarget hand;
            // The request is queued first and rendering enabled after it. The wait pumps the
            // message loop instead of blocking, so work that needs this thread can still run.
            EXPECT_EQ (0, RenderManager::getInstance()->enqueueFinalRender (&variation(), &hand, nullptr, nullptr));
            RenderManager::getInstance()->enableRendering();
            EXPECT_TRUE (runMessageLoopUntil ([&] { return hand.done.load(); }, 20000));
            auto image = hand.takeImage();
            EXPECT_NE (image, nullptr);
            if (image != nullptr)
                EXPECT_EQ (0, saveImageFile (image.get(), out.getFullPathName()));
            // The target lives on this stack frame and the queue refers to it by address, so no
            // request may name it after the return. The loop repeats until the call has nothing
            // more to cancel, 100 times at most.
            for (int i = 0; i < 100 && RenderManager::getInstance()->cancelRequestsFor (&hand); ++i) {}
            return out;
        }
    };
}

// Covers the plain course of a batch: which files are listed, what is logged, how the results are
// named and whether their pixels are right.
TEST_F (BatchEngine, EachFileIsRenderedWithTheStyleAndSavedUnderItsSuffixedName)
{
    // Three formats and three shapes. Only b.png has the template's 40 x 30, so a canvas that kept
    // its old size would show in the other two.
    writePhoto (source.getChildFile ("a.jpg"), 48, 32);
    writePhoto (source.getChildFile ("b.png"), 40, 30);
    writePhoto (source.getChildFile ("c.tif"), 24, 36);
    source.getChildFile ("notes.txt").replaceWithText ("not an image");
    source.getChildFile ("short.jp").replaceWithText ("no extension of ours");   // only the exact extensions count
    source.getChildFile ("README").replaceWithText ("no extension at all");

    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFolder> (source.getFullPathName()), "done", ".png"));
    EXPECT_TRUE (listener.completed);
    EXPECT_EQ (outputNames(), juce::StringArray ({ "a_done.png", "b_done.png", "c_done.png" }));
    // Six files lie in the folder. A total of 3 shows that the refused ones are left out of the
    // count too, not just out of the output.
    EXPECT_EQ (listener.total.load(), 3);
    EXPECT_EQ (listener.countShown(), 3);

    const auto lines = listener.getLines();
    // The scan is reported before a file can reach the worker, and the worker's closing line ends
    // the log. The end of the scan has no fixed place between them, so only its presence is
    // checked.
    EXPECT_EQ (lines[0], "Processing: Source folder is scanned for files...");
    EXPECT_EQ (lines[lines.size() - 1], "Processing: Finished");
    EXPECT_TRUE (lines.contains ("Processing: Source folder scan finished."));

    // The lines of one file, in order (the input thread's own line may come between them).
    const auto a = source.getChildFile ("a.jpg").getFullPathName();
    const auto workerLines = listener.getWorkerLines();
    const int first = workerLines.indexOf ("Processing: " + a);
    // Stops here when the line is missing: with an index of -1 the loop below would compare
    // unrelated lines.
    ASSERT_GE (first, 0);
    const juce::StringArray expected { "Processing: " + a, "Setting up rendering for " + a + "...", "Rendering " + a + "...",
                                       "Saving result for " + a + "...", "Created: " + target.getFullPathName() + "/a_done.png" };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (workerLines[first + i], expected[i]);

    auto overall = listener.getOverall();
    // Sorted first, so the check asks for the counts 1, 2 and 3 but not for the order in which
    // they were recorded.
    overall.sort();
    EXPECT_EQ (overall, juce::Array<int> ({ 1, 2, 3 }));

    // The style went onto every file: the result is the inverted photograph, at its own size.
    std::unique_ptr<XImage> in, out;
    // The PNG is used here because it is lossless on both sides; with the JPEG, the stored pixels
    // would already differ from those written by writePhoto.
    ASSERT_EQ (0, loadImageFile (source.getChildFile ("b.png").getFullPathName(), in));
    ASSERT_EQ (0, loadImageFile (target.getChildFile ("b_done.png").getFullPathName(), out));
    ASSERT_EQ (out->getWidth(), 40);
    ASSERT_EQ (out->getHeight(), 30);
    // The complement is taken before the mask, so the top byte is left out on both sides and the
    // three colour channels are compared. A channel of 0x30 must come back as 0xCF.
    EXPECT_EQ (out->getPixelWord (5, 7) & 0xFFFFFFu, ~in->getPixelWord (5, 7) & 0xFFFFFFu);

    // Each result equals the same file rendered by hand, as ImageMagick compares them.
    const auto hand = root.getChildFile ("hand");
    hand.createDirectory();
    // This has to follow the batch, since renderByHand loads each file into the same template
    // object that the batch used.
    for (auto name : { "a.jpg", "b.png", "c.tif" })
    {
        // The leading slash makes the name an absolute path, which juce::File expects; only the
        // stem is used.
        const auto stem = juce::File (juce::String ("/") + name).getFileNameWithoutExtension();
        auto reference = renderByHand (source.getChildFile (name), hand.getChildFile (stem + ".png"));
        // The AE metric counts the pixels that differ, and "null:" discards the difference
        // picture. Equal images give exit code 0 and the text "0".
        auto compared = runTool ({ "/usr/bin/compare", "-metric", "AE", target.getChildFile (stem + "_done.png").getFullPathName(),
                                   reference.getFullPathName(), "null:" });
        EXPECT_EQ (compared.exitCode, 0) << name << ": " << compared.output;
        EXPECT_EQ (compared.output.trim(), "0") << name;
    }
}

// Covers naming: inner dots, names that miss the template, the counter, and its restart with a new
// batch.
TEST_F (BatchEngine, NamesComeFromTheFileNameTheRenamingAndTheSuffix)
{
    // Two names fit the template and two do not, taking turns. IMG_1 therefore gets 1 and img_2
    // gets 2; a counter that advanced with each file would give them 2 and 4.
    writePhoto (source.getChildFile ("photo.final.jpg"), 20, 16);
    writePhoto (source.getChildFile ("IMG_1.png"), 20, 16);
    writePhoto (source.getChildFile ("other.png"), 20, 16);
    writePhoto (source.getChildFile ("img_2.png"), 20, 16);

    RegexRenamingModel renaming;
    renaming.setNameTemplate (true, "img_###", 1, 1);
    // An explicit list fixes the order of the files, and the numbers depend on it.
    const juce::StringArray files { source.getChildFile ("photo.final.jpg").getFullPathName(), source.getChildFile ("IMG_1.png").getFullPathName(),
                                    source.getChildFile ("other.png").getFullPathName(), source.getChildFile ("img_2.png").getFullPathName() };
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (files), "", ".png", &renaming));

    // An empty suffix adds no underscore; the counter starts at 1 and only advances on a match.
    EXPECT_TRUE (target.getChildFile ("photo.final.png").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("other.png").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("IMG_1.png").existsAsFile());   // "IMG_" + "1" (width of 1 + 4), "1" dropped
    EXPECT_TRUE (target.getChildFile ("img_2.png").existsAsFile());   // the second match: 2
    EXPECT_EQ (outputNames().size(), 4);
    EXPECT_EQ (listener.getLines().indexOf ("Name template does not match."), listener.getLines().indexOf ("Saving result for "
                                           + source.getChildFile ("photo.final.jpg").getFullPathName() + "...") + 1);

    // A new batch starts counting again.
    listener.completed = false;
    // The first batch's files have to go, or they would appear in the list of names checked below.
    target.deleteRecursively();
    target.createDirectory();
    // runBatch returns as soon as either end flag is set, so the flag left by the first batch had
    // to be cleared; otherwise this call would not wait at all.
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (juce::StringArray (files[3])), "", ".png", &renaming));
    // The source is img_2.png, yet the result is img_1.png: the number comes from the restarted
    // counter and not from the old name.
    EXPECT_EQ (outputNames(), juce::StringArray ("img_1.png"));
}

// Aborts from inside the log callback, which pins the moment to one line of the second file
// instead of relying on a delay.
TEST_F (BatchEngine, AbortDuringTheSecondFileLeavesOneResultAndAnEmptyQueue)
{
    juce::StringArray files;
    for (int i = 0; i < 5; ++i)
    {
        const auto f = source.getChildFile ("p" + juce::String (i) + ".png");
        writePhoto (f, 30, 20);
        files.add (f.getFullPathName());
    }

    auto* worker = BatchProcessingThread::getInstance();
    // Set before the batch starts, because the callback is read without a lock by whichever thread
    // reports. It captures locals by reference, so the batch must not outlive this function.
    listener.onLine = [&] (const juce::String& line)
    {
        // The panel's abort, at the moment the second file's render has been queued.
        if (line == "Rendering " + files[1] + "...")
        {
            // The input thread is told to stop first, so that it does not go on feeding files. The
            // worker gets its abort as a posted command, like its other work.
            BatchProcessingInputThreadFolder::getInstance()->signalThreadShouldExit();
            worker->post (std::make_unique<BatchProcessingAbortCommand> (&listener));
        }
    };

    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (files), "done", ".png"));
    // runBatch returns true for either end, so both flags are needed to tell an abort from a
    // normal finish.
    EXPECT_TRUE (listener.aborted);
    EXPECT_FALSE (listener.completed);
    EXPECT_EQ (outputNames(), juce::StringArray ("p0_done.png"));
    // The abort is reported before the thread has necessarily ended, so the queue is looked at
    // only after the wait.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! worker->isThreadRunning(); }, 5000));
    EXPECT_EQ (worker->getQueueSize(), 0);
    // The second file had reached rendering. It must neither go on to saving nor leave its request
    // in the render queue, while the first file's result stays.
    EXPECT_FALSE (listener.getLines().contains ("Saving result for " + files[1] + "..."));
    EXPECT_TRUE (RenderManager::getInstance()->getQueuedRequests().empty());
}

// Mixes two unreadable sources and one blocked target with good files, and checks that each
// failure costs only its own file.
TEST_F (BatchEngine, FailuresAreLoggedAndTheNextFileStillRuns)
{
    writePhoto (source.getChildFile ("a.png"), 20, 16);
    source.getChildFile ("broken.png").replaceWithText ("this is no picture");
    writePhoto (source.getChildFile ("b.png"), 20, 16);
    writePhoto (source.getChildFile ("c.png"), 20, 16);
    // A folder in the way blocks the save whatever the user's rights are, which a read-only file
    // would not.
    target.getChildFile ("b_done.png").createDirectory();   // the save of b cannot replace a folder
    const auto cut = source.getChildFile ("cut.png");
    // Made larger than the others, so that half of its bytes still hold a complete header and part
    // of the pixel data.
    writePhoto (cut, 200, 160);
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (cut.loadFileAsData (bytes));
        // The first half still starts as a PNG, so the format is recognised and only the decoding
        // fails. That gives another reason than broken.png, which is not recognised at all.
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() / 2));   // a copy cut short
    }

    // The good files a, b and c stand around the broken one, so a worker that stopped at the first
    // failure would leave c_done.png missing.
    const juce::StringArray files { source.getChildFile ("a.png").getFullPathName(), source.getChildFile ("broken.png").getFullPathName(),
                                    source.getChildFile ("b.png").getFullPathName(), source.getChildFile ("c.png").getFullPathName(),
                                    cut.getFullPathName() };
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (files), "done", ".png"));
    EXPECT_TRUE (listener.completed);

    const auto lines = listener.getWorkerLines();
    // The unreadable file is reported and skipped: never rendered from the picture before it.
    const int broken = lines.indexOf ("Processing: " + files[1]);
    ASSERT_GE (broken, 0);
    // Offset 1 is the line about setting up, so the error at offset 2 shows that loading failed
    // before rendering was announced.
    EXPECT_EQ (lines[broken + 2], "An error occurred: 1");
    // The next line names the file and why.
    EXPECT_EQ (lines[broken + 3], files[1] + " was not processed: it is not an image (its format is not known).");
    const int cutShort = lines.indexOf ("Processing: " + files[4]);
    ASSERT_GE (cutShort, 0);
    EXPECT_EQ (lines[cutShort + 2], "An error occurred: 1");
    EXPECT_EQ (lines[cutShort + 3], files[4] + " was not processed: it is damaged or cut short (the file cannot be decoded).");
    EXPECT_FALSE (target.getChildFile ("broken_done.png").exists());
    // indexOf gives -1 for a line that was never logged.
    EXPECT_EQ (lines.indexOf ("Rendering " + files[1] + "..."), -1);

    EXPECT_TRUE (lines.contains ("Saving result for " + files[2] + "..."));
    // Here the failure comes later: b was rendered, and the error follows directly on the line
    // about saving.
    const int saving = lines.indexOf ("Saving result for " + files[2] + "...");
    EXPECT_EQ (lines[saving + 1], "An error occurred: 1");
    EXPECT_EQ (lines[saving + 2], "The result for " + files[2] + " was not saved as " + target.getChildFile ("b_done.png").getFullPathName()
                                  + ": it cannot be written (a folder of that name exists).");
    EXPECT_TRUE (target.getChildFile ("a_done.png").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("c_done.png").existsAsFile());
}

// Checks that a result which cannot be written whole leaves the older file of that name as it was.
TEST_F (BatchEngine, AFailedSaveKeepsTheEarlierFileOfThatName)
{
    // Written before the limit is set, since the limit would cut the source as well.
    writePhoto (source.getChildFile ("a.png"), 64, 64);
    const auto earlier = target.getChildFile ("a_done.png");
    // The old content is plain text, so even a partly written picture over it would be noticed.
    earlier.replaceWithText ("earlier result");

    {
        // The limit holds for this block only and is lifted before the results are read. Whether
        // it took effect is asserted first, because without it the save would simply succeed.
        ScopedFileSizeLimit limit (200);   // a full disk: the new file cannot be written whole
        ASSERT_TRUE (limit.applied);
        ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (juce::StringArray (source.getChildFile ("a.png").getFullPathName())),
                               "done", ".png"));
    }
    EXPECT_TRUE (listener.getLines().contains ("An error occurred: 1"));
    // Compared only up to the opening bracket, as the reason inside it can depend on the system.
    EXPECT_TRUE (listener.getLines().joinIntoString ("\n").contains ("The result for " + source.getChildFile ("a.png").getFullPathName()
                                                                    + " was not saved as " + earlier.getFullPathName() + ": it cannot be written ("));
    EXPECT_EQ (earlier.loadFileAsString(), "earlier result");
}

// The folder holds a file, but none that is accepted, so the batch has nothing to process and must
// still come to an end.
TEST_F (BatchEngine, AnEmptyFolderCompletesWithNothingWritten)
{
    source.getChildFile ("notes.txt").replaceWithText ("no picture");
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFolder> (source.getFullPathName()), "done", ".png"));
    EXPECT_TRUE (listener.completed);
    // The opening line is the only one: with no files, neither the end of the scan nor "Finished"
    // is logged, so the completion flag is the sign to wait for.
    EXPECT_EQ (listener.getLines(), juce::StringArray ("Processing: Source folder is scanned for files..."));
    EXPECT_TRUE (outputNames().isEmpty());
    // The worker has to end by itself as well, though it never received a file.
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! BatchProcessingThread::getInstance()->isThreadRunning(); }, 5000));
}

// Covers the two names that must be refused: one that meets the source itself and one that points
// out of the target folder.
TEST_F (BatchEngine, NoOutputOverwritesItsSourceOrLeavesTheTargetFolder)
{
    // Source and target the same folder, no suffix, the same extension: the result would replace
    // its own source.
    writePhoto (source.getChildFile ("a.png"), 20, 16);
    const auto before = source.getChildFile ("a.png").loadFileAsString();
    const juce::StringArray one (source.getChildFile ("a.png").getFullPathName());
    // The last argument replaces the fixture's target folder. With no suffix, a.png would become
    // a.png in the same folder, which is the source.
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (one), "", ".png", nullptr, source));
    EXPECT_EQ (source.getChildFile ("a.png").loadFileAsString(), before);
    EXPECT_TRUE (listener.getLines().contains ("The result for " + one[0] + " would overwrite its source; nothing is saved."));

    // A renaming that produces a path stays a clear error.
    listener.completed = false;
    RegexRenamingModel renaming;
    // The pattern matches the whole name "a" and turns it into "../escaped". Joined to the "out"
    // folder, that would be escaped.png in the root, which is where the check below looks.
    renaming.setReplace (true, "^a$", "../escaped");
    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFiles> (one), "", ".png", &renaming));
    EXPECT_FALSE (root.getChildFile ("escaped.png").exists());
    EXPECT_TRUE (outputNames().isEmpty());
    EXPECT_TRUE (listener.getLines().contains ("The output file name for " + one[0] + " is not a valid file name; nothing is saved."));
}

TEST (BatchEngineParts, CountersExtensionsAndOutputNames)
{
    auto* worker = BatchProcessingThread::getInstance();
    // A total of 0 is replaced by 1000, while a real count such as 7 is kept. The index starts at
    // 1, not 0.
    worker->setTotalCount (0);
    worker->resetCounters();
    EXPECT_EQ (worker->getTotalCount(), 1000);
    EXPECT_EQ (worker->getCurrentIndex(), 1);
    worker->setTotalCount (7);
    EXPECT_EQ (worker->getTotalCount(), 7);

    // Case does not matter, but the whole extension does: "jp", "g" and "t" are mere pieces of
    // accepted ones and are refused.
    const std::pair<const char*, bool> extensions[] =
    {
        { "a.jpg", true }, { "a.JPEG", true }, { "a.png", true }, { "a.bmp", true }, { "a.tga", true }, { "a.gif", true },
        { "a.TIF", true }, { "a.tiff", true }, { "a.psd", true }, { "a.svg", true },
        { "a.jp", false }, { "a.g", false }, { "a.t", false }, { "a.abr", false }, { "a.prj", false }, { "noextension", false }, { "a.", false },
    };
    // Nothing has to exist under this folder, because the name alone is judged.
    for (auto& [name, accepted] : extensions)
        EXPECT_EQ (FileListProviderImpl_FromFolder::isAccepted (juce::File ("/photos").getChildFile (name)), accepted) << name;

    // makeOutputName wants a counter even when no renaming is given, so this one answers with
    // constants.
    struct NoCounter : ICounterProvider { int getCurrentIndex() override { return 1; } int getTotalCount() override { return 1; } } counter;
    bool used = false;
    // The columns are source file, suffix, extension and expected name. An empty expected name
    // means that the name is refused.
    const std::tuple<const char*, const char*, const char*, const char*> names[] =
    {
        { "/in/a.jpg", "done", ".png", "a_done.png" },
        { "/in/a.jpg", "", ".png", "a.png" },
        { "/in/photo.final.jpg", "", ".tif", "photo.final.tif" },
        { "/in/back\\slash.png", "", ".png", "" },       // a backslash is no name of ours either
        { "/in/a.png", "x/y", ".png", "" },             // a suffix may not make a path
    };
    for (auto& [file, suffix, extension, expected] : names)
        EXPECT_EQ (BatchProcessingThread::makeOutputName (file, nullptr, counter, nullptr, suffix, extension, used), expected) << file;

    const auto folder = makeTempFolder ("same");
    folder.getChildFile ("x.png").replaceWithText ("x");
    // The link gives one file two names, so comparing the path texts would call them different.
    ASSERT_TRUE (folder.getChildFile ("x.png").createSymbolicLink (folder.getChildFile ("link.png"), true));
    EXPECT_TRUE (BatchProcessingThread::isSameFile (folder.getFullPathName() + "/./x.png", folder.getChildFile ("x.png").getFullPathName()));
    EXPECT_TRUE (BatchProcessingThread::isSameFile (folder.getChildFile ("link.png").getFullPathName(), folder.getChildFile ("x.png").getFullPathName()));
    // y.png does not exist, which is the usual state of an output before it is written, so a
    // missing file must count as different.
    EXPECT_FALSE (BatchProcessingThread::isSameFile (folder.getChildFile ("y.png").getFullPathName(), folder.getChildFile ("x.png").getFullPathName()));
}

// Ends the batch threads in the middle of a run, and checks that neither they nor their render
// requests are left.
TEST_F (BatchEngine, ShutDownEndsARunningBatchBeforeItsThreadsGo)
{
    juce::StringArray files;
    for (int i = 0; i < 4; ++i)
    {
        const auto f = source.getChildFile ("s" + juce::String (i) + ".png");
        // Four files of a larger size, so that work is still outstanding when the first one is
        // being rendered.
        writePhoto (f, 120, 90);
        files.add (f.getFullPathName());
    }

    auto* worker = BatchProcessingThread::getInstance();
    // The same preparation as in runBatch, but without its wait for the end, because the batch has
    // to be running when it is shut down.
    worker->setRenamingModel (nullptr);
    worker->setTotalCount (files.size());
    worker->resetCounters();
    BatchProcessingInputThreadFolder::getInstance()->setUp (std::make_unique<FileListProviderImpl_FromFiles> (files),
                                                           target.getFullPathName(), "done", ".png", object.get(), &listener);
    worker->start();
    BatchProcessingInputThreadFolder::getInstance()->start();
    // Waits for the first render to be announced, so that the shutdown meets a render in progress
    // or in the queue and not an idle worker.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.getLines().contains ("Rendering " + files[0] + "..."); }, 20000));

    // The program's last steps: the workers end (their document work still runs on this thread)
    // and go; nothing of theirs is left queued at the render queue.
    shutDownBatchThreads();
    // The plain getter could create a new instance, so this one is needed to see that the old one
    // is gone.
    EXPECT_EQ (BatchProcessingThread::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (BatchProcessingInputThreadFolder::getInstanceWithoutCreating(), nullptr);
    // Fewer than four results show that the batch was cut short and not waited out.
    EXPECT_LT (outputNames().size(), 4);
    // Requests of other kinds may remain; the cast picks out those that belong to a batch.
    for (auto& r : RenderManager::getInstance()->getQueuedRequests())
        EXPECT_EQ (dynamic_cast<RenderIntoImageTarget*> (r.callbacks), nullptr);

    // Later tests of this process get fresh threads.
    BatchProcessingThread::resetForTesting();
    // The fixture's destructor also asks for the worker and for this input thread, so both must be
    // obtainable again before the test returns.
    BatchProcessingInputThreadFolder::resetForTesting();
    NumberedBatchProcessingThread::resetForTesting();
    NumberedBatchProcessingInputThread::resetForTesting();
}
