/*
 * Runs the brush file source inside a test graph: a file written to a temporary folder is loaded
 * with setImageFile, properties are changed, and the rendered picture is compared with one built
 * directly from the brush's grey bytes. The fixture's source and its listener's log are shared by
 * the steps of a test, so the order of loading, setting and rendering matters. A damaged file
 * shows up only when rendering, as an empty result and a logged message, not in the answer of
 * setImageFile.
 */
#include "tests/kit/SourceTestEnvironment.h"
#include "tests/tools/AbrWriter.h"
#include "graph/sources/ABRSourceFilter.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/ColouringKernels.h"

namespace quill
{
    namespace
    {
        using test::AbrBrush;
        using Index = ABRSourceFilter::BrushPropertyIndex;

        juce::File writeAbr (const std::vector<juce::uint8>& bytes, const juce::String& name)
        {
            auto f = test::makeTempFolder ("brush").getChildFile (name);
            f.replaceWithData (bytes.data(), bytes.size());
            return f;
        }

        /** The tip as the reader gives it, inverted and tinted as the source does. */
        std::unique_ptr<XImage> expectedTip (const AbrBrush& b, juce::Colour colour, bool opaque, bool invert)
        {
            // Reads one grey byte per pixel, so it suits 8-bit brushes only; a 16-bit brush would
            // need every second byte.
            auto tip = std::make_unique<XImage> (b.width, b.height, true);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x)
                    tip->setPixelWord (x, y, 0xFF000000u | b.grey[(size_t) (y * b.width + x)] * 0x010101u);
            // Inverting has to come before the tint. The other way round the chosen colour itself
            // would be inverted.
            if (invert)
                invertColours (tip.get(), nullptr);
            // The mode number runs against the property: opaque is mode 0 here but item 1 of the
            // brush type.
            colorizeImage (tip.get(), colour, opaque ? 0 : 1, nullptr);
            return tip;
        }
    }

    class BrushSourceTest : public test::SourceGraphTest<ABRSourceFilter>
    {
    protected:
        BrushSourceTest() : SourceGraphTest ("Brush") {}

        // Stores the value and then tells the source about it, as both steps are needed for a
        // change to take effect in these tests. The accessor is picked from T at compile time, and
        // whatever is neither int nor bool is taken for a colour, so T has to fit the property at
        // index.
        template <typename T>
        void set (int index, const T& value)
        {
            auto* p = source->getProperty (index);
            if constexpr (std::is_same_v<T, int>)          p->asIntProperty()->setValue (value);
            else if constexpr (std::is_same_v<T, bool>)    p->asBoolProperty()->setValue (value);
            else                                           p->asColourProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        // The enum value is changed as a copy and put back whole. setSelected takes the item's
        // position, 0 for Transparent and 1 for Opaque, not the item's own value, which is -1 for
        // Opaque.
        void setType (bool opaque)
        {
            auto* p = source->getProperty (Index::brushTypeIndex)->asEnumProperty();
            auto v = p->getValue();
            v.setSelected (opaque ? 1 : 0);
            p->setValue (v);
            source->propertyChanged (Index::brushTypeIndex, nullptr);
        }
    };

    TEST_F (BrushSourceTest, DeclaresTheBrushProperties)
    {
        ASSERT_EQ (source->getNumProperties(), 17);
        EXPECT_EQ (source->getTypeIndex(), 96);
        EXPECT_EQ (source->getFileWildcard(), "Photoshop Brush Files(*.abr)|*.abr");

        struct Row { int index; const char* name; int type; };
        for (auto r : { Row { Index::brushIndexIndex, "Brush index", 1 }, Row { Index::brushTypeIndex, "Brush type", 7 },
                        Row { Index::brushColorIndex, "Brush color", 4 }, Row { Index::invertIndex, "Invert", 0 } })
        {
            EXPECT_EQ (source->getProperty (r.index)->getName(), r.name);
            EXPECT_EQ (source->getProperty (r.index)->getTypeId(), r.type);
        }

        EXPECT_EQ (source->getProperty (Index::brushColorIndex)->asColourProperty()->getValue(), juce::Colour (0xFF000000));
        auto type = source->getProperty (Index::brushTypeIndex)->asEnumProperty()->getValue();
        EXPECT_EQ (type.getNumItems(), 2);
        EXPECT_EQ (type.getSelectedName(), "Transparent");
        EXPECT_EQ (type.getItem (1)->name, "Opaque");
        EXPECT_EQ (type.getItem (1)->value, -1);
    }

    TEST_F (BrushSourceTest, ShowsTheChosenTipTinted)
    {
        const std::vector<AbrBrush> tips { AbrBrush::sampled (12, 8, 1, true), AbrBrush::sampled (6, 10, 2, false) };
        auto file = writeAbr (test::writeAbrV6 (1, tips), "two.abr");
        ASSERT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);

        // The range follows the file: two tips allow the indexes 0 and 1.
        auto* index = source->getProperty (Index::brushIndexIndex)->asIntProperty();
        EXPECT_EQ (index->getMinimum(), 0);
        EXPECT_EQ (index->getMaximum(), 1);

        const juce::Colour red (0xFFE02010);
        set (Index::brushColorIndex, red);

        // Each round sets all three properties, so no case depends on the one before it. The tips
        // differ in size, 12 x 8 and 6 x 10, so showing the wrong one cannot go unnoticed.
        struct Case { int tip; bool opaque, invert; };
        for (auto c : { Case { 0, false, false }, Case { 1, false, false }, Case { 1, true, false },
                        Case { 0, true, true }, Case { 0, false, true } })
        {
            set (Index::brushIndexIndex, c.tip);
            setType (c.opaque);
            set (Index::invertIndex, c.invert);
            EXPECT_TRUE (test::samePixels (renderWhole().get(), expectedTip (tips[(size_t) c.tip], red, c.opaque, c.invert).get()))
                << c.tip << " " << c.opaque << " " << c.invert;
        }

        // Inverting twice gives the first picture back.
        set (Index::invertIndex, false);
        // The last case left tip 0 selected and transparent, so clearing Invert alone has to bring
        // back the first case. A source that inverted its stored tip for good would fail here.
        EXPECT_TRUE (test::samePixels (renderWhole().get(), expectedTip (tips[0], red, false, false).get()));
        EXPECT_EQ (source->getNumBrushes(), 2);   // the list was read once and reused
    }

    TEST_F (BrushSourceTest, AnotherFileReplacesTheTips)
    {
        auto first = writeAbr (test::writeAbrV1V2 (2, { AbrBrush::computedBrush(), AbrBrush::sampled (64, 32, 3, true) }), "first.abr");
        auto second = writeAbr (test::writeAbrV1V2 (1, { AbrBrush::sampled (5, 5, 1, false), AbrBrush::sampled (7, 3, 2, false),
                                                         AbrBrush::sampled (2, 9, 4, true) }), "second.abr");

        // The file holds two brushes, but the computed one gives no tip, so one tip of 64 x 32
        // remains.
        ASSERT_EQ (source->setImageFile (first.getFullPathName(), {}, {}, 0, nullptr), 0);
        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (64, 32));
        EXPECT_EQ (source->getNumBrushes(), 1);

        set (Index::brushIndexIndex, 0);
        ASSERT_EQ (source->setImageFile (second.getFullPathName(), {}, {}, 0, nullptr), 0);
        EXPECT_EQ (source->getNumBrushes(), 3);
        EXPECT_EQ (source->getProperty (Index::brushIndexIndex)->asIntProperty()->getMaximum(), 2);

        // The three tips have different sizes, so 2 x 9 can only be the last one of the second
        // file.
        set (Index::brushIndexIndex, 2);
        auto picture = renderWhole();
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->getWidth(), 2);
        EXPECT_EQ (picture->getHeight(), 9);
    }

    TEST_F (BrushSourceTest, UnreadableFilesAndBadIndexesCannotLoad)
    {
        // Six bytes are more than the 3 bytes of padding that a version 6 file may lack, so the
        // cut reaches into the record itself.
        auto damaged = test::writeAbrV6 (1, { AbrBrush::sampled (4, 4, 1, true) });
        damaged.resize (damaged.size() - 6);
        auto file = writeAbr (damaged, "damaged.abr");

        ASSERT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);
        EXPECT_EQ (renderWhole(), nullptr);
        EXPECT_TRUE (listener.log.contains ("message 0 Brush 1 Cannot load image.")) << listener.log.joinIntoString ("\n");
        // The maximum is the number of tips less one, which gives -1 when nothing could be read.
        EXPECT_EQ (source->getProperty (Index::brushIndexIndex)->asIntProperty()->getMaximum(), -1);

        // A saved index outside the file's tips is repaired when the file is read.
        auto good = writeAbr (test::writeAbrV6 (2, { AbrBrush::sampled (3, 3, 1, false) }), "good.abr");
        // The index is planted without propertyChanged, as a loaded setting would be. The file has
        // one tip, so 5 has to come back as 0.
        source->getProperty (Index::brushIndexIndex)->asIntProperty()->setValue (5);
        ASSERT_EQ (source->setImageFile (good.getFullPathName(), {}, {}, 0, nullptr), 0);
        EXPECT_EQ (source->getIntValue (Index::brushIndexIndex), 0);
        EXPECT_NE (renderWhole(), nullptr);

        // An index moved outside afterwards cannot load.
        listener.log.clear();
        // The log was cleared first, since the message from the damaged file would otherwise
        // satisfy the check below. Index 3 is not repaired this time, because the file has already
        // been read.
        set (Index::brushIndexIndex, 3);
        EXPECT_EQ (renderWhole(), nullptr);
        EXPECT_TRUE (listener.log.contains ("message 0 Brush 1 Cannot load image."));
    }
}
