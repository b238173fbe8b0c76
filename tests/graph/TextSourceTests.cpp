// The text source through a graph: its properties and which of them show, the font-name repair,
// the measured size, the smallest output, Reset, tiles against the whole render, the stored form
// and a golden picture drawn with a pinned font.
#include "tests/kit/SourceTestEnvironment.h"
#include "tests/kit/GoldenImages.h"
#include "graph/sources/TextSourceFilter.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/RenderTargetContext.h"
#include <thread>

namespace quill
{
    namespace
    {
        using T = TextSourceFilter;

        // Installed on every machine that builds the program (scripts/bootstrap).
        const char* const pinnedFont = "DejaVu Sans";

        /** A canvas whose preview scale the test sets. */
        struct TestCanvas : IRenderCanvasInfo
        {
            // At scale 1 the canvas reports 800 by 600, at 0.5 it reports 400 by 300, so size and
            // preview scale cannot disagree.
            float getScaledWidth() override  { return 800 * scale; }
            float getScaledHeight() override { return 600 * scale; }
            float getPreviewScale() override { return scale; }

            float scale = 1.0f;
            // Declared after scale, because members are initialised in order: scale already holds
            // its value when *this is handed over, and this member is destroyed before it.
            const RenderCanvasInfo::Scoped installation { *this };
        };
    }

    // Fixture that starts a test with the source in the pinned font. The setters store a value and
    // then report the change, as two separate steps, so a test can also store a value silently by
    // calling setValue itself.
    class TextSourceTest : public test::SourceGraphTest<TextSourceFilter>
    {
    protected:
        TextSourceTest() : SourceGraphTest ("Text") {}

        void SetUp() override
        {
            SourceGraphTest::SetUp();
            // A fatal failure in SetUp keeps the test body from running, so a machine without the
            // font reports this message instead of a series of wrong measurements.
            ASSERT_TRUE (T::getInstalledFontNames().contains (pinnedFont)) << "install fonts-dejavu-core";
            // The literal name starts as Arial, whose presence varies between machines; measured
            // sizes and the golden picture need one known font.
            setString (T::literalFontNameIndex, pinnedFont);
        }

