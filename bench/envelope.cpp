// The Information envelope and the lookups around it: large inner documents (projects with embedded
// pictures keep them as text inside the XML), the memory-block text form, and the linear walk of
// the embedded resource table.
#include "foundation/EmbeddedResources.h"
#include "foundation/InformationFile.h"
#include "foundation/MemoryBlockText.h"
#include <benchmark/benchmark.h>

namespace
{
    // A document of about `megabytes` MB: one element with a long text of pixel-like data, as a
    // project with an embedded image has.
    std::unique_ptr<juce::XmlElement> makeDocument (int megabytes)
    {
        juce::MemoryBlock pixels ((size_t) megabytes * 1024 * 1024 * 3 / 4);
        juce::Random random (1);
        auto* p = static_cast<juce::uint8*> (pixels.getData());
        for (size_t i = 0; i < pixels.getSize(); ++i)
            p[i] = (juce::uint8) ((i % 4 == 3) ? 255 : ((i / 4) % 251 + (size_t) random.nextInt (4)));

        auto root = std::make_unique<juce::XmlElement> ("project");
        auto* source = root->createNewChildElement ("embeddedsource");
        source->addTextElement (quill::encodeMemoryBlockText (pixels));
        return root;
    }

    juce::File benchFile()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmont-bench-envelope.prj");
    }

    void BM_EnvelopeWrite (benchmark::State& state)
    {
        auto doc = makeDocument ((int) state.range (0));
        const auto path = benchFile().getFullPathName();

        for (auto _ : state)
            benchmark::DoNotOptimize (quill::writeInformationFile (path, doc.get(), quill::InformationFileKind::project));

        state.SetBytesProcessed ((int64_t) state.iterations() * state.range (0) * 1024 * 1024);
        benchFile().deleteFile();
    }

    void BM_EnvelopeRead (benchmark::State& state)
    {
        auto doc = makeDocument ((int) state.range (0));
        const auto path = benchFile().getFullPathName();
        quill::writeInformationFile (path, doc.get(), quill::InformationFileKind::project);

        for (auto _ : state)
        {
            std::unique_ptr<juce::XmlElement> e;
            benchmark::DoNotOptimize (quill::readInformationElement (path, e, true));
        }

        state.SetBytesProcessed ((int64_t) state.iterations() * state.range (0) * 1024 * 1024);
        benchFile().deleteFile();
    }

    void BM_MemoryBlockTextEncode (benchmark::State& state)
    {
        juce::MemoryBlock block ((size_t) state.range (0), true);
        for (auto _ : state)
            benchmark::DoNotOptimize (quill::encodeMemoryBlockText (block));
        state.SetBytesProcessed ((int64_t) state.iterations() * state.range (0));
    }

    void BM_MemoryBlockTextDecode (benchmark::State& state)
    {
        juce::MemoryBlock block ((size_t) state.range (0), true);
        const auto text = quill::encodeMemoryBlockText (block);
        for (auto _ : state)
        {
            juce::MemoryBlock out;
            benchmark::DoNotOptimize (quill::decodeMemoryBlockText (text, out));
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * state.range (0));
    }

    // A table the size of the full shipped set (about 4000 names) walked for a name near its end.
    void BM_EmbeddedLookupWalk (benchmark::State& state)
    {
        static std::vector<std::string> names;
        static std::vector<quill::resources::EmbeddedEntry> entries;
        if (entries.empty())
        {
            for (int i = 0; i < 4049; ++i)
                names.push_back ("brush_Family" + std::to_string (i / 40) + "_" + std::to_string (i % 40) + "-01.jpg");
            for (auto& n : names)
                entries.push_back ({ nullptr, 0, n.c_str(), 0 });
        }

        const quill::resources::EmbeddedTable table { entries.data(), (int) entries.size() };
        const juce::String wanted ("BRUSH_FAMILY100_39-01.JPG");

        for (auto _ : state)
            benchmark::DoNotOptimize (quill::findEmbeddedEntry (table, wanted));
    }

