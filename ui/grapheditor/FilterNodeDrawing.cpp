/*
 * Builds a node's static look as a tree of drawables and paints it on demand. rebuildDrawing lays
 * out the frame, title, bypass switch and pin labels in unscaled base units; paint draws that tree
 * through the current scale, then adds the pins and the preview image live. Selection, bypass
 * state, name and collapsed state are baked into the tree, so a change to one of them shows only
 * after another rebuildDrawing. The preview is guarded by previewLock: painting and reading wait
 * for it, while requestPreview gives up if another thread holds it.
 */
#include "ui/grapheditor/FilterNode.h"

namespace quill
{
    namespace
    {
        // The composite takes ownership of the raw pointer: DrawableComposite deletes its children
        // when destroyed, so replacing the drawing also frees the shapes added here.
        void addRect (juce::DrawableComposite& d, juce::Rectangle<float> r, float corner, juce::Colour fill,
                      juce::Colour outline, float thickness)
        {
            auto* p = new juce::DrawablePath();
            juce::Path path;
            path.addRoundedRectangle (r, corner);
            p->setPath (path);
            p->setFill (fill);
            p->setStrokeFill (outline);
            p->setStrokeThickness (thickness);
            d.addAndMakeVisible (p);
        }

        void addText (juce::DrawableComposite& d, const juce::String& text, juce::Rectangle<float> box, float height,
                      juce::Justification just)
        {
            auto* t = new juce::DrawableText();
            t->setText (text);
            t->setColour (juce::Colours::black);
            t->setFont (juce::Font (height), true);
            t->setJustification (just);
            t->setBoundingBox (juce::Parallelogram<float> (box));
            d.addAndMakeVisible (t);
        }
    }

