/*
 * Renders a numbered sequence: for each frame number the objects get the image files with that
 * number, and the result is saved as one output image. The input thread scans the source folder,
 * groups the files by object and number, and appends one command per number to the worker's locked
 * queue. The worker takes the commands in order, swaps the images and starts the render on the
 * message thread, then waits and saves on its own thread. It ends once the queue stays empty and
 * the input thread is no longer queueing, so the input thread is to be started first.
 */
#include "app/batch/NumberedBatchProcessing.h"
#include "app/batch/BatchRendering.h"
#include "app/batch/FileListProvider.h"
#include "core/MessageThreadCall.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "graph/RenderSuspendGuard.h"
#include "model/sources/SourceFilter.h"
#include "model/PropertyChangeContext.h"
#include "foundation/ImageFile.h"
#include "core/Log.h"
#include <map>

namespace quill
{
    // Reads the digits at the end of the name without its extension: "shot12_0042.png" gives 42,
    // "shot12_a.png" gives nothing. A minus sign is not read, so the number is never negative.
    std::optional<int> NumberedBatch::getNumberOfFile (const juce::String& path)
    {
        const auto name = juce::File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension();
        int start = name.length();
        while (start > 0 && juce::CharacterFunctions::isDigit (name[start - 1]))
            --start;
        if (start == name.length())
            return std::nullopt;

        long long value = 0;
        for (int i = start; i < name.length(); ++i)
        {
            // Checking after each digit keeps value far inside long long however many digits
            // follow: 2147483647 is accepted, 2147483648 is not.
            value = value * 10 + (name[i] - '0');
            if (value > INT_MAX)
                return std::nullopt;
        }
        return (int) value;
    }

    juce::String NumberedBatch::makeFrameName (const NumberedFrameCommand& c)
    {
        const int width = juce::jmax (c.lastNumber / 10 + 1, c.numberingLength);
        auto number = juce::String (std::abs ((long long) c.number));
        while (number.length() < width)
            number = "0" + number;
        // The sign goes on after the zeros, so -7 at a width of 3 becomes "-007".
        if (c.number < 0)
            number = "-" + number;
        return c.outputName + "_" + number + c.extension;
    }

    //==============================================================================
    NumberedBatchProcessingInputThread::~NumberedBatchProcessingInputThread()
    {
        stopThread (5000);
    }

    void NumberedBatchProcessingInputThread::setUp (const juce::String& source, const juce::String& target, const juce::String& output,
                                                    const juce::String& ext, const juce::Array<Object*>& objectList,
                                                    IProgressChangeListener* l, int starting, int ending, int length)
    {
        // run() reads these fields without a lock, so they may only change while the thread is
        // stopped.
        jassert (! isThreadRunning());
        sourceFolder = source;
        targetFolder = target;
        outputName = output;
        extension = ext;
        objects.clear();
        for (auto* o : objectList)
            objects.add (Object::Ptr (o));
        listener = l;
        startingFrame = starting;
        endingFrame = ending;
        numberingLength = length;
    }

    void NumberedBatchProcessingInputThread::start()
    {
        waitForThreadToExit (5000);
        // Raised before the thread starts, so that a worker polling in between already sees the
        // scan as busy.
        queueing = true;
        startThread (juce::Thread::Priority::normal);
    }

