/*
 * Supplies the default answers the preferences pages get when no other host is installed. Plain
 * switches go straight to the settings store, while the zoom mode is taken from and written to the
 * live viewports. Pages reach all of this through getPreferencesHost().
 */
#include "app/preferences/PreferencesHost.h"
#include "core/AppProperties.h"
#include "ui/browsers/ObjectBrowserWidget.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/MainViewports.h"

namespace quill
{
    int IPreferencesHost::getThumbnailSize()                  { return getThumbnailMode(); }
    // Browsers are laid out again only when the mode was accepted; the call is virtual, so a
    // derived host's own rebuild runs.
    void IPreferencesHost::setThumbnailSize (int modeId)      { if (setThumbnailMode (modeId)) rebuildThumbnails(); }
    void IPreferencesHost::rebuildThumbnails()                { ObjectBrowserWidget::layoutAllWidgets(); }
    bool IPreferencesHost::getStyleBrowserScrollButtons()     { return AppSettings::getBool ("stylebrowser.showscrollbars", false); }
    void IPreferencesHost::setStyleBrowserScrollButtons (bool on) { AppSettings::set ("stylebrowser.showscrollbars", on); }
    int IPreferencesHost::getViewportZoom()
    {
        // The stored value, 1 by default, answers only when there is no 2D viewport to ask.
        if (auto* viewports = MainViewports::get())
            if (auto* viewport = viewports->getViewport2D())
                return viewport->getResamplingChoice();
        return AppSettings::getInt ("viewportzoom", 1);
    }

    void IPreferencesHost::setViewportZoom (int mode)
    {
        auto* viewports = MainViewports::get();
        if (viewports == nullptr)
            return;
        // Either viewport may be missing, so each pointer is checked on its own.
        for (auto* viewport : { viewports->getViewport2D(), viewports->getPropertyPanePreviewViewport() })
        {
            if (viewport != nullptr)
            {
                viewport->setResamplingChoice (mode);
                viewport->repaint();
            }
        }
    }
    bool IPreferencesHost::isUpdateCheckEnabled()             { return AppSettings::getBool ("updatechecker.enabled", true); }
    void IPreferencesHost::setUpdateCheckEnabled (bool on)    { AppSettings::set ("updatechecker.enabled", on); }
    void IPreferencesHost::switchTabletDriver (bool alt)      { AppSettings::set ("tablet.usealternatedriver", alt); }

    IPreferencesHost& getPreferencesHost()
    {
        static IPreferencesHost settingsOnly;

        // Looked up on every call, so a host installed later takes over from the fallback at once.
        if (auto* host = PreferencesHost::get())
            return *host;

        return settingsOnly;
    }
}
