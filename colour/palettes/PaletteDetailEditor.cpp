/*
 * Edits a working copy of a palette in a modal dialog and hands the result back when the dialog
 * exits with code 1. The widgets report through listener callbacks, which write to the shared
 * working palette, refresh the widgets that show it and then call changed() to inform the
 * live-update callback. The grid holds the selection, and cellSelected passes it on to the wheel,
 * marker, sliders and harmony visualiser. Harmony mode lays the visualiser over the wheel, Custom
 * mode takes it away again, and whether it has a parent component tells the handlers which mode is
 * active. InputBox, at the end, is the one-line prompt that saveAs uses for a new name.
 */
#include "colour/palettes/PaletteDetailEditor.h"
#include "colour/palettes/PaletteExtractorUI.h"
#include "colour/palettes/PaletteLib.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "base/ResultCodes.h"

namespace quill
{
    namespace
    {
        const juce::Colour dialogBackground (0xffd3d3d3);
        const juce::String editorTitle ("Palette Editor");
        const juce::String notUnique ("The palette name is not unique. Please provide another name for the palette.");
        const juce::String tooFewColours ("The palette should have at least two colors.");

        /** Runs a content modally with the dialogs' light grey background; the code it exits with. */
        int runModalContent (const juce::String& title, juce::Component* content)
        {
            juce::DialogWindow::LaunchOptions options;
            options.dialogTitle = title;
            options.dialogBackgroundColour = dialogBackground;
            // The launch options take ownership of the content, so a caller must not touch its
            // component once this function has returned. Results have to leave through an object
            // that lives outside the component.
            options.content.setOwned (content);
            options.componentToCentreAround = getMainWindow();
            options.escapeKeyTriggersCloseButton = true;
            options.useNativeTitleBar = true;
            options.resizable = false;
            return getDialogService().runModalDialog (options);
        }
    }

    // The order matters here: the listeners are attached and the size is set before showPalette,
    // because that call sends synchronous toggle and combo notifications whose handlers create the
    // visualiser and give it the wheel's bounds.
    PaletteDetailEditor::PaletteDetailEditor (XPalette::Ptr w, int selectedIndex, LiveUpdate live, ApplyCallback a, void* c)
        : working (std::move (w)), liveUpdate (std::move (live)), apply (std::move (a)), context (c)
    {
        repository.setListener (this);
        addAndMakeVisible (repository);
        for (auto* l : { &nameLabel, &typeLabel })
            l->setColour (juce::Label::textColourId, juce::Colours::black);   // on the light grey dialog
        for (auto* t : { &harmonyToggle, &customToggle })
        {
            t->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
            t->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
            t->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
        }
        addAndMakeVisible (nameLabel);
        addAndMakeVisible (nameField);
        nameField.setSelectAllWhenFocused (true);
        nameField.addListener (this);
        addAndMakeVisible (typeLabel);

        for (auto* t : { &harmonyToggle, &customToggle })
        {
            // Both toggles share one radio group, so switching one on switches the other off. The
            // one going off reports a click as well, which is why buttonClicked also checks the
            // toggle state before it changes the mode.
            t->setRadioGroupId (1);
            t->addListener (this);
            addAndMakeVisible (t);
        }
        // Custom is set silently as the starting state. For a palette without harmony showPalette
        // then finds the toggle already on and no notification follows, so the combo box has to be
        // reset and disabled by hand below.
        customToggle.setToggleState (true, juce::dontSendNotification);

        // A combo box reserves id 0 for "nothing selected", so the entry without a harmony uses
        // -1. The ids 1 to 6 are the harmony types themselves and can be compared with a palette's
        // type or passed to the factory lookup unchanged.
        harmonyCombo.addItem ("No harmony selected", -1);
        for (int kind = 1; kind <= 6; ++kind)
            harmonyCombo.addItem (ColorHarmony::getTypeName (kind), kind);
        harmonyCombo.setSelectedId (-1, juce::dontSendNotification);
        harmonyCombo.setEnabled (false);
        harmonyCombo.addListener (this);
        addAndMakeVisible (harmonyCombo);

        for (auto* b : { &loadButton, &saveButton, &saveAsButton, &exportButton, &addButton, &extractButton, &deleteButton,
                         &sortButton, &okButton, &cancelButton, &applyButton })
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }
        // This follows the loop above, which makes every button visible, and precedes setSize,
        // because resized() places OK and Cancel according to whether Apply is shown.
        applyButton.setVisible (apply != nullptr);

