// The canvas-size-and-rescale question and the check list box.

#include "shell/CanvasSizeAndStyleScaleDialog.h"
#include "shell/CanvasSizeAndStyleScaleOptions.h"
#include "shell/CheckListBox.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "graph/sources/ImageSourceServices.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        class CanvasQuestion : public ::testing::Test
        {
        protected:
            CanvasQuestion()
            {
                // The properties must exist before the keys are removed. Removing them makes each
                // test start without stored answers, whatever an earlier one saved.
                createAppProperties();
                for (auto* key : { "canvassizeandstylescale.canvassizehandling", "canvassizeandstylescale.rescaleStyles",
                                   "canvassizeandstylescale.dontdisplayagain" })
                    AppSettings::remove (key);
            }
            // The plugin flag and the question switch outlive the fixture, so both are put back
            // here even when a test stops half way.
            ~CanvasQuestion() override   { AppFlags::pluginMode.store (false); setCanvasSizeQuestionEnabled (true); destroyAppProperties(); }

            /** Answers the next dialog by clicking the toggles given. */
            void answerWith (std::function<void (CanvasSizeAndStyleScaleDialog&)> clicks)
            {
                ScriptedDialogService::Answer a;
                a.result = 1;
                // Runs later, while the dialog is being asked, so `clicks` is captured by value:
                // the parameter is gone by then. The newest recorded call is the one being
                // answered, and its parent is the dialog. Visibility is noted before the clicks
                // can change anything.
                a.action = [this, clicks]
                {
                    auto* d = dynamic_cast<CanvasSizeAndStyleScaleDialog*> (dialogs.getCalls().back().parent);
                    ASSERT_NE (nullptr, d);
                    shown = d->rescaleButton.isVisible();
                    clicks (*d);
                };
                dialogs.addAnswer (a);
            }

            ScriptedDialogService dialogs;
            // Declared after `dialogs` so that it is destroyed first, while the service it refers
            // to still exists.
            ScopedDialogService installed { dialogs };
            bool shown = false;
        };
    }

    TEST_F (CanvasQuestion, PluginModeAndDisabledQuestionAnswerWithoutAsking)
    {
        AppFlags::pluginMode.store (true);
        CanvasSizeAndStyleScaleOptions plugin;
        // Starts as true so that the false expected below can only come from ask() clearing it.
        plugin.rescaleStyles = true;
        plugin.ask();
        EXPECT_EQ (1, plugin.canvasSizeHandling);
        EXPECT_FALSE (plugin.rescaleStyles);
        // Cleared again so that the next part exercises the disabled question alone.
        AppFlags::pluginMode.store (false);

        EXPECT_TRUE (setCanvasSizeQuestionEnabled (false));
        CanvasSizeAndStyleScaleOptions disabled;
        disabled.ask();
        EXPECT_EQ (0, disabled.canvasSizeHandling);
        // Covers both ask() calls above: neither reached the dialog service.
        EXPECT_TRUE (dialogs.getCalls().empty());
        EXPECT_FALSE (AppSettings::contains ("canvassizeandstylescale.canvassizehandling")) << "nothing stored";
    }

    TEST_F (CanvasQuestion, AnAlwaysAnswerIsKeptForLaterQuestions)
    {
        answerWith ([] (CanvasSizeAndStyleScaleDialog& d)
        {
            d.keepButton.setToggleState (true, juce::sendNotificationSync);
            d.dontDisplayButton.setToggleState (true, juce::sendNotificationSync);
        });
        CanvasSizeAndStyleScaleOptions first;
        first.ask();
        EXPECT_EQ (1, first.canvasSizeHandling);
        EXPECT_TRUE (first.dontDisplayAgain);
        EXPECT_TRUE (shown);

        CanvasSizeAndStyleScaleOptions later;
        // Checked before any ask(), so the value was loaded from the settings on construction.
        EXPECT_TRUE (later.dontDisplayAgain);
        later.canvasChoiceOffered = true;
        // The fallback 2 differs from the 1 chosen above, so the 1 expected at the end shows that
        // the first answer was stored.
        later.canvasSizeHandling = AppSettings::getInt ("canvassizeandstylescale.canvassizehandling", 2);
        later.ask();
        EXPECT_EQ (1u, dialogs.getCalls().size()) << "not asked again";
        EXPECT_EQ (1, later.canvasSizeHandling);
    }

    TEST_F (CanvasQuestion, AHiddenRescaleToggleKeepsTheLoadedValue)
    {
        // Code can switch a hidden toggle on. The question must still leave rescaleStyles at the
        // false it came with, since the user was never offered that choice.
        answerWith ([] (CanvasSizeAndStyleScaleDialog& d) { d.rescaleButton.setToggleState (true, juce::sendNotificationSync); });
        CanvasSizeOptions graphForm;
        graphForm.offerRescaleStyles = false;
        graphForm.rescaleStyles = false;
        CanvasSizeAndStyleScaleOptions::askFor (graphForm);
        EXPECT_FALSE (shown);
        EXPECT_FALSE (graphForm.rescaleStyles);
        EXPECT_EQ (2, graphForm.canvasSizeHandling);
    }

    TEST (CheckListBox, RowsTicksKeysAndMoves)
    {
        CheckListBox list (1);
        list.setRowHeight (22);
        list.addRow ("Round", false, "round");
        list.addRow ("Flat", true, "Flat");
        list.addRow ("Fan", false, "fan");

        // Keys are matched without regard to case: "FLAT" finds the row stored as "Flat".
        EXPECT_TRUE (list.isTicked ("FLAT"));
        EXPECT_FALSE (list.isTicked ("missing"));
        // An unknown key is ignored and adds no row, as the three keys listed further down
        // confirm.
        list.setTicked ("missing", true);
        list.setTicked ("ROUND", true);
        EXPECT_TRUE (list.isTicked ("round"));
        EXPECT_EQ (2, list.indexOfKey ("FAN"));
        EXPECT_EQ (-1, list.indexOfKey ("x"));

        // Only a click within the tick box counts: x = 5 hits it, while 18 lies beyond it and 3
        // before it.
        EXPECT_TRUE (list.clickRow (2, { 5, 5 }));
        EXPECT_TRUE (list.isTicked ("fan"));
        EXPECT_FALSE (list.clickRow (2, { 18, 5 })) << "beyond the tick box";
        EXPECT_FALSE (list.clickRow (2, { 3, 5 }));

        // The first row can't go up nor the last one down; both calls answer false and leave the
        // order alone.
        EXPECT_FALSE (list.moveUp (0));
        EXPECT_FALSE (list.moveDown (2));
        EXPECT_TRUE (list.moveDown (0));
        // Row 0 has changed places with row 1. The keys come back in the spelling they were added
        // with, whatever case the lookups used.
        EXPECT_EQ (juce::StringArray ({ "Flat", "round", "fan" }), list.getKeys());

        struct Seen : CheckListBoxListener
        {
            // Reads the key back from the list instead of using the row number, so the selection
            // must already be in place when listeners are called.
            void rowSelected (CheckListBox& l, int) override   { key = l.getSelectedKey(); }
            juce::String key;
        } seen;
        list.addListener (&seen);
        list.selectKey ("FAN");
        EXPECT_EQ ("fan", seen.key);
        // `seen` is destroyed before `list`, so it is taken off while both exist.
        list.removeListener (&seen);

        CheckListBox plain (0);
        plain.setRowHeight (22);
        plain.addRow ("A", false, "a");
        // The same point ticked a row in the list above; built with 0, the box has nothing to tick
        // there.
        EXPECT_FALSE (plain.clickRow (0, { 5, 5 })) << "no check boxes";
        // "fan" was still selected, so this shows that clearing the rows drops the selection too.
        list.clearRows();
        EXPECT_EQ (juce::String(), list.getSelectedKey());
    }
}
