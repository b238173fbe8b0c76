// The painting editor's control: sessions and their reports, the toolbar and its commands, the
// recalled tool settings, and a painting filter opened, painted with the rectangle fill and
// rendered at another size.

#include "brushes/library/BrushPresets.h"
#include "tests/painting/PaintingTestSupport.h"
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestImages.h"
#include "tests/kit/TestSupport.h"
#include "brushes/engine/properties/SmallToolProperties.h"
#include "graph/catalogue/FilterFactory.h"
#include "document/DocumentAlphaMap.h"
#include "painting/BitmapEditorControl.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/PaintingRecallProps.h"
#include "ui/editor/CanvasObject.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/ToolContextImpl.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A painted object's listener: what it was told, and whether the control edits its object. */
    struct RecordingListener : BitmapEditorChangeListener
    {
        // A null object makes a listener that no session belongs to, since isEditedBy then answers
        // false whatever the control edits. Tests use it for a bystander that only counts reports
        // or moves.
        explicit RecordingListener (ObjectWithProperties* o) : object (o) {}

        void bitmapChanged (IBitmapEditorControl*, int flags, RecallProps* props) override
        {
            // The flags are kept in order of arrival, so a test can compare the whole list and
            // catch a doubled or extra report as well as a wrong one. withProps grows in step with
            // it, one entry for each report.
            reports.add (flags);
            withProps.add (props != nullptr);
        }
        bool isEditedBy (IBitmapEditorControl* control) override
        {
            // Objects are compared by global id and not by address.
            return object != nullptr && control->getEditedObjectId() == object->getGlobalId();
        }
        void editorMoved (IBitmapEditorControl*) override  { ++moves; }

        ObjectWithProperties* object;
        juce::Array<int> reports;
        juce::Array<bool> withProps;
        int moves = 0;
    };

    // Fixture for tests that drive the control without a filter graph. The order of the members
    // matters: the listener is built from the filter, so it comes after it, and the control is
    // declared last and so destroyed first, while the filter, the listener and the dialog service
    // still exist.
    struct BitmapEditorControlTest : ::testing::Test
    {
        BitmapEditorControlTest()
        {
            // The layout test computes its expected editor bounds from this 800 x 600.
            control.setBounds (0, 0, 800, 600);
        }

        /** A session on the painted filter with a 40 x 30 picture and its listener. */
        void open (int flags = 0, int w = 40, int h = 30)
        {
            // The order is that of a real opening: session, listener, picture, then tool settings.
            // The picture is handed over as a raw pointer and the test never deletes it. A test
            // may call open() again without closing the previous session.
            control.beginSession (painted.get(), nullptr);
            control.addChangeListener (&listener);
            auto* picture = new XImage (w, h, true);
            fillImage (*picture, juce::Colours::white, nullptr);
            control.setImage (picture, true, true, nullptr);
            control.restoreToolSettings (nullptr, flags);
        }

        /** An undoable step on the picture, as a tool makes one. */
        void paintStep()
        {
            // Both images given to the action are fresh 2 x 2 ones, because callers care about the
            // undo history and not about the pixels. Starting a new transaction first makes each
            // call exactly one undo step; without it, consecutive calls would merge into a single
            // one.
            auto* canvas = control.getCanvasImage();
            control.getUndoManager().beginNewTransaction ("Rectangle fill");
            control.getUndoManager().perform (new PaintAtPointAction (std::make_unique<XImage> (2, 2, true), std::make_unique<XImage> (2, 2, true),
                                                                      *canvas, 0, 0, 2, 2, false, nullptr));
        }

        juce::Rectangle<int> boundsOf (const juce::String& name)
        {
            // An unknown button name gives an empty rectangle, so the comparison in the caller
            // fails with that name in its trace instead of dereferencing null.
            auto* b = control.getToolbarButton (name);
            return b != nullptr ? b->getBounds() : juce::Rectangle<int>();
        }

        PaintingServices services;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
        BitmapEditorFilter::Ptr painted { new BitmapEditorFilter ("Painting", {}) };
        RecordingListener listener { painted.get() };
        BitmapEditorControl control;
    };
}

// The listener is added three times for one object, twice through open() and once directly. A
// control that kept duplicates would deliver the commit more than once, giving 5, 5 instead of the
// single 5. The reports are not cleared beforehand, so the test also shows that opening a session
// reports nothing to the listener.
TEST_F (BitmapEditorControlTest, ASecondSessionForOneObjectReportsToItOnce)
{
    open();
    control.addChangeListener (&listener);   // present already: not added twice
    open();
    paintStep();
    control.commitChanges (false, false);
    EXPECT_EQ ((juce::Array<int> { 5 }), listener.reports);

    // A listener of another object stays through the new session.
    RecordingListener other (nullptr);
    // Its object is null, so it can't be taken for the edited object's own listener when the next
    // session begins.
    control.addChangeListener (&other);
    open();
    control.notifyListeners (1);
    EXPECT_EQ (1, other.reports.size());
    EXPECT_TRUE (control.isEditing());
    control.closeSession();
    EXPECT_FALSE (control.isEditing());
    EXPECT_TRUE (control.getEditedObjectId().isNull());
    EXPECT_EQ (nullptr, control.getCanvasImage());
}