        addAndMakeVisible (wheel);
        wheel.addListener (this);
        addAndMakeVisible (marker);
        brightness.setSliderStyle (juce::Slider::LinearHorizontal);
        brightness.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        brightness.setRange (0.0, 1.0, 0.01);
        brightness.setValue (1.0, juce::dontSendNotification);
        brightness.addListener (this);
        addAndMakeVisible (brightness);
        properties.addListener (this);
        addAndMakeVisible (properties);
        grid.layoutMode = ColorGrid::fullLayout;
        grid.addListener (this);
        grid.addKeyListener (this);
        addAndMakeVisible (grid);

        setSize (955, 470);
        showPalette();

        const int count = working->getColours().size();
        // An index outside the palette falls back to the first colour: with five colours, 7 and -1
        // both select 0. PaletteEditor's pencil button relies on this when it passes -1.
        if (count > 0)
            grid.setSelectedIndex (juce::isPositiveAndBelow (selectedIndex, count) ? selectedIndex : 0, true);
        updateDeleteButton();
    }

    PaletteDetailEditor::~PaletteDetailEditor()
    {
        // However the dialog ends (OK, Cancel, Escape, the close button) the harmony comes back
        // next time as the user left it.
        storeHarmonySettings();
        grid.removeKeyListener (this);
        grid.removeListener (this);
        wheel.removeListener (this);
        if (visualizer != nullptr)
            visualizer->removeListener (this);
    }

    // The caller's palette stays untouched until the dialog returns 1. The apply callback receives
    // the working copy while the dialog is still open, so a caller that acts on it must not expect
    // its own palette to have changed yet.
    bool PaletteDetailEditor::editPalette (XPalette& palette, int selectedIndex, ApplyCallback apply, void* context)
    {
        XPalette::Ptr copy (new XPalette (palette));
        auto* editor = new PaletteDetailEditor (copy, selectedIndex, {}, std::move (apply), context);
        if (runModalContent (editor->getWindowTitle(), editor) != 1)
            return false;
        // The content is assigned into the caller's object instead of replacing the object, so
        // pointers to that palette stay valid. The local reference keeps the copy alive although
        // the editor is gone by now.
        palette = *copy;
        return true;
    }

    // The live callback sees each intermediate state, but cancelling sends no further call with
    // the original colours. A caller whose preview followed the edits has to go back to its own
    // palette when this returns false.
    bool PaletteDetailEditor::runModal (XPalette& palette, int preselected, LiveUpdate live)
    {
        XPalette::Ptr copy (new XPalette (palette));
        auto* editor = new PaletteDetailEditor (copy, preselected, std::move (live));
        if (runModalContent (editor->getWindowTitle(), editor) != 1)
            return false;
        palette = *copy;
        return true;
    }

    juce::String PaletteDetailEditor::getWindowTitle() const
    {
        // A palette named "Sunset" gives "Palette Editor - Sunset"; without a name the plain title
        // remains.
        return working->getName().isEmpty() ? editorTitle : editorTitle + " - " + working->getName();
    }

    // Matches the exact button text, so changing a caption also changes what callers have to look
    // up. The two mode toggles are not searched, and an unknown text gives nullptr.
    juce::Button* PaletteDetailEditor::findButton (const juce::String& text)
    {
        for (auto* b : { &loadButton, &saveButton, &saveAsButton, &exportButton, &addButton, &extractButton, &deleteButton,
                         &sortButton, &okButton, &cancelButton, &applyButton })
            if (b->getButtonText() == text)
                return b;
        return nullptr;
    }

    //==============================================================================
    void PaletteDetailEditor::resized()
    {
        repository.setBounds (0, 0, 250, getHeight());
        nameLabel.setBounds (250, 2, 100, 24);
        nameField.setBounds (355, 2, 590, 24);
        typeLabel.setBounds (250, 31, 200, 24);
        harmonyToggle.setBounds (290, 60, 160, 24);
        harmonyCombo.setBounds (290, 89, 160, 24);
        customToggle.setBounds (290, 118, 160, 24);
        const std::pair<juce::Button*, int> column[] = { { &loadButton, 170 }, { &extractButton, 199 }, { &saveButton, 238 },
                                                         { &saveAsButton, 267 }, { &exportButton, 296 }, { &addButton, 335 },
                                                         { &deleteButton, 364 }, { &sortButton, 393 } };
        for (auto [b, y] : column)
            b->setBounds (260, y, 190, 24);
        wheel.setBounds (455, 31, 250, 250);
        // The visualiser covers exactly the wheel, so it has to follow whenever the wheel is
        // placed. The marker is repositioned after that, once the wheel has its new bounds.
        if (visualizer != nullptr)
            visualizer->setBounds (wheel.getBounds());
        marker.updatePosition();
        brightness.setBounds (465, 281, 230, 24);
        grid.setBounds (455, 320, 480, 107);
        properties.setBounds (705, 31, 230, 281);
        // The rightmost button ends at x = 935, level with the grid (455 + 480). With Apply
        // present, Cancel and OK each move 65 pixels to the left, one button width of 60 plus a
        // gap of 5.
        if (applyButton.isVisible())
        {
            applyButton.setBounds (875, 437, 60, 25);
            cancelButton.setBounds (810, 437, 60, 25);
            okButton.setBounds (745, 437, 60, 25);
        }
        else
        {
            cancelButton.setBounds (875, 437, 60, 25);
            okButton.setBounds (810, 437, 60, 25);
        }
    }

    void PaletteDetailEditor::paint (juce::Graphics& g)
    {
        g.fillAll (dialogBackground);
        // Keyboard focus can only be taken by a component that is on screen, which is not yet so
        // in the constructor. The first paint is used instead, and the flag is cleared beforehand
        // so that later repaints do not pull the focus back to the name field.
        if (firstPaint)
        {
            firstPaint = false;
            if (nameField.isShowing())
                nameField.grabKeyboardFocus();
        }
    }

    //==============================================================================
    void PaletteDetailEditor::changed()
    {
        // editPalette passes no live callback, and calling an empty std::function would throw.
        if (liveUpdate)
            liveUpdate (*working);
    }

    void PaletteDetailEditor::warn (const juce::String& text)
    {
        getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, editorTitle, text, "OK", this);
    }

    void PaletteDetailEditor::warnNotWritten (const juce::File& file)
    {
        warn ("The palette could not be saved to " + file.getFullPathName()
              + ". The disk may be full or the folder may not be writable.");
    }

    void PaletteDetailEditor::updateTitle()
    {
        // During construction there is no dialog window above the editor yet, so this does nothing
        // then; the first title comes from getWindowTitle() when the dialog is launched.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->setName (getWindowTitle());
    }

    void PaletteDetailEditor::updateDeleteButton()
    {
        // Deleting must leave at least two colours: with three the button is enabled, with two it
        // is not. A negative index means that nothing is selected. Call this after each change of
        // the colour count or the selection, because gridKeyPressed relies on the button's state
        // too.
        deleteButton.setEnabled (working->getColours().size() > 2 && grid.getSelectedIndex() >= 0);
    }

    void PaletteDetailEditor::rebuildGrid()
    {
        // The grid gets a plain pointer, which stays valid because loading and extracting assign
        // into the working palette instead of replacing the object.
        grid.palette = working.get();
        grid.rebuildCells();
        grid.repaint();
        updateDeleteButton();
    }

    void PaletteDetailEditor::selectFirst()
    {
        // The grid selects by colour position, so display place 0 is translated through mapIndex
        // first.
        if (! working->getColours().isEmpty())
            grid.setSelectedIndex (working->mapIndex (0), true);
        updateDeleteButton();
    }

    void PaletteDetailEditor::showPalette()
    {
        // Set without notification, since textEditorTextChanged would otherwise treat the
        // displayed name as an edit and call changed().
        nameField.setText (working->getName(), juce::dontSendNotification);
        updateTitle();
        if (working->hasHarmony())
        {
            // The toggle has to notify before the combo box does: its handler creates the
            // visualiser, and comboBoxChanged returns without doing anything while there is none.
            // Synchronous notification guarantees that order.
            harmonyToggle.setToggleState (true, juce::sendNotificationSync);
            harmonyCombo.setSelectedId (working->getHarmony().type, juce::sendNotificationSync);
        }
        else
            customToggle.setToggleState (true, juce::sendNotificationSync);
        rebuildGrid();
    }

    // Copies the content into the existing working object and leaves the source alone. The grid is
    // rebuilt by showPalette before a cell is selected, and changed() comes last so that the live
    // callback sees the finished state.
    void PaletteDetailEditor::loadPalette (const XPalette& source)
    {
        *working = source;
        showPalette();
        selectFirst();
        changed();
    }

    void PaletteDetailEditor::setHarmonyMode (bool harmony)
    {
        if (harmony)
        {
            harmonyCombo.setEnabled (true);
            // The visualiser is created on first use and then kept. Leaving harmony mode only
            // takes it out of the component tree, so testing the pointer for null does not tell
            // whether harmony mode is active; its parent component does.
            if (visualizer == nullptr)
            {
                visualizer = std::make_unique<HarmonyVisualizer> (wheel);
                visualizer->addListener (this);
            }
            addAndMakeVisible (*visualizer);
            visualizer->setBounds (wheel.getBounds());
            marker.setVisible (false);
        }
        else
        {
            harmonyCombo.setEnabled (false);
            // Id -1 also keeps storeHarmonySettings from saving anything when the dialog is closed
            // in Custom mode.
            harmonyCombo.setSelectedId (-1, juce::dontSendNotification);
            if (visualizer != nullptr)
            {
                removeChildComponent (visualizer.get());
                visualizer->reset();
            }
            marker.setVisible (true);
        }
    }

    void PaletteDetailEditor::storeHarmonySettings()
    {
        // Needs the visualiser, its strategy and the combo box, so the destructor calls it in its
        // body, before the members are destroyed. Without a real harmony type selected (id above
        // 0) the stored settings stay as they are.
        if (visualizer != nullptr && visualizer->getStrategy() != nullptr && harmonyCombo.getSelectedId() > 0)
            if (auto* store = getAppProperties())
                visualizer->getStrategy()->saveToSettings (*store);
    }

    // Carries a whole harmony from the visualiser to the palette, both after a change of strategy
    // and after a change of all colours. The palette's index array is renewed before the grid is
    // rebuilt from it, and the selection is set once the new cells exist.
    void PaletteDetailEditor::takeHarmonyColours()
    {
        if (visualizer == nullptr || visualizer->getStrategy() == nullptr)
            return;
        ColorHarmony harmony;
        harmony.type = visualizer->getStrategy()->getType();
        visualizer->getColors (harmony.colours);
        working->setHarmony (harmony);
        working->rebuildIndexArray();
        rebuildGrid();
        // No selection in the visualiser (-1) becomes the first colour.
        grid.setSelectedIndex (juce::jmax (0, visualizer->getSelectedIndex()), true);
        changed();
    }

    void PaletteDetailEditor::finish (int result)
    {
        // The code travels back through runModalContent, where 1 makes the callers copy the edits
        // and any other value discards them.
        exitParentDialog (*this, result);
    }

    //==============================================================================
    void PaletteDetailEditor::buttonClicked (juce::Button* b)
    {
        if (b == &loadButton)
        {
            // Without a selected repository palette the click has no effect. A palette reported
            // through paletteChosen takes the same route into loadPalette.
            if (auto* picked = repository.getSelectedPalette())
                loadPalette (*picked);
        }
        else if (b == &saveButton)          save();
        else if (b == &saveAsButton)        saveAs();
        else if (b == &exportButton)        exportPalette();
        else if (b == &addButton)
        {
            const int index = working->addColour (juce::Colour (0xff000000));
            // The grid is rebuilt first so that the new colour has a cell to select. The switch to
            // Custom follows the selection, because cellSelected hides the marker while the
            // visualiser is up and setHarmonyMode (false) shows it again.
            rebuildGrid();
            grid.setSelectedIndex (index, true);
            customToggle.setToggleState (true, juce::sendNotificationSync);
            changed();
        }
        else if (b == &extractButton)
        {
            if (auto extracted = PaletteExtractorUI::runModal())
            {
                *working = *extracted;
                rebuildGrid();
                selectFirst();
                changed();
            }
        }
        else if (b == &deleteButton)
        {
            if (working->getColours().size() > 2 && grid.getSelectedIndex() >= 0)
            {
                // The grid selects by colour position; the palette removes by display place.
                const int position = grid.getSelectedIndex();
                // With indexes { 2, 0, 1 } the colour at position 0 is displayed at place 1, so 1
                // is what gets removed. An empty index array means that place and position are the
                // same.
                const int place = working->getIndexes().isEmpty() ? position : working->getIndexes().indexOf (position);
                working->removeColour (juce::jmax (0, place));
                // The old selection is dropped before the rebuild, since it may no longer exist:
                // removing position 2 of three colours leaves just 0 and 1.
                grid.clearSelection();
                rebuildGrid();
                marker.setVisible (false);
                customToggle.setToggleState (true, juce::sendNotificationSync);
                changed();
            }
        }
        else if (b == &sortButton)
        {
            working->sortByBrightness();
            rebuildGrid();
            changed();
        }
        else if (b == &harmonyToggle && harmonyToggle.getToggleState())
            setHarmonyMode (true);
        else if (b == &customToggle && customToggle.getToggleState())
            setHarmonyMode (false);
        else if (b == &okButton)
        {
            // Too few colours keeps the dialog open, so the user can add some and press OK again.
            if (working->hasLessThanTwoColours())
            {
                warn (tooFewColours);
                return;
            }
            finish (1);
        }
        else if (b == &cancelButton)
            finish (0);
        else if (b == &applyButton && apply)
            apply (2, *working, context);
    }

    void PaletteDetailEditor::save()
    {
        const auto name = working->getName();
        // These placeholder names are refused in any letter case, so "default palette" is turned
        // down as well.
        if (name.isEmpty() || name.equalsIgnoreCase ("Custom noname") || name.equalsIgnoreCase ("Default Palette"))
            return warn ("A palette name is mandatory before saving.");
        if (working->hasLessThanTwoColours())
            return warn (tooFewColours);
        juce::File file;
        // The library fills in the file so that a failed write can name it in the warning.
        const int result = PaletteLib::getInstance()->savePalette (working.get(), &file);
        if (result == 2)
            return warn (notUnique);
        if (result == ResultCode::writeFailed)
            return warnNotWritten (file);
        repository.paletteLibraryChanged();
    }

    void PaletteDetailEditor::saveAs()
    {
        juce::String name;
        if (! InputBox::show (editorTitle, "Please enter the new palette name!", name))
            return;
        auto* lib = PaletteLib::getInstance();
        if (lib->findByName (name) != nullptr)
            return warn (notUnique);
        // The new name is set before the library writes the palette, and the old one is kept to
        // undo that if writing fails. changed() runs only on success, so the live callback is not
        // told about a name that was rolled back.
        const auto previousName = working->getName();
        working->setName (name);
        juce::File file;
        if (lib->addPalette (working.get(), name, &file) == ResultCode::writeFailed)
        {
            working->setName (previousName);
            return warnNotWritten (file);
        }
        // Silent, because the name is already in the palette and changed() is called once below.
        nameField.setText (name, juce::dontSendNotification);
        updateTitle();
        repository.paletteLibraryChanged();
        changed();
    }

    void PaletteDetailEditor::exportPalette()
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto stored = AppSettings::getString ("paletteeditor.exportdir");
        // A juce::File needs an absolute path, so an empty or relative stored folder falls back to
        // the current directory. Characters that are illegal in file names are removed from the
        // suggestion: "Red/Blue" becomes "RedBlue.pal".
        const auto start = juce::File::isAbsolutePath (stored) ? juce::File (stored).getChildFile (juce::File::createLegalFileName (working->getName()) + ".pal")
                                                               : cwd.getChildFile (juce::File::createLegalFileName (working->getName()) + ".pal");
        juce::File chosen;
        if (! getDialogService().chooseFileToSave ("Select a file to export the palette into.", start,
                                                   "Quillmont palette file (.pal)", "*.pal", true, chosen))
            return;
        // A different extension is replaced, not extended: "warm.txt" becomes "warm.pal". The
        // comparison ignores case, so "warm.PAL" is kept as typed.
        if (! chosen.hasFileExtension ("pal"))
            chosen = chosen.withFileExtension ("pal");
        // The folder is remembered before writing, so the next export starts there even if this
        // one fails.
        AppSettings::set ("paletteeditor.exportdir", chosen.getParentDirectory().getFullPathName());
        if (! working->saveToFile (chosen))
            warnNotWritten (chosen);
    }

    void PaletteDetailEditor::comboBoxChanged (juce::ComboBox*)
    {
        const int id = harmonyCombo.getSelectedId();
        if (visualizer == nullptr)
            return;
        // An id without a factory leaves the current strategy in place.
        if (auto* factory = findHarmonyStrategyFactory (id))
            visualizer->setStrategy (factory->createStrategy());
    }

    void PaletteDetailEditor::provideInitialColors (HarmonyVisualizer&, juce::Array<juce::Colour>& colours)
    {
        // The palette's own colours are offered only while its harmony type matches the chosen
        // one. If the palette holds type 3 and the user picks 5, nothing is added and the array
        // stays as it was passed in.
        if (working->hasHarmony() && working->getHarmony().type == harmonyCombo.getSelectedId() && ! working->getColours().isEmpty())
            colours.addArray (working->getColours());
    }

    void PaletteDetailEditor::harmonyColorChanged (HarmonyVisualizer& v, int index)
    {
        // One colour changed, so repainting its cell is enough; takeHarmonyColours handles changes
        // of the whole set. The properties editor follows only while the selected colour is being
        // dragged, because otherwise the change may have started in that very editor and come here
        // through setSelectedColour.
        working->setColour (index, v.getColor (index));
        grid.repaintCell (index);
        if (v.dragging && index == v.getSelectedIndex())
            properties.setColor (v.getColor (index));
        changed();
    }

    void PaletteDetailEditor::harmonySelectionChanged (HarmonyVisualizer& v)
    {
        // The selection goes to the grid and not straight to the other widgets, which cellSelected
        // keeps in step.
        grid.setSelectedIndex (v.getSelectedIndex(), true);
    }

    void PaletteDetailEditor::cellSelected (ColorGrid&, int colorIndex)
    {
        // Done before the early return, since losing the selection has to disable the button too.
        updateDeleteButton();
        if (colorIndex < 0)
            return;
        const auto c = working->getColour (colorIndex);
        // The marker belongs to the bare wheel, so it is hidden while the visualiser lies on top.
        marker.setVisible (visualizer == nullptr || ! visualizer->isVisible() || visualizer->getParentComponent() == nullptr);
        marker.setColor (c);
        properties.setColor (c);
        wheel.setColor (c, false);
        if (visualizer != nullptr)
            visualizer->setSelection (colorIndex);
        // A notification here would reach sliderValueChanged and write the colour back at the
        // slider's 0.01 steps: a brightness of 0.537 would turn into 0.54 just by selecting the
        // cell.
        brightness.setValue (c.getBrightness(), juce::dontSendNotification);
    }

    // The common end of the properties, wheel and brightness paths. It does not update the
    // properties editor, so callers other than that editor do so themselves first. Without a
    // selection only the marker takes the colour and the palette stays unchanged.
    void PaletteDetailEditor::setSelectedColour (juce::Colour c)
    {
        const int index = grid.getSelectedIndex();
        marker.setColor (c);
        if (index < 0)
            return;
        working->setColour (index, c);
        grid.repaintCell (index);
        wheel.setColor (c, false);
        if (visualizer != nullptr && visualizer->getParentComponent() != nullptr)
            visualizer->setColor (index, c, false);
        brightness.setValue (c.getBrightness(), juce::dontSendNotification);
        changed();
    }

    void PaletteDetailEditor::colorChanged (ColorPropertiesEditor& editor)
    {
        setSelectedColour (editor.getColor());
    }

    void PaletteDetailEditor::colorPicked (ColorWheel& w)
    {
        // In harmony mode the colours come from the visualiser's callbacks, so a pick on the wheel
        // beneath it is ignored.
        if (visualizer != nullptr && visualizer->getParentComponent() != nullptr)
            return;
        properties.setColor (w.getColor());
        setSelectedColour (w.getColor());
    }

    void PaletteDetailEditor::sliderValueChanged (juce::Slider*)
    {
        const int index = grid.getSelectedIndex();
        if (index < 0)
            return;
        // Starts from the stored colour and replaces its brightness, leaving the alpha as it was.
        const auto c = working->getColour (index).withBrightness ((float) brightness.getValue());
        properties.setColor (c);
        setSelectedColour (c);
    }

    void PaletteDetailEditor::textEditorTextChanged (juce::TextEditor&)
    {
        working->setName (nameField.getText());
        updateTitle();
        changed();
    }

    void PaletteDetailEditor::paletteChosen (XPalette* palette)
    {
        if (palette != nullptr)
            loadPalette (*palette);
    }

    bool PaletteDetailEditor::gridKeyPressed (const juce::KeyPress& key)
    {
        // Only the deleting keys remove the selected colour, and only above two colours.
        if (! key.isKeyCode (juce::KeyPress::deleteKey) && ! key.isKeyCode (juce::KeyPress::backspaceKey))
            return false;
        // Goes through the button's handler so that key and click share one deletion path. The key
        // counts as used even when the button is disabled.
        if (deleteButton.isEnabled())
            buttonClicked (&deleteButton);
        return true;
    }

    // The editor listens to keys on the grid alone, so Backspace in the name field edits the text
    // and does not delete a colour.
    bool PaletteDetailEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        return gridKeyPressed (key);
    }

    //==============================================================================
    InputBox::InputBox (const juce::String& prompt, const juce::String& text)
    {
        label.setText (prompt, juce::dontSendNotification);
        field.setText (text, false);
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        // Listening on each child makes Return and Escape close the box whichever of them has the
        // focus.
        for (auto* c : std::initializer_list<juce::Component*> { &label, &field, &okButton, &cancelButton })
        {
            addAndMakeVisible (c);
            c->addKeyListener (this);
        }
        okButton.addListener (this);
        cancelButton.addListener (this);
        setSize (300, 87);
    }

    InputBox::~InputBox()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &label, &field, &okButton, &cancelButton })
            c->removeKeyListener (this);
    }

    // The text is the field's initial content on the way in. It is overwritten only when the box
    // closes with 1, so cancelling leaves the caller's string as it was.
    bool InputBox::show (const juce::String& title, const juce::String& prompt, juce::String& text)
    {
        auto* box = new InputBox (prompt, text);
        juce::String entered;
        box->result = &entered;   // the box is gone when the dialog returns
        if (runModalContent (title, box) != 1)
            return false;
        text = entered;
        return true;
    }

    void InputBox::resized()
    {
        label.setBounds (5, 5, getWidth() - 10, 24);
        field.setBounds (5, 29, getWidth() - 10, 24);
        // Two buttons of 50 with a gap of 2 make 102. At a width of 300 OK starts at 99 and Cancel
        // ends at 201, which leaves 99 on both sides.
        const int x = (getWidth() - 102) / 2;
        okButton.setBounds (x, 58, 50, 24);
        cancelButton.setBounds (x + 52, 58, 50, 24);
    }

    void InputBox::paint (juce::Graphics&)
    {
        if (firstPaint)
        {
            firstPaint = false;
            if (field.isShowing())
                field.grabKeyboardFocus();
        }
    }

    void InputBox::close (int code)
    {
        // The text is copied out before the dialog is asked to exit, and only for OK.
        if (code == 1 && result != nullptr)
            *result = field.getText();
        exitParentDialog (*this, code);
    }

    void InputBox::buttonClicked (juce::Button* b)
    {
        close (b == &okButton ? 1 : 0);
    }

    bool InputBox::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            close (1);
            return true;
        }
        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            close (0);
            return true;
        }
        return false;
    }
}
