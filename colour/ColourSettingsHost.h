#pragma once

#include "foundation/ServiceSlot.h"

namespace quill::CMM
{
    /** What the colour-management page asks of the program around it: the document makes the
        image sources of the current variation recompute (SetImageSourceDirtyIfHasEmbeddedProfile
        over its objects) and the viewport refreshes its preview. Installed by the application;
        with none installed neither happens. */
    class IColourSettingsHost
    {
    public:
        virtual ~IColourSettingsHost() = default;

        /** Invalidates the source filters of the current variation's objects. */
        virtual void invalidateImageSources() = 0;

        /** Refreshes the viewport and starts a new preview render. */
        virtual void refreshPreview() = 0;
    };

    /** The installed host. */
    struct ColourSettingsHost : ServiceSlot<ColourSettingsHost, IColourSettingsHost> {};
}
