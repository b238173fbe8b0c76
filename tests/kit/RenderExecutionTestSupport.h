#pragma once

// Filters, callbacks and a small scene for the tests of render execution, result files and the
// render queue: a generator whose pixels say where they are, computed row by row, a result filter
// that passes its first layer through, filters that are slow or throw, callbacks that record every
// call in order and assemble the tiles, and a variation of objects.

#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderOrderGenerator.h"
#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/RenderResultFiles.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/TestImages.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>

namespace quill::test
{
    /** The render tests' generator: tagged 7, row by row (progress, cancellation, delay). */
    class PositionGenerator : public TestGenerator
    {
    public:
        PositionGenerator (int w, int h) : TestGenerator (w, h, generatorKind, pixelTag, true) {}

        static constexpr int pixelTag = 7;
    };

    /** The pixel PositionGenerator computes at a position. */
    inline juce::uint32 positionPixel (int x, int y) noexcept { return taggedGeneratorPixel (x, y, PositionGenerator::pixelTag); }

    /** A generator that holds its computation until the test opens it or the render is
        cancelled (or a safety limit of 20 s passes). */
    class GateGenerator : public PositionGenerator
    {
    public:
        GateGenerator (int w, int h) : PositionGenerator (w, h)
        {
            onProcess = [this] (RenderContext* context)
            {
                ++entered;
                const auto limit = juce::Time::getMillisecondCounter() + 20000;

                while (! open.load() && ! RenderContext::isCancelled (context) && juce::Time::getMillisecondCounter() < limit)
                    juce::Thread::sleep (1);
            };
        }

        std::atomic<bool> open { false };
        std::atomic<int> entered { 0 };
    };

    /** A result filter (kind 5) with layer inputs whose output is its first layer. */
    class PassResult : public TestJoin
    {
    public:
        explicit PassResult (int layers) : TestJoin (layers, "Result") { setKind (resultKind); }
    };

    /** A result filter with an image mask: the mask makes every pixel with x + y odd (in the
        filter's own coordinates) transparent. */
    class MaskedResult : public PassResult, public IRenderAlphaMapSource
    {
    public:
        MaskedResult() : PassResult (1) {}

        void applyAlphaMap (XImage& image, Rect area, RenderContext*) override
        {
            ++maskCalls;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (((area.getX() + x + area.getY() + y) & 1) != 0)
                        image.setPixelWord (x, y, 0);
        }

        std::atomic<int> maskCalls { 0 };
    };

    /** A source whose output is a given image. */
    class FixedImageSource : public CountingFilter
    {
    public:
        explicit FixedImageSource (std::unique_ptr<XImage> picture)
            : CountingFilter ("Fixed", "render test"), image (std::move (picture))
        {
            setKind (sourceKind);
            initialize();
        }

        void createPins() override { addImagePins (false); }

        bool isImageGenerator() override { return true; }
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return image->getBounds(); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            auto part = cropImageToArea (context, image.get(), image->getBounds(), area);
            getImageOutput()->storeImage (part.get(), area);
            return 0;
        }

