#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The program's look and feel: a light grey scheme with an orange accent on the library's
        classic drawing (LookAndFeel_V2), "BackgroundTexture.jpg" tiled behind the menu bar and the
        toolbars, its own tab shapes, and a linear slider that marks a proposed part of its range
        (ISliderProposal). The main window's content holds one and installs it as the default look
        and feel; the default is put back before it goes.
    */
    class MarvekLookAndFeel : public juce::LookAndFeel_V2
    {
    public:
        /** Sets the colour scheme and decodes the background texture (none: the backgrounds are
            plain light grey). */
        MarvekLookAndFeel();
        ~MarvekLookAndFeel() override;

        //==============================================================================
        /** The colour of a button face: the base with its saturation x 1.3 when on and x 0.9
            otherwise; opaque orange while the mouse is over it or it is down. */
        static juce::Colour getButtonColour (juce::Colour base, bool on, bool mouseOver, bool down);

        /** The program's accent at half opacity (the "on" colour of two-state choices such as
            the stock browser's data sources). */
        static juce::Colour getHalfTransparentColour();

        /** A rectangle with quarter arcs of `cornerSize` at the corners whose flag is set and straight
            corners elsewhere. */
        static juce::Path createRoundedRectanglePath (float x, float y, float width, float height, float cornerSize,
                                                      bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

        /** The texture behind menus and toolbars (invalid when the resource is missing). */
        const juce::Image& getBackgroundTexture() const noexcept   { return backgroundTexture; }

        //==============================================================================
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        /** A menu window, once closed, has the windows under it painted anew (see
            repaintWindowsSoon): a closed drop-down stayed drawn over a dialog. */
        void preparePopupMenuWindow (juce::Component& newWindow) override;
        void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
        void paintToolbarBackground (juce::Graphics&, int width, int height, juce::Toolbar&) override;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPos, float minSliderPos, float maxSliderPos,
                               juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;

        void drawStretchableLayoutResizerBar (juce::Graphics&, int width, int height, bool isVerticalBar,
                                              bool isMouseOver, bool isMouseDragging) override;

        int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
        int getTabButtonOverlap (int tabDepth) override;
        void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
        void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver, bool isMouseDown) override;
        void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
        void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int width, int height) override;

        /** The resource name of the texture. */
        static constexpr const char* backgroundTextureName = "BackgroundTexture.jpg";

    private:
        void fillWithTexture (juce::Graphics&, int width, int height);
        void drawProposal (juce::Graphics&, juce::Slider&, float thickness);

        juce::Image backgroundTexture;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarvekLookAndFeel)
    };
}
