#pragma once

#include "psd/IQueryCanContinue.h"
#include "psd/PSDFile.h"

namespace quill
{
    /** Pictures made from a file's layers (composed images, read mode 0): the merged image the
        layers give, and the overview of the layers drawn one above the other in frames. Only
        layers with a non-empty rectangle count; visibility flags and masks are not consulted. */
    class PSDLayerComposer
    {
    public:
        /** The colours of the overview's frames (light fill and top-left edges, dark bottom-right edges). */
        static constexpr juce::uint32 lightFrameColour = 0xffd8e4f0;
        static constexpr juce::uint32 darkFrameColour  = 0xff203040;

        /** The bounding box of the layers with area: left, top, right (left + image width) and
            bottom; false when there is no such layer or a side would exceed PSDFile::maxDimension. */
        static bool getBounds (const PSDFile& file, juce::Rectangle<int>& bounds);

        /** Blends the layers in file order into a transparent image of the bounding box, each with
            its key's blend mode and its opacity byte x 100 / 255 percent. Null when no layer has
            area. The query (may be null) is asked before each layer; when it says stop, or a blend
            fails, the image holds the layers blended so far. */
        static std::unique_ptr<XImage> computeMergedImage (const PSDFile& file, IQueryCanContinue* query);

        /** Each layer at full opacity in its own frame, 10 pixels further up and left than the
            one below it: (W + 10n + 20) x (H + 10n + 20) for n layers over a W x H bounding box,
            the first layer at offset 10n + 10. Null when no layer has area. */
        static std::unique_ptr<XImage> computeOverview (const PSDFile& file, IQueryCanContinue* query);

        /** The frame picture of a W x H layer overview. */
        static std::unique_ptr<XImage> makeFramePicture (int width, int height);
    };
}
