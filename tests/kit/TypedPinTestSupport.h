#pragma once

// Filters and a graph for the tests of the typed data pins, generators and virtual sources:
// a filter that publishes whatever payload the test hands it, and one that computes a vector
// field whose vectors are their own canvas positions.

#include "tests/kit/FilterTestFilters.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/MeshOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"

namespace quill::test
{
    /** The graph as filters see it, recording output notices. */
    class RecordingGraph : public IFilterGraph
    {
    public:
        void notifyOutputChanged (GenericFilter* f, OutputPin* p) override { outputs.add ({ f, p }); }
        void notifyFilterMessage (int, int, GenericFilter*, const juce::String&) override {}
        double getRenderScale() override                { return 1.0; }
        void getTargetSize (int& w, int& h) override    { w = width; h = height; }
        GenericFilter* getSourceFilter() override       { return source; }

        juce::Array<std::pair<GenericFilter*, OutputPin*>> outputs;
        int width = 0, height = 0;
        GenericFilter* source = nullptr;
    };

    /** A filter with one typed output pin whose process runs the test's publish step. */
    class PayloadFilter : public CountingFilter
    {
    public:
        PayloadFilter (int kind, std::function<void (PayloadFilter&, RenderContext*)> publishStep)
            : CountingFilter ("Payload", "test payload"), pinKind (kind), publish (std::move (publishStep))
        {
            setKind (generatorKind);
            initialize();
            setPartialRendering (false);
        }

        void createPins() override
        {
            OutputPin::Ptr pin;

            switch (pinKind)
            {
                case PinType::curve:    pin = new CurveOutputPin (this, "Curve");     pin->setType (2, 8);  break;
                case PinType::palette:  pin = new PaletteOutputPin (this, "Palette"); pin->setType (3, 9);  break;
                case PinType::strokes:  pin = new StrokesOutputPin (this, "Strokes"); pin->setType (5, 10); break;
                case PinType::mesh:     pin = new MeshOutputPin (this, "Mesh"); break;
                default:                pin = new VectorFieldOutputPin (this, "VectorField"); break;
            }

            addOutputPin (pin.get());
        }

        int process (RenderContext* context) override
        {
            ++processCount;

            if (onProcess)
                onProcess (context);

            if (publish)
                publish (*this, context);

            return 0;
        }

        template <typename PinClass>
        PinClass* pin() { return dynamic_cast<PinClass*> (getOutputPin (0)); }

        const int pinKind;
        std::function<void (PayloadFilter&, RenderContext*)> publish;
    };

    /** A vector field whose vector at (x, y) is (x, y + 0.5). */
    inline Vector2D fieldVector (int x, int y) noexcept { return { (float) x, (float) y + 0.5f }; }

    /** Computes fieldVector over the context's area and stores it on its vector-field pin. */
    class FieldFilter : public CountingFilter
    {
    public:
        FieldFilter (int w, int h, bool partial = true) : CountingFilter ("Field", "test field"), width (w), height (h)
        {
            setKind (generatorKind);
            initialize();
            setPartialRendering (partial);
        }

        void createPins() override
        {
            VectorFieldOutputPin::Ptr pin (new VectorFieldOutputPin (this, "VectorField"));
            addOutputPin (pin.get());
        }

        Area getInputAreaForOutputArea (const Area&, Pin*) override { return Rect (width, height); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return failWith.load();

            VectorField2D field (area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    field.set (x, y, fieldVector (area.getX() + x, area.getY() + y));

            pin()->setVectorField (&field, area, context);
            return 0;
        }

        VectorFieldOutputPin* pin() { return dynamic_cast<VectorFieldOutputPin*> (getOutputPin (0)); }

        const int width, height;
    };

    /** Tiles of a size the test sets, row by row, recording the jobs it was asked for; the
        vector-field pins' tile order while it lives. */
    struct TestTileOrder : IRenderTileOrder
    {
        explicit TestTileOrder (int size) : tile (size) {}

        int getTileWidth() override  { return tile; }
        int getTileHeight() override { return tile; }

        std::vector<juce::Rectangle<int>> createRenderOrder (int w, int h) override
        {
            {
                const juce::ScopedLock sl (jobsLock);
                jobs.add (Rect (w, h));
            }

            std::vector<juce::Rectangle<int>> tiles;

            for (int y = 0; y < h; y += tile)
                for (int x = 0; x < w; x += tile)
                    tiles.emplace_back (x, y, std::min (tile, w - x), std::min (tile, h - y));

            return tiles;
        }

        const int tile;
        juce::CriticalSection jobsLock;
        juce::Array<Rect> jobs;   ///< Read once the pins are done.

    private:
        const RenderTileOrder::Scoped installation { *this };
    };

    /** A mesh as the pins see one. */
    struct TestMesh : IMeshPayload {};
}
