#include "ui/properties/ImageListPropertyEditor.h"

namespace quill
{
    ImageListGridItem::ImageListGridItem (ImageListItem* i, ImageListPropertyEditor& e) : item (i), editor (e)
    {
        if (auto* image = item != nullptr ? item->getImage() : nullptr)
        {
            fadedImage = image->getImage().createCopy();
            fadedImage.multiplyAllAlphas (0.8f);
        }
    }

    void ImageListGridItem::paint (juce::Graphics& g)
    {
        const juce::Graphics::ScopedSaveState state (g);
        const int w = getWidth(), h = getHeight();
        const auto* image = item != nullptr ? item->getImage() : nullptr;
        const juce::Image picture = isEnabled() ? (image != nullptr ? image->getImage() : juce::Image()) : fadedImage;
        if (picture.isValid())
            g.drawImageWithin (picture, 1, 1, w - 2, w - 2, juce::RectanglePlacement::centred);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (8.0f, juce::Font::plain));
        if (item != nullptr)
            g.drawFittedText (item->getCaption(), 1, w, w - 2, h - w, juce::Justification::centred, 2, 0.7f);
        if (selected)
        {
            g.setColour (juce::Colour (0xFFFFA500).withAlpha (0.8f));
            g.drawRect (0, 0, w, w, 2);
        }
    }

    void ImageListGridItem::mouseUp (const juce::MouseEvent& e)
    {
        if (e.mods.isLeftButtonDown() && isEnabled() && getLocalBounds().contains (e.getPosition()))
            editor.selectItem (this, true);
    }

    //==============================================================================
    ImageListPropertyEditor::ImageListPropertyEditor (const PropertyRegistryItem& provider, const juce::String& name,
                                                      ImageListItemValidityQuery* query)
        : thumbnailWidth (provider.getThumbnailWidth()), thumbnailHeight (provider.getThumbnailHeight())
    {
        setName (name);
        for (int i = 0; i < provider.getNumImageListItems(); ++i)
        {
            auto* item = provider.getImageListItem (i);
            auto* grid = items.add (new ImageListGridItem (item, *this));
            addAndMakeVisible (grid);
            grid->setEnabled (query == nullptr || item == nullptr || query->isItemAvailable (*item));
        }
    }

    ImageListPropertyEditor::~ImageListPropertyEditor()
    {
        removeAllChildren();
    }

    void ImageListPropertyEditor::resized()
    {
        const int n = items.size();
        if (n == 0)
            return;
        // One centred row with equal gaps; it does not wrap.
        const int gap = (getWidth() - (thumbnailWidth + 2) * n) / (n + 1);
        for (int i = 0; i < n; ++i)
            items[i]->setBounds (gap + i * (thumbnailWidth + gap + 2), 2, thumbnailWidth + 2, thumbnailHeight + 2);
    }

    void ImageListPropertyEditor::enablementChanged()
    {
        // The editor's state wins over the query's choice, both ways.
        for (auto* item : items)
            item->setEnabled (isEnabled());
    }

    void ImageListPropertyEditor::selectItem (ImageListGridItem* gridItem, bool notify)
    {
        for (auto* item : items)
            if (item != gridItem)
                item->setSelected (false);
        if (gridItem != nullptr)
            gridItem->setSelected (true);
        if (notify)
            for (auto* l : juce::Array<ImageListPropertyEditorListener*> (listeners))
                l->imageListSelectionChanged (this);
    }

    void ImageListPropertyEditor::selectItemById (int id, bool notify)
    {
        for (auto* item : items)
            if (item->getItem() != nullptr && item->getItem()->getValue() == id)
            {
                selectItem (item, notify);
                return;
            }
    }

    int ImageListPropertyEditor::getSelectedItemId() const
    {
        for (auto* item : items)
            if (item->isSelected() && item->getItem() != nullptr)
                return item->getItem()->getValue();
        return -1;
    }
}
