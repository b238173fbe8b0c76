/*
 * Drives a real main window through its commands, menus, tabs, splitter and layout switches, and
 * compares what it reports with literal numbers and texts. The tests start from the fixture's
 * cleared settings, so whatever has to steer the start (a layout key, the plug-in flag) is written
 * before open() builds the window. Commands go straight to the content, mostly through perform()
 * and getCommandInfo(), and results are read back from the settings, the components and the role
 * objects such as WindowLayout. State that outlives a window, such as the style database, the undo
 * history and the application flags, is put back by the tests or the fixture.
 */
#include "ui/propertypane/PropertyPane.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyPageBottomBar.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/HelpCommands.h"
#include "shell/services/LanguageMgr.h"
#include "document/Project.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "document/ObjectFactories.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "core/AppFlags.h"
#include "app/mainwindow/ContentRoles.h"
#include "painting/BitmapEditorControl.h"

namespace quill::test
{
    namespace
    {
        /** A menu's items: the command or item identifier, 0 for a bar, -1 for a submenu. */
        std::vector<int> itemsOf (const juce::PopupMenu& menu)
        {
            // The bar is tested first and the submenu second, so an entry that opens a submenu
            // gives -1 whatever identifier it carries. A menu of one command 8214, a submenu and a
            // bar becomes { 8214, -1, 0 }.
            std::vector<int> ids;
            // The iterator starts before the first item, so next() has to succeed once before
            // getItem() may be read; an empty menu gives an empty list.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                ids.push_back (item.isSeparator ? 0 : item.subMenu != nullptr ? -1 : item.itemID);
            }
            return ids;
        }
    }

    TEST_F (MainWindowTest, WindowIsTitledByTheProjectAndLimitedToItsMinimumSize)
    {
        auto& w = open();
        EXPECT_EQ (w.getName(), "Quillmont 3 - Untitled");
        content().getProject()->setName ("Harbour");
        // The title is refreshed by this explicit call; the comparison below relies on it and not
        // on setName() alone.
        content().updateWindowTitle();
        EXPECT_EQ (w.getName(), "Quillmont 3 - Harbour");

        ASSERT_NE (w.getConstrainer(), nullptr);
        EXPECT_EQ (w.getConstrainer()->getMinimumWidth(), 1000);
        EXPECT_EQ (w.getConstrainer()->getMinimumHeight(), 580);
        // With cleared settings there is no stored size to return to, and the window comes up
        // exactly as wide as its minimum, 1000.
        EXPECT_EQ (w.getWidth(), 1000);
        EXPECT_EQ (w.getMenuBarModel(), &gui());
        EXPECT_EQ (WindowLayout::get()->getMainWindow(), &w);
        EXPECT_FALSE (content().isSimpleLayout());
    }

    // The content answers each role while it exists: the standard layout's own parts only while
    // that layout shows, the viewport and the painting editor not while the program shuts down.
    TEST_F (MainWindowTest, TheContentAnswersEachRoleByTheLayoutShownWhileItExists)
    {
        // One role to compare: the same part is fetched once through the global role object and
        // once from the content itself, and both must be the same address.
        struct Part
        {
            const char* name;
            std::function<const void*()> fromRole;
            // Takes the content as an argument instead of capturing it, because the table is
            // filled before open() has built a window.
            std::function<const void* (QuillContentComponent&)> own;
            // The two conditions under which the role must answer null although the window still
            // exists: the simple layout is showing, or the shutdown flag is set.
            bool standardOnly, goneWhileShuttingDown;
        };
        // Addresses are compared as plain const void*, which drops the type. Where the role hands
        // out a base class, the content's pointer is therefore cast to that same base first
        // (DocumentWindow, IBitmapEditorControl); with several base classes the two addresses
        // could otherwise differ for one object.
        const Part parts[] = {
            { "active object",   [] { return (const void*) ActiveObjectStyle::get()->getActiveObject(); },        [] (auto& c) { return (const void*) c.getActiveObject(); },         false, false },
            { "viewport",        [] { return (const void*) MainViewports::get()->getViewport2D(); },               [] (auto& c) { return (const void*) c.getViewport2D(); },           false, true },
            { "frame",           [] { return (const void*) MainViewports::get()->getViewportFrame(); },            [] (auto& c) { return (const void*) c.getViewportFrame(); },        false, false },
            { "main window",     [] { return (const void*) WindowLayout::get()->getMainWindow(); },               [] (auto& c) { return (const void*) static_cast<juce::DocumentWindow*> (c.getMainWindow()); }, false, false },
            { "pane preview",    [] { return (const void*) MainViewports::get()->getPropertyPanePreviewViewport(); }, [] (auto& c) { return (const void*) c.getPropertyPanePreviewViewport(); }, true, false },
            { "property page",   [] { return (const void*) EditorComponents::get()->getPropertyPage(); },                  [] (auto& c) { return (const void*) c.getPropertyPage(); },         false, false },
            { "painting editor", [] { return (const void*) Editors::get()->getBitmapEditorControl(); },           [] (auto& c) { return (const void*) static_cast<IBitmapEditorControl*> (c.getBitmapEditorControl()); }, true, true },
            { "graph editor",    [] { return (const void*) EditorComponents::get()->getGraphEditor(); },                   [] (auto& c) { return (const void*) c.getGraphEditor(); },          true, false },
            { "object browser",  [] { return (const void*) EditorComponents::get()->getObjectBrowser(); },                 [] (auto& c) { return (const void*) c.getObjectBrowser(); },        true, false },
            { "layer browser",   [] { return (const void*) EditorComponents::get()->getLayerBrowser(); },                  [] (auto& c) { return (const void*) c.getLayerBrowser(); },         true, false },
        };

        // Works out per part whether the role should be empty in the given state. For the painting
        // editor, which has both flags set, either state is enough; for the viewport only shutting
        // down is.
        auto check = [&] (const char* state, bool simple, bool shuttingDown)
        {
            for (auto& part : parts)
            {
                const bool gone = (simple && part.standardOnly) || (shuttingDown && part.goneWhileShuttingDown);
                // The content is asked for its own part only when the role should answer, so
                // nothing is required of the content's pointer in the states where the role is
                // null.
                EXPECT_EQ (part.fromRole(), gone ? nullptr : part.own (content())) << state << ": " << part.name;
            }
        };

        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);   // the simple layout wants a picture
        // Makes sure beforehand that the parts exist. Otherwise the equality in check() could hold
        // merely because both sides were null.
        for (auto& part : parts)
            EXPECT_NE (part.own (content()), nullptr) << "the standard layout has its " << part.name;
        EXPECT_FALSE (WindowLayout::get()->isSimpleLayout());
        check ("standard layout", false, false);

        // The flag is global and the fixture's destructor does not reset it, so it is cleared
        // again right after the check. The expectations inside check() do not leave the test on
        // failure, so the reset is reached either way.
        AppFlags::shuttingDown = true;
        check ("shutting down", false, true);
        AppFlags::shuttingDown = false;

        // The second argument false makes the call synchronous: the layout has already changed
        // when the next line looks at it.
        content().invokeDirectly (CommandIds::simpleLayout, false);
        ASSERT_TRUE (content().isSimpleLayout());
        EXPECT_TRUE (WindowLayout::get()->isSimpleLayout());
        check ("simple layout", true, false);

        // Shown to be there before the window goes, so that the null after it really marks the end
        // of the role.
        EXPECT_NE (PreviewRendering::get(), nullptr);
        // From here on content() and gui() must not be called, since both go through the window
        // pointer. The role objects are reached through their own static get(), which has to
        // answer null once the content is gone.
        window = nullptr;
        EXPECT_EQ (PreviewRendering::get(), nullptr);
        EXPECT_EQ (ActiveObjectStyle::get(), nullptr);
        EXPECT_EQ (Editors::get(), nullptr);
        EXPECT_EQ (EditorComponents::get(), nullptr);
        EXPECT_EQ (WindowLayout::get(), nullptr);
        EXPECT_EQ (MainViewports::get(), nullptr);
        EXPECT_EQ (ImageFileTypes::get(), nullptr);
    }

    TEST_F (MainWindowTest, MaximiseTogglesBetweenTheWorkAreaLessAPixelAndTheMinimumSizeCentred)
    {
        auto& w = open();
        w.setBoundsTracking (true);
        // Read before the first press, while the window still has its normal size; both the
        // maximised bounds and the later centre are measured against it.
        const auto work = w.getMaximisedBounds();

        // The handler is called directly, as a click on the title bar's button would do, so no
        // mouse events are needed.
        w.maximiseButtonPressed();
        EXPECT_TRUE (w.isFullScreenFlag());
        EXPECT_EQ (w.getBounds(), work);

        w.maximiseButtonPressed();
        EXPECT_FALSE (w.isFullScreenFlag());
        EXPECT_EQ (w.getBounds().getWidth(), 1000);
        EXPECT_EQ (w.getBounds().getHeight(), 580);
        // Both centres are found by halving in whole numbers. In a work area of 1919 x 1079 at the
        // origin the centre is 959, 539; a window of 1000 x 580 placed at 459, 249 has the same
        // one.
        EXPECT_EQ (w.getBounds().getCentre(), work.getCentre());

        // Resizing by hand to the work area counts as full screen.
        w.setBounds (work);
        EXPECT_TRUE (w.isFullScreenFlag());
    }

    TEST_F (MainWindowTest, WithoutTheLayoutSettingTheSimpleLayoutIsAskedFor)
    {
        // Takes back the "std" the fixture's constructor stored. It has to happen before open(),
        // as the choice of layout is made while the window is built.
        AppSettings::remove ("layout.gui.mode");
        open();
        EXPECT_EQ (content().getLayoutMode(), QuillContentComponent::LayoutMode::simple);
        // With no standard layout built, the fixture's gui() would dereference null here, so this
        // test goes through content() and the window only.
        EXPECT_EQ (content().getStandardGUI(), nullptr);
        // The simple layout's menus are the window's from the start, as after a switch to it.
        ASSERT_NE (content().getSimpleGUI(), nullptr);
        // Stops the test on a mismatch, because the next line reads the menu names through this
        // model.
        ASSERT_EQ (window->getMenuBarModel(), content().getSimpleGUI());
        EXPECT_EQ (window->getMenuBarModel()->getMenuBarNames()[0], "File");
    }

    TEST_F (MainWindowTest, CommandsRegisterInTheirOrderAndPluginModeAddsItsThree)
    {
        open();
        juce::Array<juce::CommandID> ids;
        content().getAllCommands (ids);
        ASSERT_EQ (ids.size(), 76);
        // indexOf() gives -1 for a missing command, and no index plus one can be -1, so these
        // comparisons also fail when the command on the left is not registered at all.
        EXPECT_EQ (ids.indexOf (8222), ids.indexOf (8221) + 1);
        EXPECT_EQ (ids.indexOf (8223), ids.indexOf (8222) + 1);
        EXPECT_EQ (ids[0], 8192);
        EXPECT_EQ (ids.indexOf (8209), ids.indexOf (8208) + 1);
        EXPECT_EQ (ids.indexOf (8207), ids.indexOf (8210) + 1);     // Undo history after Redo
        EXPECT_EQ (ids.indexOf (8251), ids.indexOf (8279) + 1);     // Simple before Classic
        EXPECT_EQ (ids.indexOf (8272), ids.indexOf (8254) + 1);
        EXPECT_EQ (ids.indexOf (8255), ids.indexOf (8278) + 1);
        EXPECT_EQ (ids.getLast(), 8410);
        // 8201 is one of the commands that plug-in mode adds, so it must be absent while the flag
        // is off.
        EXPECT_FALSE (ids.contains (8201));
        EXPECT_FALSE (ids.contains (8262));

        // The list is made afresh at each call, so the flag takes effect on the window already
        // open. The fixture's destructor turns it off again.
        AppFlags::pluginMode = true;
        juce::Array<juce::CommandID> plugin;
        content().getAllCommands (plugin);
        // 76 ordinary commands plus three: the added ones take the indices 76 to 78, which shows
        // they are appended and do not shift the others.
        ASSERT_EQ (plugin.size(), 79);
        EXPECT_EQ (plugin[76], 8201);
        EXPECT_EQ (plugin[77], 8202);
        EXPECT_EQ (plugin[78], 8203);
    }

    TEST_F (MainWindowTest, CommandInformationNamesKeysAndPluginModeGaps)
    {
        open();
        // A key of 0 means that no default key press is expected.
        struct Case { int id; const char* name; int key; };
        const Case cases[] = {
            { 8205, "Copy", 'c' }, { 8208, "Paste", 'v' }, { 8209, "Undo", 'z' }, { 8210, "Redo", 'y' },
            { 8207, "Undo history", 'h' }, { 8263, "Quillmont Web Site", 0 }, { 8261, "Quick start quide", 0 },
            { 8224, "Resize current object...", 0 }, { 8238, "Update last loaded style", 0 },
        };
        for (const auto& c : cases)
        {
            juce::ApplicationCommandInfo info (c.id);
            content().getCommandInfo (c.id, info);
            EXPECT_EQ (info.shortName, c.name) << c.id;
            EXPECT_EQ (info.categoryName, "General");
            if (c.key != 0)
            {
                // The count is asserted before the first entry is read. Redo is the one command in
                // the table with a second shortcut.
                ASSERT_EQ (info.defaultKeypresses.size(), c.id == 8210 ? 2 : 1) << c.id;   // Redo also on Ctrl+Shift+Z
                // KeyPress treats a text character of 0 as matching any other, so only the key
                // code and the modifiers decide here.
                EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress (c.key, juce::ModifierKeys::ctrlModifier, 0));
            }
            else
                EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << c.id;
        }

        // Command 8247 is active directly after opening, with no image loaded.
        juce::ApplicationCommandInfo abortInfo (8247);
        content().getCommandInfo (8247, abortInfo);
        EXPECT_TRUE ((abortInfo.flags & juce::ApplicationCommandInfo::isDisabled) == 0);

        // In plug-in mode the command gets no name at all, in step with the Objects menu, which
        // leaves 8224 out in that mode.
        AppFlags::pluginMode = true;
        juce::ApplicationCommandInfo resize (8224);
        content().getCommandInfo (8224, resize);
        EXPECT_TRUE (resize.shortName.isEmpty());
    }

    TEST_F (MainWindowTest, LayoutCommandsStoreTheModeAndTickIt)
    {
        open();
        // Calls perform() on the content itself, so the result is the content's own answer: true
        // when it took the command, false when it leaves it to the next target.
        auto invoke = [this] (int id)
        {
            juce::ApplicationCommandTarget::InvocationInfo info (id);
            return content().perform (info);
        };
        // Asks with a new info object each time, whose flags start at 0, so a tick left from an
        // earlier question cannot be mistaken for a current one.
        auto ticked = [this] (int id)
        {
            juce::ApplicationCommandInfo info (id);
            content().getCommandInfo (id, info);
            return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
        };

        EXPECT_TRUE (invoke (CommandIds::classicLayout));
        // The stored number is the value that a later start reads back: 8 opens the classic
        // arrangement and 16 the advanced one, as StoredLayoutValuesChooseTheArrangement checks
        // from the other side.
        EXPECT_EQ (AppSettings::getInt ("layout"), 8);
        EXPECT_TRUE (ticked (CommandIds::classicLayout));
        // The two layouts exclude each other, so ticking one must leave the other without a tick.
        EXPECT_FALSE (ticked (CommandIds::advancedLayout));

        EXPECT_TRUE (invoke (CommandIds::advancedLayout));
        EXPECT_EQ (AppSettings::getInt ("layout"), 16);
        EXPECT_TRUE (ticked (CommandIds::advancedLayout));

        EXPECT_FALSE (invoke (CommandIds::print));   // no action: the next target may have one
    }

    TEST_F (MainWindowTest, HelpCommandsReachTheApplicationOnlyWhenItIsThere)
    {
        open();
        auto active = [this] (int id)
        {
            juce::ApplicationCommandInfo info (id);
            content().getCommandInfo (id, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        };
        // These three depend on an installed IHelpCommands; while none is installed they are
        // listed but disabled.
        const int ids[] = { CommandIds::about, CommandIds::releaseNotes, CommandIds::checkForUpdates };
        for (int id : ids)
            EXPECT_FALSE (active (id)) << id;

        // Stands in for the application and notes the calls in the order they arrive, so one
        // comparison at the end proves both the routing and that none came twice.
        struct Recorder : IHelpCommands
        {
            juce::StringArray calls;
            void showAbout() override           { calls.add ("about"); }
            void showReleaseNotes() override    { calls.add ("notes"); }
            void checkForUpdates() override     { calls.add ("updates"); }
        } recorder;
        // Declared after the recorder and therefore destroyed before it, so the installation never
        // outlasts the object it refers to.
        HelpCommands::Scoped installed (recorder);
        for (int id : ids)
        {
            EXPECT_TRUE (active (id)) << id;
            juce::ApplicationCommandTarget::InvocationInfo info (id);
            EXPECT_TRUE (content().perform (info)) << id;
        }
        EXPECT_EQ (recorder.calls, juce::StringArray ({ "about", "notes", "updates" }));
    }

    TEST_F (MainWindowTest, StoredLayoutValuesChooseTheArrangement)
    {
        // Pairs a stored setting with the arrangement expected from it. 0, 4 and 8 all end in the
        // classic one; only 16 gives the advanced one.
        struct Case { int stored; int mode; };
        for (const auto& c : { Case { 0, StandardGUI::modeClassic }, Case { 4, StandardGUI::modeClassic },
                               Case { 8, StandardGUI::modeClassic }, Case { 16, StandardGUI::modeAdvanced } })
        {
            AppSettings::set ("layout", c.stored);
            open();
            // The layout mode is a set of bits. The mask keeps just the three that name the
            // arrangement, so other bits in the value do not disturb the comparison.
            EXPECT_EQ (gui().getLayoutMode() & (StandardGUI::modeLegacy | StandardGUI::modeClassic | StandardGUI::modeAdvanced), c.mode)
                << c.stored;
            // Closes the window before the next value is stored, so each round builds a new one
            // that reads its own setting.
            window = nullptr;
        }
    }

    TEST_F (MainWindowTest, MenusHoldTheirItemsInOrder)
    {
        open();
        EXPECT_EQ (gui().getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Objects", "Layers", "Styles", "Render", "Options", "Help" }));

        // No image has been opened, so the recent images submenu is absent; with one it would
        // stand second as -1, as the next test shows.
        const std::vector<int> file { 8214, 8195, 0, 8192, 8193, 0, 8204, 0, 4097 };
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (0, "File")), file);
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (1, "Edit")), (std::vector<int> { 8209, 8210, 8207, 0, 8205, 8208 }));
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (2, "Objects")),
                   (std::vector<int> { 8222, 8214, 8215, 8218, 8219, 8220, 8221, 0, 8223, 0, 8224 }));
        // Auto Arrange only with an object in the variation.
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (4, "Styles")), (std::vector<int> { 8233, 8238, 8235, 8236, 8237, 0, 8241 }));

        // The window is built anew with the flag set, so that the menus come from a start in
        // plug-in mode. In the File menu the added commands stand as 8201, 8203, 8202, which
        // differs from the order they are registered in.
        AppFlags::pluginMode = true;
        window = nullptr;
        open();
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (0, "File")),
                   (std::vector<int> { 8214, 8195, 0, 8192, 8193, 0, 8204, 0, 8201, 8203, 8202, 0, 4097 }));
        // Not only 8224 but also the bar before it must be gone: with the bar left behind, the
        // last entry would be 0 and not 8223.
        EXPECT_EQ (itemsOf (gui().getMenuForIndex (2, "Objects")).back(), 8223);
    }

    TEST_F (MainWindowTest, RecentImagesAndLanguagesInTheMenus)
    {
        open();
        const auto photo = writePhotoFile();
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        EXPECT_TRUE (AppSettings::getString ("LastUsedObjects").contains (photo.getFileName()));

        // Held in a variable because the iterators below point into this menu and its submenu; a
        // temporary would be gone after the first statement.
        const auto file = gui().getMenuForIndex (0, "File");
        const auto ids = itemsOf (file);
        ASSERT_GE (ids.size(), 2u);
        EXPECT_EQ (ids[1], -1);
        juce::PopupMenu::MenuItemIterator it (file);
        // The first next() reaches the first item and the second one the submenu, at index 1 as
        // just checked in the list of identifiers.
        it.next();
        it.next();
        ASSERT_NE (it.getItem().subMenu, nullptr);
        EXPECT_EQ (it.getItem().text, "Recent Images");
        juce::PopupMenu::MenuItemIterator recent (*it.getItem().subMenu);
        ASSERT_TRUE (recent.next());
        EXPECT_EQ (recent.getItem().itemID, CommandIds::firstRecentImage);
        EXPECT_EQ (recent.getItem().text, photo.getFileName());

        // The list is the one found without an object, so it must no longer match once the
        // variation has one and Auto Arrange joins in.
        EXPECT_NE (itemsOf (gui().getMenuForIndex (4, "Styles")), (std::vector<int> { 8233, 8238, 8235, 8236, 8237, 0, 8241 }));

        auto& languages = *LanguageMgr::getInstance();
        // The identifier of a language's menu item is firstLanguage plus the language's own
        // number, which is how the current one is recognised below.
        const int current = languages.getCurrentLanguage().id;
        int listed = 0;
        const auto options = gui().getMenuForIndex (6, "Options");
        for (juce::PopupMenu::MenuItemIterator o (options); o.next();)
        {
            const int id = o.getItem().itemID;
            if (id >= CommandIds::firstLanguage && id <= CommandIds::lastLanguage)
            {
                ++listed;
                EXPECT_NE (id, CommandIds::firstLanguage + current);
                EXPECT_TRUE (o.getItem().text.contains (" / "));
            }
        }
        // The language in use is left out of the menu, so of five entries, for example, four would
        // be listed.
        EXPECT_EQ (listed, languages.getEntries().size() - 1);
    }

    TEST_F (MainWindowTest, TabsRefusedGoBackToThePreviousOne)
    {
        open();
        auto& tabs = gui().getEditorTabs();
        ASSERT_EQ (tabs.getNumTabs(), 4);
        EXPECT_EQ (tabs.getTabNames()[tabIndex (EditorTab::freehandPainting)], "  Freehand Painting  ");

        tabs.setCurrentTab (EditorTab::styleEditor);
        EXPECT_EQ (tabs.getCurrentTab(), EditorTab::styleEditor);
        // Without an image object the painting tab is refused, and the selection must return to
        // the tab shown before it, not to the first one.
        tabs.setCurrentTab (EditorTab::freehandPainting);                // no image object
        EXPECT_EQ (tabs.getCurrentTab(), EditorTab::styleEditor);
        tabs.setCurrentTab (EditorTab::batchProcessing);
        EXPECT_EQ (tabs.getCurrentTab(), EditorTab::batchProcessing);

        // Leaves the style editor before the image is opened, then tries the same tab again: the
        // image object is the condition that now lets it through.
        tabs.setCurrentTab (EditorTab::compositing);
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        tabs.setCurrentTab (EditorTab::freehandPainting);
        EXPECT_EQ (tabs.getCurrentTab(), EditorTab::freehandPainting);

        AppFlags::pluginMode = true;
        // The reference `tabs` belongs to the window destroyed here, so the new window's tabs are
        // fetched again through gui().
        window = nullptr;
        open();
        EXPECT_EQ (gui().getEditorTabs().getNumTabs(), 3);
    }

    TEST_F (MainWindowTest, SplitterOneCollapsesThePropertyPaneAndComesBackToItsWidth)
    {
        auto& w = open();
        w.setSize (1200, 700);
        auto& l = gui().getLayout1();
        // Item 2 of this layout is the property pane; item sizes are read from the layout and not
        // from the component, so a collapsed pane reads as 0.
        const int paneWidth = l.getItemCurrentAbsoluteSize (2);
        EXPECT_GE (paneWidth, 380);

        gui().getSplitter1()->toggle();
        EXPECT_EQ (l.getItemCurrentAbsoluteSize (2), 0);
        // The settings read next are written by this call, so it has to come after the toggle and
        // is repeated after the second one.
        content().saveLayouts();
        EXPECT_TRUE (AppSettings::getBool ("splitter1.collapsed"));
        // The pane's minimum is stored as 380 even while it is collapsed to 0, so the collapsed
        // width does not replace the limit needed to open it again.
        EXPECT_DOUBLE_EQ (AppSettings::getDouble ("layout1.2.minSize"), 380);

        gui().getSplitter1()->toggle();
        EXPECT_GE (l.getItemCurrentAbsoluteSize (2), 380);
        content().saveLayouts();
        EXPECT_FALSE (AppSettings::getBool ("splitter1.collapsed"));
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, RestoredProjectBecomesCurrentWithItsActiveObject)
    {
        open();
        juce::Image image (juce::Image::RGB, 16, 16, true);
        auto file = testTempFolder().getChildFile ("restore-photo.png");
        {
            // FileOutputStream adds to the end of an existing file, so an old one is removed
            // first. The enclosing braces close the stream, which puts the whole picture on disk
            // before openImage() reads it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        auto* object = content().openImage (file.getFullPathName());
        ASSERT_NE (object, nullptr);
        // Taken while the image is still active. It holds the object's global identifier, which
        // stays meaningful for a copy of the project where a pointer would not.
        const auto selection = content().captureSelection();
        EXPECT_EQ (selection.activeObjectId, object->getGlobalId());

        // A copy of the project through its XML, as a snapshot restores it.
        registerObjectFactories();
        juce::XmlElement xml ("project");
        ASSERT_EQ (content().getProject()->saveToXml (xml, false), 0);
        auto restored = std::make_unique<Project>();
        ASSERT_EQ (restored->loadFromXml (xml, false), 0);
        // Renamed after loading, so the window title can tell the restored project from the one it
        // was copied from.
        restored->setName ("Restored");
        // Clears the active object so that finding one afterwards shows restoreProject() chose it
        // from the saved selection.
        content().setActiveObject (nullptr);

        // Ownership passes to the content and `restored` is empty afterwards. The objects are the
        // copy's own, hence the comparison by global identifier and not with `object`.
        content().restoreProject (std::move (restored), selection, {});
        EXPECT_EQ (window->getName(), "Quillmont 3 - Restored");
        ASSERT_NE (content().getActiveObject(), nullptr);
        EXPECT_EQ (content().getActiveObject()->getGlobalId(), selection.activeObjectId);
        EXPECT_EQ (CurrentDocument::getProject(), content().getProject());
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, NewTextObjectIsCentredOnTheCanvasAndActive)
    {
        open();
        juce::ApplicationCommandInfo info (CommandIds::newTextObject);
        content().getCommandInfo (CommandIds::newTextObject, info);
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::newTextObject);
        EXPECT_TRUE (content().perform (invocation));
        auto* text = content().getActiveObject();
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getName(), "New Text Object");
        // Exactly one object in the variation: the command added the text and nothing else beside
        // it.
        EXPECT_EQ (content().getProject()->getCurrentVariation()->getNumObjects(), 1);

        // The command depends on the tab as well: with the style editor in front it is disabled,
        // although the project is unchanged.
        gui().getEditorTabs().setCurrentTab (EditorTab::styleEditor);
        content().getCommandInfo (CommandIds::newTextObject, info);
        EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, ACommandPerformedInsideAnotherDoesNothingAndReportsSuccess)
    {
        open();
        // Switching the title bar puts the window on the desktop anew, which tells every component
        // in it at once, so this child's handler runs inside that command.
        struct Nested : juce::Component
        {
            void parentHierarchyChanged() override
            {
                // Adding the component to its parent already calls this handler, before `content`
                // is set; that call must not count as a nested command.
                if (content == nullptr)
                    return;
                juce::ApplicationCommandTarget::InvocationInfo inner (CommandIds::classicLayout);
                results.push_back (content->perform (inner));
            }
            QuillContentComponent* content = nullptr;
            std::vector<bool> results;
        } nested;
        // Added before `content` is set, so this change of parent is ignored and only the one
        // caused by the title bar command is recorded.
        content().addChildComponent (nested);
        nested.content = &content();

        juce::ApplicationCommandTarget::InvocationInfo outer (CommandIds::nativeTitleBar);
        EXPECT_TRUE (content().perform (outer));
        // Proves that the handler ran inside the command; front() on an empty vector would be
        // undefined.
        ASSERT_FALSE (nested.results.empty());
        EXPECT_TRUE (nested.results.front());
        // The settings start cleared and the fixture writes only "layout.gui.mode", so the key
        // "layout" would exist only if the inner command had stored its 8.
        EXPECT_FALSE (AppSettings::contains ("layout"));      // the inner command did nothing

        // Outside a command the same one works.
        nested.content = nullptr;
        // With `content` null again the handler stays silent, both for this command and for the
        // removal of the child below.
        juce::ApplicationCommandTarget::InvocationInfo alone (CommandIds::classicLayout);
        EXPECT_TRUE (content().perform (alone));
        EXPECT_EQ (AppSettings::getInt ("layout"), 8);
        // The component is a local variable while the content lives on until the fixture ends, so
        // it is taken out before it goes.
        content().removeChildComponent (&nested);
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, UndoIsNamedAfterTheStepItUndoes)
    {
        open();
        // Gives the command's name together with whether it is active, so one comparison covers
        // both and a right name on a disabled command still fails.
        auto name = [this] (int id)
        {
            juce::ApplicationCommandInfo info (id);
            content().getCommandInfo (id, info);
            return std::make_pair (info.shortName, (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0);
        };
        auto& undo = *ProjectLevelUndo::getInstance();
        undo.clearHistory();
        EXPECT_EQ (name (CommandIds::undo), std::make_pair (juce::String ("Undo"), false));

        // A step without effect. perform() has to return true, because an action that reports
        // failure is not kept in the undo history.
        struct Nothing : juce::UndoableAction
        {
            bool perform() override  { return true; }
            bool undo() override     { return true; }
        };
        ASSERT_TRUE (undo.perform ("Rename", std::make_unique<Nothing>()));
        EXPECT_EQ (name (CommandIds::undo), std::make_pair (juce::String ("Undo Rename"), true));
        // A step that is itself called "Undo" is shown as plain "Undo", not "Undo Undo", but the
        // command stays active, unlike with an empty history.
        ASSERT_TRUE (undo.perform ("Undo", std::make_unique<Nothing>()));
        EXPECT_EQ (name (CommandIds::undo), std::make_pair (juce::String ("Undo"), true));
        // The history is a singleton and would otherwise keep these steps after the window has
        // gone.
        undo.clearHistory();
    }
}

