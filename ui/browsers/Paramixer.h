#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Paramixer;

    /** Hears the pad: the layer browser turns the dots into opacities and visibility. */
    class ParamixerCallback
    {
    public:
        virtual ~ParamixerCallback() = default;
        virtual void dotsChanged (Paramixer* pad) = 0;
        virtual void dragStarted (Paramixer* pad) = 0;
        virtual void dragEnded (Paramixer* pad) = 0;
    };

    /** One dot of the pad: a layer or the selector. */
    struct ParamixerDot
    {
        juce::String name;
        juce::Colour colour { 0xFF808080 };
        bool on = true;
        bool highlighted = false;
        float x = 0, y = 0;
        float relX = 0, relY = 0;
        juce::Array<int> values;    // left empty by the pad
    };

    /** The layer mixer pad: layer dots on a circle and a selector dot that the user drags around;
        a double click switches a layer dot on or off. The pad keeps positions and states only. */
    class Paramixer : public juce::Component
    {
    public:
        explicit Paramixer (ParamixerCallback* callback);
        ~Paramixer() override;

        juce::OwnedArray<ParamixerDot> dots, selectorDots;

        void clearDots();
        /** The selector at the centre, the layer dots on a circle of 40 % of the shorter side. */
        void arrangeDots();

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        float getDiameter() const noexcept  { return diameter; }
        bool hits (const ParamixerDot& dot, float px, float py) const;

    private:
        class DotHighlightTimer;

        ParamixerDot* dragged = nullptr;
        int lastX = 0, lastY = 0;
        int minSide = 0;
        float diameter = 0;
        ParamixerCallback* callback;
        std::unique_ptr<DotHighlightTimer> highlightTimer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Paramixer)
    };
}
