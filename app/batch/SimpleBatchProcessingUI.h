#pragma once

#include "app/batch/BatchProgressControlWidget.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "document/Object.h"
#include "model/SizeSpec.h"
#include <atomic>

namespace quill
{
    class BatchProcessingWidget;
    class RegexRenamingModel;
    class Object2D;
    class XImage;

    /** The processing log of a batch panel: newest line first, read-only. A double click on a
        "Created: " line shows that result (on a "Processing: " line that source). */
    class BatchLogEditor : public juce::TextEditor
    {
    public:
        BatchLogEditor();

        /** Puts the line on top. */
        void addLine (const juce::String& line);

        /** The line under the text position, or empty. */
        juce::String getLineAt (int textIndex) const;

        /** The file a log line names ("Created: " lines, else "Processing: " ones), or none. */
        static juce::File getFileOfLine (const juce::String& line);

        std::function<void (const juce::File&)> onFileDoubleClicked;

        void mouseDoubleClick (const juce::MouseEvent& e) override;
    };

    /** The common part of the folder and selected-files panels: it starts a batch on the engine's
        threads, receives the engine's reports, keeps the log and puts the template object, the
        canvas and the objects' positions back when the batch is over.

        Reports come from the engine's threads; each is carried to the message thread by an
        asynchronous call that checks that the panel still exists, so a report never waits for the
        message thread and never reaches a deleted panel. The running flag has a lock of its own.
    */
    class SimpleBatchProcessingUI : public juce::Component,
                                    public IProgressControlListener,
                                    public IProgressChangeListener
    {
    public:
        explicit SimpleBatchProcessingUI (BatchProcessingWidget* owner);
        ~SimpleBatchProcessingUI() override;

        bool isRunning() const;

        /** The template object's state and the canvas, before a batch and after it. */
        virtual void saveObjectState();
        virtual void restoreObjectState();

        virtual Object* getTemplateObject() = 0;
        /** Checks the fields (telling the user what is wrong) and sets up the input thread. */
        virtual bool validateAndSetUp() = 0;
        virtual RegexRenamingModel* getRenamingModel() = 0;

        BatchProgressControlWidget& getProgressControl() noexcept   { return progressControl; }
        BatchLogEditor& getLog() noexcept                           { return log; }

        // IProgressControlListener
        void startRequested (BatchProgressControlWidget* control, bool& started) override;
        void abortRequested (BatchProgressControlWidget* control, bool& done) override;

        // IProgressChangeListener (any thread)
        void fileProgressChanged (double progress) override;
        void overallProgressChanged (double files) override;
        void logProcessing (const juce::String& text) override;
        void logStatus (const juce::String& text) override;
        void logCreated (const juce::String& path) override;
        void logError (int code) override;
        void batchCompleted() override;
        void batchAborted() override;
        void setTotalCount (double count) override;
        void showResultImage (std::unique_ptr<XImage> image) override;

    protected:
        /** Runs the function on the message thread later, unless the panel is gone by then. */
        void post (std::function<void (SimpleBatchProcessingUI&)> function);
        void addLogLine (const juce::String& line);
        void finishBatch (const juce::String& line);
        void setRunning (bool shouldRun);

        /** The number of files the set-up input thread will list (set by validateAndSetUp). */
        int fileCount = 0;

        BatchProcessingWidget* const widget;
        BatchProgressControlWidget progressControl;
        BatchLogEditor log;

    private:
        mutable juce::CriticalSection runningLock;
        bool running = false;
        std::atomic<double> pendingFileProgress { 0 };
        std::atomic<bool> fileProgressPosted { false };

        // The saved state of the template object, its positions and the canvas.
        Object::Ptr savedObject;
        juce::String savedPath, savedItemName, savedItemDisplayName;
        int savedItemFlags = 0;
        std::unique_ptr<XImage> savedEmbeddedImage;
        SizeSpec savedSizeSpec;
        struct SavedPosition { Object::Ptr object; float x, y; };
        juce::Array<SavedPosition> savedPositions;
        int savedWidth = 0, savedHeight = 0;
        float savedScale = 1.0f;
        bool stateSaved = false;
        const juce::Component::SafePointer<SimpleBatchProcessingUI> self { this };   // made here, copied by the reports

        JUCE_DECLARE_NON_COPYABLE (SimpleBatchProcessingUI)
    };
}
