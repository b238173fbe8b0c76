/*
 * Looks up the installed maker and calls it, answering null when there is no maker or it is empty.
 */
#include "stock/StockWaitDialog.h"

namespace quill::fotolia
{
    std::unique_ptr<IStockWaitDialog> showStockWaitDialog (const juce::String& text, juce::Component* parent, StockWaitAbort abort)
    {
        auto* maker = StockWaitDialogs::get();
        return maker != nullptr && *maker ? (*maker) (text, parent, std::move (abort)) : nullptr;
    }
}
