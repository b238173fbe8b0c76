/*
 * Turns a built-in type id into a new filter object. A fixed case table pairs each id with a class
 * name, and a parallel array of atomic pointers holds the constructor functions installed for
 * those cases. Functions that read or change the installed pointers first run a one-time step that
 * puts in the graph's own source filters, so that registrations made later are not overwritten.
 * createFilter then joins two sources: the pointer says how to build the object, and the type
 * catalogue supplies its name, description, rendering flag and bypass input, the last being
 * checked against the real pins.
 */
#include "graph/catalogue/FilterFactory.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/sources/ABRSourceFilter.h"
#include "graph/sources/ImageSourceFilter.h"
#include "graph/sources/SVGSourceFilter.h"
#include "graph/sources/TextSourceFilter.h"
#include "core/Log.h"
#include <atomic>
#include <mutex>

namespace quill
{
    namespace
    {
        /** One case of the factory: a built-in type id and the class that implements it. */
        struct Case
        {
            int typeId;
            const char* className;
        };

        // Every built-in type id with its class. Ids 16 (the result filter, which the graph makes
        // itself), 17, 18, 28, 41, 42 and 75 have no case.
        constexpr Case cases[] =
        {
            {   0, "ImageSourceFilter" },
            {   1, "ThreeDSourceFilter" },
            {   2, "InvertTransFilter" },
            {   3, "BlendTransFilter" },
            {   4, "OffsetTransFilter" },
            {   5, "HatchTransFilter" },
            {   6, "RasterTransFilter" },
            {   7, "SketchTransFilter" },
            {   8, "PencilSketchTransFilter" },
            {   9, "MapToPaletteTransFilter" },
            {  10, "BrightnessContrastTransFilter" },
            {  11, "HueSaturationLightnessTransFilter" },
            {  12, "BlurTransFilter" },
            {  13, "EdgePreservingBlurTF" },
            {  14, "DotBasedHalftoneTF" },
            {  15, "CurveGeneratorBiasFilter" },
            {  19, "SimpleBrushStrokesTF" },
            {  20, "SimpleWatercolorTF" },
            {  21, "CrossHatchingTF" },
            {  22, "BitmapEditorFilter" },
            {  23, "LuminanceKeyTF" },
            {  24, "PaletteGeneratorFilter" },
            {  25, "PaletteExtractorTF" },
            {  26, "HatchStrokesExtractorTF" },
            {  27, "EdgeDetectorTF" },
            {  29, "GenericStrokeRendererTF" },
            {  30, "StrokeDirectionsTF" },
            {  31, "SetAlphaTF" },
            {  32, "CloudTextureGenerator" },
            {  33, "WoodTextureGenerator" },
            {  34, "MarbleTextureGenerator" },
            {  35, "TextileTextureGenerator" },
            {  36, "WhiteNoiseGenerator" },
            {  37, "ThresholdTF" },
            {  38, "SwitchTF" },
            {  39, "ExtractRGBTF" },
            {  40, "AssembleRGBTF" },
            {  43, "ToneMappingTF" },
            {  44, "CurveGeneratorCircularArcFilter" },
            {  45, "CurveGeneratorGainFilter" },
            {  46, "CurveGeneratorGammaFilter" },
            {  47, "CurveGeneratorGaussianFilter" },
            {  48, "CurveGeneratorImpulseFilter" },
            {  49, "CurveGeneratorLinearFilter" },
            {  50, "CurveGeneratorStairsFilter" },
            {  51, "CurveGeneratorStepFilter" },
            {  52, "CurveGeneratorWaveFilter" },
            {  53, "CurveGeneratorNoiseFilter" },
            {  54, "PaletteToGradientImageTF" },
            {  55, "GrayscaleTF" },
            {  56, "AverageColorTF" },
            {  57, "MirrorTF" },
            {  58, "FlipTF" },
            {  59, "ResizeTF" },
            {  60, "GammaTF" },
            {  61, "EqualizeTF" },
            {  62, "ChromaKeyTF" },
            {  63, "MinValueTF" },
            {  64, "MaxValueTF" },
            {  65, "MajorityTF" },
            {  66, "PlasmaCloudGenerator" },
            {  67, "ColorHalftoneTF" },
            {  68, "NoiseDistortionTF" },
            {  69, "MosaicTF" },
            {  70, "CurvedStrokesTF" },
            {  71, "PriorityTF" },
            {  72, "HighPassTF" },
            {  73, "FrameTF" },
            {  74, "CraquelureGenerator" },
            {  76, "DirectedCurvesTF" },
            {  77, "EmbossTF" },
            {  78, "ShowHideTF" },
            {  79, "ColorGenerator" },
            {  80, "SharpenTF" },
            {  81, "CompGuideSourceFilter" },
            {  82, "SVGSourceFilter" },
            {  83, "TileTF" },
            {  84, "LightingEffectsGenerator" },
            {  85, "MangaDotsTF" },
            {  86, "MangaLinesTF" },
            {  87, "TextSourceFilter" },
            {  88, "SetAverageLuminosityTF" },
            {  89, "RandomPainterTF" },
            {  90, "RectangleShapeGenerator" },
            {  91, "EllipseShapeGenerator" },
            {  92, "StarShapeGenerator" },
            {  93, "TriangleShapeGenerator" },
            {  94, "ReplicatorTF" },
            {  95, "MotionBlurTF" },
            {  96, "ABRSourceFilter" },
            {  97, "BuiltInTextureSourceGenerator" },
            {  98, "MedianTF" },
            {  99, "CutoutTF" },
            { 100, "SketchCF" },
            { 101, "PluginImageSourceFilter" },
        };