// The flags are sums of bits. Bit 1 appears in the rows that painted, bit 4 in every row, bit 8
// where the session ends without keeping its history, and bit 2 where a painted picture is handed
// over at the end. So "commit ending" is 1 + 2 + 4 + 8 = 15, the same unchanged is 4 + 8 = 12,
// keeping the history gives 1 + 2 + 4 = 7, and a commit that doesn't end gives 1 + 4 = 5.
TEST_F (BitmapEditorControlTest, CommitAndEndReportTheFlagsOfTheTable)
{
    struct Case { const char* what; bool painted; std::function<void (BitmapEditorControl&)> report; int flags; bool historyLeft; };
    const Case cases[] = {
        { "commit ending",            true,  [] (auto& c) { c.commitChanges (true, false); }, 15, false },
        { "commit ending, unchanged", false, [] (auto& c) { c.commitChanges (true, false); }, 12, false },
        { "commit keeping history",   true,  [] (auto& c) { c.commitChanges (true, true); },   7, true },
        { "commit keeping, unchanged",false, [] (auto& c) { c.commitChanges (true, true); },   4, false },
        { "commit not ending",        true,  [] (auto& c) { c.commitChanges (false, false); }, 5, true },
        { "commit, unchanged",        false, [] (auto& c) { c.commitChanges (false, false); }, 4, false },
        { "end session",              true,  [] (auto& c) { c.endSession(); },                15, false },
        { "end session, unchanged",   false, [] (auto& c) { c.endSession(); },                12, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Several rows leave an undo step behind and the next row expects none, for example
        // "commit not ending" followed by "commit, unchanged". The table therefore also relies on
        // a new session starting with an empty history; otherwise the unchanged row would report 5
        // instead of 4.
        open();
        // Cleared after open(), so that the single expected entry can come only from the row's own
        // call.
        listener.reports.clear();
        listener.withProps.clear();
        if (c.painted)
            paintStep();
        c.report (control);
        EXPECT_EQ ((juce::Array<int> { c.flags }), listener.reports);
        EXPECT_EQ ((juce::Array<bool> { true }), listener.withProps);   // bit 4 brings the settings
        EXPECT_EQ (c.historyLeft, control.getUndoManager().canUndo());
    }
}

// Each change is waited for before the next is made. The undo manager's change messages are
// delivered through the message loop and pending ones are merged, so making the three changes in a
// row could yield a single report.
TEST_F (BitmapEditorControlTest, AutocommitReportsEveryUndoChange)
{
    open();
    listener.reports.clear();
    control.invokeCommand (BitmapEditorControl::autoCommitCommand);
    EXPECT_TRUE (control.isAutoCommit());
    EXPECT_EQ ((juce::Array<int> { 0 }), listener.reports);   // switching it on hands the picture over
    listener.reports.clear();
    // The undo manager tells of its changes asynchronously: one report after each.
    auto reported = [this] (int count) { return runMessageLoopUntil ([this, count] { return listener.reports.size() >= count; }, 2000); };
    paintStep();
    ASSERT_TRUE (reported (1));
    // The report after an undo is still 5: the picture is back where it was, but the step can be
    // redone, and bit 1 stays set until the history is empty.
    control.getUndoManager().undo();
    ASSERT_TRUE (reported (2));
    control.getUndoManager().clearUndoHistory();
    ASSERT_TRUE (reported (3));
    EXPECT_EQ ((juce::Array<int> { 5, 5, 4 }), listener.reports);   // the last: nothing left to undo or redo
}

TEST_F (BitmapEditorControlTest, SetImageAnswersWhetherTheSizeChangedAndKeepsTheZoomOtherwise)
{
    // No session is open here: the control already holds a blank picture of another size, so the
    // first real one counts as a change.
    EXPECT_TRUE (control.setImage (new XImage (300, 200, true), true, true, nullptr));   // after the blank 1024
    control.getEditor().setZoom (2.0);
    // The same 300 x 200 again: the answer is false and the zoom of 2.0 survives. One more pixel
    // of width in the next call is enough to count as a new size.
    EXPECT_FALSE (control.setImage (new XImage (300, 200, true), true, false, nullptr));
    EXPECT_DOUBLE_EQ (2.0, control.getZoom());
    EXPECT_TRUE (control.setImage (new XImage (301, 200, true), true, false, nullptr));
    EXPECT_EQ (301, control.getEditor().getCanvasWidth());

    // The starting picture: the original when given, else a copy when kept.
    XImage original (301, 200, true);
    // One marked pixel tells the original apart from the picture set along with it. Both are 301 x
    // 200, so the size alone could not show which of them became the starting picture.
    original.setPixelWord (0, 0, 0xff123456u);
    control.setImage (new XImage (301, 200, true), true, false, &original);
    ASSERT_NE (nullptr, control.getStartImage());
    EXPECT_EQ (0xff123456u, control.getStartImage()->getPixelWord (0, 0));
}

TEST_F (BitmapEditorControlTest, ReferenceGuideStaysUntilTheNextSessionAndIsFadedGreyOnce)
{
    open();
    auto reference = std::make_unique<XImage> (40, 30, true);
    fillImage (*reference, juce::Colour (0xffff0000u), nullptr);
    control.setReferenceImage (std::move (reference), false);
    auto* guides = static_cast<VisualGuidesPropertiesModel*> (control.getToolModel ("Visual Guides"))->getGroup();
    // Opacity and state are set on the group directly, and refreshVisualGuide() then applies them
    // to the canvas. State 5 shows the reference image; the cloning tests use state 4 for the
    // cloning source and 3 to hide it.
    guides->setGuideOpacity (50.0f);
    guides->setState (5);
    control.refreshVisualGuide();
    auto* object = dynamic_cast<ImageObject*> (control.getEditor().findDisplayObject ("referenceimage"));
    // Opaque red 0xffff0000 at 50 percent: 255 / 2 is 127, or 0x7f, in alpha and red, while green
    // and blue stay 0.
    ASSERT_NE (nullptr, object);
    // Faded: all four premultiplied channels halved.
    EXPECT_EQ (0x7f7f0000u, object->getImage()->getPixelWord (3, 3));

    // Colour mode 7 shows the guide in grey. The second refresh must reuse the grey copy of the
    // first, so the counter stops at 1.
    guides->setColourMode (7);
    control.refreshVisualGuide();
    control.refreshVisualGuide();
    EXPECT_EQ (1, control.getGreyCopiesMade());

    // Closing the session leaves the reference object on the canvas and the next beginSession()
    // removes it. The cloning source differs: it goes with closeSession().
    control.closeSession();
    EXPECT_NE (nullptr, control.getEditor().findDisplayObject ("referenceimage"));
    control.beginSession (painted.get(), nullptr);
    EXPECT_EQ (nullptr, control.getEditor().findDisplayObject ("referenceimage"));
}

TEST_F (BitmapEditorControlTest, TheCloningSourceObjectHoldsTheFirstLocationAndGoesWithoutImage)
{
    open();
    auto source = std::make_unique<XImage> (20, 10, true);
    fillImage (*source, juce::Colour (0xff00ff00u), nullptr);
    // The address is taken before the image is moved into the control. Comparing it later shows
    // that the control keeps this very image as the cloning source and puts a separate copy on
    // display, so fading or greying the guide can't alter the pixels that are cloned.
    auto* sourcePixels = source.get();
    CloningSourceLocation::Ptr first (new CloningSourceLocation (3.0f, 4.0f, 2));
    // The brush model asks whether a source is there (-1); an answer it has already stays.
    auto cloningState = [this] (int asked)
    {
        // The state is passed by reference and changed in place, so the lambda returns its own
        // parameter after the call.
        control.getCloningSourceState (&control.getPaintToolsModel(), asked);
        return asked;
    };
    EXPECT_EQ (cloningState (-1), 0);
    auto* object = control.setCloningSourceObject (std::move (source), first.get());
    ASSERT_NE (nullptr, object);
    // With a source present, a fresh question (-1) becomes 1. The row that passes 0 is the telling
    // one: recomputing it would give 1, so getting 0 back proves that an earlier answer is left
    // alone.
    for (auto [asked, answer] : { std::pair { -1, 1 }, std::pair { 0, 0 }, std::pair { 1, 1 } })
        EXPECT_EQ (cloningState (asked), answer) << asked;
    EXPECT_EQ (object, control.getCloningSourceObject());
    EXPECT_FALSE (object->isVisible());   // hidden until the guides show it
    EXPECT_EQ (sourcePixels, control.getCloningSourceImage());
    ASSERT_NE (nullptr, object->getImage());
    EXPECT_NE (sourcePixels, object->getImage());   // the display copy
    EXPECT_EQ (20, object->getImage()->getWidth());
    EXPECT_EQ (first.get(), object->getLocation());

    // The tools find the source and its location through their context.
    ToolContextImpl context (*control.getEditor().getSurface (BitmapEditorControl::toolLayer));
    EXPECT_EQ (sourcePixels, context.getCloningSourceData (2));
    EXPECT_EQ (first.get(), context.getCloningSourceLocation());

    // A second source and location: the object keeps the first location with the new values.
    CloningSourceLocation::Ptr second (new CloningSourceLocation (7.0f, 8.0f, 0));
    // The first location starts as translation (3, 4) with mode 2 and ends as (7, 8) with mode 0,
    // in the same object. It is updated in place because its owner may go on using it: a painting
    // filter hands over its own location, and would lose track of the source if another took its
    // place.
    EXPECT_EQ (object, control.setCloningSourceObject (std::make_unique<XImage> (5, 5, true), second.get()));
    EXPECT_EQ (first.get(), object->getLocation());
    EXPECT_EQ (juce::AffineTransform::translation (7.0f, 8.0f), first->transform);
    EXPECT_EQ (0, first->mode);
    EXPECT_EQ (5, control.getCloningSourceImage()->getWidth());

    // Dragging the object moves the shared location.
    object->setTransform (juce::AffineTransform::translation (1.0f, 2.0f));
    EXPECT_EQ (juce::AffineTransform::translation (1.0f, 2.0f), first->transform);

    // A null image removes the object even though a location comes with it.
    EXPECT_EQ (nullptr, control.setCloningSourceObject (nullptr, second.get()));
    EXPECT_EQ (nullptr, control.getEditor().findDisplayObject ("cloningsource"));
    EXPECT_EQ (nullptr, control.getCloningSourceImage());

    control.setCloningSourceObject (std::make_unique<XImage> (5, 5, true), first.get());
    control.closeSession();
    EXPECT_EQ (nullptr, control.getEditor().findDisplayObject ("cloningsource"));
}

// The scripted dialog service stands in for real dialogs, so the test can count and read the
// message without anything waiting for a click. A request that fails leaves no empty guide object
// behind.
TEST_F (BitmapEditorControlTest, AReferenceImageTheObjectCannotSupplyIsReported)
{
    open();
    control.showReferenceImage (true);
    ASSERT_EQ (1u, dialogs.getCalls().size());
    EXPECT_EQ ("Quillmont", dialogs.getCalls()[0].title);
    EXPECT_EQ ("Failed to connect reference image to image source.", dialogs.getCalls()[0].message);
    EXPECT_EQ (nullptr, control.getEditor().findDisplayObject ("referenceimage"));
}

// The same command is looked up twice, first in an ordinary session and then in a mask session, to
// show that its availability follows the kind of session.
TEST_F (BitmapEditorControlTest, MaskSessionsInvertAndIgnoreCloningSources)
{
    open (0);
    juce::ApplicationCommandInfo info (BitmapEditorControl::invertAlphaMap);
    control.getCommandInfo (BitmapEditorControl::invertAlphaMap, info);
    // The condition is negated twice: the conditional yields false when the disabled bit is set,
    // and false is what is expected. The check thus passes exactly when inverting is disabled
    // outside a mask.
    EXPECT_FALSE (info.flags & juce::ApplicationCommandInfo::isDisabled ? false : true);

    control.beginSession (painted.get(), nullptr);
    auto* mask = new XImage (40, 30, true);
    fillImage (*mask, juce::Colours::black, nullptr);
    control.setImage (mask, true, true, nullptr);
    // Mask mode is set after the session and picture are in place and before the tool settings are
    // restored, so the restoring already sees a mask session.
    control.setMaskEditingMode();
    control.restoreToolSettings (nullptr, 15);
    juce::ApplicationCommandInfo maskInfo (BitmapEditorControl::invertAlphaMap);
    control.getCommandInfo (BitmapEditorControl::invertAlphaMap, maskInfo);
    EXPECT_EQ (0, maskInfo.flags & juce::ApplicationCommandInfo::isDisabled);
    control.invokeCommand (BitmapEditorControl::invertAlphaMap);
    // Only the colour is inverted: 0xff000000 becomes 0xffffffff and alpha stays at full.
    EXPECT_EQ (0xffffffffu, control.getCanvasImage()->getPixelWord (1, 1));   // black inverted

    // Asking for a cloning source in a mask session yields no image. The mask session has also
    // left a brush preset waiting to be applied, which an ordinary session restored without
    // recalled settings does not.
    control.setCloningSource (0);
    EXPECT_EQ (nullptr, control.getCloningSourceImage());
    EXPECT_EQ ("Charcoal/Simple charcoal", control.getPendingPreset());

    // A new session stops the pending preset (it must not fire into that session).
    control.beginSession (painted.get(), nullptr);
    EXPECT_TRUE (control.getPendingPreset().isEmpty());
}

// The table holds the positions with the colour buttons shown. With flag 4 they are hidden, and
// each button below them moves up by one row of 32 pixels: "Set color to black" goes from y 198 to
// 166, the place of the hidden "color selector", and "undobutton" from 260 to 228.
TEST_F (BitmapEditorControlTest, ToolbarLayoutMovesUpWhenNoColourCanBeChosen)
{
    struct Row { const char* name; juce::Rectangle<int> at; };
    const Row rows[] = {
        { "paint brush", { 10, 10, 32, 25 } },     { "brush palette", { 46, 10, 32, 25 } },
        { "color selector", { 10, 166, 32, 25 } }, { "Color picker", { 46, 166, 32, 25 } },
        { "Set color to black", { 10, 198, 32, 25 } }, { "Set color to white", { 46, 198, 32, 25 } },
        { "Rectangle fill", { 10, 229, 32, 25 } }, { "Invert", { 46, 229, 32, 25 } },
        { "undobutton", { 10, 260, 32, 25 } },     { "redobutton", { 46, 260, 32, 25 } },
        { "Zoom to 1:1", { 10, 322, 32, 25 } },    { "Clear new strokes", { 10, 353, 32, 25 } },
        { "Autocommit", { 46, 353, 32, 25 } },
    };
    // The loop variable is both the expected shift and the choice of session: 0 opens with flags
    // 0, and -32 with flags 4.
    for (int d : { 0, -32 })
    {
        SCOPED_TRACE (d);
        open (d == 0 ? 0 : 4);
        for (auto& r : rows)
        {
            SCOPED_TRACE (r.name);
            // 198 is the first row below the two hidden buttons. Those two keep their own bounds
            // at 166 while invisible, so they are compared without the shift.
            const bool moves = r.at.getY() >= 198;
            EXPECT_EQ (moves ? r.at.translated (0, d) : r.at, boundsOf (r.name));
        }
        EXPECT_EQ (d == 0, control.getToolbarButton ("color selector")->isVisible());
        EXPECT_EQ (d == 0, control.getToolbarButton ("Color picker")->isVisible());
        EXPECT_EQ (juce::Rectangle<int> (10, 112, 70, 47), control.getColourButton().getBounds());
        // The editor is 686 x 574 at (90, 2). That leaves 90 pixels on the left for the toolbar,
        // and 24 on the right and at the bottom.
        EXPECT_EQ (juce::Rectangle<int> (90, 2, 800 - 114, 600 - 26), control.getEditor().getBounds());
    }
    // The last pass of the loop opened with flag 4, so this checks the session without a choice of
    // colour.
    EXPECT_EQ (juce::Colours::black, control.getColourButton().getColour());   // no choice: black
}

TEST_F (BitmapEditorControlTest, CommandsHaveTheirNamesCategoryKeysAndRules)
{
    juce::Array<juce::CommandID> ids;
    control.getAllCommands (ids);
    ASSERT_EQ (18, ids.size());
    // Six other commands come first in the list. The remaining twelve places, 6 to 17, hold the
    // ids 8400 to 8411 that the table below goes through.
    EXPECT_EQ (8400, ids[6]);
    EXPECT_EQ (8411, ids.getLast());

    struct Case { int id; const char* name; const char* description; int keys; };
    const Case cases[] = {
        { 8400, "Back to Style Editor", "Back to Style Editor", 0 }, { 8401, "Paint tool", "Paint tool", 0 },
        { 8402, "Brush properties", "Brush properties", 0 },         { 8403, "Select color", "Select color", 0 },
        { 8404, "Rectangle fill tool", "Rectangle fill tool", 0 },   { 8405, "Color picker tool", "Color picker tool", 0 },
        { 8406, "Invert alpha map", "Invert alpha map", 0 },         { 8407, "Zoom to extent", "Zoom to extent", 0 },
        { 8408, "Color to black", "Color to black", 0 },             { 8409, "Color to white", "Color to white", 0 },
        { 8410, "Clear", "Clear new strokes", 2 },                   { 8411, "Auto commit", "Auto commit", 0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // No session is open yet: names, descriptions and default keys are available before
        // anything is edited.
        juce::ApplicationCommandInfo info (c.id);
        control.getCommandInfo (c.id, info);
        EXPECT_EQ (c.name, info.shortName);
        EXPECT_EQ (c.description, info.description);
        EXPECT_EQ ("BitmapEditor", info.categoryName);
        EXPECT_EQ (c.keys, info.defaultKeypresses.size());
    }

    open();
    control.invokeCommand (8404);
    juce::ApplicationCommandInfo fill (8404);
    control.getCommandInfo (8404, fill);
    // The tick follows the current tool. The same info object is passed in again after the switch
    // to the colour picker, so the second call has to remove the tick that the first one left in
    // it.
    EXPECT_NE (0, fill.flags & juce::ApplicationCommandInfo::isTicked);
    control.invokeCommand (8405);
    control.getCommandInfo (8404, fill);
    EXPECT_EQ (0, fill.flags & juce::ApplicationCommandInfo::isTicked);
    control.invokeCommand (8409);
    EXPECT_EQ (juce::Colours::white, control.getColourButton().getColour());
    control.invokeCommand (8408);
    EXPECT_EQ (juce::Colours::black, control.getColourButton().getColour());
    EXPECT_TRUE (control.invokeCommand (8400));
}

// The rows run on one history and build on each other. One painted step is undone, redone, undone
// and redone, so the count goes 0, 1, 0, 1. A plain z is refused and changes nothing, then
// Ctrl+Delete adds a second step and plain Backspace is refused. Reordering or removing a row
// changes the counts of those after it.
TEST_F (BitmapEditorControlTest, ShortcutKeysUndoRedoAndClear)
{
    open();
    struct Case { juce::KeyPress key; bool handled; int undoSteps; };
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;
    const Case cases[] = {
        { juce::KeyPress ('z', ctrl, 'z'),  true,  0 },
        { juce::KeyPress ('y', shift, 'y'), true,  1 },
        { juce::KeyPress ('Z', shift, 'Z'), true,  0 },
        { juce::KeyPress ('y', ctrl, 'y'),  true,  1 },
        { juce::KeyPress ('z', {}, 'z'),    false, 1 },
        { juce::KeyPress (juce::KeyPress::deleteKey, ctrl, 0), true, 2 },   // a Clear step
        { juce::KeyPress (juce::KeyPress::backspaceKey, {}, 0), false, 2 },
    };
    paintStep();
    // The steps are counted by undoing all of them and then redoing the same number, which puts
    // the history back where it was. Steps that were already undone remain available for redo:
    // after Ctrl+Z the count is 0, and the next row can still redo the step.
    auto undoSteps = [this]
    {
        int n = 0;
        auto& u = control.getUndoManager();
        while (u.canUndo()) { u.undo(); ++n; }
        for (int i = 0; i < n; ++i) u.redo();
        return n;
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_EQ (c.handled, control.handleShortcutKey (c.key));
        EXPECT_EQ (c.undoSteps, undoSteps());
    }
}

// The first setBounds() gives an empty component its size and is not reported. After that, a
// change of position alone and a change of size alone each count as one move. The listener's
// object is null, so these calls reach listeners other than the edited object's own.
TEST_F (BitmapEditorControlTest, TheListenersHearOfMovesButNotOfTheFirstLayout)
{
    BitmapEditorControl fresh;
    RecordingListener l (nullptr);
    fresh.addChangeListener (&l);
    fresh.setBounds (0, 0, 400, 300);
    EXPECT_EQ (0, l.moves);
    fresh.setBounds (10, 0, 400, 300);
    EXPECT_EQ (1, l.moves);
    fresh.setBounds (10, 0, 400, 310);
    EXPECT_EQ (2, l.moves);
}

TEST_F (BitmapEditorControlTest, RestoredSettingsResetTheGuidesOrApplyTheRecalledValues)
{
    open();
    auto* guides = static_cast<VisualGuidesPropertiesModel*> (control.getToolModel ("Visual Guides"))->getGroup();
    auto& paint = control.getPaintToolsModel();
    // These values all differ from the defaults checked below, so none of the expectations can
    // pass just because nothing was reset.
    guides->setState (5);
    guides->setGuideOpacity (80.0f);
    paint.setAngleType (0);
    paint.setCloneMode (10);
    control.restoreToolSettings (nullptr, 0);
    EXPECT_EQ (3, guides->getState());
    EXPECT_FLOAT_EQ (25.0f, guides->getGuideOpacity());
    EXPECT_EQ (6, guides->getColourMode());
    EXPECT_EQ (1, paint.getIntValue ("Angle Type"));
    EXPECT_EQ (9, paint.getIntValue ("Clone Mode"));
    EXPECT_TRUE (control.getPendingPreset().isEmpty());   // not a mask

    // Recalled settings: every key of the palette comes back, with the preset names.
    paint.setOpacityAndSize (0.4f, 17.0f);
    auto saved = control.createRecallProps();
    auto* props = dynamic_cast<PaintingRecallProps*> (saved.get());
    ASSERT_NE (nullptr, props);
    EXPECT_TRUE (props->properties.containsKey ("brushpreset.category"));
    EXPECT_TRUE (props->properties.containsKey ("transparency"));
    // The settings are overwritten after saving, so the 40 read back can have come only from the
    // recalled properties. The setter takes opacity as a fraction and the property holds a
    // percentage: 0.4 becomes 40.
    paint.setOpacityAndSize (1.0f, 3.0f);
    control.restoreToolSettings (saved.get(), 0);
    EXPECT_NEAR (40.0f, paint.getFloatValue ("Opacity"), 0.01f);

    // Flags 1 outside masks: the canvas goes back to the starting picture.
    control.getCanvasSetModel().setMode (1);
    control.restoreToolSettings (nullptr, 1);
    EXPECT_EQ (0, control.getCanvasSetModel().getMode());
}

TEST_F (BitmapEditorControlTest, CanvasChangesBecomeStepsOnlyWhenTheyChangeSomething)
{
    // The query lets the control turn the id of the edited object into the object itself. An id
    // other than the painted filter's gets null.
    control.setFilterQuery ([this] (const juce::Uuid& id) -> HasProperties* { return id == painted->getGlobalId() ? painted.get() : nullptr; });
    open();
    auto& canvas = control.getCanvasSetModel();
    // Edits as the panel makes them: the value, then the notification (the prior value still old).
    auto editMode = [&] (int mode) { canvas.getProperty (0)->asIntProperty()->setValue (mode); canvas.propertyChanged (0, nullptr); };
    auto editColour = [&] (juce::Colour c)
    {
        const int index = canvas.indexOfNamed ("CanvasColor");
        canvas.getProperty (index)->asColourProperty()->setValue (c);
        canvas.propertyChanged (index, nullptr);
    };
    // Counting undoes the whole history and redoes it, so the canvas is rebuilt each time. The
    // blue pixel expected at the end therefore also depends on the redo bringing back the last
    // step.
    auto undoSteps = [this]
    {
        int n = 0;
        auto& u = control.getUndoManager();
        while (u.canUndo()) { u.undo(); ++n; }
        for (int i = 0; i < n; ++i) u.redo();
        return n;
    };

    // The steps are cumulative, and the number is the total after each. A colour chosen in mode 0
    // doesn't affect the canvas and adds nothing, changing to mode 1 adds one, setting mode 1
    // again adds nothing, and a colour in mode 1 adds the second.
    struct Step { const char* what; std::function<void()> change; int steps; };
    const Step steps[] = {
        { "colour while mode 0", [&] { editColour (juce::Colours::red); }, 0 },
        { "mode to 1",           [&] { editMode (1); }, 1 },
        { "mode 1 again",        [&] { editMode (1); }, 1 },
        { "colour while mode 1", [&] { editColour (juce::Colours::blue); }, 2 },
    };
    for (auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.change();
        EXPECT_EQ (s.steps, undoSteps());
    }
    EXPECT_EQ (0xff0000ffu, control.getCanvasImage()->getPixelWord (5, 5));
}

TEST_F (BitmapEditorControlTest, TheProjectCanvasShowsExactlyWhileItsToggleIsOn)
{
    control.setFilterQuery ([this] (const juce::Uuid& id) -> HasProperties* { return id == painted->getGlobalId() ? painted.get() : nullptr; });
    open();
    auto& canvas = control.getCanvasSetModel();
    auto* shown = dynamic_cast<CanvasObject*> (control.getEditor().findDisplayObject ("canvasobject"));
    ASSERT_NE (nullptr, shown);
    const int index = canvas.indexOfNamed ("ShowProjectCanvas");
    ASSERT_GE (index, 0);
    // As the panel's toggle edits it: the value, then the notification.
    for (bool on : { false, false, true, false })
    {
        canvas.getProperty (index)->asBoolProperty()->setValue (on);
        canvas.propertyChanged (index, nullptr);
        EXPECT_EQ (on, shown->isCanvasVisible()) << "toggle " << (on ? "on" : "off");
    }
    EXPECT_FALSE (control.getUndoManager().canUndo());   // a view setting, not a step
}

// A painting layer is transparent where nothing is painted and the editor shows the layers beneath
// there: the colour picker takes the colour the editor shows, painted or not.
TEST_F (BitmapEditorControlTest, ThePickerTakesTheColourShownOverTheLayersBeneath)
{
    open();
    auto* canvas = control.getCanvasImage();
    fillImage (*canvas, juce::Colours::transparentBlack, nullptr);
    for (int y = 10; y < 14; ++y)
        for (int x = 10; x < 14; ++x)
        {
            canvas->setPixelWord (x, y, 0xffff0000u);            // an opaque red dab
            // The words are premultiplied: alpha 0x80 with red 0x80 is pure red at half strength,
            // not dark red. The dab covers x and y from 20 to 23 and lies over the lower right
            // quarter.
            canvas->setPixelWord (x + 10, y + 10, 0x80800000u);  // a half-transparent one
        }
    // The layers beneath: four flat quarters, so that a view a pixel off still shows the same.
    auto* beneath = new XImage (40, 30, true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            beneath->setPixelWord (x, y, y < 15 ? (x < 20 ? 0xff2080c0u : 0xffe0c040u) : (x < 20 ? 0xff30a050u : 0xff6040a0u));
    control.setUnderlayImage (std::unique_ptr<XImage> (beneath));
    // At actual size, one canvas pixel is one pixel of the snapshot.
    control.getEditor().zoomToActualSize();

    ASSERT_TRUE (control.invokeCommand (BitmapEditorControl::colourPickerTool));
    auto* picker = dynamic_cast<ColorPickerTool*> (control.getEditor().getCurrentTool());
    ASSERT_NE (nullptr, picker);
    // The snapshot is taken once, before the first pick, because picking changes the colour button
    // and so the look of the control.
    const auto shot = control.createComponentSnapshot (control.getLocalBounds());
    const auto& view = control.getEditor().getViewTransform();

    // The points hit, in turn, an unpainted spot, the opaque dab, the half-transparent dab and
    // another unpainted quarter. At (21.5, 21.5) the red lies over 0xff6040a0 and blends to about
    // (176, 32, 80): red is 128 + 96 x 127 / 255, green 64 x 127 / 255 and blue 160 x 127 / 255.
    // The half pixels aim at pixel centres.
    for (auto p : { juce::Point<float> (5.5f, 5.5f), juce::Point<float> (11.5f, 11.5f), juce::Point<float> (21.5f, 21.5f),
                    juce::Point<float> (35.5f, 5.5f) })
    {
        SCOPED_TRACE (p.toString());
        picker->canvasMouseDown (p);
        const auto picked = control.getColourButton().getColour();
        // The canvas point goes through the view transform into the editor's coordinates and from
        // there into the control's, which are those of the snapshot.
        const auto at = control.getLocalPoint (&control.getEditor(), p.transformedBy (view)).toInt();
        const auto seen = shot.getPixelAt (at.x, at.y);
        // The picked colour is opaque even over transparent pixels, because it is the blended
        // colour on screen and not the stored word.
        EXPECT_EQ (255, picked.getAlpha());
        EXPECT_NEAR (seen.getRed(), picked.getRed(), 1);
        EXPECT_NEAR (seen.getGreen(), picked.getGreen(), 1);
        EXPECT_NEAR (seen.getBlue(), picked.getBlue(), 1);
    }
    EXPECT_EQ (0x80800000u, canvas->getPixelWord (21, 21)) << "picking never paints";
}

namespace
{
    // Fixture for a painting filter in a real graph, fed by a white 40 x 30 source and edited in
    // the control. Tests paint at this preview size, and renderFinal() then supplies an input of
    // twice the size.
    struct PaintingSessionTest : ResultTest
    {
        void SetUp() override
        {
            ResultTest::SetUp();
            // Set before any filter is used: filters that open the editor by themselves, as the
            // result filter does for a layer mask, find the control through the environment.
            environment.control = &control;
            control.setBounds (0, 0, 800, 600);
            graph = makeGraph (0xffffffffu, 40, 30);   // the preview: half the final size
            GenericFilter::Ptr made;
            ASSERT_EQ (0, createFilter (BitmapEditorFilter::typeIndex, &made));
            filter = dynamic_cast<BitmapEditorFilter*> (made.get());
            graph->addFilter (filter.get(), "Painting");
            ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), filter->getInputPin (0)));
            source->invalidate();
        }

        void TearDown() override
        {
            // The session is closed while the filter and graph still exist, then the references
            // are dropped, and the base class cleans up last.
            control.closeSession();
            filter = nullptr;
            graph = nullptr;
            source = nullptr;
            finalSource = nullptr;
            ResultTest::TearDown();
        }

        /** The final render: a source of twice the size in place of the preview one. */
        std::unique_ptr<XImage> renderFinal()
        {
            // Kept in a member so that a test can connect the same source to a second filter after
            // this returns.
            finalSource = new ColourFilter (0xffffffffu, 80, 60, GenericFilter::generatorKind, "Final");
            graph->addFilter (finalSource.get());
            EXPECT_EQ (0, graph->connectPins (finalSource->getOutputPin (0), filter->getInputPin (0)));
            finalSource->invalidate();
            return filter->getOutputPin (0)->getResult (Rect (80, 60));
        }

        PaintingServices services;
        BitmapEditorControl control;
        GraphManager::Ptr graph;
        BitmapEditorFilter::Ptr filter;
        juce::ReferenceCountedObjectPtr<ColourFilter> finalSource;
    };
}

