/*
 * Shows the undo steps in a list and moves the project to the chosen one through the history
 * model. A selection passes from the list box through its model to selectionChanged, which updates
 * the thumbnail and, with auto render on, jumps at once; otherwise the jump waits for Apply, OK or
 * a double-click. accept and cancel close the modal frame with 1 or 0, from which show makes its
 * result. The opening selection is left to a timer.
 */
#include "shell/ProjectLevelUndoHistoryDialog.h"
#include "core/AppProperties.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "foundation/DialogService.h"

namespace quill
{
    namespace
    {
        const juce::Colour panelColour (242, 240, 240);
        const char* const autoRenderKey = "undohistory.autorendermode";
    }

    ProjectLevelHistoryListboxModel::ProjectLevelHistoryListboxModel (ProjectLevelHistoryModel& m, ProjectLevelUndoHistoryDialog& d)
        : model (m), dialog (d) {}

    int ProjectLevelHistoryListboxModel::getNumRows()   { return model.getNumRows(); }

    // Row images are fetched while painting, so a row costs a load when it first comes into view
    // and not when the dialog opens.
    void ProjectLevelHistoryListboxModel::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
    {
        if (selected)
            g.fillAll (juce::Colour (0xffffa500).withAlpha (0.5f));

        // A step without snapshots (a filter bypass) shows its caption only.
        if (auto* image = model.getRowImage (row))
        {
            const auto box = juce::Rectangle<float> (2.0f, 2.0f, (float) (h - 4), (float) (h - 4));
            g.drawImage (image->getImage(), box, juce::RectanglePlacement::centred);
        }

        // With row 3 selected, rows 4 and up are grey, because going to row 3 leaves their steps
        // undone. Without a selection every row is grey.
        const int selectedRow = dialog.list.getSelectedRow();
        g.setColour (selectedRow < 0 || row > selectedRow ? juce::Colour (0xff808080)
                                                          : dialog.list.findColour (juce::ListBox::textColourId));
        g.setFont (juce::Font (14.7f).withHorizontalScale (0.9f));
        g.drawFittedText (model.getCaption (row), h + 2, 2, w - 6, h - 4, juce::Justification::centredLeft, 1);
    }

    void ProjectLevelHistoryListboxModel::listBoxItemDoubleClicked (int, const juce::MouseEvent&)   { dialog.accept(); }
    void ProjectLevelHistoryListboxModel::selectedRowsChanged (int)                                 { dialog.selectionChanged(); }

    //==============================================================================
    ProjectLevelUndoHistoryDialog::ProjectLevelUndoHistoryDialog (ProjectLevelHistoryModel& m)
        : model (m), listModel (m, *this)
    {
        autoRender = AppSettings::getBool (autoRenderKey, false);

        list.setModel (&listModel);
        list.setRowHeight (50);
        list.setColour (juce::ListBox::backgroundColourId, panelColour);
        autoRenderButton.setClickingTogglesState (true);
        autoRenderButton.setToggleState (autoRender, juce::dontSendNotification);
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        thumbnail.setHighlighted (false);
        thumbnail.setBackgroundColour (panelColour);
        thumbnail.setEmptyText ("No undo transaction selected");

        for (juce::Component* c : { (juce::Component*) &label, (juce::Component*) &list, (juce::Component*) &autoRenderButton,
                                    (juce::Component*) &applyButton, (juce::Component*) &okButton, (juce::Component*) &cancelButton,
                                    (juce::Component*) &thumbnail })
            addAndMakeVisible (c);
        for (auto* b : { (juce::Button*) &autoRenderButton, (juce::Button*) &applyButton, (juce::Button*) &okButton, (juce::Button*) &cancelButton })
            b->addListener (this);

        setSize (800, 460);
        startTimer (100);
    }

    ProjectLevelUndoHistoryDialog::~ProjectLevelUndoHistoryDialog()
    {
        // listModel is declared after list and so is destroyed before it; the list must not keep a
        // pointer to it.
        list.setModel (nullptr);
    }

