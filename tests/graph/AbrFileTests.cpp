/*
 * Builds Photoshop brush files in memory with AbrWriter, reads them back and compares the tips
 * with the grey bytes they were written from. The tests on built bytes go to readABRStream, mostly
 * through readBytes, while the fixture and regression tests read files from disk through
 * readABRFile. Valid files come first, then damage: patched fields, cuts at each length and seeded
 * random edits, which the reader has to refuse or turn into tips of bounded size. The disabled
 * test at the end writes the committed fixtures, so its brushes and the table in
 * CommittedFixturesReadAsWritten have to agree.
 */
#include "graph/sources/ABRFile.h"
#include "tests/kit/TestSupport.h"
#include "tests/tools/AbrWriter.h"
#include <gtest/gtest.h>
#include <random>

namespace quill
{
    namespace
    {
        using test::AbrBrush;

        // The stream reads straight from the vector without copying it, which holds because the
        // stream is gone before the call returns.
        bool readBytes (const std::vector<juce::uint8>& bytes, juce::OwnedArray<XImage>& tips, juce::String* error = nullptr)
        {
            juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
            return readABRStream (in, tips, nullptr, error);
        }

        /** The tip holds the brush's grey bytes as opaque grey. */
        void expectTip (const XImage* tip, const AbrBrush& brush)
        {
            // A failed ASSERT leaves only this helper, so the calling test still goes on to its
            // next tip.
            ASSERT_NE (tip, nullptr);
            ASSERT_EQ (tip->getWidth(), brush.width);
            ASSERT_EQ (tip->getHeight(), brush.height);

            // A 16-bit brush keeps two grey bytes per pixel, high byte first, and the tip shows
            // only the high one. With width 4, pixel (1, 2) is number 9 and is compared with
            // grey[18] at 16 bits, with grey[9] at 8 bits.
            const int step = brush.depth == 16 ? 2 : 1;

            for (int y = 0; y < brush.height; ++y)
                for (int x = 0; x < brush.width; ++x)
                {
                    const auto g = (juce::uint32) brush.grey[(size_t) ((y * brush.width + x) * step)];
                    // The product copies the grey into red, green and blue: 0x40 becomes 0x404040,
                    // and the alpha bits make it 0xFF404040.
                    ASSERT_EQ (tip->getPixelWord (x, y), 0xFF000000u | g * 0x010101u) << x << "," << y;
                }
        }

        juce::File writeFile (const std::vector<juce::uint8>& bytes, const juce::String& name)
        {
            auto f = test::makeTempFolder ("abr").getChildFile (name);
            f.replaceWithData (bytes.data(), bytes.size());
            return f;
        }
    }

    TEST (AbrFile, ReadsEveryVersionRawAndPacked)
    {
        // Computed brushes give no tip and must be passed over without shifting the tips after
        // them. They stand at 0 and 3, so the sampled brushes 1, 2 and 4 have to come out as tips
        // 0, 1 and 2.
        const std::vector<AbrBrush> brushes {
            AbrBrush::computedBrush(),
            AbrBrush::sampled (9, 5, 1, false),
            AbrBrush::sampled (130, 3, 2, true),    // rows longer than one packet
            AbrBrush::computedBrush(),
            AbrBrush::sampled (1, 1, 3, true),
        };

        struct Case { const char* name; std::vector<juce::uint8> bytes; };
        const std::vector<Case> cases {
            { "v1",   test::writeAbrV1V2 (1, brushes) },
            { "v2",   test::writeAbrV1V2 (2, brushes) },
            { "v6.1", test::writeAbrV6 (1, brushes) },
            { "v6.2", test::writeAbrV6 (2, brushes) },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            juce::OwnedArray<XImage> tips;
            juce::String error;
            ASSERT_TRUE (readBytes (c.bytes, tips, &error)) << error;
            ASSERT_EQ (tips.size(), 3);
            expectTip (tips[0], brushes[1]);
            expectTip (tips[1], brushes[2]);
            expectTip (tips[2], brushes[4]);
        }
    }

