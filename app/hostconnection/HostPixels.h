#pragma once

#include "common/PipeMessages.h"
#include "foundation/cmm/ICCProfileImpl.h"

namespace quill
{
    class XImage;

    /** The pixel conversions between the host's tiles and the program's images.

        Host pixels are interleaved bytes by host mode: grey (+ alpha), RGB (+ alpha), CMYK stored
        as 255 minus the ink (+ alpha). The program's images are premultiplied ARGB words.

        Incoming: alpha from the mode's alpha byte (255 without one); outside the tile's mask
        rectangle (or, without a mask, outside a given selection) alpha is 0; colour by the mode
        (other modes white); then premultiplied as (byte x alpha + 127) / 256.

        Outgoing: each premultiplied pixel is un-premultiplied first (a semi-transparent pixel
        would otherwise come back darker every round trip), passed through the colour transform,
        then written in the host's mode, alpha last where the planes include it. */
    namespace hostpixels
    {
        /** The planes a result tile carries for the host's mode and planes: grey 1 (2 with alpha),
            RGB 3 (4), CMYK 4 (5); 4 for other modes. */
        int getResultPlanes (int hostColourMode, int hostPlanes) noexcept;

        /** The colour the host gives as four bytes of its colour record, by the mode rules. */
        juce::Colour convertHostColour (const juce::uint8 bytes[4], int hostColourMode) noexcept;

        /** Writes a received tile into the target at the tile's position. The tile must lie inside
            the target (see bridge::isTileInsideImage). `selection` empty: no selection. */
        void writeHostTile (XImage& target, const bridge::PipeTile& tile, int hostColourMode, int hostPlanes,
                            juce::Rectangle<int> selection);

        /** A converter of result colours from the working space to the host's profile, row by
            row; it passes colours unchanged when it has no transform. */
        class ResultColourTransform
        {
        public:
            /** No transform. */
            ResultColourTransform() = default;

            /** A transform from the working space to the host's profile, when colour management is
                on and the profile gives one with three output channels. */
            static ResultColourTransform forHostProfile (CMM::ICCProfileImpl* hostProfile);

            /** A transform over a ready chain (tests, benchmarks). */
            explicit ResultColourTransform (CMM::ICCProfileImpl::Ptr chain);

            bool isPassThrough() const noexcept   { return chain == nullptr; }

            /** Converts `count` straight BGR triples (3 bytes each, blue first) in place. */
            void convertRow (juce::uint8* bgr, int count) const;

        private:
            CMM::ICCProfileImpl::Ptr chain;
            int encoding = 0;
        };

        /** Fills `out` with the host bytes of the image's rectangle (packed rows of width x planes),
            ready to be sent as a result tile. */
        void convertResultTile (const XImage& image, juce::Rectangle<int> area, int hostColourMode, int planes,
                                const ResultColourTransform& transform, juce::uint8* out);
    }
}
