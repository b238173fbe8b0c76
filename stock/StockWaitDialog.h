#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>
#include <memory>

namespace quill::fotolia
{
    /** A wait dialog over the stock client's work on the message thread, shown while it lives. */
    class IStockWaitDialog
    {
    public:
        virtual ~IStockWaitDialog() = default;

        /** The value the progress bar shows, 0 to 1. */
        virtual void setProgress (double fraction) = 0;

        /** Hides the dialog before it ends (so that the boxes that follow are not under it). */
        virtual void hide() = 0;
    };

    /** Asked when the user presses "Cancel": setting `handled` keeps the dialog up until its owner
        ends it, otherwise it hides. */
    using StockWaitAbort = std::function<void (bool& handled)>;

    /** Shows a wait dialog with the text inside `parent` (centred on the screen without one); with
        an abort callback it has a progress bar and "Cancel". */
    using StockWaitDialogMaker = std::function<std::unique_ptr<IStockWaitDialog> (const juce::String& text, juce::Component* parent,
                                                                                  StockWaitAbort abort)>;

    /** Installed by the stock client's interface (the shell's wait dialog, ScopedStockWaitDialogs)
        at start-up. Without one the stock client's work runs under the wait cursor alone. */
    struct StockWaitDialogs : ServiceSlot<StockWaitDialogs, StockWaitDialogMaker> {};

    /** The installed maker's dialog; null when none is installed. */
    std::unique_ptr<IStockWaitDialog> showStockWaitDialog (const juce::String& text, juce::Component* parent,
                                                           StockWaitAbort abort = {});
}
