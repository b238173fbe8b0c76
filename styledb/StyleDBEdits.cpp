// The edits of the style database that reach files, records and the style browser.
#include "styledb/StyleDB.h"
#include "styledb/IStyleBrowser.h"
#include "styledb/IStyleBrowserFrame.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleDBVisitors.h"
#include "foundation/FolderHelpers.h"
#include "foundation/MessageBoxes.h"
#include "kernels/GeometricKernels.h"

namespace quill
{
    // Builds a fresh record, hangs it on the new or existing item, gives a new item its node, and
    // only then writes the file. The database is saved and the listeners are told after the file
    // has been written, so a failed write reaches neither.
    StyleDBGraphicsStyle* StyleDB::saveStyle (const juce::String& name, const juce::String& description, CategoryTreeItem* category,
                                              const juce::XmlElement* graphXml, const XImage* image, StyleDBGraphicsStyle* existing,
                                              IStyleBrowser* browser, juce::Uuid* outUuid, bool system)
    {
        std::unique_ptr<XImage> thumbnail;

        // Without an image the thumbnail stays null, and the setThumbnail call below then clears
        // the item's cached one.
        if (image != nullptr)
            createThumbnail (image, 200, thumbnail, nullptr);

        StyleDBGraphicsStyle::Ptr style (existing != nullptr ? existing : new StyleDBGraphicsStyle());
        // For an existing style this may read the file for the first time, which can move the
        // style to the identifier in its file. It therefore has to come before getUuid is used for
        // the new record.
        GraphicsStyle::Ptr old (existing != nullptr ? existing->getGraphicsStyle() : nullptr);
        // An existing style keeps the size it was created at; a new one takes the size of the
        // current canvas.
        const auto size = old != nullptr ? juce::Point<int> (old->getCreationWidth(), old->getCreationHeight())
                                         : getCurrentCanvasSize();

        GraphicsStyle::Ptr record (new GraphicsStyle (name, description, XImage::copy (thumbnail.get(), nullptr),
                                                      graphXml != nullptr ? std::make_unique<juce::XmlElement> (*graphXml) : nullptr,
                                                      style->getUuid(), size.x, size.y, false));

        // The new record replaces the old one completely, so the canvas type and version have to
        // be carried over by hand.
        if (old != nullptr)
        {
            record->setCanvasType (old->getCanvasType());
            record->setVersion (old->getVersion());
        }

        style->setName (name);
        style->setDescription (description);
        style->setFileName (StyleDBLoader::makeLegalFileName (name, ".style"));
        // From here on the item's setters reach the new record. setSystem has to follow this line,
        // because it passes the flag to whichever record is loaded at that moment.
        style->setGraphicsStyle (record.get());
        record->setId (style->getUuid());
        style->setSystem (system);
        style->setThumbnail (thumbnail.get(), true);

        CategoryTreeItem* node = nullptr;
        CategoryTreeItem::Ptr newNode;

        // An existing style stays where it is in the tree and the category argument is ignored.
        // The node is null when no node shows the style; the path is then empty and the browser is
        // not asked to show anything.
        if (existing != nullptr)
        {
            node = findCategoryOfItem (existing);
        }
        else
        {
            // Added without notification, since the item may be taken out again if its file cannot
            // be written.
            addItem (style.get(), false);
            newNode = new CategoryTreeItem (style.get());
            node = category != nullptr ? category->addChild (newNode.get()) : newNode.get();

            if (category == nullptr)
                addRootCategory (node);
        }

        StyleDBLoader loader;

        // Any result other than 0 counts as failure.
        if (loader.saveGraphicsStyle2File (*style, {}, node != nullptr ? node->getPath() : juce::String(), existing != nullptr) != 0)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS ("Failed to save file"));

            // A new style without its file would be dropped silently at the next load: take it
            // out now, so the database never lists it.
            if (existing == nullptr)
            {
                // The node hangs either under the category or among the roots. newNode and style
                // still hold references, so both objects outlive their removal here.
                if (auto* parent = newNode->getParent())
                    parent->removeChild (newNode.get());
                else
                    removeRootCategory (newNode.get());

                eraseItemEntry (style->getUuid());
            }

