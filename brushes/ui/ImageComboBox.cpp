/*
 * Extends a combo box with pictures and second texts by keeping a side list next to the base
 * class's items. The two are joined by item id, not by position, so ids must be unique within a
 * box. addImage() gives the index that addItem() stores, and both the popup and the closed box
 * find their picture through the item's id.
 */
#include "brushes/ui/ImageComboBox.h"

namespace quill
{
    ImageComboBox::ImageComboBox (const juce::String& name) : juce::ComboBox (name) {}

    int ImageComboBox::addImage (const juce::Image& image)
    {
        images.add (image);
        return images.size() - 1;
    }

    void ImageComboBox::addItem (const juce::String& text, int itemId, int imageIndex, const juce::String& secondText)
    {
        juce::ComboBox::addItem (text, itemId);
        extras.push_back ({ itemId, imageIndex, secondText });
    }

    // Empties items, extras and pictures together. The base class's clear() would leave the extras
    // behind, and a lookup by a reused id would find the old entry first. Picture indexes handed
    // out earlier are void afterwards.
    void ImageComboBox::clearItems()
    {
        clear (juce::dontSendNotification);
        extras.clear();
        images.clear();
    }

    juce::String ImageComboBox::getSecondText (int itemId) const
    {
        for (auto& e : extras)
            if (e.id == itemId && itemId != 0)
                return e.secondText;
        return {};
    }

    int ImageComboBox::getImageIndex (int itemId) const
    {
        for (auto& e : extras)
            if (e.id == itemId)
                return e.imageIndex;
        return -1;
    }

    // An empty name matches the first item that was added with an empty second text.
    int ImageComboBox::findIdBySecondText (const juce::String& name) const
    {
        for (auto& e : extras)
            if (e.secondText.equalsIgnoreCase (name))
                return e.id;
        return 0;
    }

    void ImageComboBox::showPopup()
    {
        juce::PopupMenu menu;

        for (int i = 0; i < getNumItems(); ++i)
        {
            const int id = getItemId (i);
            juce::PopupMenu::Item item (getItemText (i));
            item.itemID = id;
            item.isTicked = id == getSelectedId();

            // An index of -1 needs no test here: juce::Array returns a default, invalid Image for
            // an index out of range, so the item simply gets no picture.
            if (const int index = getImageIndex (id); images[index].isValid())
            {
                auto drawable = std::make_unique<juce::DrawableImage>();
                drawable->setImage (images[index]);
                item.image = std::move (drawable);
            }

            menu.addItem (std::move (item));
        }

        // The menu is asynchronous, so the box may be gone when the result arrives. A result of 0
        // means the menu was dismissed, and the selection stays.
        juce::Component::SafePointer<ImageComboBox> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth())
                                                      .withStandardItemHeight (juce::jmax (24, getHeight())),
                            [self] (int result)
                            {
                                if (auto* box = self.getComponent(); box != nullptr && result != 0)
                                    box->setSelectedId (result);
                            });
    }

    void ImageComboBox::resized()
    {
        // The base class must place the label before it is trimmed. At a height of 24 the text
        // moves 24 to the right, and the picture is drawn in the 20 x 20 square at (2, 2).
        juce::ComboBox::resized();

        // The chosen item's picture sits left of its text.
        if (auto* label = dynamic_cast<juce::Label*> (getChildComponent (0)))
            label->setBounds (label->getBounds().withTrimmedLeft (getHeight()));
    }

    void ImageComboBox::paintOverChildren (juce::Graphics& g)
    {
        const int index = getImageIndex (getSelectedId());

        if (index >= 0 && images[index].isValid())
            g.drawImage (images[index], juce::Rectangle<float> (2.0f, 2.0f, (float) getHeight() - 4, (float) getHeight() - 4),
                         juce::RectanglePlacement::centred);
    }
}
