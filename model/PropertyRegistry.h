#pragma once

#include "base/Singleton.h"
#include "model/SelectorModelBuilder.h"

namespace quill
{
    class XImage;

    /** One picture of a row-of-images editor: the property value it stands for, its internal name,
        its caption (translated by the caller) and an owned copy of its image. */
    class ImageListItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ImageListItem>;

        /** Keeps a copy of the image (of the same size); a null image gives none. */
        ImageListItem (int value, const juce::String& name, const juce::String& caption, const XImage* image);
        ~ImageListItem() override;

        int getValue() const noexcept                    { return value; }
        const juce::String& getName() const noexcept     { return name; }
        const juce::String& getCaption() const noexcept  { return caption; }
        const XImage* getImage() const noexcept          { return image.get(); }

    private:
        int value;
        juce::String name, caption;
        std::unique_ptr<XImage> image;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageListItem)
    };

    /** Three texts copied from a picked graphic-selector item, kept by a picker-based property
        editor for its list of recent picks. */
    class QuickListItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<QuickListItem>;

        QuickListItem (const juce::String& first, const juce::String& second, const juce::String& third);

        juce::String texts[3];
    };

    //==============================================================================
    /** An entry of the property registry: which special editor a property gets and what it shows. */
    class PropertyRegistryItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PropertyRegistryItem>;

        /** Editor kinds. */
        enum Kind { graphicSelector = 1, imageRow = 2, rangeEditor = 3 };

        PropertyRegistryItem (int registryId, const juce::String& name, int kind);
        ~PropertyRegistryItem() override;

        int getRegistryId() const noexcept               { return registryId; }
        const juce::String& getName() const noexcept     { return name; }
        int getKind() const noexcept                     { return kind; }

        /** Takes ownership of the builder of the picker's model. */
        void setModelBuilder (std::unique_ptr<SelectorModelBuilder> builder);
        SelectorModelBuilder* getModelBuilder() const noexcept { return modelBuilder.get(); }

        /** Appends the item and keeps a reference to it. */
        void addImageListItem (ImageListItem* item);
        int getNumImageListItems() const noexcept        { return imageList.size(); }
        ImageListItem* getImageListItem (int index) const noexcept { return imageList[index].get(); }

        /** The size of the pictures of a row-of-images editor (0 x 0 until set). */
        void setThumbnailSize (int width, int height) noexcept   { thumbnailWidth = width; thumbnailHeight = height; }
        int getThumbnailWidth() const noexcept           { return thumbnailWidth; }
        int getThumbnailHeight() const noexcept          { return thumbnailHeight; }

        /** The picker's model (a GraphicSelectorModel), built by the builder on first request under
            the wait cursor and kept; null without a builder. */
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getSelectorModel();

        /** The picks made for this entry's properties, newest last; kept for the program's run. */
        juce::ReferenceCountedArray<QuickListItem>& getQuickList() noexcept { return quickList; }

        /** The builder's caption, empty without a builder. */
        juce::String getBuilderCaption();
        /** The builder's mode bits, 0 without a builder. */
        int getBuilderCount();

    private:
        int registryId;
        juce::String name;
        std::unique_ptr<SelectorModelBuilder> modelBuilder;
        int kind;
        int thumbnailWidth = 0, thumbnailHeight = 0;
        juce::ReferenceCountedArray<ImageListItem> imageList;
        juce::ReferenceCountedArray<QuickListItem> quickList;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> selectorModel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyRegistryItem)
    };

    //==============================================================================
    /** The application-wide table that says which property gets which special editor (a row of
        images, a thumbnail picker, a range editor) and holds what that editor shows. Entries are
        keyed by a registry id, which the Property carries too, and a property name.

        Filled and read on the message thread; only the creation of the instance is guarded.
    */
    class PropertyRegistry : public Singleton<PropertyRegistry>
    {
    public:

        /** The first entry with that id and name (letters A to Z in any case); else a new entry with
            that id, name and kind, appended. An existing entry's kind is not changed. */
        PropertyRegistryItem* getOrCreateItem (int registryId, const juce::String& name, int kind);

        /** The first entry with that id and name; failing that, with that id and the fallback name
            when it is not empty; else null. The registry keeps the reference. */
        PropertyRegistryItem* findItem (int registryId, const juce::String& name, const juce::String& fallbackName) const;

        /** Releases every entry, last first. */
        void clear();

        int getNumItems() const noexcept   { return items.size(); }

        ~PropertyRegistry();

    private:
        friend class Singleton<PropertyRegistry>;
        PropertyRegistry() = default;

        PropertyRegistryItem* find (int registryId, const juce::String& name) const;

        juce::ReferenceCountedArray<PropertyRegistryItem> items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyRegistry)
    };
}
