/*
 * Lists the palettes of the shared library with their swatches and lets the user pick, import or
 * delete them. The list model holds no data: it reads rows from PaletteLib and passes list events
 * to the dialog, so updateContent must follow a change to the library. Two settings shape the
 * behaviour: a listener turns the dialog into an embedded list that reports clicks, and an OK
 * button labelled "Close" turns it into a manager that needs no selection. In a modal run the
 * choice leaves through chosenOut, and show() returns a copy of it.
 */
#include "colour/palettes/PaletteChooserDialog.h"
#include "colour/palettes/PaletteLib.h"
#include "foundation/DialogService.h"
#include "base/ResultCodes.h"

namespace quill
{
    namespace
    {
        const juce::Colour rowBackground (0xfff2f0f0);
        const juce::Colour selectedOutline (0xff8b4513);

        void info (const juce::String& text)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", text, "OK", getMainWindow());
        }
    }

    //==============================================================================
    int PaletteListModel::getNumRows()
    {
        return PaletteLib::getInstance()->getNumPalettes();
    }

    void PaletteListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        g.fillAll (rowBackground);
        if (selected)
        {
            g.setColour (selectedOutline);
            // Inset by 1 px so that the 2 px stroke stays inside the row.
            g.drawRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f), 5.0f, 2.0f);
        }

        auto* palette = PaletteLib::getInstance()->getPalette (row);
        if (palette == nullptr)
            return;

        // Squares are s wide with a 1 px gap, since the step is height - 7. For a height of 22, s
        // is 14 and the squares start at 4, 19, 34, 49 and 64, the last ending at 78. In rows of 8
        // px or less s is not positive and no swatch is drawn.
        const int s = height - 8;
        juce::Array<juce::Colour> colours;
        palette->getColoursInOrder (colours);
        for (int i = 0; i < juce::jmin (5, colours.size()) && s > 0; ++i)
        {
            const juce::Rectangle<int> square (4 + i * (height - 7), 4, s, s);
            // The checkerboard shows through colours that are not opaque.
            g.fillCheckerBoard (square.toFloat(), (float) s / 2.0f, (float) s / 2.0f, juce::Colour (0xff555555), juce::Colour (0xffd3d3d3));
            g.setColour (colours.getUnchecked (i));
            g.fillRect (square);
        }

        g.setColour (dialog.getList().findColour (juce::ListBox::textColourId));
        g.setFont (juce::Font ((float) height * 0.7f).withHorizontalScale (0.9f));
        // The name starts after room for five swatches even if the palette has fewer, so names
        // line up: at a height of 22 it starts at 83. The width makes it end 2 px before the row's
        // right edge.
        g.drawText (palette->getName(), 5 * height - 27, 0, width - 5 * height + 25, height, juce::Justification::centredLeft, true);
    }

    void PaletteListModel::selectedRowsChanged (int)                              { dialog.selectionChanged(); }
    void PaletteListModel::listBoxItemClicked (int row, const juce::MouseEvent&)        { dialog.rowClicked (row); }
    void PaletteListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)  { dialog.rowDoubleClicked (row); }
    void PaletteListModel::deleteKeyPressed (int)                                 { dialog.deleteSelected(); }

    //==============================================================================
    PaletteChooserDialog::PaletteChooserDialog()
    {
        label.setColour (juce::Label::textColourId, juce::Colours::black);   // on the light grey dialog
        addAndMakeVisible (label);
        list.setMultipleSelectionEnabled (true);
        list.setColour (juce::ListBox::backgroundColourId, rowBackground);
        list.setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
        list.setColour (juce::ListBox::textColourId, juce::Colours::black);
        list.setOutlineThickness (2);
        list.setWantsKeyboardFocus (true);
        // Typing goes to the focused list, so the dialog listens there for the search and the
        // delete key. The destructor removes it again.
        list.addKeyListener (this);
        addAndMakeVisible (list);

        for (auto* b : { &importButton, &deleteButton, &okButton, &cancelButton })
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }
        okButton.setEnabled (false);
        deleteButton.setEnabled (false);
        setSize (400, 524);
        list.updateContent();
    }

    PaletteChooserDialog::~PaletteChooserDialog()
    {
        list.removeKeyListener (this);
    }

    XPalette::Ptr PaletteChooserDialog::show (bool allowCancel, const juce::String& okButtonText)
    {
        XPalette::Ptr result;
        auto* dialog = new PaletteChooserDialog();
        dialog->setOkButtonText (okButtonText);
        dialog->setCancelVisible (allowCancel);

        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Palette repository browser";
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        // The window takes ownership and deletes the dialog, so the dialog must not be touched
        // after the modal call.
        options.content.setOwned (dialog);
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;

        XPalette::Ptr picked;
        dialog->chosenOut = &picked;   // the content is gone when the dialog returns
        const int code = getDialogService().runModalDialog (options);
        // The copy keeps the caller's edits away from the library's palette. Cancel ends with 0
        // and gives null, as does an ending with 1 where nothing was chosen.
        if (code == 1 && picked != nullptr)
            result = XPalette::createCopy (picked.get());
        return result;
    }

    void PaletteChooserDialog::openPaletteManager()
    {
        show (false, "Close");
    }

    void PaletteChooserDialog::setListener (IPaletteLibraryEvents* l)
    {
        listener = l;
        // A host with a listener decides for itself when to close, so both closing buttons go and
        // the layout is redone.
        okButton.setVisible (listener == nullptr);
        cancelButton.setVisible (listener == nullptr);
        resized();
    }

    void PaletteChooserDialog::setOkButtonText (const juce::String& text)
    {
        okButton.setButtonText (text);
        // The label also decides the close mode, so the enabled state of OK must be worked out
        // again whenever the text changes.
        selectionChanged();
    }

    void PaletteChooserDialog::setCancelVisible (bool visible)
    {
        cancelButton.setVisible (visible && listener == nullptr);
        resized();
    }

    juce::Button& PaletteChooserDialog::getButton (const juce::String& text)
    {
        for (auto* b : { &importButton, &deleteButton, &okButton, &cancelButton })
            if (b->getButtonText() == text)
                return *b;
        return okButton;
    }

    XPalette* PaletteChooserDialog::getSelectedPalette() const
    {
        if (list.getNumSelectedRows() != 1)
            return nullptr;
        return PaletteLib::getInstance()->getPalette (list.getSelectedRow (0));
    }

    void PaletteChooserDialog::paletteLibraryChanged()
    {
        list.updateContent();
        list.repaint();
        selectionChanged();
    }

    //==============================================================================
    void PaletteChooserDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        label.setBounds (5, 5, w - 15, 24);
        // At 400 x 524 the list spans y 31 to 480 and the buttons start at 490. With Cancel shown,
        // OK sits at x 270 and Cancel at 335; without it, OK takes the place at 335.
        list.setBounds (5, 31, w - 15, h - 75);
        const int y = h - 34;
        if (cancelButton.isVisible())
        {
            cancelButton.setBounds (w - 65, y, 60, 24);
            okButton.setBounds (w - 130, y, 60, 25);
        }
        else
            okButton.setBounds (w - 65, y, 60, 25);
        importButton.setBounds (5, y, 60, 25);
        deleteButton.setBounds (70, y, 60, 25);
    }

    void PaletteChooserDialog::paint (juce::Graphics&)
    {
        // Focus is taken once, at the first paint, because a component can only grab it while it
        // is showing.
        if (firstPaint)
        {
            firstPaint = false;
            if (listener == nullptr && list.isShowing())   // embedded, the host decides the focus
                list.grabKeyboardFocus();
        }
    }

    void PaletteChooserDialog::selectionChanged()
    {
        deleteButton.setEnabled (list.getNumSelectedRows() > 0);
        // Choosing needs exactly one row; closing the manager needs none.
        okButton.setEnabled (isCloseMode() || list.getNumSelectedRows() == 1);
    }

    void PaletteChooserDialog::rowClicked (int row)
    {
        if (listener != nullptr)
            listener->paletteSelected (PaletteLib::getInstance()->getPalette (row));
    }

    void PaletteChooserDialog::rowDoubleClicked (int row)
    {
        // Stored before the listener is told, so getChosenPalette() already agrees inside the
        // callback. In close mode a double click records the palette but leaves the window open.
        setChosen (PaletteLib::getInstance()->getPalette (row));
        if (listener != nullptr)
            listener->paletteChosen (chosen.get());
        else if (! isCloseMode())
            finish (1);
    }

    void PaletteChooserDialog::setChosen (XPalette* palette)
    {
        chosen = palette;
        // Writing through the pointer also takes a reference for the caller, which keeps the
        // palette alive once the dialog and its own reference are gone.
        if (chosenOut != nullptr)
            *chosenOut = chosen;
    }

    void PaletteChooserDialog::finish (int result)
    {
        exitParentDialog (*this, result);
    }

    void PaletteChooserDialog::buttonClicked (juce::Button* b)
    {
        auto* lib = PaletteLib::getInstance();
        if (b == &okButton)
        {
            // The manager ends with 1 without setting a choice; in the chooser, OK does nothing
            // unless exactly one row is selected.
            if (isCloseMode())
                finish (1);
            else if (auto* palette = getSelectedPalette())
            {
                setChosen (palette);
                finish (1);
            }
        }
        else if (b == &cancelButton)
            finish (0);
        else if (b == &importButton)
        {
            const int result = lib->importPalettes();
            if (result == 1)
                info ("Installation failed. The selected file is not a palette file.");
            else if (result == 0 || result == ResultCode::writeFailed)   // the others may be in
                paletteLibraryChanged();
        }
        else if (b == &deleteButton)
            deleteSelected();
    }

    void PaletteChooserDialog::deleteSelected()
    {
        if (list.getNumSelectedRows() == 0)
            return;
        if (! getDialogService().showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Quillmont",
                                                  "Are you sure you want to remove the selected palette(s)?", "OK", "Cancel",
                                                  getMainWindow()))
            return;

        auto* lib = PaletteLib::getInstance();
        juce::String message;
        // Collected first and deleted later, because each deletion shifts the rows below it and
        // would make the remaining row numbers wrong. The references keep the palettes alive
        // meanwhile.
        juce::Array<XPalette::Ptr> doomed;
        int lastRow = -1;
        for (int i = 0; i < list.getNumSelectedRows(); ++i)
        {
            const int row = list.getSelectedRow (i);
            auto* d = lib->getDescriptor (row);
            if (d == nullptr)
                continue;
            // Built-in palettes are skipped and named in one message; the rest of the selection is
            // still deleted.
            if (d->builtIn)
                message << d->palette->getName() << " cannot be deleted because it is a built-in palette." << "\n";
            else
            {
                doomed.add (d->palette);
                lastRow = juce::jmax (lastRow, row);
            }
        }

        if (message.isNotEmpty())
        {
            if (doomed.isEmpty())
            {
                info (message + " \nso no palettes to delete.");
                return;
            }
            info (message);
        }

        // The palette after the last doomed row is remembered by reference, since its row number
        // is about to change.
        XPalette::Ptr following = lib->getPalette (lastRow + 1);
        for (auto& p : doomed)
            lib->deletePalette (p.get());
        list.updateContent();
        // With rows 0 to 5 and rows 2 and 4 deleted, the old row 5 is selected again at its new
        // row 3. If the last row was deleted there is no follower, and the new last row is
        // selected.
        const int next = following != nullptr ? lib->indexOf (following.get()) : lib->getNumPalettes() - 1;
        list.selectRow (next);
        list.repaint();
        selectionChanged();
    }

    bool PaletteChooserDialog::typeAhead (juce::juce_wchar c)
    {
        const auto now = clock();
        // Letters typed within a second of each other extend one prefix: "b", "l" searches for
        // "bl". After more than 1000 ms the search starts afresh. The unsigned difference stays
        // right when the millisecond counter wraps.
        if (searchText.isNotEmpty() && now - lastTyped > 1000)
            searchText.clear();
        lastTyped = now;
        searchText << juce::String::charToString (c);
        const int row = PaletteLib::getInstance()->findByNamePrefix (searchText);
        // A miss keeps the selection and the typed text, so further letters extend the same prefix
        // until the pause.
        if (row < 0)
            return false;
        list.selectRow (row);
        return true;
    }

    bool PaletteChooserDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        // Key listeners run before the list's own key handling, so returning true stops the list
        // from passing the same press to deleteKeyPressed and asking twice.
        if (key.isKeyCode (juce::KeyPress::deleteKey))
        {
            deleteSelected();
            return true;
        }
        const auto c = key.getTextCharacter();
        if (juce::CharacterFunctions::isLetterOrDigit (c))
            return typeAhead (c);
        // Other keys, such as the arrows, are left to the list for its navigation.
        return false;
    }
}
