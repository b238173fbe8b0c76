#pragma once

#include "model/filter/GenericFilter.h"
#include "model/pins/ImageOutputPin.h"
#include "model/pins/InputPin.h"
#include "model/Property.h"
#include "foundation/RenderContext.h"
#include "base/ResultCodes.h"
#include "foundation/Strokes.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include "filters/PropertyHandles.h"
#include "graph/catalogue/FilterFactory.h"
#include <functional>
#include <optional>
#include <vector>

namespace quill
{
    /** How a built-in filter differs in the frame's fixed steps of processInPlace. */
    struct BuiltInFilterProcessOptions
    {
        bool stopWhenCancelledOnEntry = false;    ///< return 0 before pulling the input
        bool stopWhenCancelledAfterPull = false;  ///< return 0 before running the kernel
        bool reportPixelsAsProgress = false;      ///< width x height after the kernel
    };

    /** How the frame pulls an input pin before the kernel runs. */
    enum class InputPull
    {
        required,   ///< pulled over the work area; nothing there ends the render (result 1)
        optional,   ///< pulled over the work area when connected; may be missing
        whenSupplied, ///< pulled when connected to a source with a non-empty area, and then required
        byKernel    ///< not pulled by the frame: the kernel asks for it over an area of its own
    };

    /** One input as the frame pulled it: the member of the pin's kind is set. */
    struct PulledInput
    {
        std::unique_ptr<XImage> image;
        VectorField2D::Ptr field;
        XPalette::Ptr palette;               ///< the source pin's own palette (held, not copied)
        bool paletteAsked = false;
        Strokes::Ptr strokes;
    };

    /** What the frame hands a kernel: the requested area, the area worked (the request grown by
        the margin and clipped to the output, or the request itself in place), the context of the
        work area, and the inputs pulled over it by pin index. Input 0's image is handed over as
        `result`, in which the kernel leaves its picture of the work area; the frame cuts the
        request out of it and stores it. */
    struct FilterWork
    {
        juce::Rectangle<int> area;
        juce::Rectangle<int> required;
        RenderContext* context = nullptr;
        std::vector<PulledInput> inputs;
        std::unique_ptr<XImage> result;
        /** For a filter whose output 0 is a vector field: the field of the work area, stored in
            place of an image. */
        VectorField2D::Ptr fieldResult;
        /** For a filter whose output 0 is a list of strokes: the list, published whole in place
            of an image unless the render was cancelled. */
        Strokes::Ptr strokesResult;
        /** Where `result` is stored when it is not the request's picture (a filter that makes its
            whole output at once, of a size of its own): stored as it is, without a cut. */
        std::optional<juce::Rectangle<int>> resultArea;

        XImage* image (int pin) const           { return has (pin) ? inputs[(size_t) pin].image.get() : nullptr; }
        VectorField2D* field (int pin) const    { return has (pin) ? inputs[(size_t) pin].field.get() : nullptr; }
        Strokes* strokes (int pin) const        { return has (pin) ? inputs[(size_t) pin].strokes.get() : nullptr; }

        /** The palette at a palette pin, asked for when the kernel first reads it (a palette pin
            calculates its filter when asked) and held until the work is done; null for none. */
        const XPalette* palette (int pin)
        {
            if (! has (pin))
                return nullptr;
            auto& in = inputs[(size_t) pin];
            if (! in.paletteAsked && paletteSource != nullptr)
                in.palette = paletteSource (pin);
            in.paletteAsked = true;
            return in.palette.get();
        }

        /** Where palette() asks (set by the frame). */
        std::function<XPalette* (int pin)> paletteSource;

        /** Ends the render without storing anything or sending a message: the frame answers
            `code` (0 by default, as for a cancelled render) once the kernel has returned 0. */
        void stop (int code = ResultCode::ok) noexcept   { stopped = true; stopCode = code; }
        bool isStopped() const noexcept                  { return stopped; }
        int getStopCode() const noexcept                 { return stopCode; }

        /** The pulled image of a pin, handed over (null when there was none). */
        std::unique_ptr<XImage> takeImage (int pin)
        {
            return has (pin) ? std::move (inputs[(size_t) pin].image) : nullptr;
        }

