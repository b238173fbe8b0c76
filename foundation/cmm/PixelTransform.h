#pragma once

#include "foundation/cmm/ICCProfileImpl.h"

namespace quill::CMM
{
    /** Converts single colours through a profile's chain: the host connection converts each
        result pixel with one. It holds a counted reference to the chain, so the chain lives as
        long as the converter. Sources other than RGB and destinations of more than three channels
        give a converter that leaves colours unchanged.
    */
    class PixelTransform
    {
    public:
        /** A converter over the profile's chain; a pass-through for a null profile, a chain
            without transform, a source other than RGB or more than three output channels. */
        static std::unique_ptr<PixelTransform> create (ICCProfileImpl* profile);

        /** A converter that leaves every colour unchanged. */
        static std::unique_ptr<PixelTransform> createPassThrough();

        /** Converts three bytes in place: byte 2 red, 1 green, 0 blue in; the first output channel
            to byte 2, the second to byte 1, the third to byte 0, by the image conversion's rules. */
        void convert (juce::uint8* bgrBytes) const;

        /** True when colours pass unchanged. */
        bool isPassThrough() const noexcept     { return passThrough; }

        /** 0 device values, 1 CMY or n-colour, 2 Lab. */
        int getEncoding() const noexcept        { return encoding; }

        /** The number of output channels of the chain. */
        int getChannels() const noexcept        { return channels; }

    private:
        PixelTransform() = default;

        ICCProfileImpl::Ptr profile;
        bool passThrough = true;
        int encoding = 0, channels = 3;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PixelTransform)
    };
}
