#pragma once

#include "colour/widgets/ColorGrid.h"
#include "shell/widgets/ThumbnailImage.h"
#include "foundation/XPalette.h"

namespace quill
{
    /** The modal "Extract palette" dialog (600 x 276): an image file, a colour count (1 to 20), an
        extraction method (1 to 4) and a sort order; the extracted palette shows at once. Message
        thread; extraction runs synchronously.
    */
    class PaletteExtractorUI : public juce::Component,
                               private juce::Slider::Listener,
                               private juce::ComboBox::Listener,
                               private juce::Button::Listener
    {
    public:
        PaletteExtractorUI();
        ~PaletteExtractorUI() override;

        /** A new palette from the result when closed with OK, else null. */
        static XPalette::Ptr runModal();

        /** Asks for an image (again while the chosen file is no image file); false when cancelled. */
        bool browse();

        /** Loads the image file; false (with the warning) when it cannot be loaded. */
        bool loadImage (const juce::File& file);

        /** Extracts the result palette again from the loaded image (nothing without one). */
        void extract();

        const XPalette& getResult() const noexcept      { return *result; }
        juce::Slider& getCountSlider() noexcept         { return countSlider; }
        juce::Slider& getMethodSlider() noexcept        { return methodSlider; }
        juce::ComboBox& getSortCombo() noexcept         { return sortCombo; }
        juce::Button& getOkButton() noexcept            { return okButton; }
        ThumbnailImage& getThumbnail() noexcept         { return thumbnail; }
        juce::TextEditor& getPathField() noexcept       { return pathField; }
        int getExtractionCount() const noexcept         { return extractions; }

        /** The image types offered by the chooser. */
        static const char* const imagePatterns;

        void resized() override;

    private:
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override    { dragging = true; }
        void sliderDragEnded (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void buttonClicked (juce::Button*) override;
        void sortResult();

        struct AutoBrowseTimer : juce::Timer
        {
            explicit AutoBrowseTimer (PaletteExtractorUI& d) : dialog (d) {}
            void timerCallback() override;
            PaletteExtractorUI& dialog;
        } autoBrowse { *this };

        juce::Label fileLabel { {}, "File name" }, countLabel { {}, "Number of colors" },
                    methodLabel { {}, "Palette method" }, sortLabel { {}, "Sort type" };
        juce::TextEditor pathField;
        juce::TextButton browseButton { "..." }, okButton { "OK" }, cancelButton { "Cancel" };
        juce::Slider countSlider, methodSlider;
        juce::ComboBox sortCombo;
        ThumbnailImage thumbnail { 200, 200, true };
        ColorGrid grid { 20, 10, true, 20 };
        XPalette::Ptr result { new XPalette() };
        bool dragging = false;
        int extractions = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteExtractorUI)
    };
}
