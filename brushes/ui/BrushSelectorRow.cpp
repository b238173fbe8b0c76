/*
 * Lets a property page choose a brush family, from a combo box or from the modal selector, and
 * shows that family's first tip. The name is held in value with underscores while the box lists it
 * with spaces, so it is converted between the two. User choices from both routes go through
 * choose(), which stores the name with setValue() and then tells the listener; setValue() alone
 * stays silent. Families are gathered anew for each fill of the box and each tip lookup.
 */
#include "brushes/ui/BrushSelectorRow.h"
#include "brushes/ui/BrushSelector.h"
#include "brushes/ui/BrushDialogRunner.h"

namespace quill
{
    BrushSelectorRowEditor::BrushSelectorRowEditor()
    {
        familyBox.setTextWhenNothingSelected (TRANS ("Current Brushes"));
        familyBox.addListener (this);
        thumbnail.setBackgroundColour (juce::Colours::white);
        thumbnail.setHighlighted (false);
        thumbnail.addMouseListener (this, false);
        browseButton.setButtonText (TRANS ("Browse"));
        browseButton.setTooltip (TRANS ("Invoke the brush selector"));
        browseButton.addListener (this);
        addAndMakeVisible (familyBox);
        addAndMakeVisible (thumbnail);
        addAndMakeVisible (browseButton);
        fillFamilies();
        setSize (180, 50);
    }

    BrushSelectorRowEditor::~BrushSelectorRowEditor()
    {
        thumbnail.removeMouseListener (this);
    }

    void BrushSelectorRowEditor::resized()
    {
        thumbnail.setBounds (0, 0, 50, 50);
        familyBox.setBounds (54, 0, getWidth() - 54, 22);
        // 80 wide, or less in a narrow row: at a width of 120 the button gets 66.
        browseButton.setBounds (54, 26, juce::jmin (80, getWidth() - 54), 22);
    }

    // Lists the families in the normal state, so hidden ones are left out. Ids count from 1
    // because 0 is the combo box's id for no selection; they are handed out anew on each call and
    // must not be kept across a refill.
    void BrushSelectorRowEditor::fillFamilies()
    {
        familyBox.clear (juce::dontSendNotification);
        juce::StringArray names, embedded;
        collectBrushFileNames ({}, false, names, embedded, "brush_");
        std::vector<std::unique_ptr<BrushFamily>> families;
        buildFamilies (names, embedded, {}, families);
        int id = 1;

        for (auto& f : families)
            if (BrushStateMgr::getInstance().getState (f->getName()) == BrushStateMgr::normal)
                familyBox.addItem (f->getName().replaceCharacter ('_', ' '), id++);
    }

    // Takes either spelling: "Soft Round" is stored as "Soft_Round" and looked up in the box as
    // "Soft Round", ignoring case. A family the box doesn't list leaves id 0, so the placeholder
    // text shows while value keeps the name.
    void BrushSelectorRowEditor::setValue (const juce::String& newValue)
    {
        value = newValue.replaceCharacter (' ', '_');
        const auto shown = value.replaceCharacter ('_', ' ');
        int selected = 0;

        for (int i = 0; i < familyBox.getNumItems(); ++i)
            if (familyBox.getItemText (i).equalsIgnoreCase (shown))
                selected = familyBox.getItemId (i);

        // Sent without notification, so a value set by the page doesn't come back through
        // comboBoxChanged() as a user's choice.
        familyBox.setSelectedId (selected, juce::dontSendNotification);
        showFirstTip();
    }

    void BrushSelectorRowEditor::showFirstTip()
    {
        juce::StringArray names, embedded;
        collectBrushFileNames ({}, false, names, embedded, "brush_" + value);
        std::vector<std::unique_ptr<BrushFamily>> families;
        buildFamilies (names, embedded, {}, families);

        // Names are compared in full because a prefix can fit several families: "brush_Oil" also
        // begins "brush_Oil_Dry".
        for (auto& f : families)
            if (f->getName().equalsIgnoreCase (value))
                if (auto* tip = f->getFirstMemberImage())
                {
                    // The thumbnail gets a copy because the families built here are destroyed on
                    // return.
                    thumbnail.setImage (XImage::copy (tip, nullptr));
                    return;
                }

        thumbnail.setImage (nullptr);
    }

    // The value is in place before the listener is called, so getValue() already gives the new
    // family there. With activeOnly the family is the same and its active members changed.
    void BrushSelectorRowEditor::choose (const juce::String& family, bool activeOnly)
    {
        setValue (family);

        if (listener != nullptr)
            listener->brushSelectorChanged (this, activeOnly);
    }

    void BrushSelectorRowEditor::comboBoxChanged (juce::ComboBox*)
    {
        if (familyBox.getSelectedId() != 0)
            choose (familyBox.getText().replaceCharacter (' ', '_'), false);
    }

    void BrushSelectorRowEditor::buttonClicked (juce::Button*)
    {
        browse();
    }

    void BrushSelectorRowEditor::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // Double clicks on the row's own area arrive here too and are ignored.
        if (e.eventComponent == &thumbnail)
            browse();
    }

    void BrushSelectorRowEditor::browse()
    {
        // The row may be deleted while the modal dialog runs, so the preview callback and the code
        // after the dialog test this pointer before they touch members.
        juce::Component::SafePointer<BrushSelectorRowEditor> self (this);
        // The demonstration is the page's preview with the family in place of the row's value.
        BrushSelector selector (value, [self] (BrushFamily& family) -> std::unique_ptr<XImage>
        {
            std::unique_ptr<XImage> image;
            if (self != nullptr && self->listener != nullptr)
                self->listener->getBrushPreview (self.getComponent(), family.getName(), image);
            return image;
        });

        if (runBrushDialog (TRANS ("Brush Selector"), selector) != 1 || self == nullptr)
            return;

        const auto* chosen = selector.getSelectedFamily();

        if (chosen == nullptr)
            return;

        const auto name = chosen->getName();
        // Compared now, because choose() overwrites value.
        const bool sameFamily = name.equalsIgnoreCase (value);
        // The dialog can install, hide or delete families, so the box's list may be out of date.
        fillFamilies();

        // The same family with changed active members: the tools reload it.
        if (! sameFamily)
            choose (name, false);
        else if (chosen->anyActiveChanged())
            choose (name, true);
    }

    //==============================================================================
    ScopedBrushSelectorRows::ScopedBrushSelectorRows() = default;
    ScopedBrushSelectorRows::~ScopedBrushSelectorRows() = default;

    std::unique_ptr<BrushSelectorPropertyEditor> ScopedBrushSelectorRows::createEditor (const juce::String& name)
    {
        auto editor = std::make_unique<BrushSelectorRowEditor>();
        editor->setName (name);
        return editor;
    }
}
