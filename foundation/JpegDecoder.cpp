#include "foundation/JpegDecoder.h"
#include "foundation/FreeImageLibrary.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageFileSniffing.h"
#include "core/Log.h"
#include <jpeglib.h>
#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace quill::imagefiles
{
    juce::MemoryBlock jpegWithoutMetadata (const juce::MemoryBlock& file, bool& complete)
    {
        const auto* b = static_cast<const juce::uint8*> (file.getData());
        const size_t n = file.getSize();
        juce::MemoryBlock out;
        complete = false;
        if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
            return file;

        out.append (b, 2);
        size_t pos = 2;
        bool reachedScan = false;
        while (pos + 1 < n)
        {
            // Bytes between segments are skipped, as the decoder skips them ("extraneous
            // bytes before marker"): a metadata block behind them must not reach it either.
            while (pos < n && b[pos] != 0xFF)
                ++pos;
            if (pos + 1 >= n)
                break;
            size_t m = pos + 1;
            while (m < n && b[m] == 0xFF)
                ++m;   // fill bytes
            if (m >= n)
                break;
            const int marker = b[m];
            if (marker == 0x00)
            {
                pos = m + 1;   // a stuffed zero is no marker: the decoder discards it and looks on
                continue;
            }
            if (marker == 0xDA)
            {
                reachedScan = true;   // the scan: copied with the rest
                break;
            }
            if (marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                break;
            // A marker the decoder does not know is not skipped by a length: the image-file
            // library lets its decoder go on looking for the next marker right behind it, so
            // the walk does too (a metadata block inside what would be its segment is found).
            const bool hasLength = (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8) || (marker >= 0xDB && marker <= 0xDD)
                                || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
            if (! hasLength)
            {
                out.append (b + pos, m + 1 - pos);
                pos = m + 1;
                continue;
            }
            if (m + 2 >= n)
                break;
            const size_t length = ((size_t) b[m + 1] << 8) | b[m + 2];
            const size_t end = m + 1 + length;
            if (length < 2 || end > n)
                break;
            if (marker != 0xE1 && marker != 0xED)
                out.append (b + pos, end - pos);
            pos = end;
        }
        // Segments that could not be walked up to the scan: what follows is nothing the
        // decoder should read (it would find the metadata blocks there).
        if (! reachedScan)
            return {};

        out.append (b + pos, n - pos);

        // An end-of-image marker after the start of the scan: in entropy-coded data an 0xFF
        // byte is always followed by 0 or a restart marker.
        for (size_t i = pos; i + 1 < n; ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xD9)
            {
                complete = true;
                break;
            }
        return out;
    }

    namespace
    {
        static_assert (JCS_EXTENSIONS == 1, "libjpeg with the extended colour spaces (libjpeg-turbo)");

        struct JpegErrors
        {
            jpeg_error_mgr manager;
            std::jmp_buf jump;
        };

        struct JpegReader
        {
            jpeg_decompress_struct info;
            JpegErrors errors;
            const juce::MemoryBlock* data = nullptr;
            juce::uint32** rows = nullptr;     // one per output row, top to bottom
            juce::uint32* row = nullptr;       // or one row handed to the sink
            DecodedRowSink* sink = nullptr;
            JOCTET* icc = nullptr;
            unsigned int iccSize = 0;
        };

        // libjpeg's warnings (damaged data: decoding goes on) and its reason for giving up reach the
        // log as FreeImage's messages do.
        void jpegMessage (j_common_ptr info)
        {
            char text[JMSG_LENGTH_MAX];
            (*info->err->format_message) (info, text);
            writeToLog ("libjpeg: " + printableLine (text));
        }

        [[noreturn]] void jpegFailed (j_common_ptr info)
        {
            (*info->err->output_message) (info);
            std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
        }

        // The steps between the guards hold nothing with a destructor: libjpeg leaves them by a jump.
        void readJpegHeader (JpegReader& r)
        {
            jpeg_mem_src (&r.info, static_cast<const unsigned char*> (r.data->getData()), (unsigned long) r.data->getSize());
            jpeg_save_markers (&r.info, JPEG_APP0 + 2, 0xFFFF);   // the colour profile's pieces
            jpeg_read_header (&r.info, TRUE);
        }

        void readJpegRows (JpegReader& r)
        {
            jpeg_start_decompress (&r.info);

            while (r.info.output_scanline < r.info.output_height)
            {
                JSAMPROW row = reinterpret_cast<JSAMPROW> (r.rows[r.info.output_scanline]);
                jpeg_read_scanlines (&r.info, &row, 1);
            }

            if (jpeg_read_icc_profile (&r.info, &r.icc, &r.iccSize) == FALSE)
                r.icc = nullptr, r.iccSize = 0;

            jpeg_finish_decompress (&r.info);
        }

        void readJpegRowsIntoSink (JpegReader& r)
        {
            jpeg_start_decompress (&r.info);

            while (r.info.output_scanline < r.info.output_height)
            {
                const int y = (int) r.info.output_scanline;
                JSAMPROW row = reinterpret_cast<JSAMPROW> (r.row);
                jpeg_read_scanlines (&r.info, &row, 1);
                r.sink->takeRow (y, r.row);
            }

            if (jpeg_read_icc_profile (&r.info, &r.icc, &r.iccSize) == FALSE)
                r.icc = nullptr, r.iccSize = 0;

            jpeg_finish_decompress (&r.info);
        }

        bool guardedJpegStep (JpegReader& r, void (*step) (JpegReader&))
        {
            if (setjmp (r.errors.jump) != 0)
                return false;

            step (r);
            return true;
        }
    }

    JpegDecode decodeColourJpeg (const juce::MemoryBlock& data, std::unique_ptr<XImage>& image, juce::MemoryBlock& icc,
                                 DecodedRowSink* sink, int& width, int& height)
    {
        image.reset();
        icc.reset();

        auto reader = std::make_unique<JpegReader>();
        auto& r = *reader;
        r.data = &data;
        r.info.err = jpeg_std_error (&r.errors.manager);
        r.errors.manager.error_exit = jpegFailed;
        r.errors.manager.output_message = jpegMessage;
        jpeg_create_decompress (&r.info);

        struct Destroy { jpeg_decompress_struct& info; ~Destroy() { jpeg_destroy_decompress (&info); } } destroy { r.info };

        if (! guardedJpegStep (r, readJpegHeader))
            return JpegDecode::failed;

        if (r.info.num_components != 3 || (r.info.jpeg_color_space != JCS_YCbCr && r.info.jpeg_color_space != JCS_RGB))
            return JpegDecode::notColour;

        if (! sizeIsLoadable (r.info.image_width, r.info.image_height))
            return JpegDecode::notColour;   // refused by the usual path with its message

        r.info.out_color_space = JCS_EXT_BGRA;
        r.info.dct_method = JDCT_ISLOW;
        r.info.do_fancy_upsampling = TRUE;

        std::unique_ptr<XImage> picture;
        std::vector<juce::uint32*> rows;
        std::vector<juce::uint32> row;
        bool read = false;

        if (sink != nullptr && sink->offerRows ((int) r.info.image_width, (int) r.info.image_height))
        {
            row.resize ((size_t) r.info.image_width);
            r.row = row.data();
            r.sink = sink;
            read = guardedJpegStep (r, readJpegRowsIntoSink);

            if (read && (picture = sink->finishRows()) == nullptr)
                read = false;
        }
        else
        {
            picture = std::make_unique<XImage> ((int) r.info.image_width, (int) r.info.image_height, false);

            if (! picture->hasData())
                return JpegDecode::failed;

            rows.resize ((size_t) picture->getHeight());

            for (int y = 0; y < picture->getHeight(); ++y)
                rows[(size_t) y] = picture->getLine (y);

            r.rows = rows.data();
            read = guardedJpegStep (r, readJpegRows);
        }

        if (r.icc != nullptr)
        {
            if (read)
                icc.replaceAll (r.icc, r.iccSize);
            std::free (r.icc);
        }

        if (! read)
            return JpegDecode::failed;

        image = std::move (picture);
        width = (int) r.info.image_width;
        height = (int) r.info.image_height;
        return JpegDecode::done;
    }
}
