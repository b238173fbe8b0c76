// Moving rows with the buttons, dragging rows, styles and files onto the widget.

#include "tests/ui/browsers/BrowserTestSupport.h"

namespace quill::test
{
    namespace
    {
        using Details = juce::DragAndDropTarget::SourceDetails;

        // Members are destroyed in reverse order of declaration: the widget first, then the
        // listener it was given, then the elements its rows stand for. Keep elements and listener
        // above widget, so that the widget never outlives what it refers to.
        class MoveTest : public BrowserTest
        {
        protected:
            void SetUp() override
            {
                BrowserTest::SetUp();
                widget.addListener (&listener);
                widget.setDragDescriptionSuffix ("objectbrowser");
                widget.setSize (300, 600);
            }

            // The group numbers used below are 1 for guides, 2 for Foreground, 3 for the 3-D rows
            // and 4, by way of the default case, for Background. The category is a separate value:
            // 1 for 2-D elements, 4 for 3-D ones and 8 for guides. The raw pointer stays valid for
            // the whole test because elements holds a reference.
            IObjectBrowserElement* add (int group, const juce::String& name, int category, int flags = 0)
            {
                FakeElement::Ptr e (new FakeElement (name, category, flags));
                elements.add (e);
                switch (group)
                {
                    case ObjectBrowserWidget::foregroundGroup: widget.addForegroundElement (e.get()); break;
                    case ObjectBrowserWidget::sceneGroup:      widget.add3DElement (e.get()); break;
                    case ObjectBrowserWidget::guidesGroup:     widget.addCompositingGuideElement (e.get()); break;
                    default:                                   widget.addBackgroundElement (e.get()); break;
                }
                return e.get();
            }

            /** Group short names with their rows, e.g. "FG: a b|3D: s". */
            juce::String layout() const
            {
                // Only the top-level rows of each group are listed, so a row moved into another
                // one vanishes from the text. A group without rows still shows, as "FG: ".
                juce::StringArray out;
                for (auto* g : widget.getGroups())
                {
                    juce::StringArray names;
                    for (auto* r : g->rows)
                        names.add (r->getElement()->getName());
                    out.add (g->shortName + ": " + names.joinIntoString (" "));
                }
                return out.joinIntoString ("|");
            }

            ObjectVisual* row (IObjectBrowserElement* e)  { return widget.findRow (e); }

            /** Hovers a row drag at y in the target and answers the drop state. */
            int hover (IObjectBrowserElement* target, IObjectBrowserElement* dragged, int y, int x = 150,
                       const juce::String& description = "objectvisual-objectbrowser")
            {
                // The source component is the dragged row, or null for a style. The position is
                // relative to the target row: y = 2 falls in its upper zone, 20 in the middle and
                // 38 in the lower one. The state is 1 for above, 2 for into, 3 for below and 0 for
                // no marker.
                Details details (description, dragged != nullptr ? row (dragged) : nullptr, { x, y });
                row (target)->itemDragMove (details);
                return row (target)->dropState;
            }

            juce::ReferenceCountedArray<FakeElement> elements;
            RecordingListener listener;
            ObjectBrowserWidget widget { ObjectBrowserWidget::reorderRows };
        };
    }

    TEST_F (MoveTest, MovesSwapWithinAGroupAndRenumberEveryTopLevelRow)
    {
        auto* a = add (2, "a", 1);
        auto* b = add (2, "b", 1);
        auto* s = add (3, "s", 4);
        widget.selectElement (b, false);
        listener.take();
        widget.moveSelectionUp();
        EXPECT_EQ (layout(), "FG: b a|3D: s");
        // The numbering runs on across the groups: b gets 0, a gets 1, and s, whose own group did
        // not change, is still told 2.
        EXPECT_EQ (listener.take(), "removed null b|added null b|index b 0|index a 1|index s 2");
        widget.moveSelectionDown();
        EXPECT_EQ (layout(), "FG: a b|3D: s");
        juce::ignoreUnused (a);
    }

    TEST_F (MoveTest, MovesOutOfTheEndGroupsCreateTheOtherGroup)
    {
        auto* a = add (2, "a", 1);
        auto* s = add (3, "s", 4);
        juce::ignoreUnused (s);
        widget.selectElement (a, false);
        // A 2-D element skips the 3-D group: from the last place in Foreground it goes straight to
        // Background, and back again on the way up.
        widget.moveSelectionDown();
        // Foreground lost its last row and is gone; Background (id 4) was made for it.
        EXPECT_EQ (layout(), "3D: s|BG: a");
        EXPECT_EQ (widget.getGroups().getLast()->id, 4);

        widget.moveSelectionUp();
        EXPECT_EQ (layout(), "FG: a|3D: s");
    }

