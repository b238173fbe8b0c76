/*
 * Keeps the published palette and a swatch drawn from it, which the base class serves as the pin's
 * picture. getData pulls, letting a dirty pin's owner calculate first; setPalette publishes,
 * redrawing the swatch before the pin turns valid. Both hold the re-entrant pin lock, so an owner
 * may publish from inside a pull on the same thread.
 */
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/InputPin.h"

namespace quill
{
    PaletteOutputPin::PaletteOutputPin (GenericFilter* o, const juce::String& n)
        : PayloadOutputPin (o, n)
    {
    }

    PaletteOutputPin::~PaletteOutputPin() = default;

    XPalette* PaletteOutputPin::getData()
    {
        ScopedPinLock sl (lock);
        calculateWhenDirty();
        return palette.get();
    }

    XPalette* PaletteOutputPin::getPalette()
    {
        ScopedPinLock sl (lock);
        return palette.get();
    }

    void PaletteOutputPin::setPalette (XPalette* newPalette)
    {
        ScopedPinLock sl (lock);

        // Leaving here keeps the dirty flag as it was, so a dirty pin calculates again on the next
        // pull.
        if (isPipelineCancelled())
            return;

        if (newPalette != palette.get())
            palette = newPalette;

        if (palette == nullptr)
            return;

        // showPicture takes the area from the picture, so the swatch must exist first.
        buildPreview();
        showPicture (true);
    }

    void PaletteOutputPin::buildPreview()
    {
        dropPicture();

        auto swatch = std::make_unique<XImage> (swatchSize, swatchSize, false);
        auto view = swatch->getImage();
        juce::Graphics g (view);
        g.fillAll (juce::Colour (0xffffffff));

        if (palette != nullptr)
        {
            juce::Array<juce::Colour> colours;
            palette->getColoursInOrder (colours);
            const auto n = colours.size();

            for (int i = 0; i < n; ++i)
            {
                g.setColour (colours[i]);
                // The extra pixel closes the gaps left by integer division: 3 colours start at 0,
                // 106 and 213, each 107 wide, ending at 320.
                g.fillRect (i * swatchSize / n, 0, swatchSize / n + 1, swatchSize);
            }
        }

        g.setColour (juce::Colour (0xff000000));
        g.drawRect (0, 0, swatchSize, swatchSize, 1);
        setOwnedPicture (std::move (swatch));
    }

    void PaletteOutputPin::resultsForgotten()
    {
        dropPicture();
    }

    XPalette* getInputPalette (InputPin* input)
    {
        if (input == nullptr)
            return nullptr;

        if (auto source = input->getSource())
            if (auto* palettePin = dynamic_cast<PaletteOutputPin*> (source.get()))
                return palettePin->getData();

        return nullptr;
    }
}
