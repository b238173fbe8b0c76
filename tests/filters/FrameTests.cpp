// The frame's shared processing: codes, messages, margins at borders, cancellation, whole-output
// filters computing once for simultaneous requests, size-dependent scaling and the calibration.
#include "tests/filters/StyleFixtures.h"
#include "filters/BuiltInFilter.h"
#include "filters/BuiltInImageGenerator.h"
#include "filters/BitmapEditorImageCache.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/result/ResultFilter.h"
#include "tests/kit/ScriptedDialogService.h"
#include "graph/catalogue/FilterFactory.h"
#include <thread>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    /** A frame filter whose kernel is what the test says. */
    class ProbeFilter : public BuiltInFilter
    {
    public:
        // The initialiser list sets input before the body runs initialize(), because createPins()
        // reads it. A virtual call made from this body also reaches the overrides below, which a
        // call from the base constructor could not.
        explicit ProbeFilter (bool withInput = true) : BuiltInFilter ("Probe", "test", 2), input (withInput)
        {
            setFailureText ("Probe algorithm failed.");
            initialize();
        }

        void createPins() override
        {
            // Without an input pin the filter still has its output, so process() can be called on
            // it and answers with code 9.
            if (input)
                BuiltInFilter::createPins();
            else
                addImageOutput ("Output");
        }

        void declareProperties() override
        {
            // The order of declaration fixes the indexes 0 to 3 that the scaling test passes to
            // getProperty(). Radius and Width carry the flag that makes a number follow the size;
            // Count and Ratio are their unscaled counterparts.
            radius = declareInt ("Radius", 4, 1, 100, {}, true);
            count = declareInt ("Count", 4, 0, 100);
            addProperty (new Property (Property::doubleType, new FilterProperty<double> (0.5, 10.5, 2.25, "Width", {}, true, "Width"), true));
            addProperty (new Property (Property::doubleType, new FilterProperty<double> (0.0, 10.0, 3.0, "Ratio", {}, false, "Ratio"), true));
        }

        int process (RenderContext* context) override
        {
            ++processCount;
            // The kernel leaves the pixels alone and only records its image size, so a rendered
            // tile must equal the source's pixels.
            auto kernel = [this] (XImage& image, RenderContext* c)
            {
                {
                    // The lock covers the array alone and is released before the wait. Two kernels
                    // running at once would therefore both be recorded, not hidden by queueing
                    // here.
                    const juce::ScopedLock sl (lock);
                    kernelSizes.add ({ image.getWidth(), image.getHeight() });
                }
                if (waitMs > 0)
                    juce::Thread::sleep (waitMs);
                // The kernel still returns code, which is 0 by default, so the frame has to notice
                // the cancellation from the context and not from the return value.
                if (cancelInKernel)
                    c->setCancelled();
                return code;
            };
            // An area for unset renders takes precedence: margin is ignored once areaWhenUnset has
            // a value.
            if (areaWhenUnset.has_value())
            {
                FrameSteps steps;
                steps.areaWhenUnset = areaWhenUnset;
                return processFrame (context, steps, [&kernel] (FilterWork& work) { return kernel (*work.result, work.context); });
            }
            // A negative margin selects the in-place path. A margin of 0 would already go through
            // processWithMargin().
            return margin < 0 ? processInPlace (context, kernel) : processWithMargin (context, margin, kernel);
        }

        IntHandle radius, count;
        bool input;
        int margin = -1, code = 0, waitMs = 0;
        bool cancelInKernel = false;
        std::optional<juce::Rectangle<int>> areaWhenUnset;
        // Atomic because the test with simultaneous requests can reach process() from two threads.
        std::atomic<int> processCount { 0 };
        juce::CriticalSection lock;
        juce::Array<juce::Point<int>> kernelSizes;
    };

    // A source reading the test photo, connected to the probe. The members are public so that a
    // test can change the probe's behaviour before the first pull.
    struct ProbeGraph
    {
        explicit ProbeGraph (juce::ReferenceCountedObjectPtr<ProbeFilter> p = new ProbeFilter()) : probe (p)
        {
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            EXPECT_EQ (0, createFilter (0, &source));
            graph->addFilter (source.get());
            graph->addFilter (probe.get());
            // A probe built without an input has no pin 0 to connect.
            if (probe->getInputPin (0) != nullptr)
                EXPECT_EQ (0, graph->connectPins (source->getOutputPin (0), probe->getInputPin (0)));
            EXPECT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (test::writeFilterPhoto().getFullPathName(), {}, {}, 0, nullptr));
        }

        std::unique_ptr<XImage> pull (juce::Rectangle<int> r)    { return probe->getOutputPin (0)->getResult (r); }

        // env and listener are declared before graph because the graph is given pointers to both.
        // Members are destroyed in reverse order, so the two outlive this reference to the graph.
        test::TestRenderEnvironment env { 800, 600 };
        test::RecordingListener listener;
        GraphManager::Ptr graph;
        GenericFilter::Ptr source;
        juce::ReferenceCountedObjectPtr<ProbeFilter> probe;
    };
}