TEST_F (PaintingSessionTest, TheCloningGuideShowsTheSourceFadedAndGreyOncePerSource)
{
    // Opened without a connected cloning source: none is shown.
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    EXPECT_EQ (nullptr, control.getCloningSourceObject());

    auto* guides = static_cast<VisualGuidesPropertiesModel*> (control.getToolModel ("Visual Guides"))->getGroup();
    // Set before the source is chosen, so the first display copy is already faded and visible
    // without a separate refresh.
    guides->setGuideOpacity (50.0f);
    guides->setState (4);
    control.setCloningSource (0);   // the painting filter's input: the white preview
    auto* object = control.getCloningSourceObject();
    ASSERT_NE (nullptr, object);
    ASSERT_NE (nullptr, control.getCloningSourceImage());
    EXPECT_EQ (0, object->getLocation()->mode);
    EXPECT_TRUE (object->isVisible());
    const auto sourceWord = control.getCloningSourceImage()->getPixelWord (1, 1);
    const auto shownWord = object->getImage()->getPixelWord (1, 1);
    // The white input has alpha 255, so at 50 percent the display copy shows 127. The source image
    // itself keeps its full alpha.
    EXPECT_EQ ((sourceWord >> 24) / 2, shownWord >> 24) << std::hex << sourceWord << " " << shownWord;

    // Counted relative to this value, since the guide has already been shown in the default colour
    // mode. Two refreshes add one grey copy, and choosing the source again adds another at once,
    // although it is the same input: the cached copy belongs to one fetched source.
    const int before = control.getGreyCopiesMade();
    guides->setColourMode (7);
    control.refreshVisualGuide();
    control.refreshVisualGuide();
    EXPECT_EQ (before + 1, control.getGreyCopiesMade());
    control.setCloningSource (0);   // a new source: the grey copy is made again
    EXPECT_EQ (before + 2, control.getGreyCopiesMade());

    // State 3 hides the object but doesn't remove it, so the pointer can still be used.
    guides->setState (3);
    control.refreshVisualGuide();
    EXPECT_FALSE (object->isVisible());
}

