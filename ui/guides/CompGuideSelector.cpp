/*
 * Lets the user pick a compositing guide and ends the surrounding dialog with 1 or 0. Choices made
 * in the list, the constructor and the first paint all go through setSelection, which keeps the
 * stored record, the viewer and the name label in step. Closing does not clear the selection, so
 * whoever ran the dialog can still read the choice from this component.
 */
#include "ui/guides/CompGuideSelector.h"
#include "filters/guides/GuideList.h"
#include "foundation/DialogService.h"

namespace quill
{
    CompGuideSelector::CompGuideSelector (const juce::String& initialName, bool showApply)
        : guides (quill::getGuideList())
    {
        for (auto* label : { &availableLabel, &selectionLabel, &nameLabel })
            addAndMakeVisible (label);

        listBox.setModel (&model);
        // Lets keyPressed below see return and escape while the list has the focus.
        listBox.addKeyListener (this);
        addAndMakeVisible (listBox);

        viewer.setBorderColour (listBox.findColour (juce::ListBox::outlineColourId));
        viewer.setBorderThickness (2);
        addAndMakeVisible (viewer);

        for (auto* button : { &okButton, &cancelButton, &applyButton })
        {
            button->addListener (this);
            addChildComponent (button);
        }

        okButton.setVisible (true);
        cancelButton.setVisible (true);
        applyButton.setVisible (showApply);
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

        listBox.updateContent();
        setSelection (findGuide (initialName));
    }

    CompGuideSelector::~CompGuideSelector()
    {
        listBox.removeKeyListener (this);
        listBox.setModel (nullptr);
    }

    void CompGuideSelector::setSelection (GuideRecord* record)
    {
        selection = record;
        viewer.setDrawing (record != nullptr ? record->getDrawing() : nullptr);
        nameLabel.setText (record != nullptr ? record->getName() : juce::String ("No selection"), juce::dontSendNotification);
    }

    void CompGuideSelector::closeWithResult (int result)
    {
        exitParentDialog (*this, result);
    }

    void CompGuideSelector::resized()
    {
        const int W = getWidth(), H = getHeight();
        availableLabel.setBounds (5, 5, 192, 21);
        listBox.setBounds (5, 31, 192, 404);
        selectionLabel.setBounds (202, 5, 65, 21);
        nameLabel.setBounds (269, 5, W - 274, 21);
        viewer.setBounds (202, 31, 404, 404);

        // Placed from the right edge leftwards, a hidden button taking no room. At a width of 612
        // OK lies at 357, Cancel at 442 and Apply at 527; without Apply, Cancel moves to 527 and
        // OK to 442.
        int x = W - 85;
        for (auto* button : { &applyButton, &cancelButton, &okButton })
        {
            if (! button->isVisible())
                continue;

            button->setBounds (x, H - 26, 80, 21);
            x -= 85;
        }
    }

    void CompGuideSelector::paint (juce::Graphics&)
    {
        if (! firstPaint)
            return;

        // Cleared before the focus and row changes, so paints that follow from them return at
        // once.
        firstPaint = false;

        // The focus can only be taken while the list is on screen, and the constructor is too
        // early for that.
        if (listBox.isShowing())
            listBox.grabKeyboardFocus();

        if (selection == nullptr)
        {
            if (! guides.isEmpty())
                listBox.selectRow (0);   // which chooses its guide
            return;
        }

        const int row = guides.indexOf (selection);

        // The true keeps the list from scrolling to the row.
        if (row >= 0)
            listBox.selectRow (row, true);
        else
            listBox.deselectAllRows();
    }

    void CompGuideSelector::buttonClicked (juce::Button* button)
    {
        if (button == &okButton)
            closeWithResult (1);
        else if (button == &cancelButton)
            closeWithResult (0);
    }

    bool CompGuideSelector::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        if (key == juce::KeyPress::returnKey)
        {
            closeWithResult (1);
            return true;
        }

        if (key == juce::KeyPress::escapeKey)
        {
            closeWithResult (0);
            return true;
        }

        return false;
    }
}
