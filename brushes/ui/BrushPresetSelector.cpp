/*
 * Fills the category and preset boxes from BrushPresetMgr, hands a picked preset to the listeners
 * and carries out the four buttons. A category change refills the preset box, and a preset change
 * calls applyPreset on each listener. Box entries show translated names but carry the stored name
 * as second text, which look-ups go by. Saving and updating first collect values through
 * fillPreset, then open the modal editor. A finished refill mutes category changes for a moment,
 * so that a late one can't wipe a selection just made.
 */
#include "brushes/ui/BrushPresetSelector.h"
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushPresetEditor.h"
#include "brushes/ui/BrushPresetSetupDialog.h"
#include "brushes/ui/PaintPresetInstaller.h"
#include "foundation/DialogService.h"
#include "foundation/FileTypeFilterList.h"
#include "foundation/InterfaceImages.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"
#include "shell/widgets/ImageButtons.h"

namespace quill
{
    namespace
    {
        // Gives a separate copy, so drawing on it leaves the category's own thumbnail alone;
        // without a thumbnail the image is null.
        juce::Image pictureOf (const BrushPresetCategory& category)
        {
            return category.getThumbnail() != nullptr ? category.getThumbnail()->getImage().createCopy() : juce::Image();
        }
    }

    BrushPresetSelector::BrushPresetSelector()
    {
        title.setText (TRANS ("Paint Presets"), juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        categoryLabel.setText (TRANS ("Category"), juce::dontSendNotification);
        presetLabel.setText (TRANS ("Preset"), juce::dontSendNotification);
        presetBox.setTextWhenNothingSelected (TRANS ("Please select a preset ..."));

        for (auto* c : std::initializer_list<juce::Component*> { &title, &categoryLabel, &presetLabel, &categoryBox, &presetBox })
            addAndMakeVisible (c);

        categoryBox.addListener (this);
        presetBox.addListener (this);

        // Both arrays follow the order of ButtonIndex, since buttonClicked and getButton find a
        // button by that index. The kind is also part of the file name: entry 0 loads
        // presetbutton_install_normal.png.
        const char* kinds[] = { "install", "manager", "update", "save" };
        const char* tips[] = { "Install Paint Presets", "Invoke the Preset Settings Dialog Box",
                               "Update the applied preset", "Save the current settings as a new preset" };

        for (int i = 0; i < 4; ++i)
        {
            const juce::String base = juce::String ("presetbutton_") + kinds[i] + "_";
            buttons[(size_t) i] = createImageButton3 (loadInterfaceImage (base + "normal.png"), loadInterfaceImage (base + "over.png"),
                                                      loadInterfaceImage (base + "down.png"), this, kinds[i], TRANS (tips[i]),
                                                      false, juce::DrawableButton::ImageFitted, 0.7f);
            addAndMakeVisible (*buttons[(size_t) i]);
        }

        setSize (250, preferredHeight);
        // No name and no fallback to the first entry: the panel opens with nothing selected and an
        // empty preset box.
        fillCategories ({}, false, false);
    }

    BrushPresetSelector::~BrushPresetSelector() = default;

    void BrushPresetSelector::paint (juce::Graphics& g)
    {
        g.setColour (findColour (juce::Label::textColourId));
        g.drawHorizontalLine (20, 0.0f, (float) getWidth());
    }

    void BrushPresetSelector::resized()
    {
        const int w = getWidth();
        title.setBounds (0, 0, w, 21);
        categoryLabel.setBounds (5, 31, 80, 21);
        categoryBox.setBounds (85, 31, w - 95, 21);
        presetLabel.setBounds (5, 57, 80, 21);
        presetBox.setBounds (85, 57, w - 95, 21);

        // Placed from the right edge in index order: at width 250 the left edges are 208, 171, 134
        // and 97, so install is rightmost and save leftmost.
        for (int i = 0; i < 4; ++i)
            buttons[(size_t) i]->setBounds (w - 42 - 37 * i, 83, 32, 32);
    }

    BrushPresetCategory* BrushPresetSelector::getSelectedCategory() const
    {
        const auto name = getSelectedCategoryName();
        return name.isNotEmpty() ? BrushPresetMgr::getInstance()->findCategoryByName (name) : nullptr;
    }

    BrushPreset* BrushPresetSelector::getSelectedPreset() const
    {
        return BrushPresetMgr::getInstance()->findPreset (getSelectedCategoryName(), getSelectedPresetName());
    }

    void BrushPresetSelector::setPresetsEnabled (bool enabled)
    {
        for (auto& b : buttons)
            b->setEnabled (enabled);

        categoryBox.setEnabled (enabled);
        presetBox.setEnabled (enabled);
    }

    // Mutes category changes for about 50 ms. A second call restarts the countdown, so two fills
    // in a row share one window that ends after the later one.
    void BrushPresetSelector::suppressCategoryChanges()
    {
        suppressCategoryChange = true;
        startTimer (50);
    }

    void BrushPresetSelector::timerCallback()
    {
        stopTimer();
        suppressCategoryChange = false;
    }

    void BrushPresetSelector::fillCategories (const juce::String& selectedName, bool notify, bool selectFirst)
    {
        categoryBox.clearItems();
        juce::Array<BrushPresetCategory*> categories;
        BrushPresetMgr::getInstance()->getCategories (categories);
        // Ids start at 1 because a juce::ComboBox uses 0 for no selection, so selected stays 0
        // until a name matches.
        int id = 1, selected = 0;

        for (auto* c : categories)
        {
            const int image = categoryBox.addImage (pictureOf (*c));
            categoryBox.addItem (TRANS (c->getName()), id, image, c->getName());

            if (selected == 0 && c->getName().equalsIgnoreCase (selectedName))
                selected = id;

            ++id;
        }

        if (selected == 0 && selectFirst && categoryBox.getNumItems() > 0)
            selected = 1;

        // Selected before the muting starts, so a synchronous change can still reach
        // comboBoxChanged and refill the presets. If the window of an earlier fill is still open,
        // that change is ignored.
        categoryBox.setSelectedId (selected, notify ? juce::sendNotificationSync : juce::dontSendNotification);
        suppressCategoryChanges();
    }

    // Rebuilds the preset box for one category. A null category just leaves it empty, without
    // starting the muting.
    void BrushPresetSelector::fillPresets (BrushPresetCategory* category, const juce::String& selectedName, bool notify)
    {
        presetBox.clearItems();

        if (category == nullptr)
            return;

        const auto picture = pictureOf (*category);
        const int plain = presetBox.addImage (picture);
        const int cloner = presetBox.addImage (makeClonerThumbnail (picture));

        juce::Array<BrushPreset*> presets;
        category->getPresets (presets);
        juce::StringArray shown;
        int id = 1, selected = 0;

        for (auto* p : presets)
        {
            if (shown.contains (p->getName(), true))
                continue;   // one entry per name, whatever its case

            // The id moves on only for names that are added: Oil, oil and Ink give Oil id 1 and
            // Ink id 2.
            shown.add (p->getName());
            presetBox.addItem (TRANS (p->getName()), id, p->isCloner() ? cloner : plain, p->getName());

            if (selected == 0 && p->getName().equalsIgnoreCase (selectedName))
                selected = id;

            ++id;
        }

        // With notify set, a newly selected preset goes on to comboBoxChanged and is applied to
        // the tools; callers that only refresh the list pass false.
        presetBox.setSelectedId (selected, notify ? juce::sendNotificationSync : juce::dontSendNotification);
        suppressCategoryChanges();
    }

    juce::Image BrushPresetSelector::makeClonerThumbnail (const juce::Image& categoryPicture)
    {
        if (! categoryPicture.isValid())
            return {};

        // Copies of a juce::Image share their pixels, so without createCopy the badge would also
        // appear on the plain picture. On a 64 x 64 picture it is drawn from (34, 34).
        auto picture = categoryPicture.createCopy();
        juce::Graphics g (picture);
        g.drawImageAt (loadInterfaceImage ("paintpreset_clone_badge.png"), picture.getWidth() - 30, picture.getHeight() - 30);
        return picture;
    }

    void BrushPresetSelector::comboBoxChanged (juce::ComboBox* box)
    {
        if (box == &categoryBox)
        {
            // Filled with no name, so a new category drops the old preset choice instead of
            // applying one of its own.
            if (! suppressCategoryChange)
                fillPresets (getSelectedCategory(), {}, true);
        }
        else if (box == &presetBox)
        {
            if (auto* preset = getSelectedPreset())
            {
                // The array is walked directly, so a listener must not add or remove listeners
                // from inside applyPreset.
                for (auto* l : listeners)
                    l->applyPreset (*this, *preset);

                presetApplied = true;
            }
        }
    }

    // Works in two steps: the category change refills the preset box at once, and the preset is
    // picked in a later message. An unknown category keeps the current one, and the preset name is
    // then sought in its list.
    void BrushPresetSelector::selectPresetLater (const juce::String& categoryName, const juce::String& presetName, bool notify)
    {
        if (const int id = categoryBox.findIdBySecondText (categoryName); id != 0)
        {
            // Lifted first, or the window of a recent fill would swallow the change and leave the
            // old category's presets in the box.
            suppressCategoryChange = false;
            categoryBox.setSelectedId (id, juce::sendNotificationSync);
        }

        // The panel may be deleted before the message arrives; the pointer is then null and
        // nothing happens. The name is captured by value, as the caller's string may be gone too.
        juce::Component::SafePointer<BrushPresetSelector> self (this);
        juce::MessageManager::callAsync ([self, presetName, notify]
        {
            if (auto* s = self.getComponent())
                if (const int id = s->presetBox.findIdBySecondText (presetName); id != 0)
                    s->presetBox.setSelectedId (id, notify ? juce::sendNotificationSync : juce::dontSendNotification);
        });
    }

    // Both names are read before the refill clears the boxes. If the category is gone, its look-up
    // gives null and the preset box ends up empty. The notify value reaches the preset box alone,
    // where true can apply the kept preset again.
    void BrushPresetSelector::refillKeeping (bool notify)
    {
        const auto category = getSelectedCategoryName();
        const auto preset = getSelectedPresetName();
        fillCategories (category, false, false);
        fillPresets (getSelectedCategory(), preset, notify);
    }

    void BrushPresetSelector::buttonClicked (juce::Button* b)
    {
        if (b == buttons[saveButton].get())         savePreset();
        else if (b == buttons[updateButton].get())  updatePreset();
        else if (b == buttons[installButton].get()) installPresets();
        else if (b == buttons[managerButton].get()) runManager();
    }

    void BrushPresetSelector::savePreset()
    {
        BrushPresetEditor::Request request;
        request.newPreset = std::make_unique<BrushPreset>();
        request.newPreset->addFlags (BrushPreset::newFlag);
        // A plain pointer beside the owner: newPreset gives up ownership when the preset is
        // stored, while preset is still used after the editor closes.
        request.preset = request.newPreset.get();

        for (auto* l : listeners)
        {
            bool cancel = false;
            l->fillPreset (*this, *request.preset, cancel, request.keyNames);

            if (cancel)
                return;
        }

        request.categoryName = getSelectedCategoryName();
        const int result = BrushPresetEditor::show (request);

        if (result == 1)
        {
            auto* preset = request.preset;
            // Done before the refill, which asks isCloner to choose the entry's picture.
            preset->updateClonerFromProperties();
            const auto categoryName = preset->getCategory() != nullptr ? preset->getCategory()->getName() : juce::String();
            fillCategories (categoryName, false, false);
            fillPresets (getSelectedCategory(), preset->getName(), false);
        }
        else if (request.categoriesChanged)
        {
            // A cancelled editor may still have made a category, which the box has to show.
            refillKeeping (true);
        }
    }

    void BrushPresetSelector::updatePreset()
    {
        auto* preset = getSelectedPreset();

        if (preset == nullptr)
            return;

        // The listeners fill the preset with the current values; those become the values to
        // store, and the preset keeps its own until the editor says otherwise.
        const juce::PropertySet stored (preset->getProperties());
        const int oldWidth = preset->getCreationWidth(), oldHeight = preset->getCreationHeight();
        BrushPresetEditor::Request request;

        for (auto* l : listeners)
        {
            bool cancel = false;
            l->fillPreset (*this, *preset, cancel, request.keyNames);

            if (cancel)
            {
                // Earlier listeners may have written already, so both the values and the size are
                // put back.
                preset->getProperties() = stored;
                preset->setCreationSize (oldWidth, oldHeight);
                return;
            }
        }

        // Copied before the restore below; the other way round the editor would get the stored
        // values as the new ones.
        juce::PropertySet toolValues (preset->getProperties());
        const int width = preset->getCreationWidth(), height = preset->getCreationHeight();
        preset->getProperties() = stored;
        preset->setCreationSize (oldWidth, oldHeight);

        request.preset = preset;
        request.toolValues = &toolValues;
        request.creationWidth = width;
        request.creationHeight = height;
        request.categoryName = getSelectedCategoryName();
        request.isExisting = true;
        const int result = BrushPresetEditor::show (request);

        if (result == 1 || result == 2)
        {
            // Result 2 shows the copy just made; a plain save shows the preset itself.
            auto* shown = result == 2 && request.copy != nullptr ? request.copy : preset;
            shown->updateClonerFromProperties();
            fillCategories (shown->getCategory() != nullptr ? shown->getCategory()->getName() : juce::String(), false, false);
            fillPresets (getSelectedCategory(), shown->getName(), false);
        }
        else if (request.categoriesChanged)
        {
            refillKeeping (true);
        }
    }

    void BrushPresetSelector::installPresets()
    {
        FileTypeFilterList types;
        types.add (TRANS ("Quillmont Paint Preset  (*.brushpreset)"), "*.brushpreset");
        types.add (TRANS ("Quillmont Paint Presets (*.zip)"), "*.zip");
        juce::File chosen;

        if (! getDialogService().chooseFileToOpenFromTypes (TRANS ("Choose the preset(s) to be installed"), {}, types, 0, chosen))
            return;

        PaintPresetInstaller installer (chosen);
        installer.install();
        const int n = installer.getInstalledCount();

        if (n <= 0)
            return;

        // Comes before the check for saving, so the boxes are refreshed even when files could not
        // be written. It is silent, so the tools keep their values.
        refillKeeping (false);

        if (! installer.wasSaved())
            return;   // the warning named the files that were not written
        showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                        n == 1 ? TRANS ("The preset has been successfully installed.")
                               : formatString (TRANS ("{0} preset(s) have been successfully installed."), juce::String (n)));
    }

    void BrushPresetSelector::runManager()
    {
        // The result is ignored: the dialog changes the library as it goes, so the boxes are
        // refilled however it was closed.
        BrushPresetSetupDialog::show();
        refillKeeping (true);
    }
}
