/*
 * Pins down the catalogue of filter types: the three tables, lookups by id, GUID texts, icons and
 * the bit masks that describe a filter's pins. The expected numbers and texts are written out
 * here, so a change to a catalogue entry has to be made on both sides. Tests of live filters build
 * small filters with chosen pins and compare their masks with the same bits that the entries use.
 * The test that releases the icons works in a child process, because that state is shared by the
 * whole process, and the last test reads the catalogue from several threads at once.
 */
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "tests/kit/FilterTestFilters.h"
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace quill::test
{
    namespace
    {
        // Relies on the list functions adding to the array without clearing it. The pointers lead
        // into the catalogue's own tables, so callers must not delete them.
        juce::Array<const FilterTypeDescriptor*> allEntries()
        {
            juce::Array<const FilterTypeDescriptor*> entries;
            listSourceFilterTypes (&entries);
            listTransformationFilterTypes (&entries);
            listGeneratorFilterTypes (&entries);
            return entries;
        }

        // Shows the 16 raw bytes in order, with a group size of 0 for no spaces between them. This
        // lets the tests see the stored byte order itself.
        juce::String guidBytesAsHex (const juce::Uuid& id)
        {
            return juce::String::toHexString (id.getRawData(), 16, 0).toUpperCase();
        }
    }

    TEST (Catalogue, TablesHoldEveryTypeOnceInTheirOrder)
    {
        juce::Array<const FilterTypeDescriptor*> sources, generic, generators;
        ASSERT_EQ (0, listSourceFilterTypes (&sources));
        ASSERT_EQ (0, listTransformationFilterTypes (&generic));
        ASSERT_EQ (0, listGeneratorFilterTypes (&generators));

        EXPECT_EQ (7, sources.size());
        EXPECT_EQ (61, generic.size());
        EXPECT_EQ (26, generators.size());

        EXPECT_EQ ("Secondary Image Source", sources.getFirst()->name);
        EXPECT_EQ ("Image Source Filter For Plug-in Mode", sources.getLast()->name);
        EXPECT_EQ ("Invert", generic.getFirst()->name);
        EXPECT_EQ ("Sketch 2", generic.getLast()->name);
        EXPECT_EQ ("Bias Curve", generators.getFirst()->name);
        EXPECT_EQ ("Texture Source", generators.getLast()->name);

        std::set<int> ids;
        std::set<juce::String> guids;

        // insert reports false for a value already present, and the sets span all three tables, so
        // an id or GUID used twice is caught even across tables.
        for (auto* e : allEntries())
        {
            EXPECT_TRUE (ids.insert (e->typeId).second) << e->typeId;
            EXPECT_TRUE (guids.insert (e->guid.toString()).second) << e->name;
            EXPECT_FALSE (e->guid.isNull()) << e->name;
            EXPECT_FALSE (e->description.isEmpty()) << e->name;
        }

        EXPECT_EQ (94u, ids.size());

        // 0 to 102 are 103 numbers, and without these nine 94 remain, which is the count checked
        // above. A type added for one of these ids changes both checks.
        for (int missing : { 6, 16, 17, 18, 28, 41, 42, 75, 102 })
            EXPECT_EQ (0u, ids.count (missing)) << missing;

        // The accessors answer the first entry; walking on reaches the terminator.
        auto* e = builtInGeneratorFilters();
        // The table carries no length and ends with an entry of a special id. The loop leaves e on
        // that entry, so the checks after it read the terminator's own fields.
        int n = 0;

        for (; e->typeId != filterListTerminatorId; ++e)
            ++n;

        EXPECT_EQ (26, n);
        EXPECT_EQ ("Filter list terminator", e->name);
        EXPECT_EQ ("Filter list terminator", e->description);
        EXPECT_TRUE (e->guid.isNull());
        EXPECT_EQ (0, e->inputMask);
        EXPECT_EQ (1, e->outputMask);
        EXPECT_FALSE (e->partialRendering);
        EXPECT_EQ (-1, e->bypassInput);

        // Without an array to fill, the list functions answer 2 instead of 0.
        EXPECT_EQ (2, listSourceFilterTypes (nullptr));
        EXPECT_EQ (2, listTransformationFilterTypes (nullptr));
        EXPECT_EQ (2, listGeneratorFilterTypes (nullptr));
    }

    TEST (Catalogue, EntriesCarryTheirIdentityTextsMasksAndFlags)
    {
        // The masks are sums of the bits tested in PinKindsMapToMaskBits: image 1, palette 4,
        // strokes 8, vector field 32. Simple Strokes takes 37 = 1 + 4 + 32, and Directed Curves
        // takes 33 = 1 + 32 and gives 8.
        struct Expected
        {
            int id;
            const char* name;
            const char* description;
            const char* guidHex;
            int in, out;
            bool partial;
            int bypass;
        };

        // Texts are compared character for character, so the double space in the description of
        // entry 15 counts, while entry 44 has a single one. The GUIDs stand as 32 upper-case
        // digits, the form that guidBytesAsHex gives.
        const Expected table[] =
        {
            {   0, "Secondary Image Source", "Inserts a secondary Image Source file", "10000000000000000000000000000001", 0, 1, true, -1 },
            {   1, "3D Source Filter", "Inserts a secondary 3D Source file", "10000000000000000000000000000002", 0, 17, false, -1 },
            {  81, "Compositing Guide Source Filter", "Inserts an Compositing guide file as secondary Source Image",
                   "882B9E60AE0E4CA8BF144245041E7A8D", 0, 1, false, -1 },
            { 101, "Image Source Filter For Plug-in Mode", "Image Source Filter For Plugin Mode",
                   "467C29F1FC664C5BA4E91B10D8586F14", 0, 1, false, -1 },
            {   3, "Blend", "Blends two filters/styles together to generate a result image", "10000000000000000000000000000004", 1, 1, true, 1 },
            {   9, "Map to Palette", "Converts pixel colors of the image to the most similar ones found in the Color Palette",
                   "10000000000000000000000000000010", 5, 1, true, 0 },
            {  14, "Dot Based Halftone", "Simulates black and white newspaper halftone printing", "10000000000000000000000000000015", 1, 1, false, 0 },
            {  19, "Simple Strokes", "Uses scanned brush samples with adaptive size and orientation to reproduce the image",
                   "10000000000000000000000000000017", 37, 1, true, 0 },
            {  30, "Stroke Directions", "Generates stroke directions from an image", "10000000000000000000000000000027", 1, 32, true, -1 },
            {  31, "Set Alpha", "Replaces the alpha channel by the intensity or the alpha channel of the secondary input",
                   "10000000000000000000000000003001", 1, 1, true, 0 },
            {  43, "Tone Mapping", "Using a curve input, remaps the intensity levels of an image", "46565465465465465231321548795432", 3, 1, true, 0 },
            {  76, "Directed Curves", "Creates curves based on the stroke directions found in the image", "4265B9FD35CE4569BAB998CF6DF74577", 33, 8, false, -1 },
            {  86, "Manga lines", "Line based texture for black & white manga styles. May work for engravings, too.",
                   "DB5B985A678F445F85EEB495A5F212F7", 1, 1, false, 0 },
            {  88, "Set Average Luminosity", "Lightens or darkens the image until has the required average luminosity",
                   "B6D5327663DE4695B6137C008739DABF", 1, 1, false, 0 },
            {  94, "Replicator", "Creates random instances of the source image", "9F042DBAFA1211DEA91D3E1756D89593", 1, 1, true, 2 },
            {  95, "Motion Blur", "Blurs the image", "EEA12C28705D4CE69D55ECC25D376F49", 1, 1, true, 0 },
            { 100, "Sketch 2", "Draws a Sketch from the image", "8440E471CE9A4027A4D6CDC9B9B831E3", 1, 1, true, 0 },
            {  15, "Bias Curve", "Implements a  transform function according to the name of the curve", "6677D8E3E32A4173AE43AA22CB6E7616", 0, 2, false, -2 },
            {  44, "Circular Arc Curve", "Implements a transform function according to the name of the curve",
                   "25CCE67E6EB34329A565EA115ACBF327", 0, 2, false, -2 },
            {  24, "Palette Generator", "Generates a color palette", "C76F9F7229EE4727A567933EC2F199CA", 0, 4, false, -1 },
            {  74, "Craquelure", "Creates cracked lines", "6B1F33D7A2904A338C028F6C7D43CB2C", 0, 1, false, -2 },
            {  97, "Texture Source", "Inserts a built-in texture as source", "182E4DC64ECF41A0B841505620DF0FB4", 0, 1, true, -2 },
        };

        for (auto& x : table)
        {
            SCOPED_TRACE (x.id);
            auto* e = findFilterTypeById (x.id);
            ASSERT_NE (nullptr, e);
            EXPECT_EQ (x.id, e->typeId);
            EXPECT_EQ (juce::String (x.name), e->name);
            EXPECT_EQ (juce::String (x.description), e->description);
            EXPECT_EQ (juce::String (x.guidHex), guidBytesAsHex (e->guid));
            EXPECT_EQ (x.in, e->inputMask);
            EXPECT_EQ (x.out, e->outputMask);
            EXPECT_EQ (x.partial, e->partialRendering);
            EXPECT_EQ (x.bypass, e->bypassInput);

            // The separate accessors have to agree with the entry. Both masks start at 0, so an
            // output that was left alone shows up as wrong, except where 0 is itself expected.
            int in = 0, out = 0;
            getFilterTypeMasks (x.id, in, out);
            EXPECT_EQ (x.in, in);
            EXPECT_EQ (x.out, out);

            juce::Uuid guid;
            getFilterTypeGuid (x.id, guid);
            EXPECT_EQ (e->guid, guid);
        }
    }

    TEST (Catalogue, TypesWithoutEntryGiveTheNeutralAnswers)
    {
        for (int id : { 6, 16, 28, 102, -1, 500 })
        {
            SCOPED_TRACE (id);
            EXPECT_EQ (nullptr, findFilterTypeById (id));
            EXPECT_EQ (nullptr, getFilterTypeIcon (id));
            EXPECT_FALSE (isImageToImageFilterType (id));

            // Starting from 7 proves that both values are written. The neutral masks 1 and 1 read
            // as image in and image out, yet the type is not counted as image to image, because it
            // has no entry.
            int in = 7, out = 7;
            getFilterTypeMasks (id, in, out);
            EXPECT_EQ (1, in);
            EXPECT_EQ (1, out);

            // A default juce::Uuid is random and not null, so a null result shows that the call
            // has overwritten it.
            juce::Uuid guid;
            getFilterTypeGuid (id, guid);
            EXPECT_TRUE (guid.isNull());
        }

        EXPECT_TRUE (isHiddenFilterType (1));
        EXPECT_TRUE (isHiddenFilterType (28));
        EXPECT_FALSE (isHiddenFilterType (0));
        EXPECT_FALSE (isHiddenFilterType (2));

        EXPECT_FALSE (isImageToImageFilterType (25));   // palette out
        EXPECT_TRUE (isImageToImageFilterType (9));     // image and palette in
        EXPECT_FALSE (isImageToImageFilterType (15));   // nothing in
        // Only the image bit decides, on both sides: 37 contains it beside palette and vector
        // field, 36 = 4 + 32 lacks it, and an output of 8 is strokes alone.
        EXPECT_TRUE (isImageToImageMasks (37, 1));
        EXPECT_FALSE (isImageToImageMasks (36, 1));
        EXPECT_FALSE (isImageToImageMasks (1, 8));
    }

    TEST (Catalogue, GuidTextsIgnoreBracesAndLetterCase)
    {
        struct Case { const char* a; const char* b; };

        const Case cases[] =
        {
            { "{DB5B985A678F445f85EEB495A5F212F7}",   "DB5B985A678F445f85EEB495A5F212F7" },
            { "{{B6D5327663DE4695B6137C008739DABF}}", "B6D5327663DE4695B6137C008739DABF" },
            { "F4915D0F98C34989BF9E02D720f8AA1D",     "F4915D0F98C34989BF9E02D720F8AA1D" },
            { "f4915d0f-98c3-4989-bf9e-02d720f8aa1d", "F4915D0F98C34989BF9E02D720F8AA1D" },
        };

        for (auto& c : cases)
            EXPECT_EQ (parseFilterTypeGuid (c.a), parseFilterTypeGuid (c.b)) << c.a;

        // Short texts are padded with zero bytes; an odd last digit is dropped.
        EXPECT_EQ ("12AB0000000000000000000000000000", guidBytesAsHex (parseFilterTypeGuid ("12ab")));
        EXPECT_EQ ("12000000000000000000000000000000", guidBytesAsHex (parseFilterTypeGuid ("12a")));
        EXPECT_TRUE (parseFilterTypeGuid ("").isNull());
        // A null pointer is allowed and is answered like a text without digits.
        EXPECT_TRUE (parseFilterTypeGuid (nullptr).isNull());

        // The braced entries are stored with their bare digits.
        EXPECT_EQ (parseFilterTypeGuid ("DB5B985A678F445F85EEB495A5F212F7"), findFilterTypeById (86)->guid);
        EXPECT_EQ (parseFilterTypeGuid ("B6D5327663DE4695B6137C008739DABF"), findFilterTypeById (88)->guid);
    }

    TEST (Catalogue, EveryEntryButTwoHasADecodedIcon)
    {
        for (auto* e : allEntries())
        {
            SCOPED_TRACE (e->typeId);

            // These two types are listed without an icon, so here the null pointer is the right
            // answer and the pixel checks below must be skipped.
            if (e->typeId == 26 || e->typeId == 71)
            {
                EXPECT_EQ (nullptr, e->icon);
                EXPECT_EQ (nullptr, getFilterTypeIcon (e->typeId));
                continue;
            }

            auto* icon = getFilterTypeIcon (e->typeId);
            ASSERT_NE (nullptr, icon);
            // The accessor hands out the entry's own image, not a copy, so the pointer is good
            // only as long as the entry keeps its icon.
            EXPECT_EQ (e->icon.get(), icon);
            EXPECT_GT (icon->getWidth(), 0);
            EXPECT_GT (icon->getHeight(), 0);
            EXPECT_EQ (0xff000000u, icon->getPixelWord (icon->getWidth() / 2, icon->getHeight() / 2) & 0xff000000u);
        }

        // Entries that share an icon name decode the same picture.
        auto* a = getFilterTypeIcon (12);
        auto* b = getFilterTypeIcon (95);
        ASSERT_TRUE (a != nullptr && b != nullptr);
        // Each entry holds an image of its own even when the picture is shared, so releasing one
        // cannot take away the other. The pixel check needs icons of at least 11 x 11.
        EXPECT_NE (a, b);
        EXPECT_EQ (a->getPixelWord (10, 10), b->getPixelWord (10, 10));
    }

    // Releasing the icons cannot be undone in a process, so it runs in a child process.
    TEST (CatalogueDeathTest, ReleasingIconsLeavesEveryTypeWithoutIcon)
    {
        // In this style the child starts the test program afresh and runs only this test, so it
        // does not inherit tables or threads from tests that ran earlier.
        GTEST_FLAG_SET (death_test_style, "threadsafe");

        // Assertions made in the child would not reach this process, so the block gathers its
        // findings in ok and reports them by exit code, 0 for success and 3 for failure. Type 0
        // belongs to the sources table that is cleared and loses its icon, while the table of type
        // 2 is built later and keeps it until the release. _Exit ends the child at once, without
        // running destructors of static objects.
        EXPECT_EXIT (
        {
            builtInSourceFilters();
            clearFilterTypeTables();   // only the requested sources table

            bool ok = getFilterTypeIcon (0) == nullptr;
            ok = ok && getFilterTypeIcon (2) != nullptr;   // built after the clear, so it keeps its icons

            releaseFilterTypeIcons();

            for (auto* e : allEntries())
                ok = ok && getFilterTypeIcon (e->typeId) == nullptr && e->icon == nullptr;

            std::_Exit (ok ? 0 : 3);
        }, ::testing::ExitedWithCode (0), "");
    }

    //==============================================================================
    namespace
    {
        /** A filter with pins of the given kinds, to measure masks. */
        class MaskFilter : public CountingFilter
        {
        public:
            // initialize() is called in this body and not from the base constructor. By then ins
            // and outs are filled, and a virtual call reaches this class's createPins.
            MaskFilter (std::initializer_list<int> inputKinds, std::initializer_list<int> outputKinds)
                : CountingFilter ("Mask", {}), ins (inputKinds), outs (outputKinds)
            {
                initialize();
            }

            void createPins() override
            {
                // Pins are added in the order of the lists, so a test can address them by
                // position. The local Ptr lets go at the end of each round, and from then on the
                // filter's own reference keeps the pin alive.
                for (auto k : ins)
                {
                    InputPin::Ptr pin (new InputPin (this, "In"));
                    pin->setType (k, 1);
                    addInputPin (pin.get());
                }

                for (auto k : outs)
                {
                    // Each output is an ImageOutputPin whatever its kind; the type set on the next
                    // line is what the mask is taken from.
                    OutputPin::Ptr pin (new ImageOutputPin (this, "Out"));
                    pin->setType (k, 1);
                    addOutputPin (pin.get());
                }
            }

            // The pin kinds as given to the constructor, read by createPins and not changed after
            // that.
            std::vector<int> ins, outs;
        };
    }

    TEST (Catalogue, PinKindsMapToMaskBits)
    {
        // The bits do not simply follow the order of the kinds: kind 6 gives 32 but kind 7 gives
        // 16. Kinds 0, 4, 8 and -1 have no bit, so a pin of such a kind adds nothing to a mask.
        const std::pair<int, int> table[] =
        {
            { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { 4, 0 }, { 5, 8 }, { 6, 32 }, { 7, 16 }, { 8, 0 }, { -1, 0 }
        };

        for (auto [kind, mask] : table)
            EXPECT_EQ (mask, pinKindToMask (PinType { kind, 0 })) << kind;
    }

    TEST (Catalogue, LiveFilterMasksCountConnectedPinsWhenAsked)
    {
        MaskFilter consumer ({ PinType::image, PinType::palette, PinType::vectorField }, { PinType::strokes });

        // With true only connected pins count, with false all of them: image 1, palette 4 and
        // vector field 32 add up to 37 before anything is connected.
        EXPECT_EQ (0, getFilterInputMask (consumer, true));
        EXPECT_EQ (37, getFilterInputMask (consumer, false));
        EXPECT_EQ (0, getFilterOutputMask (consumer, true));
        EXPECT_EQ (8, getFilterOutputMask (consumer, false));

        MaskFilter image ({}, { PinType::image });
        MaskFilter palette ({}, { PinType::palette });
        MaskFilter field ({}, { PinType::vectorField });

        ASSERT_EQ (0, image.getOutputPin (0)->connect (consumer.getInputPin (0)));
        // One link adds just its own bit. The palette and the field bring in 4 and 32 further
        // down, and then the connected mask equals the full one.
        EXPECT_EQ (1, getFilterInputMask (consumer, true));

        ASSERT_EQ (0, palette.getOutputPin (0)->connect (consumer.getInputPin (1)));
        ASSERT_EQ (0, field.getOutputPin (0)->connect (consumer.getInputPin (2)));
        EXPECT_EQ (37, getFilterInputMask (consumer, true));
        EXPECT_EQ (1, getFilterOutputMask (image, true));

        // The three producers are declared after the consumer and so destroyed before it. Cutting
        // the links here, while all four filters exist, keeps the consumer's pins from pointing at
        // destroyed ones.
        consumer.disconnectAllPins();
    }

    TEST (Catalogue, FilterDescriptorsCarryTheCatalogueGuid)
    {
        builtInGenericFilters();

        TestInvert filter;
        filter.setTypeIndex (2);

        FilterInfo info;
        ASSERT_EQ (0, filter.getDescriptor (&info));
        EXPECT_EQ (findFilterTypeById (2)->guid, info.typeGuid);

        // Type 6 has no entry. The same info is used again, so the GUID of type 2 has to be
        // overwritten with null and not just left in place.
        filter.setTypeIndex (6);
        ASSERT_EQ (0, filter.getDescriptor (&info));
        EXPECT_TRUE (info.typeGuid.isNull());
    }
}

namespace quill::test
{
    // Filters are created by loaders, the graph editor, render and plug-in code on their own
    // threads; the catalogue is only read there.
    TEST (Catalogue, LookupsFromManyThreadsAgree)
    {
        // Threads only count their mismatches, and the count is checked once at the end. It is
        // atomic because six threads may raise it at the same time.
        std::atomic<int> mismatches { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < 6; ++t)
        {
            // t is captured by value since the loop goes on changing it while the threads run. The
            // counter can be taken by reference because the threads are joined before it goes
            // away.
            threads.emplace_back ([&mismatches, t]
            {
                for (int round = 0; round < 200; ++round)
                {
                    // 200 rounds cover all 104 ids from 0 to 103, gaps such as 6 and 102 included.
                    // The threads start at 0, 31, 62, 93, 20 and 51, so they look up different ids
                    // at the same moment.
                    const int id = (t * 31 + round) % 104;
                    auto* e = findFilterTypeById (id);
                    juce::Uuid guid;
                    getFilterTypeGuid (id, guid);

                    // An id without an entry has to give the null GUID, so the two ways of looking
                    // up must agree for gaps as well.
                    if ((e != nullptr ? e->guid : juce::Uuid::null()) != guid)
                        ++mismatches;

                    // Each round has its own filter, which leaves the catalogue as the state the
                    // threads share.
                    TestInvert filter;
                    filter.setTypeIndex (id);
                    FilterInfo info;
                    filter.getDescriptor (&info);

                    if (info.typeGuid != guid)
                        ++mismatches;
                }
            });
        }

        // Every thread has to be joined before the vector goes away, because destroying a joinable
        // std::thread ends the program. It also makes the count final before it is read.
        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (0, mismatches.load());
    }
}