        // The index must belong to a string property, since the result of asStringProperty() is
        // used unchecked. propertyChanged comes second so that the source reacts to the new value
        // and not the old one.
        void setString (int index, const juce::String& value)
        {
            source->getProperty (index)->asStringProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        void setDouble (int index, double value)
        {
            source->getProperty (index)->asDoubleProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        void setInt (int index, int value)
        {
            source->getProperty (index)->asIntProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        juce::String literalName()   { return source->getProperty (T::literalFontNameIndex)->asStringProperty()->getValue(); }
        // Returned by value: a caller that selects another item has to hand the choice back
        // through setValue.
        EnumProperty fontChoice()    { return source->getProperty (T::fontIndex)->asEnumProperty()->getValue(); }

        /** The output assembled from tiles of the side. */
        std::unique_ptr<XImage> renderTiles (int side)
        {
            auto* pin = source->getOutputPin (0);
            auto area = pin->getOutputArea();
            if (! area.has_value())
                return nullptr;
            auto whole = std::make_unique<XImage> (area->getWidth(), area->getHeight(), true);
            for (int y = 0; y < area->getHeight(); y += side)
                for (int x = 0; x < area->getWidth(); x += side)
                {
                    // Clips the last column and row to the area: with a side of 17 and a width of
                    // 40, tiles start at 0, 17 and 34, and the last is 6 wide.
                    const auto r = juce::Rectangle<int> (x, y, side, side).getIntersection (*area);
                    auto tile = pin->getResult (r);
                    if (tile == nullptr)
                        return nullptr;
                    // A tile image has its own origin at 0, 0, so the position in the whole
                    // picture is given by x and y alone.
                    copyImageArea (whole.get(), x, y, tile.get(), 0, 0, r.getWidth(), r.getHeight(), nullptr);
                }
            return whole;
        }
    };

    //==============================================================================
    TEST_F (TextSourceTest, DeclaresItsTenPropertiesAndShowsOnlyRotationAndResizeOfTheImageSource)
    {
        // value, minimum and maximum are compared for double properties alone; in the other rows
        // they are fillers.
        struct Row { int index; const char* name; int type; double value, minimum, maximum; bool listed; };
        const std::vector<Row> rows {
            { T::textIndex,              "Text",                     8, 0, 0, 0, true },
            { T::fontIndex,              "Font",                     7, 0, 0, 0, true },
            { T::literalFontNameIndex,   "Literal name of the font", 8, 0, 0, 0, false },
            { T::sizeIndex,              "Size",                     3, 40, 5, 100, true },
            { T::horizontalScalingIndex, "Horizontal scaling",       3, 1, 0.5, 2, true },
            { T::kerningIndex,           "Kerning",                  3, 0, -0.1, 1, true },
            { T::boldIndex,              "Bold",                     0, 0, 0, 1, true },
            { T::italicIndex,            "Italic",                   0, 0, 0, 1, true },
            { T::textColourIndex,        "Text color",               4, 0, 0, 0, true },
            { T::scalingIndex,           "Scaling",                  3, 1, 0.1, 10, true },
        };

        // A new object is needed here because SetUp has already changed the literal font name of
        // the fixture's source.
        juce::ReferenceCountedObjectPtr<TextSourceFilter> fresh (new TextSourceFilter ("Text", {}));
        // Fatal, because the loop below fetches properties by index and uses them unchecked.
        ASSERT_EQ (fresh->getNumProperties(), (int) T::numTextProperties);

        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.name);
            auto* p = fresh->getProperty (r.index);
            EXPECT_EQ (p->getName(), r.name);
            EXPECT_EQ (p->getTypeId(), r.type);
            EXPECT_EQ (p->isListed(), r.listed);
            // The conversion doubles as a type test: it gives null for a property of another type,
            // which then skips the range checks.
            if (auto* d = p->asDoubleProperty())
            {
                EXPECT_EQ (d->getValue(), r.value);
                EXPECT_EQ (d->getMinimum(), r.minimum);
                EXPECT_EQ (d->getMaximum(), r.maximum);
            }
        }

        EXPECT_EQ (fresh->getProperty (T::textIndex)->asStringProperty()->getValue(), "New Text Object");
        // Arial is expected even where it is not installed, since the name is repaired during
        // layout and this object has not been laid out.
        EXPECT_EQ (fresh->getProperty (T::literalFontNameIndex)->asStringProperty()->getValue(), "Arial");
        EXPECT_EQ (fresh->getProperty (T::textColourIndex)->asColourProperty()->getValue().getARGB(), 0xFF000000u);
        EXPECT_TRUE (fresh->getProperty (T::scalingIndex)->getValue()->isSizeDependent());

        const auto fonts = fresh->getProperty (T::fontIndex)->asEnumProperty()->getValue();
        EXPECT_EQ (fonts.getNumItems(), T::getInstalledFontNames().size());

        juce::StringArray shown;
        // Walks the base properties alone; the text source's own are covered by the table. The
        // comparison below depends on order, so Rotation must come before Resize.
        for (int i = 0; i < BaseImageSourceFilter::numBaseProperties; ++i)
            if (fresh->getProperty (i)->isListed())
                shown.add (fresh->getProperty (i)->getName());
        EXPECT_EQ (shown, juce::StringArray ({ "Rotation", "Resize (%)" }));

        // The factory makes it under its catalogue name.
        GenericFilter::Ptr made;
        ASSERT_EQ (createFilter (T::typeIndex, &made), 0);
        ASSERT_NE (dynamic_cast<TextSourceFilter*> (made.get()), nullptr);
        EXPECT_EQ (made->getName(), "Text Source Filter");
        EXPECT_EQ (made->getDescription(), "Inserts a Text object as secondary Source Image");
        // Compared with the number itself and not with T::typeIndex, so renumbering the constant
        // makes the test fail.
        EXPECT_EQ (made->getTypeIndex(), 87);
    }

