#pragma once

#include "psdproject/PSDFileImporterBase.h"

namespace quill
{
    /** Imports a PSD file into the project of the content it was made with: the embedded merged
        image or the computed one as one image object, or one image object per layer ("F [L]"),
        each loading its layer through its image source. The created objects are listed; the
        caller takes the first. */
    class PSDFileImporter : public PSDFileImporterBase
    {
    public:
        explicit PSDFileImporter (IPSDImportTarget& target);

        const juce::Array<Object*>& getCreatedObjects() const noexcept  { return created; }

    protected:
        int importEmbedded (bool adapt) override;
        int importLayers (bool adapt) override;
        int importCalculated (bool adapt) override;
        bool supportsLayers() const override       { return true; }
        bool offersAlphaOption() const override    { return true; }

    private:
        juce::Array<Object*> created;
    };

    /** Imports a PSD file as one picture (the embedded or the computed merged image) for callers
        that want only an image; layers are not supported (19). */
    class PSDImageImporter : public PSDFileImporterBase
    {
    public:
        PSDImageImporter();

        /** A copy of the imported picture, or null. */
        std::unique_ptr<XImage> getImageCopy() const;

    protected:
        int importEmbedded (bool adapt) override;
        int importLayers (bool adapt) override;
        int importCalculated (bool adapt) override;
        bool supportsLayers() const override       { return false; }
        bool offersAlphaOption() const override    { return true; }

    private:
        std::unique_ptr<XImage> image;
    };
}
