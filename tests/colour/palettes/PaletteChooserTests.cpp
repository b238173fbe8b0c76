/*
 * Drives a chooser dialog over the shared palette library, with message boxes answered by a script
 * and time read from a plain counter. A test queues its answers first, performs the action that
 * opens the boxes, then checks the recorded calls in order. The library is a process-wide instance
 * backed by a folder on disk, so the fixture empties that folder and rescans before and after each
 * test. List rows are library indices, which shift when palettes are added or removed, so tests
 * look rows up by name.
 */
#include "colour/palettes/PaletteChooserDialog.h"
#include "colour/palettes/PaletteLib.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Members are built in declaration order before the constructor body runs, so the dialog
    // already exists when the folder is emptied and the three palettes are added. The closing
    // paletteLibraryChanged call tells it about the new content. The scope follows the service it
    // refers to and is therefore destroyed before it.
    struct ChooserFixture : ::testing::Test
    {
        ChooserFixture()
        {
            PaletteLib::getPalettesFolder().deleteRecursively();
            lib.rescan();
            for (auto name : { "Aaa mine", "Zzz mine", "Zzzz last" })
            {
                auto p = XPalette::createFromColours ({ juce::Colours::red, juce::Colours::blue });
                p->setName (name);
                lib.addPalette (p.get(), {});
            }
            // The dialog reads the time from the fixture's counter, so a test moves time by adding
            // to it and never has to wait.
            dialog.clock = [this] { return now; };
            dialog.paletteLibraryChanged();
        }
        ~ChooserFixture() override
        {
            PaletteLib::getPalettesFolder().deleteRecursively();
            lib.rescan();
        }

        // The match is exact, including case, and -1 means that no palette has the name.
        int rowOf (const juce::String& name)
        {
            for (int i = 0; i < lib.getNumPalettes(); ++i)
                if (lib.getPaletteName (i) == name)
                    return i;
            return -1;
        }

        PaletteLib& lib = *PaletteLib::getInstance();
        test::ScriptedDialogService dialogs;
        ScopedDialogService scope { dialogs };
        PaletteChooserDialog dialog;
        juce::uint32 now = 5000;
    };

    struct Events : IPaletteLibraryEvents
    {
        void paletteChosen (XPalette* p) override    { log << "chosen " << p->getName() << ";"; }
        void paletteSelected (XPalette* p) override  { log << "selected " << p->getName() << ";"; }
        juce::String log;
    };
}

