#pragma once

#include "document/StockImageTitles.h"

namespace quill::fotolia
{
    /** What the stock client serves to the libraries below it: the titles of downloaded stock
        images (from their side-cars) for new objects' names. The application installs one for
        its lifetime. */
    class StockServices : public IStockImageTitles
    {
    public:
        StockServices();
        ~StockServices() override;

        juce::String getStockImageTitle (const juce::File& file) override;

    private:
        StockImageTitles::Scoped titles;

        JUCE_DECLARE_NON_COPYABLE (StockServices)
    };
}