    TEST_F (MoveTest, FixedRowsNeverMoveAndNothingLandsAboveThem)
    {
        auto* fixed = add (2, "fixed", 1, ObjectBrowserWidget::fixedRow);
        auto* b = add (2, "b", 1);
        widget.selectElement (fixed, false);
        widget.moveSelectionDown();
        EXPECT_EQ (layout(), "FG: fixed b");
        // Selecting may itself report something; the take() below discards it, so the empty string
        // further down shows that the refused move reported nothing.
        widget.selectElement (b, true);
        listener.take();
        widget.moveSelectionUp();
        EXPECT_EQ (layout(), "FG: fixed b");
        EXPECT_EQ (listener.take(), "");

        // A drop above the fixed row shows no marker.
        EXPECT_EQ (hover (fixed, b, 2), 0);
        EXPECT_EQ (hover (fixed, b, 39), 3);
    }

    TEST_F (MoveTest, MovesIntoAndOutOfARowMirrorTheElementsChildren)
    {
        auto* holder = add (2, "holder", 1);
        auto* c = add (2, "c", 1);
        // Set after the row was added, so the widget has to ask the element at the time of the
        // move. Without it the move up would be a plain swap, as between a and b in the first
        // test.
        dynamic_cast<FakeElement*> (holder)->acceptsChildren = true;
        widget.selectElement (c, false);
        listener.take();
        widget.moveSelectionUp();   // the row above takes it as its last child
        EXPECT_EQ (layout(), "FG: holder");
        EXPECT_EQ (dynamic_cast<FakeElement*> (holder)->log.joinIntoString ("|"), "add c");
        EXPECT_EQ (row (c)->parent, row (holder));
        // c leaves the top level (parent null) and is added under holder, which has index 0 as the
        // first top-level row. startsWith leaves room for further reports after that.
        EXPECT_TRUE (listener.take().startsWith ("removed null c|added holder c|index holder 0"));
    }

    TEST_F (MoveTest, RowDragsFollowTheCategoryRules)
    {
        auto* fg = add (2, "fg", 1);
        auto* s1 = add (3, "s1", 4);
        auto* s2 = add (3, "s2", 4);
        auto* s3 = add (3, "s3", 4);
        auto* bg = add (4, "bg", 1);

        // Foreground lies above the 3-D rows and Background below them, so a 2-D row can only be
        // placed at the outer edges of the 3-D block. Over itself the upper zone gives 2 instead
        // of 1.
        const struct { IObjectBrowserElement* target; IObjectBrowserElement* dragged; int y; int state; } cases[] {
            { s1, fg, 2, 1 },  { s1, fg, 20, 0 }, { s1, fg, 38, 0 },   // topmost 3-D row: above only
            { s3, fg, 38, 3 }, { s3, fg, 2, 0 },                       // bottommost: below only
            { s2, fg, 2, 0 },  { s2, fg, 38, 0 },                      // the middle one: no marker
            { fg, s1, 2, 0 },  { fg, s1, 20, 0 },                      // 3-D over 2-D: nothing
            { bg, fg, 2, 1 },  { bg, fg, 20, 2 }, { bg, fg, 38, 3 },   // 2-D over 2-D
            { fg, fg, 2, 2 },                                          // over itself: stays into
        };
        for (auto& c : cases)
            EXPECT_EQ (hover (c.target, c.dragged, c.y), c.state) << c.target->getName() << " " << c.dragged->getName() << " " << c.y;

        // Dropped above the topmost 3-D row: the end of Foreground; below the bottommost: the start of Background.
        EXPECT_EQ (hover (s3, fg, 38), 3);
        listener.take();
        Details details ("objectvisual-objectbrowser", row (fg), { 150, 38 });
        row (s3)->itemDropped (details);
        // Unlike a move by button, the drop leaves the emptied Foreground group in place.
        EXPECT_EQ (layout(), "FG: |3D: s1 s2 s3|BG: fg bg");
        // With Foreground empty, s1 starts at 0 and fg, now first in Background, gets 3. In the
        // moved report s3 is the row dropped on and 1 means below it.
        EXPECT_EQ (listener.take(), "begin|removed null fg|added null fg|index s1 0|index s2 1|index s3 2|index fg 3|index bg 4|moved fg s3 1|end done token");

        EXPECT_EQ (hover (s1, fg, 2), 1);
        row (s1)->itemDropped (Details ("objectvisual-objectbrowser", row (fg), { 150, 2 }));
        EXPECT_EQ (layout(), "FG: fg|3D: s1 s2 s3|BG: bg");
    }

