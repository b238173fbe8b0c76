/*
 * Builds small render graphs with predictable pixels and records what the render pipeline does
 * with them. A filter's process() calls begin() for the requested area, fetches its input through
 * a pin, and stores an image of exactly that area on its output. RecordingCallbacks receives the
 * tiles and events, which may come from render threads, so its lists are kept under a lock, and
 * tests wait on an atomic finish counter. The scene classes stand in for a variation with its
 * objects and canvas. RenderTest ties it together: it fixes the tile settings before each test and
 * deletes the pipeline's singletons after it.
 */
#pragma once

// Filters, callbacks and a small scene for the tests of render execution, result files and the
// render queue: a generator whose pixels say where they are, a per-pixel inversion with a margin,
// a result filter that passes its first layer through, filters that are slow or throw, callbacks
// that record every call in order and assemble the tiles, and a variation of objects.

#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderOrderGenerator.h"
#include "graph/GraphManager.h"
#include "graph/cache/ImageCacheManager.h"
#include "graph/RenderResultFiles.h"
#include "model/filter/GenericFilter.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "foundation/DialogService.h"
#include "tests/common/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>

namespace quill::test
{
    using Rect = juce::Rectangle<int>;

    /** The generator's pixel at a position: opaque, each channel a different function. */
    inline juce::uint32 positionPixel (int x, int y) noexcept
    {
        // Red and green repeat every 256 pixels, and blue tells the 256 x 256 blocks apart. At
        // (300, 10) red is 44, green 10 and blue 1 * 16 + 0 * 3 + 7 = 23, giving 0xff2c0a17. No
        // two positions below 4096 in x and y share a pixel, so a misplaced tile shows up.
        return 0xff000000u | ((juce::uint32) (x & 0xff) << 16) | ((juce::uint32) (y & 0xff) << 8)
             | (juce::uint32) (((x >> 8) * 16 + (y >> 8) * 3 + 7) & 0xff);
    }

    inline juce::uint32 invertedPixel (juce::uint32 p) noexcept
    {
        // Keeps the alpha and flips the other three bytes: 0xff2c0a17 becomes 0xffd3f5e8. Applying
        // it twice gives the first pixel back.
        return (p & 0xff000000u) | (~p & 0x00ffffffu);
    }

    /** The base of the test filters: one image output, optional image inputs, and hooks. */
    class RenderTestFilter : public GenericFilter
    {
    public:
        // Does not call initialize(); that is left to the derived constructors, which run when
        // inputs has been set and createPins() can read it.
        RenderTestFilter (const juce::String& name, int numInputs) : GenericFilter (name, "render test"), inputs (numInputs) {}

        void declareProperties() override {}

        void createPins() override
        {
            // The pins are added in order, so layer or input i is found at getInputPin (i), which
            // link() and the process methods count on. With no inputs the loop adds nothing.
            for (int i = 0; i < inputs; ++i)
            {
                InputPin::Ptr in (new InputPin (this, "Input " + juce::String (i)));
                in->setType (PinType::image, 1);
                addInputPin (in.get());
            }

            ImageOutputPin::Ptr out (new ImageOutputPin (this, "Output"));
            out->setType (PinType::image, 1);
            addOutputPin (out.get());
        }

        ImageOutputPin* output()       { return dynamic_cast<ImageOutputPin*> (getOutputPin (0)); }

        /** Called at the start of every process (a test may block, sleep or throw here). */
        std::function<void (RenderContext*)> onProcess;
        // Atomic because tiles may be computed on several threads at once, while the test reads
        // the count from its own.
        std::atomic<int> processCount { 0 };

    protected:
        // The common start of every process(). It answers false when there is no area or an empty
        // one, and the caller then returns 0 without storing anything; area is written only when
        // the answer is true.
        bool begin (RenderContext* context, Rect& area)
        {
            // Counted before the hook runs, so a call that blocks or throws in the hook is still
            // counted.
            ++processCount;

            if (onProcess)
                onProcess (context);

            auto a = RenderContext::getArea (context);

            if (! a.has_value() || a->isEmpty())
                return false;

            area = *a;
            return true;
        }

        const int inputs;
    };

