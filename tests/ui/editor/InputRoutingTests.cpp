/*
 * Feeds hand-made mouse, wheel, key and tablet events into a drawing surface and checks what
 * reaches the editor, its current tool and its listener. The tools note the calls they get in one
 * file-wide log, so a test installs a tool, clears the log, sends events and compares the entries.
 * Time stands still unless a test moves it: the rig supplies the surface's clock, and the tests
 * call the repeaters' timer callbacks by hand. Tablet packets travel with a context that brings
 * the maxima in and carries counters back out.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/editor/PanTool.h"
#include "platform/WheelSteps.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Shared at file level because the factory default-constructs the tools and so cannot hand
    // them a rig's own log. Installing a tool can itself add entries, so clear this after
    // setToolFactory, not before.
    std::vector<juce::String> routingLog;

    struct BrushLikeTool : LoggingTool
    {
        BrushLikeTool() : LoggingTool (Tool::suspendable | Tool::takesRightButton | Tool::takesTablet, &routingLog) {}
    };

    struct PlainTool : LoggingTool
    {
        PlainTool() : LoggingTool (Tool::suspendable, &routingLog) {}
    };

    template <typename T>
    std::unique_ptr<ToolFactory> factoryOf()  { return std::make_unique<ToolCreator<T>> (new ToolClassData()); }

    /** An editor whose tool surface runs on a clock the test moves. */
    struct RoutingRig : EditorRig
    {
        RoutingRig()
        {
            showPicture (400, 300);
            // The lambda holds this and reads elapsedMs at each call: a test lets time pass by
            // changing that field, and the rig must not be copied or moved.
            surface().setClock ([this] { return juce::Time (1000000 + elapsedMs); });
            editor.addListener (&listener);
        }
        // The listener is a member here while the editor belongs to the base, so the listener is
        // destroyed first and has to leave the editor's list before that.
        ~RoutingRig() { editor.removeListener (&listener); }

        // Unchecked cast: valid only while the current tool is a LoggingTool, so not before one is
        // installed and not while space-bar panning has put a PanTool in its place.
        LoggingTool& tool() { return static_cast<LoggingTool&> (*editor.getCurrentTool()); }

        juce::int64 elapsedMs = 0;
        RecordingListener listener;
    };

    juce::MouseWheelDetails wheelOf (float notches)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = notches * platform::wheelIncrementPerNotch;
        return w;
    }
}

// Above 1.0 a notch is worth 0.5, so 3.0 with -2 notches gives 2.0. From 1.0 down it is worth 0.1:
// 0.5 with -2 gives 0.3. The last two rows would fall below zero (0.05 - 0.1 and 0.02 - 0.5) and
// stop at the floor of 0.01.
TEST (InputRouting, WheelZoomsByHalfAboveOneAndByATenthBelow)
{
    struct Case { double zoom; float notches; double expected; };
    const Case cases[] = { { 2.0, 1, 2.5 }, { 3.0, -2, 2.0 }, { 1.0, 1, 1.1 }, { 0.5, -2, 0.3 },
                           { 0.05, -1, 0.01 }, { 0.02, -5, 0.01 } };
    for (const auto& c : cases)
    {
        RoutingRig rig;
        rig.editor.zoomAroundPoint (0, 0, c.zoom);
        auto& s = rig.surface();
        s.mouseWheelMove (mouseEvent (s, { 40, 30 }, {}, { 40, 30 }), wheelOf (c.notches));
        EXPECT_NEAR (rig.editor.getZoom(), c.expected, 1e-9) << c.zoom << " " << c.notches;
    }
}

TEST (InputRouting, AHeldButtonRepeatsEveryFiftyMillisecondsAfterATenth)
{
    RoutingRig rig;
    rig.editor.setToolFactory (factoryOf<PlainTool>());
    auto& s = rig.surface();
    routingLog.clear();
    s.mouseDown (mouseEvent (s, { 10, 10 }, leftButton, { 10, 10 }));
    auto& repeater = s.getDragRepeater();
    EXPECT_EQ (repeater.getTimerInterval(), 50);
    int held = 0;
    for (int ms = 50; ms <= 300; ms += 50)
    {
        rig.elapsedMs = ms;
        repeater.timerCallback();
        held = (int) std::count (routingLog.begin(), routingLog.end(), "held");
        // Ticks at 50 and 100 ms fall within the wait and give nothing; the one at 150 gives (150
        // - 100) / 50 = 1, and the one at 300 brings the total to 4.
        EXPECT_EQ (held, ms <= 100 ? 0 : (ms - 100) / 50) << ms;
    }
    // A drag starts the wait again.
    s.mouseDrag (mouseEvent (s, { 15, 10 }, leftButton, { 10, 10 }, 1, true));
    // Only 50 ms after the drag, so this tick is inside the new wait and the count stays at 4;
    // without the restart it would be 5.
    rig.elapsedMs += 50;
    repeater.timerCallback();
    EXPECT_EQ (std::count (routingLog.begin(), routingLog.end(), "held"), held);
    s.mouseUp (mouseEvent (s, { 15, 10 }, leftButton, { 10, 10 }, 1, true));
    EXPECT_TRUE (repeater.isStopped());
    EXPECT_EQ (repeater.getRepeatCount(), 0);
    EXPECT_FALSE (repeater.isTimerRunning());
}

