#pragma once

#include "foundation/Singleton.h"
#include "foundation/cmm/ICCProfileImpl.h"

namespace quill::CMM
{
    /** The application-wide colour management object.

        It is created on first use and lives until the process ends; nothing deletes it. It holds
        the switch and the names that image loading and saving ask about; the profile list and
        the display transforms are added by colour management proper.
    */
    class ColorManager : public Singleton<ColorManager>
    {
    public:
        /** Whether colour management is switched on ("cmm.enabled"). */
        bool isEnabled() const;

        /** Switches colour management on or off for this run (not saved). */
        void setEnabled (bool shouldBeEnabled);

        /** Reads the switch from the settings store ("cmm.enabled", default off). */
        void loadSettings();

        /** The description of the working-space profile. */
        juce::String getWorkingSpaceProfileName() const;

        /** The rendering intent, -1 until set. */
        int getRenderingIntent() const;

        /** Fills `profile` from ICC bytes with the sRGB profile as its target; the flags are not
            used. Nothing happens for a null profile. */
        void loadProfileFromData (ICCProfileImpl* profile, juce::uint16 flags, const void* data, size_t numBytes);

        /** The name of the standard RGB profile every loaded profile converts into. */
        static constexpr const char* sRGBProfileName = "sRGB IEC61966-2.1";

    private:
        friend class Singleton<ColorManager>;
        ColorManager();
        ~ColorManager() = delete;

        struct State;
        State* const state;

        JUCE_DECLARE_NON_COPYABLE (ColorManager)
    };
}
