// The layer mixer pad, the drop button and the string list box.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "ui/browsers/DropButton2.h"
#include "ui/browsers/Paramixer.h"
#include "shell/widgets/StringListBox.h"

namespace quill::test
{
    namespace
    {
        // Logs the pad's callbacks in the order they arrive. take() also empties the log, so each
        // check sees just what happened since the one before.
        struct PadCalls : ParamixerCallback
        {
            void dotsChanged (Paramixer*) override  { calls.add ("changed"); }
            void dragStarted (Paramixer*) override  { calls.add ("started"); }
            void dragEnded (Paramixer*) override    { calls.add ("ended"); }
            juce::String take()  { auto s = calls.joinIntoString ("|"); calls.clear(); return s; }
            juce::StringArray calls;
        };

        /** A pad of 200 x 100 with layer dots and the selector, arranged. */
        struct PadFixture
        {
            explicit PadFixture (int layers)
            {
                // The size comes before arrangeDots(), which works out the dots' positions from
                // it.
                pad.setSize (200, 100);
                for (int i = 0; i < layers; ++i)
                {
                    auto* dot = pad.dots.add (new ParamixerDot());
                    dot->name = "Layer " + juce::String (i + 1);
                }
                auto* selector = pad.selectorDots.add (new ParamixerDot());
                selector->name = "Selector Dot";
                selector->colour = juce::Colours::red;
                pad.arrangeDots();
            }

            // Presses at from, drags through the steps and releases at the last one, or at from
            // when there are no steps. The press has to hit a dot, so a second drag must start
            // where the first one ended.
            void drag (juce::Point<float> from, std::initializer_list<juce::Point<float>> steps)
            {
                pad.mouseDown (mouseAt (pad, from, leftButton));
                for (auto p : steps)
                    pad.mouseDrag (mouseAt (pad, p, leftButton, 1, from, true));
                pad.mouseUp (mouseAt (pad, steps.size() > 0 ? *(steps.end() - 1) : from, leftButton));
            }

            // Declared before the pad, which is given its address, so the log outlives the pad.
            PadCalls calls;
            Paramixer pad { &calls };
        };
    }

    TEST (ParamixerTest, DotsLieOnACircleAroundTheCentredSelector)
    {
        PadFixture f (1);
        auto* dot = f.pad.dots[0];
        // The radius is 0.4 of the height of 100, the shorter side, so the dot lies at x = 100 -
        // 40 = 60. 3.1415 falls just short of half a turn, which shifts y by less than 0.004 and
        // stays within the tolerance.
        EXPECT_NEAR (dot->x, 100 - 0.4f * 100, 0.01f);   // angle 3.1415: left of the centre
        EXPECT_NEAR (dot->y, 50, 0.01f);
        EXPECT_FLOAT_EQ (f.pad.selectorDots[0]->relX, 0.5f);
        EXPECT_FLOAT_EQ (f.pad.selectorDots[0]->relY, 0.5f);
        EXPECT_FLOAT_EQ (f.pad.getDiameter(), 10.0f);

        PadFixture four (4);
        EXPECT_NEAR (four.pad.dots[1]->x, 100, 0.1f);   // a quarter turn on: straight above or below
        // The absolute distance leaves open whether the second dot lies above or below the centre;
        // both are 40 pixels away.
        EXPECT_NEAR (std::abs (four.pad.dots[1]->y - 50), 40, 0.1f);
    }

    TEST (ParamixerTest, SmallDragsMoveTheDotWithoutTellingTheOwner)
    {
        PadFixture f (1);
        // Four pixels are too few for a "changed", yet the dot follows the mouse and the start and
        // end are reported.
        f.drag ({ 60, 50 }, { { 64, 50 } });
        EXPECT_EQ (f.calls.take(), "started|ended");
        EXPECT_NEAR (f.pad.dots[0]->x, 64, 0.01f);

        // 68 is 4 pixels from the press and stays silent, 70 is 6 pixels away and is told. The
        // step between them is just 2 pixels, so the distance counts from the press and not from
        // the previous step.
        f.drag ({ 64, 50 }, { { 68, 50 }, { 70, 50 } });
        EXPECT_EQ (f.calls.take(), "started|changed|ended");

        // Outside the pad the dot stays on the border.
        f.drag ({ 70, 50 }, { { -40, 300 } });
        // Relative positions run from 0 to 1 across the pad: x = -40 is held at 0 and y = 300, far
        // below the height of 100, at 1.
        EXPECT_FLOAT_EQ (f.pad.dots[0]->relX, 0.0f);
        EXPECT_FLOAT_EQ (f.pad.dots[0]->relY, 1.0f);
        EXPECT_EQ (f.calls.take(), "started|changed|ended");

        f.drag ({ 150, 5 }, { { 160, 20 } });   // nothing under the press
        EXPECT_EQ (f.calls.take(), "");
    }

