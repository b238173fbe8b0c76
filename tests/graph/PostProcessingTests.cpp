/*
 * Checks the adjustments that a result filter's post-processing makes to a finished picture, and
 * how its settings are listed, reset, saved and loaded. The pixel tests follow one path: build a
 * picture, copy it, set properties, run apply() on the picture, and compare it word for word with
 * a copy on which the expected kernels were called directly. apply() changes the image it is
 * given, so the copy has to be taken first. Steps that mix with the source or take its alpha get
 * it through a RenderContext made for the result filter, so those tests build a whole graph first.
 */
#include "tests/kit/ResultTestSupport.h"
#include "foundation/BlendModes.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "model/FilterInfo.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using PostProcessingTest = ResultTest;

    // Small enough that the colour ramps in makePicture() stay inside a byte: red reaches 15 * 15
    // = 225, green 11 * 20 = 220, and blue falls to 200 - 75 = 125. A width above 18 or a height
    // above 13 would wrap the ramps around.
    constexpr int w = 16, h = 12;

    /** A picture with colour, half-transparent and transparent parts. */
    std::unique_ptr<XImage> makePicture()
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Columns 0 to 3 are transparent, 4 to 7 half transparent and 8 to 15 opaque. The
                // strength test relies on this when it reads (0, 0) as a transparent pixel and (w
                // - 1, 0) as an opaque one.
                const juce::uint32 a = x < 4 ? 0u : (x < 8 ? 0x80u : 0xffu);
                const auto c = juce::Colour ((juce::uint8) (x * 15), (juce::uint8) (y * 20), (juce::uint8) (200 - x * 5), (juce::uint8) a);
                // getPixelARGB() premultiplies, so the stored word has its colours scaled by
                // alpha: at x = 4 a red of 60 with alpha 0x80 is stored as 30, and the transparent
                // columns become plain 0.
                image->setPixelWord (x, y, c.getPixelARGB().getNativeARGB());
            }
        return image;
    }

    std::unique_ptr<XImage> copyOf (const XImage& image) { return XImage::copy (&image, nullptr); }

    // Gives an empty text when the pictures agree, which is why callers compare it with "". The
    // size comes from the first image, so the expected one must be at least as large.
    juce::String sameAs (const XImage& image, const XImage& expected)
    {
        return comparePixels (image, Rect (image.getWidth(), image.getHeight()),
                              [&expected] (int x, int y) { return expected.getPixelWord (x, y); });
    }

    // For the six integer properties only; the transparency switch is set through
    // asBoolProperty(). The test that looks at invalidation calls propertyChanged() itself after
    // this.
    void set (PostProcessing& pp, int index, int value)
    {
        pp.getProperty (index)->asIntProperty()->setValue (value);
    }
}

//==============================================================================
TEST_F (PostProcessingTest, SevenPropertiesInGroupThree)
{
    ResultFilter::Ptr r (new ResultFilter());
    auto& pp = *r->getPostProcessing();

    // The rows stand in property index order, since the loop below uses i both for the table and
    // for getProperty(). Moving a property means moving its row.
    struct Row { const char* name; int minimum, maximum, initial; };
    const Row ints[] = { { "Effect strength", 0, 100, 100 }, { "Gamma", -100, 100, 0 }, { "Contrast", -100, 100, 0 },
                         { "Hue", -100, 100, 0 }, { "Saturation", -100, 100, 0 }, { "Sharpen", 0, 100, 0 } };

    ASSERT_EQ (pp.getNumProperties(), 7);

    for (int i = 0; i < 6; ++i)
    {
        auto* p = pp.getProperty (i);
        auto* v = p->asIntProperty();
        // Has to stop the test, not just record a failure, because the following checks
        // dereference v.
        ASSERT_NE (v, nullptr) << i;
        EXPECT_EQ (p->getName(), ints[i].name);
        EXPECT_EQ (v->getMinimum(), ints[i].minimum) << i;
        EXPECT_EQ (v->getMaximum(), ints[i].maximum) << i;
        EXPECT_EQ (v->getValue(), ints[i].initial) << i;
        EXPECT_EQ (p->getGroupId(), 3) << i;
        EXPECT_TRUE (p->isListed()) << i;
        EXPECT_EQ (p->getValue()->getDescription(), "") << i;
    }

    // The last index is the one boolean, so it has no row in the table of integer ranges and is
    // checked by hand.
    auto* keep = pp.getProperty (6);
    EXPECT_EQ (keep->getName(), "Preserve transparency");
    ASSERT_NE (keep->asBoolProperty(), nullptr);
    EXPECT_FALSE (keep->asBoolProperty()->getValue());
    EXPECT_EQ (keep->getGroupId(), 3);

    EXPECT_EQ (pp.getKind(), 6);
    FilterInfo info;
    EXPECT_EQ (pp.getDescriptor (&info), 0);
    EXPECT_EQ (info.name, "Post-Processing");
    EXPECT_EQ (pp.getOwner(), r.get());
}

