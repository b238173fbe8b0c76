/*
 * Presents an input pin's source as an image whose tiles are computed when first touched. create
 * checks the pin, its source and the output area, and the tile factory then passes each tile the
 * source and the area's origin. Pixel reads and copies both go through ensurePixels, whose loaded
 * flag lets a tile ask the source only once.
 */
#include "model/InputImage.h"
#include "model/pins/InputPin.h"
#include "core/Log.h"

namespace quill
{
    InputImageData::InputImageData (OutputPin* s, juce::Point<int> origin, int x, int y, int w, int h)
        : SmartImageData (false, x, y, w, h, true), source (s), sourceOrigin (origin)
    {
    }

    InputImageData::~InputImageData() = default;

    juce::uint32 InputImageData::getPixelARGB (int x, int y)
    {
        if (loaded && pixels == nullptr)
            return 0;   // loaded once, then cleared whole: transparent without memory

        ensurePixels();
        return SmartImageData::getPixelARGB (x, y);
    }

    void InputImageData::ensurePixels()
    {
        if (pixels != nullptr)
            return;

        // A loaded tile whose memory was given back gets zeroed pixels and stops here, since
        // asking again would bring back cleared content. A failed allocation leaves loaded false,
        // so a later call can retry.
        if (! allocate (true) || loaded)
            return;

        loaded = true;

        if (source == nullptr || getWidth() <= 0 || getHeight() <= 0)
            return;

        // Tile bounds count from the image's corner: with an area starting at (100, 50), the tile
        // at (64, 0) asks for (164, 50).
        auto answer = source->getResult (getBounds() + sourceOrigin);
        copyFromImage (answer.get(), 0, 0);
    }

    void InputImageData::prepareForCopy()
    {
        ensurePixels();
    }

    //==============================================================================
    InputImage::InputImage (OutputPin* source, juce::Rectangle<int> area)
        : SmartImage (area.getWidth(), area.getHeight(), [source, area] (int x, int y, int w, int h)
          {
              return std::make_unique<InputImageData> (source, area.getPosition(), x, y, w, h);
          })
    {
    }

    InputImage::~InputImage() = default;

    std::unique_ptr<InputImage> InputImage::create (InputPin* pin)
    {
        if (pin == nullptr)
            return {};

        auto source = pin->getSource();

        if (source == nullptr)
            return {};

        auto area = source->getOutputArea();

        if (! area.has_value() || area->getWidth() <= 0 || area->getHeight() <= 0)
            return {};

        // Sides are 16 bits: a larger area would wrap round to a small, wrong image.
        if (area->getWidth() > maximumSide || area->getHeight() > maximumSide)
        {
            writeToLog ("InputImage: the input area " + juce::String (area->getWidth()) + " x "
                        + juce::String (area->getHeight()) + " is larger than " + juce::String (maximumSide)
                        + " pixels a side.");
            return {};
        }

        return std::unique_ptr<InputImage> (new InputImage (source.get(), *area));
    }
}