#include "graph/catalogue/FilterFactory.h"
#include "graph/GraphManager.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/GraphXmlTestSupport.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    TEST_F (MainWindowTest, TheSimpleLayoutShowsTheViewportAndAStyleClickInstallsTheStyleOnTheActiveObject)
    {
        // The class number 2 ties three places together: this registration, the built-in style
        // added to the database below and the removal at the end.
        static const FilterClassRegistration classes[] = { { 2, "InvertTransFilter", makeStyleFilter<StyleInvert> } };
        ASSERT_EQ (0, registerFilterClasses (classes, 1));
        // Drops any database left by earlier tests, so the next getInstance() starts a new one for
        // this style.
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        auto thumbnail = std::make_unique<XImage> (40, 30, false);
        auto* style = db.addBuiltInFilter ("Inverted", "about it", 2, thumbnail.get(), db.addCategory (nullptr, "Photo", nullptr), juce::Uuid());
        ASSERT_NE (style, nullptr);

        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_EQ (content().getLayoutMode(), QuillContentComponent::LayoutMode::simple);
        auto* simple = content().getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        ASSERT_NE (content().getViewport2D(), nullptr);
        EXPECT_EQ (content().getViewportFrame()->getViewport(), content().getViewport2D());
        EXPECT_EQ (content().getViewport2D()->getViewportOwner(), &content());
        EXPECT_TRUE (simple->isParentOf (content().getViewportFrame()));

        // Without an active object a click changes nothing.
        auto factory = style->createStyleFactory();
        ASSERT_NE (factory, nullptr);
        // With no active object there is no graph to look at; the call returning without harm is
        // the check. The same factory is used again below, so it must survive being applied.
        content().applyStyle (factory.get());

        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        // Counted before the style is applied, since an opened image may already have filters.
        // Together with the search by type this shows that the style was added and did not take
        // the place of another filter.
        const int before = object->getGraphManager()->getNumFilters();
        content().applyStyle (factory.get());
        auto* graph = object->getGraphManager();
        bool installed = false;
        for (int i = 0; i < graph->getNumFilters(); ++i)
            installed = installed || dynamic_cast<StyleInvert*> (graph->getFilter (i)) != nullptr;
        EXPECT_TRUE (installed);
        EXPECT_GT (graph->getNumFilters(), before);

        // The one properties page shows beside the picture with the look on it, and moves to the
        // standard layout's pane and back.
        auto& page = content().getSharedPropertyPage();
        EXPECT_EQ (simple->getPropertyEditor().getContent(), &page);
        EXPECT_TRUE (page.isShowing());
        ASSERT_NE (page.getBottomBar(), nullptr);
        EXPECT_FALSE (page.getBottomBar()->getSaveButton().isVisible()) << "no preset commands in the simple layout";
        EXPECT_TRUE (page.getBottomBar()->getResetButton().isVisible());
        // Looks for the filter that the style installed and asks whether the page has a container
        // for exactly that one, not merely whether it shows something.
        bool pageShowsTheLook = false;
        for (int i = 0; i < graph->getNumFilters(); ++i)
            if (dynamic_cast<StyleInvert*> (graph->getFilter (i)) != nullptr)
                pageShowsTheLook = page.getContainerForTarget (graph->getFilter (i)) != nullptr;
        EXPECT_TRUE (pageShowsTheLook);

        content().invokeDirectly (CommandIds::advancedLayout, false);
        auto* pane = content().getPropertyPane();
        ASSERT_NE (pane, nullptr);
        // The pane is told to show its properties first; isParentOf() then looks up the whole
        // chain of parents, so the page may sit several levels deep.
        pane->showPropertiesPage();
        EXPECT_TRUE (pane->isParentOf (&page));
        EXPECT_TRUE (page.getBottomBar()->getSaveButton().isVisible());
        // `simple` is still used after the switch away from it, and `pane` after the switch back,
        // so the test also relies on both layouts staying alive while hidden.
        EXPECT_EQ (simple->getPropertyEditor().getContent(), nullptr);
        content().invokeDirectly (CommandIds::simpleLayout, false);
        EXPECT_EQ (simple->getPropertyEditor().getContent(), &page);
        EXPECT_TRUE (simple->isParentOf (&page));
        EXPECT_FALSE (pane->isParentOf (&page));
        EXPECT_EQ (PropertiesPageSlot::get(), &page);

        // The order matters: the window's project holds a StyleInvert, so it goes before the
        // database and the filter class it came from.
        window = nullptr;
        StyleDB::deleteInstance();
        unregisterFilterClass (2);
    }
}

