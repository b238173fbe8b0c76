/*
 * Drives the colour chooser from its three pages up to the modal dialog and the floating palette.
 * A colour set or picked in one place has to reach the selector, wheel and names pages of
 * QLMChooseColorWidget, while only the page the user acted on broadcasts; the small listeners
 * count or log those messages. Modal runs go through a ScriptedDialogService, whose queued answers
 * act on the open dialog, so runModal returns without a user. The fixture clears the stored tab
 * and mode settings first, because a new widget takes them up.
 */
#include "colour/widgets/ChooseColorPalette.h"
#include "colour/widgets/QLMChooseColorDialog.h"
#include "core/AppProperties.h"
#include "foundation/QLMChooseColor.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Counts the broadcasts of one page. The tests read the count without running the message
    // loop, so a page has to deliver its message synchronously to be counted.
    struct ChangeCount : juce::ChangeListener
    {
        int changes = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++changes; }
    };

    struct PageLog : IChooseColorPageListener
    {
        test::CallLog log;
        void colourAccepted() override   { log.add ("accepted"); }
        void colourPicked() override     { log.add ("picked"); }
    };

    // Lists the names the model shows at the moment, in row order, so an index found in the result
    // is a row number that selectRow accepts.
    juce::StringArray names (ColorNamesPage& page)
    {
        juce::StringArray result;
        page.getModel().getNumRows();
        for (const auto& row : page.getModel().getRows())
            result.add (row.name);
        return result;
    }

    // The settings outlive a widget. Without this removal, the tab or mode left by one test would
    // be the starting state of the next.
    struct ColourChooser : ::testing::Test
    {
        ColourChooser()
        {
            for (auto* key : { QLMChooseColorWidget::activeTabKey, ColorWheelWithProperties::rgbModeKey, ColorPropertiesEditor::rgbModeKey })
                AppSettings::remove (key);
        }
    };
}