    TEST (AbrFile, CommittedFixturesReadAsWritten)
    {
        // Made by tests/tools/AbrWriter.h (see AbrFixtureSeeds below); kept so that a change of the
        // writer cannot hide a change of the reader.
        struct Case { const char* file; int tips; int firstWidth, firstHeight; };
        // The sizes repeat the first sampled brush of each file in DISABLED_WriteFixtureSeeds, so
        // both places change together. Computed brushes are not counted: the version 2 file holds
        // two brushes but gives one tip.
        const std::vector<Case> cases {
            { "abr/v1-computed-and-two-tips.abr", 2, 6, 4 },
            { "abr/v2-computed-and-64x32.abr",    1, 64, 32 },
            { "abr/v6-two-tips.abr",              2, 8, 8 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.file);
            juce::OwnedArray<XImage> tips;
            juce::String error;
            ASSERT_TRUE (readABRFile (test::getTestDataFolder().getChildFile (c.file).getFullPathName(), tips, nullptr, &error)) << error;
            ASSERT_EQ (tips.size(), c.tips);
            EXPECT_EQ (tips[0]->getWidth(), c.firstWidth);
            EXPECT_EQ (tips[0]->getHeight(), c.firstHeight);
        }
    }

    TEST (AbrFile, SixteenBitTipsUseTheHighBytes)
    {
        // 4 x 3 pixels of two bytes make 24 grey bytes. The largest high byte is 22 * 9 = 198, so
        // none wraps around, and none equals the low byte 0xAB, which is 171. A reader that took
        // the low bytes would therefore differ at each pixel.
        auto brush = AbrBrush::sampled (4, 3, 7, false);
        brush.depth = 16;
        brush.grey.resize (24);
        for (size_t i = 0; i < brush.grey.size(); ++i)
            brush.grey[i] = (juce::uint8) (i % 2 == 0 ? i * 9 : 0xAB);   // high byte, low byte

        for (bool packed : { false, true })
        {
            // Only the storage changes between the rounds, so raw and packed rows must give the
            // same tips. The version 6 file holds the brush twice, so reading also has to carry on
            // after a 16-bit record.
            brush.compressed = packed;
            for (auto bytes : { test::writeAbrV1V2 (2, { brush }), test::writeAbrV6 (1, { brush, brush }) })
            {
                juce::OwnedArray<XImage> tips;
                ASSERT_TRUE (readBytes (bytes, tips));
                for (auto* tip : tips)
                    expectTip (tip, brush);
            }
        }
    }

    TEST (AbrFile, AppendsOnlyWhenTheWholeFileReads)
    {
        juce::OwnedArray<XImage> tips;
        tips.add (new XImage (2, 2, true));

        ASSERT_TRUE (readBytes (test::writeAbrV6 (2, { AbrBrush::sampled (3, 3, 1, true) }), tips));
        EXPECT_EQ (tips.size(), 2);

        // A good tip followed by a damaged one: nothing of the file is appended.
        auto good = AbrBrush::sampled (3, 3, 1, false);
        auto bad = AbrBrush::sampled (3, 3, 2, false);
        auto bytes = test::writeAbrV1V2 (1, { good, bad });
        // Raw rows end the file, so one byte less leaves the second tip with 8 of its 9 pixels.
        // The first tip is whole, yet the array has to stay at the two tips it had.
        bytes.resize (bytes.size() - 1);
        EXPECT_FALSE (readBytes (bytes, tips));
        EXPECT_EQ (tips.size(), 2);
    }

