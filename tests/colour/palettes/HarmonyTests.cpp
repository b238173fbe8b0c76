/*
 * Checks how the harmony kinds 1 to 6 lay out five colours on a wheel and how those colours follow
 * a drag, a modifier key, a direct set or a mouse press. A test installs a strategy in the
 * visualiser, feeds it wheel positions, then reads the colours back and compares the reports a
 * listener has logged as words. Application settings are shared by all the tests and are written
 * when one strategy replaces another, so stored harmonies are cleared around each test. Within a
 * test, the visualiser must also be reset wherever a kind has to start from its default layout.
 */
#include "colour/palettes/HarmonyVisualizer.h"
#include "core/AppProperties.h"
#include "foundation/ColorHarmony.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** Records the visualiser's reports as short words. */
    struct Recorder : HarmonyVisualizerListener
    {
        void harmonyColorsChanged (HarmonyVisualizer&) override             { log.add ("colours"); }
        void harmonyColorChanged (HarmonyVisualizer&, int i) override       { log.add ("c" + juce::String (i)); }
        // Adds no word to the log. With the default empty offer nothing is added, and the colours
        // come from the settings or the default layout.
        void provideInitialColors (HarmonyVisualizer&, juce::Array<juce::Colour>& c) override { c.addArray (offer); }
        void harmonySelectionChanged (HarmonyVisualizer&) override          { log.add ("selection"); }
        void harmonyStrategyChanged (HarmonyVisualizer&) override           { log.add ("strategy"); }
        test::CallLog log;
        juce::Array<juce::Colour> offer;
    };

    // Removes the count and colour keys of every kind. Six colours are removed although a harmony
    // has five, because the bounds test writes a sixth.
    void clearStoredHarmonies()
    {
        for (int kind = 1; kind <= 6; ++kind)
        {
            const auto name = ColorHarmony::getTypeName (kind);
            AppSettings::remove (name + ".numcolors");
            for (int i = 0; i < 6; ++i)
                AppSettings::remove (name + ".color." + juce::String (i));
        }
    }

    struct HarmonyFixture : ::testing::Test
    {
        // Wheel and visualiser get the same bounds at the origin, so a point computed by the wheel
        // can be used unchanged as a mouse position in the visualiser.
        HarmonyFixture()
        {
            clearStoredHarmonies();
            wheel.setBounds (0, 0, 250, 250);
            vis.setBounds (wheel.getBounds());
            vis.addListener (&rec);
        }
        ~HarmonyFixture() override  { clearStoredHarmonies(); }

        // Emptying the log afterwards leaves only the reports of later steps. Colours already
        // present are not reset here, so a test that needs the defaults calls reset first.
        void install (int kind)
        {
            vis.setStrategy (findHarmonyStrategyFactory (kind)->createStrategy());
            rec.log.calls.clear();
        }

        /** The point of a hue at a fraction of the radius. */
        juce::Point<float> pointOf (float hue, float saturation) const
        {
            float x = 0, y = 0;
            wheel.colorToPoint (juce::Colour (hue, saturation, 1.0f, 1.0f), x, y);
            return { x, y };
        }

        // Calls the strategy directly, without the visualiser's mouse handling, so no marker has
        // to be hit. A strategy must be installed first. The colour passed along is the one held
        // before the drag.
        void drag (int index, juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            vis.getStrategy()->colorDragged (index, vis.getColor (index), false, p.x, p.y, mods, nullptr);
        }

        float hueOf (int i) const         { return vis.getColor (i).getHue(); }
        float satOf (int i) const         { return vis.getColor (i).getSaturation(); }

        // The wheel is declared first because the visualiser is constructed from it.
        ColorWheel wheel;
        HarmonyVisualizer vis { wheel };
        Recorder rec;
    };

    /** Hues compare around the circle. */
    void expectHue (float actual, float expected, const char* what)
    {
        // For 0.998 against 0.003 the plain difference is 0.995, and going the other way round
        // gives 0.005, which passes. Both hues must lie within one turn: a difference above 1
        // would make d negative and pass regardless, so callers wrap their expected value first.
        float d = std::abs (actual - expected);
        d = juce::jmin (d, 1.0f - d);
        EXPECT_LT (d, 0.01f) << what << ": " << actual << " vs " << expected;
    }
}

