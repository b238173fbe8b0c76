/*
 * Implements a style whose graph and thumbnail live in a file and are read when first needed,
 * along with the requests that deliver thumbnails to listeners. The item's thumbnailLock guards
 * the loaded record and the cached thumbnail; setters pass changes on to the record if one is
 * loaded. Reading the file can re-key the item, which takes the database lock, so getGraphicsStyle
 * must not be called with thumbnailLock held. Requests register under a serial number, which lets
 * a listener cancel one without knowing whether it still exists.
 */
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBOperation.h"
#include "styledb/StyleDBVisitor.h"
#include "styledb/StyleFactories.h"
#include <atomic>
#include <map>

namespace quill
{
    StyleDBGraphicsStyle::StyleDBGraphicsStyle() = default;

    StyleDBGraphicsStyle::StyleDBGraphicsStyle (const juce::String& name, const juce::String& file, const juce::Uuid& uuid)
        : StyleDBItem (name, uuid), fileName (file)
    {
    }

    StyleDBGraphicsStyle::~StyleDBGraphicsStyle()
    {
        // The record is reference-counted and can outlive this item, so its link back must be
        // cleared. The owner is compared first because another item may have taken the record over
        // through setGraphicsStyle.
        if (loaded != nullptr && loaded->getOwner() == this)
            loaded->setOwner (nullptr);
    }

    std::unique_ptr<IThumbnailRequest> StyleDBGraphicsStyle::requestThumbnail (IThumbnailLoaderListener* listener)
    {
        const juce::ScopedLock sl (thumbnailLock);

        if (listener != nullptr)
        {
            // A cached image is delivered inside this call, with a null request and with
            // thumbnailLock still held. Otherwise the caller receives a request and must keep it:
            // destroying it before it is done makes it tell the listener to forget it.
            if (thumbnail != nullptr)
            {
                listener->thumbnailLoaded (thumbnail.get(), nullptr);
                return {};
            }

            return std::make_unique<ThumbnailRequest> (this, listener);
        }

        // With no listener the request serves only to get the missing thumbnail loaded.
        if (thumbnail == nullptr)
            return std::make_unique<ThumbnailRequest> (this, nullptr);

        return {};
    }

    XImage* StyleDBGraphicsStyle::getThumbnail()
    {
        const juce::ScopedLock sl (thumbnailLock);

        // A failed load leaves the thumbnail null, so the next call tries the file again.
        if (thumbnail == nullptr)
        {
            StyleDBLoader loader;
            thumbnail = loader.loadStyleThumbnail (fileName, nullptr, getFolder());
        }

        return thumbnail.get();
    }

    void StyleDBGraphicsStyle::setUuid (const juce::Uuid& newUuid)
    {
        StyleDBItem::setUuid (newUuid);

        // Only a record already in memory is updated. Using getGraphicsStyle here would read the
        // file, and that path can itself lead back to a change of identifier.
        if (auto* record = getLoadedGraphicsStyle())
            record->setId (newUuid);
    }

    void StyleDBGraphicsStyle::setName (const juce::String& newName)
    {
        StyleDBItem::setName (newName);

        if (auto* record = getLoadedGraphicsStyle())
            record->setFilterName (newName);
    }

    void StyleDBGraphicsStyle::setSystem (bool flag)
    {
        StyleDBItem::setSystem (flag);

        if (auto* record = getLoadedGraphicsStyle())
            record->setSystemStyle (flag);
    }

