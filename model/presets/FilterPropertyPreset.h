#pragma once

#include "model/filter/GenericFilter.h"

namespace quill
{
    /** The "thumbnail" text of a preset: the image scaled so that its longer side is `size`
        (aspect kept), encoded as PNG, in the class library's memory-block text form (byte count,
        a full stop, the bytes in its own 64-character alphabet). Empty for no image or when the
        picture cannot be made. */
    juce::String encodePresetThumbnail (const XImage* image, int size);

    /** Writes one filter's state as a "filterPropertyPreset" element:

        @code
        <filterPropertyPreset presetName="..." type="2" filterguid="<32 hex>" thumbnail="...">
          <filters> <filter .../> </filters>
        </filterPropertyPreset>
        @endcode

        The thumbnail shows what output pin 0 holds now (sources and transformation filters only;
        nothing is rendered for it); generators, styles, result filters and filters without output
        yet get an empty "thumbnail".

        @returns 0 with the element in `out` (owned by the caller); 2 when `out` is set already;
                 1 when building the element failed (`out` stays empty) */
    int saveFilterPreset (GenericFilter& filter, std::unique_ptr<juce::XmlElement>& out,
                          const juce::String& presetName, int thumbnailSize);

    /** Applies a preset element to a filter: the filter reads the preset's first "filters" >
        "filter" element (name, placement, bypass, export marks and property values), revalidates
        and re-activates, and records the preset's "presetid" (null without one) as its applied
        preset. Neither "type" nor "filterguid" is checked: matching a preset to a filter of its
        type is the caller's business.

        @returns 0; 2 for a null element or one without "filters" > "filter"; else the first
                 non-zero code of the filter's reading or activation (no preset id is recorded then) */
    int applyFilterPreset (GenericFilter& filter, const juce::XmlElement* element);
}