    TEST (ParamixerTest, DoubleClicksSwitchLayerDotsButNotTheSelector)
    {
        PadFixture f (1);
        // (100, 50) is the centre, where the selector sits, and (60, 50) is the layer dot. The
        // first double click must neither switch nor report, the second does both.
        f.pad.mouseDoubleClick (mouseAt (f.pad, { 100, 50 }, leftButton, 2));
        EXPECT_EQ (f.calls.take(), "");
        EXPECT_TRUE (f.pad.selectorDots[0]->on);
        f.pad.mouseDoubleClick (mouseAt (f.pad, { 60, 50 }, leftButton, 2));
        EXPECT_EQ (f.calls.take(), "changed");
        EXPECT_FALSE (f.pad.dots[0]->on);
    }

    TEST (ParamixerTest, NamesShowAfterHalfASecondOfHoverAndNeverTheSelectors)
    {
        PadFixture f (1);
        f.pad.mouseMove (mouseAt (f.pad, { 60, 50 }, {}));
        f.pad.mouseMove (mouseAt (f.pad, { 100, 50 }, {}));   // the selector: no timer, and the layer dot lets go
        // Longer than the half second, so a timer left running by the first move would have shown
        // the layer's name by now.
        pumpMessages (700);
        EXPECT_FALSE (f.pad.dots[0]->highlighted);
        EXPECT_FALSE (f.pad.selectorDots[0]->highlighted);

        f.pad.mouseMove (mouseAt (f.pad, { 60, 50 }, {}));
        // 200 ms are too short and the further 600 bring the hover to about 800. The wide margins
        // keep a slow message loop from upsetting the result.
        pumpMessages (200);
        EXPECT_FALSE (f.pad.dots[0]->highlighted);
        pumpMessages (600);
        EXPECT_TRUE (f.pad.dots[0]->highlighted);
        // Leaving the dot hides its name at once: nothing is pumped before the check.
        f.pad.mouseMove (mouseAt (f.pad, { 150, 90 }, {}));
        EXPECT_FALSE (f.pad.dots[0]->highlighted);
    }

    //==============================================================================
    namespace
    {
        // Writes one word for each operation, so a press that told two of them would show up in
        // the joined text.
        struct DropCalls : DropButtonListener
        {
            void mainPartRightPressed (DropButton2*) override { calls.add ("right"); }
            void mainPartPressed (DropButton2*) override      { calls.add ("main"); }
            void dropArrowClicked (DropButton2*) override     { calls.add ("arrow"); }
            juce::StringArray calls;
        };
    }

    TEST (DropButtonTest, EachPartTellsOnlyItsOwnOperation)
    {
        juce::TextButton main ("main"), arrow ("v");
        // The main part gets the 40 pixels passed here and the arrow the next 13, which leaves 7
        // of the 60 unused. The tooltip goes to the arrow.
        DropButton2 button (&main, 40, &arrow, "Last Used Random Styles");
        DropCalls calls;
        button.addListener (&calls);
        button.setSize (60, 24);
        EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 40, 24));
        EXPECT_EQ (arrow.getBounds(), juce::Rectangle<int> (40, 0, 13, 24));
        EXPECT_EQ (arrow.getTooltip(), "Last Used Random Styles");

        // The press goes straight to the drop button's handler, with main named as the component
        // that was hit.
        button.mouseDown (mouseAt (main, { 5, 5 }, rightButton, 1, {}, false, &main));
        EXPECT_EQ (calls.calls.joinIntoString ("|"), "right");
        calls.calls.clear();
        button.mouseDown (mouseAt (main, { 5, 5 }, leftButton, 1, {}, false, &main));
        EXPECT_EQ (calls.calls.joinIntoString ("|"), "main");
        calls.calls.clear();
        // triggerClick() posts its click as a message, so nothing has arrived until the loop has
        // run.
        arrow.triggerClick();
        pumpMessages (50);
        EXPECT_EQ (calls.calls.joinIntoString ("|"), "arrow");
        // Both parts are local variables. They are taken out first, so that nothing the drop
        // button does with its children on destruction can reach them.
        button.removeChildComponent (&main);
        button.removeChildComponent (&arrow);
    }

    TEST (StringListBoxTest, SelectionAnswersAndListenersAreToldOnce)
    {
        struct Counting : StringListBoxListener
        {
            void selectionChanged (StringListBox&) override  { ++count; }
            int count = 0;
        } listener;

        StringListBox list ("profiles");
        list.setSize (200, 100);
        list.setItems ({ "sRGB", "Adobe RGB", "ProPhoto" });
        // Added twice on purpose: the count of 1 after one selection shows that the second call
        // adds no second notification.
        list.addSelectionListener (&listener);
        list.addSelectionListener (&listener);

        // The array is filled beforehand to show two rules: without a selection it is left alone,
        // and with one the item is appended instead of replacing what is there.
        juce::StringArray out { "kept" };
        EXPECT_FALSE (list.getSelectedItems (out));
        EXPECT_EQ (out.joinIntoString ("|"), "kept");

        list.selectRow (1);
        EXPECT_EQ (listener.count, 1);
        EXPECT_TRUE (list.getSelectedItems (out));
        EXPECT_EQ (out.joinIntoString ("|"), "kept|Adobe RGB");

        // Removal goes by index, so "sRGB" leaves and the rest move up, while a new item goes to
        // the end.
        list.removeItem (0);
        list.addItem ("Gray");
        EXPECT_EQ (list.getItems().joinIntoString ("|"), "Adobe RGB|ProPhoto|Gray");
    }
}