TEST_F (PaintingSessionTest, CloneSettingsChangedInThePaletteFetchTheCloningSource)
{
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    auto& paint = control.getPaintToolsModel();
    auto* guides = static_cast<VisualGuidesPropertiesModel*> (control.getToolModel ("Visual Guides"))->getGroup();

    // Without the palette showing the paint tools nothing is fetched.
    paint.getCloneModeSet()->setCloneMode (10);
    EXPECT_EQ (nullptr, control.getCloningSourceObject());

    // Changes in the paint settings fetch a source once the palette is open and shows the paint
    // model, so both are arranged before the table runs.
    control.showBrushPropertiesPalette (true);
    ASSERT_NE (nullptr, control.getBrushPropertiesPalette());
    control.getBrushPropertiesPalette()->showModel (&paint);
    // Each row leaves its settings in place for the next, so the order matters. The angle is
    // changed once under clone mode 9, where nothing is fetched, and once under mode 10, where the
    // source is. The last row changes the guides instead of the brush.
    struct Step { const char* what; std::function<void()> change; bool fetched; };
    const Step steps[] = {
        { "back to colour",          [&] { paint.getCloneModeSet()->setCloneMode (9); }, false },
        { "manual angle",            [&] { paint.getAngleSet()->setAngleType (0); }, false },
        { "clone from the start",    [&] { paint.getCloneModeSet()->setCloneMode (10); }, true },
        { "auto angle",              [&] { paint.getAngleSet()->setAngleType (2); }, true },
        { "the original image",      [&] { paint.getCloneModeSet()->setCloningSource (1); }, true },
        { "guides show the source",  [&] { guides->setState (4); }, true },
    };
    for (auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        // The source is removed before each change, so finding one afterwards means that this very
        // change fetched it.
        control.setCloningSourceObject (nullptr, nullptr);
        s.change();
        EXPECT_EQ (s.fetched, control.getCloningSourceObject() != nullptr);
    }
    ASSERT_NE (nullptr, control.getCloningSourceImage());
    EXPECT_EQ (0xffffffffu, control.getCloningSourceImage()->getPixelWord (1, 1));   // the painting's white input
    EXPECT_TRUE (control.getCloningSourceObject()->isVisible());
    control.closePalettes();
}

