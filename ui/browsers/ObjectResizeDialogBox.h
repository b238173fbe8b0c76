#pragma once

#include "model/SizeSpec.h"
#include "base/QuillJuce.h"

namespace quill
{
    class BaseImageSourceFilter;
    class Object2D;

    /** The dialog "Object resize": the pixel size, the document size in a unit (pixel, cm, mm,
        inch or percent) with a resolution, whether the proportions are kept and the pixels
        resampled, optionally whether the canvas follows, and "Original Size". It edits the size
        specification in place only when the user confirms a valid size. Message thread. */
    class ObjectResizeDialogBox : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ComboBox::Listener,
                                  public juce::TextEditor::Listener
    {
    public:
        /** The largest side the dialog accepts: larger pictures cannot be made. */
        static constexpr double maxPixelSide = 65535.0;

        ObjectResizeDialogBox (BaseImageSourceFilter* target, SizeSpec& spec, int objectWidth, int objectHeight,
                               bool forceStore, bool offerResizeCanvas, bool showCancel);
        ~ObjectResizeDialogBox() override;

        /** True from the start of a run function until its modal run has ended. */
        static bool isClosing() noexcept;

        bool getResizeCanvas() const                     { return resizeCanvasToggle.getToggleState(); }
        void setResizeCanvas (bool on)                   { resizeCanvasToggle.setToggleState (on, juce::dontSendNotification); }

        juce::TextEditor& getWidthField() noexcept       { return widthField; }
        juce::TextEditor& getHeightField() noexcept      { return heightField; }
        juce::TextEditor& getDocWidthField() noexcept    { return docWidthField; }
        juce::TextEditor& getDocHeightField() noexcept   { return docHeightField; }
        juce::TextEditor& getResolutionField() noexcept  { return resolutionField; }
        juce::ComboBox& getWidthUnitBox() noexcept       { return widthUnitBox; }
        juce::ComboBox& getHeightUnitBox() noexcept      { return heightUnitBox; }
        juce::ToggleButton& getKeepProportionalToggle() noexcept { return keepToggle; }
        juce::ToggleButton& getResampleToggle() noexcept { return resampleToggle; }
        juce::ToggleButton& getResizeCanvasToggle() noexcept { return resizeCanvasToggle; }
        juce::TextButton& getOkButton() noexcept         { return okButton; }
        juce::TextButton& getCancelButton() noexcept     { return cancelButton; }
        juce::TextButton& getOriginalSizeButton() noexcept { return originalButton; }

        /** Types a text into a field as the user would (the change handlers run). */
        void typeInto (juce::TextEditor& field, const juce::String& text);

        /** The result the dialog closed with: 1 OK, 0 Cancel, -1 still open. */
        int getResult() const noexcept                   { return result; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void textEditorTextChanged (juce::TextEditor&) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override {}

        /** The run functions' scope of the closing flag. */
        struct RunningScope
        {
            RunningScope();
            ~RunningScope();
        };

    private:
        void fillControls();
        void applyResampleRule();
        void showPixels();
        void showDocument();
        void showResolution();
        void widthPixelsFollowUp();
        double toPixels (double length, bool isWidth) const;
        double fromPixels (double pixels, bool isWidth) const;
        void referenceSize (double& w, double& h, double& docW, double& docH, double& res, int& u) const;
        bool validateAndStore();
        void close (int code);

        BaseImageSourceFilter* target;
        SizeSpec& spec;
        const int objectWidth, objectHeight;
        const bool forceStore, showCancel, offerResizeCanvas;
        double widthPx = 0, heightPx = 0, docWidth = 0, docHeight = 0, resolution = 96;
        int unit = 0, heightUnit = 0;
        bool resample = true, keepProportional = true;
        double ratioHW = 1, ratioWH = 1;
        int baseUnit = 0;
        double baseWidth = 0, baseHeight = 0, savedWidthPx = 0, savedHeightPx = 0;
        bool focusGiven = false, showing = false, widthFollowUpPending = false;
        int result = -1;

        juce::GroupComponent pixelGroup, documentGroup;
        juce::Label widthLabel, widthPixelLabel, heightLabel, heightPixelLabel, docWidthLabel, docHeightLabel,
                    resolutionLabel, dpiLabel, keepLabel, resampleLabel, resizeCanvasLabel;
        juce::TextEditor widthField, heightField, docWidthField, docHeightField, resolutionField;
        juce::ComboBox widthUnitBox, heightUnitBox;
        juce::ToggleButton keepToggle, resampleToggle, resizeCanvasToggle;
        juce::TextButton okButton, cancelButton, originalButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectResizeDialogBox)
    };

    /** Runs the dialog with the resize-canvas option (350 x 360), telling the global listeners
        that the object's resize begins and ends; true for OK, and then `resizeCanvas` holds the
        toggle's state. */
    bool runObjectResizeDialog (Object2D* object, BaseImageSourceFilter* target, SizeSpec& spec, int objectWidth,
                                int objectHeight, bool forceStore, bool& resizeCanvas, bool showCancel);

    /** The same without the canvas option and the events (350 x 329). */
    bool runObjectResizeDialogWithoutCanvasOption (BaseImageSourceFilter* target, SizeSpec& spec, int objectWidth,
                                                   int objectHeight, bool forceStore, bool showCancel);

    /** Installs the dialog as the document's ObjectResizeDialog, and the window's part of the
        step as its ObjectResizeEvents, for the object's lifetime. */
    class ScopedObjectResizeDialog
    {
    public:
        ScopedObjectResizeDialog();
        ~ScopedObjectResizeDialog();

    private:
        struct Installation;
        std::unique_ptr<Installation> installation;
    };
}
