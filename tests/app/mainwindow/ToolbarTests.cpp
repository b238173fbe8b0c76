/*
 * Tests where the main window's toolbar puts its items, which commands it offers, and whether its
 * buttons follow those commands in state, look and click. The first test places plain components
 * in a bare strip; the others open the main window and read its toolbar through the content
 * component and the toolbar controller. A state change reaches a button through the command
 * manager and the message loop, so those tests make a change, then run the loop until the button
 * agrees. Looks are judged from the pixels of a button drawn alone. Undo history, settings and
 * style database are shared, so tests set them up before relying on them.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "document/undo/ProjectLevelUndo.h"
#include "graph/catalogue/FilterFactory.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/GraphXmlTestSupport.h"
#include "ui/stylebrowser/DynamicStyleThumbnail.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/stylebrowser/SimpleStyleBrowser.h"
#include "ui/stylebrowser/StyleFolderContentComponent.h"
#include "ui/viewports/Viewport2D.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "ui/viewports/ToolbarComponent.h"

namespace quill::test
{
    namespace
    {
        // An item with a given width and the fixed height of 32 that the expected positions are
        // worked out from.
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
                // The order of the casts decides the code: a button gives its command, a separator
                // 0, and whatever is neither counts as the indicator.
                auto* item = toolbar.getItem (i);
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
            movePointerOutOf (*item.getTopLevelComponent());
            // The snapshot holds the item without the toolbar behind it, so the alpha in the image
            // is the button's own. The greyed-out check depends on that.
            return item.createComponentSnapshot (item.getLocalBounds(), false);
        }

        /** What tells a greyed-out drawing: its strongest alpha, and whether it has any colour. */
        struct Look
        {
            int strongestAlpha = 0;
            bool colourless = true;

            // Some alpha is required, or an empty drawing would pass for a greyed-out one. The
            // limit is 103 of 255, about 40 per cent: a colourless button at 103 is greyed out,
            // one at 104 is not.
            bool greyedOut() const  { return strongestAlpha > 0 && strongestAlpha <= 103 && colourless; }
        };

        Look lookOf (const juce::Image& image)
        {
            // An image without pixels leaves the starting values, strongest alpha 0 and
            // colourless, and so is not taken as greyed out.
            Look look;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // Only neighbouring channels are compared, with a tolerance of 2: at alpha 50,
                    // red 100, green 100 and blue 103 count as colour, while 100, 102 and 104
                    // still count as grey.
                    const auto c = image.getPixelAt (x, y);
                    look.strongestAlpha = std::max (look.strongestAlpha, (int) c.getAlpha());
                    // Premultiplied: the faintest edges round their channels apart.
                    if (c.getAlpha() > 8 && (std::abs (c.getRed() - c.getGreen()) > 2 || std::abs (c.getGreen() - c.getBlue()) > 2))
                        look.colourless = false;
                }
            return look;
        }

        // Succeeds without touching anything. Performing it gives the history a step, which is all
        // that is needed to make Undo active.
        struct Nothing : juce::UndoableAction
        {
            bool perform() override  { return true; }
            bool undo() override     { return true; }
        };

        /** How often the command manager told its listeners to read the states again. */
        struct RefreshCounter : juce::ApplicationCommandManagerListener
        {
            void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
            // The command manager gathers requests and calls this on a later turn of the message
            // loop, so several changes in one turn may add up to a single count. Tests should ask
            // for more than zero, not for an exact number.
            void applicationCommandListChanged() override   { ++refreshes; }
            int refreshes = 0;
        };
    }

    TEST (ToolbarComponent, PacksItemsFromBothEnds)
    {
        ToolbarComponent strip;
        strip.setSize (800, 40);
        // Three items for the left end and one for the right, all on the stack, so the strip must
        // never delete them.
        SizedItem a (32), gap (10), b (32), right (133);
        strip.clearItems();
        for (int round = 0; round < 2; ++round)       // clearing and adding again gives the same places
        {
            strip.clearItems();
            strip.addItem (&a, true);
            strip.addItem (&gap, true);
            strip.addItem (&b, true);
            strip.addItem (&right, false);
            // Items start 4 pixels in and stand 2 apart: 4 + 32 + 2 = 38 for the gap, 38 + 10 + 2
            // = 50 for the second item. The right one ends 4 pixels before the edge: 800 - 4 - 133
            // = 663.
            EXPECT_EQ (a.getPosition(), juce::Point<int> (4, 4));
            EXPECT_EQ (gap.getX(), 38);
            EXPECT_EQ (b.getX(), 50);
            EXPECT_EQ (right.getX(), 663);
        }
        // Four components were placed but three are counted. Index 3, one past the last counted
        // item, gives null.
        EXPECT_EQ (strip.getItemCount(), 3);
        EXPECT_EQ (strip.getItem (3), nullptr);

        strip.setSize (900, 40);
        // After a resize the right item ends at 762 + 133 = 895, 5 pixels before the edge, where
        // adding it left 4. The expected place is therefore not simply 663 + 100.
        EXPECT_EQ (right.getX(), 762);
        strip.clearItems();       // the items are not the strip's to delete
        EXPECT_EQ (strip.getNumChildComponents(), 0);
    }

    TEST_F (MainWindowTest, ToolbarShowsTheSetOfEachTabAndReusesItsButtons)
    {
        open();
        using namespace CommandIds;
        // The full set in its order, with 0 for the separators. It is compared again after the
        // tour of the other tabs.
        const std::vector<int> compositing { loadImage, save, 0, undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                             simpleLayout, classicLayout, advancedLayout, 0, quickStartGuide };
        EXPECT_EQ (toolbarCommands (content()), compositing);
        // Kept as a bare address, to be compared once the tabs have changed.
        auto* firstButton = content().getToolbar().getItem (0);
        EXPECT_EQ (content().getToolbarController().findItem (loadImage), firstButton);

        gui().getEditorTabs().setCurrentTab (EditorTab::styleEditor);
        // The toolbar has its new set as soon as the tab call returns; the message loop does not
        // run in between.
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { save, 0, undo, undoHistory, redo, 0, quickStartGuide }));
        gui().getEditorTabs().setCurrentTab (EditorTab::batchProcessing);
        // A set of one button has no separator before or after it.
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { quickStartGuide }));
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        EXPECT_EQ (toolbarCommands (content()), compositing);
        // Load Image was in neither of the two sets shown in between, so the same address here
        // means that the controller kept the button while it was off the toolbar.
        EXPECT_EQ (content().getToolbar().getItem (0), firstButton);
    }

    TEST_F (MainWindowTest, PluginModeToolbarDropsFilesAndHelpAndEndsWithTheIndicator)
    {
        // Set before the window opens, so that the toolbar is built in plugin mode from the start.
        AppFlags::pluginMode = true;
        open();
        using namespace CommandIds;
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                                                    simpleLayout, classicLayout, advancedLayout, -2 }));
        auto& toolbar = content().getToolbar();
        // The indicator is neither a button nor a separator, hence the -2 above, and it has to be
        // the last item.
        auto* indicator = toolbar.getItem (toolbar.getItemCount() - 1);
        EXPECT_EQ (indicator->getWidth(), 133);
        EXPECT_EQ (indicator->getHeight(), 26);
    }

    TEST_F (MainWindowTest, ToolbarButtonsOfInactiveCommandsAreGreyedOut)
    {
        using namespace CommandIds;
        // A null layout stands for the setting being absent, which gives the simple layout.
        struct Case { const char* layout; std::vector<int> inactive, active; };
        // Without an image and with an empty history, Undo, Redo and Render are inactive in both
        // layouts. The null case comes last, so the test leaves no layout setting behind.
        const Case cases[] = {
            { "std",    { undo, redo, render },                     { loadImage, save, undoHistory, useRenderArea, simpleLayout } },
            { nullptr,  { undo, redo, undoHistory, useRenderArea, render, freehandPainting }, { loadImage, save, classicLayout, quickStartGuide } },
        };
        ProjectLevelUndo::getInstance()->clearHistory();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.layout != nullptr ? c.layout : "simple");
            // The old window goes before the setting changes, so that the next open() builds its
            // layout from the new value.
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
            // Buttons that are toggled on are passed over; the check is about the plain look of
            // enabled and disabled ones.
            for (int i = 0; i < toolbar.getItemCount(); ++i)
                if (auto* button = dynamic_cast<juce::Button*> (toolbar.getItem (i)); button != nullptr && ! button->getToggleState())
                {
                    SCOPED_TRACE (button->getCommandID());
                    const auto look = lookOf (drawnAlone (*button));
                    // Checked both ways: a disabled button must look grey, and an enabled one must
                    // not.
                    EXPECT_EQ (look.greyedOut(), ! button->isEnabled());
                    // An enabled button must also reach full opacity. A strongest alpha between
                    // 104 and 254 would not count as greyed out, yet it is not the normal look
                    // either.
                    if (button->isEnabled())
                        EXPECT_EQ (look.strongestAlpha, 255);
                }
            // The result of findItem is used directly, so an id listed in a case must have a
            // button in that layout's toolbar. Freehand painting is listed for the simple layout
            // only, since the standard set has no such button.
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
            // This only asks for a refresh; the buttons change when the loop runs below. The
            // result is false if the button has not reached the wanted state within ten seconds.
            commands.commandStatusChanged();
            return runMessageLoopUntil ([button, enabled] { return button->isEnabled() == enabled; }, 10000);
        };

        // With an empty history Undo settles as disabled, and the drawing taken next becomes the
        // reference for the comparison at the end.
        ASSERT_TRUE (settle (false));
        const auto greyed = drawnAlone (*button);
        EXPECT_TRUE (lookOf (greyed).greyedOut());

        // One step in the history is enough to make Undo active; what the step does is of no
        // matter here.
        ASSERT_TRUE (history.perform ("Rename", std::make_unique<Nothing>()));
        ASSERT_TRUE (settle (true));
        const auto normal = lookOf (drawnAlone (*button));
        EXPECT_FALSE (normal.greyedOut());
        EXPECT_EQ (normal.strongestAlpha, 255);

        // Dropping the step makes Undo inactive again without running a command.
        history.clearHistory();
        ASSERT_TRUE (settle (false));
        const auto again = drawnAlone (*button);
        // Equal sizes are made sure of first, so that the loops read the same pixels in both
        // images.
        ASSERT_EQ (again.getBounds(), greyed.getBounds());
        // Every pixel has to match the first greyed drawing, so any trace of the normal look left
        // on the button fails here. The first difference ends the test.
        for (int y = 0; y < again.getHeight(); ++y)
            for (int x = 0; x < again.getWidth(); ++x)
                ASSERT_EQ (again.getPixelAt (x, y), greyed.getPixelAt (x, y)) << x << ", " << y;
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, ToolbarUndoAndRedoFollowAFolderStyleClickAndUndoingOutsideCommands)
    {
        // Static, so the table stays valid after this test returns. The class is entered under 2
        // and taken out under the same number at the end.
        static const FilterClassRegistration classes[] = { { 2, "InvertTransFilter", makeStyleFilter<StyleInvert> } };
        ASSERT_EQ (0, registerFilterClasses (classes, 1));
        // Replaced before the window opens, so that the style browser is built on the database
        // with the "Painted" folder.
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        auto thumbnail = std::make_unique<XImage> (40, 30, false);
        ASSERT_NE (db.addBuiltInFilter ("Inverted", "about it", 2, thumbnail.get(), db.addCategory (nullptr, "Painted", nullptr), juce::Uuid()), nullptr);

        // Without this setting the window opens in the simple layout, whose style browser is
        // clicked below.
        AppSettings::remove ("layout.gui.mode");
        open();
        auto& commands = window->getCommandManager();
        commands.setFirstCommandTarget (&content());     // whichever window the shared display made active
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto& history = *ProjectLevelUndo::getInstance();
        // Cleared after the photograph is open, so that whatever opening it recorded is gone and
        // both buttons start out inactive.
        history.clearHistory();

        auto* undoButton = dynamic_cast<juce::Button*> (content().getToolbarController().findItem (CommandIds::undo));
        auto* redoButton = dynamic_cast<juce::Button*> (content().getToolbarController().findItem (CommandIds::redo));
        ASSERT_NE (undoButton, nullptr);
        ASSERT_NE (redoButton, nullptr);
        // No command runs from here on: only the program's own changes may tell the buttons.
        auto follows = [&] (bool undoActive, bool redoActive)
        {
            // Both buttons must agree in the same look. Nothing here asks for a refresh, so the
            // wait runs out if the program does not announce its own change.
            return runMessageLoopUntil ([&] { return undoButton->isEnabled() == undoActive && redoButton->isEnabled() == redoActive; }, 10000);
        };
        ASSERT_TRUE (follows (false, false));
        const auto greyed = drawnAlone (*undoButton);
        ASSERT_TRUE (lookOf (greyed).greyedOut());

        // One click on the first style of the "Painted" folder.
        auto& browser = content().getSimpleGUI()->getStyleBrowser();
        int painted = -1;
        // The folder is looked up by its caption, as its place among the strips is not fixed here;
        // -1 remains if there is none.
        for (int i = 0; i < browser.getNumStrips(); ++i)
            if (browser.getStrip (i)->getFolderNode()->getCaption() == "Painted")
                painted = i;
        ASSERT_GE (painted, 0);
        browser.getTabs().setCurrentTabIndex (painted);
        auto* strip = browser.getStrip (painted);
        // The strip's panels arrive only while the message loop runs, so the first one is waited
        // for before it is clicked.
        ASSERT_TRUE (runMessageLoopUntil ([strip] { return strip->getPanel (0) != nullptr; }, 10000));
        strip->getPanel (0)->getThumbnail().click();

        ASSERT_TRUE (follows (true, false)) << history.getUndoDescription();
        // The command is asked as well as its button, so a button that merely looks right is not
        // enough.
        EXPECT_TRUE (isCommandActive (CommandIds::undo));
        const auto normal = lookOf (drawnAlone (*undoButton));
        EXPECT_FALSE (normal.greyedOut());
        EXPECT_EQ (normal.strongestAlpha, 255);

        // Undone on the history itself, past the Undo command, so the toolbar can only learn of it
        // from the history's change. Undo being inactive after one step back also shows that the
        // click made exactly one step.
        ASSERT_TRUE (history.undoLastStep (true));
        ASSERT_TRUE (follows (false, true));
        EXPECT_FALSE (isCommandActive (CommandIds::undo));
        // Compared with the drawing from before the click, pixel by pixel, to show that the
        // disabled look comes back whole.
        const auto again = drawnAlone (*undoButton);
        ASSERT_EQ (again.getBounds(), greyed.getBounds());
        for (int y = 0; y < again.getHeight(); ++y)
            for (int x = 0; x < again.getWidth(); ++x)
                ASSERT_EQ (again.getPixelAt (x, y), greyed.getPixelAt (x, y)) << x << ", " << y;

        ASSERT_TRUE (history.redo());
        EXPECT_TRUE (follows (true, false));
        // Clearing removes the steps in both directions, so both buttons go grey.
        history.clearHistory();
        EXPECT_TRUE (follows (false, false));

        // The window and what it holds go first, while the style database and the filter class
        // still exist; only then are those removed.
        window = nullptr;
        StyleDB::deleteInstance();
        unregisterFilterClass (2);
    }

    TEST_F (MainWindowTest, ToolbarStatesAreReadAgainAfterTheMainViewportsRendersAndModeChanges)
    {
        open();
        auto& commands = window->getCommandManager();
        RefreshCounter counter;
        // The manager keeps only a pointer to the counter, which lives on the stack, so it has to
        // be removed again before the test ends.
        commands.addListener (&counter);
        auto* viewport = content().getViewport2D();
        ASSERT_NE (viewport, nullptr);
        runMessageLoopUntil ([] { return false; }, 200);     // what the window's making asked for
        ASSERT_EQ (gui().getViewportFrame().getMode(), ViewportFrame::guide);   // a fresh start shows the guide

        auto* renderButton = dynamic_cast<juce::Button*> (content().getToolbarController().findItem (CommandIds::render));
        ASSERT_NE (renderButton, nullptr);
        commands.setFirstCommandTarget (&content());     // whichever window the shared display made active

        // The renders as the render threads report them, and the guide taking the viewport's
        // place; after each the states are read again, and Render follows what it reads.
        struct Case { std::function<void()> change; int renderActive; };     // -1: Render stays as it is
        // The order matters. The window starts on the guide, so each mode change in the list
        // really switches to the other mode, and each reported start has its finish before the
        // next one.
        const Case cases[] = {
            { [viewport] { viewport->renderStarted (64, 48, 0, nullptr); }, -1 },
            { [viewport] { viewport->renderFinished (false, nullptr); }, -1 },
            { [viewport] { viewport->renderStarted (64, 48, 0, nullptr); }, -1 },
            { [viewport] { viewport->renderFinished (true, nullptr); }, -1 },          // cancelled
            { [this] { gui().getViewportFrame().setMode (ViewportFrame::viewport); }, 1 },
            { [this] { gui().getViewportFrame().setMode (ViewportFrame::guide); }, 0 },
            { [this] { gui().getViewportFrame().setMode (ViewportFrame::viewport); }, 1 },
        };
        for (size_t i = 0; i < std::size (cases); ++i)
        {
            SCOPED_TRACE (i);
            // Reset before each change, so a refresh caused by an earlier case cannot satisfy this
            // one.
            counter.refreshes = 0;
            cases[i].change();
            EXPECT_TRUE (runMessageLoopUntil ([&counter] { return counter.refreshes > 0; }, 5000));
            if (cases[i].renderActive >= 0)
            {
                // The button and the command are checked separately: Render is active with the
                // viewport shown and inactive with the guide in its place.
                EXPECT_EQ (renderButton->isEnabled(), cases[i].renderActive == 1);
                EXPECT_EQ (isCommandActive (CommandIds::render), cases[i].renderActive == 1);
            }
        }
        commands.removeListener (&counter);
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, TheToolbarFollowsTheCommandsWhileTheFocusIsInAnotherWindow)
    {
        auto& history = *ProjectLevelUndo::getInstance();
        history.clearHistory();
        open();   // no first target set: the manager finds the content itself
        auto& commands = window->getCommandManager();
        auto* button = dynamic_cast<juce::Button*> (content().getToolbarController().findItem (CommandIds::undo));
        ASSERT_NE (button, nullptr);

        // The keyboard focus in a window of its own, as a floating palette or the full-screen
        // viewer holds it.
        juce::TextEditor elsewhere;
        // The editor must be on the desktop and visible before it asks for the focus, as a
        // component that is not showing cannot take it.
        elsewhere.setBounds (10, 10, 200, 30);
        elsewhere.addToDesktop (0);
        elsewhere.setVisible (true);
        elsewhere.grabKeyboardFocus();
        // The rest of the test means something only if the focus really is outside the main
        // window, so it stops here otherwise.
        ASSERT_TRUE (elsewhere.hasKeyboardFocus (false));

        ASSERT_TRUE (history.perform ("Rename", std::make_unique<Nothing>()));
        commands.commandStatusChanged();
        ASSERT_TRUE (runMessageLoopUntil ([button] { return button->isEnabled(); }, 10000)) << "the toolbar's Undo stayed grey";
        EXPECT_FALSE (lookOf (drawnAlone (*button)).greyedOut());

        // Its click reaches the content: the step is undone.
        button->triggerClick();
        EXPECT_TRUE (runMessageLoopUntil ([&history] { return ! history.canUndo(); }, 10000));
        // The button did its work without drawing the keyboard focus away from the other window.
        EXPECT_TRUE (elsewhere.hasKeyboardFocus (false));

        // The application's own command is still its own.
        juce::ApplicationCommandInfo info (0);
        // The info object is only there to be filled in by the call. Commands reaching the content
        // must not mean that it takes over Quit, whose target stays the fixture's own.
        EXPECT_EQ (&quitTarget, commands.getTargetForCommand (juce::StandardApplicationCommandIDs::quit, info));
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, TheToolbarsLayoutButtonsSwitchTheLayout)
    {
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::standard, content().getLayoutMode());
        // The simple layout works on an image: without one its button leaves the layout as it is.
        ASSERT_NE (content().openImage (writePhotoFile ("layout-photo.png", 451, 300).getFullPathName()), nullptr);
        using namespace CommandIds;
        using Layout = QuillContentComponent::LayoutMode;
        // The mode counts for the standard layout only; the 0 given for the simple one is never
        // compared.
        struct Step { int command; Layout layout; int mode; };
        // The steps change the mode within the standard layout, go over to the simple layout and
        // come back from it, so both kinds of switch are covered.
        const Step steps[] = { { classicLayout, Layout::standard, StandardGUI::modeClassic }, { advancedLayout, Layout::standard, StandardGUI::modeAdvanced },
                               { simpleLayout, Layout::simple, 0 }, { classicLayout, Layout::standard, StandardGUI::modeClassic } };
        for (const auto& s : steps)
        {
            // Looked up afresh at each step, so no button pointer is carried over a change of
            // layout.
            auto* button = dynamic_cast<juce::Button*> (content().getToolbarController().findItem (s.command));
            ASSERT_NE (button, nullptr) << s.command;
            // A triggered click does nothing on a disabled button, so the step waits until the
            // command is active.
            ASSERT_TRUE (runMessageLoopUntil ([button] { return button->isEnabled(); }, 10000)) << s.command;
            button->triggerClick();   // the button invokes its command at the next turn of the loop
            auto shown = [&]
            {
                // The standard interface is checked for null before its mode is read. The mask
                // keeps just the classic and advanced bits, so other bits in the mode do not
                // matter, but having both set would fail.
                auto* standard = content().getStandardGUI();
                return content().getLayoutMode() == s.layout
                    && (s.layout == Layout::simple || (standard != nullptr && (standard->getLayoutMode() & (StandardGUI::modeClassic | StandardGUI::modeAdvanced)) == s.mode));
            };
            EXPECT_TRUE (runMessageLoopUntil (shown, 10000)) << s.command << ": layout " << (int) content().getLayoutMode();
        }
    }
}
