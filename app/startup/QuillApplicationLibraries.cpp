// The image-file library and the metadata toolkit, started and ended by the application. Kept
// apart from the window's headers, whose file commands declare exception names of their own.

#include "app/startup/QuillApplication.h"
#include "foundation/FreeImageLoader.h"

namespace quill
{
    void QuillApplication::initialiseImageLibraries()
    {
        FreeImageLoader::initialise();
        libraryInitialised = true;
    }

    void QuillApplication::deInitialiseImageLibraries()
    {
        if (libraryInitialised)
            FreeImageLoader::deInitialise();
        libraryInitialised = false;
    }
}
