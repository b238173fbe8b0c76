// The row widget: groups, layout, rows, selection, the click timer and renaming.

#include "tests/ui/browsers/BrowserTestSupport.h"

namespace quill::test
{
    namespace
    {
        class WidgetTest : public BrowserTest
        {
        protected:
            void SetUp() override
            {
                BrowserTest::SetUp();
                widget.addListener (&listener);
                widget.setSize (300, 400);
            }

            FakeElement::Ptr element (const juce::String& name, int category = 1, int flags = 0, int thumbnails = 0)
            {
                FakeElement::Ptr e (new FakeElement (name, category, flags, thumbnails));
                elements.add (e);
                return e;
            }

            void press (ObjectVisual& row, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
            {
                row.mouseDown (mouseAt (row, p, mods));
                row.mouseUp (mouseAt (row, p, mods));
            }

            juce::ReferenceCountedArray<FakeElement> elements;
            RecordingListener listener;
            ObjectBrowserWidget widget { ObjectBrowserWidget::reorderRows };
        };
    }

    TEST_F (WidgetTest, GroupsAreSortedByIdAndAnnounceTheirRows)
    {
        auto bg = element ("bg"), scene = element ("scene", 4), fg = element ("fg"), guide = element ("guide", 8), layer = element ("layer", 0);
        widget.addBackgroundElement (bg.get());
        widget.add3DElement (scene.get());
        widget.addForegroundElement (fg.get());
        widget.addCompositingGuideElement (guide.get());
        widget.addLayerElement (layer.get());
        EXPECT_EQ (listener.take(), "added null bg|added null scene|added null fg|added null guide|added null layer");

        juce::StringArray names;
        for (auto* g : widget.getGroups())
            names.add (juce::String (g->id) + " " + g->getName() + " " + g->shortName);
        EXPECT_EQ (names.joinIntoString ("|"), "0 Layers L|1 CG CG|2 Foreground FG|3 3D 3D|4 Background BG");
        EXPECT_EQ (widget.getContent().getHeight(), 5 * 40);
        EXPECT_EQ (widget.findRow (layer.get())->getY(), 0);
        EXPECT_EQ (widget.findRow (bg.get())->getY(), 160);
        EXPECT_EQ (widget.findGroup (4)->getBounds(), juce::Rectangle<int> (0, 160, 0, 40));
    }

    TEST_F (WidgetTest, BrowserFlagsShapeTheChildRows)
    {
        auto parent = element ("parent"), shown = element ("shown"), noRow = element ("no row", 1, ObjectBrowserWidget::noRowUnderParent);
        auto grand = element ("grand");
        parent->children.add (shown);
        parent->children.add (noRow);
        shown->children.add (grand);
        auto closed = element ("closed", 1, ObjectBrowserWidget::noChildRows);
        closed->children.add (element ("hidden child"));
        auto open = element ("open", 1, ObjectBrowserWidget::startsExpanded);
        open->children.add (element ("open child"));

        for (auto& e : { parent, closed, open })
            widget.addForegroundElement (e.get());

        EXPECT_EQ (widget.findRow (noRow.get()), nullptr);
        EXPECT_EQ (widget.findRow (closed.get())->rows.size(), 0);
        ASSERT_NE (widget.findRow (grand.get()), nullptr);

        // Collapsed children are hidden and take no space; the expanded row shows its child.
        EXPECT_FALSE (widget.findRow (shown.get())->isVisible());
        EXPECT_FALSE (widget.findRow (grand.get())->isVisible());
        EXPECT_TRUE (widget.findRow (open.get())->expanded);
        EXPECT_TRUE (widget.findRow (open.get())->toggle.getState());
        auto* openChild = widget.findRow (open->children[0].get());
        EXPECT_TRUE (openChild->isVisible());
        EXPECT_EQ (openChild->getBounds(), juce::Rectangle<int> (0, 120, 300, 40));
        EXPECT_EQ (widget.getContent().getHeight(), 160);
    }