TEST_F (FilterTest, CodesAndMessagesOfTheFrame)
{
    {   // A missing input pin is 9; an unconnected one is 1; neither stores nor says anything.
        // These two probes belong to no graph and process() is called directly, so the codes are
        // seen as returned and not as a null tile.
        juce::ReferenceCountedObjectPtr<ProbeFilter> noPin (new ProbeFilter (false));
        RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 10, 10));
        EXPECT_EQ (9, noPin->process (&context));

        juce::ReferenceCountedObjectPtr<ProbeFilter> unconnected (new ProbeFilter());
        EXPECT_EQ (1, unconnected->process (&context));
        EXPECT_TRUE (unconnected->kernelSizes.isEmpty());
    }
    {   // A kernel's code goes to the graph's listeners with the failure text and comes back.
        ProbeGraph g;
        g.probe->code = 7;
        EXPECT_EQ (nullptr, g.pull ({ 0, 0, 50, 50 }));
        // The entry ends with the filter's name, the kernel's code and the text given to
        // setFailureText().
        EXPECT_TRUE (g.listener.log.contains ("message 0 Probe 7 Probe algorithm failed.")) << g.listener.log.joinIntoString ("\n");
    }
    {   // A cancel inside the kernel stores nothing and sends no message.
        ProbeGraph g;
        g.probe->cancelInKernel = true;
        EXPECT_EQ (nullptr, g.pull ({ 0, 0, 50, 50 }));
        // Joining the log makes this a substring search over all entries, so a message with
        // whatever code or text would be found.
        EXPECT_FALSE (g.listener.log.joinIntoString ("\n").contains ("message"));
    }
}

TEST_F (FilterTest, ARenderThatNamesNoAreaWorksTheFiltersOwnAreaOrNothing)
{
    struct Case { std::optional<juce::Rectangle<int>> whenUnset; int code; std::optional<juce::Point<int>> kernelSize; };
    const Case cases[] = {
        { std::nullopt,                         1, std::nullopt },
        { juce::Rectangle<int> (0, 0, 30, 20),  0, juce::Point<int> (30, 20) },
    };
    for (const auto& c : cases)
    {
        ProbeGraph g;
        g.probe->areaWhenUnset = c.whenUnset;
        // A null context is the render that names no area. The probe's input is connected here, so
        // the code 1 of the first case comes from the absent area and not from an absent
        // connection.
        EXPECT_EQ (c.code, g.probe->process (nullptr));
        ASSERT_EQ (c.kernelSize.has_value() ? 1 : 0, g.probe->kernelSizes.size());
        if (c.kernelSize.has_value())
            EXPECT_EQ (*c.kernelSize, g.probe->kernelSizes.getFirst());
    }
    {   // A render that names its area keeps it.
        ProbeGraph g;
        g.probe->areaWhenUnset = juce::Rectangle<int> (0, 0, 30, 20);
        // The 12 x 8 area differs from the 30 x 20 fallback, so the recorded size tells which of
        // the two was used.
        RenderContext context (nullptr, juce::Rectangle<int> (5, 5, 12, 8));
        EXPECT_EQ (0, g.probe->process (&context));
        ASSERT_EQ (1, g.probe->kernelSizes.size());
        EXPECT_EQ (juce::Point<int> (12, 8), g.probe->kernelSizes.getFirst());
    }
}

