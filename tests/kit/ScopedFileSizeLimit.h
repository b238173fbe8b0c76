#pragma once

#include <csignal>
#include <sys/resource.h>

namespace quill::test
{
    /** A file-size limit for this process, as a full disk or a quota would impose; writes past it
        fail with EFBIG instead of raising SIGXFSZ. Restored when it goes, so later tests are free.
        Unlike a read-only folder it holds for root too. */
    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &old);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            auto limited = old;
            limited.rlim_cur = bytes;
            applied = setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &old);
            std::signal (SIGXFSZ, previousHandler);
        }

        struct rlimit old {};
        void (*previousHandler) (int) = nullptr;
        bool applied = false;
    };
}
