#pragma once

#include <cstdlib>
#include <string>

namespace quill::test
{
    /** Sets or unsets XDG_RUNTIME_DIR for the scope (the user's runtime folder is read from it at
        each use; child processes started in the scope inherit it). */
    struct ScopedRuntimeDir
    {
        explicit ScopedRuntimeDir (const char* value)
        {
            if (const char* v = std::getenv ("XDG_RUNTIME_DIR"))
                old = v, had = true;
            if (value != nullptr)
                setenv ("XDG_RUNTIME_DIR", value, 1);
            else
                unsetenv ("XDG_RUNTIME_DIR");
        }

        ~ScopedRuntimeDir()
        {
            if (had)
                setenv ("XDG_RUNTIME_DIR", old.c_str(), 1);
            else
                unsetenv ("XDG_RUNTIME_DIR");
        }

        std::string old;
        bool had = false;
    };
}