// Properties are looked up here by their shown name, and the match is exact: "Gamma" is accepted
// while "gamma" and the empty name are refused. The transparency switch is a property too, but not
// a slider.
TEST_F (PostProcessingTest, RealtimeSlidersForTheSixNumbersOnly)
{
    ResultFilter::Ptr r (new ResultFilter());
    auto& pp = *r->getPostProcessing();

    for (auto* name : { "Effect strength", "Gamma", "Contrast", "Hue", "Saturation", "Sharpen" })
        EXPECT_TRUE (pp.supportsRealtime (name)) << name;

    for (auto* name : { "Preserve transparency", "Opacity (%)", "", "gamma" })
        EXPECT_FALSE (pp.supportsRealtime (name)) << name;
}

// A reset puts the numbers back but leaves the transparency switch as the user set it. The test
// also pins down that resetting a value that is already at its default does not count as a change.
TEST_F (PostProcessingTest, ResetKeepsPreserveTransparency)
{
    ResultFilter::Ptr r (new ResultFilter());
    auto& pp = *r->getPostProcessing();

    set (pp, PostProcessing::gamma, 30);
    set (pp, PostProcessing::effectStrength, 40);
    pp.getProperty (PostProcessing::preserveTransparency)->asBoolProperty()->setValue (true);
    // Read after the values are set and before the reset, so that the differences below come from
    // the reset alone.
    const int gammaCount = pp.getProperty (PostProcessing::gamma)->getChangeCounter();
    const int hueCount = pp.getProperty (PostProcessing::hue)->getChangeCounter();

    pp.resetToDefaults();

    EXPECT_EQ (pp.getIntValue (PostProcessing::gamma), 0);
    EXPECT_EQ (pp.getIntValue (PostProcessing::effectStrength), 100);
    EXPECT_TRUE (pp.getPreserveTransparency());
    // Going from 30 back to 0 is one change, so the counter rises by exactly one.
    EXPECT_EQ (pp.getProperty (PostProcessing::gamma)->getChangeCounter(), gammaCount + 1);
    EXPECT_EQ (pp.getProperty (PostProcessing::hue)->getChangeCounter(), hueCount);   // already at its default
}

TEST_F (PostProcessingTest, DefaultsLeaveThePictureUnchanged)
{
    // The source is opaque and of one colour, so if any of it were mixed in at strength 100 the
    // comparison below would show it.
    auto graph = makeGraph (0xff336699u, w, h);
    auto* r = resultOf (*graph);

    auto image = makePicture();
    auto before = copyOf (*image);
    RenderContext context (r, Rect (w, h));
    EXPECT_EQ (r->getPostProcessing()->apply (image, &context), 0);
    EXPECT_EQ (sameAs (*image, *before), "");

    // A null picture is accepted and counts as success, not as an error.
    std::unique_ptr<XImage> none;
    EXPECT_EQ (r->getPostProcessing()->apply (none, &context), 0);
}

