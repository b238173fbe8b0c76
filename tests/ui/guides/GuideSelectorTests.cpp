// The compositing guide selector: its layout, the first paint's choice, the drawing viewer, the
// real modal dialog (screenshot, double click, OK without a choice, cancel), the new guide object
// with the last chosen name, and the filters' way to the selector.
#include "ui/guides/GuideCommands.h"
#include "ui/guides/CompGuideSelector.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "filters/guides/GuideList.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    using Rect = juce::Rectangle<int>;

    /** Scripted boxes whose dialogs run for real, drawn in the pinned typeface. */
    class GuideSelectorTest : public ::testing::Test
    {
    protected:
        // The first member, so the typeface is pinned before the other members exist and stays
        // pinned until they are gone.
        ScopedPinnedDefaultTypeface pinnedTypeface;

        /** The next dialog runs for real; the action runs on its selector once it shows. */
        void whenSelectorShows (std::function<void (juce::Component& window, CompGuideSelector&)> action)
        {
            // Call this before the code that opens the dialog, since that code returns only when
            // the dialog has closed. The action runs while the dialog is open and has to end it
            // itself, by a button, a key or a double click; otherwise the test would wait for
            // ever.
            ScriptedDialogService::Answer real;
            real.showDialog = true;
            script.addAnswer (real);
            whenModalShows ([action] (juce::Component& modal)
            {
                auto* selector = findChildOfType<CompGuideSelector> (modal);
                ASSERT_NE (selector, nullptr);
                action (modal, *selector);
            });
        }

        static juce::MouseEvent clickOn (juce::Component& c)
        {
            // Both positions are 5, 5 without a drag, and the click count is 2, which makes this
            // the event of a double click.
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            return juce::MouseEvent (source, { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                     juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 2, false);
        }

        ScriptedDialogService script;
        // Built from the script, so it has to be declared after it; it is then also destroyed
        // before it.
        ScopedDialogService scope { script };
    };
}

TEST_F (GuideSelectorTest, LayoutAndButtons)
{
    // Apply affects the button row alone: the list, viewer and label are held to the same bounds
    // in both passes.
    for (bool apply : { false, true })
    {
        SCOPED_TRACE (apply);
        CompGuideSelector selector ("", apply);
        selector.setSize (guideSelectorWidth, guideSelectorHeight);
        EXPECT_EQ (selector.getListBox().getBounds(), Rect (5, 31, 192, 404));
        EXPECT_EQ (selector.getViewer().getBounds(), Rect (202, 31, 404, 404));
        EXPECT_EQ (selector.getNameLabel().getBounds(), Rect (269, 5, 612 - 274, 21));
        EXPECT_EQ (selector.getApplyButton().isVisible(), apply);

        // Right-aligned in steps of 85: OK, Cancel (, Apply) from left to right.
        const int right = apply ? 357 : 442;
        // The row ends at 607 either way. With Apply, OK starts at 357, Cancel at 442 and Apply at
        // 527, which is 80 wide; without it, OK moves to 442 and Cancel to 527.
        EXPECT_EQ (selector.getOkButton().getBounds(), Rect (right, 448, 80, 21));
        EXPECT_EQ (selector.getCancelButton().getBounds(), Rect (right + 85, 448, 80, 21));
        if (apply)
            EXPECT_EQ (selector.getApplyButton().getBounds(), Rect (527, 448, 80, 21));

        // Row numbers start at 0 and guide names at 1: row 4 is Guide 5, and nine rows leave no
        // Guide 12.
        EXPECT_EQ (selector.getListBox().getModel()->getNumRows(), 9);
        EXPECT_EQ (selector.getViewer().getBorderColour(),
                   selector.getListBox().findColour (juce::ListBox::outlineColourId));
    }
}

