/*
 * Changes the geometry of an image: two filters reverse it along one axis and a third scales it.
 * The reversing pair shares ReflectingFilter, where a flag picks the axis; a requested rectangle
 * is reflected in the source, that part is pulled, and its pixels are then reversed. ResizeTF
 * instead takes the whole source in one step, and computeResizedSize supplies the target size both
 * for the area it reports and for the rendering. Both process() methods work inside a lambda given
 * to processFrame and leave it early through work.stop with a code.
 */
#include "filters/colour/MirrorFlipResizeFilters.h"
#include "kernels/GeometricKernels.h"

namespace quill
{
    //==============================================================================
    ReflectingFilter::ReflectingFilter (const juce::String& name, const juce::String& description, bool h)
        : BuiltInFilter (name, description), horizontal (h)
    {
        setCostConstant (0.75f);
        setFailingAlgorithm (h ? "Mirror" : "Flip");
    }

    // Only the position along the axis changes, never the size. In a source 100 wide, x from 10 to
    // 30 moves to 100 - 30 = 70 and so covers 70 to 90. A second reflection restores the first
    // rectangle, so the same formula serves pulling and mapping areas.
    juce::Rectangle<int> ReflectingFilter::reflect (juce::Rectangle<int> r, juce::Rectangle<int> source) const
    {
        return horizontal ? r.withX (source.getWidth() - r.getRight()) : r.withY (source.getHeight() - r.getBottom());
    }

    int ReflectingFilter::reverse (XImage& image, RenderContext* context) const
    {
        return horizontal ? mirrorHorizontal (&image, context) : flipVertical (&image, context);
    }

    void ReflectingFilter::createPins()
    {
        // The input is pulled over the reflection of the request, not over the request.
        addImageInput ("Input", InputPull::byKernel);
        addImageOutput ("Output");
    }

    int ReflectingFilter::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        const auto source = inputSourceArea (0);
        if (! source.has_value())
            return ResultCode::nullArgument;

