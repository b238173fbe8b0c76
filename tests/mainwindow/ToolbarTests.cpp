/*
 * Checks the toolbar at three levels: where the bare strip places its items, which commands the
 * main window puts on it for each tab and mode, and whether a button's drawing agrees with its
 * enabled state. The window tests turn the strip into a list of command numbers and compare it
 * with the expected one. The drawing tests paint single buttons into images and measure alpha and
 * colour instead of using stored pictures. The undo history is shared by the whole process, so
 * tests that depend on it clear it first.
 */
#include "tests/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "document/undo/ProjectLevelUndo.h"
#include "tests/common/SharedDisplay.h"
#include "tests/common/TestSupport.h"
#include "ui/viewports/ToolbarComponent.h"

namespace quill::test
{
    namespace
    {
        // An item of known width and a height of 32, which the strip centres in its 40 pixels: (40
        // - 32) / 2 gives the y of 4 expected below.
        struct SizedItem : juce::Component
        {
            explicit SizedItem (int w) { setSize (w, 32); }
        };

        /** The toolbar's items as command identifiers, 0 for a separator, -2 for the indicator. */
        std::vector<int> toolbarCommands (QuillContentComponent& content)
        {
            std::vector<int> ids;
            auto& toolbar = content.getToolbar();
            for (int i = 0; i < toolbar.getItemCount(); ++i)
            {
                auto* item = toolbar.getItem (i);
                // A button without a command also reports 0 and would read as a separator in the
                // list.
                if (auto* b = dynamic_cast<juce::Button*> (item))
                    ids.push_back (b->getCommandID());
                else if (dynamic_cast<ToolbarSeparator*> (item) != nullptr)
                    ids.push_back (0);
                else
                    ids.push_back (-2);
            }
            return ids;
        }

        /** A button as it draws itself alone, over transparency, with no pointer over it. */
        juce::Image drawnAlone (juce::Component& item)
        {
            // A button under the pointer may draw its hover state, which would change the alpha
            // and colour measured from the picture.
            movePointerOutOf (*item.getTopLevelComponent());
            return item.createComponentSnapshot (item.getLocalBounds(), false);
        }

        /** What tells a greyed-out drawing: its strongest alpha, and whether it has any colour. */
        struct Look
        {
            int strongestAlpha = 0;
            bool colourless = true;

            // An empty picture has a strongest alpha of 0 and does not count as greyed out, so a
            // button that draws nothing fails the check for an inactive one. A colourless drawing
            // passes at 103 and fails at 104.
            bool greyedOut() const  { return strongestAlpha > 0 && strongestAlpha <= 103 && colourless; }
        };

        // Scans the whole picture. Each pixel counts towards the strongest alpha, but only those
        // above alpha 8 are judged for colour, by comparing neighbouring channels: 100, 102, 104
        // is still colourless with steps of 2, while 200, 200, 203 is coloured.
        Look lookOf (const juce::Image& image)
        {
            Look look;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    look.strongestAlpha = std::max (look.strongestAlpha, (int) c.getAlpha());
                    // Premultiplied: the faintest edges round their channels apart.
                    if (c.getAlpha() > 8 && (std::abs (c.getRed() - c.getGreen()) > 2 || std::abs (c.getGreen() - c.getBlue()) > 2))
                        look.colourless = false;
                }
            return look;
        }