    void StyleDBGraphicsStyle::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("class", "style");
        StyleDBItem::saveToXml (e);
        e.setAttribute ("filename", fileName);
        e.setAttribute ("recommendedforrandomselection", recommendedForRandomSelection ? 1 : 0);
        // A mask that has not been read yet is written as -1 and comes back as -1, so saving the
        // database does not force the style files to be read.
        e.setAttribute ("inputpinmask", inputPinMask.load());
        e.setAttribute ("outputpinmask", outputPinMask.load());
    }

    void StyleDBGraphicsStyle::loadFromXml (const juce::XmlElement& e)
    {
        StyleDBItem::loadFromXml (e);
        // The field is set directly, so loading does not count as a rename and leaves
        // previousFileName alone. A missing attribute gives an empty file name, while the flag and
        // the masks below keep their present values.
        fileName = e.getStringAttribute ("filename");
        recommendedForRandomSelection = e.getBoolAttribute ("recommendedforrandomselection", recommendedForRandomSelection);
        inputPinMask = e.getIntAttribute ("inputpinmask", inputPinMask.load());
        outputPinMask = e.getIntAttribute ("outputpinmask", outputPinMask.load());
    }

    std::unique_ptr<StyleDBStyleFactory> StyleDBGraphicsStyle::createStyleFactory()
    {
        return std::make_unique<StyleFactoryForGraphicsStyle> (this);
    }

    // Answers null instead of reading the file, which lets setters use it without triggering a
    // load.
    GraphicsStyle* StyleDBGraphicsStyle::getLoadedGraphicsStyle() const
    {
        const juce::ScopedLock sl (thumbnailLock);
        return loaded.get();
    }

    // The first successful call reads the file and keeps the record; later calls return the same
    // one. A failed read is not remembered, so each further call tries again.
    GraphicsStyle* StyleDBGraphicsStyle::getGraphicsStyle()
    {
        GraphicsStyle::Ptr record;

        {
            const juce::ScopedLock sl (thumbnailLock);

            if (loaded != nullptr)
                return loaded.get();

            StyleDBLoader loader;
            loaded = loader.loadStyleByName (fileName, isSystem(), getFolder());

            if (loaded == nullptr)
                return nullptr;

            loaded->setOwner (this);
            // This extra reference keeps the record alive after the lock is released, even if
            // another thread replaces the loaded one meanwhile.
            record = loaded;
        }

        // Re-keyed outside the thumbnail lock: the database lock is never taken while an item's
        // thumbnail lock is held, since the browser's builder holds the database lock while it
        // reads items.
        auto* db = StyleDB::getInstance();
        const auto fileId = record->getId();

        // A file without an identifier keeps the database's one.
        if (! fileId.isNull() && fileId != getUuid())
        {
            // The lock spans the lookup and the move, so no other thread can claim the identifier
            // in between. If the database lists the style under A and the file says B, the item
            // moves to B; if another style already holds B, it stays under A.
            const juce::ScopedLock sl (db->getLock());

            if (db->findGraphicsStyle (fileId) == nullptr)
                db->changeStyleUuid (this, fileId);
        }

        return record.get();
    }

    void StyleDBGraphicsStyle::setGraphicsStyle (GraphicsStyle* record)
    {
        {
            const juce::ScopedLock sl (thumbnailLock);
            loaded = record;

            if (record != nullptr)
                record->setOwner (this);
        }

        // Done after thumbnailLock is released, because setThumbnail notifies listeners. A record
        // without a thumbnail leaves the cached one in place.
        if (record != nullptr && record->getThumbnail() != nullptr)
            setThumbnail (record->getThumbnail(), true);
    }

    int StyleDBGraphicsStyle::getPermittedOperations (bool shortcut)
    {
        using namespace StyleDBOperation;
        auto bits = StyleDBItem::getPermittedOperations (shortcut) | SaveStyleToFile | Apply | EditStyleProperties;

        // Only user styles gain DeleteStyle, and system styles cannot be moved.
        if (isSystem())
            bits &= ~MoveTo;
        else
            bits |= DeleteStyle;

        // Applied last, so a shortcut loses DeleteStyle even for a user style: removing the
        // shortcut must leave the style itself alone.
        if (shortcut)
            bits = (bits & ~(DeleteStyle | UpdateIdInStyleXml)) | DeleteShortcut;

        return bits;
    }

    void StyleDBGraphicsStyle::accept (StyleDBVisitor& visitor)  { visitor.visitStyle (this); }

    void StyleDBGraphicsStyle::saveStyleFile (bool resave, bool)
    {
        StyleDBLoader loader;
        loader.saveGraphicsStyle2File (*this, {}, {}, resave);
    }

    int StyleDBGraphicsStyle::saveFileThumbnail (const XImage* image)
    {
        StyleDBLoader loader;
        return loader.replaceStyleThumbnail (*this, image, true);
    }

    int StyleDBGraphicsStyle::readMask (std::atomic<int>& stored, const char* attribute)
    {
        // Here -1 means "not read yet" and 0 is a real value, unlike in the built-in filters. An
        // inputMask of 3 is stored on the first call, and later calls return 3 without touching
        // the record.
        if (stored.load() != -1)
            return stored.load();

        if (auto* record = getGraphicsStyle())
        {
            if (auto* element = record->getGraphElement())
            {
                stored = element->getIntAttribute (attribute, 0);
                return stored.load();
            }
        }

        // Not stored, so a style whose file cannot be read now is tried again next time.
        return 0;
    }

    int StyleDBGraphicsStyle::getInputPinMask()   { return readMask (inputPinMask, "inputMask"); }
    int StyleDBGraphicsStyle::getOutputPinMask()  { return readMask (outputPinMask, "outputMask"); }

    juce::String StyleDBGraphicsStyle::getNoPresetsText() const  { return "This style does not have any presets"; }
    juce::String StyleDBGraphicsStyle::getKindText() const       { return "Style from StyleDB"; }

    bool StyleDBGraphicsStyle::deleteFile()
    {
        StyleDBLoader loader;
        return loader.deleteItemFile (fileName);
    }

    void StyleDBGraphicsStyle::updateFrom (StyleDBItem& other, MergeLog& log)
    {
        StyleDBItem::updateFrom (other, log);

        if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (&other))
        {
            setFileName (style->getFileName());

            // The other style may read its file here. The copy goes straight to
            // replaceCachedThumbnail, without the fireThumbnailChanged that setThumbnail can add.
            if (auto* image = style->getThumbnail())
                replaceCachedThumbnail (XImage::copy (image, nullptr));
        }
    }

    void StyleDBGraphicsStyle::setFileName (const juce::String& name)
    {
        // Remembers the old name only for a real change: "Glow.style" to "Shine.style" keeps
        // "Glow.style", while a change of case alone or a repeated call leaves the remembered name
        // as it was.
        if (! name.equalsIgnoreCase (fileName))
            previousFileName = fileName;

        fileName = name;
    }

    void StyleDBGraphicsStyle::setThumbnail (const XImage* image, bool notify)
    {
        // The item keeps a copy and the image stays the caller's. Null empties the cache, so the
        // next getThumbnail reads the file.
        replaceCachedThumbnail (image != nullptr ? XImage::copy (image, nullptr) : nullptr);

        if (notify)
            fireThumbnailChanged();
    }

    // Goes past the cache in both directions: the result comes from the file, belongs to the
    // caller and is not stored in the item.
    std::unique_ptr<XImage> StyleDBGraphicsStyle::loadFileThumbnail()
    {
        StyleDBLoader loader;
        return loader.loadStyleThumbnail (fileName, nullptr, getFolder());
    }

    bool StyleDBGraphicsStyle::readVendorInfo (StyleVendorInfo& info)
    {
        auto* record = getGraphicsStyle();

        // On false, info is left exactly as the caller passed it.
        if (record == nullptr || record->getGraphElement() == nullptr)
            return false;

        info.readFromXml (*record->getGraphElement());
        return true;
    }

    void StyleDBGraphicsStyle::getItemInfo (StyleItemInfo& info)
    {
        StyleVendorInfo vendor;
        // Must come before thumbnailLock is taken below, since it may read the file and then need
        // the database lock. If it fails, the vendor fields keep their defaults.
        readVendorInfo (vendor);

        info.canBeDropped = true;
        info.timeClass = vendor.processingTime;
        info.name = getNameCopy();
        info.author = vendor.vendorName;
        info.description = getDescription();
        info.link = vendor.vendorContact;

        const juce::ScopedLock sl (thumbnailLock);
        // Takes only what is cached, so it is null until something has loaded the thumbnail.
        info.thumbnail = thumbnail.get();
    }

    //==============================================================================
    namespace
    {
        // Held while a request is deleted and while a listener cancels by serial: a listener's
        // cancel either finds its request alive or has been told to forget it.
        std::mutex& liveRequestsLock()
        {
            static std::mutex m;
            return m;
        }

        std::map<juce::uint64, ThumbnailRequest*>& liveRequests()
        {
            static std::map<juce::uint64, ThumbnailRequest*> requests;
            return requests;
        }

        // Serials are used instead of addresses because a later request can be allocated where a
        // deleted one was. Counting starts at 1, so 0 is free to mean no request.
        std::atomic<juce::uint64> nextSerial { 1 };
    }

    ThumbnailRequest::ThumbnailRequest (StyleDBItem* i, IThumbnailLoaderListener* l)
        : item (i), listener (l), serial (nextSerial++)
    {
        const std::lock_guard<std::mutex> live (liveRequestsLock());
        liveRequests()[serial] = this;
    }

    // True means the request was found and cancelled, false that it is already gone. The lock
    // stays held during the cancel, so the request cannot finish being destroyed meanwhile.
    bool ThumbnailRequest::cancelIfAlive (juce::uint64 serialToCancel)
    {
        const std::lock_guard<std::mutex> live (liveRequestsLock());
        auto found = liveRequests().find (serialToCancel);
        if (found == liveRequests().end())
            return false;
        found->second->cancel();
        return true;
    }

    ThumbnailRequest::~ThumbnailRequest()
    {
        // Telling the listener happens under the lock too, so a listener cancelling by serial
        // waits until it is told and cannot go away during the call.
        const std::lock_guard<std::mutex> live (liveRequestsLock());
        liveRequests().erase (serial);

        IThumbnailLoaderListener* toTell = nullptr;
        {
            // The request's own lock is released before the listener is called, so the listener
            // can still query the request. liveRequestsLock remains held and is not recursive:
            // forgetRequest must not create or destroy a request or call cancelIfAlive.
            const std::lock_guard<std::mutex> sl (lock);
            if (! done)
                toTell = listener;
        }
        if (toTell != nullptr)
            toTell->forgetRequest (this);
    }

    void ThumbnailRequest::cancel()
    {
        std::unique_lock<std::mutex> sl (lock);
        // Set before waiting, so no new delivery can start. Once this returns, the listener will
        // not be called by this request again, apart from a callback this thread is still inside.
        done = true;
        listener = nullptr;
        // A delivery started before the cancel runs to its end first (unless it is this very
        // thread calling from inside it).
        deliveryEnded.wait (sl, [this] { return ! delivering || deliveringThread == std::this_thread::get_id(); });
    }

    bool ThumbnailRequest::isDone() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return done;
    }

    void ThumbnailRequest::setStarted()
    {
        const std::lock_guard<std::mutex> sl (lock);
        started = true;
    }

    bool ThumbnailRequest::isStarted() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return started;
    }

    // Unlike cancel, this neither waits for a running delivery nor clears the listener. It does
    // stop further deliveries and keeps the destructor from calling forgetRequest.
    void ThumbnailRequest::setDone()
    {
        const std::lock_guard<std::mutex> sl (lock);
        done = true;
    }

    IThumbnailLoaderListener* ThumbnailRequest::getListener() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return listener;
    }

    // Claims the delivery under the lock but calls the listener without it, so the callback may
    // call cancel or isDone. False means nobody was told. The request is not marked done here;
    // that is left to setDone or cancel.
    bool ThumbnailRequest::deliver (const XImage* image)
    {
        IThumbnailLoaderListener* target = nullptr;
        {
            const std::lock_guard<std::mutex> sl (lock);
            if (done || listener == nullptr)
                return false;
            target = listener;
            delivering = true;
            deliveringThread = std::this_thread::get_id();
        }

        // Ends the delivery in a destructor so that it also happens when the callback throws;
        // otherwise a cancel on another thread would wait forever.
        struct EndDelivery
        {
            ThumbnailRequest& r;
            ~EndDelivery()
            {
                const std::lock_guard<std::mutex> sl (r.lock);
                r.delivering = false;
                r.deliveryEnded.notify_all();
            }
        } end { *this };

        target->thumbnailLoaded (image, this);
        return true;
    }
}
