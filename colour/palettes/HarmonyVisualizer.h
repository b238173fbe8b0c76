#pragma once

#include "colour/palettes/HarmonyDisplayStrategy.h"
#include "colour/widgets/ColorWheel.h"

namespace quill
{
    class HarmonyVisualizer;

    /** What the harmony visualiser tells its owner. */
    class HarmonyVisualizerListener
    {
    public:
        virtual ~HarmonyVisualizerListener() = default;
        /** A strategy finished a default layout. */
        virtual void harmonyColorsChanged (HarmonyVisualizer&) {}
        /** One colour was changed by a drag or by setColor. */
        virtual void harmonyColorChanged (HarmonyVisualizer&, int index)  { juce::ignoreUnused (index); }
        /** A new strategy is being installed: the colours the harmony should start from, if any. */
        virtual void provideInitialColors (HarmonyVisualizer&, juce::Array<juce::Colour>& colours)  { juce::ignoreUnused (colours); }
        /** A press changed (or cleared) the selection. */
        virtual void harmonySelectionChanged (HarmonyVisualizer&) {}
        /** setStrategy installed and filled a new strategy. */
        virtual void harmonyStrategyChanged (HarmonyVisualizer&) {}
    };

    /** An item drawn by the visualiser. */
    class HarmonyVisualizerComponent
    {
    public:
        explicit HarmonyVisualizerComponent (HarmonyVisualizer& v) : visualizer (v) {}
        virtual ~HarmonyVisualizerComponent() = default;
        virtual void paint (juce::Graphics&) = 0;
        virtual bool hitTest (float x, float y)     { juce::ignoreUnused (x, y); return false; }

    protected:
        HarmonyVisualizer& visualizer;
    };

    /** One harmony colour: a 20 px marker, hit by the square around it. */
    class HarmonyColor : public HarmonyVisualizerComponent
    {
    public:
        HarmonyColor (HarmonyVisualizer& v, juce::Colour c, int index, bool primary)
            : HarmonyVisualizerComponent (v), colour (c), index (index), primary (primary) {}

        void paint (juce::Graphics&) override;
        bool hitTest (float x, float y) override;
        virtual void mouseDrag (float x, float y, juce::ModifierKeys);
        virtual void mouseUp (float x, float y, juce::ModifierKeys);

        juce::Colour colour;
        const int index;
        const bool primary;
    };

    /** The line from the wheel's centre to one colour. */
    class HarmonyColorBaseLine : public HarmonyVisualizerComponent
    {
    public:
        HarmonyColorBaseLine (HarmonyVisualizer& v, HarmonyColor& c) : HarmonyVisualizerComponent (v), colour (c) {}
        void paint (juce::Graphics&) override;

    private:
        HarmonyColor& colour;
    };

    //==============================================================================
    /** The five colours of a harmony over a colour wheel, with the wheel's coordinates: markers
        the user selects and drags; the installed strategy moves the companions. Message thread.
    */
    class HarmonyVisualizer : public juce::Component
    {
    public:
        explicit HarmonyVisualizer (ColorWheel& wheel);
        ~HarmonyVisualizer() override;

        void addListener (HarmonyVisualizerListener* listener)   { listeners.add (listener); }
        void removeListener (HarmonyVisualizerListener* listener) { listeners.removeAllInstancesOf (listener); }

        /** Stores the outgoing harmony, installs and fills the new one, tells the listeners. */
        void setStrategy (std::unique_ptr<HarmonyDisplayStrategy> strategy);
        HarmonyDisplayStrategy* getStrategy() const noexcept     { return strategy.get(); }

        /** Drops colours and strategy without storing. */
        void reset();

        // For the strategies
        void clearColors();
        void addColor (juce::Colour colour, bool primary);
        void finishLayout (bool notify);
        juce::Colour getColor (int index) const                  { return colors[index]->colour; }
        void storeColor (int index, juce::Colour c)              { colors[index]->colour = c; }
        int getNumColors() const noexcept                        { return colors.size(); }
        void colorDragged (HarmonyColor& colour, float x, float y, juce::ModifierKeys modifiers);
        ColorWheel& getWheel() const noexcept                    { return wheel; }
        template <typename Call> void callListeners (Call&& call)
        {
            for (int i = 0; i < listeners.size(); ++i)
                call (*listeners.getUnchecked (i));
        }

        // For the owner
        void getColors (juce::Array<juce::Colour>& result) const;
        int getSelectedIndex() const noexcept                    { return selected != nullptr ? selected->index : -1; }
        bool hasSelection() const noexcept                       { return selected != nullptr && selected->index != -1; }
        int getPrimaryIndex() const noexcept;
        void setSelection (int index);
        void setColor (int index, juce::Colour colour, bool notify);
        bool isSelected (const HarmonyColor& c) const noexcept   { return selected == &c; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** Set from a press to its release: tells a user's drag from other changes. */
        bool dragging = false;

    private:
        void initStrategy();

        ColorWheel& wheel;
        std::unique_ptr<HarmonyDisplayStrategy> strategy;
        juce::OwnedArray<HarmonyColor> colors;
        juce::OwnedArray<HarmonyVisualizerComponent> components;
        HarmonyColor* selected = nullptr;
        juce::Array<HarmonyVisualizerListener*> listeners;
        int pendingSelection = -1;
        juce::Point<int> pressPoint;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonyVisualizer)
    };
}
