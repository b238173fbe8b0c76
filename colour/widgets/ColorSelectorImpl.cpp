/*
 * Shows one colour as a saturation and value square, a hue strip, channel sliders, a preview and
 * swatches, as far as the flags ask for them. The selector holds the colour twice, as a
 * juce::Colour and as h, s and v, and its child views read h, s and v from it directly. A mouse or
 * slider action calls setHue, setSV or setCurrentColour, which do nothing if the value is
 * unchanged and otherwise store both forms and call update. update brings sliders and markers into
 * line first and sends the change message last, so listeners find a consistent selector.
 */
#include "colour/widgets/ColorSelectorImpl.h"
#include "colour/widgets/CustomColorSelector.h"

namespace quill
{
    /** A channel slider 0 to 255 whose text is decimal ("%02d"). */
    class ColorSelectorImpl::ColourComponentSlider : public juce::Slider
    {
    public:
        explicit ColourComponentSlider (const juce::String& name) : juce::Slider (name)
        {
            setRange (0.0, 255.0, 1.0);
        }

        juce::String getTextFromValue (double value) override
        {
            // 7 is shown as "07"; three-digit values are not shortened.
            return juce::String::formatted ("%02d", (int) value);
        }

        double getValueFromText (const juce::String& text) override
        {
            // Reads the leading whole number, and text without one gives 0. The slider's range
            // takes care of numbers above 255.
            return (double) text.getIntValue();
        }
    };

    //==============================================================================
    /** The saturation (across) and value (down) square of the current hue, with its ring marker. */
    class ColorSelectorImpl::ColourSpaceViewImpl : public juce::Component
    {
    public:
        // The edge is a margin inside the component that leaves room for the ring when the colour
        // lies on the border of the square.
        ColourSpaceViewImpl (ColorSelectorImpl& o, int edgeSize) : owner (o), edge (edgeSize)
        {
            addAndMakeVisible (marker);
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
        }

        void paint (juce::Graphics& g) override
        {
            // The image is a cache: a null image means that the hue or the size has changed since
            // it was drawn. Moving the ring leaves it valid.
            if (colours.isNull())
            {
                // Half the width and height are enough for a smooth gradient and mean a quarter of
                // the pixels; drawing stretches the image again. At least one pixel is kept for
                // tiny sizes.
                const int width = juce::jmax (1, getWidth() / 2), height = juce::jmax (1, getHeight() / 2);
                colours = juce::Image (juce::Image::RGB, width, height, false);
                // Lives only inside this block, so its access to the pixels has ended before the
                // image is drawn below. The image is created uncleared, because the loops write
                // each pixel.
                juce::Image::BitmapData pixels (colours, juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < height; ++y)
                {
                    // The top row has the full value 1, and it falls towards 0 at the bottom.
                    const float val = 1.0f - (float) y / (float) height;
                    for (int x = 0; x < width; ++x)
                        pixels.setPixelColour (x, y, juce::Colour (owner.h, (float) x / (float) width, val, 1.0f));
                }
            }

            // Images are drawn with the current opacity, so it is set to full first.
            g.setOpacity (1.0f);
            g.drawImageTransformed (colours,
                                    juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                        .getTransformToFit (colours.getBounds().toFloat(), getLocalBounds().reduced (edge).toFloat()),
                                    false);
        }

        void mouseDown (const juce::MouseEvent& e) override   { mouseDrag (e); }

        void mouseDoubleClick (const juce::MouseEvent& e) override
        {
            // The colour under the pointer is taken before it is accepted. A set callback has
            // priority; without one, a parent of type CustomColorSelector accepts the colour, and
            // with any other parent nothing more happens.
            mouseDrag (e);
            if (owner.onColourSpaceDoubleClick)
                owner.onColourSpaceDoubleClick();
            else if (auto* custom = dynamic_cast<CustomColorSelector*> (owner.getParentComponent()))
                custom->acceptColour();
        }

        void mouseDrag (const juce::MouseEvent& e) override
        {
            // The inverse of updateMarker. With a width of 214 and an edge of 7 the square is 200
            // wide, so x = 107 gives 0.5. jmax prevents a division by zero in a tiny view, and
            // setSV limits the values when the drag leaves the square.
            const float sat = (float) (e.x - edge) / (float) juce::jmax (1, getWidth() - edge * 2);
            const float val = 1.0f - (float) (e.y - edge) / (float) juce::jmax (1, getHeight() - edge * 2);
            owner.setSV (sat, val);
        }

