/*
 * Strokes enter through setStrokes, which stores and draws them, and leave through getData and
 * getStrokes, which run calculateWhenDirty before they read. The strokes are read and replaced
 * under the pin lock; it is re-entrant, so a calculation started by a reader can publish through
 * setStrokes on the same thread. getInputStrokes reaches getData from the consuming side, through
 * an input pin's source.
 */
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/InputPin.h"

namespace quill
{
    StrokesOutputPin::StrokesOutputPin (GenericFilter* o, const juce::String& n)
        : PayloadOutputPin (o, n)
    {
    }

    StrokesOutputPin::~StrokesOutputPin() = default;

    Strokes* StrokesOutputPin::getData()
    {
        ScopedPinLock sl (lock);
        calculateWhenDirty();
        return strokes.get();
    }

    Strokes* StrokesOutputPin::getCurrentStrokes()
    {
        ScopedPinLock sl (lock);
        return strokes.get();
    }

    Strokes::Ptr StrokesOutputPin::getStrokes (juce::Rectangle<int> rectangle, RenderContext* context)
    {
        ScopedPinLock sl (lock);
        calculateWhenDirty();

        if (strokes == nullptr)
            return {};

        return strokes->getStrokesInRect (rectangle, context);
    }

    void StrokesOutputPin::setStrokes (Strokes* newStrokes)
    {
        ScopedPinLock sl (lock);

        if (isPipelineCancelled())
            return;

        // Publishing the same object again skips the assignment but still redraws, so strokes
        // changed in place show up.
        if (newStrokes != strokes.get())
            strokes = newStrokes;

        // Null stops here: the reference is released and the previous picture is left as it was.
        if (strokes == nullptr)
            return;

        buildPreview();
        showPicture (true);
    }

    void StrokesOutputPin::buildPreview()
    {
        // Dropped first, so the early returns below leave no picture instead of an outdated one.
        dropPicture();

        if (strokes == nullptr)
            return;

        auto w = strokes->getReferenceWidth(), h = strokes->getReferenceHeight();

        if (w <= 0 || h <= 0)
            return;   // strokes made for no image have nothing to be drawn into

        auto drawing = std::make_unique<XImage> (w, h, false);
        auto view = drawing->getImage();

        {
            juce::Graphics g (view);
            g.fillAll (juce::Colour (0xffffffff));
            drawStrokes (*strokes, g, nullptr);
            g.setColour (juce::Colour (0xff000000));
            // Drawn last, so strokes that reach the edge cannot cover the frame.
            g.drawRect (0, 0, w, h, 1);
        }

        setOwnedPicture (std::move (drawing));
    }

    void StrokesOutputPin::resultsForgotten()
    {
        dropPicture();
        strokes = nullptr;
    }

    Strokes* getInputStrokes (InputPin* input)
    {
        if (input == nullptr)
            return nullptr;

        if (auto source = input->getSource())
            if (auto* strokesPin = dynamic_cast<StrokesOutputPin*> (source.get()))
                return strokesPin->getData();

        return nullptr;
    }
}