    TEST_F (MoveTest, RowDropsIntoRefusingRowsAndOntoThemselvesDoNothing)
    {
        auto* a = add (2, "a", 1);
        auto* b = add (2, "b", 1);
        // The marker shows 2 although acceptsChildren was not set on b; the refusal comes at the
        // drop, which then reports nothing, not even a begin.
        EXPECT_EQ (hover (b, a, 20), 2);
        listener.take();
        row (b)->itemDropped (Details ("objectvisual-objectbrowser", row (a), { 150, 20 }));
        EXPECT_EQ (listener.take(), "");
        row (a)->itemDropped (Details ("objectvisual-objectbrowser", row (a), { 150, 2 }));
        EXPECT_EQ (listener.take(), "");
        EXPECT_EQ (layout(), "FG: a b");
    }

    TEST_F (MoveTest, InterestNeedsTheSuffixOrAStyle)
    {
        auto* a = add (2, "a", 1);
        auto* r = row (a);
        // Styles are recognised without regard to case, and both as "Style" and as "Preset". A row
        // drag that carries another widget's suffix is refused by the row.
        for (auto [description, wanted] : { std::pair { "objectvisual-objectbrowser", true }, std::pair { "objectvisual-layerbrowser", false },
                                            std::pair { "style from styledb", true }, std::pair { "Preset from StyleDB", true },
                                            std::pair { "something", false } })
            EXPECT_EQ (r->isInterestedInDragSource (Details (juce::String (description), nullptr, {})), wanted) << description;
        // The widget itself differs from its rows in both respects: it accepts the foreign suffix
        // and refuses a style.
        EXPECT_TRUE (widget.isInterestedInDragSource (Details ("objectvisual-layerbrowser", nullptr, {})));
        EXPECT_FALSE (widget.isInterestedInDragSource (Details ("Style from StyleDB", nullptr, {})));
    }

    TEST_F (MoveTest, StylesOnObjectRowsComeWithoutPositionAndInLayerModeWithZones)
    {
        auto* a = add (2, "a", 1);
        // In reorder mode the upper zone has no meaning for a style: y = 2 gives 2, into the row,
        // and the two zeros in the report below are position and side.
        EXPECT_EQ (hover (a, nullptr, 2, 150, "Style from StyleDB"), 2);
        row (a)->itemDropped (Details ("Style from StyleDB", nullptr, { 150, 2 }));
        EXPECT_EQ (listener.take().fromLastOccurrenceOf ("|", false, false), "dropped Style from StyleDB a 0 0");

        ObjectBrowserWidget layers (ObjectBrowserWidget::layerMode);
        RecordingListener heard;
        layers.addListener (&heard);
        layers.setSize (300, 200);
        FakeElement::Ptr layer (new FakeElement ("layer"));
        layers.addLayerElement (layer.get());
        auto* r = layers.findRow (layer.get());
        const int labelLeft = r->label.getX();

        // Position is -1 above, 1 below and 0 in the middle; side is -1 left of the label and 1
        // right of it. The side wins over the height: at labelLeft - 5 and y = 2 the position is
        // 0, not -1.
        const struct { int x, y, position, side; } cases[] {
            { labelLeft + 5, 2, -1, 0 }, { labelLeft + 5, 38, 1, 0 }, { labelLeft + 5, 20, 0, 0 },
            { labelLeft - 5, 20, 0, -1 }, { labelLeft - 5, 2, 0, -1 }, { r->label.getRight() + 3, 20, 0, 1 } };
        for (auto& c : cases)
        {
            Details details ("Preset from StyleDB", nullptr, { c.x, c.y });
            r->itemDragMove (details);
            EXPECT_TRUE (r->styleDrag);
            heard.take();
            r->itemDropped (details);
            EXPECT_EQ (heard.take(), "dropped Preset from StyleDB layer " + juce::String (c.position) + " " + juce::String (c.side)) << c.x << "," << c.y;
            EXPECT_EQ (r->dropState, 0);
        }
    }

    TEST_F (MoveTest, AForegroundRowDroppedOnTheEmptyAreaGoesToTheEndOfBackground)
    {
        auto* a = add (2, "a", 1);
        add (2, "b", 1);
        add (3, "s", 4);
        add (1, "g", 8);
        add (4, "c", 1);
        listener.take();
        widget.itemDropped (Details ("objectvisual-objectbrowser", row (a), { 150, 500 }));
        EXPECT_EQ (layout(), "CG: g|FG: b|3D: s|BG: c a");
        // Foreground 1 + 3D 1 + CG 1 + Background 1 (before the append), plus one.
        EXPECT_EQ (listener.take(), "removed null a|added null a|index a 5");

        listener.take();
        widget.itemDropped (Details ("objectvisual-objectbrowser", row (a), { 150, 500 }));   // not a Foreground row
        EXPECT_EQ (listener.take(), "");
    }