// A tool that takes the right button suppresses the menu by being dragged or by a second hold
// tick; a single tick still passes as a slow click. For a tool without that flag neither matters,
// as the first row shows with 3 drags and 5 ticks.
TEST (InputRouting, RightClicksAskForTheContextMenuUnlessARightButtonToolUsedThem)
{
    struct Case { const char* what; bool rightTool; int drags; int ticks; bool menu; };
    const Case cases[] = {
        { "plain tool", false, 3, 5, true },
        { "right tool, plain click", true, 0, 0, true },
        { "right tool, one hold tick", true, 0, 1, true },
        { "right tool, two hold ticks", true, 0, 2, false },
        { "right tool, dragged", true, 1, 0, false },
    };
    for (const auto& c : cases)
    {
        RoutingRig rig;
        if (c.rightTool)
            rig.editor.setToolFactory (factoryOf<BrushLikeTool>());
        else
            rig.editor.setToolFactory (factoryOf<PlainTool>());
        auto& s = rig.surface();
        routingLog.clear();
        s.mouseDown (mouseEvent (s, { 10, 10 }, rightButton, { 10, 10 }));
        for (int i = 0; i < c.drags; ++i)
            s.mouseDrag (mouseEvent (s, { 10.0f + 5 * (i + 1), 10 }, rightButton, { 10, 10 }, 1, true));
        for (int i = 0; i < c.ticks; ++i)
        {
            // 150 ms is beyond the 100 ms wait, so even the first tick after the press counts as a
            // hold.
            rig.elapsedMs += 150;
            s.getDragRepeater().timerCallback();
        }
        // The release is 20 units from the press, yet the plain-click row still expects a menu:
        // distance alone does not make a drag, a mouseDrag call does.
        s.mouseUp (mouseEvent (s, { 30, 10 }, rightButton, { 10, 10 }));
        EXPECT_EQ (rig.listener.menus.size(), c.menu ? 1u : 0u) << c.what;
        EXPECT_EQ (std::count (routingLog.begin(), routingLog.end(), "rightDrag"), c.rightTool ? c.drags : 0) << c.what;
        EXPECT_EQ (rig.listener.presses, 0) << c.what;
    }

    RoutingRig noTool;   // without a tool the release still asks
    auto& s = noTool.surface();
    s.mouseUp (mouseEvent (s, { 30, 10 }, rightButton, { 10, 10 }));
    EXPECT_EQ (noTool.listener.menus, (std::vector<juce::Point<float>> { { 30, 10 } }));
}

