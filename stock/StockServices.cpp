/*
 * Passes title requests on to FotoliaStock's static lookup and, as it is built, hands itself to
 * the Scoped member.
 */
#include "stock/StockServices.h"
#include "stock/FotoliaStock.h"

namespace quill::fotolia
{
    StockServices::StockServices() : titles (static_cast<IStockImageTitles&> (*this)) {}
    StockServices::~StockServices() = default;

    juce::String StockServices::getStockImageTitle (const juce::File& file)
    {
        return FotoliaStock::getStockImageTitle (file);
    }
}