TEST_F (ChooserFixture, DeletingBuiltInsOnlyAndTheLastRow)
{
    EXPECT_EQ (dialog.getWidth(), 400);
    EXPECT_EQ (dialog.getHeight(), 524);
    EXPECT_FALSE (dialog.getButton ("Delete").isEnabled());
    EXPECT_FALSE (dialog.getButton ("OK").isEnabled());

    // Two built-ins only: one message, nothing removed.
    const int count = lib.getNumPalettes();
    juce::SparseSet<int> rows;
    int builtIns = 0;
    for (int i = 0; i < count && builtIns < 2; ++i)
        if (lib.getDescriptor (i)->builtIn)
        {
            // Ranges in a SparseSet exclude their end, so { i, i + 1 } adds the single row i.
            rows.addRange ({ i, i + 1 });
            ++builtIns;
        }
    dialog.getList().setSelectedRows (rows);
    EXPECT_TRUE (dialog.getButton ("Delete").isEnabled());
    // The one queued answer confirms the question. The second recorded box only reports the
    // result.
    dialogs.addAnswer (1);
    dialog.deleteSelected();
    ASSERT_EQ (dialogs.getCalls().size(), 2u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Are you sure you want to remove the selected palette(s)?");
    const auto& told = dialogs.getCalls()[1].message;
    EXPECT_TRUE (told.endsWith (" \nso no palettes to delete.")) << told;
    EXPECT_EQ (juce::StringArray::fromLines (told).size(), 4);   // two names, the blank, the end
    EXPECT_EQ (lib.getNumPalettes(), count);

    // Cancel stops; deleting the last row selects the new last.
    dialogs.clear();
    dialog.getList().selectRow (rowOf ("Zzzz last"));
    dialogs.addAnswer (0);
    dialog.deleteSelected();
    EXPECT_EQ (lib.getNumPalettes(), count);
    dialogs.addAnswer (1);
    dialog.deleteSelected();
    EXPECT_EQ (lib.getNumPalettes(), count - 1);
    // With 70 built-ins and the three added palettes, the deleted row was 72 of 73; 72 palettes
    // remain, so the last row is 71, which is count - 2.
    EXPECT_EQ (dialog.getList().getSelectedRow(), count - 2);

    // A user palette is followed by the row after it.
    const int after = rowOf ("Aaa mine") + 1;
    // The name is read before deleting because the following palette then moves up into the freed
    // index.
    const auto followingName = lib.getPaletteName (after);
    dialog.getList().selectRow (rowOf ("Aaa mine"));
    dialogs.addAnswer (1);
    dialog.deleteSelected();
    EXPECT_EQ (lib.getPaletteName (dialog.getList().getSelectedRow()), followingName);
}

TEST_F (ChooserFixture, TypeAheadAndImport)
{
    // The keys fall at 5000, 5500, 6000 and 6010. The fourth is 1010 ms after the first but 10 ms
    // after the third, so it must still extend the search to "zzzz", which tells "Zzzz last" from
    // "Zzz mine". The limit thus runs from the previous key, not from the start.
    EXPECT_TRUE (dialog.typeAhead ('z'));
    now += 500;
    EXPECT_TRUE (dialog.typeAhead ('z'));
    now += 500;
    EXPECT_TRUE (dialog.typeAhead ('z'));
    now += 10;
    EXPECT_TRUE (dialog.typeAhead ('z'));
    EXPECT_EQ (lib.getPaletteName (dialog.getList().getSelectedRow()), "Zzzz last");
    now += 1001;   // a new search
    EXPECT_TRUE (dialog.typeAhead ('a'));
    EXPECT_EQ (lib.getPaletteName (dialog.getList().getSelectedRow()), "Aaa mine");
    now += 1001;
    EXPECT_FALSE (dialog.typeAhead ('#'));

    auto source = test::makeTempFolder ("import");
    auto file = source.getChildFile ("notes.pal");
    file.replaceWithText ("just text");
    dialogs.addFileAnswer (file);
    dialog.getButton ("Import").triggerClick();
    // triggerClick posts a message instead of calling the handler, so the loop must run before the
    // boxes can be checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (dialogs.getCalls().size(), 2u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Select a file to install palette(s) from");
    EXPECT_EQ (dialogs.getCalls()[1].message, "Installation failed. The selected file is not a palette file.");
    source.deleteRecursively();
}

TEST_F (ChooserFixture, ModesAndListener)
{
    // Manager mode: a double click only marks; the result of show is null on Close.
    dialog.setOkButtonText ("Close");
    EXPECT_TRUE (dialog.getButton ("Close").isEnabled());
    dialog.rowDoubleClicked (rowOf ("Aaa mine"));
    EXPECT_EQ (dialog.getChosenPalette()->getName(), "Aaa mine");

    Events events;
    dialog.setListener (&events);
    // Setting a listener hides the button, and clicks are then reported to the listener.
    EXPECT_FALSE (dialog.getButton ("Close").isVisible());
    dialog.rowClicked (rowOf ("Zzz mine"));
    dialog.rowDoubleClicked (rowOf ("Aaa mine"));
    EXPECT_EQ (events.log, "selected Zzz mine;chosen Aaa mine;");

    // The modal form through the dialog service: 1 gives a copy of the chosen palette.
    test::ScriptedDialogService::Answer pick;
    pick.result = 1;
    // Runs while the modal dialog is open; the last recorded call gives access to its content. A
    // failed ASSERT here leaves the lambda, not the test.
    pick.action = [&]
    {
        auto* content = dynamic_cast<PaletteChooserDialog*> (dialogs.getCalls().back().parent);
        ASSERT_NE (content, nullptr);
        content->getList().selectRow (rowOf ("Zzz mine"));
        content->getButton ("Pick").triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };
    dialogs.addAnswer (pick);
    auto copy = PaletteChooserDialog::show (true, "Pick");
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getName(), "Zzz mine");
    EXPECT_NE (copy.get(), lib.findByName ("Zzz mine")->palette.get());
    dialogs.addAnswer (0);
    EXPECT_EQ (PaletteChooserDialog::show (true, "Pick"), nullptr);
}
