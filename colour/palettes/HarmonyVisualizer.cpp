/*
 * Shows a colour harmony as round markers on a colour wheel and lets the user select and drag
 * them. The visualiser owns the markers and the lines joining them to the centre, while the
 * installed strategy lays them out through clearColors, addColor and finishLayout. A drag travels
 * from the mouse handlers to the selected marker, back to colorDragged and on to the strategy;
 * setColor feeds the same strategy call from code. Marker positions are not stored: painting and
 * hit testing ask the wheel where a colour lies, so changing a stored colour is enough to move its
 * marker.
 */
#include "colour/palettes/HarmonyVisualizer.h"
#include "core/AppProperties.h"

namespace quill
{
    void HarmonyColor::paint (juce::Graphics& g)
    {
        float px = 0.0f, py = 0.0f;
        visualizer.getWheel().colorToPoint (colour, px, py);
        const juce::Rectangle<float> marker (px - 10.0f, py - 10.0f, 20.0f, 20.0f);
        // Filled opaque because setColor can leave a lower alpha in the colour, which would let
        // the wheel show through the marker.
        g.setColour (colour.withAlpha (1.0f));
        g.fillEllipse (marker);
        g.setColour (juce::Colours::black);
        g.drawEllipse (marker, 1.0f);
        if (visualizer.isSelected (*this))
        {
            g.setColour (juce::Colours::white);
            // A 2 px stroke at radius 9 covers 8 to 10 px from the centre, so a thin black rim
            // stays visible around the white ring.
            g.drawEllipse (px - 9.0f, py - 9.0f, 18.0f, 18.0f, 2.0f);
        }
    }

    bool HarmonyColor::hitTest (float x, float y)
    {
        float px = 0.0f, py = 0.0f;
        visualizer.getWheel().colorToPoint (colour, px, py);
        // The bounds are strict: for a marker at x = 100, a press at 109.5 hits and one at 110
        // misses.
        return std::abs (x - px) < 10.0f && std::abs (y - py) < 10.0f;
    }

    void HarmonyColor::mouseDrag (float x, float y, juce::ModifierKeys m)  { visualizer.colorDragged (*this, x, y, m); }
    void HarmonyColor::mouseUp (float x, float y, juce::ModifierKeys m)    { visualizer.colorDragged (*this, x, y, m); }

    void HarmonyColorBaseLine::paint (juce::Graphics& g)
    {
        float cx = 0.0f, cy = 0.0f, r = 0.0f, px = 0.0f, py = 0.0f;
        visualizer.getWheel().getCenterAndRadius (cx, cy, r);
        visualizer.getWheel().colorToPoint (colour.colour, px, py);
        g.setColour (juce::Colours::black);
        g.drawLine (cx, cy, px, py, 1.0f);
    }

    //==============================================================================
    HarmonyVisualizer::HarmonyVisualizer (ColorWheel& w) : wheel (w) {}

    HarmonyVisualizer::~HarmonyVisualizer()
    {
        reset();
    }

    void HarmonyVisualizer::setStrategy (std::unique_ptr<HarmonyDisplayStrategy> newStrategy)
    {
        // Null leaves the current strategy in place; reset() is the way to remove it.
        if (newStrategy == nullptr)
            return;
        if (strategy != nullptr)
        {
            // Saved here, before the new strategy replaces the colours this one still has in the
            // visualiser. Without a store the harmony is dropped unsaved.
            if (auto* store = getAppProperties())
                strategy->saveToSettings (*store);
            strategy = nullptr;
        }
        strategy = std::move (newStrategy);
        initStrategy();
        callListeners ([this] (HarmonyVisualizerListener& l) { l.harmonyStrategyChanged (*this); });
        repaint();
    }

    void HarmonyVisualizer::initStrategy()
    {
        strategy->setVisualizer (this);
        juce::Array<juce::Colour> offered;
        // One array passes through the listeners in turn, so a later one sees what an earlier one
        // added. Offered colours win over stored settings, and the default is built only when
        // neither yields a harmony.
        callListeners ([this, &offered] (HarmonyVisualizerListener& l) { l.provideInitialColors (*this, offered); });
        if (! offered.isEmpty())
            strategy->setColors (offered);
        else
        {
            auto* store = getAppProperties();
            if (store == nullptr || ! strategy->loadFromSettings (*store))
                strategy->buildDefault();
        }
    }

    void HarmonyVisualizer::reset()
    {
        clearColors();
        strategy = nullptr;
    }