TEST_F (PaintingSessionTest, OpeningAFilterWithAConnectedCloningSourceShowsItAtTheFiltersLocation)
{
    // Blue, unlike the white painting input, so the pixel check below tells which input was shown.
    // Input 0 is the picture to paint on and input 1 the cloning source.
    juce::ReferenceCountedObjectPtr<ColourFilter> clone (new ColourFilter (0xff0000ffu, 40, 30, GenericFilter::generatorKind, "Clone"));
    graph->addFilter (clone.get());
    ASSERT_EQ (0, graph->connectPins (clone->getOutputPin (0), filter->getInputPin (1)));
    clone->invalidate();
    // Set before opening, because the object takes its starting position from the filter's
    // location.
    filter->getCloningLocation().transform = juce::AffineTransform::translation (5.0f, 6.0f);

    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    auto* object = control.getCloningSourceObject();
    ASSERT_NE (nullptr, object);
    // The addresses are compared, since the object must share the filter's location and not hold a
    // copy. This is what lets a drag on the canvas reach the filter directly.
    EXPECT_EQ (&filter->getCloningLocation(), object->getLocation());
    EXPECT_EQ (juce::AffineTransform::translation (5.0f, 6.0f), object->getTransform());
    ASSERT_NE (nullptr, control.getCloningSourceImage());
    EXPECT_EQ (0xff0000ffu, control.getCloningSourceImage()->getPixelWord (3, 3));

    // Moving the source on the canvas moves the place the filter keeps.
    object->setTransform (juce::AffineTransform::translation (9.0f, 1.0f));
    EXPECT_EQ (juce::AffineTransform::translation (9.0f, 1.0f), filter->getCloningLocation().transform);
    // The fixture's teardown knows nothing of this extra filter, so the test takes it out of the
    // graph itself.
    graph->removeFilter (clone.get());
}

