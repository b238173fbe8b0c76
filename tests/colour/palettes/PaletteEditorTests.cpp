/*
 * Exercises the palette detail editor and the image extractor, both as plain objects and through
 * their modal entry points. Scripted answers stand for the user: an answer's action works on the
 * open dialog, found as the parent of the last recorded call, and its result closes it. Button
 * clicks and text changes arrive as messages, so the dispatch loop runs before their effects are
 * checked, while toggles, combos and sliders notify synchronously. The fixture resets the shared
 * library around each test but not the application settings, so tests that touch those remove
 * their keys themselves.
 */
#include "colour/palettes/PaletteDetailEditor.h"
#include "colour/palettes/PaletteExtractorUI.h"
#include "colour/palettes/PaletteLib.h"
#include "tests/kit/ScriptedDialogService.h"
#include "core/AppProperties.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Values are ARGB, so small numbers such as 1 and 2 are distinct but fully transparent
    // colours; they serve where the count matters and not the look.
    XPalette::Ptr paletteOf (const juce::String& name, std::initializer_list<juce::uint32> argb)
    {
        juce::Array<juce::Colour> colours;
        for (auto c : argb)
            colours.add (juce::Colour (c));
        auto p = XPalette::createFromColours (colours);
        p->setName (name);
        return p;
    }

    // The library instance outlives each test, so emptying the folder is not enough: the rescan is
    // what drops user palettes from memory too.
    struct EditorFixture : ::testing::Test
    {
        EditorFixture()   { PaletteLib::getPalettesFolder().deleteRecursively(); PaletteLib::getInstance()->rescan(); }
        ~EditorFixture() override  { PaletteLib::getPalettesFolder().deleteRecursively(); PaletteLib::getInstance()->rescan(); }

        // Returns the texts in the order the boxes appeared. Comparing the whole list also catches
        // an extra or a missing box.
        juce::StringArray messages() const
        {
            juce::StringArray m;
            for (const auto& c : dialogs.getCalls())
                m.add (c.message);
            return m;
        }

        test::ScriptedDialogService dialogs;
        ScopedDialogService scope { dialogs };
    };
}

TEST_F (EditorFixture, SaveRefusalsAndSaveAs)
{
    PaletteDetailEditor editor (paletteOf ("Custom noname", { 0xff000000, 0xffffffff }), -1, {});
    EXPECT_EQ (editor.getWidth(), 955);
    EXPECT_EQ (editor.getHeight(), 470);
    EXPECT_EQ (editor.getWindowTitle(), "Palette Editor - Custom noname");
    // The index passed in was -1, which ends up as a selection of the first colour.
    EXPECT_EQ (editor.getGrid().getSelectedIndex(), 0);
    EXPECT_FALSE (editor.findButton ("Delete color")->isEnabled());   // two colours

    struct Case { juce::String name; std::initializer_list<juce::uint32> colours; juce::String message; };
    const juce::String mandatory ("A palette name is mandatory before saving.");
    // Three names count as no name at all. "Lonely" is an acceptable name, so its save gets as far
    // as the check on the number of colours.
    for (const auto& [name, colours, message] : { Case { "Custom noname", { 1, 2 }, mandatory },
                                                  Case { "default palette", { 1, 2 }, mandatory },
                                                  Case { "", { 1, 2 }, mandatory },
                                                  Case { "Lonely", { 1 }, "The palette should have at least two colors." } })
    {
        SCOPED_TRACE (name.toStdString());
        // Without this the call at index 0 would belong to an earlier case.
        dialogs.clear();
        PaletteDetailEditor e (paletteOf (name, colours), 0, {});
        e.findButton ("Save")->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (messages(), juce::StringArray (message));
        EXPECT_EQ (dialogs.getCalls()[0].title, "Palette Editor");
    }

    // Saved under a free name; then "Save as..." with a built-in's name is refused.
    dialogs.clear();
    editor.getNameField().setText ("My set", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);   // text changes arrive as messages
    EXPECT_EQ (editor.getWindowTitle(), "Palette Editor - My set");
    editor.findButton ("Save")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // A save that succeeds shows no box, so an empty call list is the sign of success here.
    EXPECT_TRUE (dialogs.getCalls().empty());
    // The lookup ignores case: "my set" finds the palette saved as "My set".
    ASSERT_NE (PaletteLib::getInstance()->findByName ("my set"), nullptr);

    test::ScriptedDialogService::Answer typed;
    typed.result = 1;
    typed.action = [&]
    {
        auto* box = dynamic_cast<InputBox*> (dialogs.getCalls().back().parent);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getWidth(), 300);
        EXPECT_EQ (box->getHeight(), 87);
        box->getField().setText ("sunset");   // a shipped palette's name in another case
        box->close (1);
    };
    dialogs.addAnswer (typed);
    editor.findButton ("Save as...")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // The first call is the name box itself and the second is the refusal.
    ASSERT_EQ (dialogs.getCalls().size(), 2u);
    EXPECT_EQ (dialogs.getCalls()[1].message, "The palette name is not unique. Please provide another name for the palette.");
    // A refused name must not leak into the edited palette, which keeps the name of its last
    // successful save.
    EXPECT_EQ (editor.getEditedPalette().getName(), "My set");
}

