#pragma once

#include "base/ServiceSlot.h"
#include "model/SizeSpec.h"

namespace quill
{
    /** What the preferences pages ask of the program around them that lives above them or does not
        exist yet: the browsers' thumbnail size, the style browser's scroll buttons, the viewports'
        zoom mode, the quick-start guide, the update checker, tablet support, the source filter's
        unit display and the object resize dialog.

        The base answers from the settings store (the keys the owners keep their values under) and
        the application's viewports, offers no alternative tablet driver and no resize dialog; the
        application installs one that reaches the other parts. Message thread. */
    class IPreferencesHost
    {
    public:
        virtual ~IPreferencesHost() = default;

        /** The browsers' current thumbnail mode id (the record ids of getThumbnailModes). */
        virtual int getThumbnailSize();
        /** Makes the mode current (saved in "browsers.thumbnailmode" at once) and lets the browsers
            lay out again; an unknown id changes nothing. */
        virtual void setThumbnailSize (int modeId);

        virtual bool getStyleBrowserScrollButtons();
        virtual void setStyleBrowserScrollButtons (bool on);

        /** The main viewport's zoom mode: 1 interpolated, 2 nearest pixel. */
        virtual int getViewportZoom();
        /** Sets the mode on the main viewport and the property page's viewport. */
        virtual void setViewportZoom (int mode);

        /** The viewport frame switches to the quick-start guide. */
        virtual void showQuickStartGuide() {}

        virtual bool isUpdateCheckEnabled();
        virtual void setUpdateCheckEnabled (bool on);

        /** Whether tablet support offers an alternative driver (none here). */
        virtual bool hasAlternativeTabletDriver()                 { return false; }
        /** Switches the tablet driver (tablet support keeps "tablet.usealternatedriver"). */
        virtual void switchTabletDriver (bool useAlternative);

        /** The active object's source filter shows its sizes in the new default unit. */
        virtual void refreshUnitDisplay() {}

        /** Lets every browser lay out again at the new row height after a mode change. */
        virtual void rebuildThumbnails();

        /** The object resize dialog on the size; true when accepted (the size then changed). */
        virtual bool runSizeDialog (SizeSpec& size)               { juce::ignoreUnused (size); return false; }

        /** The number of processors the render page recommends as its thread count. */
        virtual int getNumProcessors()                            { return juce::SystemStats::getNumCpus(); }
    };

    /** The installed host. */
    struct PreferencesHost : ServiceSlot<PreferencesHost, IPreferencesHost> {};

    /** The installed host, or the settings-only base. */
    IPreferencesHost& getPreferencesHost();
}
