/*
 * Carries two requests of the preferences pages to the main window: showing the guide and asking
 * the user for a size.
 */
#include "app/mainwindow/ContentPreferencesHost.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "document/ObjectResizing.h"

namespace quill
{
    void ContentPreferencesHost::showQuickStartGuide()
    {
        if (auto* gui = owner.getStandardGUI(); gui != nullptr && ! owner.isSimpleLayout())
            gui->getViewportFrame().setMode (ViewportFrame::guide);
    }

    bool ContentPreferencesHost::runSizeDialog (SizeSpec& size)
    {
        auto* dialog = ObjectResizeDialog::get();
        // Either the slot or the callable in it may be empty, and both count as no dialog.
        if (dialog == nullptr || ! *dialog)
            return false;

        ObjectResizeRequest request;
        // The dialog works on a copy, so a cancelled run leaves the caller's size untouched.
        request.size = size;
        request.pixelWidth = (int) size.getWidth();
        request.pixelHeight = (int) size.getHeight();
        if (! (*dialog) (request))
            return false;
        size = request.size;
        return true;
    }
}
