/*
 * Takes commands from a locked queue and handles them one at a time on its own thread. For a file
 * it test-loads the picture, has the message thread put it into the template object and queue a
 * render, waits for that render, and saves the result. Work on the object and the canvas goes
 * through callOnMessageThread, while loading tests, waiting and saving stay here. A file that
 * fails is reported and the loop goes on. The finished and abort commands end the loop by
 * requesting the thread's exit.
 */
#include "app/batch/BatchProcessingThread.h"
#include "app/batch/BatchRendering.h"
#include "app/batch/IRenamingPolicy.h"
#include "core/MessageThreadCall.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "document/Object2D.h"
#include "document/CanvasResizer.h"
#include "document/Variation.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/PropertyChangeContext.h"
#include "foundation/ImageCacheException.h"
#include "foundation/ImageFile.h"
#include "foundation/RenderContext.h"
#include "foundation/cmm/ColorManager.h"
#include "core/Log.h"
#include <filesystem>

namespace quill
{
    namespace
    {
        /** The line after the error code: which file, and why, so that the user can mend it. */
        void logFailedFile (IProgressChangeListener* listener, const juce::String& file, const juce::String& problem)
        {
            listener->logStatus (file + " was not processed: " + (problem.isNotEmpty() ? problem : juce::String ("it cannot be read")) + ".");
        }
    }

    BatchProcessingThread::BatchProcessingThread() : juce::Thread ("BatchProcessingThread") {}

    BatchProcessingThread::~BatchProcessingThread()
    {
        prepareForDeletion();
    }

    void BatchProcessingThread::prepareForDeletion()
    {
        signalThreadShouldExit();
        stopThread (10000);
        // The queue is emptied last, after the thread has been stopped and no longer takes
        // commands from it.
        clearQueue();
    }

    void BatchProcessingThread::post (std::unique_ptr<BatchProcessingCommand> command)
    {
        if (command == nullptr)
            return;

        const juce::ScopedLock sl (queueLock);
        if (dynamic_cast<BatchProcessingAbortCommand*> (command.get()) != nullptr)
        {
            // The abort command is not looked at until the current file's visit returns. The flag
            // reaches that visit at once, because its wait for the render polls it.
            abortRequested = true;
            queue.push_front (std::move (command));
        }
        else
        {
            queue.push_back (std::move (command));
        }
    }

    void BatchProcessingThread::clearQueue()
    {
        // The commands are swapped out under the lock but destroyed after it is released, since
        // dropped outlives the inner block. Destroying them can release template objects, and no
        // other thread should wait for that.
        std::deque<std::unique_ptr<BatchProcessingCommand>> dropped;
        {
            const juce::ScopedLock sl (queueLock);
            dropped.swap (queue);
        }
    }

    int BatchProcessingThread::getQueueSize()
    {
        // A command being carried out has already left the queue and is not counted.
        const juce::ScopedLock sl (queueLock);
        return (int) queue.size();
    }

    void BatchProcessingThread::setUseRenderArea (std::optional<juce::Rectangle<int>> area)
    {
        renderArea = area;
    }

    void BatchProcessingThread::start()
    {
        // The previous run may still be on its way out after its last report.
        waitForThreadToExit (5000);
        startThread (juce::Thread::Priority::normal);
    }

    void BatchProcessingThread::run()
    {
        // This clears the flag of an earlier aborted run, which would otherwise interrupt the
        // first render.
        abortRequested = false;

        while (! threadShouldExit())
        {
            std::unique_ptr<BatchProcessingCommand> command;
            {
                // The lock is held just long enough to take one command, so post never waits for a
                // render.
                const juce::ScopedLock sl (queueLock);
                if (! queue.empty())
                {
                    command = std::move (queue.front());
                    queue.pop_front();
                }
            }

            if (command == nullptr)
            {
                // An empty queue does not mean the end: the input thread may still be listing
                // files. The loop runs until an exit is requested.
                wait (10);
                continue;
            }

            // An exception ends the one command it came from; it is logged and the next command is
            // taken.
            try
            {
                command->accept (*this);
            }
            catch (const std::exception& e)
            {
                writeToLog ("BatchProcessingThread: " + juce::String (e.what()));
            }
            catch (...)
            {
                writeToLog ("BatchProcessingThread: unknown exception");
            }
        }
    }