    private:
        bool has (int pin) const noexcept       { return pin >= 0 && pin < (int) inputs.size(); }
        bool stopped = false;
        int stopCode = ResultCode::ok;
    };

    /** The frame's fixed steps around one kernel run (see BuiltInFilter::processFrame). */
    struct FrameSteps
    {
        /** The growth of the request; `inPlace` works on the request itself with the render's
            own context (no clip to the output, no sub-context, nothing to cut). */
        int margin = inPlace;
        bool stopWhenCancelledOnEntry = false;    ///< answer 0 before pulling the inputs
        bool stopWhenCancelledAfterPull = false;  ///< answer 0 before running the kernel
        bool reportPixelsAsProgress = false;      ///< the request's width x height before the store
        /** Sent with result 1 when the work area is empty or a required input gives nothing. */
        const char* noInputText = nullptr;
        /** The area worked when the render names none (a filter that can make its whole picture
            without a request); without it such a render ends with result 1. */
        std::optional<juce::Rectangle<int>> areaWhenUnset;

        static constexpr int inPlace = -1;
    };

    /** The frame every built-in filter is written on.

        A built-in filter states what differs from its neighbours and nothing else: its pins (the
        default is one image input "Input" and one image output "Output"; addInput says how the
        frame pulls each), its properties in their fixed order (each declare call answers the
        typed handle the class keeps as a member), its cost constant, its failure text, and for
        processing the kernel and the margin it needs around the request: processFrame hands the
        kernel one FilterWork (processInPlace and processWithMargin are its two plain forms). The
        frame does the rest once for all of them: the area, the growth by the margin, the pull of
        every declared input, the crop back to the request, the cancel checks, the store into
        output pin 0 and the result codes:

          0  success, and also a cancelled render (nothing is stored then);
          1  an input delivered no image (nothing stored, no message);
          9  a required input pin is missing;
          any other code is the kernel's: it is sent with the failure text through
          notifyFilterMessage and returned.

        Tiles of one filter run side by side on the render workers, so processing keeps its state
        in locals and reads property values through their own locks (getters hand out copies).

        The type index is the class's registration row's (builtInFilterRow). The simplest complete
        filter, which a newcomer can read first, is InvertTransFilter (filters/colour/ToneFilters.h);
        one with several inputs of several kinds is SimpleBrushStrokesTF.
    */
    class BuiltInFilter : public PropertyDeclarer<GenericFilter>
    {
    public:
        /** The class's constructor runs initialize itself, after its own members exist; the type
            index comes from the class's registration row (builtInFilterRow). */
        BuiltInFilter (const juce::String& name, const juce::String& description);

        /** The same with the type index given here (a class made without a registration row). */
        BuiltInFilter (const juce::String& name, const juce::String& description, int typeIndex);

        /** "Input" and "Output", both images of format 1. */
        void createPins() override;

        /** Width x height / 10^6 of the area (for image or vector-field outputs) times the class's
            cost constant. */
        float getRenderCost (const Area& area) override;

        /** Runs the filter's own kernel on a test image N times without a render context and
            answers N; the base runs nothing and answers 1. The calibration divides the time by N. */
        int runOnTestImage (XImage& image)                { return runKernelOnTestImage (image); }
        /** What runOnTestImage runs, the one a class overrides (a name of its own, so that an
            override does not hide the calibration's runOnTestImage()). */
        virtual int runKernelOnTestImage (XImage& image);

        /** runOnTestImage on the calibration's own 1000 x 1000 pattern. */
        int runOnTestImage() override;

        /** The calibration of the cost constant: milliseconds per run of runOnTestImage on a
            1000 x 1000 image with a line every 5 pixels, divided by measureRenderSpeed's time of
            the inversion. */
        double measureCostConstant();

        /** The calibration of any frame's test run: `runOnTestImage` on the calibration image
            answers its number of runs N; milliseconds / N divided by measureRenderSpeed's time
            (0 when that time is 0). */
        static double measureCostConstantOf (const std::function<int (XImage&)>& runOnTestImage);

        /** The calibration's message: "Calculated time multiplier constant is: " and the ratio in
            "%lf" format. */
        static juce::String formatCostConstantMessage (double ratio);

        /** The calibration's test image: white with a black line every 5 pixels. */
        static std::unique_ptr<XImage> createCalibrationImage();