TEST_F (GuideSelectorTest, FirstPaintChoosesTheRowOfTheGuide)
{
    struct Case { const char* initial; int row; const char* label; };
    const Case cases[] = {
        { "",         0,  "Guide 1" },         // nothing chosen: the first guide
        { "Guide 5",  4,  "Guide 5" },
        { "Guide 12", 0,  "Guide 1" },          // no such guide: nothing chosen, then the first
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.initial);
        CompGuideSelector selector (c.initial, false);
        selector.setSize (guideSelectorWidth, guideSelectorHeight);

        // Before any paint, an unknown name leaves the label in its empty state. The fallback to
        // the first guide comes with the paint below.
        if (juce::String (c.initial) == "Guide 12")
            EXPECT_EQ (selector.getNameLabel().getText(), "No selection");

        // Rendering into an image paints the selector without a window or a message loop, which is
        // enough to bring about the choice of a row.
        pictureOf (selector, PictureBackground::none);   // the first paint
        EXPECT_EQ (selector.getListBox().getSelectedRow(), c.row);
        ASSERT_NE (selector.getSelection(), nullptr);
        EXPECT_EQ (selector.getSelection()->getName(), c.label);
        EXPECT_EQ (selector.getNameLabel().getText(), c.label);
        // Compares pointers: the viewer has to show the chosen item's own drawing. The null check
        // that follows keeps two null pointers from passing as a match.
        EXPECT_EQ (selector.getViewer().getDrawing(), selector.getSelection()->getDrawing());
        EXPECT_NE (selector.getViewer().getDrawing(), nullptr);
    }

    // Deselecting shows no drawing.
    CompGuideSelector selector ("Guide 2", false);
    selector.setSize (guideSelectorWidth, guideSelectorHeight);
    // Gets the first paint over with, so the selection cleared next is one that was really made.
    pictureOf (selector, PictureBackground::none);
    selector.getListBox().deselectAllRows();
    EXPECT_EQ (selector.getSelection(), nullptr);
    EXPECT_EQ (selector.getNameLabel().getText(), "No selection");
    EXPECT_EQ (selector.getViewer().getDrawing(), nullptr);
}

TEST_F (GuideSelectorTest, ViewerFitsAndCentresInBlack)
{
    const char* square = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" fill=\"#ff0000\"/></svg>";
    auto drawing = createGuideDrawing (square, std::strlen (square));
    ASSERT_NE (drawing, nullptr);

    SVGViewer viewer;
    viewer.setSize (108, 108);
    viewer.setBorderColour (juce::Colours::blue);
    // The viewer gets a bare pointer and doesn't own the drawing, so the drawing has to stay alive
    // for as long as the viewer may paint it.
    viewer.setDrawing (drawing.get());
    const auto image = pictureOf (viewer, PictureBackground::none);

    // 40 x 20 fitted into 100 x 100: 100 x 50, centred; black, not the drawing's red.
    EXPECT_EQ (juce::Colour (image.getPixelWord (54, 54)), juce::Colours::black);
    // The scale is 100 / 40 = 2.5, so the drawing covers y from 54 - 25 = 29 to 54 + 25 = 79. The
    // rows 22 and 86 lie 7 pixels outside it and stay transparent, as the picture is taken without
    // a background.
    EXPECT_EQ (juce::Colour (image.getPixelWord (54, 22)).getAlpha(), 0);
    EXPECT_EQ (juce::Colour (image.getPixelWord (54, 86)).getAlpha(), 0);
    EXPECT_EQ (juce::Colour (image.getPixelWord (6, 54)), juce::Colours::black);
    EXPECT_EQ (juce::Colour (image.getPixelWord (0, 54)), juce::Colours::blue);   // the border

    // Nothing to fit: no transform, and painting shows the border only.
    juce::AffineTransform t;
    EXPECT_FALSE (SVGViewer::fitTransform ({ 0, 0, 0, 10 }, 100, 100, t));
    // The viewer of 108 pixels above leaves 100 for the drawing, so 8 go to its edges; a width of
    // 8 therefore leaves nothing to draw in.
    EXPECT_FALSE (SVGViewer::fitTransform ({ 0, 0, 10, 10 }, 8, 100, t));
    juce::DrawablePath empty;
    viewer.setDrawing (&empty);
    viewer.setSize (6, 6);
    pictureOf (viewer, PictureBackground::none);
    // The empty path is declared after the viewer and destroyed before it, so clearing the pointer
    // here leaves the viewer with no reference to a dead local.
    viewer.setDrawing (nullptr);
    EXPECT_EQ (paintedBounds (pictureOf (viewer, PictureBackground::none)), Rect());
}