    TEST_F (WidgetTest, EmptyOrZeroSizedWidgetsLayOutNothing)
    {
        widget.layoutRows();
        EXPECT_EQ (widget.getContent().getHeight(), 0);

        ObjectBrowserWidget flat (0);
        flat.setSize (300, 0);
        auto e = element ("a");
        flat.addForegroundElement (e.get());
        EXPECT_EQ (flat.findRow (e.get())->getBounds(), juce::Rectangle<int>());
        EXPECT_FALSE (flat.findRow (e.get())->isVisible());
    }

    TEST_F (WidgetTest, RowLayoutPlacesTriangleThumbnailsEyeAndLabel)
    {
        auto plain = element ("plain"), layer = element ("masked", 0, 0, 2), parent = element ("parent", 1, 0, 1);
        parent->children.add (element ("child"));
        for (auto& e : { plain, layer, parent })
            widget.addForegroundElement (e.get());

        auto* row = widget.findRow (plain.get());
        EXPECT_FALSE (row->toggle.isVisible());
        EXPECT_EQ (row->eyeRect, juce::Rectangle<int> (10, 14, 20, 11));
        EXPECT_EQ (row->label.getBounds(), juce::Rectangle<int> (35, 4, 300 - 35 - 18, 32));

        auto* masked = widget.findRow (layer.get());
        EXPECT_EQ (masked->eyeRect.getX(), 10 + 2 * 41);
        EXPECT_EQ (masked->label.getX(), 10 + 2 * 41 + 25);

        auto* withChildren = widget.findRow (parent.get());
        EXPECT_TRUE (withChildren->toggle.isVisible());
        EXPECT_EQ (withChildren->toggle.getBounds(), juce::Rectangle<int> (10, 15, 10, 10));
        EXPECT_EQ (withChildren->eyeRect.getX(), 30 + 41);

        // Layer mode leaves room for the side zones.
        ObjectBrowserWidget layers (ObjectBrowserWidget::layerMode);
        layers.setSize (300, 200);
        layers.addLayerElement (plain.get());
        EXPECT_EQ (layers.findRow (plain.get())->label.getBounds(), juce::Rectangle<int> (35, 1, 300 - 70 - 4, 32));
    }

    TEST_F (WidgetTest, PaintedThumbnailsSitThirtyNinePixelsApartAndNullOnesStayEmpty)
    {
        auto layer = element ("masked", 0, 0, 2);
        widget.addLayerElement (layer.get());
        auto* row = widget.findRow (layer.get());
        {
            juce::Image image (juce::Image::ARGB, 300, 40, true);
            juce::Graphics g (image);
            row->paint (g);
        }
        ASSERT_EQ (row->thumbRects.size(), 2);
        EXPECT_EQ (row->thumbRects[0], juce::Rectangle<int> (10, 3, 34, 34));
        EXPECT_EQ (row->thumbRects[1], juce::Rectangle<int> (49, 3, 34, 34));
        EXPECT_EQ (row->thumbnailAt (20, 20), 0);
        EXPECT_EQ (row->thumbnailAt (10, 20), -1);   // the border is outside
        EXPECT_EQ (row->thumbnailAt (60, 20), 1);

        layer->nullThumbnails.add (0);   // a preview whose lock is busy
        {
            juce::Image image (juce::Image::ARGB, 300, 40, true);
            juce::Graphics g (image);
            row->paint (g);
        }
        ASSERT_EQ (row->thumbRects.size(), 1);
        EXPECT_EQ (row->thumbRects[0], juce::Rectangle<int> (49, 3, 34, 34));
    }

    TEST_F (WidgetTest, LabelFollowsARenameAndModesChangeTheNextLayout)
    {
        auto e = element ("old");
        widget.addForegroundElement (e.get());
        auto* row = widget.findRow (e.get());
        e->rename ("new");
        EXPECT_EQ (row->label.getText(), "new");
        EXPECT_EQ (widget.findRow (e.get()), row);

        setThumbnailMode (5);
        widget.layoutRows();
        EXPECT_EQ (row->getHeight(), 100);
    }

