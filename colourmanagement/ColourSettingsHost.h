#pragma once

#include "base/ServiceSlot.h"

namespace quill::CMM
{
    /** What the colour-management page asks of the program around it: the document makes the
        image sources of the current variation recompute (SetImageSourceDirtyIfHasEmbeddedProfile
        over its objects); the preview is refreshed through PreviewRendering. Installed by the
        application; with none installed nothing happens. */
    class IColourSettingsHost
    {
    public:
        virtual ~IColourSettingsHost() = default;

        /** Invalidates the source filters of the current variation's objects. */
        virtual void invalidateImageSources() = 0;
    };

    /** The installed host. */
    struct ColourSettingsHost : ServiceSlot<ColourSettingsHost, IColourSettingsHost> {};
}
