#pragma once

#include "base/Singleton.h"
#include "foundation/cmm/ICCProfileImpl.h"

namespace quill::CMM
{
    /** One known ICC profile file. */
    struct ProfileEntry
    {
        juce::String path;          /**< The file's full path. */
        juce::String description;   /**< Its description: profiles are named by it everywhere. */
        bool userInstalled = false; /**< Installed by the user (kept in the settings) or found in a system folder. */
        juce::uint32 colorSpace = 0;/**< The data colour space of its header ('RGB ', 'CMYK', ...). */
    };

    /** The application-wide colour management: the switch, the working-space and display
        profiles, the rendering intent, the list of known ICC profiles and the current display
        transform (working space to display).

        Everything runs on the message thread except getDisplayTransform and convertImage, which
        tile workers call. The four settings and the display transform are read and replaced under
        one lock; a worker keeps its counted reference while it converts, so a replaced transform
        lives until its last user lets go. The manager is created on first use and lives until the
        process ends; whoever creates it first calls loadSettings.
    */
    class ColorManager : public Singleton<ColorManager>
    {
    public:
        //==============================================================================
        /** Scans the profile folders and the user profiles, reads the four settings (intent 1,
            both profiles "sRGB IEC61966-2.1", off by default) and rebuilds the display transform. */
        void loadSettings();

        /** Stores and writes the four settings ("cmm.viewportrenderingintent",
            "cmm.viewportdisplayprofile", "cmm.workingspaceprofile", "cmm.enabled", in that order)
            and replaces the display transform by a new one. */
        void setSettings (bool enabled, const juce::String& displayName, const juce::String& workingName, int intent);

        /** Switches colour management on or off for this run (not saved); the display transform
            follows the switch. */
        void setEnabled (bool shouldBeEnabled);

        bool isEnabled() const;
        juce::String getDisplayProfileName() const;
        juce::String getWorkingSpaceProfileName() const;
        /** The rendering intent, -1 until set. */
        int getRenderingIntent() const;
        /** Colour-management error texts, shown by the settings page when there are any. */
        juce::StringArray getErrors() const;

        //==============================================================================
        /** The current display transform; null while colour management is off. Callable from any
            thread: hold the reference while converting. */
        ICCProfileImpl::Ptr getDisplayTransform() const;

        /** A new working-space to display transform, or null when off, a name is empty or not
            listed, or no intent is set. */
        ICCProfileImpl::Ptr createDisplayTransform() const;

        /** A transform from the named profile to the working space; null when the name is not listed. */
        ICCProfileImpl::Ptr createInputTransform (const juce::String& name) const;

        /** A transform from the working space to the named profile; null when it is not listed. */
        ICCProfileImpl::Ptr createOutputTransform (const juce::String& name, int intent) const;

        /** A transform from the working space to a copy of the profile's first profile, for
            saving and the host; null for a null profile. */
        ICCProfileImpl::Ptr createDisplayToProfileTransform (const ICCProfileImpl* profile, int intent) const;

        /** Fills `profile` from ICC bytes with the listed sRGB profile as its target and intent 1;
            the flags are not used. Nothing happens for a null profile. */
        void loadProfileFromData (ICCProfileImpl* profile, juce::uint16 flags, const void* data, size_t numBytes);

        /** A new profile read from its XML form; null (and a line in the log) when the element is
            damaged. */
        ICCProfileImpl::Ptr createProfileFromXml (const juce::XmlElement& element) const;

        /** Writes the profile's XML form as children of the element; true. */
        bool saveProfileToXml (const ICCProfileImpl& profile, juce::XmlElement& element) const;

        /** True when the profile's output space is RGB. */
        static bool isRGBProfile (const ICCProfileImpl& profile) noexcept;

        /** Converts the whole image through the profile; nothing for a null image or profile, or
            with `respectSwitch` while colour management is off. Callable from any thread. */
        void convertImage (XImage* image, ICCProfileImpl* profile, RenderContext* context, bool respectSwitch, bool reportProgress) const;

        //==============================================================================
        /** The number of listed profiles (RGB ones only when asked). */
        int countProfiles (bool rgbOnly) const;

        /** The description of an entry (the index counting RGB entries only when asked); empty past the end. */
        juce::String getProfileName (int index, bool rgbOnly, bool* userInstalled = nullptr) const;

        /** Appends the descriptions of the entries whose colour space is among the signatures, in list order. */
        void getProfileNamesForColorSpaces (const juce::Array<juce::uint32>& signatures, juce::StringArray& names) const;

        bool hasProfile (const juce::String& name) const;
        /** The listed path of the profile; empty when it is not listed. */
        juce::String getProfilePath (const juce::String& name) const;
        /** The first entry of that description (and colour space), or none. */
        std::optional<ProfileEntry> findProfile (const juce::String& name) const;
        std::optional<ProfileEntry> findProfile (const juce::String& name, juce::uint32 colorSpace) const;

        /** Lists a profile file unless one of its description and colour space is listed; false
            when the file is no readable profile with a description, or already listed. */
        bool addProfile (const juce::String& path, bool userInstalled, juce::String& outName);

        /** addProfile as a user profile, then saveUserProfiles. */
        bool installProfile (const juce::String& path, juce::String& outName);

        /** Removes the first entry of that description and saves the user profiles. */
        void removeProfile (const juce::String& name);

        /** Writes the user profiles' paths as "cmm.userprofile.item_%d" from 0 and their number
            as "cmm.userprofile.count". */
        void saveUserProfiles();

        /** Empties the list and fills it again from the profile folders and the user profiles.
            When no "sRGB IEC61966-2.1" RGB profile is found the program's own is written to the
            user data folder and listed as a system profile. */
        void scanProfiles();

        /** The folders searched (recursively) for system profiles: /usr/share/color/icc,
            /usr/local/share/color/icc, $XDG_DATA_HOME/icc and ~/.color/icc unless replaced. */
        juce::Array<juce::File> getProfileFolders() const;
        void setProfileFolders (const juce::Array<juce::File>& folders);

        /** Appends 'RGB ' alone, or every data colour space a profile may have. */
        static void getColorSpaceSignatures (bool rgbOnly, juce::Array<juce::uint32>& signatures);

        /** Adds the four intents with ids 1 to 4 (the intent is the id minus 1). */
        static void fillIntentComboBox (juce::ComboBox& comboBox);

        /** The name of the standard RGB profile every default uses. */
        static constexpr const char* sRGBProfileName = "sRGB IEC61966-2.1";

    private:
        friend class Singleton<ColorManager>;
        ColorManager();
        ~ColorManager() = delete;

        ICCProfileImpl::Ptr createDisplayTransformLocked() const;

        struct State;
        State* const state;

        JUCE_DECLARE_NON_COPYABLE (ColorManager)
    };
}
