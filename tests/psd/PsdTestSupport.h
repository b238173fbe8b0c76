/*
 * Assembles PSD files byte by byte for tests and compares composed pictures with reference PNGs.
 * The builder functions each return a piece; psdFile joins header, resources, layer section and
 * merged image in file order, and readPsd gives the finished bytes to the reader. Append methods
 * return the same object, so the order of a call chain is the order of the bytes. Lengths are
 * taken from finished pieces, so an inner piece has to be complete before it goes into an outer
 * one.
 */
#pragma once

#include "psd/PSDFile.h"
#include "psd/PSDFileException.h"
#include "psd/PSDColorComposer.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

namespace quill::test
{
    /** Big-endian bytes for hand-made PSD pieces (little-endian when `little`). */
    struct PsdBytes
    {
        std::vector<uint8_t> d;
        /* Affects later u16 and u32 calls on this object. Bytes that are already in, and pieces
           joined with add, keep the order they were built with. */
        bool little = false;

        PsdBytes& u8 (int v)            { d.push_back ((uint8_t) v); return *this; }
        /* Keeps the low 16 bits: 0x1234 becomes 12 34, or 34 12 when little, and -1 becomes FF FF. */
        PsdBytes& u16 (int v)           { return little ? u8 (v).u8 (v >> 8) : u8 (v >> 8).u8 (v); }
        /* Swaps the halves while u16 orders the bytes in each: 0x01020304 gives 01 02 03 04, or 04
           03 02 01 when little. */
        PsdBytes& u32 (int64_t v)       { return little ? u16 ((int) v).u16 ((int) (v >> 16)) : u16 ((int) (v >> 16)).u16 ((int) v); }
        PsdBytes& raw (const std::string& s) { d.insert (d.end(), s.begin(), s.end()); return *this; }
        PsdBytes& fill (size_t n, int v = 0) { d.insert (d.end(), n, (uint8_t) v); return *this; }
        /* `b` must be another object, because a vector cannot insert a range of itself. */
        PsdBytes& add (const PsdBytes& b)    { d.insert (d.end(), b.d.begin(), b.d.end()); return *this; }
        /** A 32-bit length followed by the block. */
        PsdBytes& block (const PsdBytes& b)  { u32 ((int64_t) b.d.size()); return add (b); }
        size_t size() const             { return d.size(); }
    };

    /** The header of an RGB/grey/CMYK file. */
    inline PsdBytes psdHeader (int channels, int rows, int columns, int depth = 8, int mode = 3)
    {
        PsdBytes b;
        b.raw ("8BPS").u16 (1).fill (6).u16 (channels).u32 (rows).u32 (columns).u16 (depth).u16 (mode);
        return b;
    }

    /** A whole file: header, empty colour data, the given resources and layer section, and a raw
        merged image of zeros. */
    inline PsdBytes psdFile (int channels, int rows, int columns, const PsdBytes& resources,
                             const PsdBytes& layersAndMasks, int mode = 3)
    {
        auto b = psdHeader (channels, rows, columns, 8, mode);
        /* The zero is the length of the empty colour data. An empty piece passed to block likewise
           leaves four zero bytes, so the section is still present. */
        b.u32 (0).block (resources).block (layersAndMasks);
        /* Compression 0 means raw, so one byte per sample follows, matching the depth of 8 given
           above. */
        b.u16 (0).fill ((size_t) channels * (size_t) rows * (size_t) columns, 0);
        return b;
    }

    /** A layer record with an empty rectangle, channels of 2 bytes each, and the given extra data. */
    inline PsdBytes emptyLayerRecord (const std::vector<int>& channelIds, const PsdBytes& extra)
    {
        PsdBytes b;
        b.u32 (0).u32 (0).u32 (0).u32 (0).u16 ((int) channelIds.size());

        /* With no pixels, a channel's 2 bytes hold just its compression field. The caller appends
           them after the last record. */
        for (auto id : channelIds)
            b.u16 (id).u32 (2);

        b.raw ("8BIMnorm").u8 (255).u8 (0).u8 (0).u8 (0).block (extra);
        return b;
    }

    /** The layers and masks section for records followed by their channel data. */
    inline PsdBytes layerSection (int count, const PsdBytes& recordsAndData)
    {
        PsdBytes info;
        info.u16 (count).add (recordsAndData);

        /* Padding comes before block takes the size, so the stored length includes the pad byte: 2
           + 3 bytes are stored as 6. */
        if (info.size() & 1)
            info.u8 (0);

        PsdBytes section;
        section.block (info).u32 (0);
        return section;
    }

    inline std::unique_ptr<PSDFile> readPsd (const PsdBytes& b, int mode = 0, int flags = 0)
    {
        return PSDFile::readFromMemory (b.d.data(), b.d.size(), mode, flags);
    }

    inline juce::File psdData (const juce::String& name)  { return getTestDataFolder().getChildFile ("psd").getChildFile (name); }

    /** Every pixel of `image` within `tolerance` of the reference PNG, both premultiplied. */
    inline ::testing::AssertionResult matchesReference (const XImage* image, const juce::File& png, int tolerance = 1)
    {
        if (image == nullptr)
            return ::testing::AssertionFailure() << "no image composed";

        auto ref = juce::ImageFileFormat::loadFrom (png);

        if (! ref.isValid())
            return ::testing::AssertionFailure() << "cannot load " << png.getFileName();

        /* The pixel loop reads PixelARGB, so an RGB or grey PNG has to be converted first. */
        ref = ref.convertedToFormat (juce::Image::ARGB);

        if (ref.getWidth() != image->getWidth() || ref.getHeight() != image->getHeight())
            return ::testing::AssertionFailure() << "size " << image->getWidth() << "x" << image->getHeight()
                                                 << " != " << ref.getWidth() << "x" << ref.getHeight();

        juce::Image::BitmapData bits (ref, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < ref.getHeight(); ++y)
            for (int x = 0; x < ref.getWidth(); ++x)
            {
                auto r = reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y))->getNativeARGB();
                auto o = image->getPixelWord (x, y);

                /* Channels are compared one by one: 0xff102030 against 0xff112030 differs by 1 and
                   passes, although the words are 0x10000 apart. */
                for (int shift = 0; shift < 32; shift += 8)
                {
                    auto a = (int) ((r >> shift) & 0xff), b = (int) ((o >> shift) & 0xff);

                    if (std::abs (a - b) > tolerance)
                        return ::testing::AssertionFailure() << png.getFileName() << " at " << x << "," << y << ": ours 0x"
                                                             << std::hex << o << " reference 0x" << r;
                }
            }

        return ::testing::AssertionSuccess();
    }
}
