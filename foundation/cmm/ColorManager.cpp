/*
 * Keeps the list of known ICC profiles and the colour management settings, and builds the
 * transforms that convert images between profiles. Settings and callers name a profile by its
 * description; the factories resolve that name to a file path through the list, so the list must
 * be filled before a transform can be made. loadSettings therefore scans first and then builds the
 * display transform, which is cached and rebuilt when the settings or the switch change. All of
 * this state lives in one State object behind one re-entrant lock, and several methods call each
 * other while holding it.
 */
#include "foundation/cmm/ColorManager.h"
#include "io/SafeFileWriter.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XImage.h"
#include "core/AppProperties.h"
#include "core/Log.h"

namespace quill::CMM
{
    // Everything here is shared between threads and is read and written under lock. The transform
    // pointer is reference counted, so a caller can go on using one that has since been replaced.
    struct ColorManager::State
    {
        bool enabled = false;
        juce::String displayProfileName, workingSpaceProfileName;
        // -1 means not set yet; createDisplayTransformLocked makes nothing until loadSettings or
        // setSettings has stored a real intent.
        int renderingIntent = -1;
        std::vector<ProfileEntry> profiles;
        juce::CriticalSection lock;
        juce::StringArray errors;
        ICCProfileImpl::Ptr displayTransform;
        juce::Array<juce::File> folders;
    };

    namespace
    {
        juce::Array<juce::File> defaultProfileFolders()
        {
            const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
            auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
            // An unset or relative XDG_DATA_HOME falls back to .local/share in the home folder, as
            // the XDG rules ask.
            const juce::File userData = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome) : home.getChildFile (".local/share");
            return { juce::File ("/usr/share/color/icc"), juce::File ("/usr/local/share/color/icc"),
                     userData.getChildFile ("icc"), home.getChildFile (".color/icc") };
        }

