/*
 * Stores pictures as plain memory dumps: two 32-bit sizes, then `height` rows of `width * 4`
 * bytes. Two savers, one given a whole image and one asking a row source for bands, share
 * writeRawDump, which runs the transaction and logs its failure; each passes a lambda that appends
 * the rows. That lambda must append exactly the byte count passed beside it, since the commit is
 * told that total. The loader walks the same layout back and checks the sizes before it allocates.
 */
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFileProblems.h"
#include "foundation/ImageFileSniffing.h"
#include "io/SafeFileWriter.h"
#include <limits>

namespace quill
{
    using namespace imagefiles;

    namespace
    {
        /** A raw dump through one checked transaction: the two sizes as little-endian words, then
            what `appendRows` appends (bodyBytes in all); the file is kept only whole. */
        bool writeRawDump (const juce::String& path, const juce::File& file, int width, int height, size_t bodyBytes,
                           const std::function<bool (SafeFileWriter::Transaction&, juce::String&)>& appendRows)
        {
            // The byte order is fixed so that a dump reads the same on any machine: a width of 640
            // is 0x280 and is stored as 80 02 00 00.
            const juce::uint32 sizes[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) width),
                                            juce::ByteOrder::swapIfBigEndian ((juce::uint32) height) };
            SafeFileWriter::Transaction transaction (file);
            juce::String error;
            // The chain stops at the first failure, so no rows are asked for when the header could
            // not be appended.
            const bool written = transaction.begin (&error) && transaction.append (sizes, sizeof (sizes), &error)
                                 && appendRows (transaction, error);

            // The total covers the 8 header bytes too: a 100 x 50 picture gives 8 + 20000 = 20008.
            if (! written || ! transaction.commit ((juce::int64) sizeof (sizes) + (juce::int64) bodyBytes, &error))
            {
                logSaveFailure (path, error);
                return false;
            }
            return true;
        }
    }

    bool FreeImageLoader::saveRawDump (const juce::String& path, const XImage& image)
    {
        if (path.isEmpty())
            return false;

        const auto file = imageFileFromPath (path);
        if (file.isDirectory())
        {
            logSaveFailure (path, "a folder of that name exists");
            return false;
        }

        // The rows as they are in memory.
        const bool hasPixels = image.getWidth() > 0 && image.getHeight() > 0 && image.hasData();
        // Without pixels both factors of the body size are 0, so the dump is the 8-byte header
        // alone and the row loop below does not run.
        const size_t rowBytes = hasPixels ? (size_t) image.getWidth() * 4 : 0;
        return writeRawDump (path, file, image.getWidth(), image.getHeight(), rowBytes * (size_t) (hasPixels ? image.getHeight() : 0),
                             [&] (SafeFileWriter::Transaction& transaction, juce::String& error)
                             {
                                 bool written = true;
                                 // Each row is fetched through getLine, because rows in memory may
                                 // lie further apart than rowBytes; any padding stays out of the
                                 // file.
                                 for (int y = 0; written && hasPixels && y < image.getHeight(); ++y)
                                     written = transaction.append (image.getLine (y), rowBytes, &error);
                                 return written;
                             });
    }

    // Produces the same layout as saveRawDump without the whole picture in memory: `rows` is
    // called on this thread, top to bottom, with a first row and a row count, and each band is
    // freed before the next is asked for.
    bool FreeImageLoader::saveRawDumpInBands (const juce::String& path, int width, int height, const RowSource& rows)
    {
        const auto file = imageFileFromPath (path);
        if (path.isEmpty() || file.isDirectory() || width < 1 || height < 1 || rows == nullptr)
        {
            logSaveFailure (path, file.isDirectory() ? "a folder of that name exists" : "no picture to write");
            return false;
        }

        const size_t rowBytes = (size_t) width * 4;
        return writeRawDump (path, file, width, height, rowBytes * (size_t) height,
                             [&] (SafeFileWriter::Transaction& transaction, juce::String& error)
                             {
                                 // Bands of about a mebibyte: each band's copy is still in the
                                 // processor's caches when it is written.
                                 const int bandRows = juce::jlimit (1, height, (int) ((1 << 20) / rowBytes));
                                 bool written = true;

                                 // At width 1920 a row takes 7680 bytes, so a band is 1048576 /
                                 // 7680 = 136 rows; a height of 1080 then takes seven full bands
                                 // and a last one of 128. A row longer than a mebibyte divides to
                                 // 0, which jlimit lifts to 1 so that the loop still advances.
                                 for (int y = 0; written && y < height; y += bandRows)
                                 {
                                     const int n = juce::jmin (bandRows, height - y);
                                     std::unique_ptr<XImage> band;
                                     try
                                     {
                                         band = rows (y, n);
                                     }
                                     catch (const std::exception& e)
                                     {
                                         // `band` is still null here, so the test below turns the
                                         // exception into an ordinary failure that quotes its text
                                         // in brackets.
                                         error = e.what();
                                     }

                                     // A band of another size would make the body disagree with
                                     // the header, so it ends the save.
                                     if (band == nullptr || band->getWidth() != width || band->getHeight() != n || ! band->hasData())
                                     {
                                         error = "rows " + juce::String (y) + " to " + juce::String (y + n - 1) + " cannot be had"
                                               + (error.isNotEmpty() ? " (" + error + ")" : juce::String());
                                         return false;
                                     }

                                     // With no gap between rows the band is one continuous block
                                     // and goes out in a single append.
                                     if ((size_t) band->getLineStride() == rowBytes)
                                         written = transaction.append (band->getLine (0), rowBytes * (size_t) n, &error);
                                     else
                                         for (int r = 0; written && r < n; ++r)
                                             written = transaction.append (band->getLine (r), rowBytes, &error);
                                 }
                                 return written;
                             });
    }

    std::unique_ptr<XImage> FreeImageLoader::loadRawDump (const juce::String& path)
    {
        const auto file = imageFileFromPath (path);
        juce::FileInputStream in (file);
        if (file.isDirectory() || ! in.openedOk())
        {
            logFailure (path, "the raw image file cannot be opened");
            return nullptr;
        }

        if (in.getTotalLength() < 8)
        {
            logFailure (path, "the raw image file has no header");
            return nullptr;
        }

        // The words are read as signed little-endian, so a size beyond the int range comes out
        // negative and is refused. With w below 2^29 and h below 2^31, w * h * 4 stays under 2^62
        // and cannot overflow 64 bits; the limit on w also keeps rowBytes within the int that read
        // takes. Extra bytes after the declared pixels are accepted.
        const juce::int64 w = in.readInt();
        const juce::int64 h = in.readInt();
        // The declared size must be backed by the file's own bytes before any memory is taken.
        if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() / 4 || w * h * 4 > in.getNumBytesRemaining())
        {
            logFailure (path, "the raw image file declares " + sizeText (w, h) + " pixels for "
                                 + juce::String (in.getNumBytesRemaining()) + " bytes");
            return nullptr;
        }

        auto image = std::make_unique<XImage> ((int) w, (int) h, false);
        const size_t rowBytes = (size_t) w * 4;
        for (int y = 0; y < (int) h; ++y)
        {
            // The length was checked above, but a read can still come up short, for instance when
            // the file shrinks meanwhile; the partly filled image is then dropped.
            if (in.read (image->getLine ((int) y), (int) rowBytes) != (int) rowBytes)
            {
                logFailure (path, "the raw image file is shorter than it says");
                return nullptr;
            }
        }
        return image;
    }
}