TEST_F (ColourChooser, ThePagesShowOneColourWithoutFeedback)
{
    QLMChooseColorWidget widget;
    widget.setSize (480, 294);
    ChangeCount selectorChanges, wheelChanges, namesChanges;
    widget.getSelectorPage().addChangeListener (&selectorChanges);
    widget.getWheelPage().addChangeListener (&wheelChanges);
    widget.getNamesPage().addChangeListener (&namesChanges);

    widget.setColour (juce::Colour (0xff0000ff));
    EXPECT_EQ (juce::Colour (0xff0000ff), widget.getSelectorPage().getCurrentColour());
    EXPECT_EQ (juce::Colour (0xff0000ff), widget.getWheelPage().getWheel().getColor());
    // The hex field puts alpha last, RRGGBBAA, while juce::Colour takes it first: 0xff0000ff reads
    // 0000FFFF.
    EXPECT_EQ ("0000FFFF", widget.getWheelPage().getEditor().getHexField().getText());
    EXPECT_EQ (juce::String ("Blue"), widget.getNamesPage().getModel().getRows()[widget.getNamesPage().getList().getSelectedRow()].name);
    EXPECT_EQ (0, selectorChanges.changes + wheelChanges.changes + namesChanges.changes) << "setting broadcasts nothing";

    // The selector page changes: the other two follow, and only the selector broadcast.
    widget.getSelectorPage().getSlider (0)->setValue (255.0, juce::sendNotificationSync);
    // Slider 0 is red, so 255 turns the blue 0000ff into ff00ff.
    EXPECT_EQ (juce::Colour (0xffff00ff), widget.getColour());
    EXPECT_EQ (juce::Colour (0xffff00ff), widget.getWheelPage().getColour());
    EXPECT_EQ ("FF00FFFF", widget.getWheelPage().getEditor().getHexField().getText());
    EXPECT_EQ (juce::String ("Fuchsia"), widget.getNamesPage().getModel().getRows()[widget.getNamesPage().getList().getSelectedRow()].name)
        << "the first row of the colour, not Magenta";
    EXPECT_EQ (1, selectorChanges.changes);
    EXPECT_EQ (0, wheelChanges.changes + namesChanges.changes);

    // The wheel page: a click on the wheel.
    auto& wheel = widget.getWheelPage().getWheel();
    // The centre has saturation 0 and Fuchsia has brightness 1, which makes white; a darker colour
    // would give a grey here.
    wheel.mouseUp (test::leftMouseAt (wheel, wheel.getWidth() * 0.5f, wheel.getHeight() * 0.5f));
    EXPECT_EQ (juce::Colour (0xffffffff), widget.getColour()) << "the centre, at the colour's brightness";
    EXPECT_EQ (juce::Colour (0xffffffff), widget.getSelectorPage().getCurrentColour());
    EXPECT_EQ (juce::String ("White"), widget.getNamesPage().getModel().getRows()[widget.getNamesPage().getList().getSelectedRow()].name);
    EXPECT_EQ (1, wheelChanges.changes);

    // The names page: a row selected by the user.
    auto& page = widget.getNamesPage();
    // Selecting a row on the list itself counts as the user's pick and broadcasts once, whereas
    // the row that setColour selects has to stay silent.
    page.getList().selectRow (names (page).indexOf ("Aqua"));
    EXPECT_EQ (juce::Colour (0xff00ffff), widget.getColour());
    EXPECT_EQ (juce::Colour (0xff00ffff), widget.getWheelPage().getEditor().getColor());
    EXPECT_EQ (1, namesChanges.changes);
    // Both counts are still 1: these pages took over Aqua without broadcasting it again.
    EXPECT_EQ (1, selectorChanges.changes);
    EXPECT_EQ (1, wheelChanges.changes);

    // The counters are declared after the widget and are destroyed before it, so they have to
    // leave the pages' listener lists while they still exist.
    widget.getSelectorPage().removeChangeListener (&selectorChanges);
    widget.getWheelPage().removeChangeListener (&wheelChanges);
    widget.getNamesPage().removeChangeListener (&namesChanges);
}

TEST_F (ColourChooser, NamesAreTheTableInItsOrderFilteredCaseSensitively)
{
    const auto& table = getNamedColours();
    ASSERT_EQ (196u, table.size());
    EXPECT_STREQ ("Alice Blue", table.front().name);
    EXPECT_STREQ ("Zinc White", table.back().name);
    for (const auto& row : table)
        EXPECT_EQ (0xffu, row.argb >> 24) << row.name;

    ColorNamesPage page;
    page.setSize (470, 260);
    // The clear button ends 5 from the right edge: 470 - 5 - 21 = 444. The list starts 5 below the
    // filter row, at 5 + 21 + 5 = 31, and fills the height down to a margin of 5: 260 - 31 - 5 =
    // 224.
    EXPECT_EQ (juce::Rectangle<int> (5, 5, 435, 21), page.getFilterEditor().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (444, 5, 21, 21), page.getClearButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 31, 460, 224), page.getList().getBounds());

    auto all = names (page);
    ASSERT_EQ (196, all.size());
    // An alphabetical sort would put Cadmium Orange ahead of Cadmium Red; the table has them the
    // other way round, next to each other.
    EXPECT_EQ (all.indexOf ("Cadmium Red") + 1, all.indexOf ("Cadmium Orange")) << "not re-sorted";

    page.setColour (juce::Colour (0xff00ffff));
    // Aqua and Cyan are the same colour, so the lookup has to stop at the first matching row.
    EXPECT_EQ (all.indexOf ("Aqua"), page.getList().getSelectedRow()) << "Aqua, not Cyan";
    page.setColour (juce::Colour (0xff123456));
    EXPECT_EQ (-1, page.getList().getSelectedRow()) << "an unlisted colour selects nothing";

    // With false, setText sends no change message, so the page's text handler is called by hand
    // after it.
    page.getFilterEditor().setText ("Blue", false);
    page.textEditorTextChanged (page.getFilterEditor());
    const auto blue = names (page);
    // The filter matches anywhere in a name: these three have the word at the end, at the start
    // and in the middle.
    EXPECT_TRUE (blue.contains ("Alice Blue"));
    EXPECT_TRUE (blue.contains ("Blue Violet"));
    EXPECT_TRUE (blue.contains ("Steel Blue Light"));
    for (const auto& n : blue)
        EXPECT_TRUE (n.contains ("Blue")) << n;
    EXPECT_EQ (27, blue.size());

    // With a filter set, the selected row counts within the 27 filtered rows and not within the
    // whole table.
    page.setColour (juce::Colour (0xff0000ff));
    EXPECT_EQ (blue.indexOf ("Blue"), page.getList().getSelectedRow());

    page.getFilterEditor().setText ("blue", false);
    page.textEditorTextChanged (page.getFilterEditor());
    EXPECT_EQ (0, names (page).size()) << "case-sensitive";
    // The lower-case filter left no rows, and the double click below needs a row 0.
    page.getFilterEditor().setText ("Blue", false);
    page.textEditorTextChanged (page.getFilterEditor());

    PageLog listener;
    page.addPageListener (&listener);
    page.getModel().listBoxItemDoubleClicked (0, test::leftMouseAt (page, 10, 40, 2));
    EXPECT_EQ ("accepted", listener.log.joined());

    // Here the text handler isn't called by hand: the button alone has to empty the filter and
    // bring back all 196 rows.
    page.buttonClicked (&page.getClearButton());
    EXPECT_EQ ("", page.getFilter());
    EXPECT_EQ (196, names (page).size());
}

