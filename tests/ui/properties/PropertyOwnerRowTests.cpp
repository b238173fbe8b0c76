// Rows whose editors other subsystems make (brush selector, graphic selector, palette), the brush
// preview's restoring of the live value, and the preset commands' boxes.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/LogCapture.h"
#include "graph/RenderSuspendGuard.h"
#include "model/PropertyRegistry.h"
#include "model/ResourceBasedModel.h"
#include "ui/graphicselector/GraphicSelector.h"
#include "ui/graphicselector/GraphicSelectorBasedPropertyEditor.h"
#include "ui/properties/PresetMenuRunner.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"

namespace quill::test
{
    namespace
    {
        /** A brush-family editor that remembers its value. */
        class FakeBrushEditor : public BrushSelectorPropertyEditor
        {
        public:
            // The pointer is kept so that a test can play the editor's part and report a change
            // itself, as the first test does through editor->listener.
            void setListener (Listener* l) override             { listener = l; }
            // Storing is the whole effect: the listener is not told, so filling a row with its
            // value causes no change report.
            void setValue (const juce::String& v) override      { value = v; }
            juce::String getValue() const override              { return value; }
            int getPreferredHeight() const override             { return 60; }
            Listener* listener = nullptr;
            juce::String value;
        };

        // Stands in for the subsystem that makes brush editors. It is put in place through
        // BrushSelectorRowFactory::Scoped, so a test has to keep the factory alive for as long as
        // that scope lasts.
        struct FakeBrushFactory : IBrushSelectorRowFactory
        {
            std::unique_ptr<BrushSelectorPropertyEditor> createEditor (const juce::String& name) override
            {
                auto e = std::make_unique<FakeBrushEditor>();
                e->setName (name);
                // The raw pointer is taken before ownership leaves with the return. It stays valid
                // only while the receiver keeps the editor, so read it before the page is given
                // another target.
                last = e.get();
                return e;
            }
            FakeBrushEditor* last = nullptr;
        };

        /** A filter with a brush-family text whose picture cannot be made. */
        class BrushFilter : public CountingFilter
        {
        public:
            // Because initialize() runs in this class's own constructor body, virtual calls made
            // from it reach the overrides below. The default values of the two recording members
            // are already in place by then.
            BrushFilter() : CountingFilter ("Brushy", "test")    { initialize(); }
            void createPins() override {}
            int process (RenderContext*) override                { return 0; }
            void declareProperties() override
            {
                addProperty (new Property (Property::brushFamilyType, new FilterProperty<juce::String> (juce::String ("round"), "Brush"), true));
            }
            bool getPropertyImage (const juce::String&, std::unique_ptr<XImage>&) override
            {
                // Reads the live property rather than the name passed in, so the test learns which
                // value a render would meet at this moment.
                seenWhileRendering = getPropertyByName ("Brush")->asStringProperty()->getValue();
                suspendedWhileRendering = RenderSuspendGuard::getSuspendCount() > 0;
                // Thrown after both observations are stored, and before anything is put into the
                // image argument. The caller's pointer therefore stays as it was, and the caller
                // has to undo its own changes while the exception unwinds.
                throw std::runtime_error ("no picture");
            }
            juce::String seenWhileRendering;
            bool suspendedWhileRendering = false;
        };

        /** A "Texture" text row of the value, which the registry's graphic-selector entry of the id shows. */
        PropertyRegistryItem* addTextureRow (FixtureSet& set, const juce::String& value, int registryId)
        {
            // The id on the property and the id of the registry entry below must be the same
            // number, since that is what ties this plain text property to the graphic selector.
            set.add (Property::stringType, new FilterProperty<juce::String> (value, "Texture"))->setRegistryId (registryId);
            // The entry is handed back so that a caller can go on to give it a model builder. It
            // lives in the shared registry, which is why the tests that use this helper end by
            // clearing it.
            return PropertyRegistry::getInstance()->getOrCreateItem (registryId, "Texture", PropertyRegistryItem::graphicSelector);
        }