    //==============================================================================
    void BatchProcessingThread::visitRender (BatchProcessingRenderCommand& c)
    {
        // The file goes through four steps: a test load here, set-up and queueing on the message
        // thread, the wait here, and the saving here. A step that fails returns early, and the
        // worker moves on to the next command.
        auto* listener = c.listener;
        Object::Ptr object = c.templateObject;
        if (object == nullptr || object->getGraphManager() == nullptr || object->getSourceFilter() == nullptr || listener == nullptr)
            return;

        const auto& file = c.sourceFile;
        listener->logProcessing (file);
        listener->logStatus ("Setting up rendering for " + file + "...");

        // A file the source cannot read is reported and skipped: it must not be rendered from the
        // picture the object held before and saved under this file's name.
        int loadCode = 0;
        // The test load happens before the object is touched, and its picture is freed at the end
        // of this block, before the set-up loads the file again. Sources of another class skip the
        // test, so loadCode stays 0 and setImageFile decides.
        if (auto* imageSource = dynamic_cast<BaseImageSourceFilter*> (object->getSourceFilter()))
        {
            std::unique_ptr<XImage> probe;
            try
            {
                loadCode = imageSource->loadImage (file, probe, false, true);
            }
            catch (const ImageCacheException& e)
            {
                // Too large for the memory: the user is told why, as a render would tell.
                loadCode = ResultCode::failed;
                // This handler runs on the worker thread and therefore posts the message; the
                // handlers inside the message thread call below show it directly.
                postRenderErrorAndAbort (e.getMessage());
            }
            catch (const std::bad_alloc&)
            {
                loadCode = ResultCode::failed;
                postRenderErrorAndAbort (ImageCacheException::notEnoughMemoryToHandleImage());
            }
            catch (...)
            {
                loadCode = ResultCode::failed;
            }
            // A zero code without a picture also counts as a failure.
            if (loadCode == 0 && probe == nullptr)
                loadCode = ResultCode::failed;
        }

        if (loadCode != 0)
        {
            listener->logError (loadCode);
            logFailedFile (listener, file, getLastImageFileProblem());
            return;
        }

        // These variables carry the outcome out of the lambda, which captures them by reference.
        // They are declared here because the target has to live on through the wait and the
        // saving.
        std::unique_ptr<RenderIntoImageTarget> target;
        juce::String loadProblem;
        bool setUp = false;
        // One copy serves both the first render and a possible second one, so both cover the same
        // area.
        const auto area = renderArea;
        bool outOfMemory = false;
        const bool ran = callOnMessageThread (this, [&]
        {
            // A picture too large for the memory can fail here (the source's copy of it, the
            // canvas image) as it can in a render: the user is told and the batch goes on.
            try
            {
                auto* variation = BatchRendering::getCurrentVariation();
                auto* source = object->getSourceFilter();
                if (variation == nullptr || source == nullptr)
                    return;

                RenderSuspendGuard guard (true, true);

                // Asking about the canvas for every file would stop the batch at each one.
                PropertyChangeContext context;
                context.setMayAsk (false);
                loadCode = source->setImageFile (file, {}, {}, 3, &context);
                if (loadCode != 0)
                {
                    loadProblem = getLastImageFileProblem();
                    return;
                }

                // From here on the object holds this file. The flag stays false when there was no
                // variation or no source, and the visit then ends without a report.
                setUp = true;
                listener->fileProgressChanged (0);
                object->centreOnCanvas();
                if (auto* object2D = dynamic_cast<Object2D*> (object.get()))
                {
                    CanvasResizer resizer (object2D, variation, false);
                    resizer.setCanvasToObjectSize (true, false);
                }
                object->invalidateSource();

                // The render is queued last, when picture, position and canvas size all belong to
                // this file.
                target = BatchRendering::enqueueFinalRender (*variation, listener, area);
            }
            catch (const ImageCacheException& e)
            {
                outOfMemory = true;
                showRenderErrorAndAbort (e.getMessage());
            }
            catch (const std::bad_alloc&)
            {
                outOfMemory = true;
                showRenderErrorAndAbort (ImageCacheException::notEnoughMemoryToHandleImage());
            }
        });

        if (ran && outOfMemory)
        {
            BatchRendering::release (this, std::move (target), false);
            listener->logStatus ("Rendering " + file + " ended without a result.");
            return;
        }

        // If the lambda did not run, the variables below still have their starting values and say
        // nothing about the file.
        if (! ran)
            return;

        if (loadCode != 0)
        {
            listener->logError (loadCode);
            logFailedFile (listener, file, loadProblem);
            return;
        }

        if (! setUp)
            return;

        if (target == nullptr)
        {
            listener->logStatus ("Rendering " + file + " could not be started.");
            return;
        }

        listener->logStatus ("Rendering " + file + "...");
        // Both ways of ending a batch are watched: an abort command posted to the queue and an
        // exit request to the thread.
        auto stop = [this] { return abortRequested.load() || threadShouldExit(); };
        auto result = BatchRendering::waitForRender (*target, stop);

        // A render stopped by someone else (the program suspending rendering for a moment) is
        // queued once more before the file is given up; one aborted by an error the user was
        // shown (a picture too large for the memory) is not tried again.
        if (result == BatchRendering::WaitResult::cancelled && BatchRendering::isRenderingAborted())
        {
            listener->logStatus ("Rendering " + file + " ended without a result.");
            BatchRendering::release (this, std::move (target), false);
            return;
        }

        // The first target is released before the second render is queued. Picture and canvas are
        // still set up from the first attempt, so queueing is all that is repeated.
        if (result == BatchRendering::WaitResult::cancelled)
        {
            BatchRendering::release (this, std::move (target), false);
            if (! callOnMessageThread (this, [&]
                {
                    if (auto* variation = BatchRendering::getCurrentVariation())
                        target = BatchRendering::enqueueFinalRender (*variation, listener, area);
                }))
                return;

            if (target == nullptr)
            {
                listener->logStatus ("Rendering " + file + " ended without a result.");
                return;
            }
            result = BatchRendering::waitForRender (*target, stop);
        }

        // This covers both attempts; a second cancellation is final. A lost or cancelled render is
        // reported, whereas an interrupted one gives no message and passes true to release.
        if (result != BatchRendering::WaitResult::finished)
        {
            if (result == BatchRendering::WaitResult::lost || result == BatchRendering::WaitResult::cancelled)
                listener->logStatus ("Rendering " + file + " ended without a result.");

            BatchRendering::release (this, std::move (target), result == BatchRendering::WaitResult::interrupted);
            return;
        }

        listener->logStatus ("Saving result for " + file + "...");
        // The image is taken out before the target is given up, so that it can be used after the
        // release.
        auto image = target->takeImage();
        BatchRendering::release (this, std::move (target), false);

        if (image == nullptr)
        {
            listener->logError (ResultCode::failed);
            logFailedFile (listener, file, "its render gave no picture");
            return;
        }

        // The listener gets its own copy, because saveResult passes the original on for colour
        // conversion.
        listener->showResultImage (image->createCopy (-1, -1, juce::Graphics::highResamplingQuality, nullptr));
        saveResult (c, *image);
        // Progress is the file's position, not a count of saved files. If the second of three
        // files is skipped, the reports are 1 and then 3.
        listener->overallProgressChanged (c.index);
    }

