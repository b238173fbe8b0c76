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
#include "filters/colour/GradientFilter.h"
#include "filters/colour/PaletteFilters.h"
#include "filters/colour/RankFilters.h"
#include "filters/colour/RoutingFilters.h"
#include "filters/colour/TileFilter.h"
#include "filters/colour/ToneFilters.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        const FilterClassRegistration colourFilterClasses[] =
        {
            {  2, "InvertTransFilter",                 &constructBuiltInFilter<InvertTransFilter> },
            {  3, "BlendTransFilter",                  &constructBuiltInFilter<BlendTransFilter> },
            { 10, "BrightnessContrastTransFilter",     &constructBuiltInFilter<BrightnessContrastTransFilter> },
            { 11, "HueSaturationLightnessTransFilter", &constructBuiltInFilter<HueSaturationLightnessTransFilter> },
            { 23, "LuminanceKeyTF",                    &constructBuiltInFilter<LuminanceKeyTF> },
            { 31, "SetAlphaTF",                        &constructBuiltInFilter<SetAlphaTF> },
            { 37, "ThresholdTF",                       &constructBuiltInFilter<ThresholdTF> },
            { 38, "SwitchTF",                          &constructBuiltInFilter<SwitchTF> },
            { 39, "ExtractRGBTF",                      &constructBuiltInFilter<ExtractRGBTF> },
            { 40, "AssembleRGBTF",                     &constructBuiltInFilter<AssembleRGBTF> },
            { 43, "ToneMappingTF",                     &constructBuiltInFilter<ToneMappingTF> },
            { 55, "GrayscaleTF",                       &constructBuiltInFilter<GrayscaleTF> },
            { 56, "AverageColorTF",                    &constructBuiltInFilter<AverageColorTF> },
            { 60, "GammaTF",                           &constructBuiltInFilter<GammaTF> },
            { 61, "EqualizeTF",                        &constructBuiltInFilter<EqualizeTF> },
            { 62, "ChromaKeyTF",                       &constructBuiltInFilter<ChromaKeyTF> },
            { 71, "PriorityTF",                        &constructBuiltInFilter<PriorityTF> },
            { 78, "ShowHideTF",                        &constructBuiltInFilter<ShowHideTF> },
            { 88, "SetAverageLuminosityTF",            &constructBuiltInFilter<SetAverageLuminosityTF> },
            { 12, "BlurTransFilter",                   &constructBuiltInFilter<BlurTransFilter> },
            { 13, "EdgePreservingBlurTF",              &constructBuiltInFilter<EdgePreservingBlurTF> },
            { 95, "MotionBlurTF",                      &constructBuiltInFilter<MotionBlurTF> },
            { 80, "SharpenTF",                         &constructBuiltInFilter<SharpenTF> },
            { 72, "HighPassTF",                        &constructBuiltInFilter<HighPassTF> },
            { 77, "EmbossTF",                          &constructBuiltInFilter<EmbossTF> },
            { 98, "MedianTF",                          &constructBuiltInFilter<MedianTF> },
            { 63, "MinValueTF",                        &constructBuiltInFilter<MinValueTF> },
            { 64, "MaxValueTF",                        &constructBuiltInFilter<MaxValueTF> },
            { 65, "MajorityTF",                        &constructBuiltInFilter<MajorityTF> },
            { 68, "NoiseDistortionTF",                 &constructBuiltInFilter<NoiseDistortionTF> },
            { 27, "EdgeDetectorTF",                    &constructBuiltInFilter<EdgeDetectorTF> },
            // Palettes
            {  9, "MapToPaletteTransFilter",           &constructBuiltInFilter<MapToPaletteTransFilter> },
            { 25, "PaletteExtractorTF",                &constructBuiltInFilter<PaletteExtractorTF> },
            { 24, "PaletteGeneratorFilter",            &constructBuiltInFilter<PaletteGeneratorFilter> },
            { 54, "PaletteToGradientImageTF",          &constructBuiltInFilter<PaletteToGradientImageTF> },
            // Geometry
            {  4, "OffsetTransFilter",                 &constructBuiltInFilter<OffsetTransFilter> },
            { 57, "MirrorTF",                          &constructBuiltInFilter<MirrorTF> },
            { 58, "FlipTF",                            &constructBuiltInFilter<FlipTF> },
            { 59, "ResizeTF",                          &constructBuiltInFilter<ResizeTF> },
            { 69, "MosaicTF",                          &constructBuiltInFilter<MosaicTF> },
            { 73, "FrameTF",                           &constructBuiltInFilter<FrameTF> },
            { 83, "TileTF",                            &constructBuiltInFilter<TileTF> },
        };
    }

    int registerColourFilterClasses()
    {
        return registerFilterClasses (colourFilterClasses, (int) std::size (colourFilterClasses));
    }
}