        /** A style database of its own for a test, emptied at both ends: the style "Ink Wash" in
            "User", with presets of the names. */
        struct InkWashDatabase
        {
            explicit InkWashDatabase (std::initializer_list<const char*> presets = {})
            {
                // Dropped first so that db() below starts from a new instance instead of one
                // filled by an earlier test.
                StyleDB::deleteInstance();
                StyleDBLoader::getStylesFolder().createDirectory();
                db().addItem (style.get(), false);
                db().addCategory (nullptr, "User", nullptr)->addChild (new CategoryTreeItem (style.get()));
                for (auto* name : presets)
                {
                    // The stored element has a tag but no values, which is enough for tests that
                    // look at names, ids and messages.
                    Preset::Ptr preset (new Preset (std::make_unique<juce::XmlElement> ("filterPropertyPreset"), name, nullptr));
                    // Presets are filed under the style's id, so a later findPresetByName needs
                    // that same id together with the name.
                    db().addPreset (preset.get(), style->getUuid(), {});
                }
            }

            // A destructor body runs before the members are destroyed, so the database goes while
            // the style member still holds its reference.
            ~InkWashDatabase()                  { StyleDB::deleteInstance(); }
            // Asks for the instance on each call instead of keeping a reference, which would
            // dangle after deleteInstance().
            static StyleDB& db()                { return *StyleDB::getInstance(); }

            // Initialized before the constructor body runs, so the body can already add it. The
            // default juce::Uuid is a new random id, so two databases do not share a style id.
            const StyleDBGraphicsStyle::Ptr style { new StyleDBGraphicsStyle ("Ink Wash", "inkwash.style", juce::Uuid()) };
        };

