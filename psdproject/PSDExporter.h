#pragma once

#include "psdproject/PSDExportRequest.h"
#include "psd/PSDFile.h"

namespace quill
{
    class Layer;

    /** Writes the rendered result of a variation as an 8-bit RGB PSD file with alpha, in one of
        four modes: the merged image only (0), one layer per rendered object (1), the active
        object's image with one layer per style layer (2), one layer per style layer of every
        rendered object (3).

        The file is built completely first, then written to a temporary file beside the target,
        every write and the flush checked, and renamed over the target only when both the build
        and the write succeeded: a failure leaves no partial file and the previous file intact.
        Messages go to boxes titled "Quillmont". Message thread. */
    class PSDExporter
    {
    public:
        /** 0 success; 1 nothing to render, a render result missing, no image for mode 2, or the
            file could not be written; 8 a mode other than 0 to 3; 17 a colour conversion aborted. */
        static int exportFile (const PSDExportRequest& request);

        /** Builds the file's content for the request's mode: the same codes, nothing written. The
            images the file refers to are kept in `keep`. */
        static int build (const PSDExportRequest& request, PSDFile& file, juce::OwnedArray<XImage>& keep);

        /** Writes a built file through the safe writer: false (with the reason) when any write,
            the flush or the rename failed; the target is then unchanged. */
        static bool writeFile (PSDFile& file, const juce::File& target, CMM::ICCProfileImpl::Ptr profile, juce::String& error);
    };
}
