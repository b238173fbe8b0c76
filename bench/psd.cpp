// The PSD model: reading large layered files (RLE, 8 and 16 bits) and writing raw layers.
#include "psd/PSDFile.h"
#include "psd/PSDPackBits.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int width = 4000, height = 3000, numLayers = 5;

    /** A sample of a photograph stand-in: flat stretches (runs) between noisy ramps (literals). */
    int sample (int x, int y, int channel, juce::Random& random)
    {
        // The picture is cut into blocks of 64 x 32 pixels, and every third block along a row is
        // flat: its value depends only on channel and y / 8. For x = 64, y = 80, channel 2, (1 +
        // 2) % 3 is 0 and the sample is 120 + 10 = 130. No random number is drawn here.
        if ((x / 64 + y / 32) % 3 == 0)
            return (channel * 60 + y / 8) & 0xff;

        // The ramp climbs by one every 16 pixels across and every 8 down, with noise of 0 to 7 on
        // top; the mask wraps it into a byte.
        return ((x + y * 2) / 16 + channel * 40 + random.nextInt (8)) & 0xff;
    }

    // The cast keeps the low 16 bits, so a channel id of -1 is written as ff ff and unsigned row
    // counts keep their bit pattern.
    void put16 (juce::MemoryOutputStream& out, int v) { out.writeShortBigEndian ((short) v); }
    void put32 (juce::MemoryOutputStream& out, int v) { out.writeIntBigEndian (v); }

    /** RLE rows of one channel plane: the row counts and the packed bytes. */
    void packPlane (int channel, int bytesPerSample, std::vector<juce::uint16>& counts, juce::MemoryOutputStream& data)
    {
        // The seed depends on the channel number alone, so a plane has the same noise in every run
        // and planes with different numbers get different noise.
        juce::Random random (channel + 1);
        std::vector<juce::uint8> row ((size_t) width * (size_t) bytesPerSample);
        std::vector<juce::uint8> packed (maxPackBitsSize (row.size()));

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                auto v = sample (x, y, channel, random);
                row[(size_t) (x * bytesPerSample)] = (juce::uint8) v;
                // The low byte always differs from the high one: 0x3c is followed by 0x69. A flat
                // stretch at 16 bits therefore alternates between two bytes and offers the packer
                // no runs of equal bytes, unlike the same stretch at 8 bits.
                if (bytesPerSample == 2)
                    row[(size_t) (x * 2 + 1)] = (juce::uint8) (v ^ 0x55);
            }

            auto n = encodePackBitsA (row.data(), row.size(), packed.data());
            // A row is at most 8000 bytes before packing, so even a row that grows a little fits
            // the 16-bit count.
            counts.push_back ((juce::uint16) n);
            data.write (packed.data(), n);
        }
    }

    /** An RGB file, 4000 x 3000, RLE merged image with alpha and 5 full-size RLE layers. */
    juce::MemoryBlock makeFile (int depth)
    {
        const auto bps = depth / 8;
        juce::MemoryOutputStream out;
        out.write ("8BPS", 4);
        put16 (out, 1); out.writeRepeatedByte (0, 6);
        // Four channels, then height before width, the depth, and colour mode 3 for RGB. The two
        // zero lengths that follow leave the colour mode and image resource sections empty.
        put16 (out, 4); put32 (out, height); put32 (out, width); put16 (out, depth); put16 (out, 3);
        put32 (out, 0); put32 (out, 0);

        // The layer records, then the channel data of all layers.
        juce::MemoryOutputStream records, pixels;
        // In a PSD file a negative layer count still means that many layers, but also marks the
        // first extra channel of the merged image as its transparency.
        put16 (records, -numLayers);

        for (int l = 0; l < numLayers; ++l)
        {
            std::vector<juce::MemoryBlock> channels;

            for (int c = 0; c < 4; ++c)
            {
                std::vector<juce::uint16> counts;
                juce::MemoryOutputStream data;
                // Layers use channel numbers 0 to 19 and the merged image 100 to 103, so no two
                // planes share a random seed.
                packPlane (l * 4 + c, bps, counts, data);
                juce::MemoryOutputStream channel;
                // Compression 1 is RLE. The counts of all rows come before the first packed row,
                // which is why packPlane returns them apart from the data.
                put16 (channel, 1);
                for (auto n : counts) put16 (channel, n);
                channel.write (data.getData(), data.getDataSize());
                channels.push_back (channel.getMemoryBlock());
            }

            put32 (records, 0); put32 (records, 0); put32 (records, height); put32 (records, width);
            put16 (records, 4);
            const int ids[] = { -1, 0, 1, 2 };
            // The length stored for a channel covers its compression word and row counts as well
            // as the packed rows, because all three were written into the same block.
            for (int c = 0; c < 4; ++c) { put16 (records, ids[c]); put32 (records, (int) channels[(size_t) c].getSize()); }
            records.write ("8BIMnorm", 8);
            records.writeByte ((char) 255); records.writeByte (0); records.writeByte (0); records.writeByte (0);
            // The extra data takes 12 bytes: an empty mask length, an empty blending range length,
            // and a four-byte name made of a length of 3, "L", one digit and a zero. Only one byte
            // of the number is written, so the layout holds for up to ten layers.
            put32 (records, 12); put32 (records, 0); put32 (records, 0);
            records.writeByte (3); records.write ("L", 1); records.write (juce::String (l).toRawUTF8(), 1); records.writeByte (0);

            for (auto& c : channels)
                pixels.write (c.getData(), c.getSize());
        }

        juce::MemoryOutputStream info;
        info.write (records.getData(), records.getDataSize());
        info.write (pixels.getData(), pixels.getDataSize());
        // The layer info must have an even length, and the padding byte has to be added before the
        // lengths below are taken.
        if (info.getDataSize() & 1) info.writeByte (0);
        // The outer section also holds the four-byte length of the layer info and the four-byte
        // empty global mask length, hence 8 more than the info itself.
        put32 (out, (int) info.getDataSize() + 8);
        put32 (out, (int) info.getDataSize());
        out.write (info.getData(), info.getDataSize());
        put32 (out, 0);

        // The merged image: one compression, all row counts, then the rows.
        put16 (out, 1);
        std::vector<juce::uint16> counts;
        juce::MemoryOutputStream data;
        // Unlike the layers, the merged image has one table of counts for its four planes
        // together, so they all append to the same vector and stream.
        for (int c = 0; c < 4; ++c)
            packPlane (100 + c, bps, counts, data);
        for (auto n : counts) put16 (out, n);
        out.write (data.getData(), data.getDataSize());
        return out.getMemoryBlock();
    }

    const juce::MemoryBlock& file (int depth)
    {
        // The first call builds both files, whichever depth it asks for. The benchmark calls this
        // before its timed loop, so the building isn't measured.
        static const juce::MemoryBlock eight = makeFile (8), sixteen = makeFile (16);
        return depth == 8 ? eight : sixteen;
    }

    /** Counts what is written and discards it; seeking back is allowed. */
    class DiscardingOutputStream : public juce::OutputStream
    {
    public:
        void flush() override {}
        bool setPosition (juce::int64 p) override   { position = p; return true; }
        juce::int64 getPosition() override          { return position; }
        // end keeps the furthest position reached, so going back to fill in a length doesn't
        // shrink it: after 100 bytes, a seek to 10 and a write of 4, position is 14 and end is
        // still 100.
        bool write (const void*, size_t n) override { position += (juce::int64) n; end = juce::jmax (end, position); return true; }
        juce::int64 end = 0;

    private:
        juce::int64 position = 0;
    };
}