    void BatchProcessingThread::saveResult (BatchProcessingRenderCommand& c, XImage& image)
    {
        auto* listener = c.listener;
        Object::Ptr object = c.templateObject;

        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr profile;
        auto* cmm = CMM::ColorManager::getInstance();
        // The object and its source are read on the message thread; the conversion and the writing
        // of the file then work with local values on this thread.
        callOnMessageThread (this, [&]
        {
            object->fillSavedImageInfo (info);
            // The profile stays null when colour management is off or the source has no input
            // profile. In that case the image is not converted.
            if (cmm != nullptr && cmm->isEnabled())
                if (auto* source = object->getSourceFilter())
                    if (source->getInputProfile() != nullptr)
                        profile = source->copyInputProfile();
        });

        if (profile != nullptr && cmm != nullptr)
        {
            RenderContext context;
            cmm->convertImage (&image, profile.get(), &context, true, false);
        }
        // The profile embedded in the file is the same one the pixels were converted to; the two
        // have to match for the colours to read correctly.
        info.profileToEmbed = profile;

        bool counterUsed = false;
        const auto name = makeOutputName (c.sourceFile, renamingModel, *this, listener, c.suffix, c.extension, counterUsed);
        // The counter moves on only for a name that used it. This happens before the saving, so a
        // file that then fails to be written still uses up its number.
        if (counterUsed)
            ++counter;

        if (name.isEmpty())
        {
            listener->logStatus ("The output file name for " + c.sourceFile + " is not a valid file name; nothing is saved.");
            return;
        }

        const auto path = c.targetFolder + "/" + name;
        // Without a suffix or renaming, a target folder equal to the source folder can lead back
        // to the source file itself, which must not be overwritten.
        if (isSameFile (path, c.sourceFile))
        {
            listener->logStatus ("The result for " + c.sourceFile + " would overwrite its source; nothing is saved.");
            return;
        }

        const int result = saveImageFile (&image, path, &info);
        if (result != 0)
        {
            listener->logError (result);
            const auto problem = getLastImageFileProblem();
            listener->logStatus ("The result for " + c.sourceFile + " was not saved as " + path + ": "
                                 + (problem.isNotEmpty() ? problem : juce::String ("it cannot be written")) + ".");
        }
        else
            listener->logCreated (path);
    }

