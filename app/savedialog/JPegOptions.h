#pragma once

#include "app/savedialog/ColorProfileWidget.h"

namespace quill
{
    /** A slider whose text is its value rounded to a whole number (halves to even), without the
        suffix. */
    class TwoDecimalSlider : public juce::Slider
    {
    public:
        using juce::Slider::Slider;
        juce::String getTextFromValue (double value) override;
    };

    /** The JPEG page: quality 0 to 100 % (the record holds it as a fraction), the size the file
        will have, and an RGB colour profile. The size is estimated again whenever the image or the
        quality changes, but not while the slider is dragged. */
    class JPegOptions : public FormatOptionPage
    {
    public:
        explicit JPegOptions (IFormatPageHolder& holder);
        ~JPegOptions() override;

        /** formatValue = quality / 100, then the profile. */
        void getOptions (ImageSaveOptions& options) override;
        /** "File size is N.N kByte" (bytes / 1000). */
        void showFileSize (int bytes) override;
        juce::String getFileExtensions() override       { return ".jpg;*.jpeg"; }
        /** 125 with a profile chosen, else 95. */
        int getPreferredHeight() override;
        /** Estimates the file size again. */
        void imageChanged() override;
        /** "saveimage.jpegoptions.quality". */
        void storeSettings() override;
        void restoreSettings() override;
        void resized() override;

        /** The slider; its onValueChange, onDragStart and onDragEnd belong to the page. */
        juce::Slider& getQualitySlider() noexcept       { return qualitySlider; }
        juce::Label& getSizeLabel() noexcept            { return sizeLabel; }
        ColorProfileWidget& getProfileWidget() noexcept { return *profileWidget; }

        static constexpr const char* qualityKey = "saveimage.jpegoptions.quality";

    private:
        void qualityChanged();
        void dragStarted();
        void dragEnded();
        void estimateFileSize();

        juce::Label qualityLabel, sizeLabel;
        TwoDecimalSlider qualitySlider;
        std::unique_ptr<ColorProfileWidget> profileWidget;
        bool dragging = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPegOptions)
    };
}