    void NumberedBatchProcessingInputThread::run()
    {
        // The destructor lowers the flag on every way out of run(), early return and exception
        // included; if it stayed up, the worker would keep polling until told to exit.
        struct Done { std::atomic<bool>& flag; ~Done() { flag = false; } } done { queueing };
        auto* worker = NumberedBatchProcessingThread::getInstance();
        if (worker == nullptr || listener == nullptr)
            return;

        try
        {
            int smallestFound = INT_MAX, largestFound = INT_MIN;
            std::vector<std::map<int, juce::String>> found (objects.size());
            const juce::File folder (sourceFolder);

            for (int i = 0; i < objects.size() && ! threadShouldExit(); ++i)
            {
                // An object finds its frames by the name of its own file: with "cat.png" it takes
                // files matching "cat*.*", such as "cat0007.png".
                const auto stem = juce::File::createFileWithoutCheckingPath (objects[i]->getFilePath()).getFileNameWithoutExtension();
                if (stem.isEmpty() || ! folder.isDirectory())
                    continue;

                for (const auto& entry : juce::RangedDirectoryIterator (folder, false, stem + "*.*", juce::File::findFiles))
                {
                    if (threadShouldExit())
                        break;
                    const auto file = entry.getFile();
                    if (! FileListProviderImpl_FromFolder::isAccepted (file))
                        continue;

                    const auto path = file.getFullPathName();
                    if (const auto number = NumberedBatch::getNumberOfFile (path))
                    {
                        found[(size_t) i].emplace (*number, path);   // the first of a number stays
                        smallestFound = juce::jmin (smallestFound, *number);
                        largestFound = juce::jmax (largestFound, *number);
                    }
                    else
                    {
                        listener->logProcessing (path + " [File is not numbered]");
                    }
                }
            }

            // The range is where the numbers found and the requested ones overlap: files 3 to 40
            // with frames 10 to 20 asked for give 10 to 20. When nothing was found, first is
            // INT_MAX and last is INT_MIN, so the loop queues nothing.
            const int first = juce::jmax (smallestFound, startingFrame), last = juce::jmin (largestFound, endingFrame);
            int count = 0;
            // n is wider than int so that the loop can end when last is INT_MAX.
            for (long long n = first; n <= last && ! threadShouldExit(); ++n)
            {
                auto command = std::make_unique<NumberedFrameCommand>();
                command->number = (int) n;
                command->index = count++;
                command->listener = listener;
                command->targetFolder = targetFolder;
                command->extension = extension;
                command->outputName = outputName;
                command->numberingLength = numberingLength;
                command->firstNumber = first;
                command->lastNumber = last;
                for (int i = 0; i < objects.size(); ++i)
                {
                    const auto it = found[(size_t) i].find ((int) n);
                    // A gap in an object's numbers leaves an empty path, which processFrame skips,
                    // so no new image is set on that object. A number between first and last that
                    // no object has still gets a command.
                    command->pairs.emplace_back (objects[i], it != found[(size_t) i].end() ? it->second : juce::String());
                }
                worker->append (std::move (command));
            }

            // The total is known only here, when the worker may already have processed the first
            // frames.
            listener->setTotalCount (count);
        }
        catch (const std::exception& e)
        {
            writeToLog ("NumberedBatchProcessingInputThread: " + juce::String (e.what()));
        }
    }

    //==============================================================================
    NumberedBatchProcessingThread::~NumberedBatchProcessingThread()
    {
        prepareForDeletion();
    }

    void NumberedBatchProcessingThread::prepareForDeletion()
    {
        signalThreadShouldExit();
        stopThread (10000);
        clearQueue();
    }

    void NumberedBatchProcessingThread::append (std::unique_ptr<NumberedFrameCommand> command)
    {
        const juce::ScopedLock sl (queueLock);
        queue.push_back (std::move (command));
    }

    void NumberedBatchProcessingThread::clearQueue()
    {
        // Declared before the lock and so destroyed after it is released: the commands are deleted
        // with the queue already free for other threads.
        std::deque<std::unique_ptr<NumberedFrameCommand>> dropped;
        const juce::ScopedLock sl (queueLock);
        dropped.swap (queue);
    }

    int NumberedBatchProcessingThread::getQueueSize()
    {
        const juce::ScopedLock sl (queueLock);
        return (int) queue.size();
    }

    void NumberedBatchProcessingThread::start()
    {
        waitForThreadToExit (5000);
        startThread (juce::Thread::Priority::normal);
    }

    void NumberedBatchProcessingThread::run()
    {
        IProgressChangeListener* lastListener = nullptr;
        int processed = 0;
        auto* input = NumberedBatchProcessingInputThread::getInstance();

        for (int emptyPolls = 0; ! threadShouldExit();)
        {
            std::unique_ptr<NumberedFrameCommand> command;
            {
                // The lock covers only the taking; the frame is processed without it, so the input
                // thread can go on appending.
                const juce::ScopedLock sl (queueLock);
                if (! queue.empty())
                {
                    command = std::move (queue.front());
                    queue.pop_front();
                }
            }

            if (command == nullptr)
            {
                // A slow folder scan must not end the run before its frames are queued.
                const bool inputBusy = input != nullptr && input->isQueueing();
                // Three empty looks in a row are needed, since the input thread may append its
                // last commands and finish between the look at the queue and the look at its flag.
                emptyPolls = inputBusy ? 0 : emptyPolls + 1;
                if (emptyPolls >= 3)
                    break;
                wait (10);
                continue;
            }

            emptyPolls = 0;
            try
            {
                // Noted before the frame is processed, so the end of the batch is reported even if
                // the frame throws.
                lastListener = command->listener;
                processFrame (*command);
                ++processed;
            }
            catch (const std::exception& e)
            {
                writeToLog ("NumberedBatchProcessingThread: " + juce::String (e.what()));
            }
        }

        if (lastListener != nullptr)
        {
            if (getQueueSize() > 0 || threadShouldExit())
                lastListener->batchAborted();
            else
                lastListener->batchCompleted();
        }
        juce::ignoreUnused (processed);   // a run without frames reports nothing
    }

