/*
 * Adjusts a finished result picture by seven properties and mixes it with the graph's source
 * picture. The properties are declared first; apply then reads them once and runs the steps in a
 * fixed order, in place, skipping those whose value is neutral. The source is fetched from the
 * owner's graph only when a step needs it. A property change invalidates the owner.
 */
#include "model/result/PostProcessing.h"
#include "foundation/RenderMode.h"
#include "model/filter/GenericFilter.h"
#include "model/FilterInfo.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/BlendModes.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Indexed by the property indices, so the order here must match them. The untranslated
        // text is the property's name, which supportsRealtime compares; the translation serves
        // only as description.
        const char* const propertyNames[] = { "Effect strength", "Gamma", "Contrast", "Hue", "Saturation",
                                              "Sharpen", "Preserve transparency" };
    }

    PostProcessing::PostProcessing (GenericFilter* o) : owner (o) {}
    PostProcessing::~PostProcessing() = default;

    // The properties must be added in index order, because getProperty later finds them by these
    // indices. The initial values are neutral: with strength 100, the other sliders at 0 and the
    // switch off, leavesImageAsItIs returns true.
    void PostProcessing::declareProperties()
    {
        auto addInt = [this] (int index, int minimum, int maximum, int initial)
        {
            auto* p = addProperty (std::make_unique<Property> (Property::intType,
                                                               new FilterProperty<int> (minimum, maximum, initial, propertyNames[index],
                                                                                        {}, false, TRANS (propertyNames[index])),
                                                               true));
            p->setGroupId (3);
        };

        addInt (effectStrength, 0, 100, 100);
        addInt (gamma, -100, 100, 0);
        addInt (contrast, -100, 100, 0);
        addInt (hue, -100, 100, 0);
        addInt (saturation, -100, 100, 0);
        addInt (sharpen, 0, 100, 0);

        auto* p = addProperty (std::make_unique<Property> (Property::boolType,
                                                           new FilterProperty<bool> (false, true, false, propertyNames[preserveTransparency],
                                                                                     {}, false, TRANS (propertyNames[preserveTransparency])),
                                                           true));
        p->setGroupId (3);
    }

    // Covers the six integer sliders; Preserve transparency keeps its value.
    void PostProcessing::resetToDefaults()
    {
        for (int i = effectStrength; i <= sharpen; ++i)
            if (auto* p = getProperty (i))
                if (auto* v = p->asIntProperty())
                    v->setValue (v->getDefault());   // counts a change only when it differs
    }

    // A missing property reads as 0. That is neutral for the tone sliders, but for effectStrength
    // it means that the source is mixed in at full opacity.
    int PostProcessing::getIntValue (int index) const
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asIntProperty())
                return v->getValue();

        return 0;
    }

    bool PostProcessing::getPreserveTransparency() const
    {
        if (auto* p = getProperty (preserveTransparency))
            if (auto* v = p->asBoolProperty())
                return v->getValue();

        return false;
    }

    //==============================================================================
    std::unique_ptr<XImage> PostProcessing::fetchSourceImage (RenderContext* context)
    {
        // Any missing link, from the owner to the source's output pin, ends in a null image, which
        // apply takes as having no source.
        auto* graph = owner != nullptr ? owner->getGraphManager() : nullptr;
        auto* source = graph != nullptr ? graph->getSourceFilter() : nullptr;
        auto* output = source != nullptr ? source->getOutputPin (0) : nullptr;

        if (output == nullptr)
            return {};

        // The context's area comes first, so that the source covers the region being rendered; the
        // pin's whole output area is used only when the context names none.
        auto area = RenderContext::getArea (context);

        if (! area.has_value())
            area = output->getOutputArea();

        return output->getResult (area);
    }

    // Mirrors the conditions under which apply skips its steps, so a step added there needs its
    // test here too. At strength 99 the answer is already false, as apply then mixes in 1 percent
    // of the source.
    bool PostProcessing::leavesImageAsItIs() const
    {
        for (auto index : { contrast, gamma, hue, saturation, sharpen })
            if (getIntValue (index) != 0)
                return false;
        return getIntValue (effectStrength) >= 100 && ! getPreserveTransparency();
    }

    // Works on the image in place. A non-zero code from a tone, sharpening or alpha step ends the
    // run and is returned. A cancelled run returns 0 like a completed one and may leave the image
    // with only some steps applied, so a caller must ask the context to tell the two apart.
    int PostProcessing::apply (std::unique_ptr<XImage>& image, RenderContext* context)
    {
        if (image == nullptr)
            return 0;

        const int c = getIntValue (contrast);
        const int g = getIntValue (gamma);
        const int h = getIntValue (hue);
        const int s = getIntValue (saturation);
        const int p = getIntValue (sharpen);
        const int e = getIntValue (effectStrength);

        if (c != 0)
            if (auto r = adjustBrightnessContrast (image.get(), 0, c, context))
                return r;

        if (RenderContext::isCancelled (context))
            return 0;

        // The slider is an exponent of ten: -100 gives 0.1, 50 gives about 3.16 and 100 gives 10.
        // The division must stay in floating point, as an integer one would turn every value
        // between -99 and 99 into 0, that is gamma 1.
        if (g != 0)
            if (auto r = applyGamma (image.get(), std::pow (10.0, g / 100.0), context))
                return r;

        if (RenderContext::isCancelled (context))
            return 0;

        // Hue and saturation share one call, so a change of either runs it, with lightness left at
        // 0.
        if (h != 0 || s != 0)
            if (auto r = adjustHueSaturationLightness (image.get(), h, s, 0, false, context))
                return r;

        if (RenderContext::isCancelled (context))
            return 0;

        if (p != 0)
            if (auto r = sharpen3x3 (image.get(), (float) p, context))
                return r;

        if (RenderContext::isCancelled (context))
            return 0;

        // Graphs that hold a result filter hold a source filter; without one (or without its
        // image) the two steps that need the source leave the image as it is.
        std::unique_ptr<XImage> source;
        // A flag of its own, not a test of the pointer, remembers the attempt: a fetch that gave
        // null is not repeated for the second step, and a successful one serves both.
        bool sourceFetched = false;

        auto getSource = [&]() -> XImage*
        {
            if (! sourceFetched)
            {
                source = fetchSourceImage (context);
                sourceFetched = true;
            }

            return source.get();
        };

        // Comes before the mix, so the source is drawn onto a result whose alpha has already been
        // adjusted.
        if (getPreserveTransparency())
            if (auto* src = getSource())
                if (auto r = multiplyAlphaByMaskAlpha (image.get(), src, 0, context))
                    return r;

        if (RenderContext::isCancelled (context))
            return 0;

        // One mix for every path (preview, thumbnails, final render, saved files): the source
        // drawn onto the result at 100 - e percent, whatever the render mode. Drawing the result
        // onto the source (bit 4, the simple layout's viewport) gives the same opaque pixels but
        // fills the result's transparent parts with the untouched photo: the preview would show
        // the photo through the gaps of a style where every other path shows the canvas.
        // Drawing the source at opacity 0 leaves every pixel as it is: the source is not needed.
        if (e >= 100)
            return 0;

        // A strength of 70 draws the source at 30 percent over the result; a strength of 0 draws
        // it at 100 percent.
        if (auto* src = getSource())
            blendImages (image.get(), src, 0, 0, blendPaintNormal, (float) (100 - e), context);

        return 0;
    }

    //==============================================================================
    void PostProcessing::invalidateOwner()
    {
        if (owner != nullptr)
            owner->invalidate();
    }

    // Which property changed does not matter, since each of them can alter the output.
    void PostProcessing::propertyChanged (int, PropertyChangeContext*)
    {
        invalidateOwner();
    }

    void PostProcessing::propertiesChanged (PropertyChangeContext*)
    {
        invalidateOwner();
    }

    int PostProcessing::getDescriptor (FilterInfo* info)
    {
        if (info != nullptr)
            info->name = "Post-Processing";

        return 0;
    }

    int PostProcessing::getKind()
    {
        return 6;
    }

    // True for the six sliders by their untranslated names. Preserve transparency lies outside the
    // range and gives false, as does any unknown name.
    bool PostProcessing::supportsRealtime (const juce::String& propertyName)
    {
        for (int i = effectStrength; i <= sharpen; ++i)
            if (propertyName == propertyNames[i])
                return true;

        return false;
    }
}