            return nullptr;
        }

        // Written on success only; after a failure the caller's variable is unchanged.
        if (outUuid != nullptr)
            *outUuid = style->getUuid();

        if (browser != nullptr && node != nullptr)
            browser->showNode (node);

        loader.saveDatabase();
        // Listeners find the database already saved. A new version of an existing style is
        // announced as an added item too.
        fireItemAdded (style.get(), node);
        return style.get();
    }

    // Names the preset's file, stores the item in the map, writes the file, then hangs one node
    // under each node of the style. The database is saved last, when the tree is complete. The
    // item is added without notification, so nodeListener is what reports the new nodes.
    void StyleDB::addPreset (Preset* preset, const juce::Uuid& styleUuid, std::function<void (CategoryTreeItem*)> nodeListener)
    {
        StyleDBItem::Ptr style (findItem (styleUuid));

        if (style == nullptr || preset == nullptr)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Style does not exist"));
            return;
        }

        StyleDBPreset::Ptr item (new StyleDBPreset (preset));

        // "{style}_{preset}" can name another preset's file ("a_b" + "c" and "a" + "b_c", or two
        // names cut at the same length): a suffix keeps every preset its own file.
        const auto base = StyleDBLoader::makeLegalFileName (style->getNameCopy() + "_" + preset->getName(), {});
        const auto folder = StyleDBLoader::getStylesFolder();
        juce::StringArray taken;

        {
            // Preset items are checked as well as the folder, because an item can claim a name
            // whose file is not on disk. Names are compared in lower case, so "Glow_Soft.preset"
            // and "glow_soft.preset" count as the same file.
            juce::Array<StyleDBItem*> items;
            getAllItems (items, false, true);

            for (auto* other : items)
                if (dynamic_cast<StyleDBPreset*> (other) != nullptr)
                    taken.add (other->getFileName().toLowerCase());
        }

        auto fileName = StyleDBLoader::makeLegalFileName (base, ".preset");

        // The plain name is tried first and the suffix starts at 2. If "Glow_Soft.preset" is
        // taken, the next candidates are "Glow_Soft_2.preset" and "Glow_Soft_3.preset".
        for (int n = 2; taken.contains (fileName.toLowerCase()) || findFileInFolder (folder.getFullPathName(), fileName) != juce::File(); ++n)
            fileName = StyleDBLoader::makeLegalFileName (base + "_" + juce::String (n), ".preset");

        item->setFileName (fileName);
        item->setStyle (style.get());
        item->setName (preset->getName());

        if (preset->hasThumbnail())
            item->setThumbnail (preset->getThumbnail(), true);

        addItem (item.get(), false);
        item->saveFile();
        item->setSystem (false);

        juce::Array<CategoryTreeItem*> nodes;
        findNodesOfItem (styleUuid, nodes, true);

        for (auto* styleNode : nodes)
        {
            // Each style node needs a preset node of its own, all sharing the one item. A style
            // with a normal node and a shortcut gets two preset nodes, the second marked as a
            // shortcut.
            auto* presetNode = new CategoryTreeItem (item.get());
            presetNode->setShortcut (styleNode->isShortcut());
            styleNode->addChild (presetNode);

            // Called after the child is attached, so the listener already finds the preset below
            // the node.
            if (nodeListener)
                nodeListener (styleNode);
        }

        StyleDBLoader loader;
        loader.saveDatabase();
    }

    // Can be repeated with the same identifier without creating duplicates. An item that already
    // exists keeps its name, description and type; the arguments are used only for a new one.
    StyleDBBuiltInFilter* StyleDB::addBuiltInFilter (const juce::String& name, const juce::String& description, int filterType,
                                                     const XImage*, CategoryTreeItem* category, const juce::Uuid& uuid)
    {
        StyleDBBuiltInFilter::Ptr filter;

        if (auto* existing = findItem (uuid))
        {
            filter = dynamic_cast<StyleDBBuiltInFilter*> (existing);

            if (filter == nullptr)
                return nullptr;

            // One node anywhere in the tree is enough: the filter is not added again even if that
            // node lies in a different category.
            if (findCategoryOfItem (filter.get()) != nullptr)
                return filter.get();
        }
        else
        {
            filter = new StyleDBBuiltInFilter (name);
            filter->setFilterType (filterType);
            filter->setDescription (description);
            filter->setUuid (uuid);
            addItem (filter.get(), false);
        }

        // Without a category the item is only in the map. A later call that names a category then
        // gives it its node.
        if (category != nullptr)
            category->addChild (new CategoryTreeItem (filter.get()));

        return filter.get();
    }

    // Works in two passes: the browser's entries first yield the set of items to spare, then a
    // visitor goes through the database's items with that set. Null entries and views are skipped.
    int StyleDB::releaseThumbnails (IStyleBrowserFrame* browser)
    {
        // Kept by item, not by entry, so an item on screen in one view is spared even if the other
        // view has it scrolled away. If the set stays empty, nothing is spared.
        std::set<const StyleDBItem*> kept;

        // The browser's entries belong to the message thread; elsewhere they are left alone.
        if (browser != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        {
            for (int v = 0; v < 2; ++v)
            {
                auto* view = browser->getView (v);

                if (view == nullptr)
                    continue;

                const bool shown = (view->getFlags() & IStyleBrowserFrame::View::showsThumbnails) != 0;

                for (int i = 0; i < view->getNumEntries(); ++i)
                {
                    auto* entry = view->getEntry (i);

                    if (entry == nullptr)
                        continue;

                    // All three conditions are needed. In a view that shows no thumbnails, even
                    // entries on screen drop their cached images and do not protect their item.
                    if (shown && entry->isVisible() && (entry->getState() & IStyleBrowserFrame::Entry::onScreen) != 0)
                    {
                        if (auto* node = entry->getNode(); node != nullptr && node->getItem() != nullptr)
                            kept.insert (node->getItem());
                    }
                    else
                    {
                        entry->freeCachedImages();
                    }
                }
            }
        }

        StyleWalker walker (kept);
        visitItems (walker);
        return walker.count;
    }
}