        constexpr int numCases = (int) std::size (cases);

        /** The installed classes, by case. */
        struct InstalledClass
        {
            // Null means that no class is installed for the case. Lookups load the pointer without
            // a lock, which is why it is atomic.
            std::atomic<FilterConstructor> construct { nullptr };
            // May be null while construct is set; createEmptyCodedFilter then answers null
            // although createFilter can still make the type.
            std::atomic<EmptyCodedFilterConstructor> constructEmpty { nullptr };
        };

        // Slot i belongs to cases[i], so both arrays must keep the same length and order. Every
        // slot starts out null.
        InstalledClass installed[numCases];

        // Returns a position in the case table, not the id. The two differ once ids are skipped:
        // id 15 is at position 15, but id 19 is at 16. An id without a case, such as 75, gives -1,
        // which callers must test before indexing.
        int caseIndexOf (int typeId) noexcept
        {
            for (int i = 0; i < numCases; ++i)
                if (cases[i].typeId == typeId)
                    return i;

            return -1;
        }

        //==============================================================================
        // The classes of the graph's own libraries. The filter libraries above the graph install
        // theirs with registerFilterClasses.
        template <typename FilterClass>
        GenericFilter* construct (const juce::String& name, const juce::String& description)
        {
            // The object starts with no holder; createFilter puts the raw pointer into a counted
            // Ptr at once.
            return new FilterClass (name, description);
        }

        // The rows leave constructEmpty at its default null, so createEmptyCodedFilter yields null
        // for these four ids. unregisterFilterClass reads the same table to put a class back.
        const FilterClassRegistration builtInClasses[] =
        {
            {  0, "ImageSourceFilter", construct<ImageSourceFilter> },
            { 82, "SVGSourceFilter",   construct<SVGSourceFilter> },
            { 87, "TextSourceFilter",  construct<TextSourceFilter> },
            { 96, "ABRSourceFilter",   construct<ABRSourceFilter> },
        };

        std::once_flag builtInClassesOnce;

        // Must run before the first registration is stored. If a library replaced id 0 first and
        // this ran afterwards, the replacement would be overwritten by ImageSourceFilter. The once
        // flag also makes simultaneous first callers wait until all the rows are in.
        void installBuiltInClasses()
        {
            std::call_once (builtInClassesOnce, []
            {
                for (auto& entry : builtInClasses)
                {
                    auto index = caseIndexOf (entry.typeId);

                    if (index >= 0 && entry.construct != nullptr)
                    {
                        installed[index].construct.store (entry.construct);
                        installed[index].constructEmpty.store (entry.constructEmpty);
                    }
                }
            });
        }

        /** The bypass input of a catalogue entry as the created filter's pins allow it. */
        int checkBypassInput (GenericFilter& filter, int bypassInput)
        {
            if (bypassInput == -1)
                return -1;

            // Output pin 0 is the reference for both kinds of bypass value below; without it no
            // bypass is possible.
            auto* output = filter.getOutputPin (0);

            if (output == nullptr)
                return -1;

            auto outputType = output->getType();

            // -2 names no input pin, so the kind of the output alone decides. A palette output,
            // for example, turns -2 into -1.
            if (bypassInput == -2)
                return outputType.kind == PinType::image || outputType.kind == PinType::curve ? -2 : -1;

            // Other negative values, such as -3, must not reach getInputPin as an index.
            if (bypassInput < 0)
                return -1;

            auto* input = filter.getInputPin (bypassInput);

            if (input == nullptr)
                return -1;

            auto inputType = input->getType();

            // A matching kind and format are not enough: two curve pins that agree in both still
            // give -1, because an index is accepted for images alone. Blend has bypass input 1, so
            // its input pin 1 is compared with output pin 0.
            if (inputType.kind == outputType.kind && inputType.format == outputType.format
                 && outputType.kind == PinType::image)
                return bypassInput;

            return -1;
        }
    }