        void updateIfNeeded()
        {
            // Only a new hue changes the square's pixels. Saturation and value merely move the
            // ring, so dragging inside the square does not rebuild the image.
            if (lastHue != owner.h)
            {
                lastHue = owner.h;
                colours = {};
                repaint();
            }
            updateMarker();
        }

        void resized() override
        {
            // The image was sized for the old bounds, so the next paint has to build a new one.
            colours = {};
            updateMarker();
        }

    private:
        /** The ring at the colour's saturation and value. */
        struct ColourSpaceMarkerImpl : public juce::Component
        {
            // Lets clicks on the ring fall through to the square beneath it.
            ColourSpaceMarkerImpl()   { setInterceptsMouseClicks (false, false); }

            void paint (juce::Graphics& g) override
            {
                // A dark ring with a light one inside it: at least one of them stands out on any
                // colour.
                g.setColour (juce::Colour::greyLevel (0.1f));
                g.drawEllipse (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 1.0f);
                g.setColour (juce::Colour::greyLevel (0.9f));
                g.drawEllipse (2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f, 1.0f);
            }
        };

        void updateMarker()
        {
            const int markerSize = juce::jmax (14, edge * 2);
            const auto area = getLocalBounds().reduced (edge);
            // The value is flipped because y grows downwards: full value lies at the top. In a
            // square of 200 pixels, s = 0.25 and v = 1 centre the ring 50 pixels from the left on
            // the upper border.
            marker.setBounds (juce::Rectangle<int> (markerSize, markerSize).withCentre (area.getRelativePoint (owner.s, 1.0f - owner.v)));
        }

        ColorSelectorImpl& owner;
        const int edge;
        // Outside the hue range of 0 to 1, so the first updateIfNeeded always sees a change.
        float lastHue = -1.0f;
        juce::Image colours;
        ColourSpaceMarkerImpl marker;
    };

    //==============================================================================
    /** The vertical hue strip with its arrow marker. */
    class ColorSelectorImpl::HueSelectorCompImpl : public juce::Component
    {
    public:
        HueSelectorCompImpl (ColorSelectorImpl& o, int edgeSize) : owner (o), edge (edgeSize)
        {
            addAndMakeVisible (marker);
        }

        void paint (juce::Graphics& g) override
        {
            juce::ColourGradient cg;
            cg.isRadial = false;
            cg.point1.setXY (0.0f, (float) edge);
            cg.point2.setXY (0.0f, (float) getHeight());

            // Hue runs through several colours, which a gradient between two end points could not
            // show, so 51 stops are set in steps of 0.02. Both ends are red, and stop 25 is cyan.
            for (int i = 0; i <= 50; ++i)
                cg.addColour ((double) i / 50.0, juce::Colour ((float) i / 50.0f, 1.0f, 1.0f, 1.0f));

            g.setGradientFill (cg);
            g.fillRect (getLocalBounds().reduced (edge));
        }

        void resized() override
        {
            const int markerSize = juce::jmax (14, edge * 2);
            const auto area = getLocalBounds().reduced (edge);
            // The marker spans the whole width of the component, and its centre lies at the hue,
            // with 0 at the top.
            marker.setBounds (juce::Rectangle<int> (getWidth(), markerSize).withCentre (area.getRelativePoint (0.5f, owner.h)));
        }

        void mouseDown (const juce::MouseEvent& e) override   { mouseDrag (e); }

        void mouseDrag (const juce::MouseEvent& e) override
        {
            // With a height of 214 and an edge of 7, y = 57 gives (57 - 7) / 200 = 0.25. Positions
            // above or below the strip are limited by setHue.
            owner.setHue ((float) (e.y - edge) / (float) juce::jmax (1, getHeight() - edge * 2));
        }

        // The strip itself looks the same for each hue, so placing the marker anew is enough.
        void updateIfNeeded()   { resized(); }

    private:
        /** Two arrows at the hue, pointing in from the strip's sides. */
        struct HueSelectorMarkerImpl : public juce::Component
        {
            HueSelectorMarkerImpl()   { setInterceptsMouseClicks (false, false); }

