#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <map>

namespace quill::platform
{
    /** The user's protected store of secrets (passwords), keyed by a name of the program's
        ("fotolia.password"). Secrets never reach a settings file or the log. */
    class ICredentialStore
    {
    public:
        virtual ~ICredentialStore() = default;

        /** False when there is no protected store to keep a secret in: then nothing is remembered. */
        virtual bool isAvailable() = 0;

        /** Stores (replaces) the secret; false when it could not be kept. */
        virtual bool storeSecret (const juce::String& key, const juce::String& secret) = 0;

        /** The secret, or empty when none is kept. */
        virtual juce::String loadSecret (const juce::String& key) = 0;

        /** Forgets the secret; true also when there was none. */
        virtual bool removeSecret (const juce::String& key) = 0;
    };

    /** A store installed in place of the system one (tests install an in-memory store). */
    struct InstalledCredentialStore : ServiceSlot<InstalledCredentialStore, ICredentialStore> {};

    /** The installed store, else the system's: the Secret Service (libsecret) when a session bus
        and a keyring answer, else a store that keeps nothing. */
    ICredentialStore& getCredentialStore();

    /** Secrets kept in memory for the lifetime of the object (tests). */
    class MemoryCredentialStore : public ICredentialStore
    {
    public:
        bool isAvailable() override                                             { return true; }
        bool storeSecret (const juce::String& key, const juce::String& s) override { secrets[key] = s; return true; }
        juce::String loadSecret (const juce::String& key) override
        {
            auto it = secrets.find (key);
            return it != secrets.end() ? it->second : juce::String();
        }
        bool removeSecret (const juce::String& key) override                    { secrets.erase (key); return true; }

        std::map<juce::String, juce::String> secrets;
    };
}
