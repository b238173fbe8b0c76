#include "model/PropertyRegistry.h"

#include "foundation/ScopedWaitCursor.h"
#include "foundation/XImage.h"
#include "model/ObjectWithProperties.h"

namespace quill
{
    ImageListItem::ImageListItem (int v, const juce::String& n, const juce::String& c, const XImage* source)
        : value (v), name (n), caption (c),
          image (source != nullptr ? XImage::copy (source, nullptr) : nullptr)
    {
    }

    ImageListItem::~ImageListItem() = default;

    QuickListItem::QuickListItem (const juce::String& first, const juce::String& second, const juce::String& third)
        : texts { first, second, third }
    {
    }

    //==============================================================================
    PropertyRegistryItem::PropertyRegistryItem (int id, const juce::String& n, int k)
        : registryId (id), name (n), kind (k)
    {
    }

    PropertyRegistryItem::~PropertyRegistryItem() = default;

    void PropertyRegistryItem::setModelBuilder (std::unique_ptr<SelectorModelBuilder> builder)
    {
        modelBuilder = std::move (builder);
    }

    void PropertyRegistryItem::addImageListItem (ImageListItem* item)
    {
        if (item != nullptr)
            imageList.add (item);
    }

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> PropertyRegistryItem::getSelectorModel()
    {
        if (selectorModel == nullptr && modelBuilder != nullptr)
        {
            const ScopedWaitCursor wait;   // also restores the cursor if building throws
            selectorModel = modelBuilder->buildModel();
        }

        return selectorModel;
    }

    juce::String PropertyRegistryItem::getBuilderCaption()
    {
        return modelBuilder != nullptr ? modelBuilder->getCaption() : juce::String();
    }

    int PropertyRegistryItem::getBuilderCount()
    {
        return modelBuilder != nullptr ? modelBuilder->getMode() : 0;
    }

    //==============================================================================
    PropertyRegistry::~PropertyRegistry()
    {
        clear();
    }

    PropertyRegistryItem* PropertyRegistry::find (int id, const juce::String& n) const
    {
        for (auto* item : items)
            if (item->getRegistryId() == id && ObjectWithProperties::equalsIgnoringAsciiCase (item->getName(), n))
                return item;

        return nullptr;
    }

    PropertyRegistryItem* PropertyRegistry::getOrCreateItem (int id, const juce::String& n, int k)
    {
        if (auto* existing = find (id, n))
            return existing;

        return items.add (new PropertyRegistryItem (id, n, k));
    }

    PropertyRegistryItem* PropertyRegistry::findItem (int id, const juce::String& n, const juce::String& fallbackName) const
    {
        if (auto* item = find (id, n))
            return item;

        if (fallbackName.isNotEmpty())
            return find (id, fallbackName);

        return nullptr;
    }

    void PropertyRegistry::clear()
    {
        for (int i = items.size(); --i >= 0;)
            items.remove (i);
    }
}
