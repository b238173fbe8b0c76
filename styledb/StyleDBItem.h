#pragma once

#include "foundation/XImage.h"
#include "styledb/IThumbnailLoaderListener.h"
#include "styledb/MergeLog.h"
#include "styledb/StyleItemInfo.h"

namespace quill
{
    class StyleDBItem;
    class StyleDBVisitor;
    class StyleDBStyleFactory;
    class GraphicsStyle;

    /** Told when an item's thumbnail changed; the category nodes showing the item listen. */
    class IStyleDBItemListener
    {
    public:
        virtual ~IStyleDBItemListener() = default;
        virtual void thumbnailChanged (StyleDBItem* item) = 0;
    };

    /** One entry of the style database: a style, a preset or a built-in filter.

        Identifier, name, description, thumbnail and the system flag are common to all kinds. The
        name and the thumbnail have locks of their own because thumbnail threads read them while the
        message thread edits items.
    */
    class StyleDBItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StyleDBItem>;

        ~StyleDBItem() override;

        //==============================================================================
        /** A thumbnail for a listener: handed over at once (null returned) or through a request. */
        virtual std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener);

        /** The cached thumbnail (kept by the item), loading it on first use; null when none. */
        virtual XImage* getThumbnail();

        virtual void setUuid (const juce::Uuid& uuid);
        virtual void setName (const juce::String& name);

        /** Writes the item's "item" attributes, "class" first. */
        virtual void saveToXml (juce::XmlElement& element) const;
        virtual void loadFromXml (const juce::XmlElement& element);

        virtual void setSystem (bool flag);

        /** True when the first node showing the item has an active child. */
        virtual bool hasPresets();

        /** The factory that turns the item into a filter (the caller owns it); null for none. */
        virtual std::unique_ptr<StyleDBStyleFactory> createStyleFactory();

        /** The style's graph record, loading it on first use; null for kinds without a graph. */
        virtual GraphicsStyle* getGraphicsStyle()                         { return nullptr; }

        /** StyleDBOperation bits; shortcut tells whether the asking node is a shortcut. */
        virtual int getPermittedOperations (bool shortcut);

        virtual void accept (StyleDBVisitor& visitor)                     { juce::ignoreUnused (visitor); }

        virtual void saveStyleFile (bool resave, bool flag)               { juce::ignoreUnused (resave, flag); }
        virtual int saveFileThumbnail (const XImage* image)               { juce::ignoreUnused (image); return 0; }

        virtual int getInputPinMask()                                     { return 0xFFFFF; }
        virtual int getOutputPinMask()                                    { return 0xFFFFF; }

        virtual juce::String getNoPresetsText() const                     { return {}; }
        virtual juce::String getKindText() const                          { return {}; }

        /** Deletes the item's file; true for kinds without a file. */
        virtual bool deleteFile()                                         { return true; }

        /** Takes over what the shipped item of the same identifier says, logging each change. */
        virtual void updateFrom (StyleDBItem& other, MergeLog& log);

        virtual juce::String getFileName() const                          { return {}; }

        virtual void setThumbnail (const XImage* image, bool notify)      { juce::ignoreUnused (image, notify); }

        /** A fresh copy of the thumbnail stored in the item's file (the caller owns it), or null. */
        virtual std::unique_ptr<XImage> loadFileThumbnail()               { return {}; }

        /** Kept out of every browser collection. */
        virtual bool isHiddenFromBrowser() const                          { return false; }

        virtual void getItemInfo (StyleItemInfo& info) = 0;

        /** Drops the cached thumbnail. */
        virtual void releaseThumbnail();

        virtual bool isHistoryItem() const                                { return false; }

        //==============================================================================
        /** The name; the reference must not be kept across a rename. */
        const juce::String& getName() const;

        /** A copy of the name, taken under its lock. */
        juce::String getNameCopy() const;

        const juce::Uuid& getUuid() const noexcept                        { return uuid; }
        const juce::String& getDescription() const noexcept               { return description; }
        void setDescription (const juce::String& text)                    { description = text; }
        const juce::String& getThumbnailName() const noexcept             { return thumbnailName; }
        void setThumbnailName (const juce::String& text)                  { thumbnailName = text; }
        bool isSystem() const noexcept                                    { return system; }

        void addListener (IStyleDBItemListener* listener);
        void removeListener (IStyleDBItemListener* listener);
        void fireThumbnailChanged();

        /** The identifier of an "item" element: hexadecimal digit pairs, other characters skipped,
            missing bytes 0; the null identifier without the attribute. */
        static juce::Uuid parseUuid (const juce::String& text);

    protected:
        StyleDBItem();
        explicit StyleDBItem (const juce::String& name);
        StyleDBItem (const juce::String& name, const juce::Uuid& uuid);

        /** Swaps the cached thumbnail under the thumbnail lock; the old one is deleted. */
        void replaceCachedThumbnail (std::unique_ptr<XImage> image);

        std::unique_ptr<XImage> thumbnail;
        juce::CriticalSection thumbnailLock;

    private:
        juce::String name, thumbnailName, description;
        juce::Uuid uuid;
        bool system = true;
        juce::Array<IStyleDBItemListener*> listeners;
        juce::CriticalSection nameLock, listenerLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBItem)
    };
}
