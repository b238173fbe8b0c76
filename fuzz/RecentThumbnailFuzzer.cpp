// The recent images' cached thumbnails ("{name}.thumbnail.bin" in the Thumbnails folder).
#include "fuzz/FuzzSupport.h"
#include "ui/thumbnails/RecentlyOpenedImageList.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The extension makes the scratch file the cache of an image whose name ends in "-input.jpg":
    // cutting ".thumbnail.bin" below yields that name. Only the cache is written, not the image.
    const auto cache = quill::fuzz::writeInput (data, size, ".jpg.thumbnail.bin");
    const quill::RecentlyOpenedImageList list (cache.getParentDirectory());
    (void) list.loadThumbnail (cache.getParentDirectory().getChildFile (cache.getFileName().upToLastOccurrenceOf (".thumbnail.bin", false, false)));
    return 0;
}
