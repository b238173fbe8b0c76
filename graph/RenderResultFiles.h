#pragma once

#include "graph/RenderScene.h"

namespace quill
{
    // The result files of a final render: per object, the object's own result image and the input
    // image of each connected layer of its result filter, each a raw image dump in the
    // "RenderResults" folder of the user data folder. The PSD export reads them back to build one
    // layer per object or style layer without rendering again. They live from one final render to
    // the next: the folder is emptied before every final render and at shut-down.
    //
    // File names: the object's global id as 32 lower-case hexadecimal digits, then ".bin" for the
    // object's result or "_k.bin" for style layer k. The dump is two little-endian int32 (width,
    // height) followed by the premultiplied ARGB words, row by row, little-endian (bytes blue, green,
    // red, alpha). Every file is written anew, never appended to, and read back only when its length
    // matches the sizes it declares.

    /** The folder's path: creates the user data folder and its "RenderResults" folder when they do
        not exist. */
    juce::String getRenderResultsFolder();

    /** Deletes every file matching "*.bin" directly in the folder (no sub-folders). */
    void clearRenderResults();

    /** The variation writes its result files into the folder (the execution thread calls it at the
        end of a completed final render). */
    void saveFinalRenderResults (IRenderVariation& variation);

    /** The writer of a variation's result files: nothing in plug-in mode; otherwise, for each final-
        render object that is visible and whose category has bit 1, 2 or 4, from the last collected
        to the first, when it has a graph with a result filter: its position is copied into its
        final-render position, the result filter's output image is written as "<id>.bin" and each
        connected input k's image as "<id>_k.bin". The files are written side by side on up to one
        thread a render worker, each image pin's picture band by band from its cache item; the
        call returns when all are done. Write failures are logged. */
    void writeFinalRenderResultFiles (IRenderVariation& variation, const juce::String& folderPath);

    /** The file name of an object's result (layer index -1) or of one of its style layers. */
    juce::String getRenderResultFileName (const juce::Uuid& objectId, int layerIndex);

    /** The result of the last render for an object (whole: its result; else style layer
        `layerIndex`) as a new image owned by the caller, or null. Null when the last job did not
        complete. After a final render the pixels come from the result file and x, y, z from the
        final-render position of the current variation's image object with that id; otherwise from
        the live graph of the current variation's object and its current position. Outputs stay
        untouched when there is no result. */
    std::unique_ptr<XImage> loadRenderResult (const juce::Uuid& objectId, juce::uint8 layerIndex, bool whole,
                                              float& x, float& y, float& z);

    /** Reads one result file; null when it is missing, unreadable, or its length does not match the
        sizes it declares. */
    std::unique_ptr<XImage> readRenderResultFile (const juce::File& file);
}
