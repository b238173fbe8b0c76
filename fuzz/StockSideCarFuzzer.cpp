// The stock client's side-car metadata ("QLM_Metadata/<id>.fotoliainfo.xml").
#include "fuzz/FuzzSupport.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace quill::fotolia;
    const auto file = quill::fuzz::writeInput (data, size, ".fotoliainfo.xml");
    // false makes the keys case-sensitive, so "Id" and "id" stay two entries.
    juce::StringPairArray properties (false);
    readStockInfoProperties (file, properties);

    juce::String error;
    if (auto root = StockFiles::readSideCar (file, error))
    {
        SearchResultItem::Ptr item (new SearchResultItem (0, 0));
        // Writing is tried only on an item that accepted the metadata, so the writer sees values
        // that came through the reader.
        if (item->readMetadata (*root))
        {
            (void) item->getLicenceRangeText();
            juce::StringPairArray rows (false);
            item->fillProperties (rows, true);
            juce::XmlElement copy ("fotoliainfo");
            item->writeMetadata (copy);
        }
        juce::Time date;
        // Runs even when the metadata was refused; without the attribute the parser gets an empty
        // string.
        StockFiles::parsePurchasingDate (root->getStringAttribute ("purchasingtime"), date);
    }
    return 0;
}