TEST_F (FilterTest, AMarginFilterAtTheBorderPullsOnlyTheGrownPartInsideAndStoresTheRequest)
{
    ProbeGraph g;
    g.probe->margin = 5;

    // kernelSize is the request grown by 5 on each side and cut to the output. For the last case x
    // runs from 275 to 300 and y from 185 to 200, which gives 25 x 15.
    struct Case { juce::Rectangle<int> request; juce::Point<int> kernelSize; };
    const Case cases[] {
        { { 0, 0, 40, 30 },     { 45, 35 } },     // top-left corner: grown only right and down
        { { 100, 80, 40, 30 },  { 50, 40 } },     // inside: grown on every side
        { { 280, 190, 20, 10 }, { 25, 15 } },     // bottom-right corner of the 300 x 200 output
    };
    for (auto& c : cases)
    {
        // Cleared for each case, so that the single entry expected below belongs to this request.
        g.probe->kernelSizes.clear();
        auto tile = g.pull (c.request);
        ASSERT_NE (tile, nullptr);
        EXPECT_EQ (c.request.getWidth(), tile->getWidth());
        EXPECT_EQ (c.request.getHeight(), tile->getHeight());
        ASSERT_EQ (1, g.probe->kernelSizes.size());
        EXPECT_EQ (c.kernelSize, g.probe->kernelSizes[0]);

        // The stored tile is the source's own pixels of the request (the kernel changed nothing).
        auto expected = g.source->getOutputPin (0)->getResult (c.request);
        // The size alone would not reveal a margin trimmed at the wrong offset. The inner request
        // must be cut from (5, 5) of the grown image, the top-left one from (0, 0).
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *tile));
    }
}

TEST_F (FilterTest, AWholeOutputFilterComputesOnceForSimultaneousRequests)
{
    ProbeGraph g;
    g.probe->setPartialRendering (false);
    // The wait keeps the first computation running long enough for the other request to arrive
    // during it.
    g.probe->waitMs = 100;

    std::unique_ptr<XImage> a, b;
    std::thread other ([&] { a = g.pull ({ 0, 0, 100, 100 }); });
    // The two rectangles do not overlap, so one computation can serve both only if it covers the
    // whole output. Which thread comes first does not matter.
    b = g.pull ({ 150, 100, 100, 100 });
    // a is written by the other thread and may be read only after this join.
    other.join();

    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (1, g.probe->processCount.load());
    ASSERT_EQ (1, g.probe->kernelSizes.size());
    EXPECT_EQ (juce::Point<int> (300, 200), g.probe->kernelSizes[0]);
}