    TEST_F (TextSourceTest, UninstalledFontsFallBackAndTheChooserFollowsTheLiteralName)
    {
        // Arial is not installed here (its metric twin is installed under another name).
        const bool arialInstalled = T::getInstalledFontNames().contains ("Arial");
        setString (T::literalFontNameIndex, "Arial");
        source->layOut();
        // The expected name is chosen at run time, so the check holds on machines with and without
        // Arial.
        EXPECT_EQ (literalName(), arialInstalled ? "Arial" : "<Sans-Serif>");

        // A tile worker draws with the repaired name but leaves the properties to the message
        // thread, which repairs them at its next layout (here without the property reaction,
        // which lays out on the message thread at once).
        source->getProperty (T::literalFontNameIndex)->asStringProperty()->setValue ("No Such Typeface 7f3a");
        juce::String drawnWith;
        std::thread worker ([&] { drawnWith = source->layOut().font.getTypefaceName(); });
        // Joining before the checks makes the worker's write to drawnWith visible here and ends
        // its use of the source.
        worker.join();
        EXPECT_EQ (drawnWith, "<Sans-Serif>");
        EXPECT_EQ (literalName(), "No Such Typeface 7f3a");
        source->layOut();
        EXPECT_EQ (literalName(), "<Sans-Serif>");

        // An installed name moves the chooser at the next layout, without counting a change.
        setString (T::literalFontNameIndex, pinnedFont);
        // Read after setString, whose own change would otherwise be counted; the comparison covers
        // just the layout that follows.
        const int counted = source->getProperty (T::fontIndex)->getChangeCounter();
        source->layOut();
        EXPECT_EQ (fontChoice().getSelectedName(), pinnedFont);
        EXPECT_EQ (source->getProperty (T::fontIndex)->getChangeCounter(), counted);

        // Choosing a font copies its name into the literal name.
        auto choice = fontChoice();
        // Takes the next font and wraps at the end: with 12 fonts, index 11 gives 12 % 12 = 0. The
        // list cannot be empty, as SetUp has found the pinned font in it.
        const int other = (choice.getSelectedIndex() + 1) % choice.getNumItems();
        choice.setSelected (other);
        source->getProperty (T::fontIndex)->asEnumProperty()->setValue (choice);
        source->propertyChanged (T::fontIndex, nullptr);
        // No layOut call comes between the choice and this check, so the copy has to be made by
        // the property change itself.
        EXPECT_EQ (literalName(), choice.getItem (other)->name);
    }

    TEST_F (TextSourceTest, WidthHoldsOneTrailingSpaceAndTheOutputIsAtLeastFourSquare)
    {
        setString (T::textIndex, "Wide");
        const auto l = source->layOut();
        // Mirrors the source's defaults: size 40, horizontal scaling 1, kerning 0, neither bold
        // nor italic. Changing one of those defaults means changing this font too.
        juce::Font font (pinnedFont, 40.0f, juce::Font::plain);
        // The space is measured together with the word and the sum is rounded once.
        EXPECT_EQ (l.width, juce::roundToInt (font.getStringWidthFloat ("Wide ")));
        EXPECT_GT (l.width, juce::roundToInt (font.getStringWidthFloat ("Wide")));
        // The height is cut off while the width is rounded: 46.6 would give a height of 46 but a
        // width of 47.
        EXPECT_EQ (l.height, (int) font.getHeight());
        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (l.width, l.height));

        // The smallest text at the smallest scaling still gives a 4 x 4 output, and renders.
        setString (T::textIndex, "");
        setDouble (T::sizeIndex, 5);
        // A size of 5 at scaling 0.1 is nominally half a pixel high, so the lower limit decides
        // the result and not the font.
        setDouble (T::scalingIndex, 0.1);
        auto area = source->getOutputPin (0)->getOutputArea();
        // Fatal, because the optional is dereferenced next.
        ASSERT_TRUE (area.has_value());
        EXPECT_GE (area->getWidth(), 4);
        EXPECT_GE (area->getHeight(), 4);
        EXPECT_NE (renderWhole(), nullptr);

        // One pixel short of the minimum in both directions. drawText answers 1 for it as it does
        // for null, and the centre pixel staying 0 shows that nothing was painted there.
        XImage tiny (3, 3, true);
        EXPECT_EQ (source->drawText (&tiny), 1);
        EXPECT_EQ (source->drawText (nullptr), 1);
        EXPECT_EQ (tiny.getPixelWord (1, 1), 0u);

        // Without a project there is no output.
        env.project = false;
        EXPECT_FALSE (source->getInputAreaForOutputArea ({}, nullptr).has_value());
    }

