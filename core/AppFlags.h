#pragma once

#include <atomic>

namespace quill
{
    /** Process-wide flags, written on the message thread and read anywhere. */
    struct AppFlags
    {
        static inline std::atomic<bool> pluginMode { false };
        static inline std::atomic<bool> loggingOn { false };
        static inline std::atomic<bool> shuttingDown { false };
        static inline std::atomic<bool> startupInProgress { false };
        static inline std::atomic<bool> styleDBLoaded { false };
    };

    inline bool isPluginMode() noexcept        { return AppFlags::pluginMode.load(); }
    inline bool isLoggingOn() noexcept         { return AppFlags::loggingOn.load(); }
    inline bool isShuttingDown() noexcept      { return AppFlags::shuttingDown.load(); }
    inline bool isStartupInProgress() noexcept { return AppFlags::startupInProgress.load(); }
    inline bool isStyleDBLoaded() noexcept     { return AppFlags::styleDBLoaded.load(); }
}
