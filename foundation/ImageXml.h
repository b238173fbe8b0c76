#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class XImage;

    /** Images kept inside XML elements: the attributes "thumbWidth" and "thumbHeight" and, as the
        first child, a text node with the pixel words (premultiplied ARGB, rows from the top) in the
        memory-block text form. Project, style and preset files keep their thumbnails this way, and
        source filters and alpha maps their embedded pictures. */
    namespace ImageXml
    {
        /** A new image from the element, or null: no element, a first child that is no text, a size
            that is not positive, or fewer pixel bytes than the size needs. A missing attribute
            reads as 36. */
        std::unique_ptr<XImage> readImage (const juce::XmlElement* element);

        /** Stores the image scaled so that its longer side is exactly 200 pixels, as a new text child;
            the element is expected to be new. 0, or 2 for a null element or image. */
        int writeThumbnail (juce::XmlElement* element, const XImage* image);

        /** Stores the whole image at its own size, replacing the element's text children. 0, or 2
            for a null element or image. */
        int writeImage (juce::XmlElement* element, const XImage* image);

        /** The size of the thumbnail of a width x height picture (longer side 200). */
        juce::Rectangle<int> getThumbnailSize (int width, int height);
    }
}
