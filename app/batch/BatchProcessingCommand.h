#pragma once

#include "document/Object.h"

namespace quill
{
    class IProgressChangeListener;
    class BatchProcessingRenderCommand;
    class BatchProcessingFinishedCommand;
    class BatchProcessingAbortCommand;

    /** What the batch worker does with each kind of command. */
    class BatchProcessingCommandVisitor
    {
    public:
        virtual ~BatchProcessingCommandVisitor() = default;
        virtual void visitRender (BatchProcessingRenderCommand& command) = 0;
        virtual void visitFinished (BatchProcessingFinishedCommand& command) = 0;
        virtual void visitAbort (BatchProcessingAbortCommand& command) = 0;
    };

    /** One entry of the batch worker's queue; the queue owns it. Every command carries the
        listener of the panel that started the batch, so all its reports go there. */
    class BatchProcessingCommand
    {
    public:
        explicit BatchProcessingCommand (IProgressChangeListener* l) noexcept : listener (l) {}
        virtual ~BatchProcessingCommand() = default;

        /** Calls the visitor's operation for the command's own class. */
        virtual void accept (BatchProcessingCommandVisitor& visitor) = 0;

        IProgressChangeListener* const listener;   // not owned
    };

    /** One file to process. */
    class BatchProcessingRenderCommand : public BatchProcessingCommand
    {
    public:
        BatchProcessingRenderCommand (IProgressChangeListener* l, const juce::String& file, Object* object,
                                      const juce::String& folder, const juce::String& suffixText,
                                      const juce::String& extensionText, int position)
            : BatchProcessingCommand (l), sourceFile (file), templateObject (object), targetFolder (folder),
              suffix (suffixText), extension (extensionText), index (position) {}

        void accept (BatchProcessingCommandVisitor& v) override   { v.visitRender (*this); }

        const juce::String sourceFile;          ///< full path
        const Object::Ptr templateObject;       ///< held, so that it outlives the command
        const juce::String targetFolder;
        const juce::String suffix;              ///< may be empty
        const juce::String extension;           ///< with its dot, ".png"
        const int index;                        ///< the file's 1-based position in the listed order
    };

    /** Queued after the last file. */
    class BatchProcessingFinishedCommand : public BatchProcessingCommand
    {
    public:
        using BatchProcessingCommand::BatchProcessingCommand;
        void accept (BatchProcessingCommandVisitor& v) override   { v.visitFinished (*this); }
    };

    /** Queued at the front by an abort. */
    class BatchProcessingAbortCommand : public BatchProcessingCommand
    {
    public:
        using BatchProcessingCommand::BatchProcessingCommand;
        void accept (BatchProcessingCommandVisitor& v) override   { v.visitAbort (*this); }
    };
}
