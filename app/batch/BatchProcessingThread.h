#pragma once

#include "app/batch/BatchProcessingCommand.h"
#include "app/batch/ICounterProvider.h"
#include "base/Singleton.h"
#include <atomic>
#include <deque>
#include <optional>

namespace quill
{
    class IRenamingPolicy;
    class XImage;

    /** The batch worker ("BatchProcessingThread", one per process): it takes the queued commands in
        order and, for each file, puts the file into the template object, renders the current
        variation through the render queue and saves the result under its derived name.

        Everything that touches the document runs on the message thread (a synchronous call that
        gives up when the worker is told to exit); the waits, the colour conversion and the save
        run on the worker. The queue has a lock of its own; the abort flag is atomic. A run ends
        after a finished or an abort command, or when the thread is told to exit; the worker
        survives the batch and is started again for the next one.
    */
    class BatchProcessingThread : public juce::Thread,
                                  public ICounterProvider,
                                  public BatchProcessingCommandVisitor,
                                  public Singleton<BatchProcessingThread>
    {
    public:
        ~BatchProcessingThread() override;

        /** Takes ownership. An abort goes to the front of the queue and raises the abort flag;
            everything else to the back. */
        void post (std::unique_ptr<BatchProcessingCommand> command);

        /** Deletes every queued command. */
        void clearQueue();
        int getQueueSize();

        /** Set by the panel before a batch starts. The render area is the canvas rectangle to
            render, none for the whole image. The renaming model is not owned. */
        void setUseRenderArea (std::optional<juce::Rectangle<int>> area);
        void setRenamingModel (IRenamingPolicy* model) noexcept  { renamingModel = model; }
        void setTotalCount (int count) noexcept                 { totalCount = count; }
        void resetCounters() noexcept                           { counter = 0; }

        /** Starts a run once the previous one has ended (priority as the batch's). */
        void start();

        bool isAbortRequested() const noexcept                  { return abortRequested.load(); }

        // ICounterProvider
        int getCurrentIndex() override                          { return counter.load() + 1; }
        int getTotalCount() override                            { int t = totalCount.load(); return t == 0 ? 1000 : t; }

        // BatchProcessingCommandVisitor
        void visitRender (BatchProcessingRenderCommand& command) override;
        void visitFinished (BatchProcessingFinishedCommand& command) override;
        void visitAbort (BatchProcessingAbortCommand& command) override;

        void run() override;

        /** The output file name of a source: its name without the extension, renamed, the suffix
            after "_", the extension. Empty when the renamed name is no plain file name (empty,
            "." or "..", or holding a path separator). */
        static juce::String makeOutputName (const juce::String& sourceFile, IRenamingPolicy* renaming, ICounterProvider& counter,
                                            IProgressChangeListener* listener, const juce::String& suffix,
                                            const juce::String& extension, bool& counterUsed);

        /** True when the two paths name the same file (symbolic links followed). */
        static bool isSameFile (const juce::String& a, const juce::String& b);

        /** Called by deleteInstance: the run ends (the queue is emptied) before the worker goes. */
        void prepareForDeletion();

    private:
        friend class Singleton<BatchProcessingThread>;
        BatchProcessingThread();

        void saveResult (BatchProcessingRenderCommand& command, XImage& image);

        juce::CriticalSection queueLock;
        std::deque<std::unique_ptr<BatchProcessingCommand>> queue;
        std::optional<juce::Rectangle<int>> renderArea;     // set before the run starts
        IRenamingPolicy* renamingModel = nullptr;
        std::atomic<int> counter { 0 }, totalCount { 0 };
        std::atomic<bool> abortRequested { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchProcessingThread)
    };
}
