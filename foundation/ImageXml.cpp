#include "foundation/ImageXml.h"
#include "base/ResultCodes.h"
#include "foundation/MemoryBlockText.h"
#include "foundation/XImage.h"
#include "foundation/XmlHelpers.h"

namespace quill::ImageXml
{
    namespace
    {
        constexpr int defaultSide = 36;
        constexpr int thumbnailSide = 200;

        juce::String pixelText (const XImage& image)
        {
            const int w = image.getWidth(), h = image.getHeight();
            const size_t rowBytes = (size_t) w * 4;

            juce::MemoryBlock block (rowBytes * (size_t) h);
            for (int y = 0; y < h; ++y)
                memcpy (static_cast<char*> (block.getData()) + rowBytes * (size_t) y, image.getLine (y), rowBytes);

            return encodeMemoryBlockText (block);
        }

        void setSize (juce::XmlElement& element, const XImage& image)
        {
            element.setAttribute ("thumbWidth", image.getWidth());
            element.setAttribute ("thumbHeight", image.getHeight());
        }
    }

    juce::Rectangle<int> getThumbnailSize (int width, int height)
    {
        if (width <= 0 || height <= 0)
            return {};

        // Single precision and truncation, as stored thumbnails were always made; a very thin
        // picture still keeps one row or column.
        if (height < width)
            return { thumbnailSide, juce::jmax (1, (int) ((float) height * (float) thumbnailSide / (float) width)) };

        return { juce::jmax (1, (int) ((float) width * (float) thumbnailSide / (float) height)), thumbnailSide };
    }

    std::unique_ptr<XImage> readImage (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return nullptr;

        auto* first = element->getFirstChildElement();
        if (first == nullptr || ! first->isTextElement())
            return nullptr;

        const int w = getIntAttributeIgnoringCase (element, "thumbWidth", defaultSide);
        const int h = getIntAttributeIgnoringCase (element, "thumbHeight", defaultSide);
        if (w <= 0 || h <= 0)
            return nullptr;

        juce::MemoryBlock block;
        if (! decodeMemoryBlockText (first->getText(), block))
            return nullptr;

        // The pixels must be there before anything is allocated for them (checked without a
        // product that could overflow).
        const auto rowBytes = (juce::int64) w * 4;
        if ((juce::uint64) block.getSize() / (juce::uint64) rowBytes < (juce::uint64) h)
            return nullptr;

        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            memcpy (image->getLine (y), static_cast<const char*> (block.getData()) + rowBytes * y, (size_t) rowBytes);

        return image;
    }

    int writeThumbnail (juce::XmlElement* element, const XImage* image)
    {
        if (element == nullptr || image == nullptr)
            return ResultCode::nullArgument;

        const auto size = getThumbnailSize (image->getWidth(), image->getHeight());
        if (size.isEmpty())
            return ResultCode::nullArgument;

        auto thumbnail = image->createCopy (size.getWidth(), size.getHeight(), juce::Graphics::highResamplingQuality, nullptr);
        if (thumbnail == nullptr)
            return ResultCode::nullArgument;

        element->addTextElement (pixelText (*thumbnail));
        setSize (*element, *thumbnail);
        return 0;
    }

    int writeImage (juce::XmlElement* element, const XImage* image)
    {
        if (element == nullptr || image == nullptr)
            return ResultCode::nullArgument;

        for (int i = element->getNumChildElements(); --i >= 0;)
            if (element->getChildElement (i)->isTextElement())
                element->removeChildElement (element->getChildElement (i), true);

        // The text child goes first, where readers look for it.
        element->insertChildElement (juce::XmlElement::createTextElement (pixelText (*image)), 0);
        setSize (*element, *image);
        return 0;
    }
}
