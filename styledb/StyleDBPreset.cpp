/*
 * Ties a preset item to its style, its record and its ".preset" file. The record and the cached
 * thumbnail come from the file through a short-lived StyleDBLoader when first asked for, and the
 * style comes from the parent of the preset's node unless it has been bound already.
 * PresetStyleSetTraverser does that binding for a whole tree in one walk. PresetCleanerTraverser
 * works in two steps: the walk gathers the nodes of presets without a style, then removeCollected
 * takes them out of the tree and the item map.
 */
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBOperation.h"
#include "styledb/StyleFactories.h"

namespace quill
{
    StyleDBPreset::StyleDBPreset()
    {
        setThumbnailName ("page.png");
    }

    StyleDBPreset::StyleDBPreset (Preset* record) : preset (record)
    {
        setThumbnailName ("page.png");

        if (record != nullptr)
        {
            record->setPresetId (getUuid());
            setName (record->getName());

            if (record->hasThumbnail())
            {
                // The item caches its own copy, so its thumbnail does not depend on how long the
                // record keeps its image.
                replaceCachedThumbnail (XImage::copy (record->getThumbnail(), nullptr));
                fireThumbnailChanged();
            }
        }
    }

    StyleDBPreset::~StyleDBPreset() = default;

    StyleDBItem* StyleDBPreset::getStyle (StyleDB* db)
    {
        if (style == nullptr)
        {
            if (db == nullptr)
                db = StyleDB::getInstance();

            // The lock covers both the search and the binding. A search that finds no parent
            // leaves the style null, so the next call searches again.
            const juce::ScopedLock sl (db->getLock());
            style = db->getParentItem (this);
        }

        return style.get();
    }

    void StyleDBPreset::setStyle (StyleDBItem* s)
    {
        if (s != style.get())
            style = s;
    }

    Preset* StyleDBPreset::getPreset()
    {
        // A failed read leaves the record null and is not remembered: each later call tries the
        // file again.
        if (preset == nullptr)
        {
            StyleDBLoader loader;
            preset = loader.loadPresetFile (fileName, false, nullptr, 255);
        }

        return preset.get();
    }

    int StyleDBPreset::saveFile()
    {
        StyleDBLoader loader;
        return loader.savePresetFile (*this, {});
    }

    std::unique_ptr<IThumbnailRequest> StyleDBPreset::requestThumbnail (IThumbnailLoaderListener* listener)
    {
        // Held through the file read in getPreset and through the listener call below, so a
        // listener runs with this lock taken.
        const juce::ScopedLock sl (thumbnailLock);
        auto* record = getPreset();

        if (record == nullptr)
            return {};

        if (! record->hasThumbnail())
            return std::make_unique<ThumbnailRequest> (this, listener);

        // With the image at hand the listener is told before this method returns, and the empty
        // result means there is no request to wait for.
        if (listener != nullptr)
            listener->thumbnailLoaded (record->getThumbnail(), nullptr);

        return {};
    }

    XImage* StyleDBPreset::getThumbnail()
    {
        const juce::ScopedLock sl (thumbnailLock);

        if (thumbnail == nullptr)
        {
            // Reads the image straight from the preset file, without loading the record or binding
            // a style.
            StyleDBLoader loader;
            thumbnail = loader.loadPresetThumbnail (fileName);
        }

        return thumbnail.get();
    }

    void StyleDBPreset::saveToXml (juce::XmlElement& e) const
    {
        // The class name is the key under which getStyleDBItemFactories holds the maker of
        // presets, so the two strings must stay equal.
        e.setAttribute ("class", "preset");
        StyleDBItem::saveToXml (e);
        e.setAttribute ("filename", fileName);
    }

    void StyleDBPreset::loadFromXml (const juce::XmlElement& e)
    {
        StyleDBItem::loadFromXml (e);
        fileName = e.getStringAttribute ("filename");
    }

    std::unique_ptr<StyleDBStyleFactory> StyleDBPreset::createStyleFactory()
    {
        return std::make_unique<StyleFactoryForPreset> (this);
    }