    TEST_F (WidgetTest, ClickingSelectsOneRowAndASlowSecondClickReannounces)
    {
        auto a = element ("a", 1, 0, 1), b = element ("b");
        widget.addForegroundElement (a.get());
        widget.addForegroundElement (b.get());
        listener.take();
        auto* rowA = widget.findRow (a.get());
        auto* rowB = widget.findRow (b.get());
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        { juce::Graphics g (image); rowA->paint (g); }

        press (*rowA, { 200, 20 });
        EXPECT_EQ (listener.take(), "selection a mouse -1");
        press (*rowB, { 200, 20 });
        EXPECT_EQ (listener.take(), "selection b mouse -1");
        EXPECT_FALSE (rowA->selected);
        EXPECT_EQ (widget.getSelectedElement(), b.get());

        press (*rowA, { 200, 20 });
        listener.take();
        press (*rowA, { 20, 20 });   // on the thumbnail of the selected row
        EXPECT_EQ (listener.take(), "");
        pumpMessages (700);
        EXPECT_EQ (listener.take(), "selection a null 0");

        // A double click instead: no delayed announcement.
        press (*rowA, { 20, 20 });
        rowA->mouseDoubleClick (mouseAt (*rowA, { 20, 20 }, leftButton, 2));
        pumpMessages (700);
        EXPECT_EQ (listener.take(), "thumbnail double a 0");

        press (*rowA, { 200, 20 });
        auto onLabel = mouseAt (rowA->label, { 5, 5 }, leftButton, 2, {}, false, &rowA->label);
        rowA->mouseDoubleClick (onLabel);
        pumpMessages (700);
        EXPECT_EQ (listener.take(), "name double a");
    }

    TEST_F (WidgetTest, RightReleaseAsksForTheMenuAndTheEyeForVisibility)
    {
        auto a = element ("a");
        widget.addForegroundElement (a.get());
        auto* row = widget.findRow (a.get());
        listener.take();
        press (*row, { 200, 20 }, rightButton);
        EXPECT_EQ (listener.take(), "selection a mouse -1|menu a");
        press (*row, { 15, 20 });
        EXPECT_EQ (listener.take(), "eye a");
        EXPECT_TRUE (a->visible);   // the widget leaves the change to its listener
    }

    TEST_F (WidgetTest, SelectingAHiddenChildExpandsItsAncestorsFirst)
    {
        auto top = element ("top"), middle = element ("middle"), leaf = element ("leaf");
        top->children.add (middle);
        middle->children.add (leaf);
        widget.addForegroundElement (top.get());
        listener.take();
        widget.selectElement (leaf.get(), true);
        EXPECT_EQ (listener.take(), "selection top null -1|selection middle null -1|selection leaf null -1");
        EXPECT_TRUE (widget.findRow (leaf.get())->isVisible());
        EXPECT_EQ (widget.getSelectedElement(), leaf.get());
        EXPECT_FALSE (widget.findRow (top.get())->selected);

        widget.selectElement (top.get(), false);
        EXPECT_EQ (listener.take(), "");
        EXPECT_TRUE (widget.findRow (leaf.get())->selected);   // without notify nothing else is deselected
    }