    /** Pixels from nothing: positionPixel at every position of its w x h output. Reports one
        progress unit per pixel, row by row. */
    class PositionGenerator : public RenderTestFilter
    {
    public:
        PositionGenerator (int w, int h) : RenderTestFilter ("Generator", 0), width (w), height (h)
        {
            // The kind is set before initialize(), as in the other filters here that have a kind
            // of their own.
            setKind (generatorKind);
            initialize();
        }

        bool isImageGenerator() override { return true; }
        // The answer is the whole picture whatever area is asked for, since the size of a
        // generator does not depend on the request.
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return Rect (width, height); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            // The image is only as large as the requested area and starts at (0, 0). The area's
            // origin is added when the pixel is computed, so neighbouring tiles fit together
            // without a seam.
            XImage image (area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* row = image.getLine (y);

                for (int x = 0; x < area.getWidth(); ++x)
                    row[x] = positionPixel (area.getX() + x, area.getY() + y);

                // Makes the generator slow when a test needs time to cancel or to watch progress;
                // 0 means no delay.
                if (rowDelayMs > 0)
                    juce::Thread::sleep (rowDelayMs);

                // One report per row, worth the row's width, so a 128 x 128 tile reports 128 times
                // and adds up to 16384 units.
                RenderContext::reportProgress (context, area.getWidth());

                // Looked at after every row, so a cancel takes effect within one row. The
                // half-filled image is dropped and never reaches the output pin.
                if (RenderContext::isCancelled (context))
                    return 0;
            }

            output()->storeImage (&image, area);
            return 0;
        }

