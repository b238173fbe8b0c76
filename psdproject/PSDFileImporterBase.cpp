/*
 * Loads a PSD file, settles how it is to be imported and passes control to the subclass.
 * importFile() asks through `askUser` when there is something to choose, while
 * importFileWithMode() takes the settings as given. Both fill `internals` and `settings` before
 * dispatch(), and the import methods rely on that order.
 */
#include "psdproject/PSDFileImporterBase.h"
#include "psdproject/PSDFileImportDialog.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    // The previous file is replaced even if the read fails, so getFile() should be used only after
    // a true result.
    bool PSDFileImporterInternals::load (int readMode)
    {
        PSDFileLoader loader (path, 0);
        file = loader.load (readMode, {});
        return ! loader.wasLoadFailed();
    }

    //==============================================================================
    PSDFileImporterBase::PSDFileImporterBase (IPSDImportTarget* t)
        : target (t)
    {
        askUser = [] (const PSDImportChoices& choices, PSDFile& file, PSDImportSettings& chosen)
        {
            return PSDFileImportDialog::run (choices, file, chosen);
        };
    }

    PSDFileImporterBase::~PSDFileImporterBase() = default;

    // The channel with id -1 holds the transparency; the first one found decides. Without such a
    // channel the answer is false.
    bool PSDFileImporterBase::hasUndeclaredAlpha (PSDFile& file)
    {
        auto& merged = file.getMergedImageBlock();
        int opacity = 0;

        for (int i = 0; i < merged.getNumChannels(); ++i)
            if (auto* c = merged.getChannel (i); c != nullptr && c->getId() == -1)
                return ! merged.hasChannelDisplayInfo (*c, opacity);

        return false;
    }

    int PSDFileImporterBase::importFile (const juce::String& path, bool adapt)
    {
        internals = std::make_unique<PSDFileImporterInternals> (path);

        {
            const ScopedWaitCursor waitCursor;

            // Read mode 1 is enough for the merged image and the layer records the choices depend
            // on.
            if (! internals->load (1))
                return PSDResult::failed;
        }

        auto& file = *internals->getFile();
        const bool offerAlpha = hasUndeclaredAlpha (file) && offersAlphaOption();

        // A file without layers and without an undeclared alpha channel leaves nothing to choose,
        // so no dialog appears.
        if (file.getLayerCount() != 0 || offerAlpha)
        {
            PSDImportChoices choices;
            choices.path = path;
            choices.allowLayers = file.getLayerCount() != 0 && supportsLayers();
            choices.offerAlpha = offerAlpha;
            choices.simpleLayout = target != nullptr && target->isSimpleLayout();
            PSDImportSettings chosen;

            // An empty `askUser` counts as a cancel, and `settings` keeps its former value.
            if (! askUser || ! askUser (choices, file, chosen))
                return PSDResult::cancelled;

            settings = chosen;
        }
        else
        {
            // Resets what an earlier import with this importer may have left.
            settings = {};
        }

        return dispatch (adapt);
    }

    int PSDFileImporterBase::importFileWithMode (const juce::String& path, bool adapt, const PSDImportSettings& given)
    {
        internals = std::make_unique<PSDFileImporterInternals> (path);

        if (! internals->load (1))
            return PSDResult::failed;

        settings = given;
        return dispatch (adapt);
    }

    int PSDFileImporterBase::dispatch (bool adapt)
    {
        switch (settings.importMode)
        {
            case PSDImportSettings::embedded:        return importEmbedded (adapt);
            case PSDImportSettings::layersAsObjects: return importLayers (adapt);
            case PSDImportSettings::calculated:      return importCalculated (adapt);
            default:                                 return PSDResult::modeNotSupported;
        }
    }
}
