#pragma once

// Small filters for the tests of pins, filter evaluation and graphs: a generator whose pixels are
// a function of their canvas position, a per-pixel inversion that reads its input with a margin,
// and a horizontal mirror that needs its whole input (it cannot render partially).

#include "model/filter/GenericFilter.h"
#include "model/FilterProperty.h"
#include "foundation/RenderContext.h"
#include <atomic>
#include <functional>

namespace quill::test
{
    using Rect = juce::Rectangle<int>;

    /** The generator's pixel at a canvas position: opaque, every channel a different function. */
    inline juce::uint32 generatorPixel (int x, int y) noexcept
    {
        return 0xff000000u | ((juce::uint32) (x & 0xff) << 16) | ((juce::uint32) (y & 0xff) << 8)
             | (juce::uint32) (((x >> 8) * 16 + (y >> 8) * 3 + 1) & 0xff);
    }

    inline juce::uint32 invertPixel (juce::uint32 p) noexcept
    {
        return (p & 0xff000000u) | (~p & 0x00ffffffu);
    }

    /** Makes the render pipeline's stop state answer what a test says, while installed. */
    class TestPipelineState : public IRenderPipelineState
    {
    public:
        bool isRenderCancelled() override    { return cancelled.load(); }
        int getCurrentThreadRenderMode() override { return 0; }

        std::atomic<bool> cancelled { false };

    private:
        const RenderPipelineState::Scoped installation { *this };
    };

    /** A filter that records its computations. */
    class CountingFilter : public GenericFilter
    {
    public:
        using GenericFilter::GenericFilter;

        void declareProperties() override {}

        int getProcessCount() const noexcept { return processCount.load(); }

        juce::Array<Rect> getProcessedAreas() const
        {
            const juce::ScopedLock sl (recordLock);
            return processedAreas;
        }

        /** Rectangles asked of the input by process. */
        juce::Array<Rect> getInputRequests() const
        {
            const juce::ScopedLock sl (recordLock);
            return inputRequests;
        }

        /** Called inside process before the work (a test may block or cancel here). */
        std::function<void (RenderContext*)> onProcess;

        /** process answers this code without storing anything when it is not 0. */
        std::atomic<int> failWith { 0 };

        ImageOutputPin* getImageOutput() { return dynamic_cast<ImageOutputPin*> (getOutputPin (0)); }

    protected:
        /** Records the call; false when process should stop (failure or no area). */
        bool begin (RenderContext* context, Rect& area)
        {
            ++processCount;

            auto a = RenderContext::getArea (context);

            {
                const juce::ScopedLock sl (recordLock);
                processedAreas.add (a.value_or (Rect()));
            }

            if (onProcess)
                onProcess (context);

            if (failWith.load() != 0 || ! a.has_value() || a->isEmpty())
                return false;

            area = *a;
            return true;
        }

        std::unique_ptr<XImage> fetchInput (const Rect& r)
        {
            {
                const juce::ScopedLock sl (recordLock);
                inputRequests.add (r);
            }

            auto* in = getInputPin (0);
            return in != nullptr ? in->getResult (r) : nullptr;
        }

        void addImagePins (bool withInput)
        {
            if (withInput)
            {
                InputPin::Ptr in (new InputPin (this, "Image"));
                in->setType (PinType::image, 1);
                addInputPin (in.get());
            }

            ImageOutputPin::Ptr out (new ImageOutputPin (this, "Output"));
            out->setType (PinType::image, 1);
            addOutputPin (out.get());
        }

        std::atomic<int> processCount { 0 };
        juce::CriticalSection recordLock;
        juce::Array<Rect> processedAreas, inputRequests;
    };

    /** Pixels from nothing: generatorPixel at every canvas position of its w x h output. */
    class TestGenerator : public CountingFilter
    {
    public:
        TestGenerator (int w, int h, int filterKind = generatorKind)
            : CountingFilter ("Generator", "test generator"), width (w), height (h)
        {
            setKind (filterKind);
            initialize();
        }

        void createPins() override   { addImagePins (false); }
        bool isImageGenerator() override { return true; }

        /** Its output always has its own size. */
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return Rect (width, height); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return failWith.load();

            XImage image (area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* row = image.getLine (y);

                for (int x = 0; x < area.getWidth(); ++x)
                    row[x] = generatorPixel (area.getX() + x, area.getY() + y);
            }

