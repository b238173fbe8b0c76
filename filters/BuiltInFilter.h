#pragma once

#include "model/filter/GenericFilter.h"
#include "model/pins/ImageOutputPin.h"
#include "model/pins/InputPin.h"
#include "model/Property.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <functional>

namespace quill
{
    /** How a built-in filter differs in the frame's fixed steps of processInPlace. */
    struct BuiltInFilterProcessOptions
    {
        bool stopWhenCancelledOnEntry = false;    ///< return 0 before pulling the input
        bool stopWhenCancelledAfterPull = false;  ///< return 0 before running the kernel
        bool reportPixelsAsProgress = false;      ///< width x height after the kernel
    };

    /** The frame every built-in filter is written on.

        A built-in filter states what differs from its neighbours and nothing else: its pins (the
        default is one image input "Input" and one image output "Output"), its properties in their
        fixed order, its cost constant, its failure text, and for processing either the kernel that
        runs in place on the requested area (processInPlace) or the margin its kernel needs around
        it (processWithMargin). The frame does the rest once for all of them: the area, the growth
        by the margin, the pull of the input, the crop back to the request, the cancel checks, the
        store into output pin 0 and the result codes:

          0  success, and also a cancelled render (nothing is stored then);
          1  an input delivered no image (nothing stored, no message);
          9  a required input pin is missing;
          any other code is the kernel's: it is sent with the failure text through
          notifyFilterMessage and returned.

        Tiles of one filter run side by side on the render workers, so processing keeps its state
        in locals and reads property values through their own locks (getters hand out copies).

        The simplest complete filter, which a newcomer can read first, is InvertTransFilter
        (filters/colour/ToneFilters.h).
    */
    class BuiltInFilter : public GenericFilter
    {
    public:
        /** Records the type index; the class's constructor runs initialize itself, after its own
            members exist. */
        BuiltInFilter (const juce::String& name, const juce::String& description, int typeIndex);

        /** "Input" and "Output", both images of format 1. */
        void createPins() override;

        /** Width x height / 10^6 of the area (for image or vector-field outputs) times the class's
            cost constant. */
        float getRenderCost (const Area& area) override;

        /** Runs the filter's own kernel on a test image N times without a render context and
            answers N; the base runs nothing and answers 1. The calibration divides the time by N. */
        virtual int runOnTestImage (XImage& image);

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

        /** Processing without a margin: the input over the context's area, the kernel in place
            (kernel (XImage&, RenderContext*) -> int), the store. */
        template <typename Kernel>
        int processInPlace (RenderContext* context, Kernel&& kernel, ProcessOptions options = {})
        {
            if (getInputPin (0) == nullptr)
                return missingInput;

            if (options.stopWhenCancelledOnEntry && RenderContext::isCancelled (context))
                return 0;

            const auto area = RenderContext::getArea (context);
            if (! area.has_value())
                return noImage;

            auto image = pullInput (0, *area);
            if (image == nullptr)
                return noImage;

            if (options.stopWhenCancelledAfterPull && RenderContext::isCancelled (context))
                return 0;

            if (const int code = kernel (*image, context); code != 0)
                return reportFailure (code);

            if (! RenderContext::isCancelled (context))
            {
                if (options.reportPixelsAsProgress)
                    RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());
                storeResult (image, *area);
            }
            return 0;
        }

        /** Processing with a margin: the input over the requested area grown by the margin (the
            whole output when the filter does not render partially), clipped to the output area;
            the kernel on that image with a sub-context of the grown area; the requested area cut
            out and stored. */
        template <typename Kernel>
        int processWithMargin (RenderContext* context, int margin, Kernel&& kernel)
        {
            if (getInputPin (0) == nullptr)
                return missingInput;

            const auto area = RenderContext::getArea (context);
            if (! area.has_value())
                return noImage;

            const auto required = getRequiredArea (*area, juce::jmax (0, margin));
            if (required.isEmpty())
                return noImage;

            auto sub = context != nullptr ? context->createSubContext (required) : RenderContext (nullptr, required);
            auto image = pullInput (0, required);
            if (image == nullptr)
                return noImage;

            if (const int code = kernel (*image, &sub); code != 0)
                return reportFailure (code);

            if (RenderContext::isCancelled (&sub) || RenderContext::isCancelled (context))
                return 0;

            auto cut = required == *area ? std::move (image) : cropImageToArea (context, image.get(), required, *area);
            if (cut == nullptr)
                return noImage;

            if (! RenderContext::isCancelled (context))
                storeResult (cut, *area);
            return 0;
        }

        /** Adds an image input or output pin (kind 1, format 1) with the name. */
        void addImageInput (const juce::String& name);
        void addImageOutput (const juce::String& name);

        /** The image of an input over a rectangle, or null (unconnected, failed or empty). */
        std::unique_ptr<XImage> pullInput (int inputIndex, juce::Rectangle<int> rectangle);

        /** Stores into output pin 0 (an image pin) for the rectangle. */
        void storeResult (const XImage& image, juce::Rectangle<int> rectangle);

        /** storeResult, then the image goes to the tile request waiting for it on this thread
            when it asked for exactly this rectangle (ImageOutputPin::handOverStoredImage);
            `image` is empty afterwards if it was taken. */
        void storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle);

        /** Sends the failure text with the code and answers the code. */
        int reportFailure (int code);

        /** Declarations, in the order the class lists its properties; the property is shown in the
            panels. Answers the new property. */
        Property* declareInt (const juce::String& name, int value, int minimum, int maximum,
                              const juce::String& description = {}, bool sizeDependent = false);
        Property* declareBool (const juce::String& name, bool value, const juce::String& description = {});
        Property* declareDouble (const juce::String& name, double value, double minimum, double maximum,
                                 const juce::String& description = {}, bool sizeDependent = false);
        /** An enumeration of plain names (their values -1), the first selected. */
        Property* declareEnum (const juce::String& name, const juce::StringArray& items,
                               const juce::String& description = {}, const juce::String& key = {});
        Property* declareColour (const juce::String& name, juce::Colour value, const juce::String& description = {});

        /** Current values by property index (their own locks; a wrong kind gives the fallback). */
        int intValue (int index, int fallback = 0) const;
        bool boolValue (int index, bool fallback = false) const;
        double doubleValue (int index, double fallback = 0.0) const;
        /** The selected item's index; -1 when nothing valid is selected. */
        int enumIndex (int index) const;
        juce::Colour colourValue (int index, juce::Colour fallback = {}) const;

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

        static constexpr int noImage = 1;
        static constexpr int missingInput = 9;

    private:
        float costConstant = 1.0f;
        juce::String failureText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInFilter)
    };

    /** The factory's constructor of a built-in filter class (for the registration tables). */
    template <typename FilterClass>
    GenericFilter* constructBuiltInFilter (const juce::String& name, const juce::String& description)
    {
        return new FilterClass (name, description);
    }

    /** The graph editor's calibration command on one filter: measures its cost constant and shows
        the message in a box titled with the product name (through the dialog service). Answers
        the ratio. Message thread. */
    double showCostConstantCalibration (BuiltInFilter& filter);

    class BuiltInImageGenerator;

    /** The same calibration command on an image generator (its cost factor). */
    double showCostConstantCalibration (BuiltInImageGenerator& generator);
}