    bool ProjectLevelUndoHistoryDialog::show()
    {
        // Declared before the dialog, which holds a reference to it, and so destroyed after it.
        ProjectLevelHistoryModel model;
        ProjectLevelUndoHistoryDialog dialog (model);
        const int result = runAlwaysOnTopModalFrame ("Undo history", &dialog, getMainWindow(), panelColour,
                                                     false, false, false, nullptr, 0);   // Escape is Cancel's key
        model.releaseMemory();
        return result == 1;
    }

    void ProjectLevelUndoHistoryDialog::resized()
    {
        // At 800 x 460 the list spans x 5 to 390 and the thumbnail 395 to 795, both 400 high, with
        // the buttons at y 434.
        const int W = getWidth(), H = getHeight();
        label.setBounds (5, 5, W - 10, 21);
        list.setBounds (5, 26, W - 415, H - 60);
        thumbnail.setBounds (W - 405, 26, 400, juce::jmin (H - 60, 400));
        autoRenderButton.setBounds (5, H - 26, 150, 21);
        applyButton.setBounds (W - 255, H - 26, 80, 21);
        okButton.setBounds (W - 170, H - 26, 80, 21);
        cancelButton.setBounds (W - 85, H - 26, 80, 21);
    }

    void ProjectLevelUndoHistoryDialog::timerCallback()
    {
        // The timer would repeat until stopped, and each run would pull the selection back to the
        // current row.
        stopTimer();
        selectCurrentRow();
    }

    void ProjectLevelUndoHistoryDialog::selectCurrentRow()
    {
        // A position of -1 means that every step is undone: no row is selected then, and the list
        // scrolls to its end.
        const int position = model.getCurrentPosition();
        if (position >= 0)
            list.selectRow (position);
        else if (model.getNumRows() > 0)
            list.scrollToEnsureRowIsOnscreen (model.getNumRows() - 1);
        list.grabKeyboardFocus();
    }

    void ProjectLevelUndoHistoryDialog::selectionChanged()
    {
        // The text colour of every row depends on the selection, not just that of the rows
        // selected before and now.
        list.repaint();
        applyButton.setEnabled (true);
        const int row = list.getSelectedRow();
        const auto* image = model.getRowImage (row);
        // The thumbnail gets its own copy because the model keeps the cached image. Row -1 has no
        // image and clears the thumbnail.
        thumbnail.setImage (image != nullptr ? std::make_unique<XImage> (image->getImage().createCopy()) : nullptr);
        if (autoRender && row >= 0)
            model.jumpTo (row);
    }

    void ProjectLevelUndoHistoryDialog::accept()
    {
        // Without a selection the project stays where it is, and the dialog still closes as
        // accepted.
        if (list.getSelectedRow() >= 0)
            model.jumpTo (list.getSelectedRow());
        close (1);
    }

    void ProjectLevelUndoHistoryDialog::cancel()
    {
        // Apply and auto render leave the opening position unchanged, so this leads back across
        // their jumps. If nothing moved, jumpTo returns at once.
        model.jumpTo (model.getInitialPosition());
        close (0);
    }

    void ProjectLevelUndoHistoryDialog::close (int result)
    {
        exitParentDialog (*this, result);
    }

    void ProjectLevelUndoHistoryDialog::buttonClicked (juce::Button* button)
    {
        if (button == &applyButton)
        {
            if (list.getSelectedRow() >= 0)
                model.jumpTo (list.getSelectedRow());
        }
        else if (button == &okButton)
            accept();
        else if (button == &cancelButton)
            cancel();
        else if (button == &autoRenderButton)
        {
            // The click has already flipped the button here. The setting is stored at once, so
            // Cancel does not take it back, and turning it on moves nothing until the next
            // selection.
            autoRender = autoRenderButton.getToggleState();
            applyButton.setEnabled (! autoRender);
            AppSettings::set (autoRenderKey, autoRender);
        }
    }
}
