#pragma once

#include "foundation/XImage.h"
#include "graph/sources/ABRFile.h"
#include <atomic>
#include <memory>

namespace quill
{
    //==============================================================================
    /** Reads the tips of a brush file on its own thread, "Photoshop Brush Reader Thread". */
    class ABRScanningThread : public juce::Thread,
                              private IABRProgressListener
    {
    public:
        /** Told the progress (0..1) from the thread; 1.0 once at the end. */
        using ProgressCallback = std::function<void (double)>;

        ABRScanningThread (const juce::String& path, ProgressCallback callback);
        ~ABRScanningThread() override;

        void run() override;
        bool wasSuccessful() const noexcept              { return success; }
        juce::OwnedArray<XImage>& getBrushes() noexcept  { return brushes; }

    private:
        void abrReadProgress (double fraction) override;

        juce::String path;
        ProgressCallback callback;
        juce::OwnedArray<XImage> brushes;
        std::atomic<bool> success { false };
    };

    /** Writes tips as "<prefix>00.png", "<prefix>01.png" ... on its own thread, "Photoshop Brush
        Importer Thread". A tip that cannot be saved is skipped. */
    class ABRImportingThread : public juce::Thread
    {
    public:
        ABRImportingThread (const juce::Array<XImage*>& tips, const juce::String& prefix,
                            ABRScanningThread::ProgressCallback callback);
        ~ABRImportingThread() override;

        void run() override;

    private:
        juce::Array<XImage*> tips;
        juce::String prefix;
        ABRScanningThread::ProgressCallback callback;
    };

    //==============================================================================
    /** A 500 x 40 progress view owning a worker thread, started at construction; the dialog that
        holds it closes with 1 once the thread reports 1.0. */
    class ABRProgressView : public juce::Component,
                            private juce::Timer
    {
    public:
        ABRProgressView();
        ~ABRProgressView() override;

        /** Hands the thread's progress to the view (any thread). */
        ABRScanningThread::ProgressCallback makeCallback();
        void start (std::unique_ptr<juce::Thread> worker);
        juce::Thread* getThread() noexcept  { return thread.get(); }
        double getProgress() const noexcept { return reported->load(); }

        void resized() override;

    private:
        void timerCallback() override       { progress = reported->load(); }

        // The thread reports into the shared value; the bar reads its own copy, which the view's
        // timer takes on the message thread.
        std::shared_ptr<std::atomic<double>> reported = std::make_shared<std::atomic<double>> (0.0);
        double progress = 0.0;
        juce::ProgressBar bar { progress };
        std::unique_ptr<juce::Thread> thread;
        std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    };

    /** The reading dialog's content: "Loading brush information". */
    class ABRScanningFile : public ABRProgressView
    {
    public:
        explicit ABRScanningFile (const juce::String& path);
        ABRScanningThread& getScanner() noexcept  { return *static_cast<ABRScanningThread*> (getThread()); }
    };

    /** The writing dialog's content: "Importing brushes". */
    class ABRImportingFiles : public ABRProgressView
    {
    public:
        ABRImportingFiles (const juce::Array<XImage*>& tips, const juce::String& prefix);
    };

    //==============================================================================
    /** "Import configuration" (500 x 200): size and orientation of the imported tips. */
    class ABRImportDialog : public juce::Component,
                            private juce::Button::Listener,
                            private juce::Slider::Listener,
                            private juce::TextEditor::Listener
    {
    public:
        ABRImportDialog (const juce::String& fileName, int largestSide);

        bool isResizing() const              { return resizeToggle.getToggleState(); }
        bool isSameSize() const              { return sameSizeToggle.getToggleState(); }
        bool isRotating() const              { return rotateToggle.getToggleState(); }
        int getSize() const                  { return (int) sizeSlider.getValue(); }

        juce::Slider& getSlider() noexcept            { return sizeSlider; }
        juce::TextEditor& getSizeEditor() noexcept    { return sizeTextEditor; }
        juce::ToggleButton& getResizeToggle() noexcept { return resizeToggle; }
        juce::ToggleButton& getSameSizeToggle() noexcept { return sameSizeToggle; }
        juce::ToggleButton& getRelativeToggle() noexcept { return relativeToggle; }
        juce::ToggleButton& getRotateToggle() noexcept { return rotateToggle; }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;
        void sliderValueChanged (juce::Slider*) override;
        void textEditorTextChanged (juce::TextEditor&) override;

        juce::Label caption, pxLabel;
        juce::ToggleButton resizeToggle, sameSizeToggle, relativeToggle, rotateToggle;
        juce::Slider sizeSlider;
        juce::TextEditor sizeTextEditor;
        juce::TextButton okButton, cancelButton;
    };

    //==============================================================================
    /** The size a tip of w x h gets: with `sameSize` its larger side becomes `size`, otherwise
        the largest tip's side does; each side at least 1 (a thin tip would otherwise vanish). */
    juce::Point<int> scaledABRTipSize (int w, int h, int size, bool sameSize, int largestSide);

    /** The tip turned a quarter turn clockwise. */
    std::unique_ptr<XImage> turnQuarterClockwise (const XImage& image);

    /** A family name for imported tips that no existing family (on disk or built in) has: the
        name itself, else the name with "_2", "_3" ... */
    juce::String findFreeFamilyName (const juce::String& family);

    /** Imports a brush file into the Brushes folder as a bitmap brush family: 0 done, 1 the file
        could not be read, 17 cancelled. */
    int importABRFile (const juce::File& file);
}