TEST_F (ColourChooser, WheelPageKeepsItsModeAndTheWidgetItsTab)
{
    {
        // The inner scope destroys this widget before its settings are read back, so it may store
        // them as late as in its destructor.
        QLMChooseColorWidget widget;
        EXPECT_EQ (0, widget.getTabs().getCurrentTabIndex());
        EXPECT_EQ (juce::StringArray ({ "HSV Color Space", "Color Wheel", "Color Names" }), widget.getTabs().getTabNames());
        EXPECT_TRUE (widget.getWheelPage().getEditor().isRGBMode());
        widget.getWheelPage().getEditor().setHSLMode();
        widget.getTabs().setCurrentTabIndex (2);
    }
    EXPECT_EQ (2, AppSettings::getInt (QLMChooseColorWidget::activeTabKey, 0));
    EXPECT_FALSE (AppSettings::getBool (ColorWheelWithProperties::rgbModeKey, true));

    AppSettings::set (ColorPropertiesEditor::rgbModeKey, true);   // another editor left RGB behind
    QLMChooseColorWidget next;
    EXPECT_EQ (2, next.getTabs().getCurrentTabIndex());
    EXPECT_FALSE (next.getWheelPage().getEditor().isRGBMode()) << "the chooser's own key wins";

    // Layout of the wheel page, and the marker on the wheel's colour.
    auto& page = next.getWheelPage();
    page.setSize (480, 290);
    // Two columns of 230, margins of 5 and a gap of 10 add up to the width of 480.
    EXPECT_EQ (juce::Rectangle<int> (5, 5, 230, 280), page.getWheel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (245, 5, 230, 280), page.getEditor().getBounds());
    page.setColour (juce::Colour (0xffff0000));
    float x, y;
    page.getWheel().getCurrentColorPoint (x, y);
    // The colour's point counts from the wheel's own corner, which lies at (5, 5) in the page, so
    // 5 is added before comparing it with the marker's bounds. Both are rounded to whole pixels.
    EXPECT_EQ (juce::Point<int> ((int) std::nearbyint (x + 5.0f), (int) std::nearbyint (y + 5.0f)), page.getMarker().getBounds().getCentre());

    PageLog listener;
    page.addPageListener (&listener);
    // The release picks and the double click only accepts, so the two events give one word each,
    // in this order.
    page.getWheel().mouseUp (test::leftMouseAt (page.getWheel(), 20, 140));
    page.getWheel().mouseDoubleClick (test::leftMouseAt (page.getWheel(), 20, 140, 2));
    EXPECT_EQ ("picked accepted", listener.log.joined());
}

