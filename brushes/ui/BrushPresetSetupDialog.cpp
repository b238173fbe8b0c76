/*
 * Lists the categories on the left and the chosen category's presets on the right, and reorders,
 * adds and deletes them directly in BrushPresetMgr, so closing the dialog takes nothing back. Rows
 * carry ids as text, and moving or deleting finds its object through the selected key. Choosing
 * another category goes through rowSelected, which first applies the order of the presets on
 * display and then refills their list. shownCategoryKey names the category those presets belong
 * to, so applyOrder has to run before it changes.
 */
#include "brushes/ui/BrushPresetSetupDialog.h"
#include "brushes/ui/BrushFileSaving.h"
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushDialogRunner.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"

namespace quill
{
    // The dialog lives on the stack for the length of the modal run; true means that it ended with
    // 1, the result the OK button gives.
    bool BrushPresetSetupDialog::show()
    {
        BrushPresetSetupDialog dialog;
        return runBrushDialog (TRANS ("Paint Preset Manager"), dialog) == 1;
    }

    BrushPresetSetupDialog::BrushPresetSetupDialog()
    {
        categoriesLabel.setText (TRANS ("Paint Preset Categories"), juce::dontSendNotification);
        presetsLabel.setText (TRANS ("Presets"), juce::dontSendNotification);
        categoriesLabel.setJustificationType (juce::Justification::centred);
        presetsLabel.setJustificationType (juce::Justification::centred);
        categoryUp.setTooltip (TRANS ("Move the current category up"));
        categoryDown.setTooltip (TRANS ("Move the current category down"));
        presetUp.setTooltip (TRANS ("Move the current preset up"));
        presetDown.setTooltip (TRANS ("Move the current preset down"));
        addButton.setButtonText (TRANS ("Add New"));
        deleteCategoryButton.setButtonText (TRANS ("Delete"));
        deletePresetButton.setButtonText (TRANS ("Delete"));
        okButton.setButtonText (TRANS ("OK"));

        for (auto* c : std::initializer_list<juce::Component*> { &categoriesLabel, &presetsLabel, &categoryList, &presetList })
            addAndMakeVisible (c);

        for (auto* b : { &categoryUp, &categoryDown, &presetUp, &presetDown, &addButton, &deleteCategoryButton, &deletePresetButton, &okButton })
        {
            addAndMakeVisible (b);
            b->addListener (this);
        }

        categoryList.addListener (this);
        presetList.addListener (this);
        deleteCategoryButton.setEnabled (false);
        deletePresetButton.setEnabled (false);
        // Lets the dialog itself take the focus, so that keyPressed can receive Return.
        setWantsKeyboardFocus (true);
        fillCategories ({});
        setSize (600, 400);
    }

    BrushPresetSetupDialog::~BrushPresetSetupDialog() = default;

    juce::Button& BrushPresetSetupDialog::getMoveButton (bool presets, bool up) noexcept
    {
        return presets ? (up ? presetUp : presetDown) : (up ? categoryUp : categoryDown);
    }