    // Children paint in the order they are added, so the sequence below is the stacking order:
    // body, title band, outline, switch, selection frame, labels. Adding the body later would tint
    // whatever came before it.
    void FilterNode::rebuildDrawing (bool)
    {
        ++drawingRebuilds;
        drawing = std::make_unique<juce::DrawableComposite>();
        const int p = getPinSize();
        // The body keeps one pin width free on the left, and one more unit than that on the right.
        // With a base width of 120 and a pin size of 10 it is 120 - 20 - 1 = 99 wide, from x = 10
        // to 109.
        const float W = (float) baseWidth, H = (float) baseHeight, bodyW = W - 2.0f * (float) p - 1.0f;
        const auto base = juce::Colour (0xFFFAEBD7).withAlpha (selected ? 0.9f : 0.3f);

        auto* body = new juce::DrawablePath();
        juce::Path bodyPath;
        bodyPath.addRoundedRectangle ((float) p, 1.0f, bodyW, H - 2.0f, 3.0f);
        body->setPath (bodyPath);
        body->setFill (juce::FillType (juce::ColourGradient (
            base.overlaidWith (juce::Colours::white.withAlpha (selected ? 0.5f : 0.2f)), 0, 0,
            selected ? base.overlaidWith (juce::Colour (0xFFFFA500).withAlpha (0.05f))
                     : base.overlaidWith (juce::Colour (0xFF0000FF).withAlpha (0.08f)), bodyW, H - 1.0f, false)));
        // Doubling the alpha makes the edge stronger than the fill: 0.3 becomes 0.6 for an
        // unselected node, while 0.9 is capped at fully opaque for a selected one.
        body->setStrokeFill (base.darker (1.0f).withMultipliedAlpha (2.0f));
        body->setStrokeThickness (1.0f);
        drawing->addAndMakeVisible (body);

        // Together these two white shapes give a band with a rounded top and a square bottom: the
        // rounded one spans y 2 to 14, and this square strip from 8 to 15 fills in its lower
        // corners.
        addRect (*drawing, { (float) p, 8.0f, bodyW, 7.0f }, 0.0f, juce::Colours::white, juce::Colours::white, 1.0f);
        addRect (*drawing, { (float) p, 2.0f, bodyW, 12.0f }, 3.0f, juce::Colours::white, juce::Colours::white, 1.0f);
        addRect (*drawing, { (float) p, 15.0f, bodyW, 1.0f }, 0.0f, juce::Colour (0xFF808080).withAlpha (0.5f), juce::Colours::transparentBlack, 0.0f);
        // Taking 30 off the width keeps a long name clear of the switch: the text box ends at W -
        // p - 27 and the switch begins at W - p - 24.
        addText (*drawing, shortenName (name), { (float) p + 4.0f, 2.0f, bodyW - 30.0f, 12.0f }, 10.0f, juce::Justification::centredLeft);
        addRect (*drawing, { (float) p, 1.0f, bodyW, H - 2.0f }, 3.0f, juce::Colours::transparentBlack, juce::Colour (0xFF808080), 1.0f);

        if (filter != nullptr && filter->canBeBypassed() && isOrdinaryNode())
        {
            // The bypass switch: a filled dot when active, a ring when bypassed.
            const bool bypassed = filter->getBypassMode() != 0;
            // Only the fill colour tells the two states apart: grey for a non-zero bypass mode,
            // green for 0.
            const juce::Rectangle<float> icon (W - 24.0f - (float) p, 3.0f, 20.0f, 11.0f);
            addRect (*drawing, icon, 5.0f, (bypassed ? juce::Colours::grey : juce::Colour (0xFF2E8B57)).withAlpha (0.7f),
                     juce::Colours::black.withAlpha (0.7f), 1.0f);
        }

        if (selected)
            addRect (*drawing, { (float) p, 1.0f, bodyW, H - 2.0f }, 4.0f, juce::Colours::transparentBlack, juce::Colour (0xFFFFA500), 2.0f);

        for (int side = 0; side < 2; ++side)
        {
            auto& pins = side == 0 ? inputPins : outputPins;
            // Equal gaps go above, between and below the pins, and an expanded node first sets
            // aside 100 units for the thumbnail. At height 200 with two pins of size 10 the gap is
            // (200 - 20 - 100) / 3 = 26, or 60 when collapsed. The + 1 also keeps an empty pin
            // list from dividing by zero.
            const int d = collapsed ? (baseHeight - pins.size() * p) / (pins.size() + 1)
                                    : (baseHeight - pins.size() * p - 100) / (pins.size() + 1);
            for (int i = 0; i < pins.size(); ++i)
            {
                // With a gap of 26 and pins of 10, the first two tops are 26 and 62.
                const int t = d * (i + 1) + p * i;
                const float labelWidth = W / 2.0f - (float) p;
                const float y = p == 10 ? (float) t + 18.0f - 6.0f : (float) (t + p + 3) - 6.0f;
                const float x = side == 0 ? (p == 10 ? 18.0f : 1.5f * (float) p + 4.0f)
                                          : (p == 10 ? W - 18.0f - labelWidth : W - 1.5f * (float) p - labelWidth - 4.0f);
                addText (*drawing, pins.getUnchecked (i)->getName(), { x, y, labelWidth, 12.0f }, 10.0f,
                         side == 0 ? juce::Justification::centredLeft : juce::Justification::centredRight);
            }
        }
        storePosition();
        updatePinRects();
    }


    //==============================================================================
    juce::Colour FilterNode::pinColour (const Pin* pin)
    {
        // A null pin is treated as kind none and so comes out white, like the kinds not listed.
        switch (pin != nullptr ? pin->getType().kind : PinType::none)
        {
            case PinType::curve:       return juce::Colours::yellow.overlaidWith (juce::Colour (0xFFFFA500).withAlpha (0.7f));
            case PinType::palette:     return juce::Colours::blue.overlaidWith (juce::Colours::white.withAlpha (0.5f));
            case PinType::strokes:     return juce::Colour (0xFF90EE90);
            case PinType::vectorField: return juce::Colour (0xFF9932CC);
            case PinType::mesh:        return juce::Colour (0xFF00FFFF);
            default:                   return juce::Colours::white;
        }
    }

