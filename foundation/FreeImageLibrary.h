#pragma once

#include "base/QuillJuce.h"
#include <FreeImage.h>
#include <memory>
#include <shared_mutex>

namespace quill::imagefiles
{
    /*  The image-file library (FreeImage) as the reader and the writer share it: its one-time
        set-up with the message handlers, the lock around its plugin registry, and its memory
        streams. FreeImageLoader::initialise and deInitialise count its initialisations.
    */

    /** Initialises the library once per process and routes its messages (and libtiff's, which
        its TIFF reader makes) into the log. */
    void ensureFreeImage();

    /** What FreeImage shares between calls is its plugin registry, which its counted
        initialisation builds and its last de-initialisation frees, and the message handler set
        once with it. Encoding one bitmap touches nothing another encoding uses, so saves hold
        this lock shared and run side by side; only initialising and shutting down hold it alone. */
    std::shared_mutex& registryLock();

    /** FreeImage's messages repeat bytes of the file being read, which need not be text at all:
        only printable ASCII of them is kept, cut to a line, before anything treats it as text. */
    juce::String printableLine (const char* message);

    struct FreeImageMemoryDeleter
    {
        void operator() (FIMEMORY* m) const noexcept { FreeImage_CloseMemory (m); }
    };

    /** A FreeImage memory stream, closed at its end. */
    using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageMemoryDeleter>;
}