TEST (InputRouting, SpaceBarPansOverASuspendableToolAndGivesItBack)
{
    RoutingRig rig;
    rig.editor.setToolFactory (factoryOf<PlainTool>());
    // Holding the tool keeps it alive while the pan tool is current, so the address check further
    // down cannot match a new tool that happens to reuse the memory.
    const Tool::Ptr brush (rig.editor.getCurrentTool());
    auto& s = rig.surface();
    routingLog.clear();
    EXPECT_TRUE (s.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_NE (dynamic_cast<PanTool*> (rig.editor.getCurrentTool()), nullptr);
    EXPECT_TRUE (s.isSpacePanActive());
    EXPECT_TRUE (routingLog.empty());                                  // kept, not deactivated
    EXPECT_TRUE (s.keyStateChanged (false));
    EXPECT_EQ (rig.editor.getCurrentTool(), brush.get());
    // Coming back logs an activation and nothing else: the same object was set aside and is made
    // current again.
    EXPECT_EQ (routingLog, (std::vector<juce::String> { "activate" }));
    EXPECT_FALSE (s.isSpacePanActive());
}

TEST (InputRouting, KeysToggleTheEraserCancelAPressAndRepeat)
{
    RoutingRig rig;
    rig.editor.setToolFactory (factoryOf<PlainTool>());
    auto& s = rig.surface();

    EXPECT_TRUE (s.keyPressed (juce::KeyPress ('e', {}, 'e')));
    EXPECT_TRUE (s.keyPressed (juce::KeyPress ('E', juce::ModifierKeys::shiftModifier, 'E')));
    EXPECT_EQ (rig.listener.eraserToggles, 2);

    // Escape cancels only a pressed tool; otherwise the tool (and then the command manager) decides.
    const Tool::Ptr first (rig.editor.getCurrentTool());
    EXPECT_FALSE (s.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.editor.getCurrentTool(), first.get());
    s.mouseDown (mouseEvent (s, { 10, 10 }, leftButton, { 10, 10 }));
    EXPECT_TRUE (s.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Cancelling replaces the tool object. The pointer taken above keeps the old one alive, so a
    // differing address proves a new tool.
    EXPECT_NE (rig.editor.getCurrentTool(), first.get());

    // A consumed key repeats every 100 ms until it goes up.
    routingLog.clear();
    rig.tool().consumeKeys = true;
    const juce::KeyPress plus ('+', {}, '+');
    EXPECT_TRUE (s.keyPressed (plus));
    auto& repeater = s.getKeyRepeater();
    EXPECT_EQ (repeater.getTimerInterval(), 100);
    repeater.timerCallback();
    repeater.timerCallback();
    EXPECT_TRUE (s.keyPressed (plus));                          // while repeating: consumed, not passed on
    EXPECT_TRUE (s.keyStateChanged (false));
    // One key entry comes from the press and two from the timer callbacks; the second press adds
    // none, and the release adds the single keyUp.
    EXPECT_EQ (routingLog, (std::vector<juce::String> { "key +", "key +", "key +", "keyUp +" }));
    EXPECT_TRUE (repeater.isStopped());
    EXPECT_FALSE (s.keyStateChanged (false));

    EditorRig empty;
    EXPECT_FALSE (empty.surface().keyPressed (plus));           // no tool: not consumed
}

//==============================================================================
namespace
{
    // The context scales raw packet values: with these maxima pressure 400 becomes 0.4, tilt x 25
    // becomes 0.5 and tilt y -100 becomes -0.5. The tilt maxima differ, so mixing up the axes
    // shows.
    struct TabletRig : RoutingRig
    {
        TabletRig()
        {
            editor.setToolFactory (factoryOf<BrushLikeTool>());
            context.maxPressure = 1000;
            context.maxTiltX = 50;
            context.maxTiltY = 200;
            routingLog.clear();
        }

        // Values run x, y, pressure, tilt x, tilt y, time, and a packet may stop early. The same
        // context goes along each time, so its packet count and last point carry over between
        // calls.
        void send (int type, std::vector<int> values)
        {
            surface().handleTabletEvent (type, values.data(), (int) values.size(), context);
        }

        TabletContext context;
    };
}

TEST (InputRouting, TabletPacketsBecomePenEventsWithPressureAndTilt)
{
    TabletRig rig;
    // With three samples kept, raw pressures 400, 700, 100 and 1000 average to 400, 1100 / 2 =
    // 550, 1200 / 3 = 400 and 1800 / 3 = 600; by the last one the first sample has dropped out.
    rig.tool().smoothing = 3;
    rig.send (ISizeQuery::penDownEvent, { 10, 10, 400, 25, -100, 0 });
    rig.send (ISizeQuery::packetsEvent, { 20, 10, 700, 10, 50, 5 });
    rig.send (ISizeQuery::packetsEvent, { 30, 10, 100, 0, 0, 9 });
    rig.send (ISizeQuery::packetsEvent, { 40, 10, 1000, 0, 0, 14 });
    ASSERT_EQ (rig.tool().pens.size(), 4u);
    const float expectedPressure[] = { 0.4f, 0.55f, 0.4f, 0.6f };   // means of the last three samples
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.tool().pens[i].inputKind, 1) << i;
        EXPECT_NEAR (rig.tool().pens[i].pressure, expectedPressure[i], 1e-6) << i;
    }
    EXPECT_FLOAT_EQ (rig.tool().pens[0].tiltX, 0.5f);
    EXPECT_FLOAT_EQ (rig.tool().pens[0].tiltY, -0.5f);
    EXPECT_FLOAT_EQ (rig.tool().pens[1].tiltY, 0.25f);
    EXPECT_TRUE (rig.surface().isPenDown());

    // While the pen is down the system's own mouse events are ignored.
    auto& s = rig.surface();
    const auto before = routingLog.size();
    s.mouseDown (mouseEvent (s, { 5, 5 }, leftButton, { 5, 5 }));
    s.mouseDrag (mouseEvent (s, { 50, 5 }, leftButton, { 5, 5 }, 1, true));
    s.mouseUp (mouseEvent (s, { 50, 5 }, leftButton, { 5, 5 }));
    EXPECT_EQ (routingLog.size(), before);

    rig.context.isEraser = true;
    rig.send (ISizeQuery::penUpEvent, { 40, 10, 0, 0, 0, 20 });
    EXPECT_FALSE (rig.surface().isPenDown());
    // Samples left in the history would be averaged into the next stroke.
    EXPECT_EQ (rig.surface().getPressureHistorySize(), 0);
    EXPECT_EQ (routingLog.back(), "up 40.0,10.0");
}