#include "styledb/StyleDBGraphicsStyle.h"
#include "ui/grapheditor/GraphEditorFrame.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ObjectBrowser.h"

namespace quill::test
{
    TEST_F (MainWindowTest, NewStyleLendsTheGraphEditorToTheCompositingAreaUntilTheTabChanges)
    {
        open();
        EXPECT_FALSE (isCommandActive (CommandIds::newStyle));
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        EXPECT_TRUE (isCommandActive (CommandIds::newStyle));
        EXPECT_EQ (isCommandActive (CommandIds::newStyle), isCommandActive (CommandIds::newStyleFromLayer));

        // The frame is followed by reference through the whole test; lending it changes its
        // parent, while the component stays the same.
        auto& frame = *gui().getGraphEditorFrame();
        auto& compositing = gui().getCompositingContainer();
        ASSERT_EQ (gui().getCurrentTab(), EditorTab::compositing);
        EXPECT_FALSE (frame.isShowing());

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::newStyle);
        EXPECT_TRUE (content().perform (invocation));
        EXPECT_EQ (frame.getParentComponent(), &compositing);
        EXPECT_TRUE (frame.isShowing());
        // The borrowed editor must fill the compositing area completely, which is why the viewport
        // and both browsers have to be out of sight below.
        EXPECT_EQ (frame.getBounds(), compositing.getLocalBounds());
        EXPECT_FALSE (gui().getViewportFrame().isVisible());
        EXPECT_FALSE (gui().getObjectBrowser()->isShowing());
        EXPECT_FALSE (gui().getLayerBrowser()->isShowing());