        std::unique_ptr<XImage> image;
    };

    /** The last entry, empty for none. */
    inline juce::String lastOf (const juce::StringArray& strings)
    {
        return strings.isEmpty() ? juce::String() : strings[strings.size() - 1];
    }

    //==============================================================================
    /** Lines recorded from any thread, read as a copy. */
    struct EventLog
    {
        void add (const juce::String& e)          { const juce::ScopedLock sl (lock); entries.add (e); }
        juce::StringArray get() const             { const juce::ScopedLock sl (lock); return entries; }
        int indexOf (const juce::String& e) const { return get().indexOf (e); }

    private:
        mutable juce::CriticalSection lock;
        juce::StringArray entries;
    };

    /** Callbacks that record every call in order and paste the delivered tiles into an image. */
    class RecordingCallbacks : public IRenderCallbacks
    {
    public:
        explicit RecordingCallbacks (int renderMode = 0) : mode (renderMode) {}

        void tileRendered (const XImage* tile, Rect rect, OutputPin* pin) override
        {
            const juce::ScopedLock sl (lock);
            events.add ("tile");
            tiles.add (rect);
            tilePins.add (pin);

            if (tileCheck)
                tileCheck (*tile, rect);

            if (image != nullptr && tile != nullptr)
                copyImageArea (image.get(), rect.getX(), rect.getY(), tile, 0, 0, tile->getWidth(), tile->getHeight(), nullptr);
        }

        void progressChanged (double progress, OutputPin*, const juce::String& message) override
        {
            const juce::ScopedLock sl (lock);
            events.add ("progress");
            progressValues.add (progress);
            messages.add (message);
        }

        void renderStarted (int w, int h, int reserved, OutputPin* pin) override
        {
            if (journal != nullptr)
                journal->add (name + " started");

            const juce::ScopedLock sl (lock);
            events.add ("started " + juce::String (w) + "x" + juce::String (h));
            reservedValues.add (reserved);
            startedPin = pin;

            if (w > 0 && h > 0)
                image = std::make_unique<XImage> (w, h, true);
        }

        void renderReset() override                             { record ("reset"); }

        void renderFinished (bool cancelled, OutputPin*) override
        {
            if (onFinished)
                onFinished();

            record (cancelled ? "finished cancelled" : "finished");

            if (journal != nullptr)
                journal->add (name + (cancelled ? " cancelled" : " finished"));

            finishedCount++;
        }

        int getRenderMode() override                            { return mode.load(); }
        void renderQueued() override                            { record ("queued"); }
        void setRenderItem (IRenderItem* item) override         { record ("setItem"); lastItem = item; }
        void clearRenderItem (IRenderItem*) override            { record ("clearItem"); }
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return owner; }
        juce::String getName() override                         { return "recording"; }

        void record (const juce::String& event)   { events.add (event); }
        juce::StringArray getEvents() const       { return events.get(); }

        /** The events without the tiles and progress reports. */
        juce::StringArray getLifecycle() const
        {
            juce::StringArray out;

            for (auto& e : getEvents())
                if (e != "tile" && e != "progress")
                    out.add (e);

            return out;
        }

        int count (const juce::String& event) const
        {
            int n = 0;

            for (auto& e : getEvents())
                n += e == event ? 1 : 0;

            return n;
        }

        bool waitForFinish (int ms = 20000)
        {
            return runMessageLoopUntil ([this] { return finishedCount.load() > 0; }, ms);
        }

        /** A log shared by several callbacks: "<name> started", "<name> finished" or "<name> cancelled". */
        using Journal = EventLog;

        std::atomic<int> mode;
        std::atomic<int> finishedCount { 0 };
        Journal* journal = nullptr;
        juce::String name;
        std::atomic<IRenderItem*> lastItem { nullptr };
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> owner;
        std::function<void()> onFinished;
        std::function<void (const XImage&, Rect)> tileCheck;

        EventLog events;
        mutable juce::CriticalSection lock;
        juce::StringArray messages;
        juce::Array<Rect> tiles;
        juce::Array<OutputPin*> tilePins;
        juce::Array<double> progressValues;
        juce::Array<int> reservedValues;
        OutputPin* startedPin = nullptr;
        std::unique_ptr<XImage> image;
    };

    //==============================================================================
    /** A scene object over a graph. */
    class TestRenderObject : public IRenderSceneObject
    {
    public:
        explicit TestRenderObject (GraphManager* g = nullptr) : graph (g) {}

        GraphManager* getGraphManager() override    { return graph.get(); }
        juce::Uuid getGlobalId() override           { return id; }
        float getX() override                       { return x; }
        float getY() override                       { return y; }
        float getZ() override                       { return z; }
        int getBlendingMode() override              { return blendMode; }
        float getOpacity() override                 { return opacity; }
        int getCategory() override                  { return category; }
        bool isVisible() override                   { return visible; }
        void setFinalRenderPosition (float fx, float fy, float fz) override { finalX = fx; finalY = fy; finalZ = fz; }
        void getFinalRenderPosition (float& fx, float& fy, float& fz) override { fx = finalX; fy = finalY; fz = finalZ; }

        GraphManager::Ptr graph;
        juce::Uuid id;
        float x = 0, y = 0, z = 0;
        float finalX = -1, finalY = -1, finalZ = -1;
        int blendMode = 1;
        float opacity = 1.0f;
        int category = 1;
        bool visible = true;
    };

    class TestCanvas : public IRenderCanvasSetup
    {
    public:
        TestCanvas (float w, float h) : width (w), height (h) {}

        float getScaledWidth() override               { return width; }
        float getScaledHeight() override              { return height; }
        float getPreviewScale() override              { return scale; }
        const XImage* getBackgroundImage() override   { return background.get(); }
        int getBackgroundType() override              { return backgroundType; }

        float width, height, scale = 1.0f;
        std::unique_ptr<XImage> background;
        int backgroundType = transparentBackground;
    };

    /** A variation of test objects; every object counts as an image object and is rendered when
        visible, in list order (back to front). */
    class TestVariation : public IRenderVariation
    {
    public:
        explicit TestVariation (float w = 0, float h = 0) : canvas (w, h) {}

        int getNumObjects() override                        { return objects.size(); }
        IRenderSceneObject* getObject (int i) override      { return objects[i]; }

        void collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<IRenderSceneObject*>& out) override
        {
            lastCollectMode = (int) mode;
            lastCollectFinal = finalRender;

            for (auto* o : objects)
                if (o->isVisible())
                    out.add (o);
        }

        void collectFinalRenderObjects (juce::Array<IRenderSceneObject*>& out) override
        {
            for (auto* o : objects)
                out.add (o);
        }

        void collectImageObjects (juce::Array<IRenderSceneObject*>& out) override
        {
            for (auto* o : objects)
                if ((o->getCategory() & 1) != 0)
                    out.add (o);
        }

        void switchToFullScale() override
        {
            if (throwOnFullScale)
                throw ImageCacheException ("Not enough memory to handle this image.", "CacheSupportedObject", 97);

            ++fullScaleCalls;
            record ("fullScale");
        }

        void restorePreviewScale() override
        {
            ++restoreCalls;
            restoredOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            record ("restore");
        }

        void saveFinalRenderResultFiles (const juce::String& folder) override;

        IRenderCanvasSetup* getCanvasSetup() override       { return &canvas; }

        void record (const juce::String& e)   { events.add (e); }
        juce::StringArray getEvents() const   { return events.get(); }

        TestCanvas canvas;
        juce::OwnedArray<TestRenderObject> objects;
        std::atomic<int> fullScaleCalls { 0 }, restoreCalls { 0 };
        std::atomic<bool> restoredOnMessageThread { false };
        bool throwOnFullScale = false;
        std::atomic<int> lastCollectMode { -1 };
        std::atomic<bool> lastCollectFinal { false };
        EventLog events;
    };

    //==============================================================================
    /** A display component that counts what the manager asks of it. */
    class TestDisplay : public IRenderDisplayComponent
    {
    public:
        int getRenderPriority (OutputPin*, IRenderCallbacks*) override                  { return pinPriority; }
        int getVariationRenderPriority (IRenderVariation*, IRenderCallbacks*) override  { return variationPriority; }
        void refreshRenderDisplay() override
        {
            refreshTimes.add (juce::Time::getMillisecondCounterHiRes());
        }
        void renderNodePreviews() override                                              { ++nodePreviewRequests; }

        int pinPriority = 16, variationPriority = 32;
        juce::Array<double> refreshTimes;
        int nodePreviewRequests = 0;
    };

    //==============================================================================
    /** The tiling of the render tests: 4 workers, 128 x 128 tiles (the smallest the generator
        takes) in rows, for previews and final renders alike. */
    inline void useTestTileOrder()
    {
        auto& order = *RenderOrderGenerator::getInstance();
        order.setNumThreads (4);
        order.setAlgorithm (RenderOrderGenerator::linear);
        order.setPreviewTileWidth (128);
        order.setPreviewTileHeight (128);
        order.setFinalTileWidth (128);
        order.setFinalTileHeight (128);
    }

    /** The common set-up: a fresh pipeline per test, a fixed worker count and tile order, a
        scripted dialog service; the pipeline's singletons are destroyed afterwards. */
    class RenderTest : public ::testing::Test
    {
    protected:
        // The objects' graphs hold the test's own filters only, without the engine's result filter.
        const GraphManager::InstalledResultFilterFactory::Scoped noResultFilter { nullptr };

        void SetUp() override
        {
            useTestTileOrder();
            RenderExecutionThread::getInstance();
        }

        void TearDown() override
        {
            RenderManager::resetForTesting();
            RenderExecutionThread::resetForTesting();
            RenderSuspendGuard::exchangeSuspendCount (0);
        }

        /** generator (w x h) -> invert (margin) -> result; answers the invert filter. */
        struct Chain
        {
            juce::ReferenceCountedObjectPtr<PositionGenerator> generator;
            juce::ReferenceCountedObjectPtr<TestInvert> invert;
            GenericFilter::Ptr result;
        };

        static Chain makeChain (int w, int h, int margin = 3)
        {
            Chain c;
            c.generator = new PositionGenerator (w, h);
            c.invert = new TestInvert (margin);
            c.result = new PassResult (1);
            c.generator->invalidate();
            EXPECT_EQ (link (*c.generator, *c.invert), 0);
            EXPECT_EQ (link (*c.invert, *c.result), 0);
            return c;
        }

        static bool waitUntil (std::function<bool()> condition, int ms = 20000)
        {
            return runMessageLoopUntil (std::move (condition), ms);
        }

        /** Callbacks that live until the pipeline is gone: queued requests outlive a test's body. */
        RecordingCallbacks& newCallbacks (int mode = 0) { return *ownedCallbacks.add (new RecordingCallbacks (mode)); }

        juce::OwnedArray<RecordingCallbacks> ownedCallbacks;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };

    inline void TestVariation::saveFinalRenderResultFiles (const juce::String& folder)
    {
        record ("save");
        writeFinalRenderResultFiles (*this, folder);
    }
}