    //==============================================================================
    int createFilter (int typeId, GenericFilter::Ptr* out)
    {
        installBuiltInClasses();

        if (out == nullptr)
            return FilterFactoryResult::nullOut;

        // These texts remain for a type that has a case but no catalogue row, such as id 6.
        juce::String name ("Name Not Found"), description ("Decription Not Found");
        auto* entry = findFilterTypeById (typeId);

        if (entry != nullptr)
        {
            name = entry->name;
            description = entry->description;
        }

        auto index = caseIndexOf (typeId);
        // The pointer is loaded once into a local, so the null test and the call below use the
        // same value even if another thread unregisters the class in between.
        auto construct = index >= 0 ? installed[index].construct.load() : nullptr;

        if (construct == nullptr)
            return FilterFactoryResult::unknownType;

        // From here the counted pointer owns the object, so leaving early would release it.
        GenericFilter::Ptr filter (construct (name, description));

        if (filter == nullptr)
            return FilterFactoryResult::noObject;

        *out = filter;
        filter->invalidate();

        if (entry != nullptr)
        {
            // This has to follow construction, since the check reads the pins of the finished
            // object. Without a catalogue entry the filter keeps the values its constructor gave
            // it.
            auto bypassInput = checkBypassInput (*filter, entry->bypassInput);
            filter->setPartialRendering (entry->partialRendering);
            filter->setBypassInputIndex (bypassInput);
        }

        return FilterFactoryResult::created;
    }

    // A null array or a count of zero or less installs nothing and returns 0. One refused entry
    // does not stop the loop.
    int registerFilterClasses (const FilterClassRegistration* entries, int numEntries)
    {
        installBuiltInClasses();

        int refused = 0;

        for (int i = 0; entries != nullptr && i < numEntries; ++i)
        {
            const auto& entry = entries[i];
            auto index = caseIndexOf (entry.typeId);

            // The order of the tests matters: the index is checked before it is used on cases, and
            // the class name is checked for null before it is compared. The name comparison
            // catches a library table whose ids no longer agree with the case table.
            if (index < 0 || entry.className == nullptr || entry.construct == nullptr
                 || juce::String (cases[index].className) != entry.className)
            {
                writeToLog ("registerFilterClasses: refused class "
                            + juce::String (entry.className != nullptr ? entry.className : "(none)")
                            + " for type " + juce::String (entry.typeId));
                ++refused;
                continue;
            }

            installed[index].construct.store (entry.construct);
            // Stored even when null, so a second registration without an empty constructor removes
            // the one installed before.
            installed[index].constructEmpty.store (entry.constructEmpty);
        }

        return refused;
    }

    void unregisterFilterClass (int typeId)
    {
        installBuiltInClasses();

        auto index = caseIndexOf (typeId);

        if (index < 0)
            return;

        // Both pointers are cleared first. For an id outside builtInClasses they stay null, and
        // createFilter answers unknownType from then on.
        installed[index].construct.store (nullptr);
        installed[index].constructEmpty.store (nullptr);

        for (auto& entry : builtInClasses)
        {
            if (entry.typeId == typeId && entry.construct != nullptr)
            {
                installed[index].construct.store (entry.construct);
                installed[index].constructEmpty.store (entry.constructEmpty);
            }
        }
    }

    // Reads the constant case table alone, so it needs no installation step and gives a name even
    // when hasFilterClass is false for the id.
    const char* getFilterClassName (int typeId)
    {
        auto index = caseIndexOf (typeId);
        return index >= 0 ? cases[index].className : nullptr;
    }

    bool hasFilterClass (int typeId)
    {
        installBuiltInClasses();

        auto index = caseIndexOf (typeId);
        return index >= 0 && installed[index].construct.load() != nullptr;
    }

    // Unlike createFilter, this sets no catalogue name, description, rendering flag or bypass
    // input and does not invalidate the filter. Null covers three cases: no case, no class
    // installed, or a class without an empty constructor.
    GenericFilter::Ptr createEmptyCodedFilter (int typeId)
    {
        installBuiltInClasses();

        auto index = caseIndexOf (typeId);
        auto construct = index >= 0 ? installed[index].constructEmpty.load() : nullptr;
        return construct != nullptr ? GenericFilter::Ptr (construct()) : nullptr;
    }
}