TEST_F (EditorFixture, OkCancelApplyAndLiveUpdates)
{
    auto original = paletteOf ("Mine", { 0xff000000, 0xff808080, 0xffffffff });

    // Cancel leaves the caller's palette; every edit reached the live update.
    int updates = 0;
    test::ScriptedDialogService::Answer cancel;
    // The result is left at its default, which the editor treats as a cancel even though a colour
    // was changed first.
    cancel.action = [&]
    {
        auto* e = dynamic_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent);
        ASSERT_NE (e, nullptr);
        e->setSelectedColour (juce::Colour (0xff00ff00));
    };
    dialogs.addAnswer (cancel);
    // Index 1 is the grey in the middle. The callback sees it as green while the caller's palette
    // stays grey, because the edit is made on the editor's own palette and is copied back only on
    // OK.
    EXPECT_FALSE (PaletteDetailEditor::runModal (*original, 1, [&] (const XPalette& p) { ++updates; EXPECT_EQ (p.getColour (1), juce::Colour (0xff00ff00)); }));
    EXPECT_EQ (updates, 1);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Palette Editor - Mine");
    EXPECT_EQ (original->getColour (1), juce::Colour (0xff808080));

    // OK copies everything back, with the name; Apply calls back with 2.
    int applied = 0;
    test::ScriptedDialogService::Answer ok;
    ok.result = 1;
    ok.action = [&]
    {
        auto* e = dynamic_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent);
        ASSERT_NE (e, nullptr);
        e->findButton ("Add new color")->triggerClick();
        e->getNameField().setText ("Renamed", true);
        // Both the new colour and the new name are still queued messages at this point. Running
        // the loop before Apply makes sure the callback finds four colours.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        e->findButton ("Apply")->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };
    dialogs.addAnswer (ok);
    // Just the address is compared: the context pointer must come back as it was passed in.
    int marker = 7;
    EXPECT_TRUE (PaletteDetailEditor::editPalette (*original, -1, [&] (int code, XPalette& p, void* context)
                                                   { applied = code; EXPECT_EQ (context, &marker); EXPECT_EQ (p.getColours().size(), 4); },
                                                   &marker));
    // The variable keeps the last code received, so 2 also shows that closing with OK made no
    // later call with a different code.
    EXPECT_EQ (applied, 2);
    EXPECT_EQ (original->getName(), "Renamed");
    EXPECT_EQ (original->getColours().size(), 4);
    // The added colour goes to the end: three colours were there, so it has index 3, and it is
    // opaque black.
    EXPECT_EQ (original->getColour (3), juce::Colour (0xff000000));
}

