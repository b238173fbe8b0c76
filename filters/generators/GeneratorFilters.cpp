/*
 * Ties the generator classes to their type numbers and names in one constant table and hands that
 * table to the filter factory. The table is private to this source, so
 * registerGeneratorFilterClasses is the way to install it. Nothing here runs that function by
 * itself: a caller has to do so before it asks the factory for one of these classes.
 */
#include "filters/generators/GeneratorFilters.h"
#include "filters/generators/BuiltInTextureSourceGenerator.h"
#include "filters/generators/CraquelureGenerator.h"
#include "filters/generators/CurveFilters.h"
#include "filters/generators/FillGenerators.h"
#include "filters/generators/NoiseTextureGenerators.h"
#include "filters/generators/PlasmaCloudGenerator.h"
#include "filters/generators/ShapeGenerators.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include "filters/BuiltInFilter.h"
#include "graph/catalogue/FilterFactory.h"

namespace quill
{
    namespace
    {
        // Each row joins a class, its type number and its name as text. Two rows take the number
        // from the class's own typeIndex constant; the others write it out, and those written
        // numbers are all different. Row order does not follow the numbers, as 66 stands last,
        // after 93, so look through the whole table before choosing a number for a new row.
        const FilterClassRegistration generatorFilterClasses[] =
        {
            builtInFilterRow<ThreeDSourceFilter, ThreeDSourceFilter::typeIndex> ("ThreeDSourceFilter"),
            builtInFilterRow<CurveGeneratorBiasFilter, 15> ("CurveGeneratorBiasFilter"),
            builtInFilterRow<CloudTextureGenerator, 32> ("CloudTextureGenerator"),
            builtInFilterRow<WoodTextureGenerator, 33> ("WoodTextureGenerator"),
            builtInFilterRow<MarbleTextureGenerator, 34> ("MarbleTextureGenerator"),
            builtInFilterRow<TextileTextureGenerator, 35> ("TextileTextureGenerator"),
            builtInFilterRow<WhiteNoiseGenerator, 36> ("WhiteNoiseGenerator"),
            builtInFilterRow<CurveGeneratorCircularArcFilter, 44> ("CurveGeneratorCircularArcFilter"),
            builtInFilterRow<CurveGeneratorGainFilter, 45> ("CurveGeneratorGainFilter"),
            builtInFilterRow<CurveGeneratorGammaFilter, 46> ("CurveGeneratorGammaFilter"),
            builtInFilterRow<CurveGeneratorGaussianFilter, 47> ("CurveGeneratorGaussianFilter"),
            builtInFilterRow<CurveGeneratorImpulseFilter, 48> ("CurveGeneratorImpulseFilter"),
            builtInFilterRow<CurveGeneratorLinearFilter, 49> ("CurveGeneratorLinearFilter"),
            builtInFilterRow<CurveGeneratorStairsFilter, 50> ("CurveGeneratorStairsFilter"),
            builtInFilterRow<CurveGeneratorStepFilter, 51> ("CurveGeneratorStepFilter"),
            builtInFilterRow<CurveGeneratorWaveFilter, 52> ("CurveGeneratorWaveFilter"),
            builtInFilterRow<CurveGeneratorNoiseFilter, 53> ("CurveGeneratorNoiseFilter"),
            builtInFilterRow<CraquelureGenerator, 74> ("CraquelureGenerator"),
            builtInFilterRow<ColorGenerator, 79> ("ColorGenerator"),
            builtInFilterRow<LightingEffectsGenerator, 84> ("LightingEffectsGenerator"),
            builtInFilterRow<RectangleShapeGenerator, 90> ("RectangleShapeGenerator"),
            builtInFilterRow<EllipseShapeGenerator, 91> ("EllipseShapeGenerator"),
            builtInFilterRow<StarShapeGenerator, 92> ("StarShapeGenerator"),
            builtInFilterRow<TriangleShapeGenerator, 93> ("TriangleShapeGenerator"),
            builtInFilterRow<BuiltInTextureSourceGenerator, BuiltInTextureSourceGenerator::typeIndex> ("BuiltInTextureSourceGenerator"),
            builtInFilterRow<PlasmaCloudGenerator, 66> ("PlasmaCloudGenerator"),
        };
    }

    int registerGeneratorFilterClasses()
    {
        // The count comes from the array itself, so a row added to the table is registered without
        // a change here. The factory's count of refused entries goes back to the caller unchanged.
        return registerFilterClasses (generatorFilterClasses, (int) std::size (generatorFilterClasses));
    }
}
