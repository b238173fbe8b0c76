/*
 * Edits a paint preset's name, category and set of stored attributes in a modal dialog, and stores
 * the outcome through the preset manager. The caller's Request carries the preset and values in
 * and brings back what changed, so it must outlive the dialog. The constructor turns the request
 * into controls and tick rows; the preset stays untouched until OK runs commit(), which checks the
 * entries and then builds a copy, adds a new preset, or updates and perhaps moves the existing
 * one. Creating a category is the exception: it is saved at once and stays after Cancel.
 */
#include "brushes/ui/BrushPresetEditor.h"
#include "brushes/ui/BrushFileSaving.h"
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushDialogRunner.h"
#include "foundation/DialogService.h"
#include "foundation/FunctionScheduler.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    namespace
    {
        // Key of the row that stands for the whole brush selection group; removeUnticked()
        // recognises it and removes the group's keys instead.
        const char* const currentBrushKey = "currentbrush";
    }

    // The code comes from the editor, not from the dialog: commit() sets 1 for a new or edited
    // preset and 2 for a copy, and Cancel sets 0.
    int BrushPresetEditor::show (Request& request)
    {
        BrushPresetEditor editor (request);
        runBrushDialog (TRANS ("Paint Preset Editor"), editor);
        return editor.getResult();
    }

    BrushPresetEditor::BrushPresetEditor (Request& r) : request (r)
    {
        originalName = request.preset != nullptr ? request.preset->getName() : juce::String();

        categoryLabel.setText (TRANS ("Category"), juce::dontSendNotification);
        nameLabel.setText (TRANS ("Name"), juce::dontSendNotification);
        attributesLabel.setText (TRANS ("Stored Brush Attributes"), juce::dontSendNotification);
        copyToggle.setButtonText (TRANS ("Save as copy"));
        okButton.setButtonText (TRANS ("OK"));
        cancelButton.setButtonText (TRANS ("Cancel"));
        nameEditor.setText (originalName, false);

        for (auto* c : std::initializer_list<juce::Component*> { &categoryLabel, &categoryBox, &nameLabel, &nameEditor,
                                                                 &attributesLabel, &attributes, &okButton, &cancelButton })
            addAndMakeVisible (c);

        addChildComponent (copyToggle);
        copyToggle.setVisible (request.isExisting);
        okButton.addListener (this);
        cancelButton.addListener (this);

        fillCategories (request.categoryName);
        // Listening starts after the first fill, so filling the box cannot open the prompt for a
        // new category.
        categoryBox.addListener (this);

        // One "Current Brush" row stands for every "brushselection." key.
        const auto& keys = request.keyNames.getAllKeys();
        const auto* props = request.preset != nullptr ? &request.preset->getProperties() : nullptr;

        for (auto& key : keys)
            if (key.contains ("brushselection."))
                brushSelectionKeys.add (key);

        // With no preset every row starts ticked. Otherwise the first group key decides for the
        // whole group, and a request without such keys shows the row ticked.
        const bool brushStored = props == nullptr || brushSelectionKeys.isEmpty() || props->containsKey (brushSelectionKeys[0]);
        attributes.addRow (TRANS ("Current Brush"), brushStored, currentBrushKey, false);

        for (auto& key : keys)
            if (! key.contains ("brushselection."))
                attributes.addRow (request.keyNames[key], props == nullptr || props->containsKey (key), key, false);

        attributes.refresh();
        setSize (400, 400);

        // The dialog may be closed within the 50 ms, so the delayed call holds a safe pointer and
        // checks that the field is on screen.
        juce::Component::SafePointer<juce::TextEditor> focus (&nameEditor);
        FunctionScheduler::callAfterDelay (50, [focus]
        {
            if (auto* e = focus.getComponent(); e != nullptr && e->isShowing())
                e->grabKeyboardFocus();
        });
    }

    BrushPresetEditor::~BrushPresetEditor() = default;

    void BrushPresetEditor::resized()
    {
        const int w = getWidth(), h = getHeight();
        categoryLabel.setBounds (5, 5, 100, 21);
        categoryBox.setBounds (105, 5, w - 115, 21);
        nameLabel.setBounds (5, 31, 100, 21);
        nameEditor.setBounds (105, 31, w - 115, 21);
        attributesLabel.setBounds (5, 57, w - 10, 21);
        attributes.setBounds (5, 78, w - 10, h - 114);
        copyToggle.setBounds (5, h - 26, 100, 21);
        okButton.setBounds (w - 210, h - 26, 100, 21);
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
    }

    void BrushPresetEditor::fillCategories (const juce::String& selectedName)
    {
        categoryBox.clearItems();
        juce::Array<BrushPresetCategory*> categories;
        BrushPresetMgr::getInstance()->getCategories (categories);
        int id = 1, selected = 0;

        for (auto* c : categories)
        {
            const auto picture = c->getThumbnail() != nullptr ? c->getThumbnail()->getImage().createCopy() : juce::Image();
            // The box shows the translated name but carries the untranslated one as second text,
            // which commit() uses to find the category.
            categoryBox.addItem (TRANS (c->getName()), id, categoryBox.addImage (picture), c->getName());

            if (selected == 0 && c->getName().equalsIgnoreCase (selectedName))
                selected = id;

            ++id;
        }

        categoryBox.addItem (TRANS ("<New>"), newCategoryId, -1, {});
        // A name that matches no category leaves selected at 0, so nothing is chosen and commit()
        // asks for a category.
        categoryBox.setSelectedId (selected, juce::dontSendNotification);
    }

    void BrushPresetEditor::comboBoxChanged (juce::ComboBox*)
    {
        if (categoryBox.getSelectedId() != newCategoryId)
            return;

        juce::String name;

        // A blank name counts as cancelling. The name of an existing category selects that one
        // instead of creating a second.
        if (askForText (TRANS ("Category Name"), TRANS ("Category Name"), name) && name.trim().isNotEmpty())
        {
            auto& mgr = *BrushPresetMgr::getInstance();
            auto* category = mgr.findCategoryByName (name.trim());

            if (category == nullptr)
                category = mgr.createCategory (name.trim(), false);

            request.categoriesChanged = true;
            savePaintPresetsOrWarn();
            fillCategories (category->getName());
        }
        else
        {
            categoryBox.setSelectedItemIndex (0, juce::dontSendNotification);
        }
    }

    void BrushPresetEditor::warn (const juce::String& text)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text, TRANS ("OK"));
    }

    void BrushPresetEditor::removeUnticked (juce::PropertySet& values) const
    {
        for (auto& row : attributes.getRows())
        {
            if (row.ticked)
                continue;

            if (row.key == currentBrushKey)
            {
                // The keys are copied first because removeValue() changes the set they come from.
                const auto keys = values.getAllProperties().getAllKeys();

                for (auto& key : keys)
                    if (key.contains ("brushselection."))
                        values.removeValue (key);
            }
            else
            {
                values.removeValue (row.key);
            }
        }
    }

    // The entry checks come before any change to a preset, so a warning leaves it as it was. A
    // preset may keep its own name, since the search for a namesake passes over request.preset
    // itself unless a copy is made.
    bool BrushPresetEditor::commit()
    {
        auto& mgr = *BrushPresetMgr::getInstance();
        const auto categoryName = categoryBox.getSelectedId() != newCategoryId ? categoryBox.getSelectedSecondText() : juce::String();
        auto* category = categoryName.isNotEmpty() ? mgr.findCategoryByName (categoryName) : nullptr;
        const auto name = nameEditor.getText().trim();
        const bool asCopy = request.isExisting && copyToggle.getToggleState();

        if (category == nullptr)
        {
            warn (TRANS ("Paint preset category is required. Please select an existing category or create a new one."));
            return false;
        }

        if (name.isEmpty())
        {
            warn (TRANS ("Paint preset name is required. Please type the preset name."));
            return false;
        }

        if (asCopy && name.equalsIgnoreCase (originalName))
        {
            warn (TRANS ("Paint preset name must be changed. Please type a new preset name."));
            return false;
        }

        // The target category must not hold another preset of that name: storing would be refused.
        if (auto* other = category->findPresetByName (name); other != nullptr && (asCopy || other != request.preset))
        {
            warn (TRANS ("A paint preset of this name exists in the category. Please type another preset name."));
            return false;
        }

        // Both sides must be given: with 800 x 0 the size counts as missing and the preset's own
        // is used.
        const bool sizeGiven = request.creationWidth != 0 && request.creationHeight != 0;

        if (asCopy)
        {
            auto copy = std::make_unique<BrushPreset> (name);
            copy->addFlags (BrushPreset::newFlag);
            // Tool values, when given, replace the whole property set before the unticked keys are
            // taken out.
            copy->getProperties() = request.toolValues != nullptr ? *request.toolValues : request.preset->getProperties();
            copy->setCreationSize (sizeGiven ? request.creationWidth : request.preset->getCreationWidth(),
                                   sizeGiven ? request.creationHeight : request.preset->getCreationHeight());
            copy->setSupportsAlphaMap (request.preset->supportsAlphaMap());
            removeUnticked (copy->getProperties());
            copy->updateClonerFromProperties();
            // Ownership goes to the manager below, so the raw pointer for the caller is taken
            // before the move.
            auto* stored = copy.get();

            if (! mgr.addPreset (category->getName(), std::move (copy)))
                return false;

            request.copy = stored;
            result = 2;
        }
        else
        {
            auto* preset = request.preset;

            if (request.toolValues != nullptr)
                preset->getProperties() = *request.toolValues;

            if (sizeGiven)
                preset->setCreationSize (request.creationWidth, request.creationHeight);

            // Removal follows the replacement above, or the tool values would bring the unticked
            // keys back; the cloner is updated after it, from the final set.
            removeUnticked (preset->getProperties());
            preset->setName (name);
            preset->updateClonerFromProperties();

            if (request.newPreset != nullptr)
            {
                if (! mgr.addPreset (category->getName(), std::move (request.newPreset)))
                    return false;
            }
            else
            {
                // Every edit is written; a move takes the preset to the end of the other category,
                // and the save removes its old file.
                preset->addFlags (BrushPreset::modifiedFlag);
                auto* from = preset->getCategory();

                // A preset without a category, or already in the chosen one, is not moved.
                if (from != nullptr && from != category)
                {
                    auto moved = from->detachPreset (preset);
                    // One more than the highest number puts it last: after 7 it gets 8. Between
                    // detachPreset() and addPreset() the local pointer is the preset's only owner.
                    moved->setOrderNr (category->getMaxPresetOrderNr() + 1);

                    if (! category->addPreset (std::move (moved)))
                        return false;   // not reached: the name was checked above
                }
            }

            result = 1;
        }

        // The edit is kept in memory and written by the next save that succeeds; the user is
        // told when its file cannot be written now.
        savePaintPresetsOrWarn();
        return true;
    }

    void BrushPresetEditor::buttonClicked (juce::Button* b)
    {
        if (b == &okButton)
        {
            // A refused commit leaves the dialog open with the entries intact, so the user can
            // correct them.
            if (commit())
                exitParentDialog (*this, result);
        }
        else if (b == &cancelButton)
        {
            result = 0;
            exitParentDialog (*this, 0);
        }
    }
}
