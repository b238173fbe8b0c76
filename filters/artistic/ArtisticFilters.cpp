#include "filters/artistic/ArtisticFilters.h"
#include "filters/artistic/HalftoneFilters.h"
#include "filters/artistic/HatchFilters.h"
#include "filters/artistic/HatchStrokesExtractorTF.h"
#include "filters/artistic/MangaFilters.h"
#include "filters/artistic/PencilSketchTransFilter.h"
#include "filters/artistic/SketchFilters.h"
#include "filters/artistic/StrokeDirectionsTF.h"
#include "filters/artistic/CutoutTF.h"
#include "filters/artistic/SimpleWatercolorTF.h"
#include "filters/artistic/SimpleBrushStrokesTF.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/artistic/RandomPainterTF.h"
#include "filters/artistic/ReplicatorTF.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        GenericFilter* makeEmptySketchCF()   { return new SketchCF(); }

        const FilterClassRegistration artisticFilterClasses[] =
        {
            {  8, "PencilSketchTransFilter", &constructBuiltInFilter<PencilSketchTransFilter> },
            { 30, "StrokeDirectionsTF", &constructBuiltInFilter<StrokeDirectionsTF> },
            // Screens, hatching and sketches
            {  67, "ColorHalftoneTF", &constructBuiltInFilter<ColorHalftoneTF> },
            {  14, "DotBasedHalftoneTF", &constructBuiltInFilter<DotBasedHalftoneTF> },
            {   6, "RasterTransFilter", &constructBuiltInFilter<RasterTransFilter> },
            {  85, "MangaDotsTF", &constructBuiltInFilter<MangaDotsTF> },
            {  86, "MangaLinesTF", &constructBuiltInFilter<MangaLinesTF> },
            {   5, "HatchTransFilter", &constructBuiltInFilter<HatchTransFilter> },
            {  21, "CrossHatchingTF", &constructBuiltInFilter<CrossHatchingTF> },
            {  26, "HatchStrokesExtractorTF", &constructBuiltInFilter<HatchStrokesExtractorTF> },
            {   7, "SketchTransFilter", &constructBuiltInFilter<SketchTransFilter> },
            { 100, "SketchCF", &constructBuiltInFilter<SketchCF>, &makeEmptySketchCF },
            // Watercolour and paper cut
            { 20, "SimpleWatercolorTF", &constructBuiltInFilter<SimpleWatercolorTF> },
            { 99, "CutoutTF",           &constructBuiltInFilter<CutoutTF> },
            // Brush painting
            { 19, "SimpleBrushStrokesTF", &constructBuiltInFilter<SimpleBrushStrokesTF> },
            { 76, "DirectedCurvesTF", &constructBuiltInFilter<DirectedCurvesTF> },
            { 70, "CurvedStrokesTF", &constructBuiltInFilter<CurvedStrokesTF> },
            { 29, "GenericStrokeRendererTF", &constructBuiltInFilter<GenericStrokeRendererTF> },
            { 89, "RandomPainterTF", &constructBuiltInFilter<RandomPainterTF> },
            { 94, "ReplicatorTF", &constructBuiltInFilter<ReplicatorTF> },
        };
    }

    int registerArtisticFilterClasses()
    {
        return registerFilterClasses (artisticFilterClasses, (int) std::size (artisticFilterClasses));
    }
}