    void HarmonyVisualizer::clearColors()
    {
        // Lines hold references to colours and the selection is a plain pointer, so both go before
        // the colours they refer to.
        selected = nullptr;
        components.clear();
        colors.clear();
    }

    void HarmonyVisualizer::addColor (juce::Colour colour, bool primary)
    {
        // The size before the insertion becomes the index, so a colour's index equals its position
        // in the array.
        auto* c = colors.add (new HarmonyColor (*this, colour, colors.size(), primary));
        components.add (new HarmonyColorBaseLine (*this, *c));
    }

    void HarmonyVisualizer::finishLayout (bool notify)
    {
        repaint();
        if (notify && ! colors.isEmpty())
            callListeners ([this] (HarmonyVisualizerListener& l) { l.harmonyColorsChanged (*this); });
        // Applies a selection requested while there were no colours. It comes after the
        // notification, so a listener that calls setSelection there clears the pending index and
        // its own choice stands.
        if (pendingSelection != -1)
        {
            if (! colors.isEmpty())
                selected = colors[pendingSelection];   // null out of range
            pendingSelection = -1;
        }
    }

    void HarmonyVisualizer::colorDragged (HarmonyColor& colour, float x, float y, juce::ModifierKeys modifiers)
    {
        if (strategy != nullptr)
            strategy->colorDragged (colour.index, colour.colour, colour.primary, x, y, modifiers, nullptr);
        repaint();
    }

    void HarmonyVisualizer::getColors (juce::Array<juce::Colour>& result) const
    {
        result.clearQuick();
        for (auto* c : colors)
            result.add (c->colour);
    }

    int HarmonyVisualizer::getPrimaryIndex() const noexcept
    {
        for (auto* c : colors)
            if (c->primary)
                return c->index;
        return -1;
    }

    void HarmonyVisualizer::setSelection (int index)
    {
        if (colors.isEmpty())
        {
            pendingSelection = index;
            return;
        }
        selected = colors[index];
        pendingSelection = -1;
    }

    void HarmonyVisualizer::setColor (int index, juce::Colour colour, bool notify)
    {
        if (strategy == nullptr || ! juce::isPositiveAndBelow (index, colors.size()))
            return;
        float x = 0.0f, y = 0.0f;
        // The strategy works with wheel positions as a drag does, so the colour is first turned
        // into its point.
        wheel.colorToPoint (colour, x, y);
        bool notifyFlag = notify;
        strategy->colorDragged (index, colour, colors[index]->primary, x, y, juce::ModifierKeys(), &notifyFlag);
        // The requested alpha is put back on this colour alone, whatever the strategy stored for
        // it.
        colors[index]->colour = colors[index]->colour.withAlpha (colour.getAlpha());
        if (notify)
            callListeners ([this, index] (HarmonyVisualizerListener& l) { l.harmonyColorChanged (*this, index); });
        repaint();
    }

    //==============================================================================
    void HarmonyVisualizer::mouseDown (const juce::MouseEvent& e)
    {
        pressPoint = e.getPosition();
        if (colors.isEmpty())
            return;

        const auto p = e.position;
        if (selected != nullptr)
        {
            dragging = true;
            // The selected marker is painted on top, so it is tested first and keeps the press
            // where markers overlap. Such a press is not reported as a selection change.
            if (selected->hitTest (p.x, p.y))
            {
                repaint();
                return;
            }
        }

        selected = nullptr;
        for (auto* c : colors)
        {
            if (c->hitTest (p.x, p.y))
            {
                selected = c;
                dragging = true;
                break;
            }
        }
        callListeners ([this] (HarmonyVisualizerListener& l) { l.harmonySelectionChanged (*this); });
        repaint();
    }

    void HarmonyVisualizer::mouseDrag (const juce::MouseEvent& e)
    {
        if (selected != nullptr)
            selected->mouseDrag (e.position.x, e.position.y, e.mods);
    }

    void HarmonyVisualizer::mouseUp (const juce::MouseEvent& e)
    {
        dragging = false;
        const auto at = e.getPosition();
        if (selected != nullptr && (at.x - pressPoint.x > 1 || at.y - pressPoint.y > 1))
            selected->mouseUp (e.position.x, e.position.y, e.mods);
    }

    void HarmonyVisualizer::paint (juce::Graphics& g)
    {
        // Lines go first so that they end beneath the markers.
        for (auto* c : components)
            c->paint (g);
        for (auto* c : colors)
            if (c != selected)
                c->paint (g);
        if (selected != nullptr)
            selected->paint (g);
    }
}
