// The stock client's keyword index ("fotolia.idx"): header check, listing, searching and adding.
#include "fuzz/FuzzSupport.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaIndexFile.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace quill::fotolia;
    const auto file = quill::fuzz::writeInput (data, size, ".idx");
    try
    {
        FotoliaIndexFile index (file);
        index.openForReading();
        std::vector<FotoliaIndexEntry> all, found;
        index.listAllMedia (all);
        const std::atomic<bool> cancel { false };
        index.searchByKeywords (cancel, { "a", "cat", "#1" }, found);
        std::set<int> ids;
        index.collectMediaIds (ids);
        // Adding follows the chains the file links; it must end and stay inside the file.
        if (index.getNumSourceFolders() > 0)
            index.addMedia ({ "a", "cat" }, 7, 1, index.getSourceFolder (0));
    }
    catch (const FotoliaException&)
    {
    }
    return 0;
}
