#include "filters/colour/ColourFilters.h"
#include "filters/colour/BlendFilter.h"
#include "filters/colour/BlurFilters.h"
#include "filters/colour/ChannelFilters.h"
#include "filters/colour/ContrastFilters.h"
#include "filters/colour/DistortionFilter.h"
#include "filters/colour/EdgeDetectorFilter.h"
#include "filters/colour/FrameMosaicFilters.h"
#include "filters/colour/GreyFilters.h"
#include "filters/colour/MirrorFlipResizeFilters.h"
#include "filters/colour/OffsetFilter.h"
#include "filters/colour/RankFilters.h"
#include "filters/colour/RoutingFilters.h"
#include "filters/colour/TileFilter.h"
#include "filters/colour/ToneFilters.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        template <typename FilterClass>
        GenericFilter* construct (const juce::String& name, const juce::String& description)
        {
            return new FilterClass (name, description);
        }

        const FilterClassRegistration colourFilterClasses[] =
        {
            {  2, "InvertTransFilter",                 &construct<InvertTransFilter> },
            {  3, "BlendTransFilter",                  &construct<BlendTransFilter> },
            { 10, "BrightnessContrastTransFilter",     &construct<BrightnessContrastTransFilter> },
            { 11, "HueSaturationLightnessTransFilter", &construct<HueSaturationLightnessTransFilter> },
            { 23, "LuminanceKeyTF",                    &construct<LuminanceKeyTF> },
            { 31, "SetAlphaTF",                        &construct<SetAlphaTF> },
            { 37, "ThresholdTF",                       &construct<ThresholdTF> },
            { 38, "SwitchTF",                          &construct<SwitchTF> },
            { 39, "ExtractRGBTF",                      &construct<ExtractRGBTF> },
            { 40, "AssembleRGBTF",                     &construct<AssembleRGBTF> },
            { 43, "ToneMappingTF",                     &construct<ToneMappingTF> },
            { 55, "GrayscaleTF",                       &construct<GrayscaleTF> },
            { 56, "AverageColorTF",                    &construct<AverageColorTF> },
            { 60, "GammaTF",                           &construct<GammaTF> },
            { 61, "EqualizeTF",                        &construct<EqualizeTF> },
            { 62, "ChromaKeyTF",                       &construct<ChromaKeyTF> },
            { 71, "PriorityTF",                        &construct<PriorityTF> },
            { 78, "ShowHideTF",                        &construct<ShowHideTF> },
            { 88, "SetAverageLuminosityTF",            &construct<SetAverageLuminosityTF> },
            { 12, "BlurTransFilter",                   &construct<BlurTransFilter> },
            { 13, "EdgePreservingBlurTF",              &construct<EdgePreservingBlurTF> },
            { 95, "MotionBlurTF",                      &construct<MotionBlurTF> },
            { 80, "SharpenTF",                         &construct<SharpenTF> },
            { 72, "HighPassTF",                        &construct<HighPassTF> },
            { 77, "EmbossTF",                          &construct<EmbossTF> },
            { 98, "MedianTF",                          &construct<MedianTF> },
            { 63, "MinValueTF",                        &construct<MinValueTF> },
            { 64, "MaxValueTF",                        &construct<MaxValueTF> },
            { 65, "MajorityTF",                        &construct<MajorityTF> },
            { 68, "NoiseDistortionTF",                 &construct<NoiseDistortionTF> },
            { 27, "EdgeDetectorTF",                    &construct<EdgeDetectorTF> },
            // Geometry
            {  4, "OffsetTransFilter",                 &construct<OffsetTransFilter> },
            { 57, "MirrorTF",                          &construct<MirrorTF> },
            { 58, "FlipTF",                            &construct<FlipTF> },
            { 59, "ResizeTF",                          &construct<ResizeTF> },
            { 69, "MosaicTF",                          &construct<MosaicTF> },
            { 73, "FrameTF",                           &construct<FrameTF> },
            { 83, "TileTF",                            &construct<TileTF> },
        };
    }

    int registerColourFilterClasses()
    {
        return registerFilterClasses (colourFilterClasses, (int) std::size (colourFilterClasses));
    }
}