        /** The failure text sent with a kernel's nonzero code. */
        const juce::String& getFailureText() const noexcept    { return failureText; }

    protected:
        using ProcessOptions = BuiltInFilterProcessOptions;

        /** The frame's one call: the checks, the area, the growth by the margin, the pull of
            every input as createPins declared it (see addInput), the kernel
            (kernel (FilterWork&) -> int) on the work record, the failure text with a kernel's
            nonzero code, the cancel checks, the cut back to the request and the store into
            output pin 0. */
        template <typename Kernel>
        int processFrame (RenderContext* context, FrameSteps steps, Kernel&& kernel)
        {
            if (getInputPin (0) == nullptr)
                return missingInput;

            if (steps.stopWhenCancelledOnEntry && RenderContext::isCancelled (context))
                return ResultCode::ok;

            auto area = RenderContext::getArea (context);
            if (! area.has_value())
                area = steps.areaWhenUnset;
            if (! area.has_value())
                return noImage;

            FilterWork work;
            work.area = *area;
            std::optional<RenderContext> sub;
            if (steps.margin == FrameSteps::inPlace)
            {
                work.required = *area;
                work.context = context;
            }
            else
            {
                work.required = getRequiredArea (*area, juce::jmax (0, steps.margin));
                if (work.required.isEmpty())
                    return reportNoInput (steps);
                sub.emplace (context != nullptr ? context->createSubContext (work.required)
                                                : RenderContext (nullptr, work.required));
                work.context = &*sub;
            }

            if (! pullInputs (work))
                return reportNoInput (steps);

            if (steps.stopWhenCancelledAfterPull && RenderContext::isCancelled (context))
                return ResultCode::ok;

            if (const int code = kernel (work); code != ResultCode::ok)
                return reportFailure (code);

            if (work.isStopped())
                return work.getStopCode();
            if (RenderContext::isCancelled (work.context) || RenderContext::isCancelled (context))
                return ResultCode::ok;

            if (work.fieldResult != nullptr)
                return storeFieldResult (work, context);
            if (work.strokesResult != nullptr)
                return storeStrokesResult (work);

            if (work.resultArea.has_value())
            {
                if (work.result != nullptr && ! RenderContext::isCancelled (context))
                    storeResult (*work.result, *work.resultArea);
                return ResultCode::ok;
            }

            if (work.result != nullptr && work.required != work.area)
                work.result = cropImageToArea (context, work.result.get(), work.required, work.area);
            if (work.result == nullptr)
                return noImage;

            if (steps.reportPixelsAsProgress)
                RenderContext::reportProgress (context, (juce::int64) work.area.getWidth() * work.area.getHeight());
            if (! RenderContext::isCancelled (context))
                storeResult (work.result, work.area);
            return ResultCode::ok;
        }

        /** Processing without a margin: the inputs over the context's area, the kernel in place
            on input 0's image (kernel (XImage&, RenderContext*) -> int), the store. */
        template <typename Kernel>
        int processInPlace (RenderContext* context, Kernel&& kernel, ProcessOptions options = {})
        {
            FrameSteps steps;
            steps.stopWhenCancelledOnEntry = options.stopWhenCancelledOnEntry;
            steps.stopWhenCancelledAfterPull = options.stopWhenCancelledAfterPull;
            steps.reportPixelsAsProgress = options.reportPixelsAsProgress;
            return processFrame (context, steps, [&kernel] (FilterWork& work)
            {
                return kernel (*work.result, work.context);
            });
        }

        /** Processing with a margin: the inputs over the requested area grown by the margin (the
            whole output when the filter does not render partially), clipped to the output area;
            the kernel on input 0's image with a sub-context of the grown area
            (kernel (XImage&, RenderContext*) -> int); the requested area cut out and stored. */
        template <typename Kernel>
        int processWithMargin (RenderContext* context, int margin, Kernel&& kernel)
        {
            FrameSteps steps;
            steps.margin = juce::jmax (0, margin);
            return processFrame (context, steps, [&kernel] (FilterWork& work)
            {
                return kernel (*work.result, work.context);
            });
        }

        /** Adds an input pin of a kind and format; the frame pulls it as `pull` says. */
        void addInput (const juce::String& name, PinType::Kind kind, int format, InputPull pull = InputPull::optional);

