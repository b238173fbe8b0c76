/*
 * Decides where the five colours of a harmony sit on the colour wheel and how the others follow
 * when one is dragged. A strategy keeps no colours itself: it reads them from its visualizer and
 * stores them back there, so setVisualizer has to come before the layout, drag and settings calls.
 * A drag first turns the pointer position into a hue and distance, then plans a list of changes
 * from the colours as they still are, and at last applyColorChanges stores and reports them one by
 * one. Angles are radians, distances are pixels from the centre, and a saturation is distance
 * divided by the wheel's radius.
 */
#include "colour/palettes/HarmonyDisplayStrategy.h"
#include "colour/palettes/HarmonyVisualizer.h"
#include "foundation/ColorHarmony.h"

namespace quill
{
    namespace
    {
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        constexpr float pi = juce::MathConstants<float>::pi;
        constexpr int maxStoredColours = 5;   // every harmony has five; a larger stored count is damage

        const juce::Colour red { 0xffff0000 };

        bool shiftsSaturation (juce::ModifierKeys m) noexcept
        {
            return m.isShiftDown() || m.isCtrlDown() || m.isAltDown();
        }

        // Distance 0 and brightness 1 are only fillers here: applyColorChanges does not read them
        // when SetHue is the sole flag.
        ColorChange hueChange (int index, float angle)   { return { index, ColorChange::SetHue, 0.0f, angle, 1.0f }; }
    }

    // Corrects the angle by one turn at most, which is enough from -2 pi up to just below 4 pi. A
    // planned angle of 9.0 becomes 2.72; one further out has to go through wrapAngle first.
    ColorChange::ColorChange (int i, int f, float d, float a, float b)
        : index (i), flags (f), distance (d), angle (a), brightness (b)
    {
        if (angle < 0.0f)
            angle += twoPi;
        else if (angle >= twoPi)
            angle -= twoPi;
    }

    // Repeats until the angle fits, so several turns are allowed: -7.0 becomes -0.72 and then
    // 5.57.
    float wrapAngle (float a) noexcept
    {
        while (a < 0.0f)
            a += twoPi;
        while (a >= twoPi)
            a -= twoPi;
        return a;
    }

    // Both angles must already lie in [0, 2 pi), as only one crossing of zero is undone. For 0.2
    // and 6.1 the plain difference is 5.9, more than half a turn, so the result is 0.38.
    float angularDistance (float a, float b) noexcept
    {
        const float d = std::abs (a - b);
        return d > pi ? twoPi - d : d;
    }

    //==============================================================================
    ColorWheel& HarmonyDisplayStrategy::getWheel() const
    {
        return visualizer->getWheel();
    }

    // The angle is the call's return value; the two output arguments are needed for the call but
    // dropped.
    float HarmonyDisplayStrategy::angleOf (int index) const
    {
        float d = 0.0f, a = 0.0f;
        return getWheel().colorToPolar (visualizer->getColor (index), d, a);
    }

    float HarmonyDisplayStrategy::angleBetween (int i, int j) const
    {
        return angularDistance (angleOf (i), angleOf (j));
    }

    // Replaces the visualizer's colours with exactly five, whatever the array's size. It does not
    // finish the layout, so each caller follows it with finishLayout.
    void HarmonyDisplayStrategy::addColours (const juce::Array<juce::Colour>& colours, int primary)
    {
        visualizer->clearColors();
        for (int i = 0; i < 5; ++i)
            visualizer->addColor (i < colours.size() ? colours.getUnchecked (i) : juce::Colours::transparentBlack, i == primary);
    }

    void HarmonyDisplayStrategy::setColors (const juce::Array<juce::Colour>& colours)
    {
        addColours (colours, getPrimaryIndex());
        visualizer->finishLayout (false);
    }

    // Gives the change of saturation that the drag means for the dragged colour, which the
    // companions then share. With radius 100, a stored saturation of 0.6 and a pointer distance of
    // 80 the result is 0.2. It must run before applyColorChanges, which overwrites the stored
    // saturation. Without a modifier key, or on a wheel of radius 0, it is 0 and the companions
    // keep their saturation.
    float HarmonyDisplayStrategy::computeDelta (int index, float dp, juce::ModifierKeys modifiers) const
    {
        if (! shiftsSaturation (modifiers))
            return 0.0f;
        const float r = getWheel().getRadius();
        const float s = visualizer->getColor (index).getSaturation();
        return r > 0.0f ? (dp - s * r) / r : 0.0f;
    }

