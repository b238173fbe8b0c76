#include "foundation/cmm/ColorManager.h"
#include "app/core/AppProperties.h"
#include "app/core/Log.h"
#include <atomic>

namespace quill::CMM
{
    struct ColorManager::State
    {
        bool enabled = false;
        juce::String displayProfileName, workingSpaceProfileName;
        int renderingIntent = -1;
        juce::CriticalSection lock;
    };

    ColorManager::ColorManager() : state (new State()) {}

    bool ColorManager::isEnabled() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->enabled;
    }

    void ColorManager::setEnabled (bool shouldBeEnabled)
    {
        const juce::ScopedLock sl (state->lock);
        state->enabled = shouldBeEnabled;
    }

    void ColorManager::loadSettings()
    {
        const bool on = AppSettings::getBool ("cmm.enabled", false);
        const juce::ScopedLock sl (state->lock);
        state->enabled = on;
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

    void ColorManager::loadProfileFromData (ICCProfileImpl* profile, juce::uint16, const void* data, size_t numBytes)
    {
        if (profile == nullptr)
            return;

        // The sRGB target has no file of its own until the profile list exists; intent 1
        // (relative colorimetric), as for every embedded profile.
        if (! profile->loadFromData (data, numBytes, {}, 1))
            writeToLog ("Colour management: the embedded colour profile cannot be read (" + juce::String ((juce::int64) numBytes) + " bytes)");
    }
}