    TEST_F (WidgetTest, BlockedInteractionStillLetsKeysDelete)
    {
        auto a = element ("a");
        widget.addForegroundElement (a.get());
        auto* row = widget.findRow (a.get());
        listener.take();
        listener.interactive = false;
        press (*row, { 200, 20 });
        press (*row, { 200, 20 }, rightButton);
        row->mouseDoubleClick (mouseAt (*row, { 200, 20 }, leftButton, 2));
        row->mouseDrag (mouseAt (*row, { 200, 40 }, leftButton, 1, { 200, 20 }, true));
        EXPECT_EQ (listener.take(), "");

        EXPECT_TRUE (row->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
        EXPECT_TRUE (row->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
        EXPECT_FALSE (row->keyPressed (juce::KeyPress ('a')));
        EXPECT_EQ (listener.take(), "delete a|delete a");

        widget.selectElement (a.get(), false);
        widget.deleteSelected();
        EXPECT_EQ (listener.take(), "delete a");
    }

    TEST_F (WidgetTest, RenameReportsOnceOnReturnAndNothingOnEscape)
    {
        auto a = element ("a"), b = element ("b");
        widget.addForegroundElement (a.get());
        widget.addForegroundElement (b.get());
        listener.take();
        juce::Component host;
        host.setSize (300, 400);
        host.addAndMakeVisible (widget);
        auto* row = widget.findRow (a.get());
        const auto labelBounds = row->label.getBounds();

        widget.beginRename (a.get(), &listener);
        auto* editor = row->label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (row->label.getBounds(), juce::Rectangle<int> (35, 4, 300 - 35 - 4, 32));
        editor->setText ("renamed", false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (50);
        EXPECT_EQ (listener.take(), "edited a renamed");

        widget.beginRename (a.get(), &listener);
        editor = row->label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText ("discarded", false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpMessages (50);
        EXPECT_EQ (listener.take(), "");

        // A rename of another row ends the first editor and restores its label.
        widget.beginRename (a.get(), &listener);
        widget.beginRename (b.get(), &listener);
        EXPECT_EQ (row->getInplaceEditor(), nullptr);
        EXPECT_EQ (row->label.getCurrentTextEditor(), nullptr);
        EXPECT_EQ (row->label.getBounds(), labelBounds);
        EXPECT_NE (widget.findRow (b.get())->getInplaceEditor(), nullptr);
        EXPECT_EQ (listener.take(), "");
        host.removeChildComponent (&widget);
    }

    TEST_F (WidgetTest, ClearKeepsOrDeletesTheRows)
    {
        auto a = element ("a");
        widget.addForegroundElement (a.get());
        juce::Array<juce::Component*> kept;
        widget.clear (&kept);
        EXPECT_EQ (widget.getGroups().size(), 0);
        EXPECT_EQ (kept.size(), 2);   // the group and the row
        for (auto* c : kept)
            delete c;
        EXPECT_EQ (a->getReferenceCount(), 2);   // the test's two pointers: the row let go

        widget.addForegroundElement (a.get());
        widget.clear();
        EXPECT_EQ (widget.getContent().getNumChildComponents(), 0);
        EXPECT_EQ (widget.findRow (a.get()), nullptr);

        // Rows kept past a clear may be deleted after their widget is gone.
        juce::Array<juce::Component*> orphans;
        {
            ObjectBrowserWidget shortLived (0);
            shortLived.addForegroundElement (a.get());
            shortLived.clear (&orphans);
        }
        for (auto* c : orphans)
            delete c;
        EXPECT_EQ (a->getReferenceCount(), 2);
    }

    TEST_F (WidgetTest, ARowThatLostItsChildrenPaintsItsThumbnailsWhereTheLayoutPutThem)
    {
        auto holder = element ("holder", 1, 0, 1), child = element ("child");
        holder->children.add (child);
        widget.addForegroundElement (holder.get());
        widget.selectElement (child.get(), false);
        widget.moveSelectionUp();   // out of the holder, above it
        auto* row = widget.findRow (holder.get());
        ASSERT_TRUE (row->rows.isEmpty());
        EXPECT_FALSE (row->toggle.isVisible());
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        { juce::Graphics g (image); row->paint (g); }
        ASSERT_EQ (row->thumbRects.size(), 1);
        EXPECT_EQ (row->thumbRects[0].getX(), 10);
        EXPECT_EQ (row->eyeRect.getX(), 10 + 41);
    }
}

namespace quill::test
{
    TEST_F (BrowserTest, ScrollingStepsOneRowAndSelectingScrollsTheRowIntoView)
    {
        ObjectBrowserWidget widget (0);
        widget.setSize (300, 100);
        juce::ReferenceCountedArray<FakeElement> rows;
        for (int i = 0; i < 10; ++i)
        {
            rows.add (new FakeElement ("row " + juce::String (i)));
            widget.addLayerElement (rows.getLast().get());
        }
        auto& view = widget.getViewport();
        widget.scrollUpOneRow();
        EXPECT_EQ (view.getViewPositionY(), 0);
        widget.scrollDownOneRow();
        EXPECT_EQ (view.getViewPositionY(), 40);
        for (int i = 0; i < 10; ++i)
            widget.scrollDownOneRow();
        EXPECT_EQ (view.getViewPositionY(), 400 - view.getViewHeight());

        widget.selectElement (rows[1].get(), false);
        EXPECT_EQ (view.getViewPositionY(), 40);    // the row's top at the view's top
        widget.selectElement (rows[6].get(), false);
        EXPECT_EQ (view.getViewPositionY(), 280 - view.getViewHeight());   // its bottom at the view's bottom
    }
}
