#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A combo box whose items carry, besides the shown text and the id, a picture (an index into
        the box's image list, -1 for none) and a second text: the untranslated name used for
        lookups. The pictures show in the popup and beside the chosen text. */
    class ImageComboBox : public juce::ComboBox
    {
    public:
        explicit ImageComboBox (const juce::String& name = {});

        /** Adds a picture to the box's list; its index. */
        int addImage (const juce::Image& image);
        const juce::Array<juce::Image>& getImages() const noexcept  { return images; }

        void addItem (const juce::String& text, int itemId, int imageIndex, const juce::String& secondText);
        void clearItems();

        /** The second text of the item with that id, or of the selected one; empty when none. */
        juce::String getSecondText (int itemId) const;
        juce::String getSelectedSecondText() const    { return getSecondText (getSelectedId()); }
        int getImageIndex (int itemId) const;
        /** The id of the first item whose second text equals the name ignoring case, 0 when none. */
        int findIdBySecondText (const juce::String& name) const;

        void showPopup() override;
        void paintOverChildren (juce::Graphics& g) override;
        void resized() override;

    private:
        struct Extra { int id; int imageIndex; juce::String secondText; };
        juce::Array<juce::Image> images;
        std::vector<Extra> extras;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageComboBox)
    };
}
