/*
 * Generates dot and line screens with one kernel call for the whole output. The shared base
 * settles the size, taking the density image's when there is one, allocates the output and calls
 * back the derived filter, which picks the density or the uniform kernel by whether an image
 * arrived. Each filter takes its grid spacing from one helper, used both for drawing and for the
 * work estimate, so the two count the same grid.
 */
#include "filters/artistic/MangaFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/MangaKernels.h"

namespace quill
{
    namespace
    {
        // Positions in the "Image size" list: they must match the order of the entries both
        // filters declare.
        enum { sourceImageSize = 0, canvasSize = 1 };
        // Small, because densityDelivers looks only at whether something comes back, not at the
        // pixels.
        const juce::Rectangle<int> probe (0, 0, 20, 20);
    }

    MangaScreenFilter::MangaScreenFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
    }

    void MangaScreenFilter::createPins()
    {
        // Without a density image the screens are textures of their own size.
        addImageInput ("Density Image", InputPull::optional);
        addImageInput ("Mask Image", InputPull::optional);
        addImageOutput ("Output");
    }

    bool MangaScreenFilter::outputSize (int& width, int& height)
    {
        // Cleared first, so that a caller sees 0 x 0 and no old size after false.
        width = height = 0;
        if (imageSize.selected() == canvasSize)
        {
            // A negative target size becomes 0 and still counts as success; processScreen stops on
            // an empty size later.
            getTargetSize (width, height);
            width = juce::jmax (0, width);
            height = juce::jmax (0, height);
            return true;
        }
        const auto object = objectArea();
        if (! object.has_value())
            return false;
        width = object->getWidth();
        height = object->getHeight();
        return true;
    }

    GenericFilter::Area MangaScreenFilter::getInputAreaForOutputArea (const Area&, Pin*)
    {
        // The requested area and the pin play no part: both inputs are asked for the full output
        // rectangle whatever part is being drawn.
        if (getGraphManager() == nullptr)
            return juce::Rectangle<int> (320, 320);
        int w = 0, h = 0;
        if (! outputSize (w, h))
            return {};
        return juce::Rectangle<int> (w, h);
    }

    bool MangaScreenFilter::densityDelivers()
    {
        // Asks for pixels instead of a connection, since a connected source may still deliver
        // nothing. Each call is a real pull, so callers that need the answer twice should keep it.
        return pullInput (0, probe) != nullptr;
    }

    std::optional<int> MangaScreenFilter::longerSide()
    {
        // The density source comes first because the output takes its size from it when it
        // delivers. No value means that neither size is known.
        if (const auto density = inputSourceArea (0))
            return juce::jmax (density->getWidth(), density->getHeight());
        int w = 0, h = 0;
        if (! outputSize (w, h))
            return {};
        return juce::jmax (w, h);
    }

    int MangaScreenFilter::processScreen (RenderContext* context, const std::function<int (FilterWork&, const XImage*)>& draw)
    {
        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        steps.stopWhenCancelledAfterPull = true;
        return processFrame (context, steps, [this, &draw] (FilterWork& work)
        {
            // The pulled density image is moved out because the output takes its slot in
            // work.result. The slot is null from here on, which the test after the allocation
            // relies on.
            const auto density = std::move (work.result);
            int w = 0, h = 0;
            if (density != nullptr)
            {
                // The density image's size wins over "Image size", so screen and image match pixel
                // for pixel.
                w = density->getWidth();
                h = density->getHeight();
            }
            else if (! outputSize (w, h))
            {
                work.stop (KernelResult::nullInput);
                return 0;
            }
            // An empty size allocates nothing and leaves work.result null, so the next test
            // catches 0 x 0 as well as a failed allocation.
            if (w > 0 && h > 0)
                work.result = std::make_unique<XImage> (w, h, true);
            if (work.result == nullptr || ! work.result->hasData())
            {
                work.stop (noImage);
                return 0;
            }
            return draw (work, density.get());
        });
    }

    //==============================================================================
    MangaDotsTF::MangaDotsTF (const juce::String& name, const juce::String& description)
        : MangaScreenFilter (name, description)
    {
        setFailingAlgorithm ("MangaDots");
        initialize();
    }

    void MangaDotsTF::declareProperties()
    {
        imageSize = declareEnum ("Image size", { "Source image size", "Canvas size" });
        dotType = declareEnum ("Dot type", { "Ellipse", "Rectangle" });
        cornerRadius = declareInt ("Corner radius", 0, 0, 100);
        aspectRatio = declareInt ("Aspect ratio", 100, 10, 100);
        elementRotation = declareInt ("Element rotation", 0, 0, 180);
        cellSizeLevel = declareInt ("Cell size", 5, 2, 100, {}, true);
        density = declareInt ("Density", 25, 1, 100);
        moveX = declareInt ("Move elements - X", 0, 0, 100);
        moveY = declareInt ("Move elements - Y", 0, 0, 100);
        rotation = declareInt ("Rotation", 45, 0, 180);
        onBlack = declareBool ("On black background", false);
    }

    bool MangaDotsTF::validateProperties()
    {
        // Corners can be rounded on rectangles only, the second entry of "Dot type".
        setVisible (cornerRadius.getIndex(), dotType.selected() == 1);
        setVisible (density.getIndex(), ! isInputConnected (0));
        // Hidden only when an image really arrives: a connected input that delivers nothing leaves
        // the size to this property.
        setVisible (imageSize.getIndex(), ! densityDelivers());
        return true;
    }

    int MangaDotsTF::cellSize()
    {
        // Sizes scaled below 3 become 2, which also keeps the division in getWorkPixelCount away
        // from 0.
        const int g = cellSizeLevel.scaled();
        return g < 3 ? 2 : g;
    }

    int MangaDotsTF::process (RenderContext* context)
    {
        const int corner = cornerRadius.value();
        const float aspect = (float) aspectRatio.value() / 100.0f;
        const int turn = elementRotation.value();
        const float dens = (float) density.value() / 100.0f;
        const int angle = rotation.value();
        const bool black = onBlack.value();
        const int type = dotType.selected() == 1 ? 1 : 0;
        const int g = cellSize();

        // The lambda refers to the locals above, so it must run before this method returns. Its
        // result is the kernel's code, so a failing dot kernel is reported.
        return processScreen (context, [&] (FilterWork& work, const XImage* densityImage)
        {
            return densityImage != nullptr
                ? mangaDotsFromDensity (work.result.get(), densityImage, work.image (1), type, corner, aspect, turn, g,
                                        dens, 0.0f, 0.0f, angle, black, work.context)
                : mangaDotsUniform (work.result.get(), work.image (1), type, corner, aspect, turn, g, dens, 0.0f, 0.0f,
                                    angle, black, work.context);
        });
    }

    int MangaDotsTF::getWorkPixelCount (const Area& area)
    {
        // The estimate grows with the square of the cells along the longer side: 1000 pixels with
        // cells of 5 give n = 208 and 208 * 208 * 4 = 173056. Without a size or an area it is 2.
        const auto L = longerSide();
        if (! L.has_value() || ! area.has_value())
            return 2;
        const int n = *L / cellSize() + 8;
        return n * n * 4;
    }

    //==============================================================================
    MangaLinesTF::MangaLinesTF (const juce::String& name, const juce::String& description)
        : MangaScreenFilter (name, description)
    {
        setFailingAlgorithm ("MangaLines");
        initialize();
    }

    void MangaLinesTF::declareProperties()
    {
        imageSize = declareEnum ("Image size", { "Source image size", "Canvas size" });
        distance = declareInt ("Line distance", 4, 4, 100, {}, true);
        density = declareInt ("Density", 25, 1, 100);
        moveX = declareInt ("Move elements - X", 0, 0, 100);
        moveY = declareInt ("Move elements - Y", 0, 0, 100);
        rotation = declareInt ("Rotation", 0, 0, 180);
        onBlack = declareBool ("On black background", false);
    }

    bool MangaLinesTF::validateProperties()
    {
        // Probed once for both properties, as each probe pulls pixels.
        const bool delivers = densityDelivers();
        setVisible (imageSize.getIndex(), ! delivers);
        setVisible (density.getIndex(), ! delivers);
        return true;
    }

    int MangaLinesTF::lineDistance()
    {
        // A small render scale cannot bring the lines closer than 4 pixels, the property's own
        // minimum.
        const int d = distance.scaled();
        return d < 5 ? 4 : d;
    }

    int MangaLinesTF::process (RenderContext* context)
    {
        const int d = lineDistance();
        // Goes to the uniform kernel alone; with a density image the darkness comes from its
        // pixels.
        const float dens = (float) density.value() / 100.0f;
        const float shiftX = (float) moveX.value() / 100.0f;
        const float shiftY = (float) moveY.value() / 100.0f;
        const int angle = rotation.value();
        const bool black = onBlack.value();

        return processScreen (context, [&] (FilterWork& work, const XImage* densityImage)
        {
            auto* mask = work.image (1);
            // Null is fine for both inputs, as they are optional. An image object without pixel
            // data is not, and ends the frame before a kernel reads it.
            if ((densityImage != nullptr && ! densityImage->hasData()) || (mask != nullptr && ! mask->hasData()))
            {
                work.stop();
                return 0;
            }

            // The kernels' codes are not failures here: the lines are stored as far as drawn.
            if (densityImage != nullptr)
                mangaLinesFromDensity (work.result.get(), densityImage, mask, d, shiftX, shiftY, angle, black, work.context);
            else
                mangaLinesUniform (work.result.get(), mask, d, dens, shiftY, angle, black, work.context);
            return 0;
        });
    }

    int MangaLinesTF::getWorkPixelCount (const Area& area)
    {
        const auto L = longerSide();
        if (! L.has_value() || ! area.has_value())
            return 2;
        // Even lines cost in proportion to their number, lines that follow an image to its square:
        // 1000 pixels at distance 4 give n = 258, so 516 without a density image and 266256 with
        // one.
        const int n = *L / lineDistance() + 8;
        return densityDelivers() ? n * n * 4 : n * 2;
    }
}
