/*
 * Builds the colour space lists for the profile widgets, the empty record of the pages without
 * options, and the TIFF page, which leaves its options and height to one profile widget.
 */
#include "app/savedialog/FormatPages.h"
#include "foundation/cmm/ColorManager.h"

namespace quill
{
    juce::Array<juce::uint32> getProfileColourSpaces (bool rgbOnly)
    {
        juce::Array<juce::uint32> signatures;
        CMM::ColorManager::getColorSpaceSignatures (rgbOnly, signatures);
        return signatures;
    }

    void NoOptions::getOptions (ImageSaveOptions& options)
    {
        // Both fields are overwritten, so a record filled earlier by a page with a profile keeps
        // none of that choice.
        options.profileName = {};
        options.renderingIntent = -1;
    }

    //==============================================================================
    TiffOptions::TiffOptions (IFormatPageHolder& holder)
        : FormatOptionPage (holder)
    {
        profileWidget = std::make_unique<ColorProfileWidget> (*this, "tiffprofile", getProfileColourSpaces (false));
        addAndMakeVisible (*profileWidget);
    }

    void TiffOptions::getOptions (ImageSaveOptions& options)
    {
        profileWidget->getOptions (options);
    }

    int TiffOptions::getPreferredHeight()
    {
        // The widget starts at y 0, so the extra 5 pixels stay free below it.
        return profileWidget->getPreferredHeight() + 5;
    }

    void TiffOptions::resized()
    {
        profileWidget->setBounds (0, 0, ColorProfileWidget::preferredWidth, profileWidget->getPreferredHeight());
    }
}
