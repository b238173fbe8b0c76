/*
 * Adapts the shell's WaitDialog to the stock client's dialog interface and installs a maker for
 * it. The maker stays installed as long as the ScopedStockWaitDialogs object that owns it.
 */
#include "stock/ui/StockWaitDialogs.h"
#include "stock/StockWaitDialog.h"
#include "shell/dialogs/WaitDialog.h"

namespace quill::fotolia
{
    namespace
    {
        class ShellWaitDialog : public IStockWaitDialog,
                                private WaitDialogListener
        {
        public:
            // `abort` is declared before `dialog`, so it is already filled when tested here.
            // Without an abort callback the dialog gets no listener, and abortRequested has
            // nothing to call.
            ShellWaitDialog (const juce::String& text, juce::Component* parent, StockWaitAbort a)
                : abort (std::move (a)), dialog (text, parent, abort ? this : nullptr)
            {
            }

            void setProgress (double fraction) override   { dialog.setProgress (fraction); }
            void hide() override                          { dialog.hide(); }

        private:
            void abortRequested (bool& handled) override  { abort (handled); }

            StockWaitAbort abort;
            WaitDialog dialog;
        };
    }

    struct ScopedStockWaitDialogs::Impl
    {
        StockWaitDialogs::Scoped installed { StockWaitDialogMaker ([] (const juce::String& text, juce::Component* parent, StockWaitAbort abort)
                                                                       -> std::unique_ptr<IStockWaitDialog>
        {
            return std::make_unique<ShellWaitDialog> (text, parent, std::move (abort));
        }) };
    };

    ScopedStockWaitDialogs::ScopedStockWaitDialogs() : impl (std::make_unique<Impl>()) {}
    // Defined here because the unique_ptr can delete Impl only where that type is complete.
    ScopedStockWaitDialogs::~ScopedStockWaitDialogs() = default;
}