        /** A style's property set, as a complex filter shows it. */
        class StyleSet : public FixtureSet,
                         public ICanAcceptPresets
        {
        public:
            StyleSet() : FixtureSet ("Ink Wash") {}
            bool canAcceptPresets() override    { return true; }
            bool canAcceptStyles() override     { return true; }
            int savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String&, int) override
            {
                // Uses the same tag as the presets of InkWashDatabase. With the 0 returned below,
                // the save goes through: the naming test finds "Bold" in the database afterwards.
                out = std::make_unique<juce::XmlElement> ("filterPropertyPreset");
                return 0;
            }
        };
    }

    TEST_F (PageTest, ABrushRowComesFromTheInstalledFactoryAndItsActiveStateIsOneStep)
    {
        auto set = makeFixture();
        set->add (Property::brushFamilyType, new FilterProperty<juce::String> (juce::String ("soft"), "Brush"));
        RecordingUndo undo (*set);
        {
            // This first pass has to come before the factory is installed: it shows that without
            // one the row keeps its label and simply has no editor.
            page.setTarget (set.get(), -1, 0);
            EXPECT_NE (row<juce::Label> ("Brushlbl"), nullptr);
            EXPECT_EQ (row<BrushSelectorPropertyEditor> ("Brush"), nullptr);
        }

        FakeBrushFactory factory;
        BrushSelectorRowFactory::Scoped installed (factory);
        // The same set is targeted again because the factory is asked for an editor when rows are
        // built; the row from the first pass has none.
        page.setTarget (set.get(), -1, 0);
        auto* editor = row<FakeBrushEditor> ("Brush");
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getValue(), "soft");
        EXPECT_EQ (editor->getHeight(), 60);
        // The container itself is the listener. The cast gives the comparison the pointer of the
        // interface part, which is the type the editor stores.
        EXPECT_EQ (editor->listener, static_cast<BrushSelectorPropertyEditor::Listener*> (&only()));

        editor->value = "hard";
        // The flag tells the two reports apart: false carries a new value, true a change of the
        // active state. The value report makes step 0 and the active report step 1, which is why
        // the description is read at index 1.
        editor->listener->brushSelectorChanged (editor, false);
        EXPECT_EQ (set->valueOf<juce::String> ("Brush"), "hard");
        editor->listener->brushSelectorChanged (editor, true);
        ASSERT_EQ (undo.steps.size(), 2u);
        EXPECT_EQ (undo.steps[1].description, "Change brush active state");
    }

    TEST_F (PageTest, TheBrushPreviewRestoresTheLiveValueWhenThePictureFails)
    {
        GenericFilter::Ptr filter (new BrushFilter());
        FakeBrushFactory factory;
        BrushSelectorRowFactory::Scoped installed (factory);
        page.setTarget (filter.get(), -1, 0);
        // Filled while setTarget built the row, so a null here would mean that no brush row asked
        // the factory for an editor.
        ASSERT_NE (factory.last, nullptr);

        LogCapture log;
        std::unique_ptr<XImage> image;
        // The property holds "round" when this starts. The preview puts "candidate" in, suspends
        // rendering and asks the filter for a picture; the filter notes both facts and throws, and
        // the call still has to return normally with "round" back in place.
        only().getBrushPreview (factory.last, "candidate", image);
        auto& brushy = dynamic_cast<BrushFilter&> (*filter);
        EXPECT_EQ (brushy.seenWhileRendering, "candidate");
        EXPECT_TRUE (brushy.suspendedWhileRendering) << "no other render sees the candidate";
        EXPECT_EQ (image, nullptr);
        EXPECT_EQ (filter->getPropertyByName ("Brush")->asStringProperty()->getValue(), "round");
        // The count is shared by the whole program, so a suspension left behind by the exception
        // would carry over into whatever runs next.
        EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);
    }

    TEST_F (PageTest, PresetCommandsOnASetThatIsNoStyleSayPresetsAreForStyles)
    {
        auto set = makeFixture();
        page.setTarget (set.get(), -1, 0);
        // Each of the two commands raises one box, which gives the two calls checked below with
        // the same title and text.
        only().saveAsNewPreset();
        only().showPresetMenu (nullptr);
        ASSERT_EQ (dialogs.getCalls().size(), 2u);
        for (auto& call : dialogs.getCalls())
        {
            EXPECT_EQ (call.title, "Quillmont");
            EXPECT_EQ (call.message, "Presets can only be added to styles.");
        }
    }

    TEST_F (PageTest, RowsWhoseEditorsAreNotBuiltYetShowTheirLabels)
    {
        auto set = makeFixture();
        // The ids 4711 here and 4712 in the browse test differ, so the two tests do not work on
        // the same registry entry.
        addTextureRow (*set, "canvas", 4711);
        set->add (Property::paletteType, new FilterProperty<PaletteProperty> (PaletteProperty(), PaletteProperty(), PaletteProperty(), "Colours"));
        page.setTarget (set.get(), -1, 0);

        EXPECT_NE (row<juce::Label> ("Texturelbl"), nullptr);
        auto* picker = row<GraphicSelectorBasedPropertyEditor> ("Texture");
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->getBrowseButton().getButtonText(), "Browse");
        EXPECT_TRUE (picker->getBrowseButton().isEnabled());
        EXPECT_NE (row<juce::Label> ("Colourslbl"), nullptr);
        // Asked for as a plain Component, the widest type, so the check covers an editor of
        // whatever class under that name and not just a palette one.
        EXPECT_EQ (row<juce::Component> ("Colours"), nullptr);
        PropertyRegistry::getInstance()->clear();
    }

    TEST_F (PageTest, TheNewPresetsNameIsAskedAgainUntilTheStyleHasNoPresetOfThatName)
    {
        const InkWashDatabase database ({ "Soft" });
        auto& db = database.db();
        const auto& style = database.style;
        ASSERT_NE (db.findPresetByName (style->getUuid(), "Soft"), nullptr);

        juce::ReferenceCountedObjectPtr<StyleSet> set (new StyleSet());
        set->declarePropertiesNow();
        // Applying the style's own id ties the set to the style in the database, and so decides
        // whose presets a new name is compared with.
        set->setAppliedPresetOrStyle (style->getUuid());
        page.setTarget (set.get(), -1, 0);

        // Builds an answer that types a name into the open box and then confirms it with 1. The
        // name is captured by copy because the action runs later, after this call has returned.
        auto answerWith = [this] (const juce::String& name)
        {
            ScriptedDialogService::Answer a;
            a.result = 1;
            a.action = [this, name]
            {
                // The last recorded call is the one being answered, so its parent is the box now
                // open. If it is not an alert window, or has no "presetname" field, nothing is
                // typed.
                if (auto* box = dynamic_cast<juce::AlertWindow*> (dialogs.getCalls().back().parent))
                    if (auto* editor = box->getTextEditor ("presetname"))
                        editor->setText (name);
            };
            return a;
        };
        // Answers are used up in order. "Soft" is already taken, so the second answer closes the
        // complaint, the name is asked again and "Bold" is accepted: three boxes in all.
        dialogs.addAnswer (answerWith ("Soft"));
        dialogs.addAnswer (0);                       // the "not unique" box
        dialogs.addAnswer (answerWith ("Bold"));
        only().saveAsNewPreset();

        ASSERT_EQ (dialogs.getCalls().size(), 3u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Preset Name Editor");
        EXPECT_EQ (dialogs.getCalls()[1].title, "Preset Editor");
        EXPECT_EQ (dialogs.getCalls()[1].message, "The preset name is not unique. Please enter another name.");
        EXPECT_EQ (dialogs.getCalls()[2].title, "Preset Name Editor");
        EXPECT_NE (db.findPresetByName (style->getUuid(), "Bold"), nullptr);
    }

    TEST_F (PageTest, TheBottomBarOffersPresetCommandsOnlyToStylesWithProperties)
    {
        auto& bar = *page.getBottomBar();
        // Packs the five states into one string, in the order save, update, apply, remove, reset.
        // "00011" thus means that remove and reset can be used and the three preset commands
        // cannot.
        auto enabled = [&bar]
        {
            juce::String s;
            for (auto* b : { &bar.getSaveButton(), &bar.getUpdateButton(), &bar.getApplyButton(), &bar.getRemoveButton(), &bar.getResetButton() })
                s << (b->isEnabled() ? "1" : "0");
            return s;
        };

        auto plain = makeFixture();
        page.setTarget (plain.get(), -1, 0);
        EXPECT_EQ (enabled(), "00011");

        // This test does not use InkWashDatabase, so it drops the shared instance itself, here and
        // again at the end.
        StyleDB::deleteInstance();
        juce::ReferenceCountedObjectPtr<StyleSet> style (new StyleSet());
        style->declarePropertiesNow();
        style->setAppliedPresetOrStyle (juce::Uuid());   // a preset the database does not hold
        page.setTarget (style.get(), -1, 0);
        // Update is the one button still off, as there is no stored preset behind the applied id
        // that it could write to.
        EXPECT_EQ (enabled(), "10111");
        StyleDB::deleteInstance();
    }

    TEST_F (PageTest, UpdatingTheAppliedPresetSaysWhatItDid)
    {
        const InkWashDatabase database ({ "Soft" });
        // Points into the database, so it is good for as long as the database object above lives,
        // which is to the end of the test.
        auto* stored = database.db().findPresetByName (database.style->getUuid(), "Soft");
        ASSERT_NE (stored, nullptr);

        GenericFilter::Ptr filter (new BrushFilter());
        page.setTarget (filter.get(), -1, 0);
        // Three cases in a row: a random id that matches no preset, then the stored preset with
        // its modified flag false, then the same preset with the flag true. They give the three
        // messages below in that order, and the last one also clears the flag.
        filter->setAppliedPresetOrStyle (juce::Uuid());
        only().updateAppliedPreset();
        filter->setAppliedPresetOrStyle (stored->getPresetId(), false);
        only().updateAppliedPreset();
        filter->setAppliedPresetOrStyle (stored->getPresetId(), true);
        only().updateAppliedPreset();

        ASSERT_EQ (dialogs.getCalls().size(), 3u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "The currently applied preset is not found");
        EXPECT_EQ (dialogs.getCalls()[1].message, "Preset values are unchanged");
        EXPECT_EQ (dialogs.getCalls()[2].message, "Preset values have been updated.");
        EXPECT_FALSE (filter->isAppliedPresetOrStyleModified());
    }

    TEST_F (PageTest, ThePresetMenuListsTheStylesPresetsAndAppliesTheChosenOneAsOneStep)
    {
        const InkWashDatabase database ({ "Soft", "Bold" });

        juce::ReferenceCountedObjectPtr<StyleSet> set (new StyleSet());
        set->declarePropertiesNow();
        set->setAppliedPresetOrStyle (database.style->getUuid());
        RecordingUndo undo (*set);
        page.setTarget (set.get(), -1, 0);

        juce::StringArray offered;
        // Takes the place of showing the menu: it is handed the finished menu and its result
        // counts as the user's choice. By JUCE's convention 0 would mean that the menu was
        // dismissed.
        PresetMenuRunner::Scoped runner (std::function<int (const juce::PopupMenu&, juce::Component*)> (
            [&offered] (const juce::PopupMenu& menu, juce::Component*)
            {
                // The iterator stands before the first item until next() is called, and by default
                // it does not go into submenus, so the texts gathered are those of the top level.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    offered.add (it.getItem().text);
                return 2;
            }));
        only().showPresetMenu (&page.getBottomBar()->getApplyButton());
        EXPECT_EQ (offered, juce::StringArray ({ "Soft", "Bold" }));
        // However many values a preset carries, applying it has to be undone in one go, hence
        // exactly one step.
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Applying preset");
    }

    TEST_F (PageTest, ATexturePickedThroughBrowseIsOneUndoableStep)
    {
        ScopedResourceSelectorModels models;
        auto set = makeFixture();
        addTextureRow (*set, "Canvas 01", 4712)
            ->setModelBuilder (std::make_unique<ResourceBasedModel> ("Select Texture", "texture_", true, 6432,
                                                                     juce::Point<int> (48, 48), juce::Point<int> (90, 90)));
        RecordingUndo undo (*set);
        page.setTarget (set.get(), -1, 0);
        auto* picker = row<GraphicSelectorBasedPropertyEditor> ("Texture");
        ASSERT_NE (picker, nullptr);
        // Two spellings of one texture: the stored name has an underscore where the property's
        // value has a space. Lookups in the model below use the stored form.
        EXPECT_EQ (picker->getStoredValue(), "Canvas_01");
        EXPECT_EQ (picker->getValue(), "Canvas 01");
        EXPECT_EQ (picker->getQuickListBox().getNumItems(), 1);     // met in the model, added once

        ScriptedDialogService::Answer pick;
        juce::String seenTitle;
        int mode = 0, tabWidth = 0;
        juce::Rectangle<int> size;
        // The captures are references to locals of this test. That works because the action runs
        // inside the dispatch loop below, before the test returns.
        pick.action = [&]
        {
            auto* selector = dynamic_cast<GraphicSelector*> (dialogs.getCalls().back().parent);
            // A failed ASSERT leaves just this lambda, not the test; the checks further down would
            // then meet the start values of mode, tabWidth and size.
            ASSERT_NE (selector, nullptr);
            mode = selector->getMode();
            tabWidth = selector->getTabWidth();
            size = selector->getLocalBounds();
            seenTitle = dialogs.getCalls().back().title;
            EXPECT_EQ (selector->getModel()->getCurrentItem()->getName(), "Canvas_01");   // the value is preselected
            // The name is given with a small "c", yet the property ends up as "Canvas 02", so the
            // lookup does not depend on case.
            selector->getGrid().selectItem (selector->getModel()->getCurrentCategory()->findItemByName ("canvas_02"));
        };
        pick.result = 1;
        dialogs.addAnswer (pick);
        // triggerClick() posts the click instead of running it, so the message loop has to turn
        // before the dialog opens and the answer is used.
        picker->getBrowseButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        EXPECT_EQ (seenTitle, "Select Texture");
        // 6432 is 0x1920, and or-ing in 0x610 gives 0x1F30, which is 7984. The selector thus keeps
        // the model's own bits and has these added.
        EXPECT_EQ (mode, 6432 | 0x610);
        EXPECT_EQ (tabWidth, 100);
        EXPECT_EQ (size, juce::Rectangle<int> (570, 400));
        EXPECT_EQ (set->valueOf<juce::String> ("Texture"), "Canvas 02");
        EXPECT_EQ (undo.steps.size(), 1u);
        // Looked up again because an edit may rebuild the rows, and the old pointer would then
        // belong to a deleted editor.
        picker = row<GraphicSelectorBasedPropertyEditor> ("Texture");
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->getQuickListBox().getNumItems(), 2);
        // The registry id followed directly by the property's name: 4712 and "Texture".
        EXPECT_EQ (picker->getSelectorId(), "4712Texture");

        // The same texture again: its recent entry is selected, not added a second time.
        ScriptedDialogService::Answer again;
        again.action = [&]
        {
            auto* selector = dynamic_cast<GraphicSelector*> (dialogs.getCalls().back().parent);
            ASSERT_NE (selector, nullptr);
            EXPECT_EQ (selector->getModel()->getCurrentItem()->getName(), "Canvas_02");
            selector->getGrid().selectItem (selector->getModel()->getCurrentCategory()->findItemByName ("Canvas_01"));
        };
        again.result = 1;
        dialogs.addAnswer (again);
        picker->getBrowseButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        picker = row<GraphicSelectorBasedPropertyEditor> ("Texture");
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (set->valueOf<juce::String> ("Texture"), "Canvas 01");
        EXPECT_EQ (picker->getQuickListBox().getNumItems(), 2);
        // Id 1 is the entry that was there from the start for "Canvas 01", so picking it again
        // moved the selection back and left the count at 2.
        EXPECT_EQ (picker->getQuickListBox().getSelectedId(), 1);

        // An unknown name is still returned by getValue() as it was given, but it earns no entry
        // in the quick list.
        picker->setValue ("no such texture");                        // nothing changes
        EXPECT_EQ (picker->getQuickListBox().getNumItems(), 2);
        EXPECT_EQ (picker->getValue(), "no such texture");
        PropertyRegistry::getInstance()->clear();
    }
}
