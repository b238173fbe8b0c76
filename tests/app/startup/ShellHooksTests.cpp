// What start-up installs for the libraries below the shell: each slot answers while the hooks are
// installed and none does once they are removed.

#include "app/startup/ShellHooks.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "stock/FotoliaStock.h"
#include "stock/StockWaitDialog.h"
#include <gtest/gtest.h>

namespace quill::test
{
    TEST (ShellHooks, InstallFillsTheSlotsOfTheLibrariesBelowAndRemoveEmptiesThem)
    {
        // Lambdas without a capture convert to plain function pointers, so slots of unrelated
        // types fit in one table and the three loops below can ask them alike.
        struct Slot { const char* name; bool (*filled)(); };
        const Slot slots[] = {
            { "the layer menu's filter sub-menus", [] { return LayerFilterMenus::get() != nullptr; } },
            { "the style browser's publish dialog", [] { return PublishDialogForStyle::get() != nullptr; } },
            { "the style-update flow", [] { return StyleUpdateFlow::get() != nullptr; } },
            { "the merge log", [] { return MergeLogDisplay::get() != nullptr; } },
            { "the main-window lookup", [] { return MainWindowLookup::get() != nullptr; } },
            { "the stock client's login screen", [] { return fotolia::InstalledLoginScreen::get() != nullptr; } },
            { "the stock client's wait dialogs", [] { return fotolia::StockWaitDialogs::get() != nullptr; } },
        };
        // The main-window lookup given here finds no window, yet its slot must count as filled:
        // the test asks whether a function is installed, not what it returns.
        ShellHooks hooks ([]() -> juce::Component* { return nullptr; });
        // Shows that constructing the hooks installs nothing, and that no earlier test left a slot
        // filled, which would let the next loop pass without install().
        for (auto& s : slots)
            EXPECT_FALSE (s.filled()) << s.name << " before";
        hooks.install();
        for (auto& s : slots)
            EXPECT_TRUE (s.filled()) << s.name;
        // Called while the hooks object still lives, so the empty slots below are the work of
        // remove() and not of the destructor.
        hooks.remove();
        for (auto& s : slots)
            EXPECT_FALSE (s.filled()) << s.name << " after";
    }
}