static void BM_ReadLayeredRle (benchmark::State& state)
{
    const auto& data = file ((int) state.range (0));

    for (auto _ : state)
    {
        auto psd = PSDFile::readFromMemory (data.getData(), data.getSize());
        benchmark::DoNotOptimize (psd->getMergedImage());
    }

    // Bytes of decoded samples: merged image and layers, four channels each.
    state.SetBytesProcessed (state.iterations() * (numLayers + 1) * 4 * (juce::int64) width * height * state.range (0) / 8);
}
BENCHMARK (BM_ReadLayeredRle)->Arg (8)->Arg (16)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_WriteRawLayers (benchmark::State& state)
{
    XImage image (width, height, false);
    juce::Random random (3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelWord (x, y, 0xff000000u | (juce::uint32) (sample (x, y, 0, random) * 0x010101));

    for (auto _ : state)
    {
        // The model is built anew in each iteration, so its set-up counts towards the time. The
        // merged image and the layers all point to the one image declared outside the loop, which
        // outlives them.
        PSDFile psd;
        psd.initialiseForExport();
        psd.setMergedImage (&image, 0);

        for (int l = 0; l < 10; ++l)
        {
            auto layer = std::make_unique<PSDLayer> ("Layer");
            layer->setBottom (height);
            layer->setRight (width);
            layer->setChannelCount (4);
            const int ids[] = { -1, 0, 1, 2 };
            for (int c = 0; c < 4; ++c)
                layer->addChannel (std::make_unique<PSDLayerChannelInfo> (ids[c], c));
            layer->setImage (&image, 0);
            psd.addLayer (std::move (layer));
        }

        DiscardingOutputStream out;
        PSDWriteContext context (out);
        psd.write (out, context);
        benchmark::DoNotOptimize (out.end);
    }

    // Eleven images are counted, ten layers and the merged one, at four bytes a pixel: 528 million
    // bytes per iteration.
    state.SetBytesProcessed (state.iterations() * 11 * 4 * (juce::int64) width * height);
}
BENCHMARK (BM_WriteRawLayers)->Unit (benchmark::kMillisecond)->Iterations (2);
