#pragma once

#include "base/QuillJuce.h"
#include <mutex>

namespace quill
{
    /** The XMP toolkit's lifetime and its one lock.

        The toolkit is initialised once per process, on the first session or by `initialise`, and
        terminated by `terminate` at shut-down. Its error state is shared by all threads, so every
        use of it runs inside a session, which holds the toolkit's lock.
    */
    class XmpToolkit
    {
    public:
        /** Initialises the toolkit unless it is up; throws XMPInitializationException when it
            refuses. */
        static void initialise();

        /** Terminates the toolkit when it is up. */
        static void terminate();

        /** True while the toolkit is initialised. */
        static bool isInitialised();

        /** One use of the toolkit: holds its lock and makes sure it is initialised (throwing
            XMPInitializationException when it cannot be). Sessions nest on one thread. */
        class Session
        {
        public:
            Session();
            ~Session();
        private:
            std::unique_lock<std::recursive_mutex> lock;
            JUCE_DECLARE_NON_COPYABLE (Session)
        };

    private:
        static std::recursive_mutex& getLock();
    };
}
