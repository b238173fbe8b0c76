/*
 * Lays out and drives the small widgets in a property row: anchoring to the row's width, sliders,
 * a colour box and an action button. The anchor measures its component once, then recomputes the
 * bounds from that measurement on every update. The other widgets hand their results to the
 * container they were given, which may be null, and in that case the forwarding is skipped. The
 * sliders pass the wheel on instead of changing their value.
 */
#include "ui/properties/PropertyRowWidgets.h"
#include "foundation/QLMChooseColor.h"
#include "model/ProjectStateSaver.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "shell/StateSaverFactories.h"

namespace quill
{
    //==============================================================================
    RowAnchor::RowAnchor (IAnchorTarget& t, juce::Component& c, int f, int margin, juce::Label* l)
        : target (t), component (c), flags (f), left (c.getX()), label (l)
    {
        // A negative margin means "keep the present gap": a component at x 100, 150 wide, in a
        // target 300 wide gets 300 - 150 - 100 = 50. The target must already have its width here.
        rightMargin = margin >= 0 ? margin : target.getAnchorWidth() - c.getWidth() - c.getX();
    }

    // Changes only the horizontal bounds; with no flags set they stay as they are. Centring takes
    // precedence over following the right edge.
    void RowAnchor::update()
    {
        const int w = component.getWidth();
        const int tw = target.getAnchorWidth();
        int x = component.getX(), right = x + w;

        if ((flags & centred) != 0)
        {
            x = (int) ((tw - w) * 0.5);
            // The label's text plus 4 pixels is the lower limit, so a centred component does not
            // cover it: width 100 in 300 gives x 100, but a 120 pixel text moves it to 124.
            if (label != nullptr)
                x = juce::jmax (x, label->getFont().getStringWidth (label->getText()) + 4);
            right = x + w;
        }
        else if ((flags & rightFollows) != 0)
        {
            // With margin 50 and width 150, a target grown to 400 gives right 350 and x 200.
            right = tw - rightMargin;
            x = right - w;
        }

        // Applied last, so that it replaces x but keeps the right edge. Together with rightFollows
        // this stretches the component: left 100 and right 350 make it 250 wide.
        if ((flags & leftFixed) != 0)
            x = left;

        component.setBounds (x, component.getY(), right - x, component.getHeight());
    }

    void RowAnchor::setRightMargin (int margin)
    {
        // The left edge is measured again too, so later updates start from the component's current
        // position.
        left = component.getX();
        rightMargin = margin >= 0 ? margin : target.getAnchorWidth() - component.getWidth() - component.getX();
    }

    //==============================================================================
    DraggingSlider::DraggingSlider (const juce::String& name, PropertyContainer* c) : juce::Slider (name), container (c) {}

    DraggingSlider::~DraggingSlider() = default;

    void DraggingSlider::mouseDown (const juce::MouseEvent& e)
    {
        // Set before the base class runs, since its mouseDown can already change the value and
        // notify listeners.
        pressed = true;
        juce::Slider::mouseDown (e);
    }

    void DraggingSlider::mouseUp (const juce::MouseEvent& e)
    {
        // Listeners called by the base class may delete this slider, so the member is touched only
        // if it still exists. Until then the slider counts as pressed.
        const juce::Component::SafePointer<DraggingSlider> self (this);
        juce::Slider::mouseUp (e);
        if (self != nullptr)
            pressed = false;
    }

    void DraggingSlider::beginDragTransaction()
    {
        // The previous saver is let go before a new transaction begins. Without a container, page
        // or factory it stays null.
        dragSaver = nullptr;
        auto* page = container != nullptr ? container->getPage() : nullptr;
        if (page != nullptr && page->getTransactionFactory() != nullptr)
            dragSaver = page->getTransactionFactory()->beginTransaction ({});
    }

    juce::String formatRowSliderText (const juce::String& sliderText, double value)
    {
        // Only texts with a decimal separator are reformatted, to two places: "0.3333" becomes
        // "0.33", while "12" stays "12".
        if (sliderText.containsChar ('.') || sliderText.containsChar (','))
            return juce::String (value, 2);
        return sliderText;
    }

    void NoWheelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        // The wheel scrolls the page: a value must never change because the page was scrolled.
        if (container != nullptr)
            container->mouseWheelMove (e.getEventRelativeTo (container), wheel);
    }

    juce::String NoWheelSlider::getTextFromValue (double value)
    {
        return formatRowSliderText (juce::Slider::getTextFromValue (value), value);
    }

    //==============================================================================
    SliderWithProposal::SliderWithProposal (juce::Component* owner, const juce::String& name, double minimum, double maximum,
                                            double interval, double start, double end, PropertyContainer* c)
        : DraggingSlider (name, c), wheelOwner (owner), proposalStart (start), proposalEnd (end)
    {
        setSliderStyle (juce::Slider::LinearHorizontal);
        // An empty or reversed range is not passed on; the slider then keeps its default range.
        if (maximum > minimum)
            setRange (minimum, maximum, interval);
    }

    void SliderWithProposal::mouseEnter (const juce::MouseEvent& e)
    {
        mouseOver = true;
        repaint();
        DraggingSlider::mouseEnter (e);
    }

    void SliderWithProposal::mouseExit (const juce::MouseEvent& e)
    {
        mouseOver = false;
        repaint();
        DraggingSlider::mouseExit (e);
    }

    void SliderWithProposal::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        if (wheelOwner != nullptr)
            wheelOwner->mouseWheelMove (e.getEventRelativeTo (wheelOwner), wheel);
    }

    juce::String SliderWithProposal::getTextFromValue (double value)
    {
        return formatRowSliderText (juce::Slider::getTextFromValue (value), value);
    }

    //==============================================================================
    ColorBoxTextEditor::ColorBoxTextEditor (const juce::String& name, PropertyContainer* c)
        : juce::TextEditor (name), container (c) {}

    void ColorBoxTextEditor::paint (juce::Graphics& g)
    {
        // Drawn first, so that the checks show through a translucent background colour.
        g.fillCheckerBoard (getLocalBounds().toFloat(), 10.0f, 10.0f, juce::Colour (0xFFD3D3D3), juce::Colour (0xFFFFFFFF));
        juce::TextEditor::paint (g);
    }

    void ColorBoxTextEditor::mouseDoubleClick (const juce::MouseEvent&)
    {
        // The container hears of it only when a colour was really chosen, not after a cancelled
        // dialog.
        if (chooseColour() && container != nullptr)
            container->colourChosen (*this);
    }

    bool ColorBoxTextEditor::chooseColour()
    {
        auto colour = getColour();
        if (! QLMChooseColor::runModal (colour))
            return false;
        // The chosen colour is stored as the editor's background colour.
        setColour (juce::TextEditor::backgroundColourId, colour);
        repaint();
        return true;
    }

    //==============================================================================
    ActionButton::ActionButton (PropertyContainer* c, const juce::String& name, const juce::String& text,
                                IFilterActionHandler* h, int f)
        : juce::TextButton (text.isNotEmpty() ? text : name), container (c), actionName (name), handler (h), flags (f)
    {
        // The name falls back like the caption, while actionName keeps the name as passed, which
        // is what performAction receives.
        setName (text.isNotEmpty() ? text : name);
        addListener (this);
    }

    ActionButton::~ActionButton()
    {
        removeListener (this);
    }

    void ActionButton::buttonClicked (juce::Button*)
    {
        if (container != nullptr)
            container->performAction (actionName, handler, flags);
    }
}