        const int width, height;
        int rowDelayMs = 0;
    };

    /** Inverts colours, reading its input with a margin as neighbourhood filters do. */
    class MarginInvert : public RenderTestFilter
    {
    public:
        explicit MarginInvert (int m) : RenderTestFilter ("Invert", 1), margin (m) { initialize(); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            // The input is requested with the margin around the area although the inversion needs
            // no neighbours. This makes the pipeline deal with requests that reach beyond a tile.
            auto needed = getRequiredArea (area, margin);
            auto* in = getInputPin (0);
            auto input = in != nullptr ? in->getResult (needed) : nullptr;

            // No input pin or no result for it is an error, answered with 1, unlike an empty area,
            // which counts as done.
            if (input == nullptr)
                return 1;

            // Cuts the margin off again, so the stored image matches area and the pixels do not
            // depend on the margin chosen.
            auto image = cropImageToArea (context, input.get(), needed, area);

            for (int y = 0; y < image->getHeight(); ++y)
                for (int x = 0; x < image->getWidth(); ++x)
                    image->setPixelWord (x, y, invertedPixel (image->getPixelWord (x, y)));

            // Checked before storing, so that a cancelled render leaves no result on the output.
            if (RenderContext::isCancelled (context))
                return 0;

            output()->storeImage (image.get(), area);
            return 0;
        }

        const int margin;
    };

    /** A generator that holds its computation until the test opens it or the render is
        cancelled (or a safety limit of 20 s passes). */
    class GateGenerator : public PositionGenerator
    {
    public:
        GateGenerator (int w, int h) : PositionGenerator (w, h)
        {
            // The gate sits in the onProcess hook, so a test that sets its own hook on this filter
            // replaces the gate.
            onProcess = [this] (RenderContext* context)
            {
                // Raised before the wait starts, so a test can wait for it and then know that a
                // render is being held inside this filter.
                ++entered;
                const auto limit = juce::Time::getMillisecondCounter() + 20000;

                // Sleeps in steps of 1 ms so that an opened gate or a cancel is noticed quickly.
                // After the wait the normal computation goes on; if the render was cancelled, it
                // stops after its first row.
                while (! open.load() && ! RenderContext::isCancelled (context) && juce::Time::getMillisecondCounter() < limit)
                    juce::Thread::sleep (1);
            };
        }

        // Stays open once set, so later computations pass straight through.
        std::atomic<bool> open { false };
        std::atomic<int> entered { 0 };
    };

    /** A result filter (kind 5) with layer inputs whose output is its first layer. */
    class PassResult : public RenderTestFilter
    {
    public:
        // Creates one input per layer, but process() reads only input 0; further layers exist to
        // be connected, not to be seen.
        explicit PassResult (int layers) : RenderTestFilter ("Result", layers)
        {
            setKind (resultKind);
            initialize();
        }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            // The layer is asked for exactly the area being rendered, so its image can be stored
            // as it is, without cropping.
            auto* in = getInputPin (0);
            auto input = in != nullptr ? in->getResult (area) : nullptr;

            if (input == nullptr)
                return 1;

            output()->storeImage (input.get(), area);
            return 0;
        }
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

            // The image's own pixels count from (0, 0), so the area's origin is added to keep the
            // pattern the same however the picture is cut into tiles. In an area at (128, 0),
            // local pixel (1, 0) is x + y = 129, odd, and is cleared.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (((area.getX() + x + area.getY() + y) & 1) != 0)
                        image.setPixelWord (x, y, 0);
        }

        // Atomic so that a test can read it while masks may still be applied on other threads.
        std::atomic<int> maskCalls { 0 };
    };

    /** A source whose output is a given image. */
    class FixedImageSource : public RenderTestFilter
    {
    public:
        // Takes over the picture, which must not be null because its bounds are read without a
        // check. It is in place before initialize() runs in the body.
        explicit FixedImageSource (std::unique_ptr<XImage> picture)
            : RenderTestFilter ("Fixed", 0), image (std::move (picture))
        {
            setKind (sourceKind);
            initialize();
        }

        bool isImageGenerator() override { return true; }
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return image->getBounds(); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            // Both areas are in the picture's coordinates, so the part that belongs to the
            // requested area is cut out before storing.
            auto part = cropImageToArea (context, image.get(), image->getBounds(), area);
            output()->storeImage (part.get(), area);
            return 0;
        }

        std::unique_ptr<XImage> image;
    };

    /** A pixel image of one colour. */
    inline std::unique_ptr<XImage> filledImage (int w, int h, juce::uint32 word)
    {
        // The word is written unchanged into every pixel, so a colour with transparency has to be
        // passed already premultiplied.
        auto image = std::make_unique<XImage> (w, h, false);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, word);

        return image;
    }

    /** The last entry, empty for none. */
    inline juce::String lastOf (const juce::StringArray& strings)
    {
        return strings.isEmpty() ? juce::String() : strings[strings.size() - 1];
    }

    /** Makes a filter's output area (w x h at the origin) through the pins: an invalidation. */
    inline void giveArea (GenericFilter& filter, int w, int h)
    {
        // Lets a filter have an area without computing any pixels. The filter must already have
        // its output pin 0.
        filter.getOutputPin (0)->invalidate (Rect (w, h));
    }

    /** Connects output 0 of `from` to input `index` of `to`. */
    inline int link (GenericFilter& from, GenericFilter& to, int index = 0)
    {
        // Hands back the code of connect(), where 0 is success. Both pins must exist, so the
        // filters have to be initialised first.
        return from.getOutputPin (0)->connect (to.getInputPin (index));
    }

    //==============================================================================
    /** Callbacks that record every call in order and paste the delivered tiles into an image. */
    class RecordingCallbacks : public IRenderCallbacks
    {
    public:
        // The mode given here is what getRenderMode() answers until a test changes it; it is
        // atomic so that this can happen while a render is running.
        explicit RecordingCallbacks (int renderMode = 0) : mode (renderMode) {}

        void tileRendered (const XImage* tile, Rect rect, OutputPin* pin) override
        {
            // Held through the check and the paste as well, so a tileCheck is never run by two
            // threads at once and may use plain variables of the test.
            const juce::ScopedLock sl (lock);
            events.add ("tile");
            tiles.add (rect);
            tilePins.add (pin);

            if (tileCheck)
                tileCheck (*tile, rect);

            // Pastes only after renderStarted() has made an image. The tile's own pixel (0, 0)
            // goes to the corner of rect, which puts the tiles together into the whole picture.
            if (image != nullptr && tile != nullptr)
                copyImageArea (image.get(), rect.getX(), rect.getY(), tile, 0, 0, tile->getWidth(), tile->getHeight(), nullptr);
        }

        void progressChanged (double progress, OutputPin*, const juce::String& message) override
        {
            const juce::ScopedLock sl (lock);
            events.add ("progress");
            // Value and message are added in the same call, so equal indices in the two lists
            // belong together.
            progressValues.add (progress);
            messages.add (message);
        }

        void renderStarted (int w, int h, int reserved, OutputPin* pin) override
        {
            // Written before this object's own lock is taken, so the journal's lock and this one
            // are not held at the same time here.
            if (journal != nullptr)
                journal->add (name + " started");

            const juce::ScopedLock sl (lock);
            // The size is part of the event's text, for example "started 640x480", so count()
            // needs the full text to find it.
            events.add ("started " + juce::String (w) + "x" + juce::String (h));
            reservedValues.add (reserved);
            startedPin = pin;

            // A start with a real size replaces the image of an earlier render with a cleared one.
            // A start without an area leaves whatever was there.
            if (w > 0 && h > 0)
                image = std::make_unique<XImage> (w, h, true);
        }

        void renderReset() override                             { record ("reset"); }

        void renderFinished (bool cancelled, OutputPin*) override
        {
            // Runs first and outside the lock, so at this moment the finish is not yet in the
            // events, the journal or the counter.
            if (onFinished)
                onFinished();

            record (cancelled ? "finished cancelled" : "finished");

            if (journal != nullptr)
                journal->add (name + (cancelled ? " cancelled" : " finished"));

            // Has to come last: waitForFinish() watches this counter, and a test that wakes up
            // must find the event and the journal entry already written.
            finishedCount++;
        }

        int getRenderMode() override                            { return mode.load(); }
        void renderQueued() override                            { record ("queued"); }
        void setRenderItem (IRenderItem* item) override         { record ("setItem"); lastItem = item; }
        void clearRenderItem (IRenderItem*) override            { record ("clearItem"); }
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return owner; }
        juce::String getName() override                         { return "recording"; }

        void record (const juce::String& event)
        {
            const juce::ScopedLock sl (lock);
            events.add (event);
        }

        // Returns a copy made under the lock, so callers can go through it while new events
        // arrive.
        juce::StringArray getEvents() const
        {
            const juce::ScopedLock sl (lock);
            return events;
        }

        /** The events without the tiles and progress reports. */
        juce::StringArray getLifecycle() const
        {
            juce::StringArray out;

            for (auto& e : getEvents())
                if (e != "tile" && e != "progress")
                    out.add (e);

            return out;
        }

        // Compares whole texts, so "finished" does not count "finished cancelled".
        int count (const juce::String& event) const
        {
            int n = 0;

            for (auto& e : getEvents())
                n += e == event ? 1 : 0;

            return n;
        }

        // Keeps the message loop running while it waits, so that callbacks delivered there can
        // arrive. The counter is never set back here, so after a first finish this returns true at
        // once; to wait for a second one, compare finishedCount directly.
        bool waitForFinish (int ms = 20000)
        {
            return runMessageLoopUntil ([this] { return finishedCount.load() > 0; }, ms);
        }

        /** A log shared by several callbacks: "<name> started", "<name> finished" or "<name> cancelled". */
        struct Journal
        {
            void add (const juce::String& e)  { const juce::ScopedLock sl (lock); entries.add (e); }
            juce::StringArray get() const     { const juce::ScopedLock sl (lock); return entries; }
            // Gives -1 for an entry that is missing. Comparing two indices shows which render
            // started or finished first.
            int indexOf (const juce::String& e) const { return get().indexOf (e); }

            mutable juce::CriticalSection lock;
            juce::StringArray entries;
        };

        std::atomic<int> mode;
        std::atomic<int> finishedCount { 0 };
        // Not owned: a journal that is set must outlive the callbacks that write to it. Without
        // one nothing is logged, and name matters only together with it.
        Journal* journal = nullptr;
        juce::String name;
        std::atomic<IRenderItem*> lastItem { nullptr };
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> owner;
        std::function<void()> onFinished;
        std::function<void (const XImage&, Rect)> tileCheck;

        // Guards the lists and the image below. Tests that read those members directly should do
        // so when the render has finished, or take this lock.
        mutable juce::CriticalSection lock;
        juce::StringArray events, messages;
        juce::Array<Rect> tiles;
        juce::Array<OutputPin*> tilePins;
        juce::Array<double> progressValues;
        juce::Array<int> reservedValues;
        OutputPin* startedPin = nullptr;
        std::unique_ptr<XImage> image;
    };

    //==============================================================================
    /** A scene object over a graph. */
    class TestSceneObject : public IRenderSceneObject
    {
    public:
        // The graph may be null, which gives an object without one. Otherwise a reference is held,
        // so the graph lives at least as long as the object.
        explicit TestSceneObject (GraphManager* g = nullptr) : graph (g) {}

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
        // A default juce::Uuid is a new random one, so every object has an id of its own without
        // further set-up.
        juce::Uuid id;
        float x = 0, y = 0, z = 0;
        // Starts at -1, different from the normal position of 0, so a test can see whether a final
        // position was ever set.
        float finalX = -1, finalY = -1, finalZ = -1;
        int blendMode = 1;
        float opacity = 1.0f;
        // The lowest bit marks an image object for TestVariation::collectImageObjects(), so the
        // default of 1 is included.
        int category = 1;
        bool visible = true;
    };

    class TestCanvas : public IRenderCanvasSetup
    {
    public:
        TestCanvas (float w, float h) : width (w), height (h) {}

        float getScaledWidth() override               { return width; }
        float getScaledHeight() override              { return height; }
        float getPreviewScale() override              { return 1.0f; }
        // Null until a test sets a background image.
        const XImage* getBackgroundImage() override   { return background.get(); }
        int getBackgroundType() override              { return backgroundType; }

        float width, height;
        std::unique_ptr<XImage> background;
        int backgroundType = transparentBackground;
    };

    /** A variation of test objects; every object counts as an image object and is rendered when
        visible, in list order (back to front). */
    class TestVariation : public IRenderVariation
    {
    public:
        // The size goes to the canvas; without one the canvas is 0 x 0.
        explicit TestVariation (float w = 0, float h = 0) : canvas (w, h) {}

        int getNumObjects() override                        { return objects.size(); }
        IRenderSceneObject* getObject (int i) override      { return objects[i]; }

        void collectObjectsToRender (int mode, bool finalRender, juce::Array<IRenderSceneObject*>& out) override
        {
            // Both arguments are kept so that a test can see which mode the pipeline asked for; -1
            // means that it never asked.
            lastCollectMode = mode;
            lastCollectFinal = finalRender;

            for (auto* o : objects)
                if (o->isVisible())
                    out.add (o);
        }

        void collectFinalRenderObjects (juce::Array<IRenderSceneObject*>& out) override
        {
            // Takes hidden objects too, unlike collectObjectsToRender(), which leaves them out.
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
            // Thrown before the counter and the event, so a failed switch leaves no trace in
            // either and a test can tell it from one that succeeded.
            if (throwOnFullScale)
                throw ImageCacheException ("Not enough memory to handle this image.", "CacheSupportedObject", 97);

            ++fullScaleCalls;
            record ("fullScale");
        }

        void restorePreviewScale() override
        {
            ++restoreCalls;
            // Remembers the thread of the latest call, so a test can check that the scale was
            // restored on the message thread.
            restoredOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            record ("restore");
        }

        void saveFinalRenderResultFiles (const juce::String& folder) override;

        IRenderCanvasSetup* getCanvasSetup() override       { return &canvas; }

        void record (const juce::String& e)
        {
            const juce::ScopedLock sl (lock);
            events.add (e);
        }

        juce::StringArray getEvents() const
        {
            const juce::ScopedLock sl (lock);
            return events;
        }

        TestCanvas canvas;
        // Owns the objects. The collect methods hand out bare pointers to them, which are valid
        // only while the variation lives and the object stays in this list.
        juce::OwnedArray<TestSceneObject> objects;
        std::atomic<int> fullScaleCalls { 0 }, restoreCalls { 0 };
        std::atomic<bool> restoredOnMessageThread { false };
        bool throwOnFullScale = false;
        std::atomic<int> lastCollectMode { -1 };
        std::atomic<bool> lastCollectFinal { false };
        mutable juce::CriticalSection lock;
        juce::StringArray events;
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
            // Times are kept instead of a plain count, so a test can measure the gaps between
            // refreshes as well as their number.
            refreshTimes.add (juce::Time::getMillisecondCounterHiRes());
        }
        void renderNodePreviews() override                                              { ++nodePreviewRequests; }

        // Two different values, so that a test can tell from a priority whether it was asked for a
        // pin or for a variation.
        int pinPriority = 16, variationPriority = 32;
        juce::Array<double> refreshTimes;
        int nodePreviewRequests = 0;
    };

    //==============================================================================
    /** The common set-up: a fresh pipeline per test, a fixed worker count and tile order, a
        scripted dialog service; the pipeline's singletons are destroyed afterwards. */
    class RenderTest : public ::testing::Test
    {
    protected:
        // The objects' graphs hold the test's own filters only, without the engine's result filter.
        const GraphManager::InstalledResultFilterFactory::Scoped noResultFilter { nullptr };

        void SetUp() override
        {
            // The order generator is a shared instance that TearDown() does not delete, so all its
            // settings are written again here; otherwise a test that changes one would affect the
            // next.
            auto& order = RenderOrderGenerator::getInstance();
            order.setNumThreads (4);
            order.setAlgorithm (RenderOrderGenerator::linear);
            order.setPreviewTileWidth (128);
            order.setPreviewTileHeight (128);
            order.setFinalTileWidth (128);
            order.setFinalTileHeight (128);
            // Creates the execution thread now, so that it exists before a test queues its first
            // render.
            RenderExecutionThread::getInstance();
        }

        void TearDown() override
        {
            // The manager goes before the execution thread. The callbacks in ownedCallbacks are
            // members of the fixture, so they are still alive while both are taken down.
            RenderManager::deleteInstance();
            RenderExecutionThread::deleteInstance();
            // Sets the count back to zero, so a suspension left behind by one test does not hold
            // up the renders of the next.
            RenderSuspendGuard::exchangeSuspendCount (0);
        }

        /** generator (w x h) -> invert (margin) -> result; answers the invert filter. */
        struct Chain
        {
            // The references keep all three filters alive for as long as the test holds the chain.
            juce::ReferenceCountedObjectPtr<PositionGenerator> generator;
            juce::ReferenceCountedObjectPtr<MarginInvert> invert;
            GenericFilter::Ptr result;
        };

        static Chain makeChain (int w, int h, int margin = 3)
        {
            Chain c;
            c.generator = new PositionGenerator (w, h);
            c.invert = new MarginInvert (margin);
            c.result = new PassResult (1);
            // Done before linking, so the generator's output already has its w x h area when the
            // other two are connected behind it.
            c.generator->invalidate();
            // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
            // void.
            EXPECT_EQ (link (*c.generator, *c.invert), 0);
            EXPECT_EQ (link (*c.invert, *c.result), 0);
            return c;
        }

        static bool waitUntil (std::function<bool()> condition, int ms = 20000)
        {
            // Runs the message loop between checks, so a condition that depends on messages can
            // come true. The answer is false when the time runs out first.
            return runMessageLoopUntil (std::move (condition), ms);
        }

        /** Callbacks that live until the pipeline is gone: queued requests outlive a test's body. */
        RecordingCallbacks& newCallbacks (int mode = 0) { return *ownedCallbacks.add (new RecordingCallbacks (mode)); }

        juce::OwnedArray<RecordingCallbacks> ownedCallbacks;
        ScriptedDialogService dialogs;
        // Declared after dialogs, so it is destroyed first and the scripted service is taken out
        // of use while it still exists.
        ScopedDialogService dialogScope { dialogs };
    };

    // Defined outside the class in a header, so it has to be inline to be included in several test
    // files. The event is recorded first and is there even if writing the files fails.
    inline void TestVariation::saveFinalRenderResultFiles (const juce::String& folder)
    {
        record ("save");
        writeFinalRenderResultFiles (*this, folder);
    }
}