    TEST_F (TextSourceTest, ResetTouchesOnlyScalingHorizontalScalingKerningAndRotation)
    {
        // The values set here differ from the defaults, so a property that Reset wrongly touched
        // would show up below.
        setString (T::textIndex, "Kept");
        setDouble (T::sizeIndex, 60);
        setDouble (T::scalingIndex, 2);
        setDouble (T::horizontalScalingIndex, 1.5);
        setDouble (T::kerningIndex, 0.3);
        setInt (BaseImageSourceFilter::rotationIndex, 30);
        // Stored without propertyChanged: for these four properties the test looks at the stored
        // values alone.
        source->getProperty (T::boldIndex)->asBoolProperty()->setValue (true);
        source->getProperty (T::italicIndex)->asBoolProperty()->setValue (true);
        source->getProperty (T::textColourIndex)->asColourProperty()->setValue (juce::Colour (0xFF2040A0));
        source->getProperty (BaseImageSourceFilter::gammaIndex)->asIntProperty()->setValue (20);
        const auto font = fontChoice().getSelectedName();

        ASSERT_TRUE (source->performAction ("Reset", 0, nullptr));
        // The text source does not take this action, and false is how it says so.
        EXPECT_FALSE (source->performAction ("Clear Crop IntRectangle", 0, nullptr));

        EXPECT_EQ (source->getProperty (T::scalingIndex)->asDoubleProperty()->getValue(), 1.0);
        EXPECT_EQ (source->getProperty (T::horizontalScalingIndex)->asDoubleProperty()->getValue(), 1.0);
        EXPECT_EQ (source->getProperty (T::kerningIndex)->asDoubleProperty()->getValue(), 0.0);
        EXPECT_EQ (source->getIntValue (BaseImageSourceFilter::rotationIndex), 0);

        EXPECT_EQ (source->getProperty (T::textIndex)->asStringProperty()->getValue(), "Kept");
        EXPECT_EQ (source->getProperty (T::sizeIndex)->asDoubleProperty()->getValue(), 60.0);
        EXPECT_TRUE (source->getBoolValue (T::boldIndex));
        EXPECT_TRUE (source->getBoolValue (T::italicIndex));
        EXPECT_EQ (source->getProperty (T::textColourIndex)->asColourProperty()->getValue().getARGB(), 0xFF2040A0u);
        // Gamma and rotation are both base properties, yet Reset clears rotation and leaves gamma
        // alone.
        EXPECT_EQ (source->getIntValue (BaseImageSourceFilter::gammaIndex), 20);
        EXPECT_EQ (fontChoice().getSelectedName(), font);

        // The output is the reset text's again: upright, at its own size.
        const auto l = source->layOut();
        // A leftover rotation would show in the size: a 100 by 40 box turned by 30 degrees needs
        // about 107 by 85.
        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (l.width, l.height));
    }

    TEST_F (TextSourceTest, TilesEqualTheWholeRender)
    {
        struct Case { int rotation, resize; };
        // Covers the plain picture, an oblique angle, a quarter turn with enlargement, and a
        // reduction to a size that rarely comes out whole.
        for (const auto& c : { Case { 0, 100 }, Case { 30, 100 }, Case { -90, 150 }, Case { 0, 37 } })
        {
            SCOPED_TRACE (juce::String (c.rotation) + " degrees, " + juce::String (c.resize) + " %");
            setString (T::textIndex, "Tiles agree");
            setInt (BaseImageSourceFilter::rotationIndex, c.rotation);
            setInt (BaseImageSourceFilter::resizeIndex, c.resize);

            auto whole = renderWhole();
            ASSERT_NE (whole, nullptr);
            // Two blank pictures would also be equal, so the comparison below means something only
            // if there is ink.
            EXPECT_FALSE (test::paintedBounds (*whole).isEmpty());

            // Keeps the tiles from relying on what the whole render left behind.
            source->invalidate();
            // Edges at 17, 34, 51 and so on cut through the letters, where a rounding difference
            // between neighbouring tiles would show.
            auto tiled = renderTiles (17);
            ASSERT_NE (tiled, nullptr);
            EXPECT_TRUE (test::imagesEqual (*whole, *tiled));
        }
    }

    TEST_F (TextSourceTest, TheTextFillsItsBoxAtEveryPreviewScale)
    {
        // The picture scales with the preview, and the text with it: its ink reaches the box's
        // left and top (within the font's side bearing and internal leading) at every scale.
        TestCanvas canvas;
        setString (T::textIndex, "HH");
        setDouble (T::scalingIndex, 2);

        juce::Rectangle<int> inkAtOne, areaAtOne;
        // Scale 1 must come first, because it records the sizes that the later pass is compared
        // with.
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (scale);
            // The canvas and the render target must agree on the scale, so both are set in one
            // statement.
            canvas.scale = env.target.scale = scale;
            // The scale is not a property of the source, so no propertyChanged call announces it;
            // the source has to be told by hand before it renders again.
            source->setDirty();
            source->invalidate();
            auto image = renderWhole();
            ASSERT_NE (image, nullptr);
            const auto ink = test::paintedBounds (*image);
            if (scale == 1.0f)
            {
                inkAtOne = ink;
                areaAtOne = { image->getWidth(), image->getHeight() };
                // The font height is doubled before it is cut to an integer: 46.6 gives 93,
                // whereas cutting first would give 92.
                EXPECT_EQ (image->getHeight(), (int) (juce::Font (pinnedFont, 40.0f, juce::Font::plain).getHeight() * 2));
                continue;
            }
            // One pixel of slack covers rounding: a width of 187 halves to 93 here, while the
            // exact half is 93.5.
            EXPECT_NEAR (image->getWidth(), areaAtOne.getWidth() / 2, 1);
            EXPECT_NEAR (image->getHeight(), areaAtOne.getHeight() / 2, 1);
            // The ink gets two pixels, since its top and bottom edges can each shift by a pixel
            // when the letters are drawn smaller.
            EXPECT_NEAR (ink.getHeight(), inkAtOne.getHeight() / 2, 2);
            EXPECT_NEAR (ink.getY(), inkAtOne.getY() / 2, 2);
        }
    }

    TEST_F (TextSourceTest, XmlKeepsTheTextProperties)
    {
        setString (T::textIndex, "Stored text");
        // This size and the scalings and kerning below are exact in binary, so a difference after
        // loading comes from the storing and not from the number chosen.
        setDouble (T::sizeIndex, 55.5);
        setDouble (T::horizontalScalingIndex, 1.25);
        setDouble (T::kerningIndex, 0.125);
        setDouble (T::scalingIndex, 3);
        source->getProperty (T::boldIndex)->asBoolProperty()->setValue (true);
        // An alpha of 0x80 shows that transparency is stored along with the colour.
        source->getProperty (T::textColourIndex)->asColourProperty()->setValue (juce::Colour (0x80FF8000));
        setInt (BaseImageSourceFilter::rotationIndex, 45);
        // Brings the font chooser and the literal name into agreement before saving; both are
        // among the properties compared below.
        source->layOut();

        std::unique_ptr<juce::XmlElement> saved;
        ASSERT_EQ (source->saveToXml (saved), 0);

        juce::ReferenceCountedObjectPtr<TextSourceFilter> loaded (new TextSourceFilter ("Text", {}));
        graph->addFilter (loaded.get());
        ASSERT_EQ (loaded->loadFromXml (saved.get()), 0);

        // Covers the text source's own properties; rotation belongs to the base ones and is
        // checked separately after the loop.
        for (int i = T::textIndex; i < T::numTextProperties; ++i)
        {
            SCOPED_TRACE (source->getProperty (i)->getName());
            EXPECT_TRUE (loaded->getProperty (i)->getValue()->sameValue (source->getProperty (i)->getValue()));
        }
        EXPECT_EQ (loaded->getIntValue (BaseImageSourceFilter::rotationIndex), 45);
        EXPECT_EQ (loaded->getTypeIndex(), 87);

        // The loaded source draws the same picture.
        auto a = renderWhole();
        auto* pin = loaded->getOutputPin (0);
        loaded->invalidate();
        auto b = pin->getResult (*pin->getOutputArea());
        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        EXPECT_TRUE (test::imagesEqual (*a, *b));
    }

    TEST_F (TextSourceTest, DrawsTheGoldenPictureInThePinnedFont)
    {
        setString (T::textIndex, "Quill 3");
        source->getProperty (T::textColourIndex)->asColourProperty()->setValue (juce::Colour (0xFF803020));
        source->getProperty (T::italicIndex)->asBoolProperty()->setValue (true);
        // Set last because, of these settings, colour and italic are stored silently; this call
        // reports a change after both are in place.
        setDouble (T::kerningIndex, 0.05);
        // Size, scaling and rotation keep their defaults, so changing a default also changes the
        // picture compared here.
        auto image = renderWhole();
        ASSERT_NE (image, nullptr);
        test::expectMatchesGolden (*image, "sources", "text_dejavu_italic");
    }
}
