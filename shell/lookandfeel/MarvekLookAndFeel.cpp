/*
 * Draws the program's menus, bars, sliders, resizers and tabs in light greys with orange accents.
 * JUCE calls the methods while components paint or are set up; the constructor provides the
 * default colours and the background texture they use. Sliders take their highlight from
 * getButtonColour, and a slider that implements ISliderProposal also gets a band on its track. A
 * tab is drawn in steps: its outline is built at the origin, moved into place, filled and then
 * labelled.
 */
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "shell/lookandfeel/ISliderProposal.h"
#include "shell/lookandfeel/MarvekSliderLabelComp.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    namespace
    {
        const juce::Colour black (0xff000000), white (0xffffffff), lightGrey (0xffd3d3d3), grey (0xff808080),
                           ivory (0xfffffff0), orange (0xffffa500);

        /** The accent of highlighted menu items and of the front tab. */
        juce::Colour paleOrange()   { return orange.withMultipliedSaturation (0.5f); }

        // Bar styles fill the area up to the value and have no separate track or thumb. Their text
        // box also lies over the bar, so both the drawing and the text box colours depend on this.
        bool isBarStyle (juce::Slider::SliderStyle style)
        {
            return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
        }

        constexpr float tabIndent = 3.0f;     // how much narrower a side or bottom tab is at its outer edge
        constexpr float tabOverhang = 4.0f;   // how far a tab reaches past the bar
    }

    MarvekLookAndFeel::MarvekLookAndFeel()
    {
        // These are defaults: a colour set on a component itself takes precedence when that
        // component looks it up.
        setColour (juce::PopupMenu::highlightedBackgroundColourId, paleOrange().overlaidWith (black.withAlpha (0.1f)));
        setColour (juce::PopupMenu::highlightedTextColourId, black);
        setColour (juce::TextButton::buttonColourId, lightGrey);
        setColour (juce::ComboBox::buttonColourId, lightGrey);
        setColour (juce::Slider::thumbColourId, lightGrey);
        setColour (juce::Slider::trackColourId, grey.withAlpha (0.1f));
        setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xffe5e5e5));
        setColour (juce::TextEditor::focusedOutlineColourId, lightGrey);
        setColour (juce::TextEditor::highlightColourId, lightGrey);
        setColour (juce::Slider::textBoxHighlightColourId, orange);

        // If the resource is absent or cannot be decoded, backgroundTexture stays invalid and
        // fillWithTexture falls back to plain grey.
        const void* data = nullptr;
        int size = 0;
        if (findEmbeddedResource (backgroundTextureName, data, size) && size > 0)
            backgroundTexture = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    MarvekLookAndFeel::~MarvekLookAndFeel() = default;

    //==============================================================================
    juce::Colour MarvekLookAndFeel::getHalfTransparentColour()
    {
        return orange.withAlpha (0.5f);
    }

    // Mouse contact wins over everything and replaces the base colour with orange. Otherwise only
    // the saturation changes, so a pure grey such as the default thumb colour comes out the same
    // whether on or off.
    juce::Colour MarvekLookAndFeel::getButtonColour (juce::Colour base, bool on, bool mouseOver, bool down)
    {
        if (mouseOver || down)
            return orange;

        return base.withMultipliedSaturation (on ? 1.3f : 0.9f);
    }

    // The four flags say which corners are rounded; the others stay square. One corner size serves
    // both directions.
    juce::Path MarvekLookAndFeel::createRoundedRectanglePath (float x, float y, float width, float height, float cornerSize,
                                                              bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
    {
        juce::Path p;
        p.addRoundedRectangle (x, y, width, height, cornerSize, cornerSize, topLeft, topRight, bottomLeft, bottomRight);
        return p;
    }

    void MarvekLookAndFeel::fillWithTexture (juce::Graphics& g, int width, int height)
    {
        // Both branches only choose the fill; the rectangle below is painted with whichever was
        // set. The tiles start at the origin of the component being drawn.
        if (backgroundTexture.isValid())
            g.setTiledImageFill (backgroundTexture, 0, 0, 1.0f);
        else
            g.setColour (lightGrey);

        g.fillRect (0, 0, width, height);
    }

    //==============================================================================
    void MarvekLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
    {
        // The base class prepares the window first; the listener added afterwards asks for a
        // repaint of the windows when the menu window is deleted.
        juce::LookAndFeel_V2::preparePopupMenuWindow (newWindow);

        struct ClosedMenuRepaint : juce::ComponentListener
        {
            void componentBeingDeleted (juce::Component&) override   { repaintWindowsSoon(); }
        };
        static ClosedMenuRepaint listener;   // holds no state: one serves every menu window
        // The listener is never removed: it is static, so it is still there when a menu window
        // announces its deletion.
        newWindow.addComponentListener (&listener);
    }

    void MarvekLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        // The layers mix to a nearly neutral light tone: ivory under 70% light grey gives about
        // 224, 224, 220, and half white on top lifts that to about 240, 240, 237.
        g.setColour (ivory.overlaidWith (lightGrey.withAlpha (0.7f)).overlaidWith (white.withAlpha (0.5f)));
        g.fillRect (0, 0, width, height);

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
        g.drawRect (0, 0, width, height, 1);
    }

    void MarvekLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
    {
        // The texture goes first, since the translucent grey and the dark line along the last
        // pixel row are meant to tint it.
        fillWithTexture (g, width, height);

        g.setColour (grey.withAlpha (0.1f));
        g.fillRect (0, 0, width, height);

        g.setColour (black.withAlpha (0.2f));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    }

    void MarvekLookAndFeel::paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar&)
    {
        // The toolbar gets the bare texture, without the tint and bottom line of the menu bar.
        fillWithTexture (g, width, height);
    }

    //==============================================================================
    void MarvekLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
    {
        // Paints in a fixed order: background, track, proposal band, track outline, thumbs. Each
        // step covers the one before, so the thumbs stay visible over the band. The positions
        // passed in are pixels along the slider's axis, not values.
        g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

        const bool enabled = slider.isEnabled();
        // A disabled slider does not light up under the mouse.
        const bool highlighted = slider.isMouseOverOrDragging() && enabled;

        if (isBarStyle (style))
        {
            const auto colour = getButtonColour (slider.findColour (juce::Slider::thumbColourId)
                                                     .withMultipliedSaturation (enabled ? 1.0f : 0.5f),
                                                 false, highlighted, highlighted || slider.isMouseButtonDown());
            const bool vertical = style == juce::Slider::LinearBarVertical;
            // Pixels grow downwards while values grow upwards, so a vertical bar runs from the
            // value down to the bottom edge. With y 0, height 100 and the value at pixel 30, it
            // starts at 30 and is 70 high; a horizontal bar with x 0 and the same position is 30
            // wide.
            const auto bar = vertical ? juce::Rectangle<float> ((float) x, sliderPos, (float) width, (float) (y + height) - sliderPos)
                                      : juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height);

            // A corner size of 0 and four flat sides let the bar fill its area up to the edges.
            drawGlassLozenge (g, bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(),
                              colour.withMultipliedAlpha (enabled ? 0.9f : 0.3f), 0.0f, 0.0f, true, true, true, true);
            return;
        }

        // The thumb radius sets all the proportions: a radius of 10 gives a track 5 thick, a band
        // of 8 and thumbs 12 across.
        const float r = (float) getSliderThumbRadius (slider);
        const float thickness = r * 0.5f;
        const auto trackColour = slider.findColour (juce::Slider::trackColourId);
        // The track is darker at its top or left edge than at the opposite one, which makes it
        // look sunken. A disabled slider gets a weaker contrast.
        const auto from = trackColour.overlaidWith (black.withAlpha (enabled ? 0.25f : 0.13f));
        const auto to = trackColour.overlaidWith (juce::Colour (0x14000000));
        juce::Path track;

        if (slider.isHorizontal())
        {
            const float ty = (float) y + (float) height * 0.5f - thickness * 0.5f;
            g.setGradientFill (juce::ColourGradient::vertical (from, ty, to, ty + thickness));
            // The track reaches a quarter radius past each end. With x 10, width 100 and radius 10
            // it runs from 7.5 to 112.5.
            track.addRoundedRectangle ((float) x - r * 0.25f, ty, (float) width + r * 0.5f, thickness, 5.0f);
        }
        else
        {
            const float tx = (float) x + (float) width * 0.5f - thickness * 0.5f;
            g.setGradientFill (juce::ColourGradient::horizontal (from, tx, to, tx + thickness));
            track.addRoundedRectangle (tx, (float) y - r * 0.25f, thickness, (float) height + r * 0.5f, 5.0f);
        }

        g.fillPath (track);
        // Drawn between the fill and the outline of the track, so the outline stays visible across
        // the band. A radius of 2 or less leaves no thickness, and drawProposal then draws
        // nothing.
        drawProposal (g, slider, r - 2.0f);

        g.setColour (juce::Colour (0x4c000000));
        g.strokePath (track, juce::PathStrokeType (0.5f));

        const auto thumbColour = getButtonColour (slider.findColour (juce::Slider::thumbColourId), false, highlighted, false);
        const float diameter = r * 1.2f;
        const float outline = enabled ? 0.8f : 0.3f;

        // Takes the position along the slider's axis and centres the sphere across it, so the same
        // code serves both orientations.
        auto drawThumb = [&] (float position)
        {
            const auto centre = slider.isHorizontal() ? juce::Point<float> (position, (float) y + (float) height * 0.5f)
                                                      : juce::Point<float> ((float) x + (float) width * 0.5f, position);
            drawGlassSphere (g, centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, thumbColour, outline);
        };

        // Two-value sliders have no middle thumb, so sliderPos is left out here.
        if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical)
        {
            drawThumb (minSliderPos);
            drawThumb (maxSliderPos);
        }
        else if (style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical)
        {
            drawThumb (minSliderPos);
            drawThumb (maxSliderPos);
            // The middle thumb comes last and stays on top where it meets one of the limits.
            drawThumb (sliderPos);
        }
        else
        {
            drawThumb (sliderPos);
        }
    }

    void MarvekLookAndFeel::drawProposal (juce::Graphics& g, juce::Slider& slider, float thickness)
    {
        // The cast finds out at run time whether this slider carries a proposal; a plain
        // juce::Slider gives null and is left as it is.
        auto* proposal = dynamic_cast<ISliderProposal*> (&slider);

        if (proposal == nullptr || ! proposal->isProposalShown() || thickness <= 0.0f)
            return;

        const float a = (float) slider.getPositionOfValue (proposal->getProposalStart());
        const float b = (float) slider.getPositionOfValue (proposal->getProposalEnd());
        // On a vertical slider the larger value has the smaller pixel position, so the ends are
        // sorted. A start at pixel 80 and an end at pixel 40 give a band from 40 to 80; unsorted,
        // its height would be negative.
        const float lo = juce::jmin (a, b), hi = juce::jmax (a, b);
        constexpr float markWidth = 2.0f, markReach = 5.0f;

        g.setColour (white.withAlpha (0.5f));

        if (slider.isHorizontal())
        {
            // With a slider height of 30 and a thickness of 8 the band lies from 11 to 19. The end
            // marks reach 5 further on both sides, from 6 to 24, and are 2 wide, centred on the
            // ends of the band.
            const float top = (float) slider.getHeight() * 0.5f - thickness * 0.5f;
            g.fillRect (juce::Rectangle<float> (lo, top, hi - lo, thickness));
            for (float p : { lo, hi })
                g.fillRect (juce::Rectangle<float> (p - markWidth * 0.5f, top - markReach, markWidth, thickness + 2.0f * markReach));
        }
        else
        {
            const float left = (float) slider.getWidth() * 0.5f - thickness * 0.5f;
            g.fillRect (juce::Rectangle<float> (left, lo, thickness, hi - lo));
            for (float p : { lo, hi })
                g.fillRect (juce::Rectangle<float> (left - markReach, p - markWidth * 0.5f, thickness + 2.0f * markReach, markWidth));
        }
    }

    // Returns a new label that the slider takes over and deletes. The colours are copied from the
    // slider at this moment, so later colour changes need a new text box to show.
    juce::Label* MarvekLookAndFeel::createSliderTextBox (juce::Slider& slider)
    {
        auto* label = new MarvekSliderLabelComp();
        const bool bar = isBarStyle (slider.getSliderStyle());

        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (12.0f));
        label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

        const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
        const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
        const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);

        label->setColour (juce::Label::textColourId, text);
        // On a bar slider the text lies over the bar, so the label has no background of its own
        // and the bar shows through.
        label->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : background);
        label->setColour (juce::Label::outlineColourId, outline);
        // The TextEditor colours are for the editor that appears while the user types; the Label
        // colours above are for the text at rest. On a bar slider the editor background is 70%
        // opaque, which keeps the typed text readable over the bar.
        label->setColour (juce::TextEditor::textColourId, text);
        label->setColour (juce::TextEditor::backgroundColourId, bar ? background.withAlpha (0.7f) : background);
        label->setColour (juce::TextEditor::outlineColourId, outline);
        label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
        label->setColour (juce::TextEditor::highlightedTextColourId, slider.findColour (juce::TextEditor::highlightedTextColourId));
        return label;
    }

    //==============================================================================
    void MarvekLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int width, int height, bool isVerticalBar,
                                                             bool isMouseOver, bool isMouseDragging)
    {
        juce::ignoreUnused (isVerticalBar);

        // The highlight goes under the dots, so the grip stays visible while the bar is dragged.
        if (isMouseOver || isMouseDragging)
        {
            g.setColour (orange.withAlpha (0.4f));
            g.fillRect (0, 0, width, height);
        }

        // The dots scale with the thinner side. A bar of 200 by 8 gives e = 2, so the dots are 4
        // across and 8 apart, centred at 92, 100 and 108.
        const float e = (float) juce::jmin (width, height) * 0.25f;
        const auto centre = juce::Rectangle<float> ((float) width, (float) height).getCentre();
        // The direction comes from the shape and not from the isVerticalBar flag; a square bar
        // gets its dots one above the other.
        const bool alongX = width > height;

        for (int i = -1; i <= 1; ++i)
        {
            const auto c = alongX ? centre.translated ((float) i * 4.0f * e, 0.0f) : centre.translated (0.0f, (float) i * 4.0f * e);
            const auto dot = juce::Rectangle<float> (2.0f * e, 2.0f * e).withCentre (c);

            g.setColour (black.withAlpha (0.5f));
            g.fillEllipse (dot);
            g.setColour (black);
            // The middle dot has a slightly stronger outline than its neighbours.
            g.drawEllipse (dot, i == 0 ? 0.5f : 0.3f);
        }
    }

    //==============================================================================
    int MarvekLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
    {
        // The text is measured at 60% of the tab depth, so a depth of 30 means a font height of
        // 18. The extra 12 pixels leave room around the text, and a tab without text is 12 wide.
        return juce::Font ((float) tabDepth * 0.6f).getStringWidth (button.getButtonText().trim()) + 12;
    }

    int MarvekLookAndFeel::getTabButtonOverlap (int)
    {
        // Tabs lie side by side. The front tab's fill is translucent, so a neighbour underneath it
        // would show through.
        return 0;
    }

    void MarvekLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& p, bool, bool)
    {
        // The outline is built with the active area's corner at 0, 0; drawTabButton moves it into
        // place. In each orientation the side facing the content lies tabOverhang outside that
        // area, so its closing edge is not drawn across the tab.
        const auto area = button.getActiveArea();
        const float w = (float) area.getWidth(), h = (float) area.getHeight();

        switch (button.getTabbedButtonBar().getOrientation())
        {
            case juce::TabbedButtonBar::TabsAtLeft:
                // For a tab 30 wide and 80 high the corners are (34, 0), (0, 3), (0, 77) and (34,
                // 80): full height towards the content, 3 less at each end of the outer edge.
                p.startNewSubPath (w + tabOverhang, 0.0f);
                p.lineTo (0.0f, tabIndent);
                p.lineTo (0.0f, h - tabIndent);
                p.lineTo (w + tabOverhang, h);
                p.closeSubPath();
                break;

            case juce::TabbedButtonBar::TabsAtRight:
                // The mirror image of the left case: the wide side starts at -4 and the narrower
                // outer edge is at w.
                p.startNewSubPath (-tabOverhang, 0.0f);
                p.lineTo (w, tabIndent);
                p.lineTo (w, h - tabIndent);
                p.lineTo (-tabOverhang, h);
                p.closeSubPath();
                break;

            case juce::TabbedButtonBar::TabsAtBottom:
                // The tab hangs down from the content, so its wide side is at the top and the
                // outer edge at h is 3 narrower at each end.
                p.startNewSubPath (0.0f, -tabOverhang);
                p.lineTo (tabIndent, h);
                p.lineTo (w - tabIndent, h);
                p.lineTo (w, -tabOverhang);
                p.closeSubPath();
                break;

            case juce::TabbedButtonBar::TabsAtTop:
            default:
                // Only the two outer corners are rounded; the square lower end runs 4 pixels past
                // the area. Unlike the other cases, the sides are not slanted.
                p = createRoundedRectanglePath (0.0f, 0.0f, w, h + tabOverhang, 3.0f, true, true, false, false);
                break;
        }
    }

    void MarvekLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool, bool)
    {
        // The front tab ignores its own background colour and always takes the accent; the others
        // keep theirs, darkened by 10%.
        g.setColour (button.isFrontTab() ? paleOrange().withAlpha (0.8f)
                                         : button.getTabBackgroundColour().overlaidWith (black.withAlpha (0.1f)));
        g.fillPath (path);

        g.setColour (black.withAlpha (button.isEnabled() ? 0.5f : 0.25f));
        g.strokePath (path, juce::PathStrokeType (0.5f));
    }

    void MarvekLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
    {
        juce::Path shape;
        createTabButtonShape (button, shape, isMouseOver, isMouseDown);

        const auto area = button.getActiveArea();
        // The move has to come after the shape is built and before it is filled, since
        // fillTabButtonShape paints the path exactly as given.
        shape.applyTransform (juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));

        fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
        drawTabButtonText (button, g, isMouseOver, isMouseDown);
    }

    // Draws a soft shadow along the side of the bar that touches the content, then a frame around
    // the whole bar. Both gradient points start at 0, 0 and each case moves only the coordinates
    // it needs; the first point is the dark end.
    void MarvekLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
    {
        constexpr float shadowShare = 0.1f;
        juce::ColourGradient gradient (black.withAlpha (bar.isEnabled() ? 0.3f : 0.15f), 0.0f, 0.0f,
                                       juce::Colours::transparentBlack, 0.0f, 0.0f, false);
        juce::Rectangle<float> shadow;

        switch (bar.getOrientation())
        {
            case juce::TabbedButtonBar::TabsAtLeft:
                // For a bar 40 wide the shadow is darkest at 40 and has faded out at 36, so just
                // that strip of 4 is filled.
                gradient.point1.x = (float) w;
                gradient.point2.x = (float) w * (1.0f - shadowShare);
                shadow = { gradient.point2.x, 0.0f, (float) w - gradient.point2.x, (float) h };
                break;

            case juce::TabbedButtonBar::TabsAtRight:
                // The content is on the right edge of the tabs' opposite side here, so the dark
                // end stays at 0 and only the fading end moves.
                gradient.point2.x = (float) w * shadowShare;
                shadow = { 0.0f, 0.0f, gradient.point2.x, (float) h };
                break;

            case juce::TabbedButtonBar::TabsAtBottom:
                // As on the right, but downwards: the shadow starts at the top edge and fades over
                // a tenth of the height.
                gradient.point2.y = (float) h * shadowShare;
                shadow = { 0.0f, 0.0f, (float) w, gradient.point2.y };
                break;

            case juce::TabbedButtonBar::TabsAtTop:
            default:
                // A bar 30 high gets its shadow from 27 to 30, darkest at the bottom.
                gradient.point1.y = (float) h;
                gradient.point2.y = (float) h * (1.0f - shadowShare);
                shadow = { 0.0f, gradient.point2.y, (float) w, (float) h - gradient.point2.y };
                break;
        }

        // The gradient is handed over only now, because the graphics context takes a copy and
        // would miss points moved later.
        g.setGradientFill (gradient);
        g.fillRect (shadow);

        g.setColour (black.withAlpha (0.5f));
        g.drawRect (0, 0, w, h, 1);
    }
}