TEST_F (GuideSelectorTest, TheDialogWithTheFirstGuideChosen)
{
    whenSelectorShows ([] (juce::Component& window, CompGuideSelector& selector)
    {
        // The dialog is up but may not have painted yet. Running the message loop lets the first
        // paint arrive and choose a row, and 2000 ms bounds the wait.
        runMessageLoopUntil ([&] { return selector.getSelection() != nullptr; }, 2000);
        EXPECT_EQ (selector.getWidth(), guideSelectorWidth);
        EXPECT_EQ (selector.getHeight(), guideSelectorHeight);
        EXPECT_EQ (selector.getNameLabel().getText(), "Guide 1");
        // Its title bar as in front (another test program's window may have taken the focus).
        auto* dialog = dynamic_cast<juce::TopLevelWindow*> (&window);
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (prepareForSnapshot (*dialog));
        expectPicture (window, "guides", "selector-guide-1", PictureBackground::none);
        // Closes the dialog, without which runGuideSelector() below would not return. The click is
        // posted as a message, so it is handled after this line and not within it.
        selector.getCancelButton().triggerClick();
    });

    juce::String name;
    // The guide that the first paint chose is no answer by itself: after Cancel the name passed in
    // is still empty.
    EXPECT_FALSE (runGuideSelector (name, false));
    EXPECT_EQ (name, "");
    ASSERT_EQ (script.getCalls().size(), 1u);
    EXPECT_EQ (script.getCalls()[0].kind, ScriptedDialogService::Kind::dialog);
    EXPECT_EQ (script.getCalls()[0].title, "Compositing Guide Selector");
}

TEST_F (GuideSelectorTest, ADoubleClickChoosesAndClosesAsOk)
{
    whenSelectorShows ([] (juce::Component&, CompGuideSelector& selector)
    {
        auto* model = selector.getListBox().getModel();
        // Calls the list's model directly, so no real mouse is needed. Row 2 is Guide 3, which has
        // to replace the Guide 8 passed in.
        model->listBoxItemDoubleClicked (2, clickOn (selector.getListBox()));
    });

    juce::String name ("Guide 8");
    EXPECT_TRUE (runGuideSelector (name, false));
    EXPECT_EQ (name, "Guide 3");
}

TEST_F (GuideSelectorTest, OkWithoutAChoiceAndCancelAnswerFalse)
{
    struct Case { const char* what; std::function<void (CompGuideSelector&)> act; };
    const Case cases[] = {
        { "ok without a choice", [] (CompGuideSelector& s)
            {
                // Takes away the choice that the first paint made, so OK has nothing to hand over
                // and the result is the same as for Cancel.
                s.getListBox().deselectAllRows();
                s.getOkButton().triggerClick();
            } },
        { "cancel", [] (CompGuideSelector& s) { s.getCancelButton().triggerClick(); } },
        { "escape", [] (CompGuideSelector& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &s.getListBox()); } },
        { "apply does nothing", [] (CompGuideSelector& s)
            {
                // A triggered click is only posted. The condition of this loop is never met, so it
                // runs for the full 100 ms and Apply is handled while the dialog is still open;
                // Cancel is then what closes it.
                s.getApplyButton().triggerClick();
                runMessageLoopUntil ([] { return false; }, 100);
                s.getCancelButton().triggerClick();
            } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto act = c.act;
        whenSelectorShows ([act] (juce::Component&, CompGuideSelector& selector)
        {
            // The list shows the initial guide at the first paint: acting before it would let
            // that paint select the guide again.
            runMessageLoopUntil ([&] { return selector.getListBox().getSelectedRow() >= 0; }, 5000);
            act (selector);
        });

        juce::String name ("Guide 4");
        // True shows the Apply button, which the last case presses. In each case the answer has to
        // be false and the name has to stay as it was passed in.
        EXPECT_FALSE (runGuideSelector (name, true));
        EXPECT_EQ (name, "Guide 4");
    }

    // The return key is OK.
    whenSelectorShows ([] (juce::Component&, CompGuideSelector& selector)
    {
        runMessageLoopUntil ([&] { return selector.getListBox().getSelectedRow() >= 0; }, 5000);
        EXPECT_EQ (selector.getListBox().getSelectedRow(), 5);
        // The key goes straight to the selector's handler with the list as its origin, so the test
        // doesn't depend on which window has the keyboard focus.
        selector.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &selector.getListBox());
    });
    juce::String name ("Guide 6");
    EXPECT_TRUE (runGuideSelector (name, false));
    EXPECT_EQ (name, "Guide 6");
}