            void paint (juce::Graphics& g) override
            {
                const auto cw = (float) getWidth(), ch = (float) getHeight();
                juce::Path p;
                // The tips reach 30 and 70 percent of the width at mid height, so the hue remains
                // visible between them. The white fill and dark outline keep the arrows distinct
                // on light and dark hues.
                p.addTriangle (1.0f, 1.0f, cw * 0.3f, ch * 0.5f, 1.0f, ch - 1.0f);
                p.addTriangle (cw - 1.0f, 1.0f, cw * 0.7f, ch * 0.5f, cw - 1.0f, ch - 1.0f);
                g.setColour (juce::Colours::white.withAlpha (0.75f));
                g.fillPath (p);
                g.setColour (juce::Colours::black.withAlpha (0.75f));
                g.strokePath (p, juce::PathStrokeType (1.2f));
            }
        };

        ColorSelectorImpl& owner;
        const int edge;
        HueSelectorMarkerImpl marker;
    };

    //==============================================================================
    /** One swatch: a click takes its colour, the menu also stores the colour in it. */
    class ColorSelectorImpl::SwatchComponentImpl : public juce::Component
    {
    public:
        SwatchComponentImpl (ColorSelectorImpl& o, int i) : owner (o), index (i) {}

        void paint (juce::Graphics& g) override
        {
            // Read from the owner at each paint, so the swatch keeps no copy. The colour is laid
            // over both checker shades, which makes transparency visible.
            const auto col = owner.getSwatchColour (index);
            g.fillCheckerBoard (getLocalBounds().toFloat(), 6.0f, 6.0f,
                                juce::Colour (0xffdddddd).overlaidWith (col), juce::Colour (0xffffffff).overlaidWith (col));
        }

