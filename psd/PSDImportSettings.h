#pragma once

namespace quill
{
    /** The result codes of PSD import, loading and export. */
    namespace PSDResult
    {
        inline constexpr int ok = 0;
        /** The file failed to read or write, has no merged image, or there is nothing to export. */
        inline constexpr int failed = 1;
        /** No layer record with the asked block name. */
        inline constexpr int layerMissing = 5;
        /** An export mode other than 0 to 3. */
        inline constexpr int modeOutOfRange = 8;
        /** An image source could not read the PSD file (or it has no image, or the search failed). */
        inline constexpr int unreadable = 16;
        /** The user cancelled the dialog or a colour conversion. */
        inline constexpr int cancelled = 17;
        /** An import mode that the importer does not support. */
        inline constexpr int modeNotSupported = 19;
    }

    /** How a PSD file is imported; kept by each importer and stored with a project's canvas
        ("psdimportmode", "psdforcealphachannel"). */
    struct PSDImportSettings
    {
        enum Mode { embedded = 0, layersAsObjects = 1, calculated = 2 };

        /** 0 flattened image (embedded), 1 layers as objects, 2 flattened image (calculated). */
        int importMode = embedded;
        /** Treat the merged image's first extra channel as transparency even without a channel
            display record for it. */
        bool forceAlpha = false;
    };
}