BENCHMARK (BM_EnvelopeWrite)->Arg (1)->Arg (20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EnvelopeRead)->Arg (1)->Arg (20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MemoryBlockTextEncode)->Arg (1 << 20)->Arg (16 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MemoryBlockTextDecode)->Arg (1 << 20)->Arg (16 << 20)->Unit (benchmark::kMillisecond);
    // The program's own table, through its index.
    void BM_EmbeddedLookupIndexed (benchmark::State& state)
    {
        const auto table = quill::resources::getEmbeddedTable();
        const juce::String wanted = juce::String (table.entries[table.numEntries - 1].name).toUpperCase();

        for (auto _ : state)
            benchmark::DoNotOptimize (quill::findEmbeddedEntry (wanted));
    }
}

BENCHMARK (BM_EmbeddedLookupWalk)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EmbeddedLookupIndexed)->Unit (benchmark::kMicrosecond);

#include <sys/resource.h>
#include <zlib.h>

namespace
{
    // An envelope whose payload inflates to `megabytes` MB of zeros (a compression bomb: about
    // 1 MB of data per GB), declaring the given "size".
    juce::String makeBombEnvelope (int megabytes, int declaredSize)
    {
        juce::MemoryBlock compressed;
        {
            z_stream z {};
            deflateInit (&z, 9);
            std::vector<Bytef> zeros ((size_t) 1 << 20, 0), out ((size_t) 1 << 16);
            for (int m = 0; m <= megabytes; ++m)
            {
                z.next_in = zeros.data();
                z.avail_in = m < megabytes ? (uInt) zeros.size() : 0;
                const int flush = m < megabytes ? Z_NO_FLUSH : Z_FINISH;
                do
                {
                    z.next_out = out.data();
                    z.avail_out = (uInt) out.size();
                    deflate (&z, flush);
                    compressed.append (out.data(), out.size() - z.avail_out);
                }
                while (z.avail_out == 0);
            }
            deflateEnd (&z);
        }
        compressed.setSize ((compressed.getSize() / 8) * 8 + 8, true);

        // Enciphered block by block as the envelope writer does: two little-endian words each.
        auto cipher = quill::createEnvelopeCipher();
        auto* b = static_cast<juce::uint8*> (compressed.getData());
        for (size_t i = 0; i + 8 <= compressed.getSize(); i += 8)
        {
            auto left = juce::ByteOrder::littleEndianInt (b + i), right = juce::ByteOrder::littleEndianInt (b + i + 4);
            cipher->encrypt (left, right);
            for (int k = 0; k < 4; ++k)
            {
                b[i + (size_t) k] = (juce::uint8) (left >> (8 * k));
                b[i + 4 + (size_t) k] = (juce::uint8) (right >> (8 * k));
            }
        }

        return "<Information file=\"x\" size=\"" + juce::String (declaredSize) + "\" version=\"3.0.4990\" data=\""
             + quill::encodeMemoryBlockText (compressed) + "\"/>";
    }

    // Reading a 1.2 GB bomb: refused at once when it declares a size past the limit, cut at the
    // declared size plus a little otherwise. Peak memory is the process's, in MB.
    void BM_EnvelopeBombRead (benchmark::State& state)
    {
        const auto text = makeBombEnvelope (1200, (int) state.range (0));
        for (auto _ : state)
        {
            std::unique_ptr<juce::XmlDocument> doc;
            benchmark::DoNotOptimize (quill::readInformationText (text, doc));
        }

        struct rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        state.counters["peakMB"] = (double) usage.ru_maxrss / 1024.0;
        state.counters["envelopeMB"] = (double) text.getNumBytesAsUTF8() / (1024.0 * 1024.0);
    }
}

BENCHMARK (BM_EnvelopeBombRead)->Arg (0x7fffffff)->Arg (1 << 20)->Arg (256 << 20)->Unit (benchmark::kMillisecond)->Iterations (1);
