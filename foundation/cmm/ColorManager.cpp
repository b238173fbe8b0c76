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

    namespace
    {
        std::atomic<ColorManager*> published { nullptr };
        bool everCreated = false, beingCreated = false;

        juce::CriticalSection& accessorLock()
        {
            static juce::CriticalSection lock;
            return lock;
        }
    }

    ColorManager::ColorManager() : state (new State()) {}

    ColorManager& ColorManager::getInstance()
    {
        if (auto* instance = published.load (std::memory_order_acquire))
            return *instance;

        const juce::ScopedLock sl (accessorLock());
        if (auto* instance = published.load (std::memory_order_acquire))
            return *instance;

        // Creating the manager never asks for the manager, so a second entry cannot happen; the
        // marks keep that true should the constructor ever grow.
        jassert (! beingCreated && ! everCreated);
        beingCreated = everCreated = true;
        auto* instance = new ColorManager();   // lives until the process ends
        beingCreated = false;
        published.store (instance, std::memory_order_release);
        return *instance;
    }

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