    // Carries out the planned changes in list order. Of the polar, hue and saturation flags only
    // the first match in the chain below counts, so SetPolar wins over SetHue; SetBrightness is
    // applied on top of any of them. The delta does not touch a SetPolar change, because the
    // dragged colour already gets its saturation from the distance.
    void HarmonyDisplayStrategy::applyColorChanges (const ColorChangeArray& changes, float delta, bool* notify)
    {
        const float r = getWheel().getRadius();
        for (const auto& change : changes)
        {
            if (! juce::isPositiveAndBelow (change.index, visualizer->getNumColors()))
                continue;

            auto c = visualizer->getColor (change.index);
            const auto alpha = c.getAlpha();
            // The colour is worked on as opaque and gets its own alpha back when stored, so a drag
            // leaves transparency as it was.
            c = c.withAlpha ((juce::uint8) 255);

            if ((change.flags & ColorChange::SetPolar) != 0)
                c = c.withSaturation (r > 0.0f ? change.distance / r : 0.0f).withHue (change.angle / twoPi);
            else if ((change.flags & ColorChange::SetHue) != 0)
            {
                c = c.withHue (change.angle / twoPi);
                // The sum can leave the range, and adjustSaturation is the kind's answer to that:
                // 0.3 with a delta of -0.5 is -0.2, which Triad, Analogous and Compound turn into
                // 0.8.
                if (delta != 0.0f)
                    c = c.withSaturation (adjustSaturation (c.getSaturation() + delta));
            }
            else if ((change.flags & ColorChange::SetSaturation) != 0)
                c = c.withSaturation (r > 0.0f ? change.distance / r : 0.0f);
            else if ((change.flags & ColorChange::ShiftSaturation) != 0 && delta != 0.0f)
                c = c.withSaturation (adjustSaturation (c.getSaturation() + delta));

            if ((change.flags & ColorChange::SetBrightness) != 0)
                c = c.withBrightness (change.brightness);

            visualizer->storeColor (change.index, c.withAlpha (alpha));

            // A null pointer means report. The flag is read anew for each change, and listeners
            // are called after the store, when colours later in the list still have their old
            // values.
            if (notify == nullptr || *notify)
            {
                const int index = change.index;
                visualizer->callListeners ([this, index] (HarmonyVisualizerListener& l) { l.harmonyColorChanged (*visualizer, index); });
            }
        }
    }

    // When no count is stored, nothing is touched and false tells the caller so. A count of 9
    // reads entries 0 to 4 only; a missing entry becomes transparent black, as do places beyond a
    // smaller count.
    bool HarmonyDisplayStrategy::loadFromSettings (juce::PropertySet& store)
    {
        const auto kind = ColorHarmony::getTypeName (type);
        const int n = store.getIntValue (kind + ".numcolors", 0);
        if (n == 0)
            return false;

        juce::Array<juce::Colour> colours;
        for (int i = 0; i < juce::jmin (n, maxStoredColours); ++i)
        {
            const auto text = store.getValue (kind + ".color." + juce::String (i));
            colours.add (text.isEmpty() ? juce::Colours::transparentBlack : juce::Colour::fromString (text));
        }
        setColors (colours);
        return true;
    }

    // Uses the same keys as loadFromSettings, built from the kind's type name, so each kind keeps
    // its own set. The text form includes alpha, which therefore survives a reload.
    void HarmonyDisplayStrategy::saveToSettings (juce::PropertySet& store) const
    {
        const auto kind = ColorHarmony::getTypeName (type);
        juce::Array<juce::Colour> colours;
        visualizer->getColors (colours);
        store.setValue (kind + ".numcolors", colours.size());
        for (int i = 0; i < colours.size(); ++i)
            store.setValue (kind + ".color." + juce::String (i), colours.getUnchecked (i).toString());
    }

    //==============================================================================
    namespace
    {
        /** The polar form of red on the wheel and P(d, angle) from it. */
        struct Polar
        {
            // Fills d and theta from red through the output arguments, so the default layouts
            // start from where the wheel itself places red.
            explicit Polar (ColorWheel& w) : wheel (w)   { wheel.colorToPolar (red, d, theta); r = wheel.getRadius(); }
            // Wraps the angle, so callers may pass sums such as theta - c that fall below zero.
            juce::Colour at (float distance, float angle) const  { return wheel.polarToColor (distance, wrapAngle (angle)); }
            ColorWheel& wheel;
            float d = 0.0f, theta = 0.0f, r = 0.0f;
        };