TEST_F (PaintingSessionTest, AFillPaintedInThePreviewRendersAtTheFinalSizeAsImageMagickDrawsIt)
{
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    ASSERT_TRUE (control.invokeCommand (BitmapEditorControl::rectangleFillTool));
    auto* tool = dynamic_cast<RectangleFillTool*> (control.getEditor().getCurrentTool());
    ASSERT_NE (nullptr, tool);
    // Half opacity makes the result depend on blending over the input as well as on the shape of
    // the rectangle.
    static_cast<RectangleFillPropertiesModel*> (control.getToolModel ("Rectangle Fill"))->getGroup()->setOpacity (50.0f);
    control.setSelectedColor (juce::Colours::red);

    tool->canvasMouseDown ({ 4, 5 });
    // An intermediate drag position: the rectangle must end up following the last point and not
    // this one.
    tool->canvasMouseDrag ({ 9, 9 });
    tool->canvasMouseDrag ({ 14, 15 });
    tool->canvasMouseUp ({ 14, 15 });
    ASSERT_TRUE (control.getUndoManager().canUndo());
    EXPECT_EQ ("Rectangle fill", control.getUndoManager().getUndoDescription());

    // While open, the output is the editor's canvas.
    filter->bitmapChanged (&control, 1, nullptr);
    // While the session is open, the filter's output at preview size must equal the canvas pixel
    // for pixel.
    auto preview = filter->getOutputPin (0)->getResult (Rect (40, 30));
    ASSERT_NE (nullptr, preview);
    EXPECT_TRUE (samePixels (control.getCanvasImage(), preview.get()));

    // Ending the session hands the painting and the tool settings to the filter, which from here
    // on renders without the editor.
    control.endSession();
    EXPECT_FALSE (filter->isEditing());
    EXPECT_NE (nullptr, filter->getRecallProps());

    auto final = renderFinal();
    ASSERT_NE (nullptr, final);

    const auto scratch = makeTempFolder ("fill");
    const auto raw = scratch.getChildFile ("expected.rgba");
    // The fill runs from (4, 5) to (14, 15) in the preview, so at twice the size from (8, 10) to
    // (28, 30). ImageMagick includes the end pixel of a rectangle, hence 27,29: columns 8 to 27
    // and rows 10 to 29, which is 20 x 20 pixels.
    const auto r = runTool ({ "/usr/bin/convert", "-size", "80x60", "xc:white", "-fill", "rgba(255,0,0,0.5)", "-stroke", "none",
                              "-draw", "rectangle 8,10 27,29", "-depth", "8", "rgba:" + raw.getFullPathName() });
    ASSERT_EQ (0, r.exitCode) << r.output;
    juce::MemoryBlock expected;
    ASSERT_TRUE (raw.loadFileAsData (expected));
    // 19200 bytes, four for each pixel. The loop below indexes the buffer without further checks
    // and relies on this size.
    ASSERT_EQ ((size_t) 80 * 60 * 4, expected.getSize());

    int worst = 0;
    auto* bytes = static_cast<const juce::uint8*> (expected.getData());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const auto c = juce::Colour (final->getPixelWord (x, y));
            const auto* e = bytes + (y * 80 + x) * 4;
            // The reference bytes are in the order red, green, blue, alpha, and alpha is not
            // compared. Half red over white gives 127.5 in green and blue, which may be rounded
            // either way, so a difference of 1 is allowed.
            worst = juce::jmax (worst, std::abs (c.getRed() - e[0]), std::abs (c.getGreen() - e[1]), std::abs (c.getBlue() - e[2]));
        }
    EXPECT_LE (worst, 1);

    // Saved and loaded again, the painting renders the same pixels.
    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_EQ (0, filter->saveToXml (xml));
    BitmapEditorFilter::Ptr loaded (new BitmapEditorFilter ("Loaded", {}));
    ASSERT_EQ (0, loaded->loadFromXml (xml.get()));
    graph->addFilter (loaded.get(), "Loaded");
    ASSERT_EQ (0, graph->connectPins (finalSource->getOutputPin (0), loaded->getInputPin (0)));
    finalSource->invalidate();
    // No tolerance here: the loaded filter gets the same source and must repeat the first render
    // exactly, so everything the fill needs has to be in the XML.
    EXPECT_TRUE (samePixels (final.get(), loaded->getOutputPin (0)->getResult (Rect (80, 60)).get()));
}

