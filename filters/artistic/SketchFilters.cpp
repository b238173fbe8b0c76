/*
 * Draws sketch-like lines in two ways: one class runs pixel kernels itself, the other assembles
 * its effect from built-in filters in an inner graph. The first gathers its properties into one
 * set of values per run, works out how far its steps reach and passes that on as the margin, then
 * changes a single image step by step, testing for cancellation between the steps. The second adds
 * its filters, links them, sets their numbers and exports three of these as its own properties.
 */
#include "filters/artistic/SketchFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/DetailKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SketchKernels.h"
#include "graph/GraphManager.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int highPassRadius = 20;
        constexpr float lineScale = 2.0f;
    }

    SketchTransFilter::SketchTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Sketch");
        initialize();
    }

    void SketchTransFilter::declareProperties()
    {
        lineWidth = declareDouble ("Line width", 2.0, 1.0, 10.0, {}, true);
        strength = declareInt ("Effect strength", 5, 1, 10);
        threshold = declareBool ("Threshold", true);
        fixArtefacts = declareBool ("Fix artefacts", false);
        blackThreshold = declareInt ("Black threshold", 0, 0, 255);
        brushType = declareEnum ("Brush type", { "Opaque", "Transparent" }, "Brush type");
        // The declaration takes just the labels, so item 1, "Transparent", is selected afterwards.
        // It is stored as value and as default, so that the two agree.
        if (auto* e = brushType.property()->asEnumProperty())
        {
            auto value = e->getValue();
            value.setSelected (1);
            e->setValue (value);
            e->setDefault (value);
        }
        brushColour = declareColour ("Brush color", juce::Colour (0xFF000000u));
        invert = declareBool ("Invert", false, "Invert");
        sharpen = declareInt ("Sharpen", 0, 0, 100);
    }

    // Reads the properties together at the start of a run, so that all its steps work with one set
    // of values. The line width is the one setting scaled to the target here.
    SketchTransFilter::Settings SketchTransFilter::settings()
    {
        // Converting NaN or infinity to an integer is undefined, so a width that is not finite
        // gives way to the default.
        const double width = std::isfinite (lineWidth.raw()) ? lineWidth.value() : lineWidth.getDefault();
        Settings s {};
        s.width = (int) std::nearbyint (scaleToTarget (width));
        s.strength = strength.value();
        s.threshold = threshold.value();
        s.fix = fixArtefacts.value();
        s.black = blackThreshold.value();
        // Anything but item 0, a missing selection included, counts as transparent.
        s.mode = brushType.selected() == 0 ? 0 : 1;
        s.colour = brushColour.value();
        s.invert = invert.value();
        s.sharpen = sharpen.value();
        return s;
    }

    int SketchTransFilter::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        if (RenderContext::isCancelled (context))
            return 0;

        const auto s = settings();
        // Zero means no high pass, so a scaled radius of 0 is raised to 1 to keep "Fix artefacts"
        // in force on small targets. Unscaled and with a line width of 2, the margin below is 20 +
        // 2 + 2 = 24, or 4 without the fix.
        const int highPass = s.fix ? juce::jmax (scaleToTargetInt (highPassRadius), 1) : 0;
        // The reaches add up: the high pass, the lines' blur, their smoothing and the sharpening.
        const int margin = highPass + juce::jmax (0, s.width) + 2;

        return processWithMargin (context, margin, [&] (XImage& image, RenderContext* sub)
        {
            // The steps below overwrite the image, so the dark areas are found on a copy taken
            // first. A black threshold of 0 needs neither the copy nor the fill.
            std::unique_ptr<XImage> dark;
            if (s.black > 0 && (dark = XImage::copy (&image, nullptr)) == nullptr)
                return (int) KernelResult::failed;

            if (highPass > 0)
                quill::highPass (&image, (float) highPass, sub);
            if (RenderContext::isCancelled (sub))
                return 0;

            const int code = extractSketchLines (&image, s.width, s.strength, s.threshold, lineScale, sub);
            if (s.sharpen > 0)
                sharpen3x3 (&image, (float) s.sharpen, sub);
            if (code != 0)
                return code;
            if (RenderContext::isCancelled (sub))
                return 0;

            if (dark != nullptr)
                fillSketchDarkAreas (&image, *dark, s.black, sub);
            if (RenderContext::isCancelled (sub))
                return 0;

            // The dark areas are already filled in, so the colouring takes them along with the
            // lines.
            colourSketchLines (&image, s.colour, s.mode, s.invert, sub);
            if (! RenderContext::isCancelled (sub))
                RenderContext::reportProgress (context, (juce::int64) image.getWidth() * image.getHeight());
            return 0;
        });
    }

    // The factor grows by 2 per unit of strength; thresholding adds 40 and the fix 142. Strength 5
    // with the threshold on and no fix gives 10 + 53 = 63 times the base cost, with the fix 205.
    float SketchTransFilter::getRenderCost (const Area& area)
    {
        const int n = strength.value();
        const bool fix = fixArtefacts.value(), thresholded = threshold.value();
        const float c = fix ? (thresholded ? 195.0f : 155.0f) : (thresholded ? 53.0f : 13.0f);
        return GenericFilter::getRenderCost (area) * ((float) (2 * n) + c);
    }

    // Extracts the lines twice in place, the second pass reading the first one's output, and
    // returns that number of passes. Sharpening, dark fill and colouring are left out.
    int SketchTransFilter::runKernelOnTestImage (XImage& image)
    {
        const auto s = settings();
        for (int i = 0; i < 2; ++i)
        {
            if (s.fix)
                edgePreservingBlur (&image, 1, nullptr);
            extractSketchLines (&image, s.width, s.strength, s.threshold, lineScale, nullptr);
        }
        return 2;
    }

    //==============================================================================
    namespace
    {
        // Sets a property by its position, whatever its kind: integers and enum items drop the
        // fraction, and a switch turns on for anything but 0. A missing filter or property, or one
        // of another kind, is passed over silently.
        void setNumber (GenericFilter* filter, int index, double value)
        {
            auto* p = filter != nullptr ? filter->getProperty (index) : nullptr;
            if (p == nullptr)
                return;
            if (auto* d = p->asDoubleProperty())
                d->setValue (value);
            else if (auto* i = p->asIntProperty())
                i->setValue ((int) value);
            else if (auto* b = p->asBoolProperty())
                b->setValue (value != 0.0);
            else if (auto* e = p->asEnumProperty())
            {
                auto items = e->getValue();
                items.setSelected ((int) value);
                e->setValue (items);
            }
        }

        enum { blurType = 12, highPassType = 72, blendType = 3, thresholdType = 37, majorityType = 65 };
        // Both are positions, in the blend's item list and in the threshold's property list;
        // reordering either list would make populate set something else.
        constexpr int colorDodgeItem = 8, thresholdValueIndex = 2;
    }

    SketchCF::SketchCF() = default;

    SketchCF::SketchCF (const juce::String& name, const juce::String& description)
        : CodedComplexFilter (name, description)
    {
        // Called from this constructor's body, so that any virtual call it makes reaches this
        // class's overrides; during the base constructor it would not.
        initialize();
    }

    SketchCF::~SketchCF() = default;

    void SketchCF::populate()
    {
        auto* graph = getInnerGraph();
        if (graph == nullptr)
            return;
        auto* source = graph->getSourceFilter();
        auto* blur = addFilterByType (blurType);
        auto* highPass = addFilterByType (highPassType);
        auto* blend = addFilterByType (blendType);
        auto* threshold = addFilterByType (thresholdType);
        auto* majority = addFilterByType (majorityType);
        // Nothing is linked unless every filter was made. On failure those already added stay in
        // the graph without links.
        if (getInnerGraph() == nullptr || source == nullptr || blur == nullptr || highPass == nullptr || blend == nullptr
            || threshold == nullptr || majority == nullptr)
            return;

        link (source, 0, blur, 0);
        link (blur, 0, highPass, 0);
        link (highPass, 0, blend, 0);
        link (highPass, 0, blend, 1);
        link (blend, 0, threshold, 0);
        link (threshold, 0, majority, 0);
        link (majority, 0, graph->getResultFilter(), 0);

        setNumber (blur, 0, 1.0);
        setNumber (highPass, 0, 3);
        setNumber (blend, 0, colorDodgeItem);
        setNumber (threshold, thresholdValueIndex, 250);
        setNumber (majority, 0, 1);
        setNumber (majority, 1, 1);

        // The blend item and the threshold of 250 are not exported, so they stay as set above.
        exportProperty (blur, 0, "Blur Radius");
        exportProperty (highPass, 0, "High Pass Radius");
        exportProperty (majority, 0, "Majority Radius");
    }
}