    juce::String BatchProcessingThread::makeOutputName (const juce::String& sourceFile, IRenamingPolicy* renaming, ICounterProvider& counterProvider,
                                                        IProgressChangeListener* listener, const juce::String& suffix,
                                                        const juce::String& extension, bool& counterUsed)
    {
        counterUsed = false;
        // The last extension is dropped before the renaming sees the name. "/in/cat.jpg" becomes
        // "cat"; with no renaming, the suffix "done" and the extension ".png" it ends as
        // "cat_done.png", and with an empty suffix as "cat.png".
        auto name = juce::File::createFileWithoutCheckingPath (sourceFile).getFileNameWithoutExtension();

        if (renaming != nullptr)
            name = renaming->rename (name, counterProvider, listener, counterUsed);

        if (suffix.isNotEmpty())
            name << "_" << suffix;

        name << extension;

        // The renaming and the suffix are the user's texts: whatever they give must stay a plain
        // name inside the target folder.
        if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\") || name.containsChar (0))
            return {};

        return name;
    }

    bool BatchProcessingThread::isSameFile (const juce::String& a, const juce::String& b)
    {
        std::error_code ec1, ec2;
        // weakly_canonical resolves links and ".." in the part of a path that exists and accepts a
        // missing rest, which is normal for a target not written yet. Two spellings of one file
        // thus compare equal.
        const auto pa = std::filesystem::weakly_canonical (std::filesystem::path (a.toStdString()), ec1);
        const auto pb = std::filesystem::weakly_canonical (std::filesystem::path (b.toStdString()), ec2);
        // If either path cannot be resolved, the comparison falls back to the paths as juce::File
        // sees them.
        if (ec1 || ec2)
            return juce::File (a) == juce::File (b);
        return pa == pb;
    }

    void BatchProcessingThread::visitFinished (BatchProcessingFinishedCommand& c)
    {
        // The command stands behind all files of the run, so they have been handled by now. The
        // exit request lets the loop end when this visit returns.
        signalThreadShouldExit();
        if (c.listener != nullptr)
        {
            c.listener->logProcessing ("Finished");
            c.listener->batchCompleted();
        }
    }

    void BatchProcessingThread::visitAbort (BatchProcessingAbortCommand& c)
    {
        signalThreadShouldExit();
        if (c.listener != nullptr)
            c.listener->batchAborted();
        // Dropping the remaining file commands keeps them out of the next run. The abort command
        // itself has already left the queue, so c stays valid here.
        clearQueue();
    }
}