TEST_F (HarmonyFixture, DefaultLayoutsOfEveryKind)
{
    struct Expected { int kind; int primary; float hue[5]; float sat[5]; float bri[5]; };
    // Fractions of a full turn: triad hues lie a third apart, analogous neighbours 1/32.
    const float t = 1.0f / 3.0f, a = 1.0f / 32.0f;
    const Expected table[] = {
        { 1, 1, { 1 - t, 0, t, 0, t }, { 1, 1, 1, 0.9f, 0.9f }, { 1, 1, 1, 1, 1 } },
        { 2, 1, { 0, 0, 0, 0.5f, 0.5f }, { 1, 0.9f, 0.8f, 0.8f, 1 }, { 1, 1, 1, 1, 1 } },
        { 3, 0, { 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1 }, { 1, 0.75f, 0.7f, 0.45f, 0.4f } },
        { 4, 2, { 2 * a, a, 0, 1 - a, 1 - 2 * a }, { 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1 } },
        { 5, 2, { 0, 0, 0, 0, 0 }, { 0.8f, 0.85f, 1, 1, 1 }, { 0.8f, 0.85f, 1, 1, 1 } },
        { 6, 0, { 0, 0.05f, 0.05f, 0.275f, 0.33f }, { 1, 0.5f, 0.8f, 0.5f, 0.8f }, { 1, 1, 1, 1, 1 } },
    };
    for (const auto& e : table)
    {
        SCOPED_TRACE (ColorHarmony::getTypeName (e.kind).toStdString());
        rec.log.calls.clear();
        // Set directly rather than through install, which would empty the log that is checked
        // below.
        vis.setStrategy (findHarmonyStrategyFactory (e.kind)->createStrategy());
        // An assert, since the loop below reads five colours by index and should not run on fewer.
        ASSERT_EQ (vis.getNumColors(), 5);
        EXPECT_EQ (vis.getPrimaryIndex(), e.primary);
        EXPECT_EQ (rec.log.joined(), "colours strategy");
        for (int i = 0; i < 5; ++i)
        {
            expectHue (hueOf (i), e.hue[i], "hue");
            EXPECT_NEAR (satOf (i), e.sat[i], 0.02f) << i;
            EXPECT_NEAR (vis.getColor (i).getBrightness(), e.bri[i], 0.01f) << i;
            EXPECT_EQ (vis.getColor (i).getAlpha(), 255) << i;
        }
        if (e.kind == 1)
            EXPECT_EQ (vis.getColor (1), juce::Colour (0xffff0000));   // the triad's red itself
        vis.reset();   // the next kind starts fresh, not from the one just shown
        // The reset concerns the visualiser only; the stored keys are removed separately so that
        // the next kind cannot load them.
        clearStoredHarmonies();
    }
    // Valid kinds run from 1 to 6; the numbers just outside give no factory.
    EXPECT_EQ (findHarmonyStrategyFactory (0), nullptr);
    EXPECT_EQ (findHarmonyStrategyFactory (7), nullptr);
}

TEST_F (HarmonyFixture, DragsWrapAndTurnTheCompanions)
{
    install (2);   // Complementary 0 to hue 0.75: 3 and 4 go on past the full turn to 0.25
    // Colours 3 and 4 start at 0.5, and 0.5 + 0.75 = 1.25 wraps to 0.25.
    drag (0, pointOf (0.75f, 1.0f));
    expectHue (hueOf (3), 0.25f, "complementary 3");
    expectHue (hueOf (4), 0.25f, "complementary 4");
    expectHue (hueOf (1), 0.75f, "complementary 1");

    install (4);   // Analogous 0 clockwise past the centre by 2t: colour 4 lands on its hue
    // Half the distance dragged past the centre hue 0. The drag ends at 0.9, which is 0.1 from the
    // centre; colour 1 stays on the other side at half that distance, 0.05.
    const float tt = 0.05f;
    drag (0, pointOf (1.0f - 2 * tt, 1.0f));
    expectHue (hueOf (4), 1.0f - 2 * tt, "analogous 4");
    expectHue (hueOf (0), 1.0f - 2 * tt, "analogous 0");
    expectHue (hueOf (1), tt, "analogous 1");

    install (6);   // Compound 0 from hue 0 across three o'clock to -0.1: every companion turns by -0.1
    drag (0, pointOf (0.9f, 1.0f));
    // The default compound hues. Those below 0.1 need a full turn added after the shift: 0.05
    // becomes 0.95, while 0.275 simply becomes 0.175.
    const float before[5] = { 0.0f, 0.05f, 0.05f, 0.275f, 0.33f };
    for (int i = 1; i < 5; ++i)
        expectHue (hueOf (i), before[i] - 0.1f + (before[i] < 0.1f ? 1.0f : 0.0f), "compound");
}