    TEST (AbrFile, FilesWithoutTipsOrOfUnknownVersionsGiveFalse)
    {
        struct Case { const char* name; std::vector<juce::uint8> bytes; const char* reason; };

        // Numbers are stored high byte first, so byte 1 is the low half of the version and byte 3
        // that of the sub-version. The rest of the file stays as written, which leaves the number
        // as the only cause for refusal.
        auto version3 = test::writeAbrV1V2 (2, { AbrBrush::sampled (2, 2, 1, false) });
        version3[1] = 3;
        auto v6sub3 = test::writeAbrV6 (1, { AbrBrush::sampled (2, 2, 1, false) });
        v6sub3[3] = 3;

        // The count bytes 0xFF 0xFF read as -1 in a signed 16-bit field and are answered like a
        // file without brushes. Reasons are matched by their start only, so a message may go on
        // with details.
        const std::vector<Case> cases {
            { "empty",              {},                                                   "truncated version" },
            { "computed only",      test::writeAbrV1V2 (1, { AbrBrush::computedBrush() }), "no sampled brush tips" },
            { "no brushes",         test::writeAbrV1V2 (2, {}),                           "no sampled brush tips" },
            { "negative count",     { 0, 1, 0xFF, 0xFF },                                 "no sampled brush tips" },
            { "v6 without records", test::writeAbrV6 (1, {}),                             "no sampled brush tips" },
            { "version 3",          version3,                                             "unknown version 3" },
            { "v6 sub-version 3",   v6sub3,                                               "unknown sub-version 3" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            juce::OwnedArray<XImage> tips;
            juce::String error;
            EXPECT_FALSE (readBytes (c.bytes, tips, &error));
            EXPECT_TRUE (error.startsWith (c.reason)) << error;
            EXPECT_TRUE (tips.isEmpty());
        }

        juce::OwnedArray<XImage> tips;
        juce::String error;
        EXPECT_FALSE (readABRFile (test::makeTempFolder().getChildFile ("missing.abr").getFullPathName(), tips, nullptr, &error));
        EXPECT_EQ (error, "no such file");
        EXPECT_FALSE (readABRFile ({}, tips, nullptr, &error));
    }

    TEST (AbrFile, HostileFieldsAreRejected)
    {
        // Each case patches one field of a small valid file.
        auto base = AbrBrush::sampled (4, 2, 5, true);
        const auto v2 = test::writeAbrV1V2 (2, { base });
        const auto v6 = test::writeAbrV6 (1, { base });

        // Offsets in a version 2 file with one sampled brush named "Tip".
        const size_t v2Record = 4, v2Size = v2Record + 2, v2Name = v2Size + 4 + 6, v2Rect = v2Name + 4 + 6 + 1 + 8;
        // In version 2 the sums put the record size at 6, the name length at 16 and the rectangle
        // at 35. The rectangle takes 16 bytes as four 32-bit numbers, and 3 more bytes lead to the
        // row lengths at 54. Any change of the writer's layout or of the name moves these offsets.
        const size_t v2Rows = v2Rect + 16 + 3;
        // Offsets in a version 6 file of sub-version 1.
        const size_t v6Section = 12, v6Record = 16, v6Key = 20, v6Rect = v6Key + 1 + 7 + 10, v6Rows = v6Rect + 16 + 3;

        struct Case { const char* name; const std::vector<juce::uint8>* file; size_t offset; std::vector<juce::uint8> patch; const char* reason; };
        // In the rectangle, + 8 is the bottom and + 12 the right edge. A top of 0x80000000 is the
        // lowest 32-bit number, and a bottom of zero or more minus it no longer fits in 32 bits;
        // the answer must be a tip too large, not a negative size. The row length 0xFFFE reads as
        // -2, 0x7FFF as 32767. With a section length of 0x1000 the reader looks for another record
        // after the only one and finds no length there.
        const std::vector<Case> cases {
            { "negative record size",   &v2, v2Size,      { 0x80, 0, 0, 0 },   "negative brush record size" },
            { "negative name length",   &v2, v2Name,      { 0xFF, 0xFF, 0xFF, 0xFF }, "negative brush name length" },
            { "huge name length",       &v2, v2Name,      { 0x40, 0, 0, 0 },   "truncated brush name" },
            { "negative width",         &v2, v2Rect + 12, { 0xFF, 0xFF, 0xFF, 0xF0 }, "negative tip size" },
            { "huge rectangle",         &v2, v2Rect + 8,  { 0x7F, 0xFF, 0xFF, 0xFF }, "tip too large" },
            { "overflowing rectangle",  &v2, v2Rect,      { 0x80, 0, 0, 0 },   "tip too large" },
            { "negative row length",    &v2, v2Rows,      { 0xFF, 0xFE },      "negative row length" },
            { "row lengths past end",   &v2, v2Rows,      { 0x7F, 0xFF },      "truncated packed tip pixels" },
            { "short packed rows",      &v2, v2Rows,      { 0x00, 0x01 },      "packed tip pixels unpack to" },
            { "negative section",       &v6, v6Section,   { 0xFF, 0, 0, 0 },   "negative section length" },
            { "section past the end",   &v6, v6Section,   { 0, 0, 0x10, 0 },   "truncated brush record length" },
            { "negative record length", &v6, v6Record,    { 0xFF, 0xFF, 0xFF, 0xFF }, "negative brush record length" },
            { "negative key length",    &v6, v6Key,       { 0x80 },            "negative brush key length" },
            { "key past the end",       &v6, v6Key,       { 0x7F },            "truncated" },
            { "v6 tall tip",            &v6, v6Rect + 8,  { 0, 0, 0x40, 0 },   "tip too large" },
            { "v6 row lengths",         &v6, v6Rows,      { 0x7F, 0xFF },      "truncated packed tip pixels" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto bytes = *c.file;
            // The copy below overwrites in place and does not grow the vector, so a patch reaching
            // past the end would write outside it.
            ASSERT_LE (c.offset + c.patch.size(), bytes.size());
            std::copy (c.patch.begin(), c.patch.end(), bytes.begin() + (std::ptrdiff_t) c.offset);

            juce::OwnedArray<XImage> tips;
            juce::String error;
            EXPECT_FALSE (readBytes (bytes, tips, &error));
            EXPECT_TRUE (error.startsWith (c.reason)) << error;
        }
    }

    TEST (AbrFile, EveryTruncationIsRejected)
    {
        const std::vector<AbrBrush> brushes { AbrBrush::computedBrush(), AbrBrush::sampled (5, 4, 1, true),
                                              AbrBrush::sampled (3, 6, 2, false) };

        for (auto full : { test::writeAbrV1V2 (1, brushes), test::writeAbrV1V2 (2, brushes),
                           test::writeAbrV6 (1, brushes), test::writeAbrV6 (2, brushes) })
        {
            // The last record of a version 6 file may end without its padding (at most 3 bytes).
            const size_t mustFailBelow = full[0] == 0 && full[1] == 6 ? full.size() - 3 : full.size();

            // A version 1 file of 100 bytes would be cut to each length from 0 to 99. A version 6
            // file of that size stops at 96, because lengths 97 to 99 may have lost nothing but
            // padding.
            for (size_t n = 0; n < mustFailBelow; ++n)
            {
                std::vector<juce::uint8> cut (full.begin(), full.begin() + (std::ptrdiff_t) n);
                juce::OwnedArray<XImage> tips;
                EXPECT_FALSE (readBytes (cut, tips)) << "cut at " << n << " of " << full.size();
            }
        }
    }

    TEST (AbrFile, RandomDamageNeverCrashes)
    {
        // The fuzzer's job in small: every damaged file either reads into tips of sane sizes or
        // is rejected. Seeded, so that a failure repeats.
        const std::vector<std::vector<juce::uint8>> seeds {
            test::writeAbrV1V2 (1, { AbrBrush::computedBrush(), AbrBrush::sampled (7, 3, 1, true) }),
            test::writeAbrV1V2 (2, { AbrBrush::sampled (5, 5, 2, false), AbrBrush::sampled (3, 2, 3, true) }),
            test::writeAbrV6 (1, { AbrBrush::sampled (6, 2, 4, true) }),
            test::writeAbrV6 (2, { AbrBrush::sampled (2, 6, 5, false), AbrBrush::sampled (4, 4, 6, true) }),
        };

        std::mt19937 random (20240611);

        for (int round = 0; round < 4000; ++round)
        {
            // Takes a copy of the seeds in turn, so each of the four gets 1000 rounds and no
            // damage carries over to the next round.
            auto bytes = seeds[(size_t) round % seeds.size()];
            const int edits = 1 + (int) (random() % 4);

            for (int e = 0; e < edits; ++e)
            {
                // The remainder needs at least one byte. The cut below keeps the byte at this
                // position, so the vector cannot become empty between edits.
                const auto at = random() % bytes.size();
                // As the first byte of a signed field, 0xFF makes the number negative and 0x7F
                // makes it very large, which are the values that length checks have to stop.
                switch (random() % 3)
                {
                    case 0:  bytes[at] = (juce::uint8) random(); break;
                    case 1:  bytes[at] = (juce::uint8) (random() % 2 == 0 ? 0xFF : 0x7F); break;
                    default: bytes.resize (at + 1); break;
                }
            }

            juce::OwnedArray<XImage> tips;
            // Being refused is a right outcome too, so only a successful read is checked. The
            // product is taken in 64 bits so that a huge tip cannot overflow into a small number
            // and pass.
            if (readBytes (bytes, tips))
                for (auto* tip : tips)
                    ASSERT_LE ((juce::int64) tip->getWidth() * tip->getHeight(), ABRLimits::maxPixels);
        }
    }

    TEST (AbrFile, ProgressRisesBeforeEachRecord)
    {
        struct Listener : IABRProgressListener
        {
            std::vector<double> seen;
            void abrReadProgress (double f) override { seen.push_back (f); }
        } listener;

        const auto bytes = test::writeAbrV1V2 (2, { AbrBrush::computedBrush(), AbrBrush::sampled (4, 4, 1, false),
                                                    AbrBrush::sampled (4, 4, 2, true) });
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        juce::OwnedArray<XImage> tips;
        ASSERT_TRUE (readABRStream (in, tips, &listener));

        // There is one report per record, the computed brush included although it adds no tip. The
        // first comes after the 4 bytes of version and count, hence 4 / size, and the last comes
        // before the last record is read, hence below 1.
        ASSERT_EQ (listener.seen.size(), 3u);
        EXPECT_DOUBLE_EQ (listener.seen[0], 4.0 / (double) bytes.size());
        EXPECT_LT (listener.seen[0], listener.seen[1]);
        EXPECT_LT (listener.seen[1], listener.seen[2]);
        EXPECT_LT (listener.seen[2], 1.0);
    }

    TEST (AbrFile, FuzzFindingsStayFixed)
    {
        // Inputs the fuzzer once found troublesome; each must be handled without a crash.
        auto folder = test::getTestDataFolder().getChildFile ("abr/regressions");
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        {
            SCOPED_TRACE (f.getFileName().toStdString());
            juce::OwnedArray<XImage> tips;
            // The result does not matter here: an input may be read or refused, as long as the
            // call returns.
            readABRFile (f.getFullPathName(), tips, nullptr);
        }
    }

    // Writes the committed fixtures and the fuzzer's seed corpus; run by hand after a format change:
    //   test_graph --gtest_also_run_disabled_tests --gtest_filter=AbrFile.DISABLED_WriteFixtureSeeds
    TEST (AbrFile, DISABLED_WriteFixtureSeeds)
    {
        auto abr = juce::File (QUILL_TEST_DATA).getChildFile ("abr");
        auto corpus = abr.getChildFile ("corpus");
        corpus.createDirectory();

        // ASSERT_TRUE leaves only this lambda, so the remaining files are still written after one
        // fails. It also needs the lambda to return nothing.
        auto write = [] (const juce::File& f, const std::vector<juce::uint8>& bytes)
        {
            ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));
        };

        write (abr.getChildFile ("v1-computed-and-two-tips.abr"),
               test::writeAbrV1V2 (1, { AbrBrush::computedBrush(), AbrBrush::sampled (6, 4, 1, false), AbrBrush::sampled (5, 3, 2, true) }));
        write (abr.getChildFile ("v2-computed-and-64x32.abr"),
               test::writeAbrV1V2 (2, { AbrBrush::computedBrush(), AbrBrush::sampled (64, 32, 3, true) }));
        write (abr.getChildFile ("v6-two-tips.abr"),
               test::writeAbrV6 (2, { AbrBrush::sampled (8, 8, 4, true), AbrBrush::sampled (3, 5, 5, false) }));

        write (corpus.getChildFile ("v1"), test::writeAbrV1V2 (1, { AbrBrush::computedBrush(), AbrBrush::sampled (3, 2, 1, true) }));
        write (corpus.getChildFile ("v2"), test::writeAbrV1V2 (2, { AbrBrush::sampled (2, 3, 2, false), AbrBrush::computedBrush() }));
        write (corpus.getChildFile ("v6-1"), test::writeAbrV6 (1, { AbrBrush::sampled (3, 3, 3, true) }));
        write (corpus.getChildFile ("v6-2"), test::writeAbrV6 (2, { AbrBrush::sampled (2, 2, 4, false), AbrBrush::sampled (2, 3, 5, true) }));
        // Four pixels of two bytes need 8 grey bytes. The resize keeps the bytes already there and
        // gives only the added ones the value 0x40.
        auto deep = AbrBrush::sampled (2, 2, 6, false);
        deep.depth = 16;
        deep.grey.resize (8, 0x40);
        write (corpus.getChildFile ("v2-16bit"), test::writeAbrV1V2 (2, { deep }));
    }
}