TEST_F (PostProcessingTest, EachAdjustmentIsItsKernel)
{
    // One row: a label for failure messages, the property values to set, and the kernel calls that
    // must give the same pixels when made directly on a copy.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> values;
        std::function<void (XImage*)> kernels;
    };

    // The gamma slider is logarithmic: the exponent passed on is 10 to the power of value / 100.
    // So -100 gives 0.1, 0 gives 1 (no change), 50 gives about 3.16 and 100 gives 10. The other
    // sliders hand their number to the kernel unchanged.
    const std::vector<Case> cases {
        { "contrast",         { { PostProcessing::contrast, 35 } },   [] (XImage* i) { adjustBrightnessContrast (i, 0, 35, nullptr); } },
        { "gamma -100",       { { PostProcessing::gamma, -100 } },    [] (XImage* i) { applyGamma (i, 0.1, nullptr); } },
        { "gamma 100",        { { PostProcessing::gamma, 100 } },     [] (XImage* i) { applyGamma (i, 10.0, nullptr); } },
        { "gamma 50",         { { PostProcessing::gamma, 50 } },      [] (XImage* i) { applyGamma (i, std::pow (10.0, 0.5), nullptr); } },
        { "hue alone",        { { PostProcessing::hue, 40 } },        [] (XImage* i) { adjustHueSaturationLightness (i, 40, 0, 0, false, nullptr); } },
        { "saturation alone", { { PostProcessing::saturation, -60 } }, [] (XImage* i) { adjustHueSaturationLightness (i, 0, -60, 0, false, nullptr); } },
        { "sharpen",          { { PostProcessing::sharpen, 70 } },    [] (XImage* i) { sharpen3x3 (i, 70.0f, nullptr); } },
        { "in order",         { { PostProcessing::sharpen, 20 }, { PostProcessing::hue, -30 }, { PostProcessing::gamma, 25 },
                                { PostProcessing::contrast, -40 } },
                              [] (XImage* i)
                              {
                                  // The steps run in a fixed order: contrast, gamma, hue and
                                  // saturation, then sharpening. The values of this case are set
                                  // in the reverse order on purpose, so the result shows that the
                                  // order of setting plays no part.
                                  adjustBrightnessContrast (i, 0, -40, nullptr);
                                  applyGamma (i, std::pow (10.0, 0.25), nullptr);
                                  adjustHueSaturationLightness (i, -30, 0, 0, false, nullptr);
                                  sharpen3x3 (i, 20.0f, nullptr);
                              } },
    };

    for (auto& c : cases)
    {
        // Every case gets a new graph, so that no setting from the case before is still in force.
        auto graph = makeGraph (0xff336699u, w, h);
        auto* r = resultOf (*graph);
        auto& pp = *r->getPostProcessing();

        for (auto& [index, value] : c.values)
            set (pp, index, value);

        auto image = makePicture();
        auto expected = copyOf (*image);
        c.kernels (expected.get());

        RenderContext context (r, Rect (w, h));
        EXPECT_EQ (pp.apply (image, &context), 0) << c.what;
        EXPECT_EQ (sameAs (*image, *expected), "") << c.what;
    }
}