TEST_F (HarmonyFixture, TriadTableAndChangeOrder)
{
    const float c = 1.0f / 3.0f;
    // Row: the dragged colour; column: the colour checked. Entries are thirds of a turn from the
    // dragged hue, so the diagonal is 0. Colours 1 and 3 share a hue, as do 2 and 4.
    const float rows[5][5] = { { 0, 1, 2, 1, 2 }, { -1, 0, 1, 0, 1 }, { -2, -1, 0, -1, 0 },
                               { -1, 0, 1, 0, 1 }, { -2, -1, 0, -1, 0 } };
    // The expected order of reports. Dragging colour 0 or 1 reports 3 before 2; the dragged colour
    // does not necessarily come first.
    const char* orders[5] = { "c0 c1 c3 c2 c4", "c0 c1 c3 c2 c4", "c0 c1 c2 c3 c4", "c0 c1 c2 c3 c4", "c0 c1 c2 c3 c4" };
    for (int dragged = 0; dragged < 5; ++dragged)
    {
        SCOPED_TRACE (dragged);
        install (1);
        const float h = 0.1f;
        drag (dragged, pointOf (h, 0.7f));
        EXPECT_EQ (rec.log.joined(), orders[dragged]);
        for (int j = 0; j < 5; ++j)
        {
            float expected = h + rows[dragged][j] * c;
            // Subtracting the floor wraps negatives too: dragging 1 to 0.1 puts colour 0 at 0.1 -
            // 0.333 = -0.233, which becomes 0.767.
            expected -= std::floor (expected);
            expectHue (hueOf (j), expected, "triad");
        }
        EXPECT_NEAR (satOf (dragged), 0.7f, 0.02f);
        clearStoredHarmonies();
    }
}

TEST_F (HarmonyFixture, ModifierKeysShiftTheCompanionsSaturation)
{
    // Each of the three keys is expected to have the same effect.
    const juce::ModifierKeys keys[] = { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                        juce::ModifierKeys::altModifier };
    for (const auto& key : keys)
    {
        // Complementary colour 2 sits at 0.8 r: out to 0.9 r raises every companion by 0.1.
        vis.reset();
        install (2);
        // Taken after the install, because the drag overwrites the saturations that the shift is
        // measured from.
        float before[5];
        for (int i = 0; i < 5; ++i)
            before[i] = satOf (i);
        drag (2, pointOf (0.0f, 0.9f), key);
        // From the defaults, colour 1 goes from 0.9 to 1.0 and colour 3 from 0.8 to 0.9, while
        // colours 0 and 4 are already at 1 and stay capped there.
        for (int i = 0; i < 5; ++i)
            if (i != 2)
                EXPECT_NEAR (satOf (i), juce::jmin (1.0f, before[i] + 0.1f), 0.02f) << i;
    }

    // Analogous: the centre colour moves too; a result below 0 wraps by + 1.
    vis.reset();
    install (4);
    // The hue is colour 0's default, so only the saturation changes: 1 to 0.6 lowers the others by
    // 0.4 as well.
    drag (0, pointOf (2.0f / 32.0f, 0.6f), juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (satOf (2), 0.6f, 0.02f);
    EXPECT_NEAR (satOf (4), 0.6f, 0.02f);
    drag (0, pointOf (2.0f / 32.0f, 0.0f), juce::ModifierKeys::shiftModifier);   // all at 0
    // Raises colour 0 alone and leaves its companions at 0, so the next drag's change of -0.2
    // takes them below zero.
    vis.storeColor (0, juce::Colour (2.0f / 32.0f, 1.0f, 1.0f, 1.0f));
    drag (0, pointOf (2.0f / 32.0f, 0.8f), juce::ModifierKeys::shiftModifier);   // 0 - 0.2 -> 0.8
    EXPECT_NEAR (satOf (2), 0.8f, 0.02f);
    EXPECT_NEAR (satOf (3), 0.8f, 0.02f);

    // Monochromatic below 0 is grey; Shades ignore the keys.
    vis.reset();
    install (5);
    // Unlike the analogous case above, a negative result stops at 0 instead of wrapping.
    drag (2, pointOf (0.0f, 0.0f), juce::ModifierKeys::shiftModifier);   // 1 -> 0, others 0.8 - 1 < 0
    EXPECT_NEAR (satOf (0), 0.0f, 0.01f);
    vis.reset();
    install (3);
    drag (0, pointOf (0.3f, 0.5f), juce::ModifierKeys::shiftModifier);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (satOf (i), 0.5f, 0.02f);
        expectHue (hueOf (i), 0.3f, "shades");
    }
    // The drag sets hue and saturation for all five, but each shade keeps its own brightness.
    EXPECT_NEAR (vis.getColor (3).getBrightness(), 0.45f, 0.01f);
}

