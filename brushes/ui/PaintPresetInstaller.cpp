/*
 * Installs paint presets from a single XML file or from the entries of a zip package into the
 * preset library. Both routes hand each parsed root element to installElement(), which counts what
 * the library accepted. install() resets the count and flags first and saves once at the end, so
 * presets stored before an abort are kept and saved too.
 */
#include "brushes/ui/PaintPresetInstaller.h"
#include "brushes/ui/BrushFileSaving.h"
#include "brushes/library/BrushPresets.h"
#include "foundation/DialogService.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/XmlHelpers.h"
#include "io/XmlReader.h"
#include "shell/dialogs/WaitDialog.h"

namespace quill
{
    PaintPresetInstaller::PaintPresetInstaller (const juce::File& f) : file (f) {}

    // Just raises a flag, which installPackage() tests before its next entry; the single-file
    // route doesn't look at it.
    void PaintPresetInstaller::abortRequested (bool& handled)
    {
        aborted = true;
        handled = true;   // the loop closes the dialog after the current entry
    }

    void PaintPresetInstaller::install()
    {
        installedCount = 0;
        aborted = false;
        saved = true;

        if (file.getFileExtension().equalsIgnoreCase (".zip"))
        {
            installPackage();
        }
        else
        {
            ScopedWaitCursor waitCursor;
            juce::String error;

            if (auto root = parseXmlFileChecked (file, error))
                installElement (*root);
        }

        // Nothing is saved when no preset was accepted, and saved is then true. It therefore
        // reports a failed save, not whether anything was installed; installedCount tells that.
        saved = installedCount == 0 || savePaintPresetsOrWarn();
    }

    void PaintPresetInstaller::installPackage()
    {
        juce::ZipFile zip (file);
        const int n = zip.getNumEntries();

        if (n == 0)
            return;

        WaitDialog dialog (TRANS ("Installing Presets"), getMainWindow(), this);
        dialog.setProgress (0.01);

        for (int i = 0; i < n && ! aborted; ++i)
        {
            auto* entry = zip.getEntry (i);

            // The declared size rejects large entries before any unpacking; the read below has its
            // own limit.
            if (entry == nullptr || entry->isSymbolicLink || entry->uncompressedSize > maxEntryBytes)
                continue;

            std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));

            if (stream == nullptr)
                continue;

            juce::MemoryBlock bytes;
            // Reading stops one byte past the limit: an entry of exactly maxEntryBytes passes,
            // while a longer one yields maxEntryBytes + 1 bytes and is skipped.
            stream->readIntoMemoryBlock (bytes, (ssize_t) maxEntryBytes + 1);

            if ((juce::int64) bytes.getSize() > maxEntryBytes)
                continue;   // the stored size understated the entry

            juce::String error;
            auto root = parseXmlChecked (bytes.getData(), bytes.getSize(), error);

            dialog.setProgress ((double) i / n);
            // Runs the message loop for about 10 ms, so that the dialog can repaint and an abort
            // can come in. The entry already parsed is still installed after that.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            if (root != nullptr)
                installElement (*root);
        }
    }

    // Stores one preset in the category it names, replacing a preset with the same id. Roots with
    // another tag and presets that can't be read are skipped without a message, so the rest of a
    // package goes on.
    void PaintPresetInstaller::installElement (const juce::XmlElement& root)
    {
        if (! tagNameIs (&root, "BrushPreset"))
            return;

        BrushPresetCategory stored;
        std::unique_ptr<BrushPreset> preset;

        try
        {
            preset = BrushPreset::createFromXml (root, &stored);
        }
        catch (...)
        {
            return;   // not a readable preset
        }

        auto& mgr = *BrushPresetMgr::getInstance();
        auto* category = mgr.findCategoryById (stored.getId());

        if (category == nullptr)
        {
            juce::Array<BrushPresetCategory*> all;
            mgr.getCategories (all);   // the library is read before it is added to
            category = mgr.findCategoryById (stored.getId());
        }

        if (category == nullptr)
        {
            category = mgr.createCategory (stored.getName(), false);
            // The new category takes the stored id, so later presets of the same category find it
            // instead of creating another.
            category->setId (stored.getId());
        }

        // A preset of that id is replaced; the old one goes only once the new one is stored in its
        // place, so a refused replacement keeps it.
        auto* old = category->findPresetById (preset->getId());
        std::unique_ptr<BrushPreset> detached;

        // The replacement takes over the old preset's file name and order number, and so its place
        // in the category.
        if (old != nullptr)
        {
            preset->setStoredFileName (old->getStoredFileName());
            preset->setOrderNr (old->getOrderNr());
            detached = category->detachPreset (old);
        }

        // Checked after the old preset is detached, so its own name doesn't count as a clash. If
        // "Oil" is taken and the next number is 2, the preset becomes "Oil 2".
        if (auto* clash = category->findPresetByName (preset->getName()); clash != nullptr)
            preset->setName (preset->getName() + " " + juce::String (category->nextNumberForName (preset->getName())));

        // A preset that replaces nothing goes to the end: after a highest order number of 7 it
        // gets 8.
        if (detached == nullptr)
            preset->setOrderNr (category->getMaxPresetOrderNr() + 1);

        preset->addFlags (BrushPreset::newFlag);

        if (category->addPreset (std::move (preset)))
            ++installedCount;
        else if (detached != nullptr)
        {
            category->addPreset (std::move (detached));
        }
    }
}
