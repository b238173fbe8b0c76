/*
 * Chooses where secrets are kept and, when built with libsecret, talks to the Secret Service
 * through its blocking calls. getCredentialStore hands out an installed store first, then the
 * system one if a session bus is announced, and last a store that keeps nothing. The system store
 * files secrets under one schema with a single attribute, the key, which storing, loading and
 * removing must pass alike to meet the same entry.
 */
#include "platform/CredentialStore.h"

#if QUILL_HAVE_LIBSECRET
 #include <libsecret/secret.h>
#endif

namespace quill::platform
{
    namespace
    {
        /** Keeps nothing: without a protected store a secret is not remembered at all. */
        struct NoCredentialStore : ICredentialStore
        {
            bool isAvailable() override                                              { return false; }
            bool storeSecret (const juce::String&, const juce::String&) override     { return false; }
            juce::String loadSecret (const juce::String&) override                   { return {}; }
            bool removeSecret (const juce::String&) override                         { return true; }
        };

       #if QUILL_HAVE_LIBSECRET
        // With no schema flags the schema's name is matched along with the key, so after a change
        // of name the secrets stored before would not be found. The entry with the null name ends
        // the attribute list.
        const SecretSchema* getSchema()
        {
            static const SecretSchema schema = {
                "org.quillmont.Credential", SECRET_SCHEMA_NONE,
                { { "key", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
                0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
            };
            return &schema;
        }

        /** The Secret Service on the session bus. Asked only when the bus is announced, so that a
            session without one never waits for D-Bus to be started. */
        struct SecretServiceStore : ICredentialStore
        {
            bool isAvailable() override
            {
                const char* bus = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
                return bus != nullptr && *bus != 0;
            }

            bool storeSecret (const juce::String& key, const juce::String& secret) override
            {
                if (! isAvailable())
                    return false;
                GError* error = nullptr;
                // The attribute pairs after the error are variable arguments and must end with a
                // null. Storing under a key already there replaces its secret.
                const bool ok = secret_password_store_sync (getSchema(), SECRET_COLLECTION_DEFAULT, "Quillmont",
                                                            secret.toRawUTF8(), nullptr, &error,
                                                            "key", key.toRawUTF8(), nullptr);
                if (error != nullptr)
                    g_error_free (error);
                return ok;
            }

            juce::String loadSecret (const juce::String& key) override
            {
                if (! isAvailable())
                    return {};
                GError* error = nullptr;
                // Null covers both a failed call and a key without a secret; the caller gets an
                // empty string for either.
                gchar* found = secret_password_lookup_sync (getSchema(), nullptr, &error, "key", key.toRawUTF8(), nullptr);
                if (error != nullptr)
                    g_error_free (error);
                if (found == nullptr)
                    return {};
                const auto result = juce::String::fromUTF8 (found);
                secret_password_free (found);
                return result;
            }

            bool removeSecret (const juce::String& key) override
            {
                if (! isAvailable())
                    return true;
                GError* error = nullptr;
                secret_password_clear_sync (getSchema(), nullptr, &error, "key", key.toRawUTF8(), nullptr);
                // The clearing call also returns false when nothing matched, so only the error
                // decides: removing an unknown key still counts as done.
                const bool ok = error == nullptr;
                if (error != nullptr)
                    g_error_free (error);
                return ok;
            }
        };
       #endif
    }

    ICredentialStore& getCredentialStore()
    {
        if (auto* installed = InstalledCredentialStore::get())
            return *installed;
       #if QUILL_HAVE_LIBSECRET
        static SecretServiceStore system;
        // Asked on every call that gets this far, while the store objects are made once and last
        // until the program exits.
        if (system.isAvailable())
            return system;
       #endif
        static NoCredentialStore none;
        return none;
    }
}