    // Changes the objects and starts the render on the message thread, then waits, saves and
    // reports on the worker thread. False means the frame was given up before a render was
    // attempted; true also covers a render or save that failed. run() does not use the answer.
    bool NumberedBatchProcessingThread::processFrame (NumberedFrameCommand& c)
    {
        auto* listener = c.listener;
        std::unique_ptr<RenderIntoImageTarget> target;
        bool dropped = false;
        const auto area = renderArea;

        // Capturing locals by reference works because this call returns only when the function has
        // ended or will never run.
        const bool ran = callOnMessageThread (this, [&]
        {
            RenderSuspendGuard guard (true, true);
            for (auto& [object, path] : c.pairs)
            {
                if (threadShouldExit())
                    return;
                if (path.isEmpty())
                    continue;
                auto* source = object->getGraphManager() != nullptr ? object->getSourceFilter() : nullptr;
                if (source == nullptr)
                {
                    // One object without a graph manager or source filter gives up the whole
                    // frame, though the objects before it may already have their new image.
                    dropped = true;
                    return;
                }
                listener->logProcessing (object->getName() + " with " + path);
                PropertyChangeContext context;
                context.setMayAsk (false);   // no canvas question for every frame
                const int code = source->setImageFile (path, {}, {}, 0, &context);
                if (code != 0)
                {
                    // A file that cannot be loaded is logged but does not stop the frame, which
                    // goes on to the render.
                    listener->logError (code);
                    const auto problem = getLastImageFileProblem();
                    listener->logStatus (path + " was not loaded: " + (problem.isNotEmpty() ? problem : juce::String ("it cannot be read")) + ".");
                }
                object->invalidateSource();
            }

            listener->fileProgressChanged (0);
            if (auto* variation = BatchRendering::getCurrentVariation())
                target = BatchRendering::enqueueFinalRender (*variation, listener, area);
        });

        if (! ran || dropped)
            return false;

        if (target == nullptr)
        {
            listener->logStatus ("Rendering frame " + juce::String (c.number) + " could not be started.");
            return true;
        }

        const auto result = BatchRendering::waitForRender (*target, [this] { return threadShouldExit(); });
        if (result != BatchRendering::WaitResult::finished)
        {
            if (result != BatchRendering::WaitResult::interrupted)
                listener->logStatus ("Rendering frame " + juce::String (c.number) + " ended without a result.");
            BatchRendering::release (this, std::move (target), result == BatchRendering::WaitResult::interrupted);
            return true;
        }

        auto image = target->takeImage();
        BatchRendering::release (this, std::move (target), false);
        if (image == nullptr)
        {
            listener->logError (ResultCode::failed);
            return true;
        }

        const auto name = NumberedBatch::makeFrameName (c);
        // A separator in the name would move the file out of the target folder, so such a frame is
        // logged and not saved.
        if (c.outputName.isEmpty() || name.containsAnyOf ("/\\") || name.containsChar (0))
        {
            listener->logStatus ("The output file name " + name + " is not a valid file name; nothing is saved.");
            return true;
        }

        const auto path = c.targetFolder + "/" + name;
        const int code = saveImageFile (image.get(), path);
        if (code != 0)
        {
            listener->logError (code);
            const auto problem = getLastImageFileProblem();
            listener->logStatus ("Frame " + juce::String (c.number) + " was not saved as " + path + ": "
                                 + (problem.isNotEmpty() ? problem : juce::String ("it cannot be written")) + ".");
        }
        else
            listener->logCreated (path);
        // index counts from 0, so the first frame reports 1. A failed save still counts as
        // progress; after one of the returns above, the next frame that gets here catches up by
        // reporting its own index.
        listener->overallProgressChanged (c.index + 1);
        return true;
    }
}