TEST_F (PostProcessingTest, EffectStrengthMixesWithTheSource)
{
    const juce::uint32 sourceColour = 0xff2050a0u;

    // The simple layout's viewport renders with bit 4: its preview mixes as every other path.
    struct Case { const char* what; int strength; int renderMode; };
    // The columns are the label, the effect strength and the render mode given to the context.
    // Modes 4 and 6 both contain bit 4, and the expected picture below is worked out without
    // looking at the mode.
    const Case cases[] = { { "strength 0 covers with the source", 0, 0 },
                           { "strength 35", 35, 0 },
                           { "the viewport's mode at 100", 100, 4 },
                           { "the viewport's mode at 60", 60, 6 },
                           { "the viewport's mode at 0", 0, 6 } };

    for (auto& c : cases)
    {
        auto graph = makeGraph (sourceColour, w, h);
        auto* r = resultOf (*graph);
        set (*r->getPostProcessing(), PostProcessing::effectStrength, c.strength);

        auto image = makePicture();
        XImage src (w, h, false);
        fillImage (src, juce::Colour (sourceColour), nullptr);

        auto expected = copyOf (*image);
        // The source is laid over the adjusted picture with the opacity that the strength leaves
        // over: strength 35 puts it on at 65, strength 0 at 100, which hides the picture, and
        // strength 100 at 0, which leaves it alone.
        blendImages (expected.get(), &src, 0, 0, blendPaintNormal, (float) (100 - c.strength));

        RenderContext context (r, Rect (w, h), false, c.renderMode);
        EXPECT_EQ (r->getPostProcessing()->apply (image, &context), 0) << c.what;
        EXPECT_EQ (sameAs (*image, *expected), "") << c.what;

        if (c.strength == 0)
            EXPECT_EQ (image->getPixelWord (0, 0), sourceColour) << c.what;   // transparent parts included
        if (c.strength == 100)
            EXPECT_EQ (image->getPixelWord (0, 0), 0u) << c.what;   // a transparent part stays so: the canvas shows
        if (c.strength == 60)
        {
            // An opaque pixel is the same mix either way round.
            auto other = copyOf (src);
            // The picture at 60 over the source should equal the source at 40 over the picture
            // where both are opaque. For the blue of the last column that is 125 * 0.6 + 160 * 0.4
            // = 139 either way.
            blendImages (other.get(), makePicture().get(), 0, 0, blendPaintNormal, 60.0f);
            // Only the lowest byte, blue, is compared, with a tolerance of 2 because the two
            // blends may round differently.
            EXPECT_NEAR ((int) (image->getPixelWord (w - 1, 0) & 0xff), (int) (other->getPixelWord (w - 1, 0) & 0xff), 2) << c.what;
        }
    }
}