        // The source area is captured by value, so the reflection uses the area that was checked
        // above.
        return processFrame (context, {}, [this, source] (FilterWork& work)
        {
            if (work.area.isEmpty())
            {
                work.stop (noImage);
                return 0;
            }
            // Pulling the reflected rectangle brings the right pixels but still in source order;
            // reverse() then turns them round within the piece. Both steps are needed, or tiles
            // would be in place with their contents the wrong way round.
            work.result = pullInput (0, reflect (work.area, *source));
            if (work.result == nullptr)
            {
                work.stop (noImage);
                return 0;
            }
            return reverse (*work.result, work.context);
        });
    }

    GenericFilter::Area ReflectingFilter::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        auto mapped = BuiltInFilter::getInputAreaForOutputArea (area, pin);
        const auto source = inputSourceArea (0);
        // An area equal to the whole source is returned as it is, and without a source there is
        // nothing to reflect in.
        if (! mapped.has_value() || ! source.has_value() || *mapped == *source)
            return mapped;
        return reflect (*mapped, *source);
    }

    int ReflectingFilter::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            reverse (image, nullptr);
        return 10;
    }

    MirrorTF::MirrorTF (const juce::String& name, const juce::String& description)
        : ReflectingFilter (name, description, true)
    {
        // ReflectingFilter's constructor does not call initialize(), so each concrete class has to
        // do it.
        initialize();
    }

    FlipTF::FlipTF (const juce::String& name, const juce::String& description)
        : ReflectingFilter (name, description, false)
    {
        initialize();
    }

    //==============================================================================
    ResizeTF::ResizeTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (10.0f);
        initialize();
    }

    void ResizeTF::declareProperties()
    {
        // The longer side of a connected source; 100 otherwise (also for a source without an
        // area: the properties are always there, since processing reads them by index).
        int L = 100;
        if (const auto source = inputSourceArea (0); source.has_value() && ! source->isEmpty())
            L = juce::jmax (source->getWidth(), source->getHeight());

        // The names stand in the order of the Mode enum, whose values are compared with
        // selected().
        resizeMode = declareEnum ("Resize mode", { "Percent - Constraint proportions", "Pixels - Constraint proportions",
                                                   "Percent - Free", "Pixels - Free", "Resize to object" });
        pixels = declareInt ("Pixels", L, 0, L);
        percent = declareInt ("Percent", 100, 1, 500);
        xAxis = declareInt ("X axis", 100, 0, 100);
        yAxis = declareInt ("Y axis", 100, 0, 100);
        xPercent = declareInt ("X axis %", 100, 1, 500);
        yPercent = declareInt ("Y axis %", 100, 1, 500);
        // Hides by index range, so it relies on these five being declared one after the other. A
        // property declared between them would be hidden as well.
        for (int i = percent.getIndex(); i <= yPercent.getIndex(); ++i)
            setVisible (i, false);
    }

    bool ResizeTF::validateProperties()
    {
        if (isInputConnected (0))
        {
            // The source's whole image has the size of its area; it is not rendered for this.
            const auto source = inputSourceArea (0);
            // Leaves before any range or visibility is touched, since the ranges below need the
            // source's size.
            if (! source.has_value())
                return false;

            const int W = source->getWidth(), H = source->getHeight(), L = juce::jmax (W, H);
            auto setRange = [] (const IntHandle& size, int minimum, int maximum)
            {
                if (auto* p = size.property()->asIntProperty())
                    p->setRange (minimum, maximum);
            };
            // The ranges follow the source. A source 250 wide gives "X axis" a range of 2 to 1200,
            // as 1250 is rounded down to a full hundred; "Pixels" goes up to exactly five times
            // the longer side.
            setRange (pixels, (int) ((float) L / 100.0f), 5 * L);
            setRange (xAxis, W / 100, (5 * W) / 100 * 100);
            setRange (yAxis, H / 100, (5 * H) / 100 * 100);
        }

        const int mode = resizeMode.selected();
        setVisible (pixels.getIndex(), mode == pixelsConstrained);
        setVisible (percent.getIndex(), mode == percentConstrained);
        setVisible (xAxis.getIndex(), mode == pixelsFree);
        setVisible (yAxis.getIndex(), mode == pixelsFree);
        setVisible (xPercent.getIndex(), mode == percentFree);
        setVisible (yPercent.getIndex(), mode == percentFree);
        return true;
    }

    int ResizeTF::boundedSize (const IntHandle& size)
    {
        auto* p = size.property()->asIntProperty();
        if (p == nullptr)
            return 1;
        // The inner jmax keeps the limits in order when the maximum is 0, as for "X axis" with a
        // source 15 wide: 75 / 100 * 100 = 0. The result is then 1.
        return juce::jlimit (1, juce::jmax (1, p->getMaximum()), p->getValue());
    }

    bool ResizeTF::computeResizedSize (int W, int H, int& w, int& h)
    {
        // T becomes the longer side and the other follows in proportion: 400 x 300 with T = 200
        // gives 200 x 150. A square source takes the second branch, with the same outcome for both
        // sides.
        auto constrained = [&] (int T)
        {
            T = juce::jmax (1, T);
            if (H < W)
            {
                w = T;
                h = (int) ((float) H * (float) T / (float) W);
            }
            else
            {
                h = T;
                w = (int) ((float) W * (float) T / (float) H);
            }
        };

        switch (resizeMode.selected())
        {
            case percentConstrained:
                // The percentage applies to the longer side: 50 % of a 400 x 300 source passes T =
                // 200.
                constrained ((int) (boundedSize (percent) / 100.0 * juce::jmax (W, H)));
                break;
            case pixelsConstrained:
                constrained (boundedSize (pixels));
                break;
            case percentFree:
                w = (int) ((float) boundedSize (xPercent) / 100.0f * (float) W);
                h = (int) ((float) boundedSize (yPercent) / 100.0f * (float) H);
                break;
            case pixelsFree:
                w = boundedSize (xAxis);
                h = boundedSize (yAxis);
                break;
            case toObject:
            {
                const auto object = objectArea();
                if (! object.has_value())
                    return false;
                w = object->getWidth();
                h = object->getHeight();
                break;
            }
            default:
                // Any other mode leaves the image as it is.
                w = W;
                h = H;
                break;
        }
        // Truncation can bring a side down to 0: 1000 x 3 with T = 100 gives a height of 0.3, cut
        // to 0 and raised to 1 here.
        w = juce::jmax (1, w);
        h = juce::jmax (1, h);
        return true;
    }

    GenericFilter::Area ResizeTF::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        const auto source = inputSourceArea (0);
        if (getInputPin (0) == nullptr || ! source.has_value())
            return {};

        int w = 0, h = 0;
        if (! computeResizedSize (source->getWidth(), source->getHeight(), w, h))
            return {};

        // Each side is the larger of the given and the resized one, and the position is dropped.
        // For a 400 x 300 area, 200 % gives 800 x 600, while 50 % leaves 400 x 300.
        if (area.has_value())
            return juce::Rectangle<int> (juce::jmax (area->getWidth(), w), juce::jmax (area->getHeight(), h));
        return juce::Rectangle<int> (juce::jmax (source->getWidth(), w), juce::jmax (source->getHeight(), h));
    }

    int ResizeTF::getWorkPixelCount (const Area& area)
    {
        // An empty area still counts as 1; only an unset one gives 0.
        return area.has_value() ? 1 : 0;
    }

    int ResizeTF::process (RenderContext* context)
    {
        const auto source = inputSourceArea (0);
        if (getInputPin (0) == nullptr || ! source.has_value())
            return getInputPin (0) == nullptr ? missingInput : noImage;

        // The whole output at once from the whole input, whatever area the render asks for.
        const juce::Rectangle<int> whole (source->getWidth(), source->getHeight());
        FrameSteps steps;
        steps.areaWhenUnset = whole;
        return processFrame (context, steps, [this, whole] (FilterWork& work)
        {
            auto image = pullInput (0, whole);
            if (image == nullptr)
            {
                work.stop (noImage);
                return 0;
            }

            // Measured on the pulled image, since the kernels below work on its pixels.
            const int W = image->getWidth(), H = image->getHeight();
            int w = 0, h = 0;
            if (! computeResizedSize (W, H, w, h))
            {
                work.stop (ResultCode::nullArgument);
                return 0;
            }

            std::unique_ptr<XImage> resized;
            const int mode = resizeMode.selected();
            // The constrained modes pass only the longer side and leave the shorter one to
            // createThumbnail. That is why the code below reads the size from resized and not from
            // w and h.
            const int code = mode == percentConstrained || mode == pixelsConstrained
                               ? createThumbnail (image.get(), juce::jmax (w, h), resized, work.context)
                               : resizeToSize (image.get(), w, h, resized, work.context);
            // A failed resize stores nothing: the code goes back to the render, without a message.
            if (code != 0 || resized == nullptr)
            {
                work.stop (code != 0 ? code : noImage);
                return 0;
            }

            // The canvas covers both sizes: 400 x 300 reduced to 200 x 150 keeps a 400 x 300
            // result with the copy in its top left corner.
            work.result = std::make_unique<XImage> (juce::jmax (resized->getWidth(), W), juce::jmax (resized->getHeight(), H), true);
            copyImageArea (work.result.get(), 0, 0, resized.get(), 0, 0, resized->getWidth(), resized->getHeight(), nullptr);
            // The result can be larger than the requested area, so its own bounds are reported
            // with it.
            work.resultArea = work.result->getBounds();
            return 0;
        });
    }
}