    int StyleDBPreset::getPermittedOperations (bool shortcut)
    {
        // A shortcut can only be applied. The preset itself gives 0x4000000 | 0x10000 = 0x4010000,
        // which shares a bit with AnyDelete and so reacts to the Delete key.
        return shortcut ? (int) StyleDBOperation::Apply : StyleDBOperation::Apply | StyleDBOperation::DeletePreset;
    }

    // The pin masks use the bound style only and start no search, so they are 0 until getStyle,
    // setStyle or a traverser has bound one.
    int StyleDBPreset::getInputPinMask()   { return style != nullptr ? style->getInputPinMask() : 0; }
    int StyleDBPreset::getOutputPinMask()  { return style != nullptr ? style->getOutputPinMask() : 0; }

    bool StyleDBPreset::deleteFile()
    {
        StyleDBLoader loader;
        return loader.deleteItemFile (fileName);
    }

    void StyleDBPreset::updateFrom (StyleDBItem& other, MergeLog& log)
    {
        StyleDBItem::updateFrom (other, log);

        if (auto* p = dynamic_cast<StyleDBPreset*> (&other))
        {
            // Names that differ only in case are not logged, yet the other item's spelling is
            // still taken over below.
            if (! fileName.equalsIgnoreCase (p->fileName))
                log.addLine (getNameCopy() + ": Filename changed to " + p->fileName);

            fileName = p->fileName;
        }
    }

    void StyleDBPreset::setThumbnail (const XImage* image, bool notify)
    {
        // A null image empties the cache, and does so without a notification whatever notify says.
        replaceCachedThumbnail (image != nullptr ? XImage::copy (image, nullptr) : nullptr);

        if (image != nullptr && notify)
            fireThumbnailChanged();
    }

    std::unique_ptr<XImage> StyleDBPreset::loadFileThumbnail()
    {
        StyleDBLoader loader;
        return loader.loadPresetThumbnail (fileName);
    }

    void StyleDBPreset::getItemInfo (StyleItemInfo& info)
    {
        if (style != nullptr)
        {
            style->getItemInfo (info);
            // The style fills in the whole information first, its own name included, so the
            // preset's name has to be written afterwards.
            info.name = getNameCopy();
        }
    }

    //==============================================================================
    void PresetStyleSetTraverser::visitStyle (StyleDBGraphicsStyle* s)         { current = s; }
    void PresetStyleSetTraverser::visitBuiltInFilter (StyleDBBuiltInFilter* f) { current = f; }
    // Relies on the walk meeting a style before its presets: the order A, p1, p2, B, p3 binds p1
    // and p2 to A and p3 to B. A preset met before any style is unbound.
    void PresetStyleSetTraverser::visitPreset (StyleDBPreset* p)               { p->setStyle (current); }

    void PresetStyleSetTraverser::visitNode (CategoryTreeItem* node)
    {
        if (auto* item = node->getItem())
            item->accept (*this);
    }

    void PresetCleanerTraverser::visitNode (CategoryTreeItem* node)
    {
        if (auto* item = node->getItem())
            item->accept (*this);
    }

    void PresetCleanerTraverser::visitPreset (StyleDBPreset* p)
    {
        auto* db = StyleDB::getInstance();

        // getStyle may bind a style as a side effect, so only presets with neither a bound style
        // nor a parent item go on.
        if (p->getStyle (db) != nullptr)
            return;

        if (auto* node = db->findCategoryOfItem (p))
            collected.addIfNotAlreadyThere (node);
    }

    void PresetCleanerTraverser::removeCollected()
    {
        auto* db = StyleDB::getInstance();
        const juce::ScopedLock sl (db->getLock());

        // The collected pointers own nothing. These references keep every node alive until the
        // loop ends, even when removing one node drops the last other reference to another.
        juce::ReferenceCountedArray<CategoryTreeItem> held;

        for (auto* node : collected)
            held.add (node);

        for (auto* node : held)
        {
            if (auto* parent = node->getParent())
                parent->removeChild (node);
            else
                db->removeRootCategory (node);

            if (auto* item = node->getItem())
                db->eraseItemEntry (item->getUuid());
        }

        collected.clear();
    }
}
