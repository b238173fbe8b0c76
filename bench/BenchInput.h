#pragma once

#include "foundation/XImage.h"
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quill::bench
{
    /** The picture a benchmark program runs on when QUILL_BENCH_INPUT names a file: side x side
        premultiplied 0xAARRGGBB words in row order, as an XImage keeps them (bench/compare_opencv.py
        writes one, so that other libraries can be timed on the same pixels). Null when the variable
        is not set; a file of the wrong size ends the program with a message. */
    inline std::unique_ptr<XImage> loadInputPicture (int side)
    {
        const char* path = std::getenv ("QUILL_BENCH_INPUT");
        if (path == nullptr || *path == 0)
            return nullptr;

        auto image = std::make_unique<XImage> (side, side, false);
        std::FILE* file = std::fopen (path, "rb");
        bool complete = file != nullptr;

        for (int y = 0; complete && y < side; ++y)
            complete = std::fread (image->getLine (y), 4, (size_t) side, file) == (size_t) side;

        if (file != nullptr)
        {
            complete = complete && std::fgetc (file) == EOF;
            std::fclose (file);
        }

        if (! complete)
        {
            std::fprintf (stderr, "QUILL_BENCH_INPUT: %s is not a %d x %d picture of 32-bit words\n", path, side, side);
            std::exit (2);
        }
        return image;
    }
}
