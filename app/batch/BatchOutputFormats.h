#pragma once

#include "foundation/FileTypeFilterList.h"

namespace quill
{
    /** The file types of the batch panels. */
    namespace BatchOutputFormats
    {
        /** The output types in their order (item id = position + 1): JPEG, PNG, Bitmap, TGA, GIF,
            TIF, each with its description and patterns. */
        const FileTypeFilterList& getOutputTypes();

        /** An entry's extension: its first pattern without the "*" (".jpg"). */
        juce::String getExtension (int index);

        /** Fills a combo box with the output types (no item selected). */
        void fillCombo (juce::ComboBox& combo);

        /** The types the batch reads, for the file browser: every image type with PSD and SVG. */
        const FileTypeFilterList& getInputTypes();
    }
}
