#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class XImage;

    /** The files of undo snapshots in the "Undo" folder of the user data folder. Each write
        replaces the file through a temporary file and a rename, so a file holds exactly the last
        capture. Message thread. */
    namespace UndoSnapshotFiles
    {
        /** <user data>/Undo, created when missing. */
        juce::File getFolder();

        /** <folder>/<id as text><suffix>. */
        juce::File getFile (const juce::Uuid& id, const juce::String& suffix);

        /** The UTF-8 text and one zero byte; an empty text writes nothing. False on failure. */
        bool writeText (const juce::File& file, const juce::String& text);

        /** The text up to the first zero byte; empty when missing or unreadable. */
        juce::String readText (const juce::File& file);

        /** Width and height (int32 little-endian), then the raw premultiplied ARGB rows; no image,
            no file. False on failure. */
        bool writeImage (const juce::File& file, const XImage* image);

        /** The image of such a file; null when missing, short or malformed. */
        std::unique_ptr<XImage> readImage (const juce::File& file);

        /** <folder>/<snapshot id>.<own id>.<extension>: where an object writes undo-only data of
            the snapshot being written, and reads it back while it is restored. Always ask here,
            so that the side files are deleted with their step. */
        juce::File getSideFile (const juce::Uuid& snapshotId, const juce::Uuid& ownId, const juce::String& extension);

        /** Deletes a step's or snapshot's files: "<id>.undo1" to "<id>.undo4" and the side files
            named through getSideFile under that id. */
        void deleteFilesOf (const juce::Uuid& id);

        /** Deletes every file of the folder (folders stay). */
        void clearFolder();
    }
}