TEST (InputRouting, TabletPacketsAreFilteredAndShortPacketsGetNeutralValues)
{
    {
        TabletRig rig;   // a pen-down outside the surface acts as a pen-up
        rig.send (ISizeQuery::penDownEvent, { 250, 10, 500, 0, 0, 0 });
        EXPECT_FALSE (rig.surface().isPenDown());
        EXPECT_TRUE (routingLog.empty());
        rig.send (ISizeQuery::penDownEvent, { 200, 100, 500, 0, 0, 0 });   // the limits are inside
        EXPECT_TRUE (rig.surface().isPenDown());
    }
    {
        TabletRig rig;   // same point and pressure dropped; packets closer than the sampling interval dropped
        rig.tool().samplingInterval = 10;
        rig.send (ISizeQuery::penDownEvent, { 10, 10, 500, 0, 0, 0 });
        rig.send (ISizeQuery::packetsEvent, { 10, 10, 500, 0, 0, 3 });     // nothing new
        rig.send (ISizeQuery::packetsEvent, { 12, 10, 500, 0, 0, 4 });     // first counted packet: taken
        rig.send (ISizeQuery::packetsEvent, { 14, 10, 500, 0, 0, 12 });    // 12 < 10 + 4 - 1: dropped
        // The interval runs from the last packet taken, at time 4, so 10 + 4 - 1 = 13 is just
        // enough. Counted from the dropped packet at 12, this one would have to wait until 21.
        rig.send (ISizeQuery::packetsEvent, { 16, 10, 500, 0, 0, 13 });    // taken
        EXPECT_EQ (rig.context.packetCount, 2);
        EXPECT_EQ (std::count_if (routingLog.begin(), routingLog.end(), [] (auto& s) { return s.startsWith ("drag"); }), 2);
        EXPECT_EQ (rig.context.lastPoint, juce::Point<int> (16, 10));
    }
    struct Case { const char* what; std::vector<int> values; int maxPressure, maxTilt; PenValues expected; };
    const Case cases[] = {
        { "two values: neutral pressure", { 10, 10 }, 1000, 50, { 1, 0.5f, 0, 0 } },
        { "three values: no tilt", { 10, 10, 250 }, 1000, 50, { 1, 0.25f, 0, 0 } },
        { "four values: tilt x only", { 10, 10, 250, 25 }, 1000, 50, { 1, 0.25f, 0.5f, 0 } },
        { "no pressure maximum: neutral, finite", { 10, 10, 250, 25, 25 }, 0, 50, { 1, 0.5f, 0.5f, 0.125f } },
        { "no tilt maximum: tilt 0", { 10, 10, 250, 25, 25 }, 1000, 0, { 1, 0.25f, 0, 0.125f } },
    };
    for (const auto& c : cases)
    {
        TabletRig rig;
        rig.context.maxPressure = c.maxPressure;
        // Only the x maximum varies; y keeps the rig's 200, so a tilt y of 25 comes out as 0.125
        // whatever the row sets here.
        rig.context.maxTiltX = c.maxTilt;
        auto values = c.values;
        rig.surface().handleTabletEvent (ISizeQuery::penDownEvent, values.data(), (int) values.size(), rig.context);
        ASSERT_EQ (rig.tool().pens.size(), 1u) << c.what;
        const auto& pen = rig.tool().pens[0];
        EXPECT_EQ (pen.inputKind, c.expected.inputKind) << c.what;
        EXPECT_FLOAT_EQ (pen.pressure, c.expected.pressure) << c.what;
        EXPECT_FLOAT_EQ (pen.tiltX, c.expected.tiltX) << c.what;
        EXPECT_FLOAT_EQ (pen.tiltY, c.expected.tiltY) << c.what;
    }

    TabletRig mouseOnly;   // a tool that does not take tablet input hears nothing
    mouseOnly.editor.setToolFactory (factoryOf<PlainTool>());
    routingLog.clear();
    mouseOnly.send (ISizeQuery::penDownEvent, { 10, 10, 500 });
    EXPECT_TRUE (routingLog.empty());
    EXPECT_EQ (mouseOnly.surface().describeEvent (2), "TabletEventPacket ");
}
