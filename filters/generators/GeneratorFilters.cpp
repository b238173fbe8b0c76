#include "filters/generators/GeneratorFilters.h"
#include "filters/generators/BuiltInTextureSourceGenerator.h"
#include "filters/generators/CraquelureGenerator.h"
#include "filters/generators/CurveFilters.h"
#include "filters/generators/FillGenerators.h"
#include "filters/generators/NoiseTextureGenerators.h"
#include "filters/generators/PlasmaCloudGenerator.h"
#include "filters/generators/ShapeGenerators.h"
#include "filters/generators/ThreeDSourceFilter.h"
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

        const FilterClassRegistration generatorFilterClasses[] =
        {
            {  1, "ThreeDSourceFilter",              &construct<ThreeDSourceFilter> },
            { 15, "CurveGeneratorBiasFilter",        &construct<CurveGeneratorBiasFilter> },
            { 32, "CloudTextureGenerator",           &construct<CloudTextureGenerator> },
            { 33, "WoodTextureGenerator",            &construct<WoodTextureGenerator> },
            { 34, "MarbleTextureGenerator",          &construct<MarbleTextureGenerator> },
            { 35, "TextileTextureGenerator",         &construct<TextileTextureGenerator> },
            { 36, "WhiteNoiseGenerator",             &construct<WhiteNoiseGenerator> },
            { 44, "CurveGeneratorCircularArcFilter", &construct<CurveGeneratorCircularArcFilter> },
            { 45, "CurveGeneratorGainFilter",        &construct<CurveGeneratorGainFilter> },
            { 46, "CurveGeneratorGammaFilter",       &construct<CurveGeneratorGammaFilter> },
            { 47, "CurveGeneratorGaussianFilter",    &construct<CurveGeneratorGaussianFilter> },
            { 48, "CurveGeneratorImpulseFilter",     &construct<CurveGeneratorImpulseFilter> },
            { 49, "CurveGeneratorLinearFilter",      &construct<CurveGeneratorLinearFilter> },
            { 50, "CurveGeneratorStairsFilter",      &construct<CurveGeneratorStairsFilter> },
            { 51, "CurveGeneratorStepFilter",        &construct<CurveGeneratorStepFilter> },
            { 52, "CurveGeneratorWaveFilter",        &construct<CurveGeneratorWaveFilter> },
            { 53, "CurveGeneratorNoiseFilter",       &construct<CurveGeneratorNoiseFilter> },
            { 74, "CraquelureGenerator",             &construct<CraquelureGenerator> },
            { 79, "ColorGenerator",                  &construct<ColorGenerator> },
            { 84, "LightingEffectsGenerator",        &construct<LightingEffectsGenerator> },
            { 90, "RectangleShapeGenerator",         &construct<RectangleShapeGenerator> },
            { 91, "EllipseShapeGenerator",           &construct<EllipseShapeGenerator> },
            { 92, "StarShapeGenerator",              &construct<StarShapeGenerator> },
            { 93, "TriangleShapeGenerator",          &construct<TriangleShapeGenerator> },
            { 97, "BuiltInTextureSourceGenerator",   &construct<BuiltInTextureSourceGenerator> },
            { 66, "PlasmaCloudGenerator",            &construct<PlasmaCloudGenerator> },
        };
    }

    int registerGeneratorFilterClasses()
    {
        return registerFilterClasses (generatorFilterClasses, (int) std::size (generatorFilterClasses));
    }
}
