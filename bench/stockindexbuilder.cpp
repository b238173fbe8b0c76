// The local index builder over a folder of 2000 downloaded stock images that all have their
// side-cars (no request to the service): listing, sorting, reading side-cars, indexing. Each file
// is followed by the builder's 3 ms pause, which is part of what the user waits for.
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaLocalIndexBuilder.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include <benchmark/benchmark.h>

using namespace quill;
using namespace quill::fotolia;

namespace
{
    // Sets both the number of files made and the item count reported, so the two stay in step.
    constexpr int numImages = 2000;

    // Filled on the first call, which the benchmark makes before its timed loop, and deleted at
    // process exit.
    const juce::File& imageFolder()
    {
        static const struct Folder
        {
            Folder()
            {
                folder.createDirectory();
                // One tiny blank picture is encoded once and its bytes are written under every
                // name, so the files differ only in name and side-car.
                juce::Image image (juce::Image::RGB, 16, 16, true);
                juce::MemoryOutputStream jpeg;
                juce::JPEGImageFormat().writeImageToStream (image, jpeg);
                for (int id = 1; id <= numImages; ++id)
                {
                    folder.getChildFile (StockFiles::makeFileName (id, "M")).replaceWithData (jpeg.getData(), jpeg.getDataSize());
                    SearchResultItem item (id, 1);
                    item.setTitle ("Picture " + juce::String (id));
                    // Only 97 different keywords occur, so each is shared by 20 or 21 of the 2000
                    // images.
                    item.addKeyword ("word" + juce::String (id % 97));
                    item.setLocalFolder (folder.getFullPathName());
                    saveStockImageInfo (item, true, "M", false, juce::Time::getCurrentTime());
                }
            }
            ~Folder() { folder.deleteRecursively(); }
            juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("quillmont-bench-stockindexbuilder", {}, false);
        } made;
        return made.folder;
    }

    void BM_IndexBuilderWithSideCars (benchmark::State& state)
    {
        const auto& folder = imageFolder();
        for (auto _ : state)
        {
            // The index lies beside the image folder, not in it, so it is not among the files to
            // be listed. The folder's destructor does not remove it either, hence the delete at
            // the end of each iteration.
            FotoliaLocalIndex index (folder.getSiblingFile ("quillmont-bench-builder.idx"));
            // Each iteration must start without an index, or images from an earlier pass could
            // already be known.
            index.getIndexFile().deleteFile();
            IndexFileBuilderThread thread (index, juce::StringArray (folder.getFullPathName()), {});
            thread.startThread();
            // -1 waits without a time limit, so the iteration ends only when the builder has
            // finished.
            thread.waitForThreadToExit (-1);
            state.counters["indexed"] = thread.getNumIndexed();
            index.getIndexFile().deleteFile();
        }
        state.SetItemsProcessed (state.iterations() * numImages);
    }
}

// Real time is needed because the work and the pauses happen on another thread. The pauses alone
// take 2000 * 3 ms = 6 s per iteration.
BENCHMARK (BM_IndexBuilderWithSideCars)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();
