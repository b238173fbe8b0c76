#pragma once

// Small filters for the tests of pins, filter evaluation, graphs and the render pipeline: a
// generator whose pixels are a function of their canvas position, a per-pixel inversion that reads
// its input with a margin, a horizontal mirror that needs its whole input (it cannot render
// partially), and a join of several inputs that passes its first one on.

#include "model/filter/GenericFilter.h"
#include "model/FilterProperty.h"
#include "foundation/RenderContext.h"
#include <atomic>
#include <functional>
#include <optional>

namespace quill::test
{
    using Rect = juce::Rectangle<int>;

    /** A generator's pixel at a canvas position: opaque, every channel a different function;
        the tag tells the pixels of differently tagged generators apart. */
    inline juce::uint32 taggedGeneratorPixel (int x, int y, int tag) noexcept
    {
        return 0xff000000u | ((juce::uint32) (x & 0xff) << 16) | ((juce::uint32) (y & 0xff) << 8)
             | (juce::uint32) (((x >> 8) * 16 + (y >> 8) * 3 + tag) & 0xff);
    }

    /** The pixel of TestGenerator's default tag. */
    inline juce::uint32 generatorPixel (int x, int y) noexcept { return taggedGeneratorPixel (x, y, 1); }

    inline juce::uint32 invertPixel (juce::uint32 p) noexcept
    {
        return (p & 0xff000000u) | (~p & 0x00ffffffu);
    }

    /** Adds an image input pin of that name to a filter. */
    inline void addImageInput (GenericFilter& filter, const juce::String& name)
    {
        InputPin::Ptr in (new InputPin (&filter, name));
        in->setType (PinType::image, 1);
        filter.addInputPin (in.get());
    }

    /** Adds an image output pin "Output" to a filter. */
    inline void addImageOutput (GenericFilter& filter)
    {
        ImageOutputPin::Ptr out (new ImageOutputPin (&filter, "Output"));
        out->setType (PinType::image, 1);
        filter.addOutputPin (out.get());
    }

    /** An output pin without image, of a payload kind other than image (a curve by default),
        for the rules that differ from image pins. */
    class DataOutputPin : public OutputPin
    {
    public:
        explicit DataOutputPin (GenericFilter* owner, int kind = PinType::curve, int format = 8)
            : OutputPin (owner, "Data")
        {
            setType (kind, format);
        }

        std::unique_ptr<XImage> getResult (const Area&) override { return {}; }
        std::unique_ptr<XImage> getImage() override              { return {}; }
        XImage* getOwnedImage() override                         { return nullptr; }
    };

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

        std::atomic<int> processCount { 0 };

        /** False keeps no list of processed areas and input requests (for benchmarks, whose
            lists would grow with every iteration). */
        bool recording = true;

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

        /** Joining a graph is refused with this code when it is not 0 (leaving one is not). */
        int refuseGraphWith = 0;

        int setGraphManager (IFilterGraph* newGraph, const juce::String& newName) override
        {
            return newGraph != nullptr && refuseGraphWith != 0 ? refuseGraphWith : GenericFilter::setGraphManager (newGraph, newName);
        }

        ImageOutputPin* getImageOutput() { return dynamic_cast<ImageOutputPin*> (getOutputPin (0)); }

    protected:
        /** Records the call; false when process should stop (failure or no area). */
        bool begin (RenderContext* context, Rect& area)
        {
            ++processCount;

            auto a = RenderContext::getArea (context);

            if (recording)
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
            if (recording)
            {
                const juce::ScopedLock sl (recordLock);
                inputRequests.add (r);
            }

            auto* in = getInputPin (0);
            return in != nullptr ? in->getResult (r) : nullptr;
        }

        /** begin, then input 0 over the whole area; the code process answers when there is
            nothing to work on (a failure, no area, or no input), else nothing. */
        std::optional<int> beginWithInput (RenderContext* context, Rect& area, std::unique_ptr<XImage>& input)
        {
            if (! begin (context, area))
                return failWith.load();

            input = fetchInput (area);

            if (input == nullptr)
                return 1;

            return std::nullopt;
        }

