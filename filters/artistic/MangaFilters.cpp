#include "filters/artistic/MangaFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/MangaKernels.h"

namespace quill
{
    namespace
    {
        enum { imageSizeIndex = 0 };
        enum { sourceImageSize = 0, canvasSize = 1 };
        enum DotIndex { dotTypeIndex = 1, cornerIndex, aspectIndex, elementRotationIndex, cellSizeIndex, dotDensityIndex,
                        dotMoveXIndex, dotMoveYIndex, dotRotationIndex, dotOnBlackIndex };
        enum LineIndex { distanceIndex = 1, lineDensityIndex, lineMoveXIndex, lineMoveYIndex, lineRotationIndex, lineOnBlackIndex };
        const juce::Rectangle<int> probe (0, 0, 20, 20);
    }

    MangaScreenFilter::MangaScreenFilter (const juce::String& name, const juce::String& description, int typeIndex)
        : BuiltInFilter (name, description, typeIndex)
    {
    }

    void MangaScreenFilter::createPins()
    {
        addImageInput ("Density Image");
        addImageInput ("Mask Image");
        addImageOutput ("Output");
    }

    bool MangaScreenFilter::outputSize (int& width, int& height)
    {
        width = height = 0;
        if (enumIndex (imageSizeIndex) == canvasSize)
        {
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
        if (getGraphManager() == nullptr)
            return juce::Rectangle<int> (320, 320);
        int w = 0, h = 0;
        if (! outputSize (w, h))
            return {};
        return juce::Rectangle<int> (w, h);
    }

    bool MangaScreenFilter::densityDelivers()
    {
        return pullInput (0, probe) != nullptr;
    }

    std::optional<int> MangaScreenFilter::longerSide()
    {
        if (const auto density = inputSourceArea (0))
            return juce::jmax (density->getWidth(), density->getHeight());
        int w = 0, h = 0;
        if (! outputSize (w, h))
            return {};
        return juce::jmax (w, h);
    }

    int MangaScreenFilter::prepare (RenderContext* context, std::unique_ptr<XImage>& density,
                                    std::unique_ptr<XImage>& mask, std::unique_ptr<XImage>& output)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        if (RenderContext::isCancelled (context))
            return 0;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;

        density = pullInput (0, *area);
        if (RenderContext::isCancelled (context))
            return 0;
        mask = pullInput (1, *area);
        if (RenderContext::isCancelled (context))
            return 0;

        int w = 0, h = 0;
        if (density != nullptr)
        {
            w = density->getWidth();
            h = density->getHeight();
        }
        else if (! outputSize (w, h))
        {
            return KernelResult::nullInput;
        }
        if (w <= 0 || h <= 0)
            return noImage;
        output = std::make_unique<XImage> (w, h, true);
        return output->hasData() ? 0 : noImage;
    }

    //==============================================================================
    MangaDotsTF::MangaDotsTF (const juce::String& name, const juce::String& description)
        : MangaScreenFilter (name, description, 85)
    {
        setFailureText ("MangaDots algorithm failed.");
        initialize();
    }

    void MangaDotsTF::declareProperties()
    {
        declareEnum ("Image size", { "Source image size", "Canvas size" });
        declareEnum ("Dot type", { "Ellipse", "Rectangle" });
        declareInt ("Corner radius", 0, 0, 100);
        declareInt ("Aspect ratio", 100, 10, 100);
        declareInt ("Element rotation", 0, 0, 180);
        declareInt ("Cell size", 5, 2, 100, {}, true);
        declareInt ("Density", 25, 1, 100);
        declareInt ("Move elements - X", 0, 0, 100);
        declareInt ("Move elements - Y", 0, 0, 100);
        declareInt ("Rotation", 45, 0, 180);
        declareBool ("On black background", false);
    }

    bool MangaDotsTF::validateProperties()
    {
        setVisible (cornerIndex, enumIndex (dotTypeIndex) == 1);
        setVisible (dotDensityIndex, ! isInputConnected (0));
        setVisible (imageSizeIndex, ! densityDelivers());
        return true;
    }

    int MangaDotsTF::cellSize()
    {
        const int g = scaleToTargetInt (declared::boundedInt (*this, cellSizeIndex, 5));
        return g < 3 ? 2 : g;
    }

