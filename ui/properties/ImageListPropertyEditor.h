#pragma once

#include "model/PropertyRegistry.h"
#include "foundation/XImage.h"

namespace quill
{
    class ImageListPropertyEditor;

    /** Answers, for an edited object that restricts a row of pictures, whether an item can be
        picked now. */
    class ImageListItemValidityQuery
    {
    public:
        virtual ~ImageListItemValidityQuery() = default;
        virtual bool isItemAvailable (const ImageListItem& item) = 0;
    };

    /** Hears a pick in the row of pictures. */
    class ImageListPropertyEditorListener
    {
    public:
        virtual ~ImageListPropertyEditorListener() = default;
        virtual void imageListSelectionChanged (ImageListPropertyEditor* editor) = 0;
    };

    /** One picture of the row: its image fitted into the top square, its caption below, an orange
        frame while selected, a faded copy while disabled. */
    class ImageListGridItem : public juce::Component
    {
    public:
        ImageListGridItem (ImageListItem* item, ImageListPropertyEditor& editor);

        ImageListItem* getItem() const noexcept       { return item.get(); }
        bool isSelected() const noexcept              { return selected; }
        void setSelected (bool on)                    { selected = on; repaint(); }

        void paint (juce::Graphics&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        ImageListItem::Ptr item;
        ImageListPropertyEditor& editor;
        bool selected = false;
        juce::Image fadedImage;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageListGridItem)
    };

    /** The property row whose value is one picture out of a fixed list: a single centred row of
        selectable thumbnails, the ones the edited object rejects disabled. Message thread. */
    class ImageListPropertyEditor : public juce::Component
    {
    public:
        /** One grid item per item of the provider, in its order; enabled when the query (if any)
            accepts its item. */
        ImageListPropertyEditor (const PropertyRegistryItem& provider, const juce::String& name, ImageListItemValidityQuery* query);
        ~ImageListPropertyEditor() override;

        void addListener (ImageListPropertyEditorListener* l)   { listeners.addIfNotAlreadyThere (l); }
        int getPreferredHeight() const                           { return thumbnailHeight + 4; }

        void selectItem (ImageListGridItem* gridItem, bool notify);
        /** Selects the item with that id; nothing changes when no item has it. */
        void selectItemById (int id, bool notify);
        /** The selected item's id, or -1. */
        int getSelectedItemId() const;

        int getNumItems() const noexcept                         { return items.size(); }
        ImageListGridItem* getGridItem (int index) const noexcept { return items[index]; }

        void resized() override;
        void enablementChanged() override;

    private:
        juce::OwnedArray<ImageListGridItem> items;
        juce::Array<ImageListPropertyEditorListener*> listeners;
        const int thumbnailWidth, thumbnailHeight;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageListPropertyEditor)
    };
}
