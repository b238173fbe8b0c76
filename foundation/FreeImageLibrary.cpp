/*
 * Sets FreeImage up and carries its messages and libtiff's into the log. ensureFreeImage installs
 * both handlers; FreeImage's text is filtered by printableLine, while libtiff's is formatted into
 * a bounded buffer. ensureFreeImage does not take registryLock itself.
 */
#include "foundation/FreeImageLibrary.h"
#include "core/Log.h"
#include <tiffio.h>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace quill::imagefiles
{
    juce::String printableLine (const char* message)
    {
        char text[256];
        size_t n = 0;
        // A null message gives an empty text, and at most 255 characters are kept, which leaves
        // room for the terminating zero.
        for (const char* c = message; c != nullptr && *c != 0 && n < sizeof (text) - 1; ++c)
        {
            // As unsigned, a byte such as 0xE9 is 233 and fails the upper test. A line feed (0x0a)
            // also becomes '?', so one message cannot spread over several log lines.
            const auto byte = (unsigned char) *c;
            text[n++] = (byte >= 0x20 && byte < 0x7f) ? (char) byte : '?';
        }
        text[n] = 0;
        return juce::String (text);
    }

    namespace
    {
        void DLL_CALLCONV freeImageMessage (FREE_IMAGE_FORMAT fif, const char* message)
        {
            const char* name = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF (fif) : nullptr;
            writeToLog (juce::String ("FreeImage (") + (name != nullptr ? name : "unknown format") + "): " + printableLine (message));
        }

        // libtiff speaks to stderr unless told otherwise; FreeImage's TIFF reader makes it list
        // every tag it does not know. Such chatter is kept for trace logs only.
        void tiffMessage (const char* module, const char* format, va_list args)
        {
            char text[512];
            std::vsnprintf (text, sizeof (text), format, args);
            writeToLogIfTracing (juce::String ("libtiff (") + (module != nullptr ? module : "") + "): " + juce::String::fromUTF8 (text));
        }
    }

    void ensureFreeImage()
    {
        static std::once_flag once;
        // Threads arriving during the first call wait until the handlers are set.
        std::call_once (once, []
        {
            FreeImage_Initialise (FALSE);
            FreeImage_SetOutputMessage (freeImageMessage);
            TIFFSetErrorHandler (tiffMessage);
            TIFFSetWarningHandler (tiffMessage);
        });
    }

    std::shared_mutex& registryLock()
    {
        static std::shared_mutex lock;
        return lock;
    }
}