    void BrushPresetSetupDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        // b splits the width into two columns and c centres the move buttons on the lists: at 600
        // x 400 they are 295 and 148, so the category list spans 5 to 261 and its buttons start at
        // 266.
        const int b = (w - 10) / 2, c = (h - 103) / 2;
        categoriesLabel.setBounds (0, 5, b - 39, 21);
        presetsLabel.setBounds (b + 2, 5, b - 37, 21);
        categoryList.setBounds (5, 31, b - 39, h - 103);
        categoryUp.setBounds (b - 29, c - 3, 32, 32);
        categoryDown.setBounds (b - 29, c + 33, 32, 32);
        presetList.setBounds (b + 7, 31, b - 37, h - 103);
        presetUp.setBounds (w - 37, c - 3, 32, 32);
        presetDown.setBounds (w - 37, c + 33, 32, 32);
        addButton.setBounds (5, h - 62, 100, 21);
        deleteCategoryButton.setBounds (5 + (b - 39) - 100, h - 62, 100, 21);
        deletePresetButton.setBounds (b + 7 + (b - 37) - 100, h - 62, 100, 21);
        okButton.setBounds (b + 7 + (b - 37) - 100, h - 31, 100, 21);
    }

    bool BrushPresetSetupDialog::keyPressed (const juce::KeyPress& key)
    {
        if (key == juce::KeyPress::returnKey)
        {
            // Takes the same path as a mouse click, so the order is applied before the dialog
            // closes.
            okButton.triggerClick();
            return true;
        }

        return false;
    }

    BrushPresetCategory* BrushPresetSetupDialog::selectedCategory() const
    {
        const auto key = categoryList.getSelectedKey();
        return key.isNotEmpty() ? BrushPresetMgr::getInstance()->findCategoryById (juce::Uuid (key)) : nullptr;
    }

    // Rebuilds the category list from the manager. With a key, filling the presets is left to
    // rowSelected, which the new selection leads to; without one, fillPresets runs here and
    // empties the preset side.
    void BrushPresetSetupDialog::fillCategories (const juce::String& selectedKey)
    {
        categoryList.clearRows();
        categoryList.deselectAllRows();
        juce::Array<BrushPresetCategory*> categories;
        BrushPresetMgr::getInstance()->getCategories (categories);
        juce::StringArray shown;

        for (auto* c : categories)
        {
            // A category skipped here has no row, so applyOrder leaves its order number as it is.
            if (shown.contains (c->getName(), true))
                continue;   // one row per name, whatever its case

            shown.add (c->getName());
            categoryList.addRow (TRANS (c->getName()), false, c->getId().toString(), false);
        }

        categoryList.refresh();

        if (selectedKey.isNotEmpty())
            categoryList.selectKey (selectedKey);
        else
            fillPresets();
    }

    void BrushPresetSetupDialog::fillPresets()
    {
        presetList.clearRows();
        presetList.deselectAllRows();
        auto* category = selectedCategory();
        // Records whose presets are listed from now on; rowSelected compares the selection with
        // it.
        shownCategoryKey = categoryList.getSelectedKey();
        presetsLabel.setText (category != nullptr ? formatString (TRANS ("{0}-Presets"), TRANS (category->getName())) : TRANS ("Presets"),
                              juce::dontSendNotification);
        // System categories can't be deleted. The preset button starts disabled after each refill,
        // until rowSelected finds a preset that may go.
        deleteCategoryButton.setEnabled (category != nullptr && ! category->isSystem());
        deletePresetButton.setEnabled (false);

        if (category == nullptr)
        {
            presetList.refresh();
            return;
        }

        juce::Array<BrushPreset*> presets;
        category->getPresets (presets);
        juce::StringArray shown;

        for (auto* p : presets)
        {
            if (shown.contains (p->getName(), true))
                continue;

            shown.add (p->getName());
            presetList.addRow (TRANS (p->getName()), false, p->getId().toString(), false);
        }

        presetList.refresh();
    }

    void BrushPresetSetupDialog::rowSelected (CheckListBox& list, int)
    {
        if (&list == &categoryList)
        {
            // Choosing the same category again, as after a move, must not rebuild the presets and
            // lose their selection.
            if (categoryList.getSelectedKey() != shownCategoryKey)
            {
                // The preset list still holds the previous category's rows here; after fillPresets
                // their order would be gone. storeOnSelection decides whether this also saves.
                applyOrder (storeOnSelection);
                fillPresets();
            }
        }
        else if (auto* category = selectedCategory())
        {
            auto* preset = category->findPresetById (juce::Uuid (presetList.getSelectedKey()));
            deletePresetButton.setEnabled (preset != nullptr && ! preset->isSystem());
        }
    }

    void BrushPresetSetupDialog::applyOrder (bool store)
    {
        auto& mgr = *BrushPresetMgr::getInstance();

        if (auto* category = mgr.findCategoryById (juce::Uuid (shownCategoryKey)); category != nullptr && shownCategoryKey.isNotEmpty())
        {
            const auto keys = presetList.getKeys();

            // Only presets whose number changes are flagged as modified: moving C up in A, B, C,
            // numbered 0 to 2, gives C 1 and B 2 and leaves A alone. Keys not found in the
            // category are skipped.
            for (int i = 0; i < keys.size(); ++i)
                if (auto* p = category->findPresetById (juce::Uuid (keys[i])); p != nullptr && p->getOrderNr() != i)
                {
                    p->setOrderNr (i);
                    p->addFlags (BrushPreset::modifiedFlag);
                }
        }

        const auto keys = categoryList.getKeys();

        for (int i = 0; i < keys.size(); ++i)
            mgr.setCategoryOrderNr (juce::Uuid (keys[i]), i);

        if (store)
            savePaintPresetsOrWarn();
    }

    void BrushPresetSetupDialog::buttonClicked (juce::Button* b)
    {
        auto& mgr = *BrushPresetMgr::getInstance();

        // The key is noted because the row number changes with the move; selecting it again keeps
        // the moved row chosen for the next click. With no selection or a refused move, nothing is
        // applied.
        auto move = [this] (CheckListBox& list, bool up)
        {
            const auto key = list.getSelectedKey();
            const int row = list.indexOfKey (key);

            if (row >= 0 && (up ? list.moveUp (row) : list.moveDown (row)))
            {
                list.selectKey (key);
                applyOrder();
            }
        };

        if (b == &categoryUp || b == &categoryDown)
        {
            move (categoryList, b == &categoryUp);
        }
        else if (b == &presetUp || b == &presetDown)
        {
            move (presetList, b == &presetUp);
        }
        else if (b == &addButton)
        {
            juce::String name;

            if (askForText (TRANS ("Category Name"), TRANS ("Category Name"), name) && name.trim().isNotEmpty())
            {
                // Stored once, with the new category: one warning should the disk be full.
                applyOrder (false);
                auto* category = mgr.findCategoryByName (name.trim());

                // A name already in use selects the existing category instead of making a second
                // one.
                if (category == nullptr)
                    category = mgr.createCategory (name.trim(), false);

                {
                    // Selecting the row leads to rowSelected and applyOrder, which would save once
                    // more; the setter holds that back and restores the flag when the block ends.
                    const juce::ScopedValueSetter<bool> quiet (storeOnSelection, false);
                    fillCategories (category->getId().toString());
                }
                savePaintPresetsOrWarn();
            }
        }
        else if (b == &deletePresetButton)
        {
            auto* category = selectedCategory();

            // Only the answer 1, the first button, removes the preset; No and Cancel leave it in
            // place.
            if (category != nullptr
                 && showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                        TRANS ("Are you sure you want to remove this preset?"), TRANS ("Yes"), TRANS ("No"), TRANS ("Cancel")) == 1)
            {
                mgr.removePreset (category->getId(), juce::Uuid (presetList.getSelectedKey()));
                fillPresets();
            }
        }
        else if (b == &deleteCategoryButton)
        {
            auto* category = selectedCategory();

            if (category != nullptr && ! category->isSystem()
                 && showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                        TRANS ("Are you sure you want to remove this category?"), TRANS ("Yes"), TRANS ("No"), TRANS ("Cancel")) == 1)
            {
                // Cleared before the removal, so that applyOrder passes over the preset part
                // instead of numbering presets of a category that is going away.
                shownCategoryKey = {};
                mgr.removeCategory (category->getId());
                fillCategories ({});
            }
        }
        else if (b == &okButton)
        {
            // Applied while both lists still hold their rows, before the dialog is told to close
            // with result 1.
            applyOrder();
            exitParentDialog (*this, 1);
        }
    }
}
