#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class StyleDBItem;
    class OutputPin;
    class IRenderTargetContext;

    /** The style of a "complexFilter" element rendered on a copy of the picture, with a preset of
        it applied when one is given: a private object holds the picture (no file is written), the
        style is rescaled by the picture's width over the canvas's longer side (1 without a canvas)
        and the result is rendered at once, w x w at scale 1. Null when nothing could be rendered. */
    std::unique_ptr<XImage> renderStyleXmlOnImage (const juce::XmlElement* style, const XImage& image, StyleDBItem* preset);

    /** Renders the pin now into the target and answers its whole picture, or null. */
    std::unique_ptr<XImage> renderPinPicture (OutputPin* pin, IRenderTargetContext* target);
}
