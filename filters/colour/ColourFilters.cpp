/*
 * Gathers the colour, tone, blur, rank, palette and geometry filter classes into one constant
 * table and hands that table to the filter factory in a single call. Each row pairs a class with a
 * number and a text key, so the table is the one place here where a class and its identifiers
 * meet. The function at the end passes the table on by address and length and returns the
 * factory's answer unchanged. A class becomes part of this group by having its header included
 * here and a row in the table.
 */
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
        // The numbers are all distinct and so are the texts, and each text repeats its class name
        // exactly. Rows are grouped by kind of filter, not sorted by number (88 is followed by
        // 12), so look through the whole table before giving a new row a number.
        const FilterClassRegistration colourFilterClasses[] =
        {
            builtInFilterRow<InvertTransFilter, 2> ("InvertTransFilter"),
            builtInFilterRow<BlendTransFilter, 3> ("BlendTransFilter"),
            builtInFilterRow<BrightnessContrastTransFilter, 10> ("BrightnessContrastTransFilter"),
            builtInFilterRow<HueSaturationLightnessTransFilter, 11> ("HueSaturationLightnessTransFilter"),
            builtInFilterRow<LuminanceKeyTF, 23> ("LuminanceKeyTF"),
            builtInFilterRow<SetAlphaTF, 31> ("SetAlphaTF"),
            builtInFilterRow<ThresholdTF, 37> ("ThresholdTF"),
            builtInFilterRow<SwitchTF, 38> ("SwitchTF"),
            builtInFilterRow<ExtractRGBTF, 39> ("ExtractRGBTF"),
            builtInFilterRow<AssembleRGBTF, 40> ("AssembleRGBTF"),
            builtInFilterRow<ToneMappingTF, 43> ("ToneMappingTF"),
            builtInFilterRow<GrayscaleTF, 55> ("GrayscaleTF"),
            builtInFilterRow<AverageColorTF, 56> ("AverageColorTF"),
            builtInFilterRow<GammaTF, 60> ("GammaTF"),
            builtInFilterRow<EqualizeTF, 61> ("EqualizeTF"),
            builtInFilterRow<ChromaKeyTF, 62> ("ChromaKeyTF"),
            builtInFilterRow<PriorityTF, 71> ("PriorityTF"),
            builtInFilterRow<ShowHideTF, 78> ("ShowHideTF"),
            builtInFilterRow<SetAverageLuminosityTF, 88> ("SetAverageLuminosityTF"),
            builtInFilterRow<BlurTransFilter, 12> ("BlurTransFilter"),
            builtInFilterRow<EdgePreservingBlurTF, 13> ("EdgePreservingBlurTF"),
            builtInFilterRow<MotionBlurTF, 95> ("MotionBlurTF"),
            builtInFilterRow<SharpenTF, 80> ("SharpenTF"),
            builtInFilterRow<HighPassTF, 72> ("HighPassTF"),
            builtInFilterRow<EmbossTF, 77> ("EmbossTF"),
            builtInFilterRow<MedianTF, 98> ("MedianTF"),
            builtInFilterRow<MinValueTF, 63> ("MinValueTF"),
            builtInFilterRow<MaxValueTF, 64> ("MaxValueTF"),
            builtInFilterRow<MajorityTF, 65> ("MajorityTF"),
            builtInFilterRow<NoiseDistortionTF, 68> ("NoiseDistortionTF"),
            builtInFilterRow<EdgeDetectorTF, 27> ("EdgeDetectorTF"),
            // Palettes
            builtInFilterRow<MapToPaletteTransFilter, 9> ("MapToPaletteTransFilter"),
            builtInFilterRow<PaletteExtractorTF, 25> ("PaletteExtractorTF"),
            builtInFilterRow<PaletteGeneratorFilter, 24> ("PaletteGeneratorFilter"),
            builtInFilterRow<PaletteToGradientImageTF, 54> ("PaletteToGradientImageTF"),
            // Geometry
            builtInFilterRow<OffsetTransFilter, 4> ("OffsetTransFilter"),
            builtInFilterRow<MirrorTF, 57> ("MirrorTF"),
            builtInFilterRow<FlipTF, 58> ("FlipTF"),
            builtInFilterRow<ResizeTF, 59> ("ResizeTF"),
            builtInFilterRow<MosaicTF, 69> ("MosaicTF"),
            builtInFilterRow<FrameTF, 73> ("FrameTF"),
            builtInFilterRow<TileTF, 83> ("TileTF"),
        };
    }

    // Nothing in this function filters or retries: a refused row shows up only in the returned
    // count, so a caller that ignores the result will not notice it.
    int registerColourFilterClasses()
    {
        // The length comes from the array itself, so adding or removing a row needs no second
        // edit. The cast is there because std::size yields an unsigned size_t.
        return registerFilterClasses (colourFilterClasses, (int) std::size (colourFilterClasses));
    }
}