TEST_F (HarmonyFixture, SettingsRoundTripAndBounds)
{
    install (1);
    // Moves the triad off its defaults; otherwise the reload below could not be told from a fresh
    // default layout.
    drag (1, pointOf (0.2f, 0.6f));
    juce::Array<juce::Colour> triad;
    vis.getColors (triad);
    // A marker value: it must survive the switch, showing that only the outgoing kind's keys are
    // written.
    AppSettings::set ("Shades.numcolors", 77);
    install (4);   // stores the triad
    EXPECT_EQ (AppSettings::getInt ("Triad.numcolors"), 5);
    EXPECT_EQ (AppSettings::getString ("Triad.color.1"), triad[1].toString());
    EXPECT_EQ (AppSettings::getInt ("Shades.numcolors"), 77);

    install (1);   // back as it was left
    juce::Array<juce::Colour> back;
    vis.getColors (back);
    EXPECT_EQ (back, triad);

    auto* store = getAppProperties();
    // A separate strategy attached to the same visualiser, so that loading can be called directly
    // and its result checked.
    HarmonyDisplayStrategy_Shades shades;
    shades.setVisualizer (&vis);
    struct Case { int count; int stored; };
    // A count of 3 fills three slots, a negative count fills none yet still loads, and the largest
    // int is limited to the five slots. The colours of the previous case are still present, so
    // unfilled slots must be overwritten with transparent black.
    for (auto [count, stored] : { Case { 3, 3 }, Case { -4, 0 }, Case { 0x7fffffff, 5 } })
    {
        SCOPED_TRACE (count);
        store->setValue ("Shades.numcolors", count);
        // Writes one colour more than there are slots. Each differs in its last byte, so a swapped
        // or shifted index shows up.
        for (int i = 0; i < 6; ++i)
            store->setValue ("Shades.color." + juce::String (i), juce::Colour (0xff102030 + (juce::uint32) i).toString());
        EXPECT_TRUE (shades.loadFromSettings (*store));
        ASSERT_EQ (vis.getNumColors(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (vis.getColor (i), i < stored ? juce::Colour (0xff102030 + (juce::uint32) i) : juce::Colours::transparentBlack);
    }
    // Exactly zero means nothing is stored and the load reports false, unlike -4 above.
    store->setValue ("Shades.numcolors", 0);
    EXPECT_FALSE (shades.loadFromSettings (*store));
}

TEST_F (HarmonyFixture, OfferedColoursWinOverStoredOnes)
{
    // Two colours for five slots: the second keeps its half alpha and the last slot ends up
    // transparent.
    rec.offer = { juce::Colour (0xff00ff00), juce::Colour (0x800000ff) };
    vis.setStrategy (findHarmonyStrategyFactory (6)->createStrategy());
    EXPECT_EQ (rec.log.joined(), "strategy");   // setColors lays out silently
    EXPECT_EQ (vis.getColor (1), juce::Colour (0x800000ff));
    EXPECT_EQ (vis.getColor (4), juce::Colours::transparentBlack);
}

TEST_F (HarmonyFixture, VisualiserPressesAndReleases)
{
    // No strategy, no colours: nothing happens.
    vis.setColor (0, juce::Colours::blue, true);
    auto press = test::leftMouseAt (vis, 125, 125);
    vis.mouseDown (press);
    EXPECT_TRUE (rec.log.calls.isEmpty());
    EXPECT_FALSE (vis.dragging);

    vis.setSelection (3);   // pending until colours exist
    install (1);
    EXPECT_EQ (vis.getSelectedIndex(), 3);
    vis.reset();
    vis.setSelection (2);
    vis.finishLayout (false);   // no colours: the pending selection is dropped
    install (1);
    // -1 means that nothing is selected.
    EXPECT_EQ (vis.getSelectedIndex(), -1);

    // Overlaps: the lower index wins; then the selected one does.
    float x = 0, y = 0;
    wheel.colorToPoint (vis.getColor (1), x, y);
    // Puts colour 3 exactly on top of colour 1, so one press hits both markers.
    vis.storeColor (3, vis.getColor (1));
    vis.mouseDown (test::leftMouseAt (vis, x, y));
    EXPECT_EQ (vis.getSelectedIndex(), 1);
    EXPECT_EQ (rec.log.joined(), "selection");
    vis.mouseUp (test::leftMouseAt (vis, x, y));
    vis.setSelection (3);
    // Cleared after the selection is set, so that only the press itself can add a word.
    rec.log.calls.clear();
    vis.mouseDown (test::leftMouseAt (vis, x, y));
    EXPECT_EQ (vis.getSelectedIndex(), 3);
    EXPECT_TRUE (rec.log.calls.isEmpty());   // a press on the selected is silent
    vis.mouseUp (test::leftMouseAt (vis, x, y));

    // An empty press clears, tells, and keeps dragging to the release.
    vis.mouseDown (test::leftMouseAt (vis, 2, 2));
    // The point (2, 2) is about 174 pixels from the centre, beyond any circle that fits the 250
    // pixel square, so no marker is hit.
    EXPECT_EQ (vis.getSelectedIndex(), -1);
    EXPECT_EQ (rec.log.joined(), "selection");
    EXPECT_TRUE (vis.dragging);
    vis.mouseUp (test::leftMouseAt (vis, 2, 2));
    EXPECT_FALSE (vis.dragging);

    // A release 1 pixel off applies no step; 2 right or 2 below one.
    struct Release { float dx, dy; bool steps; };
    // Direction matters as well as distance: 5 pixels up and to the left is further than 2, yet
    // applies no step.
    for (auto [dx, dy, steps] : { Release { 1, 1, false }, Release { -5, -5, false }, Release { 2, 0, true }, Release { 0, 2, true } })
    {
        // Looked up again for each case, since a release that applies a step may have moved colour
        // 0.
        wheel.colorToPoint (vis.getColor (0), x, y);
        vis.mouseDown (test::leftMouseAt (vis, x, y));
        // Drops any selection report from the press, leaving only what the release causes.
        rec.log.calls.clear();
        vis.mouseUp (test::leftMouseAt (vis, x + dx, y + dy));
        EXPECT_EQ (! rec.log.calls.isEmpty(), steps) << dx << "," << dy;
    }
}

TEST_F (HarmonyFixture, SetColorIsSilentOrReportedTwice)
{
    install (5);
    // Silent applies to the reports only: the companions still take the new hue, and the alpha is
    // kept.
    vis.setColor (2, juce::Colour (0.5f, 0.5f, 1.0f, 0.5f), false);
    EXPECT_TRUE (rec.log.calls.isEmpty());
    expectHue (hueOf (0), 0.5f, "companion follows");
    EXPECT_NEAR (vis.getColor (2).getFloatAlpha(), 0.5f, 0.01f);
    vis.setColor (2, juce::Colour (0.25f, 0.5f, 1.0f, 1.0f), true);
    // Colour 2 appears once in the run over all five colours and again at the end, as the colour
    // that was set.
    EXPECT_EQ (rec.log.joined(), "c0 c1 c2 c3 c4 c2");
}
