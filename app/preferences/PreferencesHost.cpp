#include "app/preferences/PreferencesHost.h"
#include "app/core/AppProperties.h"

namespace quill
{
    int IPreferencesHost::getThumbnailSize()                  { return AppSettings::getInt ("browsers.thumbnailmode", 3); }
    void IPreferencesHost::setThumbnailSize (int sizeId)      { AppSettings::set ("browsers.thumbnailmode", sizeId); rebuildThumbnails(); }
    bool IPreferencesHost::getStyleBrowserScrollButtons()     { return AppSettings::getBool ("stylebrowser.showscrollbars", false); }
    void IPreferencesHost::setStyleBrowserScrollButtons (bool on) { AppSettings::set ("stylebrowser.showscrollbars", on); }
    int IPreferencesHost::getViewportZoom()                   { return AppSettings::getInt ("viewportzoom", 1); }
    void IPreferencesHost::setViewportZoom (int mode)         { juce::ignoreUnused (mode); }
    bool IPreferencesHost::isUpdateCheckEnabled()             { return AppSettings::getBool ("updatechecker.enabled", true); }
    void IPreferencesHost::setUpdateCheckEnabled (bool on)    { AppSettings::set ("updatechecker.enabled", on); }
    void IPreferencesHost::switchTabletDriver (bool alt)      { AppSettings::set ("tablet.usealternatedriver", alt); }

    IPreferencesHost& getPreferencesHost()
    {
        static IPreferencesHost settingsOnly;

        if (auto* host = PreferencesHost::get())
            return *host;

        return settingsOnly;
    }
}
