#pragma once

#include "foundation/XImage.h"
#include "model/pins/PinType.h"

namespace quill
{
    class GenericFilter;

    /** Bits of a data-kind mask: the kinds of data a filter's pins accept or deliver. */
    namespace DataKindMask
    {
        enum
        {
            image       = 1,
            curve       = 2,
            palette     = 4,
            strokes     = 8,
            mesh        = 16,
            vectorField = 32
        };
    }

    /** One built-in filter type of the catalogue. */
    struct FilterTypeDescriptor
    {
        juce::Uuid guid { juce::Uuid::null() };   ///< the class GUID
        int typeId = 102;                         ///< also the filter's type index and its "id" in saved graphs
        juce::String name;                        ///< default display name of a new filter
        juce::String description;
        std::unique_ptr<XImage> icon;             ///< owned by the catalogue; null when none
        int inputMask = 0;                        ///< DataKindMask bits of the inputs
        int outputMask = 1;                       ///< DataKindMask bits of the outputs
        bool partialRendering = false;            ///< may compute only the requested region
        int bypassInput = -1;                     ///< input passed through when bypassed; -1 none, -2 empty image
    };

    /** The type id of the entry that closes every table; no lookup ever finds it. */
    constexpr int filterListTerminatorId = 102;

    //==============================================================================
    // The catalogue of built-in filter types, in three tables: sources, transformation filters and
    // generators. A table is built on the first call of its accessor (at start-up, on the message
    // thread, before any filter is made) and only read afterwards, from any thread. Every table
    // ends with a terminator entry of type id 102; walks over a table stop there.
    //
    // Each accessor answers the table's first entry and marks the table as requested.

    const FilterTypeDescriptor* builtInSourceFilters();
    const FilterTypeDescriptor* builtInGenericFilters();
    const FilterTypeDescriptor* builtInGeneratorFilters();

    /** The entry of a type id: the sources first, then the transformation filters, then the
        generators; null when none (and always for 102). */
    const FilterTypeDescriptor* findFilterTypeById (int typeId);

    /** The entry's icon (the catalogue keeps it), or null. */
    XImage* getFilterTypeIcon (int typeId);

    /** The entry's masks; 1 and 1 (image to image) when the type has no entry. */
    void getFilterTypeMasks (int typeId, int& inputMask, int& outputMask);

    /** The entry's GUID, the null UUID when the type has no entry. */
    void getFilterTypeGuid (int typeId, juce::Uuid& guid);

    /** True when the type has an entry and both its masks contain the image bit. */
    bool isImageToImageFilterType (int typeId);

    /** True when both masks contain the image bit. */
    bool isImageToImageMasks (int inputMask, int outputMask) noexcept;

    /** True for the types the style database keeps out of its lists (1 and 28). */
    bool isHiddenFilterType (int typeId) noexcept;

    /** Append every entry of the table in order, terminator excluded; 2 for a null array, else 0. */
    int listSourceFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries);
    int listTransformationFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries);
    int listGeneratorFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries);

    /** Builds every table not built yet, then deletes every icon. */
    void releaseFilterTypeIcons();

    /** Deletes the icons of the tables that have been requested, without building the others. */
    void clearFilterTypeTables();

    /** Parses a GUID text: hexadecimal digit pairs in text order, any other character (such as a
        brace) skipped, padded with zero bytes to 16 bytes. */
    juce::Uuid parseFilterTypeGuid (const char* text);

    //==============================================================================
    /** The mask bit of a pin kind: image 1, curve 2, palette 4, strokes 8, mesh 16, vector field
        32, anything else 0. */
    int pinKindToMask (const PinType& type) noexcept;

    /** The OR of pinKindToMask over the filter's input (output) pins in index order; with
        `connectedOnly`, pins that are not connected are skipped. */
    int getFilterInputMask (GenericFilter& filter, bool connectedOnly);
    int getFilterOutputMask (GenericFilter& filter, bool connectedOnly);
}
