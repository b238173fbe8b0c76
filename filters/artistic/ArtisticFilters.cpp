/*
 * Lists the artistic filter classes in one table and hands that table to registerFilterClasses. A
 * row ties a class to its number and its name, and the SketchCF row also supplies the function
 * that creates it. The table does nothing until registerArtisticFilterClasses is called. Adding a
 * filter to this group takes its header and one more row.
 */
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
        // Makes a new default-constructed object on each call and keeps no pointer to it.
        GenericFilter* makeEmptySketchCF()   { return new SketchCF(); }

        // The numbers are written out per row and do not follow the row order (30, 67, 14, 6), so
        // moving a row does not renumber its class. Rows are grouped by kind of effect.
        const FilterClassRegistration artisticFilterClasses[] =
        {
            builtInFilterRow<PencilSketchTransFilter, PencilSketchTransFilter::typeIndex> ("PencilSketchTransFilter"),
            builtInFilterRow<StrokeDirectionsTF, 30> ("StrokeDirectionsTF"),
            // Screens, hatching and sketches
            builtInFilterRow<ColorHalftoneTF, 67> ("ColorHalftoneTF"),
            builtInFilterRow<DotBasedHalftoneTF, 14> ("DotBasedHalftoneTF"),
            builtInFilterRow<RasterTransFilter, 6> ("RasterTransFilter"),
            builtInFilterRow<MangaDotsTF, 85> ("MangaDotsTF"),
            builtInFilterRow<MangaLinesTF, 86> ("MangaLinesTF"),
            builtInFilterRow<HatchTransFilter, 5> ("HatchTransFilter"),
            builtInFilterRow<CrossHatchingTF, 21> ("CrossHatchingTF"),
            builtInFilterRow<HatchStrokesExtractorTF, 26> ("HatchStrokesExtractorTF"),
            builtInFilterRow<SketchTransFilter, 7> ("SketchTransFilter"),
            builtInFilterRow<SketchCF, 100> ("SketchCF", &makeEmptySketchCF),
            // Watercolour and paper cut
            builtInFilterRow<SimpleWatercolorTF, 20> ("SimpleWatercolorTF"),
            builtInFilterRow<CutoutTF, 99> ("CutoutTF"),
            // Brush painting
            builtInFilterRow<SimpleBrushStrokesTF, 19> ("SimpleBrushStrokesTF"),
            builtInFilterRow<DirectedCurvesTF, 76> ("DirectedCurvesTF"),
            builtInFilterRow<CurvedStrokesTF, 70> ("CurvedStrokesTF"),
            builtInFilterRow<GenericStrokeRendererTF, 29> ("GenericStrokeRendererTF"),
            builtInFilterRow<RandomPainterTF, 89> ("RandomPainterTF"),
            builtInFilterRow<ReplicatorTF, 94> ("ReplicatorTF"),
        };
    }

    int registerArtisticFilterClasses()
    {
        // The count comes from the array itself, so a new row needs no change here. The table has
        // static lifetime, so its rows remain valid after this call returns.
        return registerFilterClasses (artisticFilterClasses, (int) std::size (artisticFilterClasses));
    }
}