    int MangaDotsTF::process (RenderContext* context)
    {
        std::unique_ptr<XImage> density, mask, output;
        if (const int code = prepare (context, density, mask, output); code != 0 || output == nullptr)
            return code;

        const int corner = declared::boundedInt (*this, cornerIndex, 0);
        const float aspect = (float) declared::boundedInt (*this, aspectIndex, 100) / 100.0f;
        const int elementRotation = declared::boundedInt (*this, elementRotationIndex, 0);
        const float dens = (float) declared::boundedInt (*this, dotDensityIndex, 25) / 100.0f;
        const int rotation = declared::boundedInt (*this, dotRotationIndex, 45);
        const bool onBlack = boolValue (dotOnBlackIndex);
        const int type = enumIndex (dotTypeIndex) == 1 ? 1 : 0;
        const int g = cellSize();

        const int code = density != nullptr
            ? mangaDotsFromDensity (output.get(), density.get(), mask.get(), type, corner, aspect, elementRotation, g,
                                    dens, 0.0f, 0.0f, rotation, onBlack, context)
            : mangaDotsUniform (output.get(), mask.get(), type, corner, aspect, elementRotation, g, dens, 0.0f, 0.0f,
                                rotation, onBlack, context);
        if (code != 0)
            return reportFailure (code);

        if (! RenderContext::isCancelled (context))
            storeResult (*output, *RenderContext::getArea (context));
        return 0;
    }

    int MangaDotsTF::getWorkPixelCount (const Area& area)
    {
        const auto L = longerSide();
        if (! L.has_value() || ! area.has_value())
            return 2;
        const int n = *L / cellSize() + 8;
        return n * n * 4;
    }

    //==============================================================================
    MangaLinesTF::MangaLinesTF (const juce::String& name, const juce::String& description)
        : MangaScreenFilter (name, description, 86)
    {
        setFailureText ("MangaLines algorithm failed.");
        initialize();
    }

    void MangaLinesTF::declareProperties()
    {
        declareEnum ("Image size", { "Source image size", "Canvas size" });
        declareInt ("Line distance", 4, 4, 100, {}, true);
        declareInt ("Density", 25, 1, 100);
        declareInt ("Move elements - X", 0, 0, 100);
        declareInt ("Move elements - Y", 0, 0, 100);
        declareInt ("Rotation", 0, 0, 180);
        declareBool ("On black background", false);
    }

    bool MangaLinesTF::validateProperties()
    {
        const bool delivers = densityDelivers();
        setVisible (imageSizeIndex, ! delivers);
        setVisible (lineDensityIndex, ! delivers);
        return true;
    }

    int MangaLinesTF::lineDistance()
    {
        const int d = scaleToTargetInt (declared::boundedInt (*this, distanceIndex, 4));
        return d < 5 ? 4 : d;
    }

    int MangaLinesTF::process (RenderContext* context)
    {
        std::unique_ptr<XImage> density, mask, output;
        if (const int code = prepare (context, density, mask, output); code != 0 || output == nullptr)
            return code;

        const int d = lineDistance();
        const float dens = (float) declared::boundedInt (*this, lineDensityIndex, 25) / 100.0f;
        const float moveX = (float) declared::boundedInt (*this, lineMoveXIndex, 0) / 100.0f;
        const float moveY = (float) declared::boundedInt (*this, lineMoveYIndex, 0) / 100.0f;
        const int rotation = declared::boundedInt (*this, lineRotationIndex, 0);
        const bool onBlack = boolValue (lineOnBlackIndex);

        auto hasPixels = [] (const std::unique_ptr<XImage>& i) { return i == nullptr || i->hasData(); };
        if (! hasPixels (output) || ! hasPixels (density) || ! hasPixels (mask))
            return 0;

        // The kernels' codes are not failures here: the lines are stored as far as drawn.
        if (density != nullptr)
            mangaLinesFromDensity (output.get(), density.get(), mask.get(), d, moveX, moveY, rotation, onBlack, context);
        else
            mangaLinesUniform (output.get(), mask.get(), d, dens, moveY, rotation, onBlack, context);

        if (! RenderContext::isCancelled (context))
            storeResult (*output, *RenderContext::getArea (context));
        return 0;
    }

    int MangaLinesTF::getWorkPixelCount (const Area& area)
    {
        const auto L = longerSide();
        if (! L.has_value() || ! area.has_value())
            return 2;
        const int n = *L / lineDistance() + 8;
        return densityDelivers() ? n * n * 4 : n * 2;
    }
}