        // Succeeds without changing anything; it only gives the undo history an entry, so that the
        // undo command becomes active.
        struct Nothing : juce::UndoableAction
        {
            bool perform() override  { return true; }
            bool undo() override     { return true; }
        };
    }

    TEST (ToolbarComponent, PacksItemsFromBothEnds)
    {
        ToolbarComponent strip;
        strip.setSize (800, 40);
        SizedItem a (32), gap (10), b (32), right (133);
        strip.clearItems();
        for (int round = 0; round < 2; ++round)       // clearing and adding again gives the same places
        {
            strip.clearItems();
            strip.addItem (&a, true);
            strip.addItem (&gap, true);
            strip.addItem (&b, true);
            strip.addItem (&right, false);
            // The left end packs with a margin of 4 and 2 pixels between items: 4 + 32 + 2 = 38
            // for the gap, then 38 + 10 + 2 = 50 for b. The right end keeps the same margin: 800 -
            // 133 - 4 = 663.
            EXPECT_EQ (a.getPosition(), juce::Point<int> (4, 4));
            EXPECT_EQ (gap.getX(), 38);
            EXPECT_EQ (b.getX(), 50);
            EXPECT_EQ (right.getX(), 663);
        }
        // The count is 3 although four items were added, so a loop up to it, as in
        // toolbarCommands, visits fewer than the strip holds.
        EXPECT_EQ (strip.getItemCount(), 3);
        EXPECT_EQ (strip.getItem (3), nullptr);

        strip.setSize (900, 40);
        // After a resize 900 - 762 - 133 = 5 pixels remain at the right, against 4 when the item
        // was added.
        EXPECT_EQ (right.getX(), 762);
        strip.clearItems();       // the items are not the strip's to delete
        EXPECT_EQ (strip.getNumChildComponents(), 0);
    }

    TEST_F (MainWindowTest, ToolbarShowsTheSetOfEachTabAndReusesItsButtons)
    {
        open();
        using namespace CommandIds;
        const std::vector<int> compositing { loadImage, save, 0, undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                             simpleLayout, classicLayout, advancedLayout, 0, quickStartGuide };
        EXPECT_EQ (toolbarCommands (content()), compositing);
        // Tabs 1 and 3 have no loadImage button, so finding the same pointer back on tab 0 shows
        // that the button was kept while it was off the strip.
        auto* firstButton = content().getToolbar().getItem (0);
        EXPECT_EQ (content().getToolbarController().findItem (loadImage), firstButton);

        gui().getEditorTabs().setCurrentTabIndex (1);
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { save, 0, undo, undoHistory, redo, 0, quickStartGuide }));
        gui().getEditorTabs().setCurrentTabIndex (3);
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { quickStartGuide }));
        gui().getEditorTabs().setCurrentTabIndex (0);
        EXPECT_EQ (toolbarCommands (content()), compositing);
        EXPECT_EQ (content().getToolbar().getItem (0), firstButton);
    }

    TEST_F (MainWindowTest, PluginModeToolbarDropsFilesAndHelpAndEndsWithTheIndicator)
    {
        // Has to be set before open(), which builds the window and its toolbar; the fixture's
        // destructor resets it.
        AppFlags::pluginMode = true;
        open();
        using namespace CommandIds;
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                                                    simpleLayout, classicLayout, advancedLayout, -2 }));
        auto& toolbar = content().getToolbar();
        auto* indicator = toolbar.getItem (toolbar.getItemCount() - 1);
        EXPECT_EQ (indicator->getWidth(), 133);
        EXPECT_EQ (indicator->getHeight(), 26);
    }

    TEST_F (MainWindowTest, ToolbarButtonsOfInactiveCommandsAreGreyedOut)
    {
        using namespace CommandIds;
        // A null layout stands for the setting being absent, which the trace calls "simple". The
        // two lists name only the commands whose state the case pins down; the drawing check
        // covers the other buttons too.
        struct Case { const char* layout; std::vector<int> inactive, active; };
        const Case cases[] = {
            { "std",    { undo, redo, render },                     { loadImage, save, undoHistory, useRenderArea, simpleLayout } },
            { nullptr,  { undo, redo, undoHistory, useRenderArea, render, freehandPainting }, { loadImage, save, classicLayout, quickStartGuide } },
        };
        ProjectLevelUndo::getInstance()->clearHistory();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.layout != nullptr ? c.layout : "simple");
            // open() constructs the new window before its assignment releases the old one, so
            // without this line two main windows would exist at once in the second round.
            window = nullptr;
            if (c.layout != nullptr)
                AppSettings::set ("layout.gui.mode", c.layout);
            else
                AppSettings::remove ("layout.gui.mode");
            // The buttons ask the content, not whichever window the shared display made active;
            // rebuilding reads the states at once.
            open();
            window->getCommandManager().setFirstCommandTarget (&content());
            content().getToolbarController().update();
            auto& toolbar = content().getToolbar();
            // Separators fail the cast, and buttons that are toggled on are left out of the
            // drawing check, though the lists below may still name them.
            for (int i = 0; i < toolbar.getItemCount(); ++i)
                if (auto* button = dynamic_cast<juce::Button*> (toolbar.getItem (i)); button != nullptr && ! button->getToggleState())
                {
                    SCOPED_TRACE (button->getCommandID());
                    const auto look = lookOf (drawnAlone (*button));
                    // Compares both ways: an inactive button that looks normal fails, and so does
                    // an active one that looks greyed out.
                    EXPECT_EQ (look.greyedOut(), ! button->isEnabled());
                    if (button->isEnabled())
                        EXPECT_EQ (look.strongestAlpha, 255);
                }
            for (int id : c.inactive)
                EXPECT_FALSE (content().getToolbarController().findItem (id)->isEnabled()) << id;
            for (int id : c.active)
                EXPECT_TRUE (content().getToolbarController().findItem (id)->isEnabled()) << id;
        }
    }

    TEST_F (MainWindowTest, AToolbarButtonLooksNormalAgainOnceItsCommandIsActiveAgain)
    {
        auto& history = *ProjectLevelUndo::getInstance();
        history.clearHistory();
        open();
        auto& commands = window->getCommandManager();
        commands.setFirstCommandTarget (&content());     // whichever window the shared display made active
        auto* button = content().getToolbarController().findItem (CommandIds::undo);
        ASSERT_NE (button, nullptr);
        // The buttons read their commands' states at the command manager's next turn.
        auto settle = [&commands, button] (bool enabled)
        {
            // commandStatusChanged() only schedules the update, so the message loop has to run
            // before the button follows. The result is false if the wanted state is not reached in
            // time.
            commands.commandStatusChanged();
            return runMessageLoopUntil ([button, enabled] { return button->isEnabled() == enabled; }, 10000);
        };

        ASSERT_TRUE (settle (false));
        // Kept as the reference for the last comparison, after the button has been active in
        // between.
        const auto greyed = drawnAlone (*button);
        EXPECT_TRUE (lookOf (greyed).greyedOut());

        ASSERT_TRUE (history.perform ("Rename", std::make_unique<Nothing>()));
        ASSERT_TRUE (settle (true));
        const auto normal = lookOf (drawnAlone (*button));
        EXPECT_FALSE (normal.greyedOut());
        EXPECT_EQ (normal.strongestAlpha, 255);

        history.clearHistory();
        ASSERT_TRUE (settle (false));
        const auto again = drawnAlone (*button);
        // The sizes must agree first, since getPixelAt() returns a transparent colour outside the
        // image and the loop covers only the second picture.
        ASSERT_EQ (again.getBounds(), greyed.getBounds());
        // Exact equality shows that nothing of the active look remains; the assertion stops at the
        // first differing pixel instead of reporting each one.
        for (int y = 0; y < again.getHeight(); ++y)
            for (int x = 0; x < again.getWidth(); ++x)
                ASSERT_EQ (again.getPixelAt (x, y), greyed.getPixelAt (x, y)) << x << ", " << y;
    }
}