        void addImagePins (bool withInput)
        {
            if (withInput)
                addImageInput (*this, "Image");

            addImageOutput (*this);
        }

        /** Image inputs "Input 0", "Input 1" ... and the image output. */
        void addNumberedImagePins (int numInputs)
        {
            for (int i = 0; i < numInputs; ++i)
                addImageInput (*this, "Input " + juce::String (i));

            addImageOutput (*this);
        }

        juce::CriticalSection recordLock;
        juce::Array<Rect> processedAreas, inputRequests;
    };

    /** Pixels from nothing: generatorPixel (with its tag) at every canvas position of its w x h
        output. Row by row, it reports each row's pixels as progress, sleeps rowDelayMs and stops
        without storing when the render is cancelled. */
    class TestGenerator : public CountingFilter
    {
    public:
        TestGenerator (int w, int h, int filterKind = generatorKind, int pixelTag = 1, bool byRows = false)
            : TestGenerator ("Generator", "test generator", w, h, filterKind, false, pixelTag, byRows)
        {
            initialize();
        }

        void createPins() override   { addImagePins (hasInput); }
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
                fillRow (image.getLine (y), area.getX(), area.getY() + y, area.getWidth());

                if (rowByRow)
                {
                    if (rowDelayMs > 0)
                        juce::Thread::sleep (rowDelayMs);

                    RenderContext::reportProgress (context, area.getWidth());

                    if (RenderContext::isCancelled (context))
                        return 0;
                }
            }

            getImageOutput()->storeImage (&image, area);
            return 0;
        }

        const int width, height, tag;
        const bool rowByRow, hasInput;
        int rowDelayMs = 0;

    protected:
        /** For generators of other pixels, which call initialize() themselves; an input, when
            asked for, is never read. */
        TestGenerator (const juce::String& name, const juce::String& description, int w, int h, int filterKind,
                       bool withInput, int pixelTag = 1, bool byRows = false)
            : CountingFilter (name, description), width (w), height (h), tag (pixelTag), rowByRow (byRows), hasInput (withInput)
        {
            setKind (filterKind);
        }

        /** Computes `count` pixels of canvas row y from column x on. */
        virtual void fillRow (juce::uint32* row, int x, int y, int count)
        {
            for (int i = 0; i < count; ++i)
                row[i] = taggedGeneratorPixel (x + i, y, tag);
        }
    };

    /** A filter whose output is one premultiplied colour (or pixelAt's pixels) over w x h. Kind 0
        makes it a graph's source; with an input it still ignores what it is fed. */
    class ColourFilter : public TestGenerator
    {
    public:
        ColourFilter (juce::uint32 premultipliedColour, int w, int h, int filterKind = sourceKind,
                      const juce::String& name = "Colour", bool withInput = false)
            : TestGenerator (name, "test colour", w, h, filterKind, withInput), colour (premultipliedColour)
        {
            initialize();
        }

        bool isImageGenerator() override { return getKind() != filterKind; }

        std::atomic<juce::uint32> colour;
        std::function<juce::uint32 (int, int)> pixelAt;

    protected:
        void fillRow (juce::uint32* row, int x, int y, int count) override
        {
            for (int i = 0; i < count; ++i)
                row[i] = pixelAt ? pixelAt (x + i, y) : colour.load();
        }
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
            std::unique_ptr<XImage> input;

            if (auto stop = beginWithInput (context, area, input))
                return *stop;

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

        void createPins() override { addNumberedImagePins (inputs); }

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
            std::unique_ptr<XImage> input;

            if (auto stop = beginWithInput (context, area, input))
                return *stop;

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

    /** Connects output 0 of `from` to input `inputIndex` of `to`. */
    inline int link (GenericFilter& from, GenericFilter& to, int inputIndex = 0)
    {
        return link (from, 0, to, inputIndex);
    }

    /** Makes a filter's output area (w x h at the origin) through the pins: an invalidation. */
    inline void giveArea (GenericFilter& filter, int w, int h)
    {
        filter.getOutputPin (0)->invalidate (Rect (w, h));
    }
}
