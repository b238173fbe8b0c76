/*
 * Turns one filter's state into a preset element and back again. Saving gathers the filter's
 * description, a thumbnail and its own XML in a local element, which reaches the caller only when
 * complete. Applying loads the stored filter element, lets the filter react to the new values and
 * records the preset id last.
 */
#include "model/presets/FilterPropertyPreset.h"
#include "foundation/XmlHelpers.h"
#include "kernels/GeometricKernels.h"

namespace quill
{
    juce::String encodePresetThumbnail (const XImage* image, int size)
    {
        if (image == nullptr)
            return {};

        std::unique_ptr<XImage> thumbnail;

        // A zero code without a picture counts as a failure too.
        if (createThumbnail (image, size, thumbnail, nullptr) != 0 || thumbnail == nullptr)
            return {};

        juce::MemoryOutputStream stream (256);
        juce::PNGImageFormat png;

        if (! png.writeImageToStream (thumbnail->getImage(), stream))
            return {};

        return stream.getMemoryBlock().toBase64Encoding();
    }

    int saveFilterPreset (GenericFilter& filter, std::unique_ptr<juce::XmlElement>& out,
                          const juce::String& presetName, int thumbnailSize)
    {
        // An element already in the caller's pointer is refused instead of being replaced and
        // destroyed.
        if (out != nullptr)
            return ResultCode::nullArgument;

        try
        {
            FilterInfo info;
            filter.getDescriptor (&info);

            auto preset = std::make_unique<juce::XmlElement> ("filterPropertyPreset");
            auto filters = std::make_unique<juce::XmlElement> ("filters");
            const auto kind = filter.getKind();

            preset->setAttribute ("presetName", presetName);
            preset->setAttribute ("type", kind);
            preset->setAttribute ("filterguid", info.typeGuid.toString());

            juce::String thumbnail;

            // Each condition that fails leaves the text empty, and the attribute is still written.
            if (kind == GenericFilter::sourceKind || kind == GenericFilter::filterKind)
                if (auto* output = filter.getOutputPin (0); output != nullptr && output->hasArea())
                    if (auto preview = output->getPreviewImage())
                        thumbnail = encodePresetThumbnail (preview.get(), thumbnailSize);

            preset->setAttribute ("thumbnail", thumbnail);

            std::unique_ptr<juce::XmlElement> element;
            filter.saveToXml (element);

            // When the filter delivers no element, "filters" stays empty, and applyFilterPreset
            // will answer nullArgument for such a preset.
            if (element != nullptr)
                filters->addChildElement (element.release());

            preset->addChildElement (filters.release());
            // Handed over last, so an exception in any step above leaves the caller's pointer
            // null.
            out = std::move (preset);
            return 0;
        }
        catch (...)
        {
            return ResultCode::failed;
        }
    }

    int applyFilterPreset (GenericFilter& filter, const juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        auto* filters = getChildByNameIgnoringCase (element, "filters");
        auto* stored = filters != nullptr ? getChildByNameIgnoringCase (filters, "filter") : nullptr;

        if (stored == nullptr)
            return ResultCode::nullArgument;

        if (auto code = filter.loadFromXml (stored); code != 0)
            return code;

        // Must follow the load, since the filter reacts here to the values just read.
        if (auto code = filter.onPropertiesChanged (nullptr); code != 0)
            return code;

        filter.setAppliedPresetOrStyle (juce::Uuid (getAttributeIgnoringCase (element, "presetid")));
        return 0;
    }
}