    TEST_F (MoveTest, OnlyAcceptedFilesReachTheListener)
    {
        auto* a = add (2, "a", 1);
        const juce::StringArray files { "/tmp/one.JPG", "/tmp/two.txt", "/tmp/three.png" };
        EXPECT_FALSE (widget.isInterestedInFileDrag (files));
        EXPECT_FALSE (row (a)->isInterestedInFileDrag (files));

        widget.setAcceptedFileExtensions ("*.jpg;*.png;*.tif");
        // One acceptable file among the three is enough to take the drag; the drop then passes on
        // only the matching ones. Case does not matter, so one.JPG matches *.jpg.
        EXPECT_TRUE (widget.isInterestedInFileDrag (files));
        EXPECT_FALSE (widget.isInterestedInFileDrag ({ "/tmp/x.txt", "/tmp/noextension" }));
        listener.take();
        widget.filesDropped (files, 0, 0);
        // No row was hit, so the target is null and the position is 1; for a drop on a row in this
        // mode the report names the row and gives 0.
        EXPECT_EQ (listener.take(), "files /tmp/one.JPG,/tmp/three.png null 1 0");

        row (a)->fileDragMove (files, 150, 2);
        EXPECT_EQ (row (a)->dropState, 2);   // reorder mode: files go onto a row, never above or below
        row (a)->filesDropped (files, 150, 20);
        EXPECT_EQ (listener.take(), "files /tmp/one.JPG,/tmp/three.png a 0 0");
        EXPECT_EQ (row (a)->dropState, 0);
    }

    TEST_F (MoveTest, MarkersClearSoonAfterADragEnds)
    {
        auto* a = add (2, "a", 1);
        auto* b = add (2, "b", 1);
        EXPECT_EQ (hover (b, a, 2), 1);
        struct Container : juce::Component, juce::DragAndDropContainer {} container;
        // No drag runs in this container, so the timer finds it idle and clears the marker that
        // hover() left on b.
        DNDControllerTimer::getInstance().watch (&container, &widget);
        EXPECT_TRUE (DNDControllerTimer::getInstance().isWatching());
        // JUCE delivers timer callbacks through the message loop, so nothing would happen without
        // pumping it. The timer is a shared instance and must stop watching before container, a
        // local of this test, goes away.
        pumpMessages (250);
        EXPECT_FALSE (DNDControllerTimer::getInstance().isWatching());
        EXPECT_EQ (row (b)->dropState, 0);
    }
}

namespace quill::test
{
    // A drag starts only after 5 pixels, from an armed row that is not fixed (outside a drag
    // container the start is recognised but nothing is dragged).
    TEST_F (BrowserTest, RowDragsStartAfterFivePixelsFromArmedMovableRows)
    {
        ObjectBrowserWidget widget (ObjectBrowserWidget::reorderRows);
        widget.setSize (300, 200);
        FakeElement::Ptr movable (new FakeElement ("movable", 1)), fixed (new FakeElement ("fixed", 1, ObjectBrowserWidget::fixedRow));
        widget.addForegroundElement (movable.get());
        widget.addForegroundElement (fixed.get());

        // The limit includes 5 itself: 4 pixels leave the row armed, 5 start the drag and disarm
        // it. The fixed row is armed by the press like the other, yet stays so even after 30
        // pixels because its drag never starts.
        for (auto [element, distance, armedAfter] : { std::tuple { movable.get(), 4.0f, true }, std::tuple { movable.get(), 5.0f, false },
                                                      std::tuple { fixed.get(), 30.0f, true } })
        {
            auto* row = widget.findRow (element);
            row->mouseDown (mouseAt (*row, { 150, 10 }, leftButton));
            EXPECT_TRUE (row->dragArmed);
            row->mouseDrag (mouseAt (*row, { 150, 10 + distance }, leftButton, 1, { 150, 10 }, true));
            EXPECT_EQ (row->dragArmed, armedAfter) << element->getName() << " " << distance;
            // Ends the gesture, since the first two cases use the same row and each must begin
            // with a fresh press.
            row->mouseUp (mouseAt (*row, { 150, 10 + distance }, leftButton));
        }
    }
}
