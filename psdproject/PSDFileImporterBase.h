#pragma once

#include "psd/PSDFileLoader.h"
#include "psd/PSDImportSettings.h"
#include "psdproject/IPSDImportTarget.h"

namespace quill
{
    /** The loaded file an importer works on; it can read the file again in another read mode. */
    class PSDFileImporterInternals
    {
    public:
        explicit PSDFileImporterInternals (juce::String path) : path (std::move (path)) {}

        /** Reads the file (flags 0) in the read mode; false when the read failed. */
        bool load (int readMode);

        PSDFile* getFile() const noexcept                { return file.get(); }
        const juce::String& getPath() const noexcept     { return path; }

    private:
        juce::String path;
        std::unique_ptr<PSDFile> file;
    };

    /** What the user may choose in the import dialog. */
    struct PSDImportChoices
    {
        juce::String path;
        /** The layer choices (calculated, layers as objects) are offered. */
        bool allowLayers = false;
        /** The alpha toggle is offered. */
        bool offerAlpha = false;
        bool simpleLayout = false;
    };

    /** The import of one PSD file: asks the user how (when the file has layers or an undeclared
        alpha channel), then imports as the embedded merged image (mode 0), one object per layer
        (1) or the merged image computed from the layers (2). Message thread. */
    class PSDFileImporterBase
    {
    public:
        /** `target` receives created objects; may be null for importers that make none. */
        explicit PSDFileImporterBase (IPSDImportTarget* target);
        virtual ~PSDFileImporterBase();

        /** 0 success, 1 the file failed to read or has no merged image, 17 the user cancelled the
            dialog, 19 a mode the importer does not support. `adapt`: the object is centred and
            the variation adapts (embedded) or the PSD canvas is centred in the canvas (layers). */
        int importFile (const juce::String& path, bool adapt);

        /** The same with given settings, asking nothing (a project reloading its canvas image). */
        int importFileWithMode (const juce::String& path, bool adapt, const PSDImportSettings& settings);

        const PSDImportSettings& getSettings() const noexcept    { return settings; }

        /** Runs the import dialog through the dialog service: true with the user's choice, false
            when cancelled. Replaceable for callers that decide otherwise. */
        std::function<bool (const PSDImportChoices&, PSDFile& file, PSDImportSettings& chosen)> askUser;

        /** True when the merged image has a transparency channel without a display record. */
        static bool hasUndeclaredAlpha (PSDFile& file);

    protected:
        virtual int importEmbedded (bool adapt) = 0;
        virtual int importLayers (bool adapt) = 0;
        virtual int importCalculated (bool adapt) = 0;
        virtual bool supportsLayers() const = 0;
        virtual bool offersAlphaOption() const = 0;

        int dispatch (bool adapt);

        PSDImportSettings settings;
        IPSDImportTarget* target;
        std::unique_ptr<PSDFileImporterInternals> internals;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDFileImporterBase)
    };
}
