#pragma once

#include "model/ObjectWithProperties.h"
#include "model/result/BitmapEditorInterfaces.h"

namespace quill
{
    class GenericFilter;
    class RenderContext;

    /** The adjustments a result filter applies to the composite of its layers before it stores
        it: contrast, gamma, hue and saturation, sharpening, keeping the source's transparency,
        and the effect strength, which mixes the styled result with the unstyled source image.

        Properties, in list order, all in property group 3 ("Post-Processing"):
        "Effect strength" (0..100, 100), "Gamma", "Contrast", "Hue", "Saturation" (-100..100, 0),
        "Sharpen" (0..100, 0), "Preserve transparency" (false). Every change invalidates the
        owning result filter's whole output.

        The result filter holds it by counted reference and the post-processing keeps a plain
        pointer back; it never outlives its owner. apply runs on tile workers, several at once,
        reading the values without a lock of its own (each value has its own).
    */
    class PostProcessing : public ObjectWithProperties,
                           public ISupportsRealtimeSliders
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PostProcessing>;

        /** Property positions. */
        enum Index
        {
            effectStrength = 0, gamma, contrast, hue, saturation, sharpen, preserveTransparency,
            numProperties
        };

        /** No properties yet: the owner declares them at once (declarePropertiesNow). */
        explicit PostProcessing (GenericFilter* owner);
        ~PostProcessing() override;

        /** The seven properties, in the order of Index. */
        void declareProperties() override;

        /** Each int property that is not at its default takes it (one change counted each);
            "Preserve transparency" keeps its value. */
        void resetToDefaults();

        /** Applies the adjustments to the image (which may be replaced by another one), in the
            fixed order contrast, gamma, hue and saturation, sharpen, transparency, strength.
            A cancelled context ends it between steps with 0 and the image partly adjusted.
            0, or the first non-zero code of a kernel (the remaining steps are not run). Nothing
            happens for a null image. */
        int apply (std::unique_ptr<XImage>& image, RenderContext* context);

        /** True when apply leaves every pixel as it is: every adjustment at 0, the strength at
            100 or more and the transparency not preserved. */
        bool leavesImageAsItIs() const;

        //==============================================================================
        /** The int value at the position (0 for a missing property). */
        int getIntValue (int index) const;
        bool getPreserveTransparency() const;

        /** The owning result filter. */
        GenericFilter* getOwner() const noexcept   { return owner; }

        //==============================================================================
        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesChanged (PropertyChangeContext* context) override;
        int getDescriptor (FilterInfo* info) override;
        int getKind() override;

        /** True for the six int properties, false for every other name. */
        bool supportsRealtime (const juce::String& propertyName) override;

    private:
        void invalidateOwner();
        std::unique_ptr<XImage> fetchSourceImage (RenderContext* context);

        GenericFilter* const owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostProcessing)
    };
}
