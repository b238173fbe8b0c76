/*
 * Holds what the kinds of database item share: identity, text fields, a thumbnail loaded on
 * demand, the XML form, merging and change listeners. Loading fills the fields from an element and
 * saving writes them back, while updateFrom lays another item's values over them and logs the
 * differences. The name, the cached thumbnail and the listener list each have their own lock, so a
 * slow image load does not hold up a reader of the name.
 */
#include "styledb/StyleDBItem.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBOperation.h"
#include "styledb/StyleFactories.h"
#include "foundation/FileFinder.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill
{
    StyleDBItem::StyleDBItem() = default;
    StyleDBItem::StyleDBItem (const juce::String& n) : name (n) {}
    StyleDBItem::StyleDBItem (const juce::String& n, const juce::Uuid& u) : name (n), uuid (u) {}

    StyleDBItem::~StyleDBItem() = default;

    // Serves the listener inside the call, so the null result means there is no request to wait
    // for or cancel. The image is deleted when the block ends; a listener that needs it longer has
    // to copy it.
    std::unique_ptr<IThumbnailRequest> StyleDBItem::requestThumbnail (IThumbnailLoaderListener* listener)
    {
        if (listener != nullptr && thumbnailName.isNotEmpty())
        {
            auto image = FileFinder::getInstance()->findFile (thumbnailName).loadImage();
            listener->thumbnailLoaded (image.get(), nullptr);
        }

        return {};
    }

    XImage* StyleDBItem::getThumbnail()
    {
        // The lock spans the check and the load, so two threads asking at once load the image only
        // once.
        const juce::ScopedLock sl (thumbnailLock);

        // The base form caches what it loads, so the item keeps ownership as with every other kind.
        if (thumbnail == nullptr && thumbnailName.isNotEmpty())
            thumbnail = FileFinder::getInstance()->findFile (thumbnailName).loadImage();

        return thumbnail.get();
    }

    void StyleDBItem::setUuid (const juce::Uuid& newUuid)  { uuid = newUuid; }

    void StyleDBItem::setName (const juce::String& newName)
    {
        const juce::ScopedLock sl (nameLock);
        name = newName;
    }

    const juce::String& StyleDBItem::getName() const
    {
        const juce::ScopedLock sl (nameLock);
        return name;
    }

    juce::String StyleDBItem::getNameCopy() const
    {
        const juce::ScopedLock sl (nameLock);
        return name;
    }

    void StyleDBItem::setSystem (bool flag)  { system = flag; }

    void StyleDBItem::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("uuid", uuid.toString());
        e.setAttribute ("thumbnailname", thumbnailName);
        e.setAttribute ("name", getNameCopy());
        e.setAttribute ("systemstyle", system ? 1 : 0);
        e.setAttribute ("description", description);
    }

    juce::Uuid StyleDBItem::parseUuid (const juce::String& text)
    {
        return parseFilterTypeGuid (text.toRawUTF8());
    }

    // An element without "uuid" gives the null identifier, and one without "systemstyle" gives a
    // system item. The name goes through the virtual setName, so a derived override runs during
    // loading.
    void StyleDBItem::loadFromXml (const juce::XmlElement& e)
    {
        // The caller (the loader) has given the item the identifier of the element already; it is
        // read again so that an item loaded on its own ends up the same.
        uuid = e.hasAttribute ("uuid") ? parseUuid (e.getStringAttribute ("uuid")) : juce::Uuid::null();
        thumbnailName = e.getStringAttribute ("thumbnailname");
        setName (e.getStringAttribute ("name"));
        description = e.getStringAttribute ("description");
        system = e.getBoolAttribute ("systemstyle", true);
    }

    bool StyleDBItem::hasPresets()
    {
        auto* db = StyleDB::getInstance();
        // Held over both the search and the walk, so code that takes the same lock cannot change
        // the tree in between.
        const juce::ScopedLock sl (db->getLock());

        if (auto* node = db->findCategoryOfItem (this))
        {
            juce::Array<CategoryTreeItem*> children;
            node->getActiveChildren (children, false);
            return ! children.isEmpty();
        }

        return false;
    }

    std::unique_ptr<StyleDBStyleFactory> StyleDBItem::createStyleFactory()  { return {}; }

    int StyleDBItem::getPermittedOperations (bool)
    {
        return StyleDBOperation::MoveTo | StyleDBOperation::SendShortcutToFavorites | StyleDBOperation::SendShortcutTo;
    }

    void StyleDBItem::updateFrom (StyleDBItem& other, MergeLog& log)
    {
        {
            // Both names stay locked while they are compared and copied. A change of letter case
            // alone, "Blur" to "blur", is taken over without a log line.
            const juce::ScopedLock sl1 (nameLock);
            const juce::ScopedLock sl2 (other.nameLock);

            if (! name.equalsIgnoreCase (other.name))
                log.addLine (name + ": Name changed to " + other.name);

            name = other.name;
        }

        // Later lines carry the new name: after "Blur: Name changed to Glow" comes "Glow:
        // Thumbnail changed".
        const auto currentName = getNameCopy();

        if (! thumbnailName.equalsIgnoreCase (other.thumbnailName))
            log.addLine (currentName + ": Thumbnail changed");

        thumbnailName = other.thumbnailName;

        if (! description.equalsIgnoreCase (other.description))
            log.addLine (currentName + ": Description changed");

        description = other.description;

        // Only the step to a system style is logged; the step back is taken over silently.
        if (other.system && ! system)
            log.addLine (currentName + ": Became system style");

        system = other.system;
    }

    void StyleDBItem::releaseThumbnail()
    {
        replaceCachedThumbnail (nullptr);
    }

    // Assigning deletes the old image, which ends the life of pointers handed out earlier by
    // getThumbnail.
    void StyleDBItem::replaceCachedThumbnail (std::unique_ptr<XImage> image)
    {
        const juce::ScopedLock sl (thumbnailLock);
        thumbnail = std::move (image);
    }

    void StyleDBItem::addListener (IStyleDBItemListener* l)
    {
        const juce::ScopedLock sl (listenerLock);
        // One entry per listener, so a single removeListener is enough.
        listeners.addIfNotAlreadyThere (l);
    }

    void StyleDBItem::removeListener (IStyleDBItemListener* l)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeFirstMatchingValue (l);
    }

    void StyleDBItem::fireThumbnailChanged()
    {
        // The callbacks run over a copy with the lock released, so a listener may add or remove
        // listeners from thumbnailChanged without disturbing the loop.
        juce::Array<IStyleDBItemListener*> copy;

        {
            const juce::ScopedLock sl (listenerLock);
            copy = listeners;
        }

        for (auto* l : copy)
            l->thumbnailChanged (this);
    }
}
