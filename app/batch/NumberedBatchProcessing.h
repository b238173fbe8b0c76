#pragma once

#include "document/Object.h"
#include "base/Singleton.h"
#include <atomic>
#include <climits>
#include <deque>
#include <optional>
#include <vector>

namespace quill
{
    class IProgressChangeListener;

    /** One frame of a numbered batch: for each image object the file of the frame's number (empty
        when it has none), and how the frame's output is named. */
    struct NumberedFrameCommand
    {
        std::vector<std::pair<Object::Ptr, juce::String>> pairs;
        int number = 0;
        int index = 0;                          ///< 0-based position of the frame in the run
        IProgressChangeListener* listener = nullptr;
        juce::String targetFolder, extension, outputName;
        int numberingLength = -1, firstNumber = 0, lastNumber = 0;
    };

    /** The numbered-sequence batch's helpers. */
    namespace NumberedBatch
    {
        /** The number a file name ends in (its name without extension), none when its last
            character is no decimal digit (or the digits do not fit an int). */
        std::optional<int> getNumberOfFile (const juce::String& path);

        /** The output name of a frame: outputName + "_" + the number, zero-padded to at least
            (lastNumber / 10) + 1 digits and at least numberingLength, + extension. */
        juce::String makeFrameName (const NumberedFrameCommand& command);
    }

    /** The numbered batch's input thread ("NumberedBatchProcessingInputThread"): it finds, for each
        object, the numbered files of the source folder that belong to its source file, and queues
        one frame command per number. */
    class NumberedBatchProcessingInputThread : public juce::Thread,
                                               public Singleton<NumberedBatchProcessingInputThread>
    {
    public:
        ~NumberedBatchProcessingInputThread() override;

        /** Stored for the next run. The frames are INT_MIN / INT_MAX and the length -1 when not given. */
        void setUp (const juce::String& sourceFolder, const juce::String& targetFolder, const juce::String& outputName,
                    const juce::String& extension, const juce::Array<Object*>& objects, IProgressChangeListener* listener,
                    int startingFrame, int endingFrame, int numberingLength);

        void start();
        void run() override;
        void prepareForDeletion()                           { stopThread (5000); }

        /** True from start until the run has queued its last frame (or ended). */
        bool isQueueing() const noexcept                    { return queueing.load(); }

    private:
        friend class Singleton<NumberedBatchProcessingInputThread>;
        NumberedBatchProcessingInputThread() : juce::Thread ("NumberedBatchProcessingInputThread") {}

        juce::String sourceFolder, targetFolder, outputName, extension;
        juce::Array<Object::Ptr> objects;
        IProgressChangeListener* listener = nullptr;
        int startingFrame = INT_MIN, endingFrame = INT_MAX, numberingLength = -1;
        std::atomic<bool> queueing { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberedBatchProcessingInputThread)
    };

    /** The numbered batch's worker ("NumberedBatchProcessingThread"): it renders each frame with
        the frame's files in their objects and saves it as a numbered file. It ends when its queue
        has stayed empty for three polls once the input thread has queued everything. */
    class NumberedBatchProcessingThread : public juce::Thread,
                                          public Singleton<NumberedBatchProcessingThread>
    {
    public:
        ~NumberedBatchProcessingThread() override;

        void append (std::unique_ptr<NumberedFrameCommand> command);
        void clearQueue();
        int getQueueSize();

        void setUseRenderArea (std::optional<juce::Rectangle<int>> area)   { renderArea = area; }

        void start();
        void run() override;
        void prepareForDeletion();

    private:
        friend class Singleton<NumberedBatchProcessingThread>;
        NumberedBatchProcessingThread() : juce::Thread ("NumberedBatchProcessingThread") {}

        /** False when the frame was dropped before rendering (an object without graph). */
        bool processFrame (NumberedFrameCommand& command);

        juce::CriticalSection queueLock;
        std::deque<std::unique_ptr<NumberedFrameCommand>> queue;
        std::optional<juce::Rectangle<int>> renderArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberedBatchProcessingThread)
    };
}