TEST_F (ColourChooser, RunModalCopiesTheColourBackOnlyOnOk)
{
    test::ScriptedDialogService dialogs;
    ScopedDialogService scoped (dialogs);

    juce::Colour colour (0xff336699);
    EXPECT_FALSE (QLMChooseColor::runModal (colour)) << "no chooser installed";
    // Without an installed chooser, runModal returns false before it asks the service for a
    // dialog.
    EXPECT_EQ (0u, dialogs.getCalls().size());

    const auto chooser = QLMChooseColorDialog::install();
    // Makes an answer whose action works on the dialog while it is open: it checks the layout and
    // the starting colour, then sets c. The result is what the run ends with, 0 for Cancel and 1
    // for OK. Both lambdas keep c by value, because the action runs after this call has returned.
    auto setColourThen = [&dialogs] (int result, juce::Colour c)
    {
        test::ScriptedDialogService::Answer a;
        a.result = result;
        a.action = [&dialogs, c]
        {
            auto* dialog = dynamic_cast<QLMChooseColorDialog*> (dialogs.getCalls().back().parent);
            // The assertion leaves only this lambda, so the test itself goes on to its checks of
            // the returned value and colour.
            ASSERT_NE (nullptr, dialog);
            EXPECT_EQ (juce::Rectangle<int> (490, 335), dialog->getLocalBounds());
            EXPECT_EQ (juce::Rectangle<int> (280, 309, 100, 21), dialog->getOkButton().getBounds());
            EXPECT_EQ (juce::Rectangle<int> (385, 309, 100, 21), dialog->getCancelButton().getBounds());
            EXPECT_EQ (juce::Colour (0xff336699), dialog->getWidget().getColour());
            dialog->getWidget().setColour (c);
        };
        return a;
    };

    // The dialog's colour becomes green, but a run ending in 0 must leave the caller's variable
    // alone.
    dialogs.addAnswer (setColourThen (0, juce::Colour (0xff00ff00)));
    EXPECT_FALSE (QLMChooseColor::runModal (colour));
    EXPECT_EQ (juce::Colour (0xff336699), colour);
    EXPECT_EQ ("Color Chooser", dialogs.getCalls().back().title);

    // The colour is copied whole, with its alpha of 0x80.
    dialogs.addAnswer (setColourThen (1, juce::Colour (0x80ff0000)));
    EXPECT_TRUE (QLMChooseColor::runModal (colour));
    EXPECT_EQ (juce::Colour (0x80ff0000), colour);

    // The real window: Cancel, the close button and an accepted name, each pressed once it runs.
    struct Case { const char* what; int expected; std::function<void (QLMChooseColorDialog&)> press; };
    const Case cases[] = {
        { "Cancel", 0, [] (QLMChooseColorDialog& d) { d.getWidget().setColour (juce::Colours::yellow); d.buttonClicked (&d.getCancelButton()); } },
        { "close", 0, [] (QLMChooseColorDialog& d) { d.getWidget().setColour (juce::Colours::yellow);
                                                     // The close button belongs to the window around the
                                                     // dialog, so the window is looked up through the
                                                     // parents. Closing has to count as Cancel and drop
                                                     // the yellow.
                                                     if (auto* w = d.findParentComponentOfClass<juce::DialogWindow>()) w->closeButtonPressed(); } },
        { "OK", 1, [] (QLMChooseColorDialog& d) { d.getWidget().setColour (juce::Colours::yellow); d.buttonClicked (&d.getOkButton()); } },
        { "double click", 1, [] (QLMChooseColorDialog& d)
          {
              auto& page = d.getWidget().getNamesPage();
              // Selecting the row makes Teal, 0xff008080, the widget's colour; the double click
              // then accepts it and ends the run as OK does.
              page.getList().selectRow (names (page).indexOf ("Teal"));
              page.getModel().listBoxItemDoubleClicked (page.getList().getSelectedRow(), test::leftMouseAt (page, 5, 5, 2));
          } },
    };
    for (const auto& c : cases)
    {
        // Reset in each round, since an accepted run overwrites it.
        colour = juce::Colour (0xff336699);
        test::ScriptedDialogService::Answer a;
        a.showDialog = true;
        a.action = [&dialogs, press = c.press]
        {
            juce::Component::SafePointer<QLMChooseColorDialog> dialog (dynamic_cast<QLMChooseColorDialog*> (dialogs.getCalls().back().parent));
            // The press is posted, so it happens once the message loop of the modal run handles
            // it. The SafePointer is null if the dialog has gone by then, and the press is
            // dropped.
            juce::MessageManager::callAsync ([dialog, press] { if (dialog != nullptr) press (*dialog); });
        };
        dialogs.addAnswer (std::move (a));
        EXPECT_EQ (c.expected == 1, QLMChooseColor::runModal (colour)) << c.what;
        const auto expected = c.expected == 0 ? juce::Colour (0xff336699)
                                              : (juce::String (c.what) == "OK" ? juce::Colours::yellow : juce::Colour (0xff008080));
        EXPECT_EQ (expected, colour) << c.what;
    }
}

