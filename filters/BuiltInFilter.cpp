/*
 * Provides the common frame around a filter's kernel: declaring pins, fetching inputs, storing
 * results, reporting failures and measuring speed. Each input pin has a pull mode, set when the
 * pin is added, and pullInputs uses it to decide what to fetch into the FilterWork and whether a
 * missing input stops the run. Results of each kind go from there to output pin 0. Calibration
 * times the filter on a fixed test image and divides by a reference render speed.
 */
#include "filters/BuiltInFilter.h"
#include "filters/BuiltInImageGenerator.h"
#include "filters/PropertyDeclarations.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <cstdio>

namespace quill
{
    BuiltInFilter::BuiltInFilter (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<GenericFilter> (name, description)
    {
    }

    BuiltInFilter::BuiltInFilter (const juce::String& name, const juce::String& description, int index)
        : PropertyDeclarer<GenericFilter> (name, description)
    {
        setTypeIndex (index);
    }

    void BuiltInFilter::createPins()
    {
        addImageInput ("Input");
        addImageOutput ("Output");
    }

    // Keeps inputPulls parallel to the input pins: the entry at a pin's index is its pull mode,
    // which pullInputs later looks up by the same index.
    void BuiltInFilter::addInput (const juce::String& name, PinType::Kind kind, int format, InputPull pull)
    {
        InputPin::Ptr in (new InputPin (this, name));
        in->setType (kind, format);
        addInputPin (in.get());

        // Pins added before without the frame keep the frame's default for them.
        const auto index = (size_t) juce::jmax (0, getNumInputPins() - 1);
        // If two pins were added by other means, the third has index 2: the loop fills in
        // required, byKernel, byKernel, and the line after it sets the last to the given mode.
        while (inputPulls.size() <= index)
            inputPulls.push_back (inputPulls.empty() ? InputPull::required : InputPull::byKernel);
        inputPulls[index] = pull;
    }

    void BuiltInFilter::addImageInput (const juce::String& name, std::optional<InputPull> pull)
    {
        // Must be read before addInput raises the pin count, or no pin would ever count as the
        // first.
        const bool first = getNumInputPins() == 0;
        addInput (name, PinType::image, 1, pull.value_or (first ? InputPull::required : InputPull::byKernel));
    }

    // Fetches the inputs in pin order and returns false at the first one that had to arrive but
    // did not; inputs already fetched stay in the work.
    bool BuiltInFilter::pullInputs (FilterWork& work)
    {
        const int count = getNumInputPins();
        work.inputs.resize ((size_t) count);
        // Set before the loop because the palette case below may already ask the work for a
        // palette. The function captures this filter, so the work must not use it after the filter
        // is gone.
        work.paletteSource = [this] (int pin) { return getInputPalette (getInputPin (pin)); };

        for (int i = 0; i < count; ++i)
        {
            // A pin added without the frame: the first is the required picture, as by default.
            const auto pull = (size_t) i < inputPulls.size() ? inputPulls[(size_t) i]
                                                              : (i == 0 ? InputPull::required : InputPull::byKernel);
            // The slot in work.inputs stays empty; fetching such an input is left to the kernel.
            if (pull == InputPull::byKernel)
                continue;
            // An input with no connection or no area to offer is skipped without failing the run.
            // Once it does offer an area it is treated like a required one, so a failed delivery
            // ends the run.
            if (pull == InputPull::whenSupplied)
            {
                const auto supplied = inputSourceArea (i);
                if (! isInputConnected (i) || ! supplied.has_value() || supplied->isEmpty())
                    continue;
            }

            auto* pin = getInputPin (i);
            auto& in = work.inputs[(size_t) i];
            bool delivered = false;

            // A null pin takes the default branch and counts as not delivered.
            switch (pin != nullptr ? pin->getType().kind : PinType::none)
            {
                case PinType::image:
                    in.image = pullInput (i, work.required);
                    delivered = in.image != nullptr;
                    break;
                case PinType::vectorField:
                    if (auto* source = dynamic_cast<VectorFieldOutputPin*> (pin->getSource().get()))
                        in.field = source->getVectorField (work.required, work.context);
                    delivered = in.field != nullptr;
                    break;
                case PinType::palette:
                    // Asked for when the kernel reads it, unless the filter cannot work without it.
                    delivered = pull != InputPull::required || work.palette (i) != nullptr;
                    break;
                case PinType::strokes:
                    if (auto* source = dynamic_cast<StrokesOutputPin*> (pin->getSource().get()))
                        in.strokes = source->getStrokes (work.required, work.context);
                    delivered = in.strokes != nullptr;
                    break;
                default:
                    break;
            }

            // Under any other mode a missing input is accepted and the kernel finds its slot
            // empty.
            if ((pull == InputPull::required || pull == InputPull::whenSupplied) && ! delivered)
                return false;
        }

        // The first input's picture becomes the starting content of the result without a copy.
        // Afterwards inputs[0].image is null, so its pixels must be read from work.result. The
        // result is null as well when the first input was skipped or is no image.
        if (! work.inputs.empty())
            work.result = std::move (work.inputs.front().image);
        return true;
    }

    void BuiltInFilter::addImageOutput (const juce::String& name)
    {
        ImageOutputPin::Ptr out (new ImageOutputPin (this, name));
        out->setType (PinType::image, 1);
        addOutputPin (out.get());
    }

    float BuiltInFilter::getRenderCost (const Area& area)
    {
        // Scales the base class's estimate, so a constant of 2 makes the same area count as twice
        // as expensive.
        return GenericFilter::getRenderCost (area) * costConstant;
    }

    // Leaves the image alone and reports one run; the return value is the number of runs the
    // measured time is divided by.
    int BuiltInFilter::runKernelOnTestImage (XImage&)   { return 1; }

    int BuiltInFilter::runOnTestImage()
    {
        auto image = createCalibrationImage();
        return runOnTestImage (*image);
    }

    std::unique_ptr<XImage> BuiltInFilter::createCalibrationImage()
    {
        auto image = std::make_unique<XImage> (1000, 1000, false);
        fillImage (*image, juce::Colours::white, nullptr);

        // Every fifth row and column becomes opaque black, starting at 0, which leaves 640000 of
        // the 1000000 pixels white in 4 x 4 blocks.
        for (int y = 0; y < image->getHeight(); ++y)
        {
            auto* row = image->getLine (y);
            for (int x = 0; x < image->getWidth(); ++x)
                if (x % 5 == 0 || y % 5 == 0)
                    row[x] = 0xff000000u;
        }
        return image;
    }

    double BuiltInFilter::measureCostConstant()
    {
        return measureCostConstantOf ([this] (XImage& image) { return runOnTestImage (image); });
    }

    double BuiltInFilter::measureCostConstantOf (const std::function<int (XImage&)>& runOnTestImage)
    {
        auto image = createCalibrationImage();

        // The clock starts after the test image is built, so only the runs themselves are timed.
        const auto start = juce::Time::getHighResolutionTicks();
        // At least 1, so that a function reporting no runs cannot cause a division by zero below.
        const int runs = juce::jmax (1, runOnTestImage (*image));
        const auto ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;

        const double reference = measureRenderSpeed();
        // For example 300 ms over 3 runs is 100 ms per run, and against a reference of 50 the
        // constant is 2. Without a usable reference the answer is 0.
        return reference > 0.0 ? (ms / runs) / reference : 0.0;
    }

    juce::String BuiltInFilter::formatCostConstantMessage (double ratio)
    {
        char text[64];
        // Prints six decimals, so 1.5 reads 1.500000.
        std::snprintf (text, sizeof (text), "%lf", ratio);
        return juce::String ("Calculated time multiplier constant is: ") + juce::String (text);
    }

    namespace
    {
        // Hands the ratio back unchanged, so that a caller gets the number as well as the message.
        double showCostConstant (double ratio)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                                               BuiltInFilter::formatCostConstantMessage (ratio), "OK", nullptr);
            return ratio;
        }
    }

    double showCostConstantCalibration (BuiltInFilter& filter)
    {
        return showCostConstant (filter.measureCostConstant());
    }

    double showCostConstantCalibration (BuiltInImageGenerator& generator)
    {
        return showCostConstant (generator.measureCostConstant());
    }

    //==============================================================================
    std::unique_ptr<XImage> BuiltInFilter::pullInput (int inputIndex, juce::Rectangle<int> rectangle)
    {
        auto* pin = getInputPin (inputIndex);
        // An empty rectangle gives null without asking the pin, so upstream filters are not run
        // for nothing.
        if (pin == nullptr || rectangle.isEmpty())
            return nullptr;
        return pin->getResult (rectangle);
    }

    void BuiltInFilter::storeResult (const XImage& image, juce::Rectangle<int> rectangle)
    {
        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            out->storeImage (&image, rectangle);
    }

    // Takes the pointer by reference because the pin may take over the pixels; callers should not
    // count on the image's content afterwards. The overload above leaves the caller's image as it
    // is.
    void BuiltInFilter::storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle)
    {
        if (image == nullptr)
            return;

        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            out->storeImageTakingPixels (image, rectangle);
    }

    // Needs a non-null work.fieldResult, whose origin lies at the top left corner of
    // work.required.
    int BuiltInFilter::storeFieldResult (FilterWork& work, RenderContext* context)
    {
        // The request's part of a field that covers it is read where it lies: the pin copies it
        // into its own field, so a cut-out copy first would only add a field of the request's size.
        const auto part = work.area - work.required.getPosition();
        // The part is the wanted area in the field's own coordinates: with required at (100, 50)
        // and an area at (120, 60), it starts at (20, 10). Only a part lying wholly inside the
        // field can be shared; otherwise the crop function builds a field for the area.
        auto cut = juce::Rectangle<int> (work.fieldResult->getWidth(), work.fieldResult->getHeight()).contains (part) ? VectorField2D::createSharedPart (work.fieldResult, part)
                                                                 : cropVectorFieldToArea (work.fieldResult.get(), work.required, work.area, context);
        // A cancelled run leaves the output pin as it was and is not reported as a failure.
        if (cut == nullptr || RenderContext::isCancelled (context))
            return ResultCode::ok;
        if (auto* out = dynamic_cast<VectorFieldOutputPin*> (getOutputPin (0)))
            out->setVectorField (cut.get(), work.area, context);
        return ResultCode::ok;
    }

    int BuiltInFilter::storeStrokesResult (FilterWork& work)
    {
        // Strokes are handed over whole; unlike a field they are not cut to work.area.
        if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
            out->setStrokes (work.strokesResult.get());
        return ResultCode::ok;
    }

    int BuiltInFilter::reportNoInput (const FrameSteps& steps)
    {
        // Steps without a text make the missing input silent, but the caller still gets the
        // noImage code.
        if (steps.noInputText != nullptr)
            notifyFilterMessage (0, noImage, steps.noInputText);
        return noImage;
    }

    int BuiltInFilter::reportFailure (int code)
    {
        notifyFilterMessage (0, code, failureText);
        return code;
    }

    // An index without a property is ignored.
    void BuiltInFilter::setVisible (int index, bool visible)
    {
        if (auto* p = getProperty (index))
            p->setListed (visible);
    }

    bool BuiltInFilter::isInputConnected (int inputIndex)
    {
        auto* pin = getInputPin (inputIndex);
        return pin != nullptr && pin->isConnected();
    }

    // The area comes from the output pin at the other end of the connection. An unconnected input
    // gives an Area without a value, which pullInputs tests for before it looks at the size.
    GenericFilter::Area BuiltInFilter::inputSourceArea (int inputIndex)
    {
        auto* pin = getInputPin (inputIndex);
        auto source = pin != nullptr ? pin->getSource() : nullptr;
        return source != nullptr ? source->getOutputArea() : Area();
    }

    // Follows the chain from graph manager to source filter to its output pin 0; a missing link
    // anywhere gives an Area without a value.
    GenericFilter::Area BuiltInFilter::objectArea()
    {
        auto* g = getGraphManager();
        auto* source = g != nullptr ? g->getSourceFilter() : nullptr;
        auto* output = source != nullptr ? source->getOutputPin (0) : nullptr;
        return output != nullptr ? output->getOutputArea() : Area();
    }
}