TEST_F (FilterTest, ScalingTouchesOnlySizeDependentNumbers)
{
    juce::ReferenceCountedObjectPtr<ProbeFilter> probe (new ProbeFilter());
    probe->scaleSizeProperties (2.0);

    auto* radius = probe->getProperty (0)->asIntProperty();
    EXPECT_EQ (8, radius->getValue());
    // The range and the default scale along with the value: the maximum goes from 100 to 200 and
    // the default from 4 to 8.
    EXPECT_EQ (200, radius->getMaximum());
    EXPECT_EQ (8, radius->getDefault());
    EXPECT_EQ (4, probe->getProperty (1)->asIntProperty()->getValue());
    auto* width = probe->getProperty (2)->asDoubleProperty();
    EXPECT_DOUBLE_EQ (4.5, width->getValue());
    EXPECT_DOUBLE_EQ (1.0, width->getMinimum());    // rounded down to a whole number
    EXPECT_DOUBLE_EQ (21.0, width->getMaximum());   // rounded up
    EXPECT_DOUBLE_EQ (3.0, probe->getProperty (3)->asDoubleProperty()->getValue());

    // The handles read a scaled value above the declared maximum as it is (up to the scaled
    // maximum), and keep the declared minimum; other numbers keep their declared range.
    const struct { double factor; int stored, readRadius; } cases[] = {
        { 6.0, 450, 450 }, { 6.0, 700, 600 }, { 0.25, 0, 1 }, { 0.25, 60, 60 } };
    // At factor 6 Radius has a scaled maximum of 600, so 450 is read unchanged and 700 as 600. At
    // factor 0.25 the scaled maximum would be 25, yet 60 is still read, as it lies within the
    // declared 100; a stored 0 is read as the declared minimum 1.
    for (const auto& c : cases)
    {
        juce::ReferenceCountedObjectPtr<ProbeFilter> scaled (new ProbeFilter());
        scaled->scaleSizeProperties (c.factor);
        scaled->getProperty (0)->asIntProperty()->setValue (c.stored);
        scaled->getProperty (1)->asIntProperty()->setValue (c.stored);
        EXPECT_EQ (c.readRadius, scaled->radius.value()) << c.factor << " " << c.stored;
        // Count keeps its range of 0 to 100, so a stored 450 reads as 100. The stored values are
        // not negative, so the upper limit is the only one to apply.
        EXPECT_EQ (juce::jmin (c.stored, 100), scaled->count.value()) << c.factor << " " << c.stored;
    }
}

TEST_F (FilterTest, CalibrationShowsItsRatioThroughTheDialogService)
{
    EXPECT_EQ ("Calculated time multiplier constant is: 1.500000", BuiltInFilter::formatCostConstantMessage (1.5));

    // Declared before the scope that installs it, so it is still alive when that scope ends.
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    // Both frames: a filter (Invert) and a generator (White noise), each timing its own test run.
    for (const int type : { 2, 36 })
    {
        // The answer is queued before the calibration opens its dialog.
        script.addAnswer (1);
        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (type, &filter));
        // The script serves both passes and keeps its earlier calls, so the new dialog is counted
        // from here.
        const auto calls = script.getCalls().size();
        const double ratio = type == 2 ? showCostConstantCalibration (dynamic_cast<BuiltInFilter&> (*filter))
                                       : showCostConstantCalibration (dynamic_cast<BuiltInImageGenerator&> (*filter));
        // The ratio comes from timing and varies between runs. Only its sign is checked, and the
        // expected message is built from the returned value.
        EXPECT_GT (ratio, 0.0) << type;
        ASSERT_EQ (calls + 1, script.getCalls().size()) << type;
        EXPECT_EQ ("Quillmont", script.getCalls().back().title);
        EXPECT_EQ (BuiltInFilter::formatCostConstantMessage (ratio), script.getCalls().back().message);
    }
}

TEST_F (FilterTest, ThePaintedImageItemIsRenewedOnlyWhenItsSizeChanges)
{
    constexpr int id = 987654;
    auto& cache = *ImageCacheManager::getInstance();
    XImage small (40, 30, false), large (64, 48, false);
    fillImage (small, juce::Colours::red, nullptr);
    fillImage (large, juce::Colours::blue, nullptr);

    storeImageInCache (id, small);
    auto stored = cache.getImageCopy (id);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (small, *stored));

    storeImageInCache (id, large);   // another size: a new item of that size
    int w = 0, h = 0;
    ASSERT_TRUE (cache.getItemSize (id, w, h));
    EXPECT_EQ (64, w);
    EXPECT_EQ (48, h);
    // Fetched again, because the earlier result holds the red 40 x 30 picture.
    stored = cache.getImageCopy (id);
    EXPECT_EQ (0, test::maxChannelDifference (large, *stored));
    // The cache is a shared instance that outlives the test, so the item is taken out again.
    cache.removeItem (id);
}
