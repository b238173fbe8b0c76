#pragma once

#include "psdproject/ImageComposerThread.h"
#include "psdproject/PSDFileImporterBase.h"

namespace quill
{
    /** The PSD import dialog "Loading objects from PSD file" (550 x 550; 578 while a composer
        thread runs): the file's path, a preview, the three import modes and "Force using alpha
        channel". The computed merged image and the layer overview are made on their own threads
        ("LayerMergerThread", "LayerViewComposerThread"), cached while the dialog lives, and
        stopped when it closes. Message thread. */
    class PSDFileImportDialog : public juce::Component,
                                private juce::Timer
    {
    public:
        static constexpr int dialogWidth = 550, dialogHeight = 550, composingHeight = 578;

        /** `file` is the loaded file (read mode 1) whose merged image is the embedded picture. */
        PSDFileImportDialog (const PSDImportChoices& choices, PSDFile& file);
        ~PSDFileImportDialog() override;

        /** Runs the dialog modally through the dialog service: true on OK with the settings
            chosen (the mode is then stored in "psdimport.dialog.mode"), false on Cancel. */
        static bool run (const PSDImportChoices& choices, PSDFile& file, PSDImportSettings& chosen);

        /** The settings the controls show. */
        PSDImportSettings getChosenSettings() const;

        juce::ToggleButton embeddedButton { "Flattened image (embedded)" };
        juce::ToggleButton calculatedButton { "Flattened image (calculated)" };
        juce::ToggleButton layersButton { "Layers as objects" };
        juce::ToggleButton alphaToggle { "Force using alpha channel" };
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" }, progressCancelButton { "Cancel" };

        /** The picture shown in the preview, or null. */
        const juce::Image& getShownImage() const noexcept   { return shown; }
        bool isComposing() const noexcept                   { return composing; }
        ImageComposerThread& getMergerThread() noexcept     { return *merger; }
        ImageComposerThread& getOverviewThread() noexcept   { return *overview; }

        /** The one-shot restore of the stored mode, 200 ms after opening. */
        void selectStoredMode();

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void timerCallback() override;
        void showEmbedded();
        void showComposed (ImageComposerThread& thread);
        void composed (std::unique_ptr<XImage> image);
        void stopComposing();
        void setComposing (bool on);
        void showImage (const XImage* image);
        void finish (int result);

        PSDImportChoices choices;
        PSDFile& file;
        juce::Label fileLabel { {}, "File name:" }, pathLabel;
        juce::Image shown;
        juce::Rectangle<int> previewArea;
        bool composing = false;
        std::unique_ptr<ImageComposerThread> merger, overview;
        ImageComposerThread* running = nullptr;
        std::unique_ptr<XImage> reloadedMerged;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDFileImportDialog)
    };
}