TEST_F (PaintingSessionTest, AnUndoneFillLeavesThePaintingThatRendersFinal)
{
    ASSERT_EQ (0, filter->openInBitmapEditor (&control));
    control.invokeCommand (BitmapEditorControl::rectangleFillTool);
    auto* tool = dynamic_cast<RectangleFillTool*> (control.getEditor().getCurrentTool());
    ASSERT_NE (nullptr, tool);
    control.setSelectedColor (juce::Colours::red);
    tool->canvasMouseDown ({ 4, 5 });
    tool->canvasMouseDrag ({ 14, 15 });
    tool->canvasMouseUp ({ 14, 15 });
    control.getUndoManager().undo();
    // The undone step is still in the history when the painting is handed over, but it must not be
    // part of what the filter renders.
    control.commitChanges (true, true);   // keeps the undone step for a redo
    auto final = renderFinal();
    ASSERT_NE (nullptr, final);
    // (12, 14) lies inside the area the fill would cover at the final size, 8 to 27 by 10 to 29,
    // so a leftover of the undone step would show here as something other than white.
    EXPECT_EQ (0xffffffffu, final->getPixelWord (12, 14));
}

TEST_F (PaintingSessionTest, ALayerMaskPaintedThroughTheResultFilterCompositesAsPainted)
{
    // The document's own masks, which record their painting.
    alphaMaps.reset();
    // Installed before the layer is added, so masks made from here on are document maps. The
    // temporary pointer from createMap() lives until the end of the expression, so the map
    // survives until the returned pointer holds its own reference.
    alphaMaps.emplace ([] { return AlphaMap::Ptr (DocumentAlphaMap::createMap().get()); });
    auto* result = resultOf (*graph);
    ASSERT_NE (nullptr, result);
    auto layer = addColourLayer (*graph, 0xff806040u, 40, 30);
    ASSERT_NE (nullptr, renderResult (*result, Rect (40, 30)));

    // The result filter opens the control by itself, and the session belongs to it and not to the
    // layer, as the id below shows.
    result->editLayerMask (0, true);
    ASSERT_EQ (result->getGlobalId(), control.getEditedObjectId());
    EXPECT_EQ (1, control.getMaskEditing());
    ASSERT_NE (nullptr, control.getCanvasImage());

    // Black over the left half of the mask with the rectangle fill, then the session ends.
    ASSERT_TRUE (control.invokeCommand (BitmapEditorControl::rectangleFillTool));
    auto* tool = dynamic_cast<RectangleFillTool*> (control.getEditor().getCurrentTool());
    ASSERT_NE (nullptr, tool);
    control.setSelectedColor (juce::Colours::black);
    // The rectangle covers columns 0 to 19 over the full height of 30, the left half of the mask.
    tool->canvasMouseDown ({ 0, 0 });
    tool->canvasMouseDrag ({ 20, 30 });
    tool->canvasMouseUp ({ 20, 30 });
    // Copied before the session ends, so the comparison doesn't depend on the control keeping its
    // canvas afterwards.
    const auto painted = XImage::copy (control.getCanvasImage(), nullptr);
    control.endSession();

    auto composite = renderResult (*result, Rect (40, 30));
    ASSERT_NE (nullptr, composite);
    // The layer shows where the painted mask is not black, and only there.
    for (int x : { 2, 10, 18, 25, 35 })
        EXPECT_EQ (painted->getPixelWord (x, 15) == 0xff000000u, composite->getPixelWord (x, 15) != 0xff806040u)
            << x << " mask " << std::hex << painted->getPixelWord (x, 15) << " composite " << composite->getPixelWord (x, 15);
    // The loop alone would also pass if nothing had been painted and the layer showed everywhere.
    // These fixed points require that column 10 really is black and hidden, and that column 35
    // still shows the layer.
    EXPECT_EQ (0xff000000u, painted->getPixelWord (10, 15));
    EXPECT_EQ (0xff806040u, composite->getPixelWord (35, 15));   // unpainted: the layer shows
    EXPECT_NE (0xff806040u, composite->getPixelWord (10, 15));
}

TEST_F (BitmapEditorControlTest, BrushPropertiesOpenThePaletteAndPresetsScaleToTheImage)
{
    // Unlike the preset's 2000 x 1000, this picture is taller than wide, which tells the possible
    // ways of scaling apart.
    open (0, 500, 800);
    control.invokeCommand (BitmapEditorControl::brushProperties);
    auto* palette = control.getBrushPropertiesPalette();
    ASSERT_NE (palette, nullptr);
    EXPECT_TRUE (palette->getWindow().isVisible());

    // 10 at 2000 x 1000 is 5 at 500 x 800; without a recorded size it stays
    for (auto [w, h, expected] : { std::tuple<int, int, float> { 2000, 1000, 5.0f }, { 0, 1000, 10.0f } })
    {
        BrushPreset preset ("Scaled");
        preset.setCreationSize (w, h);
        preset.getProperties().setValue ("brushSizeInFinalImageSys", "10");
        control.applyBrushPreset (preset);
        EXPECT_FLOAT_EQ (control.getPaintToolsModel().getFloatValue ("Size"), expected) << w;
    }
}
