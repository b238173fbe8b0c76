#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ColorWheel;
    class HarmonyVisualizer;

    /** One planned change of one harmony colour. */
    struct ColorChange
    {
        enum Flags
        {
            SetSaturation   = 1,
            SetHue          = 2,
            SetPolar        = 4,
            SetBrightness   = 8,
            ShiftSaturation = 16
        };

        /** The angle is brought into [0, 2 pi). */
        ColorChange (int index, int flags, float distance, float angle, float brightness);

        int index = 0;
        int flags = 0;
        float distance = 0.0f;      /**< Pixels from the wheel's centre (SetPolar, SetSaturation). */
        float angle = 0.0f;         /**< Radians on the wheel (SetPolar, SetHue). */
        float brightness = 1.0f;    /**< SetBrightness. */
    };

    /** The changes of one step, applied in order. */
    class ColorChangeArray : public juce::Array<ColorChange>
    {
    public:
        virtual ~ColorChangeArray() = default;
    };

    /** Brings an angle into [0, 2 pi). */
    float wrapAngle (float a) noexcept;

    /** The shortest angular distance of two angles, in [0, pi]. */
    float angularDistance (float a, float b) noexcept;

    //==============================================================================
    /** The rule of one harmony kind: its default layout on the wheel, where the companions go when
        one colour moves, and how its colours are kept in the settings store ("<Kind>.numcolors",
        "<Kind>.color.%d"). The colours live in the visualiser that owns the strategy.
    */
    class HarmonyDisplayStrategy
    {
    public:
        explicit HarmonyDisplayStrategy (int type) noexcept : type (type) {}
        virtual ~HarmonyDisplayStrategy() = default;

        /** The five colours (transparent black where the array is shorter), the kind's primary. */
        virtual void setColors (const juce::Array<juce::Colour>& colours);

        /** The kind's default layout around red, reported as one change of all colours. */
        virtual void buildDefault() = 0;

        /** The colour at index was dragged to (x, y): it and its companions move. Every change is
            reported unless notify points at false. */
        virtual bool colorDragged (int index, juce::Colour colour, bool primary, float x, float y,
                                   juce::ModifierKeys modifiers, bool* notify) = 0;

        /** How a shifted saturation is brought back into range; the base keeps it. */
        virtual float adjustSaturation (float s)      { return s; }

        int getType() const noexcept                  { return type; }
        void setVisualizer (HarmonyVisualizer* v)     { visualizer = v; }
        HarmonyVisualizer* getVisualizer() const      { return visualizer; }

        ColorWheel& getWheel() const;
        float angleOf (int index) const;
        float angleBetween (int i, int j) const;

        void applyColorChanges (const ColorChangeArray& changes, float saturationDelta, bool* notify);

        /** The stored colours (at most five are read); false when none are stored. */
        bool loadFromSettings (juce::PropertySet& store);
        void saveToSettings (juce::PropertySet& store) const;

        /** The primary index of the kind's colours in setColors. */
        virtual int getPrimaryIndex() const = 0;

    protected:
        /** Step 1 and 2 of a drag: the picked colour's polar form and the saturation delta. */
        float computeDelta (int index, float dp, juce::ModifierKeys modifiers) const;
        void addColours (const juce::Array<juce::Colour>& colours, int primary);

        HarmonyVisualizer* visualizer = nullptr;
        const int type;
    };

    //==============================================================================
    class HarmonyDisplayStrategy_Triad : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Triad() : HarmonyDisplayStrategy (1) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        float adjustSaturation (float s) override     { return s < 0.0f ? s + 1.0f : s; }
        int getPrimaryIndex() const override          { return 1; }
    };

    class HarmonyDisplayStrategy_Complementary : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Complementary() : HarmonyDisplayStrategy (2) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        int getPrimaryIndex() const override          { return 1; }
    };

    class HarmonyDisplayStrategy_Shades : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Shades() : HarmonyDisplayStrategy (3) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        int getPrimaryIndex() const override          { return 0; }
    };

    class HarmonyDisplayStrategy_Analogous : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Analogous() : HarmonyDisplayStrategy (4) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        float adjustSaturation (float s) override     { return s < 0.0f ? s + 1.0f : s; }
        int getPrimaryIndex() const override          { return 2; }
    };

    class HarmonyDisplayStrategy_Monochromatic : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Monochromatic() : HarmonyDisplayStrategy (5) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        int getPrimaryIndex() const override          { return 2; }
    };

    class HarmonyDisplayStrategy_Compound : public HarmonyDisplayStrategy
    {
    public:
        HarmonyDisplayStrategy_Compound() : HarmonyDisplayStrategy (6) {}
        void buildDefault() override;
        bool colorDragged (int, juce::Colour, bool, float, float, juce::ModifierKeys, bool*) override;
        float adjustSaturation (float s) override     { return s < 0.0f ? s + 1.0f : s; }
        int getPrimaryIndex() const override          { return 0; }
    };

    //==============================================================================
    /** Creates the strategies of one kind. */
    class HarmonyStrategyFactory
    {
    public:
        virtual ~HarmonyStrategyFactory() = default;
        virtual std::unique_ptr<HarmonyDisplayStrategy> createStrategy() const = 0;
    };

    /** The factory of a harmony kind (1 Triad .. 6 Compound), null for any other. */
    const HarmonyStrategyFactory* findHarmonyStrategyFactory (int kind);
}
