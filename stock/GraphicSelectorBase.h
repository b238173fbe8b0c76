#pragma once

#include "foundation/XImage.h"
#include "platform/QuillJuce.h"

namespace quill
{
    /** The least of the graphic selector that the stock client builds on: a reference-counted
        item with a name, a display text and an image source text; a source of thumbnails; and a
        model with one default category of items. The browser's graphic selector adopts these. */
    class GraphicSelectorItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorItem>;

        ~GraphicSelectorItem() override = default;

        const juce::String& getName() const noexcept             { return name; }
        void setName (const juce::String& n)                      { name = n; }
        const juce::String& getDisplayText() const noexcept      { return displayText; }
        void setDisplayText (const juce::String& t)               { displayText = t; }
        const juce::String& getImageSourceText() const noexcept  { return imageSourceText; }
        void setImageSourceText (const juce::String& t)           { imageSourceText = t; }

    private:
        juce::String name, displayText, imageSourceText;
    };

    /** Makes the thumbnails of a category's items; called on the selector's image thread. */
    class GraphicSelectorImageFactory : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorImageFactory>;

        /** A new thumbnail of the item, or null (the selector shows its placeholder). */
        virtual std::unique_ptr<XImage> createImage (GraphicSelectorItem& item) = 0;
    };

    /** A model with one default category: its items, its image factory and the current item. */
    class GraphicSelectorModel : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorModel>;

        explicit GraphicSelectorModel (const juce::String& modelName) : name (modelName) {}

        /** Adds an item to the default category. */
        void addItem (GraphicSelectorItem::Ptr item)               { items.add (std::move (item)); }
        const juce::ReferenceCountedArray<GraphicSelectorItem>& getItems() const noexcept { return items; }
        int getNumItems() const noexcept                            { return items.size(); }
        void clearItems()                                           { items.clear(); current = nullptr; }

        GraphicSelectorItem* getCurrentItem() const noexcept        { return current.get(); }
        void setCurrentItem (GraphicSelectorItem::Ptr item)         { current = std::move (item); }

        void setImageFactory (GraphicSelectorImageFactory::Ptr f)   { factory = std::move (f); }
        GraphicSelectorImageFactory* getImageFactory() const noexcept { return factory.get(); }

        const juce::String& getName() const noexcept                { return name; }

    private:
        juce::String name;
        juce::ReferenceCountedArray<GraphicSelectorItem> items;
        GraphicSelectorItem::Ptr current;
        GraphicSelectorImageFactory::Ptr factory;
    };
}
