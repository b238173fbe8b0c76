#pragma once

#include <memory>

namespace quill::fotolia
{
    /** Makes the shell's wait dialog the stock client's (StockWaitDialogs) for its lifetime;
        installed at start-up. */
    class ScopedStockWaitDialogs
    {
    public:
        ScopedStockWaitDialogs();
        ~ScopedStockWaitDialogs();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
