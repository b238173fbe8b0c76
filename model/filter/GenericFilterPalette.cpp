/*
 * Builds a palette from an input's complete result by shrinking it to a 200 by 200 sample first,
 * so the cost of the extraction does not grow with the picture; null stands for no usable input or
 * a cancelled render.
 */
#include "model/filter/GenericFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "kernels/PaletteKernels.h"

namespace quill
{
    XPalette::Ptr GenericFilter::extractPaletteFromInputImage (RenderContext* context, InputPin* input, int count, int method)
    {
        if (input == nullptr || ! input->isConnected())
            return nullptr;

        auto source = input->getSource();
        if (source == nullptr)
            return nullptr;

        int width = 0, height = 0;
        source->getResultSize (width, height);
        if (width <= 0 || height <= 0)
            return nullptr;

        auto image = input->getResult (juce::Rectangle<int> (0, 0, width, height));
        if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
            return nullptr;

        constexpr int side = 200;
        XImage sample (side, side, false);
        const int w = image->getWidth(), h = image->getHeight();
        for (int j = 0; j < side; ++j)
        {
            // Cancellation is checked on every tenth row, 20 times per sample.
            if (j % 10 == 0 && RenderContext::isCancelled (context))
                return nullptr;

            auto* line = sample.getLine (j);
            // Picks the nearest earlier row without blending: for a height of 800, row 5 reads row
            // 20. The limit keeps the index inside the image.
            const auto* from = image->getLine (juce::jmin (h - 1, (int) ((double) j / side * h)));
            for (int i = 0; i < side; ++i)
                line[i] = from[juce::jmin (w - 1, (int) ((double) i / side * w))];
        }

        juce::Array<juce::Colour> colours;
        extractPalette (context, sample, colours, count, method);
        // A cancelled extraction may have left the colours incomplete, so they are dropped.
        if (RenderContext::isCancelled (context))
            return nullptr;

        XPalette::Ptr palette (new XPalette());
        palette->setColours (colours);
        return palette;
    }
}