        /** Adds an image input (kind 1, format 1): the first input is required, a later one is
            left to the kernel unless `pull` says otherwise. */
        void addImageInput (const juce::String& name, std::optional<InputPull> pull = std::nullopt);
        /** Adds an image output pin (kind 1, format 1). */
        void addImageOutput (const juce::String& name);

        /** The image of an input over a rectangle, or null (unconnected, failed or empty). */
        std::unique_ptr<XImage> pullInput (int inputIndex, juce::Rectangle<int> rectangle);

        /** Stores into output pin 0 (an image pin) for the rectangle. */
        void storeResult (const XImage& image, juce::Rectangle<int> rectangle);

        /** storeResult, then the image goes to the tile request waiting for it on this thread
            when it asked for exactly this rectangle (ImageOutputPin::handOverStoredImage); a
            whole picture no such request takes gives the cache its pixel block instead of a
            copy (ImageOutputPin::storeImageTakingPixels). `image` is empty afterwards if it was
            taken either way. */
        void storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle);

        /** Sends the failure text with the code and answers the code. */
        int reportFailure (int code);

        // The declare calls (declareInt, declareBool, ...) come from PropertyDeclarer: each answers
        // the handle the class keeps as a member; the property is shown in the panels.

        /** Shows or hides a property in the panels (range rules). */
        void setVisible (int index, bool visible);

        /** True when the input pin exists and is connected to an output. */
        bool isInputConnected (int inputIndex);

        /** The output area of the pin connected to an input; none when unconnected or without area. */
        Area inputSourceArea (int inputIndex);

        /** The output area of the graph's source filter (the object's own image); none without a
            graph, a source filter, its output pin or an area. */
        Area objectArea();

        void setCostConstant (float constant) noexcept              { costConstant = constant; }
        void setFailureText (const juce::String& text)              { failureText = text; }
        /** The usual failure text, "<algorithm> algorithm failed.". */
        void setFailingAlgorithm (const juce::String& algorithm)    { failureText = algorithm + " algorithm failed."; }

        /** An input delivered nothing (nothing stored, no message). */
        static constexpr int noImage = ResultCode::failed;
        /** A required input pin is missing. */
        static constexpr int missingInput = ResultCode::notConnected;

    private:
        /** Pulls every input as declared into work.inputs; false when a required one gave nothing.
            Input 0's image is handed over as work.result. */
        bool pullInputs (FilterWork& work);
        /** The work's field cut to the request and stored into output pin 0 (a vector-field pin)
            unless the render was cancelled; 0. */
        int storeFieldResult (FilterWork& work, RenderContext* context);
        /** The work's strokes published on output pin 0 (a strokes pin); 0. */
        int storeStrokesResult (FilterWork& work);
        /** Result 1, with the steps' message when they have one. */
        int reportNoInput (const FrameSteps& steps);

        float costConstant = 1.0f;
        juce::String failureText;
        std::vector<InputPull> inputPulls;   // by input pin index, as createPins added them

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInFilter)
    };

    /** The factory's constructor of a built-in filter class: the class made, then given its type
        index from its registration row. */
    template <typename FilterClass, int typeIndex>
    GenericFilter* constructBuiltInFilter (const juce::String& name, const juce::String& description)
    {
        auto* filter = new FilterClass (name, description);
        filter->setTypeIndex (typeIndex);
        return filter;
    }

    /** A class's registration row: its type index (written here only), its class name and its
        constructor (see constructBuiltInFilter). */
    template <typename FilterClass, int typeIndex>
    FilterClassRegistration builtInFilterRow (const char* className, EmptyCodedFilterConstructor constructEmpty = nullptr)
    {
        return { typeIndex, className, &constructBuiltInFilter<FilterClass, typeIndex>, constructEmpty };
    }

    /** The graph editor's calibration command on one filter: measures its cost constant and shows
        the message in a box titled with the product name (through the dialog service). Answers
        the ratio. Message thread. */
    double showCostConstantCalibration (BuiltInFilter& filter);

    class BuiltInImageGenerator;

    /** The same calibration command on an image generator (its cost factor). */
    double showCostConstantCalibration (BuiltInImageGenerator& generator);
}