        void mouseDown (const juce::MouseEvent& e) override
        {
            if (! e.mods.isPopupMenu())
            {
                owner.setCurrentColour (owner.getSwatchColour (index));
                return;
            }

            // The menu answers later, and the swatch may be gone by then: resized deletes all
            // swatches when their number changes. The SafePointer then turns null and the answer
            // is dropped.
            juce::Component::SafePointer<SwatchComponentImpl> self (this);
            createSwatchMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int result)
            {
                if (self == nullptr)
                    return;
                auto& o = self->owner;
                // The numbers are the item ids from createSwatchMenu; a dismissed menu gives 0 and
                // does nothing. Storing is skipped when the swatch already has the current colour.
                if (result == 1)
                    o.setCurrentColour (o.getSwatchColour (self->index));
                else if (result == 2 && o.getSwatchColour (self->index) != o.getCurrentColour())
                {
                    o.setSwatchColour (self->index, o.getCurrentColour());
                    self->repaint();
                }
            });
        }

    private:
        ColorSelectorImpl& owner;
        const int index;
    };

    //==============================================================================
    ColorSelectorImpl::ColorSelectorImpl (int sectionsToShow, int edge, int gapAroundColourSpace)
        : flags (sectionsToShow), edgeGap (edge), colourSpaceGap (gapAroundColourSpace)
    {
        // Has to come before the views are created and updated, as they read h, s and v.
        colour.getHSB (h, s, v);

        if ((flags & showSliders) != 0)
        {
            const char* names[] = { "red", "green", "blue", "alpha" };
            for (int i = 0; i < 4; ++i)
            {
                // All four sliders are created even without the alpha channel, because update and
                // sliderValueChanged use index 3 whenever sliders exist. The alpha slider then
                // just stays hidden. The translated name also serves as the label that paint
                // draws.
                sliders[i] = std::make_unique<ColourComponentSlider> (TRANS (names[i]));
                sliders[i]->addListener (this);
                addChildComponent (*sliders[i]);
                sliders[i]->setVisible (i < 3 || (flags & showAlphaChannel) != 0);
            }
        }

        if ((flags & showColourspace) != 0)
        {
            // The two views are created as a pair, so update tests only colourSpace before using
            // both.
            colourSpace = std::make_unique<ColourSpaceViewImpl> (*this, colourSpaceGap);
            hueSelector = std::make_unique<HueSelectorCompImpl> (*this, colourSpaceGap);
            addAndMakeVisible (*colourSpace);
            addAndMakeVisible (*hueSelector);
        }

        // Brings sliders and markers to the starting colour without a message.
        update (juce::dontSendNotification);
    }

    ColorSelectorImpl::~ColorSelectorImpl()
    {
        // The swatches hold a reference to this selector, so they are removed while it is still
        // complete.
        swatchComponents.clear();
    }

    juce::Component* ColorSelectorImpl::getColourSpace() const noexcept   { return colourSpace.get(); }
    juce::Component* ColorSelectorImpl::getHueStrip() const noexcept      { return hueSelector.get(); }

    juce::Colour ColorSelectorImpl::getCurrentColour() const
    {
        return (flags & showAlphaChannel) != 0 ? colour : colour.withAlpha ((juce::uint8) 0xff);
    }

    void ColorSelectorImpl::setCurrentColour (juce::Colour c, juce::NotificationType notification)
    {
        // Made opaque before the comparison, so that without an alpha channel a translucent
        // version of the current colour counts as no change.
        if ((flags & showAlphaChannel) == 0)
            c = c.withAlpha ((juce::uint8) 0xff);

        // An equal colour stops here, which ends the loop when a listener sets the same colour
        // back. It also leaves h, s and v alone: recomputed from a grey, the hue would fall back
        // to 0.
        if (c != colour)
        {
            colour = c;
            colour.getHSB (h, s, v);
            update (notification);
        }
    }

    void ColorSelectorImpl::setHue (float newHue)
    {
        newHue = juce::jlimit (0.0f, 1.0f, newHue);
        if (h != newHue)
        {
            h = newHue;
            // The colour is derived from h, s and v, which are not read back from it. With v at 0
            // every hue gives black, yet h keeps the place the user chose. The test above
            // therefore compares h and not the colour.
            colour = juce::Colour (h, s, v, colour.getFloatAlpha());
            update (juce::sendNotification);
        }
    }

    void ColorSelectorImpl::setSV (float newS, float newV)
    {
        newS = juce::jlimit (0.0f, 1.0f, newS);
        newV = juce::jlimit (0.0f, 1.0f, newV);
        // Both parts are set in one step, so a drag across the square causes one update and one
        // message per move.
        if (s != newS || v != newV)
        {
            s = newS;
            v = newV;
            colour = juce::Colour (h, s, v, colour.getFloatAlpha());
            update (juce::sendNotification);
        }
    }

    juce::PopupMenu ColorSelectorImpl::createSwatchMenu()
    {
        // The ids 1 and 2 are evaluated in SwatchComponentImpl::mouseDown and have to match there.
        juce::PopupMenu m;
        m.addItem (1, TRANS ("Use this swatch as the current colour"));
        m.addSeparator();
        m.addItem (2, TRANS ("Set this swatch to the current colour"));
        return m;
    }

    juce::String ColorSelectorImpl::getColourCode() const
    {
        // With the alpha channel, alpha comes first: a half-transparent red reads "#80FF0000".
        // ColorPropertiesEditor::toHexText puts it last, so the two texts are not interchangeable.
        const auto c = getCurrentColour();
        if ((flags & showAlphaChannel) != 0)
            return juce::String::formatted ("#%02X%02X%02X%02X", c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
        return juce::String::formatted ("#%02X%02X%02X", c.getRed(), c.getGreen(), c.getBlue());
    }

    void ColorSelectorImpl::sliderValueChanged (juce::Slider*)
    {
        // While update writes the sliders one after another, reading them would mix new and old
        // channels, so calls during that time are ignored.
        if (updating || sliders[0] == nullptr)
            return;

        const auto c = juce::Colour ((juce::uint8) sliders[0]->getValue(), (juce::uint8) sliders[1]->getValue(),
                                     (juce::uint8) sliders[2]->getValue(), (juce::uint8) sliders[3]->getValue());
        // Goes by way of RGB, so h, s and v are computed afresh from the channels.
        setCurrentColour (c);
    }

    void ColorSelectorImpl::update (juce::NotificationType notification)
    {
        if (sliders[0] != nullptr)
        {
            // Set back at the end of this block, before the message goes out, so a listener that
            // moves a slider is heard again.
            const juce::ScopedValueSetter<bool> guard (updating, true);
            sliders[0]->setValue ((int) colour.getRed(), juce::dontSendNotification);
            sliders[1]->setValue ((int) colour.getGreen(), juce::dontSendNotification);
            sliders[2]->setValue ((int) colour.getBlue(), juce::dontSendNotification);
            sliders[3]->setValue ((int) colour.getAlpha(), juce::dontSendNotification);
        }

        if (colourSpace != nullptr)
        {
            colourSpace->updateIfNeeded();
            hueSelector->updateIfNeeded();
        }

        // Of what paint draws, only the preview depends on the colour; the child views repaint
        // themselves.
        repaint (previewArea);

        // Synchronously: the chooser keeps its pages in step while the user drags.
        if (notification != juce::dontSendNotification)
            sendSynchronousChangeMessage();
    }

    void ColorSelectorImpl::paint (juce::Graphics& g)
    {
        g.fillAll (findColour (juce::ColourSelector::backgroundColourId));

        if ((flags & showColourAtTop) != 0 && ! previewArea.isEmpty())
        {
            const auto c = getCurrentColour();
            g.fillCheckerBoard (previewArea.toFloat(), 10.0f, 10.0f,
                                juce::Colour (0xffdddddd).overlaidWith (c), juce::Colour (0xffffffff).overlaidWith (c));
            // The text colour is chosen against the colour as it looks on white, so a nearly
            // transparent colour gets dark text.
            g.setColour (juce::Colours::white.overlaidWith (c).contrasting());
            g.setFont (juce::Font (14.0f, juce::Font::bold));
            g.drawText (getColourCode(), previewArea, juce::Justification::centred, false);
        }

        if ((flags & showSliders) != 0)
        {
            g.setColour (findColour (juce::ColourSelector::labelTextColourId));
            g.setFont (11.0f);

            // The label is the slider's name, set to end 8 pixels before the slider. A hidden
            // alpha slider gets none.
            for (auto& slider : sliders)
                if (slider->isVisible())
                    g.drawText (slider->getName() + ":", 0, slider->getY(), slider->getX() - 8, slider->getHeight(),
                                juce::Justification::centredRight, false);
        }
    }

    void ColorSelectorImpl::resized()
    {
        const int w = getWidth(), ht = getHeight();
        const int numSliders = (flags & showAlphaChannel) != 0 ? 4 : 3;
        const int numSwatches = getNumSwatches();

        // Rows of eight, rounded up: 9 swatches give (9 + 7) / 8 = 2 rows, hence 44 pixels plus
        // the gap.
        const int swatchSpace = numSwatches > 0 ? ((numSwatches + 7) / 8) * 22 + edgeGap : 0;
        // The sliders take 22 pixels each but at most 30 percent of the height, so in a low window
        // they shrink before they crowd out the square.
        const int sliderSpace = (flags & showSliders) != 0 ? juce::jmin (proportionOfHeight (0.3f), 22 * numSliders + edgeGap) : 0;
        // The preview gets 30 pixels between two gaps, or less if that exceeds a fifth of the
        // height. Without a preview only the gap remains.
        topSpace = (flags & showColourAtTop) != 0 ? juce::jmin (proportionOfHeight (0.2f), 2 * edgeGap + 30) : edgeGap;

        previewArea = (flags & showColourAtTop) != 0 ? juce::Rectangle<int> (edgeGap, edgeGap, w - 2 * edgeGap, topSpace - 2 * edgeGap)
                                                     : juce::Rectangle<int>();

        int y = topSpace;
        if (colourSpace != nullptr)
        {
            const int hueWidth = juce::jmin (50, proportionOfWidth (0.15f));
            // With a width of 300 and a gap of 4 the strip is allotted 45: the square spans 4 to
            // 251, and the strip runs from 255 to 296. The height is what the other sections leave
            // over.
            colourSpace->setBounds (edgeGap, y, w - edgeGap - hueWidth - 4, ht - edgeGap - sliderSpace - swatchSpace - topSpace);
            hueSelector->setBounds (colourSpace->getRight() + 4, y, w - edgeGap - (colourSpace->getRight() + 4), colourSpace->getHeight());
            // This is the lower border of the square, where the sliders begin.
            y = ht - sliderSpace - swatchSpace - edgeGap;
        }

        if ((flags & showSliders) != 0)
        {
            // A space of 92 for four sliders gives steps of 23, of which 2 pixels stay free
            // between them. The minimum of 4 keeps the height positive in a very small window.
            const int sliderHeight = juce::jmax (4, sliderSpace / numSliders);
            for (int i = 0; i < numSliders; ++i)
            {
                sliders[i]->setBounds (proportionOfWidth (0.2f), y, proportionOfWidth (0.72f), sliderHeight - 2);
                y += sliderHeight;
            }
        }

        if (numSwatches > 0)
        {
            const int column = (w - 16) / 8;
            y += edgeGap;

            // The number of swatches is checked only here, so a new count takes effect at the next
            // resized. Otherwise the existing components are kept and merely moved.
            if (swatchComponents.size() != numSwatches)
            {
                swatchComponents.clear();
                for (int i = 0; i < numSwatches; ++i)
                    addAndMakeVisible (swatchComponents.add (new SwatchComponentImpl (*this, i)));
            }

            for (int i = 0; i < swatchComponents.size(); ++i)
                swatchComponents.getUnchecked (i)->setBounds (10 + (i % 8) * column, y + (i / 8) * 22, column - 4, 18);
        }
    }
}