        // Index 0 gives "cmm.userprofile.item_0". saveUserProfiles and scanProfiles both go
        // through here, so that they agree on the names.
        juce::String userProfileKey (int index)   { return "cmm.userprofile.item_" + juce::String (index); }
    }

    ColorManager::ColorManager() : state (new State())
    {
        state->folders = defaultProfileFolders();
    }

    //==============================================================================
    void ColorManager::loadSettings()
    {
        // Must come before the transform is built, since the profile names from the settings are
        // looked up in the list this fills.
        scanProfiles();

        const int intent = AppSettings::getInt ("cmm.viewportrenderingintent", 1);
        const auto display = AppSettings::getString ("cmm.viewportdisplayprofile", sRGBProfileName);
        const auto working = AppSettings::getString ("cmm.workingspaceprofile", sRGBProfileName);
        const bool on = AppSettings::getBool ("cmm.enabled", false);

        const juce::ScopedLock sl (state->lock);
        state->renderingIntent = intent;
        state->displayProfileName = display;
        state->workingSpaceProfileName = working;
        state->enabled = on;
        state->displayTransform = createDisplayTransformLocked();
    }

    // Stores the settings both in memory and in AppSettings, then rebuilds the display transform
    // from them. The values are in place before the rebuild because createDisplayTransformLocked
    // reads them from the state.
    void ColorManager::setSettings (bool enabled, const juce::String& displayName, const juce::String& workingName, int intent)
    {
        ICCProfileImpl::Ptr old;
        {
            const juce::ScopedLock sl (state->lock);
            state->enabled = enabled;
            state->displayProfileName = displayName;
            state->workingSpaceProfileName = workingName;
            state->renderingIntent = intent;

            AppSettings::set ("cmm.viewportrenderingintent", intent);
            AppSettings::set ("cmm.viewportdisplayprofile", displayName);
            AppSettings::set ("cmm.workingspaceprofile", workingName);
            AppSettings::set ("cmm.enabled", enabled);

            old = std::move (state->displayTransform);
            state->displayTransform = createDisplayTransformLocked();
        }
        // The old transform goes outside the lock: a worker may still hold it.
        old = nullptr;
    }

    // Changes the switch for this run only: unlike setSettings, it does not write "cmm.enabled".
    // Setting the same value again returns early and keeps the current transform.
    void ColorManager::setEnabled (bool shouldBeEnabled)
    {
        // The display transform follows the switch, so that switching on from the host converts
        // the viewport at once rather than keeping the empty transform made while off.
        ICCProfileImpl::Ptr old;
        // Locals are destroyed in reverse order, so the lock is released before old, declared
        // above it, lets go of the previous transform. Swapping the two declarations would drop it
        // under the lock.
        const juce::ScopedLock sl (state->lock);
        if (state->enabled == shouldBeEnabled)
            return;
        state->enabled = shouldBeEnabled;
        old = std::move (state->displayTransform);
        state->displayTransform = createDisplayTransformLocked();
    }

    bool ColorManager::isEnabled() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->enabled;
    }

    juce::String ColorManager::getDisplayProfileName() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->displayProfileName;
    }

    juce::String ColorManager::getWorkingSpaceProfileName() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->workingSpaceProfileName;
    }

    int ColorManager::getRenderingIntent() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->renderingIntent;
    }

    juce::StringArray ColorManager::getErrors() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->errors;
    }

    //==============================================================================
    ICCProfileImpl::Ptr ColorManager::getDisplayTransform() const
    {
        const juce::ScopedLock sl (state->lock);
        // Null means no conversion for display: the switch is off, or a profile or the intent was
        // missing when the transform was built.
        return state->enabled ? state->displayTransform : nullptr;
    }

    // Makes a new transform on each call and leaves the cached one alone, which suits a caller
    // that wants an instance of its own.
    ICCProfileImpl::Ptr ColorManager::createDisplayTransform() const
    {
        const juce::ScopedLock sl (state->lock);
        return createDisplayTransformLocked();
    }

    // The caller must hold the state lock. The path lookups take it again, which works because
    // juce::CriticalSection is re-entrant.
    ICCProfileImpl::Ptr ColorManager::createDisplayTransformLocked() const
    {
        if (! state->enabled || state->displayProfileName.isEmpty() || state->workingSpaceProfileName.isEmpty()
             || state->renderingIntent == -1)
            return nullptr;

        const auto working = getProfilePath (state->workingSpaceProfileName);
        const auto display = getProfilePath (state->displayProfileName);
        // A name in the settings may belong to a profile that is no longer installed. Its path is
        // then empty and there is no transform.
        if (working.isEmpty() || display.isEmpty())
            return nullptr;
        return new QLMICCProfile (working, display, state->renderingIntent);
    }

    // Converts from the named profile into the working space, with the intent from the settings.
    // An unknown name gives null.
    ICCProfileImpl::Ptr ColorManager::createInputTransform (const juce::String& name) const
    {
        const juce::ScopedLock sl (state->lock);
        const auto path = getProfilePath (name);
        if (path.isEmpty())
            return nullptr;
        return new QLMICCProfile (path, getProfilePath (state->workingSpaceProfileName), state->renderingIntent);
    }

    // The reverse direction: from the working space into the named profile. The intent comes from
    // the caller here, not from the settings.
    ICCProfileImpl::Ptr ColorManager::createOutputTransform (const juce::String& name, int intent) const
    {
        const juce::ScopedLock sl (state->lock);
        const auto path = getProfilePath (name);
        if (path.isEmpty())
            return nullptr;
        return new QLMICCProfile (getProfilePath (state->workingSpaceProfileName), path, intent);
    }

    ICCProfileImpl::Ptr ColorManager::createDisplayToProfileTransform (const ICCProfileImpl* profile, int intent) const
    {
        if (profile == nullptr)
            return nullptr;
        // Images are held in working space, so the copy starts there (not at the display).
        return new QLMICCProfile (getProfilePath (getWorkingSpaceProfileName()), *profile, intent);
    }

    void ColorManager::loadProfileFromData (ICCProfileImpl* profile, juce::uint16, const void* data, size_t numBytes)
    {
        if (profile == nullptr)
            return;

        // Intent 1 (relative colorimetric), as for every embedded profile.
        if (! profile->loadFromData (data, numBytes, getProfilePath (sRGBProfileName), 1))
            writeToLog ("Colour management: the embedded colour profile cannot be read (" + juce::String ((juce::int64) numBytes) + " bytes)");
    }

    // Returns null for damaged data after logging it, so callers must test the result. The
    // half-loaded profile is released with its pointer.
    ICCProfileImpl::Ptr ColorManager::createProfileFromXml (const juce::XmlElement& element) const
    {
        ICCProfileImpl::Ptr profile (new QLMICCProfile());
        if (profile->loadFromXml (element))
            return profile;
        writeToLog ("ColorManager::createProfileFromXml: the stored colour profile of <" + element.getTagName() + "> is damaged");
        return nullptr;
    }

    bool ColorManager::saveProfileToXml (const ICCProfileImpl& profile, juce::XmlElement& element) const
    {
        return profile.saveToXml (element);
    }

    bool ColorManager::isRGBProfile (const ICCProfileImpl& profile) noexcept
    {
        return profile.getColorSpace() == ColorSpace::rgb;
    }

    // With respectSwitch false the image is converted even while colour management is off. The
    // whole image is converted in place.
    void ColorManager::convertImage (XImage* image, ICCProfileImpl* profile, RenderContext* context, bool respectSwitch, bool reportProgress) const
    {
        if (image == nullptr || profile == nullptr || (respectSwitch && ! isEnabled()))
            return;
        profile->convertImage (*image, image->getBounds(), context, reportProgress);
    }

    //==============================================================================
    int ColorManager::countProfiles (bool rgbOnly) const
    {
        const juce::ScopedLock sl (state->lock);
        int n = 0;
        for (auto& e : state->profiles)
            if (! rgbOnly || e.colorSpace == ColorSpace::rgb)
                ++n;
        return n;
    }

    // The index counts only the entries that pass the filter, so rgbOnly must match the call to
    // countProfiles. With the list RGB, CMYK, RGB, index 1 is the third entry when rgbOnly is true
    // and the second when it is false. An index out of range gives an empty name and leaves
    // userInstalled untouched.
    juce::String ColorManager::getProfileName (int index, bool rgbOnly, bool* userInstalled) const
    {
        const juce::ScopedLock sl (state->lock);
        int n = 0;
        for (auto& e : state->profiles)
        {
            if (rgbOnly && e.colorSpace != ColorSpace::rgb)
                continue;
            if (n++ == index)
            {
                if (userInstalled != nullptr)
                    *userInstalled = e.userInstalled;
                return e.description;
            }
        }
        return {};
    }

    // Appends to names without clearing it, in list order.
    void ColorManager::getProfileNamesForColorSpaces (const juce::Array<juce::uint32>& signatures, juce::StringArray& names) const
    {
        const juce::ScopedLock sl (state->lock);
        for (auto& e : state->profiles)
            if (signatures.contains (e.colorSpace))
                names.add (e.description);
    }

    bool ColorManager::hasProfile (const juce::String& name) const
    {
        return findProfile (name).has_value();
    }

    juce::String ColorManager::getProfilePath (const juce::String& name) const
    {
        auto e = findProfile (name);
        return e ? e->path : juce::String();
    }

    // Returns a copy, since a pointer into the list could dangle once the lock is released. When
    // entries of different colour spaces share a description, the first one listed is found.
    std::optional<ProfileEntry> ColorManager::findProfile (const juce::String& name) const
    {
        const juce::ScopedLock sl (state->lock);
        for (auto& e : state->profiles)
            if (e.description == name)
                return e;
        return std::nullopt;
    }

    std::optional<ProfileEntry> ColorManager::findProfile (const juce::String& name, juce::uint32 colorSpace) const
    {
        const juce::ScopedLock sl (state->lock);
        for (auto& e : state->profiles)
            if (e.description == name && e.colorSpace == colorSpace)
                return e;
        return std::nullopt;
    }

    // Refuses relative paths, files that yield no description, and a description already listed
    // for the same colour space. The file is read before the lock is taken, so slow disks do not
    // hold up other threads. outName is set only on success.
    bool ColorManager::addProfile (const juce::String& path, bool userInstalled, juce::String& outName)
    {
        if (! juce::File::isAbsolutePath (path))
            return false;

        const auto bytes = ICCProfileImpl::readProfileFile (juce::File (path));
        const auto description = ICCProfileImpl::describeProfileData (bytes.getData(), bytes.getSize());
        if (description.isEmpty())
            return false;

        // Bytes 16 to 19 of an ICC header hold the signature of the data colour space, stored
        // big-endian; "RGB " there marks an RGB profile.
        ProfileEntry entry { path, description, userInstalled, juce::ByteOrder::bigEndianInt (static_cast<const char*> (bytes.getData()) + 16) };
        const juce::ScopedLock sl (state->lock);
        // The check and the insertion share one lock, so two threads cannot both add the same
        // profile. An RGB and a CMYK profile may share a description.
        if (findProfile (description, entry.colorSpace))
            return false;
        state->profiles.push_back (entry);
        outName = description;
        return true;
    }

    bool ColorManager::installProfile (const juce::String& path, juce::String& outName)
    {
        if (! addProfile (path, true, outName))
            return false;
        saveUserProfiles();
        return true;
    }

    // Takes out the first entry with this description, whether user-installed or found in a
    // folder. The file itself stays, so a profile from a scanned folder is listed again by the
    // next scan.
    void ColorManager::removeProfile (const juce::String& name)
    {
        {
            const juce::ScopedLock sl (state->lock);
            auto& list = state->profiles;
            auto it = std::find_if (list.begin(), list.end(), [&] (const ProfileEntry& e) { return e.description == name; });
            if (it != list.end())
                list.erase (it);
        }
        saveUserProfiles();
    }

    // Only user-installed paths are stored; the others are found again by scanning. The paths are
    // copied under the lock and the settings are written after it is released.
    void ColorManager::saveUserProfiles()
    {
        juce::StringArray paths;
        {
            const juce::ScopedLock sl (state->lock);
            for (auto& e : state->profiles)
                if (e.userInstalled)
                    paths.add (e.path);
        }

        // Keys of a longer earlier list go, so that no stale path comes back at the next start.
        const int previous = AppSettings::getInt ("cmm.userprofile.count", 0);
        for (int i = paths.size(); i < previous; ++i)
            AppSettings::remove (userProfileKey (i));
        for (int i = 0; i < paths.size(); ++i)
            AppSettings::set (userProfileKey (i), paths[i]);
        AppSettings::set ("cmm.userprofile.count", paths.size());
    }

    // Rebuilds the list in a fixed order: profile folders, the sRGB fallback if needed, then the
    // user's own profiles. Since addProfile refuses duplicates, the earlier source wins. The lock
    // is not held while files are read.
    void ColorManager::scanProfiles()
    {
        {
            const juce::ScopedLock sl (state->lock);
            state->profiles.clear();
        }

        juce::String name;
        for (auto& folder : getProfileFolders())
        {
            if (! folder.isDirectory())
                continue;
            // Every file is tried, whatever its extension; addProfile turns down those that yield
            // no description.
            auto files = folder.findChildFiles (juce::File::findFiles, true, "*");
            files.sort();   // the same order on every file system
            for (auto& f : files)
                addProfile (f.getFullPathName(), false, name);
        }

        if (! findProfile (sRGBProfileName, ColorSpace::rgb))
        {
            // No installed profile carries the name every default uses: list one of our own.
            auto file = getUserDataFolder().getChildFile ("ColorProfiles").getChildFile ("sRGB IEC61966-2.1.icc");
            const auto bytes = ICCProfileImpl::createSRGBBytes();
            juce::MemoryBlock existing;
            // The file is written only when it is missing or its bytes differ, so a normal start
            // leaves the disk alone.
            bool inPlace = file.existsAsFile() && file.loadFileAsData (existing) && existing == bytes;
            if (! inPlace)
            {
                file.getParentDirectory().createDirectory();
                juce::String error;
                inPlace = SafeFileWriter::writeFile (file, bytes, &error);
                if (! inPlace)
                    writeToLog ("Colour management: cannot write " + file.getFullPathName() + " (" + error + ")");
            }
            // A file that could not be written whole is never listed as a profile.
            if (inPlace)
                addProfile (file.getFullPathName(), false, name);
        }

        const int count = AppSettings::getInt ("cmm.userprofile.count", 0);
        for (int i = 0; i < count; ++i)
            addProfile (AppSettings::getString (userProfileKey (i), {}), true, name);
    }

    juce::Array<juce::File> ColorManager::getProfileFolders() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->folders;
    }

    void ColorManager::setProfileFolders (const juce::Array<juce::File>& folders)
    {
        const juce::ScopedLock sl (state->lock);
        state->folders = folders;
    }

    // Appends to signatures without clearing it. Signatures are four characters long, which is why
    // short names such as "RGB " are padded with a space.
    void ColorManager::getColorSpaceSignatures (bool rgbOnly, juce::Array<juce::uint32>& signatures)
    {
        if (rgbOnly)
        {
            signatures.add (ColorSpace::rgb);
            return;
        }
        for (auto* s : { "XYZ ", "Lab ", "Luv ", "YCbr", "Yxy ", "RGB ", "GRAY", "HSV ", "HLS ", "CMYK", "CMY " })
            signatures.add ((juce::uint32) juce::ByteOrder::bigEndianInt (s));
        // Adds the generic spaces of 2 to 15 colour channels.
        for (int n = 2; n <= 15; ++n)
            signatures.add (ColorSpace::nColour (n));
        signatures.add (ColorSpace::make ("nmcl"));
    }

    // Item ids are the ICC intent plus one, because juce::ComboBox reserves id 0 for no selection.
    // Relative colorimetric is intent 1 and so has id 2; subtract one before passing a selected id
    // to setSettings.
    void ColorManager::fillIntentComboBox (juce::ComboBox& comboBox)
    {
        comboBox.addItem ("Perceptual", 1);
        comboBox.addItem ("Relative Colorimetric", 2);
        comboBox.addItem ("Saturation", 3);
        comboBox.addItem ("Absolute Colorimetric", 4);
    }
}