    void FilterNode::drawPin (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour)
    {
        const auto f = r.toFloat();
        const float corner = 0.35f * f.getWidth();
        g.setColour (colour.overlaidWith (juce::Colours::white.withAlpha (0.2f)));
        g.fillRoundedRectangle (f, corner);
        g.setColour (colour.darker (0.5f).withMultipliedAlpha (2.0f));
        g.drawRoundedRectangle (f, corner, 2.0f);
    }

    // Takes the lock because requestPreview moves the preview out of the member while it works.
    // The result is a null Image when there is no preview yet, so callers have to allow for that.
    juce::Image FilterNode::getPreviewImage() const
    {
        const juce::ScopedLock sl (previewLock);
        return preview != nullptr ? preview->getImage() : juce::Image();
    }

    // Reads the preview without locking, so the caller must already hold previewLock, as paint
    // does.
    void FilterNode::drawThumbnail (juce::Graphics& g)
    {
        if (collapsed || preview == nullptr)
            return;
        auto image = preview->getImage();
        const float s = getScale();
        const int w = image.getWidth(), h = image.getHeight();
        const int x = getWidth() / 2 - w / 2 - 1;
        // The image is drawn at its own pixel size, centred in the scaled 100-unit strip at the
        // bottom and then raised by 10 units. With scale 1, height 200 and an 80-pixel image, y =
        // 200 - 100 + 10 - 10 = 100.
        const int y = (int) ((float) getHeight() - 100.0f * s + (100.0f * s - (float) h) / 2.0f - 10.0f * s);
        g.drawImageAt (image, x, y);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawRect (x, y, w, h, 1);
    }

    void FilterNode::paint (juce::Graphics& g)
    {
        if (hidden || drawing == nullptr)
            return;
        const juce::ScopedLock sl (previewLock);
        const float s = getScale();
        // Only the retained tree needs the scale; the pin bounds used below are already in
        // component coordinates.
        drawing->draw (g, 1.0f, juce::AffineTransform::scale (s));
        for (auto* r : inputPins)
            drawPin (g, r->getBounds(), pinColour (r->getPin()));
        for (auto* r : outputPins)
            drawPin (g, r->getBounds(), pinColour (r->getPin()));
        drawThumbnail (g);
    }

    //==============================================================================
    void FilterNode::requestPreview (OutputPin* pin)
    {
        // A busy lock drops the request instead of blocking the caller, and the existing preview
        // stays in place. Once the lock is entered it must be released by hand, so a new early
        // return below needs its own exit call.
        if (pin == nullptr || ! previewLock.tryEnter())
            return;
        std::unique_ptr<XImage> image = std::move (preview);
        // The size is passed as a whole percentage, so magnification 1 and zoom 0.5 give 50. A
        // returned version of 0 leaves previewVersion as it was.
        const int version = pin->getThumbnail (image, (int) (magnification * zoom * 100.0f), previewVersion);
        preview = std::move (image);
        if (version != 0)
            previewVersion = version;
        previewLock.exit();
    }

    void FilterNode::refreshPreview()
    {
        if (filter != nullptr && filter->getNumOutputPins() > 0)
            requestPreview (filter->getOutputPin (0));
        repaint();
    }

    void FilterNode::filterPropertyChanged (GenericFilter*, Property*, PropertyChangeContext*)
    {
        // May arrive on a render thread: only post a repaint, and only while the node exists.
        juce::Component::SafePointer<FilterNode> self (this);
        juce::MessageManager::callAsync ([self]
        {
            if (self != nullptr)
                self->repaint (2, 2, self->getWidth() - 4, self->getHeight() - 4);
        });
    }
}