        /** Steps 1 and 3 of a drag: the dragged colour follows the pointer with its own brightness. */
        struct Drag
        {
            // The pointer goes through the wheel's colour and back to polar form, so dp and h
            // describe the colour picked there, not the raw point. The brightness comes from the
            // colour passed in, since the position supplies only hue and distance.
            Drag (HarmonyDisplayStrategy& s, int index, juce::Colour colour, float x, float y)
            {
                s.getWheel().colorToPolar (s.getWheel().pointToColor (x, y), dp, h);
                own = ColorChange (index, ColorChange::SetPolar | ColorChange::SetBrightness, dp, h, colour.getBrightness());
            }
            float dp = 0.0f, h = 0.0f;
            ColorChange own { 0, 0, 0.0f, 0.0f, 1.0f };
        };
    }

    // Red sits at index 1 with 0 and 2 a third of a turn to either side. Colours 3 and 4 repeat
    // the hues of 1 and 2, a tenth of the radius nearer the centre.
    void HarmonyDisplayStrategy_Triad::buildDefault()
    {
        const Polar p (getWheel());
        const float c = twoPi / 3.0f;
        addColours ({ p.at (p.d, p.theta - c), red, p.at (p.d, p.theta + c),
                      p.at (p.d - 0.1f * p.r, p.theta), p.at (p.d - 0.1f * p.r, p.theta + c) }, 1);
        visualizer->finishLayout (true);
    }

    // An index outside 0 to 4 changes nothing and still returns true. Otherwise row index of the
    // table gives each companion's offset: with colour 2 dragged to hue 0, colour 0 goes to -240
    // degrees, stored as 120, colours 1 and 3 go to 240, and colour 4 joins colour 2 at 0.
    bool HarmonyDisplayStrategy_Triad::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                     juce::ModifierKeys modifiers, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const Drag drag (*this, index, colour, x, y);
        const float delta = computeDelta (index, drag.dp, modifiers);
        const float c = twoPi / 3.0f;

        // Multiples of a third of a turn from the dragged colour's hue, per dragged colour.
        static constexpr int steps[5][5] = { { 0, 1, 2, 1, 2 },
                                             { -1, 0, 1, 0, 1 },
                                             { -2, -1, 0, -1, 0 },
                                             { -1, 0, 1, 0, 1 },
                                             { -2, -1, 0, -1, 0 } };
        // Sets only the order of storing and reporting. Each change has its own index and an angle
        // taken from drag.h, so the planned colours are the same in either order.
        static constexpr int orderA[5] = { 0, 1, 3, 2, 4 };
        static constexpr int orderB[5] = { 0, 1, 2, 3, 4 };
        const int* order = index <= 1 ? orderA : orderB;

