/*
 * Writes files so that a reader finds either the old content or the complete new content, and
 * separately patches files where they lie. A Transaction fills a hidden temporary file beside the
 * target; commit syncs it, checks its size and renames it over the target, and the destructor
 * deletes it when no commit succeeded. The static write and copy functions each run one such
 * transaction from start to end. InPlaceUpdate has no temporary file: its writes change the target
 * at once, and finish syncs them. Failures come back as false, with a text when the caller passed
 * a string for it.
 */
#include "io/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill
{
    namespace
    {
        // Callers that don't want the reason pass null, so the functions below hand their error
        // pointer on unchecked.
        void setError (juce::String* error, const juce::String& text)
        {
            if (error != nullptr)
                *error = text;
        }

        // Reads errno, so it has to be called before any other system call, such as a close, can
        // overwrite the failure's code.
        juce::String systemError (const char* what, const juce::File& file)
        {
            return juce::String (what) + " " + file.getFullPathName() + ": " + juce::String (std::strerror (errno));
        }

        // Opens the file for writing from the start, keeping the target's permissions when it has any.
        int openForWriting (const juce::File& file, const juce::File& target)
        {
            struct stat existing {};
            // The rename puts a new file in the target's place, so the target's permissions must
            // be given to the temporary file here. The mask drops the file type bits: a regular
            // file's 0100640 becomes 0640.
            const mode_t mode = ::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
            int fd;
            do
                fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
            while (fd < 0 && errno == EINTR);
            return fd;
        }

        // Loops because write may take fewer bytes than asked. Size 0 succeeds without touching
        // data, which may then be null.
        bool writeAll (int fd, const void* data, size_t size)
        {
            const auto* p = static_cast<const char*> (data);

            while (size > 0)
            {
                // One call asks for at most 1 GiB, so a block of 2.5 GiB needs at least three
                // rounds.
                const auto n = ::write (fd, p, juce::jmin (size, (size_t) 1 << 30));

                if (n < 0 && errno == EINTR)
                    continue;

                if (n <= 0)
                {
                    // A write of 0 bytes sets no errno; without this the message would show the
                    // code of some earlier failure.
                    if (n == 0)
                        errno = ENOSPC;
                    return false;
                }

                p += n;
                size -= (size_t) n;
            }
            return true;
        }

        // An interrupted close counts as done: Linux has released the descriptor by then, and a
        // second close could hit a file that another thread has just opened under the same number.
        bool closeChecked (int fd)
        {
            return ::close (fd) == 0 || errno == EINTR;
        }

        // The rename is made durable too, as far as the folder can be synced.
        void syncFolder (const juce::File& folder)
        {
            // A failure here is passed over, since the rename has already taken place and commit
            // still answers true.
            const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0)
            {
                ::fsync (fd);
                ::close (fd);
            }
        }
    }

    //==============================================================================
    SafeFileWriter::Transaction::Transaction (const juce::File& t)
        : target (t)
    {
        // Saves run on several threads at once: each thread draws its own names.
        thread_local juce::Random random;
        const auto name = "." + target.getFileNameWithoutExtension() + "_temp"
                        + juce::String::toHexString (random.nextInt64()) + target.getFileExtension();
        // A sibling of the target lies in the same folder, which lets rename replace the target in
        // one step. For "photo.png" the name is like ".photo_temp1f3c.png", with the extension
        // kept.
        temporary = target.getSiblingFile (name);
    }

    SafeFileWriter::Transaction::~Transaction()
    {
        // Runs on every way out, so after a failed or abandoned transaction the temporary file
        // goes and the target stays as it was.
        closeDescriptor();
        if (! committed)
            temporary.deleteFile();
    }

    // Resets the descriptor even when closing fails, so no path closes it twice; with nothing open
    // it answers true.
    bool SafeFileWriter::Transaction::closeDescriptor()
    {
        if (descriptor < 0)
            return true;
        const bool closed = closeChecked (descriptor);
        descriptor = -1;
        return closed;
    }

    // May be called again to start over: the open descriptor is closed and the temporary file
    // truncated, dropping what was appended before.
    bool SafeFileWriter::Transaction::begin (juce::String* error)
    {
        closeDescriptor();
        descriptor = openForWriting (temporary, target);
        if (descriptor < 0)
        {
            setError (error, systemError ("cannot create", temporary));
            return false;
        }
        return true;
    }

    bool SafeFileWriter::Transaction::append (const void* data, size_t size, juce::String* error)
    {
        if (descriptor < 0)
        {
            setError (error, "cannot write " + temporary.getFullPathName() + ": it is not open");
            return false;
        }

        if (! writeAll (descriptor, data, size))
        {
            // The message is built before the descriptor is closed, because closing may change
            // errno. After this, further appends fail as not open until begin is called.
            setError (error, systemError ("cannot write", temporary));
            closeDescriptor();
            return false;
        }
        return true;
    }

    bool SafeFileWriter::Transaction::write (const void* data, size_t size, juce::String* error)
    {
        if (! begin (error) || ! append (data, size, error))
            return false;

        // Some file systems report a failed write only at close, so its result decides too.
        if (! closeDescriptor())
        {
            setError (error, systemError ("cannot write", temporary));
            return false;
        }
        return true;
    }

    // Copies the stream in blocks of up to 64 KiB, so its length need not be known or fit in
    // memory. 150000 bytes from full reads go as 65536, 65536 and 18928. `written` counts only
    // blocks that were appended completely, also when the call fails.
    bool SafeFileWriter::Transaction::writeFrom (juce::InputStream& source, juce::int64& written, juce::String* error)
    {
        written = 0;

        if (! begin (error))
            return false;

        juce::HeapBlock<char> buffer (65536);

        for (;;)
        {
            const int n = source.read (buffer.get(), 65536);

            if (n < 0)
            {
                setError (error, "cannot read the content of " + target.getFullPathName());
                closeDescriptor();
                return false;
            }

            // Zero is taken as the end of the stream. A source that ends early on an error looks
            // the same here, so the caller has to check for that, as copyFile does.
            if (n == 0)
                break;

            if (! append (buffer.get(), (size_t) n, error))
                return false;

            written += n;
        }

        if (! closeDescriptor())
        {
            setError (error, systemError ("cannot write", temporary));
            return false;
        }
        return true;
    }

    // Order matters: the data is synced before the rename, so that a crash cannot leave the
    // target's name on content that never reached the disk. A negative expectedSize skips the size
    // comparison. A second call after success does nothing and answers true.
    bool SafeFileWriter::Transaction::commit (juce::int64 expectedSize, juce::String* error)
    {
        if (committed)
            return true;

        // write and writeFrom have closed the file by now, while begin and append leave it open.
        // Reopening without O_CREAT makes a missing temporary file an error instead of an empty
        // result. Syncing through a new descriptor still covers the data written through the old
        // one.
        if (descriptor < 0)
        {
            do
                descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
            while (descriptor < 0 && errno == EINTR);
        }

        if (descriptor < 0)
        {
            setError (error, systemError ("cannot open", temporary));
            return false;
        }

        struct stat info {};
        const bool synced = ::fsync (descriptor) == 0;
        // Kept because fstat and close, which follow, may overwrite it before the message is
        // built.
        const auto syncErrno = errno;
        const bool sized = ::fstat (descriptor, &info) == 0 && (expectedSize < 0 || (juce::int64) info.st_size == expectedSize);
        const bool closed = closeDescriptor();

        if (! synced || ! closed)
        {
            errno = synced ? errno : syncErrno;
            setError (error, systemError ("cannot sync", temporary));
            return false;
        }

        if (! sized)
        {
            setError (error, temporary.getFullPathName() + " has " + juce::String ((juce::int64) info.st_size)
                               + " bytes where " + juce::String (expectedSize) + " were written");
            return false;
        }

        if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            setError (error, systemError ("cannot replace", target));
            return false;
        }

        // Set only after the rename, since from here the destructor must leave the temporary name
        // alone.
        committed = true;
        syncFolder (target.getParentDirectory());
        return true;
    }

    //==============================================================================
    bool SafeFileWriter::writeFile (const juce::File& target, const void* data, size_t size, juce::String* error)
    {
        if (target == juce::File() || target.isDirectory())
        {
            setError (error, "cannot write " + target.getFullPathName() + ": it is a folder");
            return false;
        }

        Transaction transaction (target);
        // A failed write skips the commit, and the transaction's destructor then removes the
        // temporary file.
        return transaction.write (data, size, error) && transaction.commit ((juce::int64) size, error);
    }

    bool SafeFileWriter::writeFile (const juce::File& target, const juce::MemoryBlock& data, juce::String* error)
    {
        return writeFile (target, data.getData(), data.getSize(), error);
    }

    bool SafeFileWriter::writeText (const juce::File& target, const juce::String& text, juce::String* error)
    {
        // The size is in UTF-8 bytes without the terminating zero, not in characters: "é" counts
        // 2.
        return writeFile (target, text.toRawUTF8(), text.getNumBytesAsUTF8(), error);
    }

    bool SafeFileWriter::writeXml (const juce::File& target, const juce::XmlElement& element,
                                   const juce::XmlElement::TextFormat& format, juce::String* error)
    {
        // The document is built in memory first, so its exact size is known for commit's check.
        juce::MemoryOutputStream text;
        element.writeTo (text, format);
        return writeFile (target, text.getData(), text.getDataSize(), error);
    }

    bool SafeFileWriter::copyFile (const juce::File& source, const juce::File& target, juce::String* error)
    {
        if (target == juce::File() || target.isDirectory())
        {
            setError (error, "cannot write " + target.getFullPathName() + ": it is a folder");
            return false;
        }

        juce::FileInputStream in (source);

        if (in.failedToOpen() || source.isDirectory())
        {
            setError (error, "cannot read " + source.getFullPathName()
                               + (in.failedToOpen() ? ": " + in.getStatus().getErrorMessage() : juce::String (": it is a folder")));
            return false;
        }

        // Taken before copying, to compare with what was read: if 1000 bytes were announced and
        // 900 arrived, the copy is refused and the target keeps its content.
        const auto size = in.getTotalLength();
        Transaction transaction (target);
        juce::int64 written = 0;

        if (! transaction.writeFrom (in, written, error))
            return false;

        // The file stream answers a read error with an early end.
        if (in.getStatus().failed() || written != size)
        {
            setError (error, "cannot read " + source.getFullPathName() + " completely"
                               + (in.getStatus().failed() ? ": " + in.getStatus().getErrorMessage() : juce::String()));
            return false;
        }

        return transaction.commit (written, error);
    }

    //==============================================================================
    SafeFileWriter::InPlaceUpdate::InPlaceUpdate (const juce::File& t) : target (t)
    {
        // Creates a missing file but does not truncate an existing one, whose bytes remain until
        // overwritten. A failed open is not reported here; writeAt and finish answer false for it.
        do
            descriptor = ::open (target.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        while (descriptor < 0 && errno == EINTR);

        struct stat info {};
        if (descriptor >= 0 && ::fstat (descriptor, &info) == 0)
            size = (juce::int64) info.st_size;
    }

    SafeFileWriter::InPlaceUpdate::~InPlaceUpdate()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    // Writes may overlap the content or continue at its end, but not leave a gap. With a size of
    // 100, 20 bytes at offset 100 are accepted and make it 120, 20 bytes at 40 leave it at 100,
    // and offset 101 is refused.
    bool SafeFileWriter::InPlaceUpdate::writeAt (juce::int64 offset, const void* data, size_t numBytes, juce::String* error)
    {
        if (descriptor < 0)
        {
            setError (error, "cannot open " + target.getFullPathName());
            return false;
        }
        if (offset < 0 || offset > size)
        {
            setError (error, "write outside " + target.getFullPathName());
            return false;
        }
        const auto* p = static_cast<const char*> (data);
        auto at = (off_t) offset;
        size_t left = numBytes;
        while (left > 0)
        {
            const auto n = ::pwrite (descriptor, p, juce::jmin (left, (size_t) 1 << 30), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                if (n == 0)
                    errno = ENOSPC;
                setError (error, systemError ("cannot write", target));
                return false;
            }
            p += n;
            at += n;
            left -= (size_t) n;
        }
        size = juce::jmax (size, offset + (juce::int64) numBytes);
        return true;
    }

    // Ends the update: the descriptor is closed even when the sync fails, and later calls to
    // writeAt or finish answer false. Without this call the destructor only closes the file, with
    // no sync and no report.
    bool SafeFileWriter::InPlaceUpdate::finish (juce::String* error)
    {
        if (descriptor < 0)
        {
            setError (error, "cannot open " + target.getFullPathName());
            return false;
        }
        const bool synced = ::fsync (descriptor) == 0;
        if (! synced)
            setError (error, systemError ("cannot sync", target));
        const bool closed = closeChecked (descriptor);
        descriptor = -1;
        if (! closed)
            setError (error, systemError ("cannot close", target));
        return synced && closed;
    }
}