TEST_F (PostProcessingTest, PreserveTransparencyTakesTheSourceAlpha)
{
    auto graph = makeGraph (0, w, h);
    // The source alpha repeats every three columns (0, 0x80, 0xff) while the picture's alpha
    // changes in bands of at least four, so every pairing of the two occurs. The colours are
    // premultiplied, so none is larger than its alpha.
    source->pixelAt = [] (int x, int) { return x % 3 == 0 ? 0u : (x % 3 == 1 ? 0x80402010u : 0xff804020u); };
    // The pixel function was replaced after the graph was made, so the source is invalidated
    // before the result asks for its pixels.
    source->invalidate();
    auto* r = resultOf (*graph);
    r->getPostProcessing()->getProperty (PostProcessing::preserveTransparency)->asBoolProperty()->setValue (true);

    XImage src (w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.setPixelWord (x, y, source->pixelAt (x, y));

    auto image = makePicture();
    auto expected = copyOf (*image);
    // The strength is still at its default of 100, so multiplying by the source's alpha is the
    // only step expected to change the picture.
    multiplyAlphaByMaskAlpha (expected.get(), &src, 0, nullptr);

    RenderContext context (r, Rect (w, h));
    EXPECT_EQ (r->getPostProcessing()->apply (image, &context), 0);
    EXPECT_EQ (sameAs (*image, *expected), "");
}

// Both steps that need the source are switched on, but the filter stands in no graph and the
// context is null. apply() then has to succeed and skip them.
TEST_F (PostProcessingTest, WithoutASourceTheSourceStepsLeaveThePicture)
{
    ResultFilter::Ptr r (new ResultFilter());
    auto& pp = *r->getPostProcessing();
    set (pp, PostProcessing::effectStrength, 0);
    pp.getProperty (PostProcessing::preserveTransparency)->asBoolProperty()->setValue (true);

    auto image = makePicture();
    auto before = copyOf (*image);
    EXPECT_EQ (pp.apply (image, nullptr), 0);
    EXPECT_EQ (sameAs (*image, *before), "");
}

TEST_F (PostProcessingTest, ACancelStopsBetweenSteps)
{
    auto graph = makeGraph (0xff336699u, w, h);
    auto* r = resultOf (*graph);
    // Strength 0 would replace the whole picture with the source colour, so a picture that is
    // unchanged at the end proves that the mixing step did not run.
    set (*r->getPostProcessing(), PostProcessing::effectStrength, 0);

    // This object is not passed to the context below, so it has to be set up before apply() runs
    // and stay alive until it returns.
    TestPipelineState state;
    state.cancelled = true;

    auto image = makePicture();
    auto before = copyOf (*image);
    RenderContext context (r, Rect (w, h));
    // A cancelled run still returns 0; a cancel is not reported as an error.
    EXPECT_EQ (r->getPostProcessing()->apply (image, &context), 0);
    EXPECT_EQ (sameAs (*image, *before), "");   // the source never covered it
}

TEST_F (PostProcessingTest, ChangesInvalidateAndTheCompositeIsAdjusted)
{
    auto graph = makeGraph (0xff336699u, w, h);
    auto* r = resultOf (*graph);
    addColourLayer (*graph, 0xff806040u, w, h);

    auto plain = renderResult (*r, Rect (w, h));
    ASSERT_NE (plain, nullptr);
    // The render has to leave the pin clean, otherwise the dirty check after the change would
    // prove nothing.
    EXPECT_FALSE (r->getOutputPin (0)->isDirty());

    auto& pp = *r->getPostProcessing();
    set (pp, PostProcessing::gamma, -50);
    // The notification is sent by hand here, because it is the reaction to it, a dirty output pin,
    // that is being tested.
    pp.propertyChanged (PostProcessing::gamma, nullptr);
    EXPECT_TRUE (r->getOutputPin (0)->isDirty());

    auto expected = copyOf (*plain);
    // A slider at -50 gives a gamma of 10 to the power of -0.5, about 0.316. Applied to the first
    // render it must match the second, which shows that the adjustment works on the finished
    // composite.
    applyGamma (expected.get(), std::pow (10.0, -0.5), nullptr);
    auto adjusted = renderResult (*r, Rect (w, h));
    ASSERT_NE (adjusted, nullptr);
    EXPECT_EQ (sameAs (*adjusted, *expected), "");
}

TEST_F (PostProcessingTest, SavedAsTheResultFiltersPostprocessingChild)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (1);
    set (*r->getPostProcessing(), PostProcessing::hue, -25);
    set (*r->getPostProcessing(), PostProcessing::effectStrength, 70);

    std::unique_ptr<juce::XmlElement> element;
    ASSERT_EQ (r->saveToXml (element), 0);
    auto* child = element->getChildByName ("postprocessing");
    ASSERT_NE (child, nullptr);
    ASSERT_NE (child->getChildByName ("propertySets"), nullptr);
    // All seven properties are written, including those still at their defaults.
    EXPECT_EQ (child->getChildByName ("propertySets")->getChildByName ("propertySet")->getNumChildElements(), 7);
    EXPECT_EQ (element->getChildByName ("alphamap"), nullptr);

    ResultFilter::Ptr loaded (new ResultFilter());
    loaded->addLayers (1);
    ASSERT_EQ (loaded->loadFromXml (element.get()), 0);
    EXPECT_EQ (loaded->getPostProcessing()->getIntValue (PostProcessing::hue), -25);
    EXPECT_EQ (loaded->getPostProcessing()->getIntValue (PostProcessing::effectStrength), 70);

    // An element without the children leaves the settings and the image mask as they were.
    ResultFilter::Ptr bare (new ResultFilter());
    bare->addLayers (1);
    // 9 is not the default, so the check at the end would notice if loading had reset the
    // settings.
    set (*bare->getPostProcessing(), PostProcessing::sharpen, 9);
    juce::XmlElement plain ("filter");
    plain.setAttribute ("name", "Result");
    ASSERT_EQ (bare->loadFromXml (&plain), 0);
    EXPECT_EQ (bare->getPostProcessing()->getIntValue (PostProcessing::sharpen), 9);
    EXPECT_EQ (bare->getAlphaMap(), nullptr);
}
