#pragma once

#include "app/savedialog/ColorProfileWidget.h"

namespace quill
{
    /** The page of the types without options (PNG, BMP, TGA, GIF): 5 pixels, converts nothing. */
    class NoOptions : public FormatOptionPage
    {
    public:
        explicit NoOptions (IFormatPageHolder& holder) : FormatOptionPage (holder) {}

        /** No profile, no intent. */
        void getOptions (ImageSaveOptions& options) override;
        juce::String getFileExtensions() override       { return {}; }
        int getPreferredHeight() override               { return 5; }
        void imageChanged() override {}
        void storeSettings() override {}
        void restoreSettings() override {}
    };

    /** The page of project files: like NoOptions, but saving a project needs no rendered image. */
    class ProjectOptions : public NoOptions
    {
    public:
        explicit ProjectOptions (IFormatPageHolder& holder) : NoOptions (holder) {}

        juce::String getFileExtensions() override       { return ".prj"; }
        bool needsRenderedImage() override              { return false; }
    };

    /** The TIFF page: a colour profile of any colour space. */
    class TiffOptions : public FormatOptionPage
    {
    public:
        explicit TiffOptions (IFormatPageHolder& holder);

        void getOptions (ImageSaveOptions& options) override;
        juce::String getFileExtensions() override       { return ".tif;*.tiff"; }
        /** 65 with a profile chosen, else 35. */
        int getPreferredHeight() override;
        void imageChanged() override {}
        void storeSettings() override {}
        void restoreSettings() override {}
        void resized() override;

        ColorProfileWidget& getProfileWidget() noexcept { return *profileWidget; }

    private:
        std::unique_ptr<ColorProfileWidget> profileWidget;
    };

    /** Every colour space the colour management knows (rgbOnly false) or RGB alone. */
    juce::Array<juce::uint32> getProfileColourSpaces (bool rgbOnly);
}