TEST_F (ColourChooser, FloatingChooserReportsKeepsItsBoundsAndClosesAfterAnAccept)
{
    struct Listener : ChooseColorListener
    {
        test::CallLog log;
        // The value chooserKeyPressed returns: true stops the key from reaching the next listener.
        bool handles = false;
        juce::String name;
        void chooserClosing (ChooseColorPalette&) override                 { log.add (name + " closing"); }
        void colourChosen (ChooseColorPalette&, juce::Colour c) override   { log.add (name + " " + c.toDisplayString (true)); }
        bool chooserKeyPressed (ChooseColorPalette&, const juce::KeyPress& k) override
        {
            log.add (name + " key " + k.getTextDescription());
            return handles;
        }
    };
    Listener first, second;
    first.name = "first";
    second.name = "second";

    juce::Component owner;
    owner.setBounds (100, 100, 900, 700);
    // The palette disappears during this test without a delete here. The SafePointer turns null at
    // that moment, which the checks at the end rely on.
    juce::Component::SafePointer<ChooseColorPalette> palette (createFloatingColorChooser ("Color chooser", &owner, &first));
    palette->addChooseColorListener (&second);
    EXPECT_EQ ("Color chooser", palette->getName());
    EXPECT_EQ (juce::Rectangle<int> (490, 335), palette->getWidget().getLocalBounds());
    EXPECT_LE (362, palette->getHeight()) << "the title bar over the widget";
    auto* limits = palette->getConstrainer();
    ASSERT_NE (nullptr, limits);
    EXPECT_EQ (490, limits->getMinimumWidth());
    // The least height is the widget's 335 plus 27 above it.
    EXPECT_EQ (362, limits->getMinimumHeight());
    EXPECT_EQ (800, limits->getMaximumWidth());
    EXPECT_EQ (600, limits->getMaximumHeight());

    // Keys go down the listeners until one uses them.
    first.handles = true;
    EXPECT_TRUE (palette->keyPressed (juce::KeyPress ('b')));
    // The second log is empty, so joining the two shows that the second listener wasn't asked.
    EXPECT_EQ ("first key B", first.log.joined() + second.log.joined());
    first.handles = false;
    first.log.calls.clear();
    palette->keyPressed (juce::KeyPress ('b'));
    EXPECT_EQ ("first key B", first.log.joined());
    EXPECT_EQ ("second key B", second.log.joined());
    first.log.calls.clear();
    second.log.calls.clear();

    // Bounds under a prefix; a zero width restores nothing; kept inside the monitor's work area.
    const juce::String prefix = "bitmapeditor.colorchooser";
    palette->setBounds (40, 50, 600, 400);
    palette->saveBounds (prefix);
    EXPECT_EQ (600, AppSettings::getInt (prefix + ".w"));
    palette->setBounds (10, 10, 500, 380);
    palette->restoreBounds (prefix);
    EXPECT_EQ (juce::Rectangle<int> (40, 50, 600, 400), palette->getBounds());
    AppSettings::set (prefix + ".w", 0);
    palette->restoreBounds (prefix);
    EXPECT_EQ (juce::Rectangle<int> (40, 50, 600, 400), palette->getBounds());
    // The width has to be non-zero again, or the restore would do nothing and the far-off x would
    // never be tried.
    AppSettings::set (prefix + ".w", 600);
    AppSettings::set (prefix + ".x", 100000);
    palette->restoreBounds (prefix);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (palette->getBounds());
    ASSERT_NE (nullptr, display);
    EXPECT_TRUE (display->userArea.contains (palette->getBounds())) << palette->getBounds().toString();

    // A pick (a name chosen in the list picks) reports; an accept reports and closes the chooser
    // 200 ms later.
    auto& names = palette->getWidget().getNamesPage();
    // Row 0 is Alice Blue. The listener's text has alpha first, so it reads FFF0F8FF, unlike the
    // hex field of the wheel page.
    names.getList().selectRow (0);
    EXPECT_EQ ("first FFF0F8FF", first.log.joined());
    // A double click on the wheel picks nothing, so the position of the event doesn't matter and
    // the same colour is reported a second time.
    palette->getWidget().getWheelPage().getWheel().mouseDoubleClick (test::leftMouseAt (names, 5, 5, 2));
    EXPECT_EQ ("first FFF0F8FF first FFF0F8FF", first.log.joined());
    EXPECT_NE (nullptr, palette.getComponent());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NE (nullptr, palette.getComponent()) << "not before 200 ms";
    // Waits in steps of 50 ms, up to a second, which leaves room for a slow machine, and stops as
    // soon as the palette has gone.
    for (int i = 0; i < 20 && palette != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (nullptr, palette.getComponent());
    EXPECT_EQ ("first FFF0F8FF first FFF0F8FF first closing", first.log.joined());
    EXPECT_EQ ("second FFF0F8FF second FFF0F8FF second closing", second.log.joined());
}

TEST_F (ColourChooser, ScreenshotsOfEachTab)
{
    QLMChooseColorDialog dialog;
    dialog.getWidget().setColour (juce::Colour (0xff4682b4));   // Steel Blue
    dialog.getWidget().getNamesPage().getFilterEditor().setCaretVisible (false);   // it blinks
    juce::DialogWindow window ("Color Chooser", juce::Colour (0xffd3d3d3), true, true);
    // JUCE draws this title bar itself; a native one would bring the window manager's looks into
    // the picture.
    window.setUsingNativeTitleBar (false);
    // The dialog is a local object, so the window must not own it; it is detached again at the end
    // of the test.
    window.setContentNonOwned (&dialog, true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);

    // The names follow the tab order, as the tab index picks the file.
    const char* files[] = { "chooser-hsv", "chooser-wheel", "chooser-names" };
    for (int tab = 0; tab < 3; ++tab)
    {
        dialog.getWidget().getTabs().setCurrentTabIndex (tab);
        // Whether the names page's filter box has the keyboard focus yet depends on timing: the
        // picture shows no focus outline.
        juce::Component::unfocusAllComponents();
        const XImage shot (test::snapshotActiveWindow (window));
        test::expectMatchesGolden (shot, "colourwidgets", files[tab]);
    }
    window.setContentNonOwned (nullptr, false);
}
