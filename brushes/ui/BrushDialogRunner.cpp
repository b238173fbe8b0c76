/*
 * Fills in the options the brush dialogs share and hands them to the dialog service, returning the
 * code it gives.
 */
#include "brushes/ui/BrushDialogRunner.h"
#include "foundation/DialogService.h"

namespace quill
{
    int runBrushDialog (const juce::String& title, juce::Component& content, bool escapeCloses, juce::Colour background)
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = title;
        // The default argument is a transparent colour, which leaves the options' own background
        // in place.
        if (! background.isTransparent())
            options.dialogBackgroundColour = background;
        options.content.setNonOwned (&content);
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = escapeCloses;
        options.useNativeTitleBar = true;
        options.resizable = false;
        return getDialogService().runModalDialog (options);
    }
}