TEST_F (GuideSelectorTest, NewGuideObjectsOfferTheLastChosenGuide)
{
    // Holds only while no guide has been remembered; anything run earlier in the process that
    // leaves a name behind would break this line.
    EXPECT_EQ (getLastGuideName(), "");

    // Cancelled: nothing is made, nothing remembered.
    script.addAnswer (0);
    EXPECT_EQ (createCompositingGuideObject (getLastGuideName()), nullptr);
    EXPECT_EQ (getLastGuideName(), "");

    whenSelectorShows ([] (juce::Component&, CompGuideSelector& selector)
    {
        selector.getListBox().selectRow (3);
        selector.getOkButton().triggerClick();
    });
    auto guide = createCompositingGuideObject (getLastGuideName());
    ASSERT_NE (guide, nullptr);
    // One choice has to arrive in four places: the object's name, the guide name of its source,
    // the source's drawing and the remembered name.
    EXPECT_EQ (guide->getName(), "Guide 4");
    ASSERT_NE (guide->getGuideSource(), nullptr);
    EXPECT_EQ (guide->getGuideSource()->getGuideName(), "Guide 4");
    EXPECT_TRUE (guide->getGuideSource()->hasDrawing());
    EXPECT_EQ (getLastGuideName(), "Guide 4");

    // The next time the last guide is chosen first.
    int shownRow = -1;
    juce::String shownName;
    whenSelectorShows ([&] (juce::Component&, CompGuideSelector& selector)
    {
        runMessageLoopUntil ([&] { return selector.getListBox().getSelectedRow() >= 0; }, 2000);
        shownRow = selector.getListBox().getSelectedRow();
        shownName = selector.getNameLabel().getText();
        selector.getCancelButton().triggerClick();
    });
    EXPECT_EQ (createCompositingGuideObject (getLastGuideName()), nullptr);
    EXPECT_EQ (shownRow, 3);
    EXPECT_EQ (shownName, "Guide 4");
}

TEST_F (GuideSelectorTest, GuideFiltersReachTheSelectorThroughTheInstallation)
{
    CompositingGuideObject::Ptr guide (new CompositingGuideObject());
    guide->declarePropertiesNow();
    auto* source = guide->getGuideSource();
    // Starts from another guide than the one chosen later, so the Guide 7 at the end can only come
    // from the dialog.
    source->setGuide ("Guide 2");

    // Without the installation the button does nothing.
    EXPECT_FALSE (source->performAction ("Compositing Guide", 1, nullptr));
    EXPECT_TRUE (script.getCalls().empty());

    GuideSelectorInstallation installation;
    // Starts as true, so the false checked below proves both that the action ran and that the
    // selector opened from a filter hides Apply.
    bool applyShown = true;
    whenSelectorShows ([&] (juce::Component&, CompGuideSelector& selector)
    {
        applyShown = selector.getApplyButton().isVisible();
        selector.getListBox().getModel()->listBoxItemDoubleClicked (6, clickOn (selector.getListBox()));
    });
    EXPECT_TRUE (source->performAction ("Compositing Guide", 1, nullptr));
    EXPECT_FALSE (applyShown);
    EXPECT_EQ (source->getGuideName(), "Guide 7");
}
