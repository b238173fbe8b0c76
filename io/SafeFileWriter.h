#pragma once

#include <juce_core/juce_core.h>   // the class library's core only: this library sits below the platform layer

namespace quill
{
    /** The one way the program saves a file.

        The new content goes into a temporary file beside the target; every byte is written with
        write() in a loop, so that a short write (a full disk, a file-size limit) is an error and
        not a silent truncation, as it is with the class library's file stream. The temporary file
        is flushed to the disk, its size checked, and only then renamed over the target. A failed
        save removes the temporary file and leaves the previous file as it was, byte for byte.

        Writers that must name a file themselves (image libraries, the metadata toolkit) write the
        temporary file of a Transaction and commit it. Any thread; saves of one target are not
        serialised here.
    */
    class SafeFileWriter
    {
    public:
        /** Replaces the target's content by the bytes. False (and the reason in `error`) when the
            file could not be written completely; the previous file is then unchanged. */
        static bool writeFile (const juce::File& target, const void* data, size_t size, juce::String* error = nullptr);

        /** As writeFile for a memory block. */
        static bool writeFile (const juce::File& target, const juce::MemoryBlock& data, juce::String* error = nullptr);

        /** As writeFile for the UTF-8 form of a text (no byte-order mark). */
        static bool writeText (const juce::File& target, const juce::String& text, juce::String* error = nullptr);

        /** As writeFile for an element written in the given format. */
        static bool writeXml (const juce::File& target, const juce::XmlElement& element,
                              const juce::XmlElement::TextFormat& format, juce::String* error = nullptr);

        /** Copies the source file's bytes over the target as writeFile writes them. The class
            library's copy deletes the target first and does not check its last buffered write;
            this one leaves the previous target unchanged unless every byte of the source was
            read and written. False (and the reason in `error`) otherwise. */
        static bool copyFile (const juce::File& source, const juce::File& target, juce::String* error = nullptr);

        //==============================================================================
        /** A temporary file beside a target, removed unless committed. */
        class Transaction
        {
        public:
            /** Names a new hidden temporary file beside the target, with the target's extension. */
            explicit Transaction (const juce::File& target);

            /** Removes the temporary file unless it was committed. */
            ~Transaction();

            /** The file to write. */
            const juce::File& getTemporaryFile() const noexcept { return temporary; }

            /** Writes the bytes as the temporary file's whole content, checking every byte. */
            bool write (const void* data, size_t size, juce::String* error = nullptr);

            /** Writes everything the stream gives as the temporary file's whole content, checking
                every byte; the number of bytes goes to `written`. The caller compares it with what
                the source should have held (a stream may end early without saying so). */
            bool writeFrom (juce::InputStream& source, juce::int64& written, juce::String* error = nullptr);

            /** Starts the temporary file empty, for content written piece by piece with append. */
            bool begin (juce::String* error = nullptr);

            /** Appends bytes after begin, checking every byte. */
            bool append (const void* data, size_t size, juce::String* error = nullptr);

            /** Syncs the temporary file, checks its size (when expectedSize >= 0) and renames it
                over the target. False leaves the target unchanged. */
            bool commit (juce::int64 expectedSize = -1, juce::String* error = nullptr);

        private:
            juce::File target, temporary;
            int descriptor = -1;
            bool committed = false;

            bool closeDescriptor();

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Transaction)
        };

        //==============================================================================
        /** Changes blocks of an existing file in place, for working files whose records are
            patched and appended where a rewrite of the whole file per change would be too slow
            (the stock client's keyword index). Every byte is written with pwrite() in a loop and
            checked; finish syncs the file. A failure can leave the file partly changed, so it is
            only for files the program can rebuild; documents and settings use writeFile. */
        class InPlaceUpdate
        {
        public:
            /** Opens the file for reading and writing, creating it empty when missing. */
            explicit InPlaceUpdate (const juce::File& target);

            /** Closes the file (without syncing unless finish was called). */
            ~InPlaceUpdate();

            bool isOpen() const noexcept { return descriptor >= 0; }

            /** The file's size when it was opened, plus what was appended since. */
            juce::int64 getSize() const noexcept { return size; }

            /** Writes the bytes at the offset (at most the current size: no holes). */
            bool writeAt (juce::int64 offset, const void* data, size_t numBytes, juce::String* error = nullptr);

            /** Syncs and closes the file. */
            bool finish (juce::String* error = nullptr);

        private:
            juce::File target;
            int descriptor = -1;
            juce::int64 size = 0;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InPlaceUpdate)
        };
    };
}
