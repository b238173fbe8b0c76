#pragma once

#include "base/QuillJuce.h"
#include "shell/lookandfeel/ISliderProposal.h"

namespace quill
{
    class IFilterActionHandler;
    class ProjectStateSaver;
    class PropertyContainer;

    //==============================================================================
    /** What gives a row anchor its width: the property container. */
    class IAnchorTarget
    {
    public:
        virtual int getAnchorWidth() = 0;
    protected:
        ~IAnchorTarget() = default;
    };

    /** Keeps one row component in place when the container's width changes. */
    class RowAnchor
    {
    public:
        enum Flags { rightFollows = 1, leftFixed = 2, centred = 4 };

        /** left is the component's x now; a negative margin keeps the present distance of its right
            edge from the target's width. The label keeps a centred component right of its text. */
        RowAnchor (IAnchorTarget& target, juce::Component& component, int flags, int margin, juce::Label* label = nullptr);

        /** Moves or stretches the component for the target's width. */
        void update();

        /** Re-reads left from the component and takes the margin (negative: the present one). */
        void setRightMargin (int margin);

        juce::Component& getComponent() const noexcept  { return component; }
        int getFlags() const noexcept                   { return flags; }
        int getRightMargin() const noexcept             { return rightMargin; }

    private:
        IAnchorTarget& target;
        juce::Component& component;
        int flags, left, rightMargin;
        juce::Component::SafePointer<juce::Label> label;
    };

    //==============================================================================
    /** The slider of the property rows: it remembers that the user is dragging it and holds the
        undo snapshot taken when the drag began. */
    class DraggingSlider : public juce::Slider
    {
    public:
        DraggingSlider (const juce::String& name, PropertyContainer* container);
        ~DraggingSlider() override;

        /** Drops a snapshot it still holds and takes a new one through the page's transaction
            factory (a detached scope), or none without one. */
        void beginDragTransaction();

        /** The snapshot of the drag, or null. */
        ProjectStateSaver* getDragSaver() const noexcept    { return dragSaver.get(); }

        /** From the press until the release has been handled to its end (the commit at the end of
            a drag runs inside the release): the rows must not be rebuilt meanwhile. */
        bool holdsMouse() const noexcept                    { return pressed; }

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        bool dragging = false;
        bool realtime = false;

    protected:
        PropertyContainer* container;

    private:
        std::unique_ptr<ProjectStateSaver> dragSaver;
        bool pressed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggingSlider)
    };

    /** A row slider that leaves the wheel to the page (it scrolls instead of changing the value),
        and that shows two decimals whenever its interval is not a whole number. */
    class NoWheelSlider : public DraggingSlider
    {
    public:
        using DraggingSlider::DraggingSlider;

        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        juce::String getTextFromValue (double value) override;
    };

    /** The slider of a size-dependent value whose range was narrowed for the canvas: it spans the
        wider range and marks the narrowed one, the proposal, while the mouse is over it. */
    class SliderWithProposal : public DraggingSlider,
                               public ISliderProposal
    {
    public:
        SliderWithProposal (juce::Component* wheelOwner, const juce::String& name, double minimum, double maximum,
                            double interval, double proposalStart, double proposalEnd, PropertyContainer* container);

        bool isProposalShown() const override       { return showProposal && mouseOver; }
        double getProposalStart() const override    { return proposalStart; }
        double getProposalEnd() const override      { return proposalEnd; }
        bool isMouseOver() const noexcept           { return mouseOver; }

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        juce::String getTextFromValue (double value) override;

    private:
        juce::Component* wheelOwner;
        bool showProposal = true, mouseOver = false;
        double proposalStart, proposalEnd;
    };

    /** The 2-decimal text rule of the row sliders: the slider's own text, replaced by "%.2f" when it
        has a decimal point or comma. */
    juce::String formatRowSliderText (const juce::String& sliderText, double value);

    //==============================================================================
    /** The colour box of a colour row: its background colour is the value, drawn over a 10-pixel
        checkerboard so that translucent colours show; a double click opens the colour chooser. */
    class ColorBoxTextEditor : public juce::TextEditor
    {
    public:
        ColorBoxTextEditor (const juce::String& name, PropertyContainer* container);

        void paint (juce::Graphics& g) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;

        /** Runs the colour chooser with the box's colour; true when the box took a new one. */
        bool chooseColour();

        juce::Colour getColour() const      { return findColour (juce::TextEditor::backgroundColourId); }

    private:
        PropertyContainer* container;
    };

    //==============================================================================
    /** The button of an action a property set offers (a mask's "Paint mask", say). */
    class ActionButton : public juce::TextButton,
                         private juce::Button::Listener
    {
    public:
        ActionButton (PropertyContainer* container, const juce::String& actionName, const juce::String& buttonText,
                      IFilterActionHandler* handler, int flags);
        ~ActionButton() override;

        const juce::String& getActionName() const noexcept  { return actionName; }
        int getActionFlags() const noexcept                 { return flags; }

    private:
        void buttonClicked (juce::Button*) override;

        PropertyContainer* container;
        juce::String actionName;
        IFilterActionHandler* handler;
        int flags;
    };
}
