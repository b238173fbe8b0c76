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