        // A second time changes nothing; the Style Editor tab takes its editor back.
        EXPECT_TRUE (content().perform (invocation));
        EXPECT_EQ (frame.getParentComponent(), &compositing);
        gui().getEditorTabs().setCurrentTab (EditorTab::styleEditor);
        EXPECT_NE (frame.getParentComponent(), &compositing);
        EXPECT_TRUE (frame.isShowing());
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        // Returning to the compositing tab brings its usual contents back: the loan ended with the
        // change of tab and is not resumed.
        EXPECT_FALSE (frame.isShowing());
        EXPECT_TRUE (gui().getViewportFrame().isShowing());
        EXPECT_TRUE (gui().getLayerBrowser()->isShowing());
    }

    TEST_F (MainWindowTest, UpdateStyleNamesTheUsersAppliedStyleAndIsOffForAnyOther)
    {
        open();
        // Starts from a new database, so no style of an earlier test can match the identifier used
        // here.
        StyleDB::deleteInstance();
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        auto info = [this]
        {
            juce::ApplicationCommandInfo i (CommandIds::updateStyle);
            content().getCommandInfo (CommandIds::updateStyle, i);
            return std::make_pair (i.shortName, (i.flags & juce::ApplicationCommandInfo::isDisabled) == 0);
        };
        using Answer = std::pair<juce::String, bool>;
        EXPECT_EQ (info(), Answer ("Update last loaded style", false));

        // A default-constructed Uuid is a new random one, not an empty one, so it identifies just
        // the style created next.
        const juce::Uuid id;
        auto* style = new StyleDBGraphicsStyle ("Charcoal", "charcoal.style", id);
        style->setSystem (false);
        // The style is still changed through this pointer after it has been added, so the database
        // must hold this very object and not a copy.
        StyleDB::getInstance()->addItem (style, false);
        // The link is the identifier alone: the object stores it and the command looks the style
        // up by it in the database to find the name.
        object->setAppliedPresetOrStyle (id);
        EXPECT_EQ (info(), Answer ("Update the Charcoal style", true));

        // Only the ownership flag changes; the object still refers to the same style. The command
        // must go back to its general name and be disabled.
        style->setSystem (true);
        EXPECT_EQ (info(), Answer ("Update last loaded style", false));

        object->setAppliedPresetOrStyle (juce::Uuid());   // names nothing in the database
        EXPECT_EQ (info(), Answer ("Update last loaded style", false));
        // The window goes before the database, so its content never outlives the styles it looks
        // up there.
        window = nullptr;
        StyleDB::deleteInstance();
    }
}
