#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** What the document asks of the stock-photo client: the title of a downloaded stock image
        (from its side-car metadata), empty for any other file. The client installs it; without
        one no file is a stock image. */
    class IStockImageTitles
    {
    public:
        virtual ~IStockImageTitles() = default;
        virtual juce::String getStockImageTitle (const juce::File& file) = 0;
    };

    struct StockImageTitles : ServiceSlot<StockImageTitles, IStockImageTitles>
    {
        /** The installed client's title, or empty. */
        static juce::String titleOf (const juce::File& file)
        {
            auto* client = get();
            return client != nullptr ? client->getStockImageTitle (file) : juce::String();
        }
    };
}
