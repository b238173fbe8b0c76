/*
 * Times saving and loading a generated 6000 x 4000 picture through saveImageFile and
 * loadImageFile; within each group the cases differ only in the file name they pass. Save cases
 * write one path again in each iteration, while load cases read a file that savedOnce has written
 * before the timed loop. The picture and the temporary folder are function-local statics, built on
 * first use and shared by the cases.
 */
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "bench/BenchInput.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    // A 24-megapixel photograph stand-in, 6000 x 4000: smooth gradients with fine noise, so that
    // the encoders have real work to do.
    const XImage& photo()
    {
        static const std::unique_ptr<XImage> image = bench::makeGradientPhoto (6000, 4000, 7);
        return *image;
    }

    juce::File benchFile (const char* name)
    {
        // One folder for the run, removed when the program ends.
        static const struct Folder
        {
            Folder()  { folder.createDirectory(); }
            ~Folder() { folder.deleteRecursively(); }
            // The default member initialiser runs before the constructor body, so createDirectory
            // already sees the chosen name. An unused name keeps two runs at the same time from
            // deleting each other's files.
            juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("quillmont-bench-imagefiles", {}, false);
        } run;
        return run.folder.getChildFile (name);
    }

    // Cases that pass the same name share one file: whichever runs first writes it. The returned
    // reference stays valid when other names are added, because std::map does not move its
    // elements.
    const juce::File& savedOnce (const char* name)
    {
        static std::map<std::string, juce::File> files;
        auto& file = files[name];
        // operator[] inserts a default File for a new name, so equality with juce::File() means
        // that nothing was requested under this name yet.
        if (file == juce::File())
        {
            FreeImageLoader::initialise();
            file = benchFile (name);
            ImageSaveOptions options;
            options.setFormatFloat (0.75f);
            saveImageFile (&photo(), file.getFullPathName(), nullptr, &options);
        }
        return file;
    }
}

static void Save24MP (benchmark::State& state, const char* name)
{
    FreeImageLoader::initialise();
    // Fetched ahead of the loop, so that generating the picture on first use is not timed.
    const auto& image = photo();
    const auto file = benchFile (name);
    ImageSaveOptions options;
    options.setFormatFloat (0.75f);
    for (auto _ : state)
        if (saveImageFile (&image, file.getFullPathName(), nullptr, &options) != 0)
            state.SkipWithError ("save failed");
    // Items are pixels, so the report reads as pixels per second. The cast comes first because the
    // product passes the int range from 90 iterations on (90 x 24,000,000 = 2,160,000,000).
    state.SetItemsProcessed ((int64_t) state.iterations() * 6000 * 4000);
}

static void Load24MP (benchmark::State& state, const char* name)
{
    const auto& file = savedOnce (name);
    for (auto _ : state)
    {
        // Declared inside the loop, so each load starts from an empty pointer and freeing the
        // picture counts towards the time.
        std::unique_ptr<XImage> loaded;
        if (loadImageFile (file.getFullPathName(), loaded) != 0)
            state.SkipWithError ("load failed");
        benchmark::DoNotOptimize (loaded.get());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 6000 * 4000);
}

// With a record: the metadata steps (XMP read or written) on top of the pixels.
static void Load24MPWithMetadata (benchmark::State& state, const char* name)
{
    // The same file as in the Load24MP case of that name, so the difference between the two times
    // is the cost of asking for the record.
    const auto& file = savedOnce (name);
    for (auto _ : state)
    {
        std::unique_ptr<XImage> loaded;
        ImageFileInfo info;
        if (loadImageFile (file.getFullPathName(), loaded, &info) != 0)
            state.SkipWithError ("load failed");
        benchmark::DoNotOptimize (loaded.get());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * 6000 * 4000);
}

BENCHMARK_CAPTURE (Save24MP, jpeg, "save.jpg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Save24MP, tiff, "save.tif")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Save24MP, raw_dump, "save.bin")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Load24MP, jpeg, "load.jpg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Load24MP, tiff, "load.tif")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Load24MP, raw_dump, "load.bin")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Load24MPWithMetadata, jpeg, "load.jpg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (Load24MPWithMetadata, tiff, "load.tif")->Unit (benchmark::kMillisecond);
