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

    /** A photograph stand-in of width x height: smooth gradients with fine noise drawn from the
        seed, so that image encoders have real work to do. */
    inline std::unique_ptr<XImage> makeGradientPhoto (int width, int height, int seed)
    {
        auto img = std::make_unique<XImage> (width, height, false);
        juce::Random random (seed);
        for (int y = 0; y < height; ++y)
        {
            auto* row = img->getLine (y);
            for (int x = 0; x < width; ++x)
            {
                const auto noise = (juce::uint32) random.nextInt (16);
                const auto r = (juce::uint32) (x * 239 / width) + noise;
                const auto g = (juce::uint32) (y * 239 / height) + noise;
                const auto b = (juce::uint32) ((x + y) * 239 / (width + height)) + noise;
                row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        }
        return img;
    }
}