        ColorChangeArray changes;
        for (int k = 0; k < 5; ++k)
        {
            const int j = order[k];
            changes.add (j == index ? drag.own : hueChange (j, drag.h + (float) steps[index][j] * c));
        }
        applyColorChanges (changes, delta, notify);
        return true;
    }

    // Colours 0 to 2 lie on red's side at steps of a tenth of the radius towards the centre; 3 and
    // 4 lie half a turn away.
    void HarmonyDisplayStrategy_Complementary::buildDefault()
    {
        const Polar p (getWheel());
        addColours ({ p.at (p.d, p.theta), p.at (p.d - 0.1f * p.r, p.theta), p.at (p.d - 0.2f * p.r, p.theta),
                      p.at (p.d - 0.2f * p.r, p.theta + pi), p.at (p.d, p.theta + pi) }, 1);
        visualizer->finishLayout (true);
    }

    bool HarmonyDisplayStrategy_Complementary::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                             juce::ModifierKeys modifiers, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const Drag drag (*this, index, colour, x, y);
        const float delta = computeDelta (index, drag.dp, modifiers);
        const bool inFirstGroup = index <= 2;

        ColorChangeArray changes;
        for (int j = 0; j < 5; ++j)
        {
            // Companions in the dragged colour's group take its hue, the others the opposite one.
            // With colour 4 dragged to 1.0, colour 3 gets 1.0 and colours 0 to 2 get 1.0 - pi,
            // which ColorChange wraps to 4.14.
            if (j == index)
                changes.add (drag.own);
            else
                changes.add (hueChange (j, (j <= 2) == inFirstGroup ? drag.h : (inFirstGroup ? drag.h + pi : drag.h - pi)));
        }
        applyColorChanges (changes, delta, notify);
        return true;
    }

    // The shades share red's hue and saturation and differ in brightness alone, so no wheel
    // position has to be worked out.
    void HarmonyDisplayStrategy_Shades::buildDefault()
    {
        addColours ({ red.withBrightness (1.0f), red.withBrightness (0.75f), red.withBrightness (0.7f),
                      red.withBrightness (0.45f), red.withBrightness (0.4f) }, 0);
        visualizer->finishLayout (true);
    }

    // All five take the picked hue and distance, but only the dragged one has its brightness set;
    // the others keep theirs, which is what holds the shades apart. Modifier keys play no part,
    // since every saturation is set outright and the delta is 0.
    bool HarmonyDisplayStrategy_Shades::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                      juce::ModifierKeys, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const auto picked = getWheel().pointToColor (x, y).withBrightness (colour.getBrightness());
        float dp = 0.0f, h = 0.0f;
        getWheel().colorToPolar (picked, dp, h);

        ColorChangeArray changes;
        for (int j = 0; j < 5; ++j)
            changes.add (j == index ? ColorChange (j, ColorChange::SetPolar | ColorChange::SetBrightness, dp, h, colour.getBrightness())
                                    : ColorChange (j, ColorChange::SetPolar, dp, h, 1.0f));
        applyColorChanges (changes, 0.0f, notify);
        return true;
    }

    // Five hues at steps of pi / 16, or 11.25 degrees, run from 22.5 degrees above red down to
    // 22.5 below, with red in the middle as the primary.
    void HarmonyDisplayStrategy_Analogous::buildDefault()
    {
        const Polar p (getWheel());
        const float a = pi / 16.0f;
        juce::Array<juce::Colour> colours;
        for (float angle : { p.theta + 2 * a, p.theta + a, p.theta, p.theta - a, p.theta - 2 * a })
            colours.add (p.at (p.d, angle).withAlpha (1.0f));
        addColours (colours, 2);
        visualizer->finishLayout (true);
    }

    bool HarmonyDisplayStrategy_Analogous::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                         juce::ModifierKeys modifiers, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const Drag drag (*this, index, colour, x, y);
        const float delta = computeDelta (index, drag.dp, modifiers);
        const float h = drag.h;

        // The entry of the dragged colour and that of the centre are not used: the loop below
        // handles both indices before it reads this array.
        float angles[5] {};
        if (index == 2)
        {
            // Dragging the centre turns the whole fan: each companion keeps its present distance
            // from the centre, 0 and 1 on the upper side, 3 and 4 on the lower. The distances are
            // read before any change is stored.
            angles[0] = h + angleBetween (2, 0);
            angles[1] = h + angleBetween (2, 1);
            angles[3] = h - angleBetween (3, 2);
            angles[4] = h - angleBetween (4, 2);
        }
        else
        {
            // Dragging another colour leaves the centre's hue in place and respaces the fan
            // evenly. The outer colours are two steps out, so their distance is halved: colour 0
            // dragged to 0.6 above the centre gives a step of 0.3, with colour 1 at +0.3, colour 3
            // at -0.3 and colour 4 at -0.6.
            const float centre = wrapAngle (angleOf (2));
            const float g = (index == 0 || index == 4) ? angularDistance (centre, h) / 2.0f : angularDistance (centre, h);
            angles[0] = centre + 2 * g;
            angles[1] = centre + g;
            angles[3] = centre - g;
            angles[4] = centre - 2 * g;
        }

        ColorChangeArray changes;
        for (int j = 0; j < 5; ++j)
        {
            // The centre gets only a saturation shift, so without a modifier key it does not
            // change at all.
            if (j == index)
                changes.add (drag.own);
            else if (j == 2)
                changes.add (ColorChange (2, ColorChange::ShiftSaturation, 0.0f, 0.0f, 1.0f));
            else
                changes.add (hueChange (j, angles[j]));
        }
        applyColorChanges (changes, delta, notify);
        return true;
    }

    // Each offset is added to both brightness and saturation. Red has 1 for both, so the capped
    // values are 0.8, 0.85, 1, 1 and 1.
    void HarmonyDisplayStrategy_Monochromatic::buildDefault()
    {
        juce::Array<juce::Colour> colours;
        for (float offset : { -0.2f, -0.15f, 0.0f, 0.15f, 0.2f })
            colours.add (red.withBrightness (juce::jmin (1.0f, red.getBrightness() + offset))
                            .withSaturation (juce::jmin (1.0f, red.getSaturation() + offset)));
        addColours (colours, 2);
        visualizer->finishLayout (true);
    }

    // The companions take the dragged hue and keep their own brightness, and their saturation too
    // unless a modifier key is held.
    bool HarmonyDisplayStrategy_Monochromatic::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                             juce::ModifierKeys modifiers, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const Drag drag (*this, index, colour, x, y);
        const float delta = computeDelta (index, drag.dp, modifiers);
        ColorChangeArray changes;
        for (int j = 0; j < 5; ++j)
            changes.add (j == index ? drag.own : hueChange (j, drag.h));
        applyColorChanges (changes, delta, notify);
        return true;
    }

    // The hues are fractions of a turn: 0.05 is 18 degrees and 0.275 is 99. The colours are built
    // directly, so this layout does not ask the wheel for positions.
    void HarmonyDisplayStrategy_Compound::buildDefault()
    {
        static constexpr float hues[5] = { 0.0f, 0.05f, 0.05f, 0.275f, 0.33f };
        static constexpr float saturations[5] = { 1.0f, 0.5f, 0.8f, 0.5f, 0.8f };
        juce::Array<juce::Colour> colours;
        for (int i = 0; i < 5; ++i)
            colours.add (juce::Colour (hues[i], saturations[i], 1.0f, 1.0f));
        addColours (colours, 0);
        visualizer->finishLayout (true);
    }

    // Turns the whole group by the angle the dragged colour moves, so the hue gaps between the
    // colours stay as they are.
    bool HarmonyDisplayStrategy_Compound::colorDragged (int index, juce::Colour colour, bool, float x, float y,
                                                        juce::ModifierKeys modifiers, bool* notify)
    {
        if (! juce::isPositiveAndBelow (index, 5))
            return true;
        const Drag drag (*this, index, colour, x, y);
        const float delta = computeDelta (index, drag.dp, modifiers);
        // The turn is brought into (-pi, pi] to take the short way round: from 6.0 to 0.2 the
        // difference is -5.8, which becomes 0.48. That also keeps angleOf (j) + e within the
        // single turn ColorChange can correct.
        float e = drag.h - wrapAngle (angleOf (index));
        if (e > pi)
            e -= twoPi;
        else if (e <= -pi)
            e += twoPi;

        ColorChangeArray changes;
        // angleOf reads the stored colours, so the full list has to be planned before any change
        // is applied.
        for (int j = 0; j < 5; ++j)
            changes.add (j == index ? drag.own : hueChange (j, angleOf (j) + e));
        applyColorChanges (changes, delta, notify);
        return true;
    }

    //==============================================================================
    namespace
    {
        // One factory class per strategy type. The new strategy has no visualizer yet; the caller
        // owns it and must set one before using it.
        template <typename Strategy>
        struct StrategyFactoryOf : HarmonyStrategyFactory
        {
            std::unique_ptr<HarmonyDisplayStrategy> createStrategy() const override  { return std::make_unique<Strategy>(); }
        };
    }

    using HarmonyStrategyFactory_Triad = StrategyFactoryOf<HarmonyDisplayStrategy_Triad>;
    using HarmonyStrategyFactory_Complementary = StrategyFactoryOf<HarmonyDisplayStrategy_Complementary>;
    using HarmonyStrategyFactory_Shades = StrategyFactoryOf<HarmonyDisplayStrategy_Shades>;
    using HarmonyStrategyFactory_Analogous = StrategyFactoryOf<HarmonyDisplayStrategy_Analogous>;
    using HarmonyStrategyFactory_Monochromatic = StrategyFactoryOf<HarmonyDisplayStrategy_Monochromatic>;
    using HarmonyStrategyFactory_Compound = StrategyFactoryOf<HarmonyDisplayStrategy_Compound>;

    // The numbers must match the type each strategy passes to its base class, since that type also
    // selects the settings keys. The factories are function statics that live until the program
    // ends, so the returned pointer can be kept and must not be deleted.
    const HarmonyStrategyFactory* findHarmonyStrategyFactory (int kind)
    {
        static const HarmonyStrategyFactory_Triad triad;
        static const HarmonyStrategyFactory_Complementary complementary;
        static const HarmonyStrategyFactory_Shades shades;
        static const HarmonyStrategyFactory_Analogous analogous;
        static const HarmonyStrategyFactory_Monochromatic monochromatic;
        static const HarmonyStrategyFactory_Compound compound;
        static const std::pair<int, const HarmonyStrategyFactory*> harmonyStrategyFactories[] = {
            { 1, &triad }, { 2, &complementary }, { 3, &shades }, { 4, &analogous }, { 5, &monochromatic }, { 6, &compound } };

        for (const auto& [k, factory] : harmonyStrategyFactories)
            if (k == kind)
                return factory;
        return nullptr;
    }
}