TEST_F (EditorFixture, HarmoniesDeletingAndKeys)
{
    PaletteDetailEditor editor (paletteOf ("Mine", { 0xff000000, 0xff808080, 0xffffffff }), 2, {});
    EXPECT_TRUE (editor.findButton ("Delete color")->isEnabled());

    // Only Delete and Backspace remove the selected colour, and never below two.
    EXPECT_FALSE (editor.gridKeyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (editor.gridKeyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (editor.getEditedPalette().getColours().size(), 3);
    // The return value says that the key was handled, not that a colour was removed. With three
    // colours Delete leaves two; Backspace then still returns true but removes nothing.
    EXPECT_TRUE (editor.gridKeyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (editor.getEditedPalette().getColours().size(), 2);
    // A colour is selected explicitly, so the refusal that follows comes from the limit of two and
    // not from a missing selection.
    editor.getGrid().setSelectedIndex (0, true);
    EXPECT_TRUE (editor.gridKeyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (editor.getEditedPalette().getColours().size(), 2);

    // A Triad: five harmony colours in the palette; Custom afterwards keeps them.
    for (auto* child : editor.getChildren())
        if (auto* t = dynamic_cast<juce::ToggleButton*> (child); t != nullptr && t->getButtonText() == "Harmony-based")
            t->setToggleState (true, juce::sendNotificationSync);
    // Had no toggle carried the text, the loop would have done nothing and the combo would still
    // be disabled, so this also guards the search by label.
    ASSERT_TRUE (editor.getHarmonyCombo().isEnabled());
    editor.getHarmonyCombo().setSelectedId (1, juce::sendNotificationSync);
    ASSERT_NE (editor.getVisualizer(), nullptr);
    EXPECT_EQ (editor.getEditedPalette().getHarmony().type, 1);
    // The palette had two colours left, so the harmony has replaced the colour list with its own
    // five.
    ASSERT_EQ (editor.getEditedPalette().getColours().size(), 5);
    juce::Array<juce::Colour> harmony;
    editor.getVisualizer()->getColors (harmony);
    EXPECT_EQ (editor.getEditedPalette().getColours(), harmony);

    for (auto* child : editor.getChildren())
        if (auto* t = dynamic_cast<juce::ToggleButton*> (child); t != nullptr && t->getButtonText() == "Custom")
            t->setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (editor.getHarmonyCombo().isEnabled());
    EXPECT_EQ (editor.getHarmonyCombo().getSelectedId(), -1);   // "No harmony selected"
    // The colours are compared with the copy taken before the switch, since the visualizer belongs
    // to the harmony mode that was just left.
    EXPECT_EQ (editor.getEditedPalette().getColours(), harmony);
}

TEST_F (EditorFixture, ExtractorLoadsExtractsAndRefusesBadFiles)
{
    PaletteExtractorUI ui;
    EXPECT_EQ (ui.getWidth(), 600);
    EXPECT_EQ (ui.getHeight(), 276);
    ui.extract();   // no image: the kernel is not called
    EXPECT_EQ (ui.getExtractionCount(), 0);
    EXPECT_FALSE (ui.getOkButton().isEnabled());

    auto folder = test::makeTempFolder ("extract");
    // The left half becomes blue and the right half stays red, so the image holds two flat
    // colours.
    juce::Image image (juce::Image::RGB, 40, 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::red);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 20, 40);
    }
    const auto photo = folder.getChildFile ("two.png");
    {
        // The inner block destroys the stream, which flushes and closes the file before it is
        // loaded.
        juce::FileOutputStream out (photo);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    EXPECT_TRUE (ui.loadImage (photo));
    EXPECT_TRUE (ui.getOkButton().isEnabled());
    EXPECT_EQ (ui.getExtractionCount(), 1);
    // Five colours are returned although the image has two, so the size of the result follows the
    // requested count and not the image.
    EXPECT_EQ (ui.getResult().getColours().size(), 5);

    ui.getCountSlider().setValue (3, juce::sendNotificationSync);
    EXPECT_EQ (ui.getResult().getColours().size(), 3);
    ui.getMethodSlider().setValue (3, juce::sendNotificationSync);
    // One extraction came from loading the image, one from the count slider and one from the
    // method slider.
    EXPECT_EQ (ui.getExtractionCount(), 3);
    ui.getSortCombo().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (ui.getExtractionCount(), 3);   // sorting does not extract again

    // A drag extracts once, at its end.
    auto& slider = ui.getCountSlider();
    // Lays the panel out again so that the slider's bounds are current before mouse positions are
    // derived from them.
    ui.resized();
    // The leftmost 60 pixels are left out, so the drag begins and ends inside the rest of the
    // slider, 5 pixels from either edge.
    const auto track = slider.getLocalBounds().withTrimmedLeft (60);
    const auto y = (float) track.getCentreY();
    slider.mouseDown (test::leftMouseAt (slider, (float) track.getX() + 5.0f, y));
    slider.mouseDrag (test::leftMouseAt (slider, (float) track.getCentreX(), y));
    slider.mouseDrag (test::leftMouseAt (slider, (float) track.getRight() - 5.0f, y));
    EXPECT_EQ (ui.getExtractionCount(), 3);
    slider.mouseUp (test::leftMouseAt (slider, (float) track.getRight() - 5.0f, y));
    EXPECT_EQ (ui.getExtractionCount(), 4);
    // Proves that the drag really moved the slider from 3. Otherwise the unchanged count during
    // the drag would show nothing.
    EXPECT_GT (slider.getValue(), 3.0);

    const auto junk = folder.getChildFile ("junk.png");
    junk.replaceWithText ("not an image");
    // The pointer is kept to check identity: after a failed load the thumbnail must still show the
    // very same image object.
    const auto* before = ui.getThumbnail().getImage();
    EXPECT_FALSE (ui.loadImage (junk));
    EXPECT_EQ (ui.getThumbnail().getImage(), before);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "The selected file cannot be loaded. Please choose another file.");
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");

    // The automatic browse runs after 100 ms; cancelling it gives no palette.
    dialogs.clear();
    test::ScriptedDialogService::Answer run;
    // Keeps messages running for 300 ms while the dialog is open, long enough for the delayed
    // browse to start inside it. That browse then takes the second queued answer, so the two
    // answers must be queued in this order.
    run.action = [&] { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); };
    dialogs.addAnswer (run);
    dialogs.addAnswer (0);   // the chooser
    EXPECT_EQ (PaletteExtractorUI::runModal(), nullptr);
    ASSERT_EQ (dialogs.getCalls().size(), 2u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Extract palette");
    EXPECT_EQ (dialogs.getCalls()[1].title, "Choose a file to extract the palette from...");
    folder.deleteRecursively();
}

TEST_F (EditorFixture, LoadSortAndExport)
{
    PaletteDetailEditor editor (paletteOf ("Mine", { 0xffffffff, 0xff000000, 0xff808080 }), 0, {});

    // "Load from repository" takes the selected row's whole content, harmony included.
    auto& lib = *PaletteLib::getInstance();
    // indexOf expects the library's own palette object, so the name is resolved first. The
    // repository list uses the same row numbers as the library.
    const int row = lib.indexOf (lib.findByName ("Shades Blue")->palette.get());
    editor.getRepository().getList().selectRow (row);
    editor.findButton ("Load from repository")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (editor.getEditedPalette().getName(), "Shades Blue");
    EXPECT_EQ (editor.getNameField().getText(), "Shades Blue");
    // The combo follows the harmony stored in the loaded palette.
    EXPECT_EQ (editor.getHarmonyCombo().getSelectedId(), 3);
    EXPECT_EQ (editor.getEditedPalette().getColours(), lib.findByName ("Shades Blue")->palette->getColours());

    // Sorting orders the display by brightness; the colours keep their places.
    editor.loadPalette (*paletteOf ("Mine", { 0xffffffff, 0xff000000, 0xff808080 }));
    editor.findButton ("Sort Palette on Luminosity")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // getColoursInOrder yields the display order, while getColours would still give the stored
    // one; the comparison must use the former.
    juce::Array<juce::Colour> ordered;
    editor.getEditedPalette().getColoursInOrder (ordered);
    EXPECT_EQ (ordered, (juce::Array<juce::Colour> { juce::Colour (0xff000000), juce::Colour (0xff808080), juce::Colour (0xffffffff) }));

    // Export: the chosen file gets ".pal"; its folder is remembered.
    auto folder = test::makeTempFolder ("export");
    dialogs.addFileAnswer (folder.getChildFile ("out"));
    editor.findButton ("Export...")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Select a file to export the palette into.");
    EXPECT_TRUE (dialogs.getCalls()[0].warnAboutOverwriting);
    auto written = XPalette::loadFromFile (folder.getChildFile ("out.pal"));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getColours().size(), 3);
    EXPECT_EQ (AppSettings::getString ("paletteeditor.exportdir"), folder.getFullPathName());
    // The setting would otherwise stay behind for later tests, since the fixture resets palettes
    // and nothing else.
    AppSettings::remove ("paletteeditor.exportdir");
    folder.deleteRecursively();
}

TEST_F (EditorFixture, TheHarmonyIsStoredWhenTheEditorCloses)
{
    // Clears any stored count, so that reading 0 below means that nothing has been written yet.
    AppSettings::remove ("Compound.numcolors");
    {
        PaletteDetailEditor editor (paletteOf ("Mine", { 0xff000000, 0xffffffff }), 0, {});
        for (auto* child : editor.getChildren())
            if (auto* t = dynamic_cast<juce::ToggleButton*> (child); t != nullptr && t->getButtonText() == "Harmony-based")
                t->setToggleState (true, juce::sendNotificationSync);
        // This id selects the harmony whose settings are stored under keys beginning with
        // "Compound".
        editor.getHarmonyCombo().setSelectedId (6, juce::sendNotificationSync);
        editor.getVisualizer()->setColor (0, juce::Colour (0xff3366ff), true);
        // Choosing the harmony and changing its base colour store nothing while the editor is
        // open. The count appears once the enclosing block has destroyed the editor.
        EXPECT_EQ (AppSettings::getInt ("Compound.numcolors"), 0);
    }
    EXPECT_EQ (AppSettings::getInt ("Compound.numcolors"), 5);
    AppSettings::remove ("Compound.numcolors");
}

// "Save" and "Save as..." that cannot write the palette's file say so, naming the file; the file
// that was there keeps its content and no palette is added.
TEST_F (EditorFixture, AFailedSaveNamesTheFileAndKeepsTheOldOne)
{
    auto& lib = *PaletteLib::getInstance();
    ASSERT_EQ (lib.addPalette (paletteOf ("Kept", { 0xff000000, 0xffffffff }).get(), {}), 0);
    const auto file = PaletteLib::getPalettesFolder().getChildFile ("Kept.pal");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // Has the name of the stored palette but three colours instead of two, so Save takes the path
    // that replaces an existing file, and any change that slipped through would show in the count.
    PaletteDetailEditor editor (paletteOf ("Kept", { 0xff0000ff, 0xff00ff00, 0xffff0000 }), 0, {});
    const juce::String reason (". The disk may be full or the folder may not be writable.");
    {
        // The limit lasts for this block and makes the palette writes fail. It must be known to be
        // active, or the saves would succeed and the messages would never appear.
        test::ScopedFileSizeLimit full (16);
        ASSERT_TRUE (full.applied);
        editor.findButton ("Save")->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "The palette could not be saved to " + file.getFullPathName() + reason);
        EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::WarningIcon);

        test::ScriptedDialogService::Answer typed;
        typed.result = 1;
        typed.action = [&]
        {
            auto* box = dynamic_cast<InputBox*> (dialogs.getCalls().back().parent);
            ASSERT_NE (box, nullptr);
            box->getField().setText ("Fresh");
            box->close (1);
        };
        dialogs.addAnswer (typed);
        editor.findButton ("Save as...")->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        // The calls add up over the block: the failed Save, the name box, and the failed "Save
        // as...".
        ASSERT_EQ (dialogs.getCalls().size(), 3u);
        // The message names the file derived from the newly typed name, not the one the editor was
        // opened with.
        EXPECT_EQ (dialogs.getCalls()[2].message, "The palette could not be saved to "
                                                   + PaletteLib::getPalettesFolder().getChildFile ("Fresh.pal").getFullPathName() + reason);
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (lib.findByName ("Fresh"), nullptr);
    EXPECT_EQ (editor.getEditedPalette().getName(), "Kept");
    // The stored palette still has two colours, so the failed save left the library's memory
    // unchanged as well as the file.
    EXPECT_EQ (lib.findByName ("Kept")->palette->getColours().size(), 2);
}