            getImageOutput()->storeImage (&image, area);
            return 0;
        }

        const int width, height;
    };

    /** Inverts colours; asks its input for the area grown by its margin, as filters with a
        neighbourhood do, and crops it back. */
    class TestInvert : public CountingFilter
    {
    public:
        explicit TestInvert (int m = 0, const juce::String& name = "Invert")
            : CountingFilter (name, "test inversion"), margin (m)
        {
            initialize();
        }

        void createPins() override { addImagePins (true); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return failWith.load();

            auto needed = getRequiredArea (area, margin);
            auto input = fetchInput (needed);

            if (input == nullptr)
                return 1;

            auto image = cropImageToArea (context, input.get(), needed, area);

            for (int y = 0; y < image->getHeight(); ++y)
            {
                auto* row = image->getLine (y);

                for (int x = 0; x < image->getWidth(); ++x)
                    row[x] = invertPixel (row[x]);
            }

            if (RenderContext::isCancelled (context))
                return 0;

            getImageOutput()->storeImage (image.get(), area);
            return 0;
        }

        const int margin;
    };

    /** Mirrors its input horizontally: every output pixel depends on the whole input row, so it
        always computes its whole output. */
    class TestMirror : public CountingFilter
    {
    public:
        TestMirror() : CountingFilter ("Mirror", "test mirror")
        {
            initialize();
            setPartialRendering (false);
        }

        void createPins() override { addImagePins (true); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return failWith.load();

            auto input = fetchInput (area);

            if (input == nullptr)
                return 1;

            XImage image (area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* src = input->getLine (y);
                auto* dst = image.getLine (y);

                for (int x = 0; x < area.getWidth(); ++x)
                    dst[x] = src[area.getWidth() - 1 - x];
            }

            if (RenderContext::isCancelled (context))
                return 0;

            getImageOutput()->storeImage (&image, area);
            return 0;
        }
    };

    /** A filter with any number of image inputs whose output is its first input; counts the
        reactions that tests follow through a graph. */
    class TestJoin : public CountingFilter
    {
    public:
        explicit TestJoin (int numInputs, const juce::String& name = "Join")
            : CountingFilter (name, "test join"), inputs (numInputs)
        {
            initialize();
        }

        void createPins() override
        {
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

        int onPropertiesChanged (PropertyChangeContext* context) override
        {
            ++propertiesChangedCount;
            return activationCode.load() != 0 ? activationCode.load() : GenericFilter::onPropertiesChanged (context);
        }

        void invalidateArea (const Area& area, Pin* pin) override
        {
            ++invalidateCount;
            GenericFilter::invalidateArea (area, pin);
        }

        void upstreamPropertiesUpdated (int code) override
        {
            ++updatedCount;
            lastUpdateCode = code;
        }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return failWith.load();

            auto input = fetchInput (area);

            if (input == nullptr)
                return 1;

            getImageOutput()->storeImage (input.get(), area);
            return 0;
        }

        const int inputs;
        std::atomic<int> propertiesChangedCount { 0 }, invalidateCount { 0 }, updatedCount { 0 };
        std::atomic<int> activationCode { 0 };
        int lastUpdateCode = -1;
    };

    /** Reads every pixel of an image into a function's expectation; the first mismatch, if any,
        as text (empty when all agree). */
    inline juce::String comparePixels (const XImage& image, const Rect& canvasArea,
                                       const std::function<juce::uint32 (int, int)>& expected)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto want = expected (canvasArea.getX() + x, canvasArea.getY() + y);
                auto got = image.getPixelWord (x, y);

                if (want != got)
                    return "pixel (" + juce::String (canvasArea.getX() + x) + ", " + juce::String (canvasArea.getY() + y)
                           + ") is " + juce::String::toHexString ((int) got) + ", expected " + juce::String::toHexString ((int) want);
            }

        return {};
    }

    /** True when two regions cover the same pixels. */
    inline bool sameRegion (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
    {
        auto onlyA = a, onlyB = b;
        onlyA.subtract (b);
        onlyB.subtract (a);
        return onlyA.isEmpty() && onlyB.isEmpty();
    }

    /** Connects an output pin to an input pin through the pin protocol; the pin's answer. */
    inline int link (GenericFilter& from, int outputIndex, GenericFilter& to, int inputIndex)
    {
        return from.getOutputPin (outputIndex)->connect (to.getInputPin (inputIndex));
    }
}
