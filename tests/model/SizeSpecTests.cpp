/*
 * Pins down how an image size is stored, converted and described. The record holds a width and
 * height in pixels, a resolution, a unit and two flags, and the document size is worked out from
 * these. The tests send records through XML and back, also under a locale with a decimal comma,
 * and check that reading merges into the record instead of resetting it. Conversions are compared
 * with hand-worked numbers and a table of facts per unit.
 */
#include "tests/kit/ModelTestSupport.h"

#include "model/SizeSpec.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

TEST (SizeSpec, DefaultRecordWritesItsValuesAndReadsBack)
{
    SizeSpec spec;
    juce::XmlElement parent ("filter");
    // A record that was never set is written as well, with -1 for both sizes and valid as 0.
    ASSERT_EQ (spec.writeXml (&parent), 0);

    auto* child = parent.getChildByName ("sizespec");
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getStringAttribute ("widthinpixel"), "-1");
    EXPECT_EQ (child->getStringAttribute ("heightinpixel"), "-1");
    EXPECT_EQ (child->getStringAttribute ("unit"), "0");
    EXPECT_EQ (child->getStringAttribute ("dpi"), "96");
    EXPECT_EQ (child->getStringAttribute ("resample"), "1");
    EXPECT_EQ (child->getStringAttribute ("valid"), "0");

    SizeSpec set;
    // Each value differs from the default, so one that got lost on the way would show.
    set.set (1181.5, 800.0, 300.0, SizeSpec::centimetre, false);
    juce::XmlElement other ("filter");
    set.saveToXml (&other);

    SizeSpec read;
    // The element is turned into text and parsed again, so number formatting takes part. The
    // record is given the parent and finds its own child element.
    ASSERT_EQ (read.loadFromXml (parse (other.toString()).get()), 0);
    EXPECT_TRUE (read.equals (set));
    // Checked separately because equals() leaves the resample flag out.
    EXPECT_FALSE (read.getResample());
    EXPECT_TRUE (read.isValid());

    // A null element is reported as 2 in both directions.
    EXPECT_EQ (spec.writeXml (nullptr), 2);
    EXPECT_EQ (spec.readXml (nullptr), 2);
}

TEST (SizeSpec, ReadingKeepsWhatTheElementDoesNotSay)
{
    SizeSpec spec;
    spec.set (640, 480, 72, SizeSpec::inch, true);

    // A missing sizespec child counts as success and changes nothing.
    EXPECT_EQ (spec.readXml (parse ("<filter/>").get()), 0);
    EXPECT_TRUE (spec.isValid());
    EXPECT_EQ (spec.getWidth(), 640.0);

    // Names match in any letter case, and only the attributes present overwrite: the width becomes
    // 100.5, while height, unit and resolution keep 480, inch and 72. "no" reads as false;
    // resample was true before, and "t" leaves it so.
    spec.readXml (parse ("<filter><SIZESPEC WidthInPixel=\"100.5\" valid=\"no\" resample=\"t\"/></filter>").get());
    EXPECT_EQ (spec.getWidth(), 100.5);
    EXPECT_EQ (spec.getHeight(), 480.0);
    EXPECT_EQ (spec.getUnit(), SizeSpec::inch);
    EXPECT_EQ (spec.getResolution(), 72.0);
    EXPECT_FALSE (spec.isValid());
    EXPECT_TRUE (spec.getResample());
}

TEST (SizeSpec, WrittenNumbersIgnoreTheProcessLocale)
{
    CommaDecimalLocale locale;
    // Which locales exist depends on the machine, so the test is skipped there instead of failing.
    if (! locale.isActive())
        GTEST_SKIP() << "no comma-decimal locale available";

    SizeSpec spec;
    spec.set (1181.5, 800.1, 299.5, SizeSpec::millimetre, true);
    juce::XmlElement parent ("filter");
    spec.writeXml (&parent);
    auto* child = parent.getChildByName ("sizespec");
    // Formatting that follows the locale would write "1181,5" here.
    EXPECT_EQ (child->getStringAttribute ("widthinpixel"), "1181.5");
    EXPECT_EQ (child->getStringAttribute ("heightinpixel"), "800.1");
    EXPECT_EQ (child->getStringAttribute ("dpi"), "299.5");

    SizeSpec read;
    // Reading also runs under the comma locale. A parser that stopped at the point would get 1181
    // and fail the comparison.
    read.readXml (&parent);
    EXPECT_TRUE (read.equals (spec));
}

TEST (SizeSpec, UnitConversionsFollowTheTable)
{
    SizeSpec spec (1181, 1181, 300, SizeSpec::centimetre, true);
    // 1181 pixels / 300 per inch = 3.937 inches, x 2.54 = 9.999 cm.
    EXPECT_NEAR (spec.getDocumentWidth(), 9.999, 0.001);
    SizeSpec mm (1181, 1181, 300, SizeSpec::millimetre, true);
    EXPECT_NEAR (mm.getDocumentWidth(), 99.99, 0.01);
    SizeSpec inches (600, 300, 300, SizeSpec::inch, true);
    EXPECT_EQ (inches.getDocumentWidth(), 2.0);
    EXPECT_EQ (inches.getDocumentHeight(), 1.0);
    SizeSpec pixels (600, 300, 300, SizeSpec::pixel, true);
    EXPECT_EQ (pixels.getDocumentWidth(), 600.0);
    // A percentage has no length of its own, so the result is NaN. It needs isnan(), as NaN is not
    // equal even to itself.
    EXPECT_TRUE (std::isnan (SizeSpec (600, 300, 300, SizeSpec::percent, true).getDocumentWidth()));

    // 100 mm / 25.4 x 300 = 1181.1 pixels.
    EXPECT_NEAR (convertLength (100, SizeSpec::millimetre, 300, SizeSpec::pixel, 300), 1181.1, 0.05);
    EXPECT_NEAR (convertLength (2.54, SizeSpec::centimetre, 100, SizeSpec::inch, 100), 1.0, 1e-12);
    EXPECT_TRUE (std::isnan (convertLength (1, SizeSpec::percent, 96, SizeSpec::pixel, 96)));
    EXPECT_TRUE (std::isnan (convertLength (1, SizeSpec::pixel, 96, SizeSpec::percent, 96)));
    // Fractions are cut off towards zero: 1181.1 gives 1181, and -1.9 gives -1 where rounding down
    // would give -2. The NaN of a percentage and the huge 1e300 inches give 0; casting such values
    // to int would be undefined.
    EXPECT_EQ (lengthToPixels (100, SizeSpec::millimetre, 300), 1181);
    EXPECT_EQ (lengthToPixels (-1.9, SizeSpec::pixel, 300), -1);
    EXPECT_EQ (lengthToPixels (1, SizeSpec::percent, 300), 0);
    EXPECT_EQ (lengthToPixels (1e300, SizeSpec::inch, 300), 0);
    // 300 pixels over 2.54 cm, which is one inch, make 300 per inch. With the pixel unit there is
    // no physical length to divide by, and 96 comes back.
    EXPECT_NEAR (resolutionFromLength (2.54, 300, SizeSpec::centimetre), 300.0, 1e-9);
    EXPECT_EQ (resolutionFromLength (10, 300, SizeSpec::pixel), 96.0);

    // The last row is an unknown code: it gets the values of pixel, but its index is -1.
    struct { int code; const char* name; double tolerance; int resolutionUnit; int defaultResolution; int decimals; int index; } rows[] = {
        { 0, "pixel", 1.0, 1, 1, 0, 0 }, { 1, "cm", 0.5, 2, 96, 2, 1 }, { 2, "mm", 0.5, 2, 96, 1, 2 },
        { 3, "inch", 0.5, 1, 96, 3, 3 }, { 4, "percent", 0.5, 1, 1, 2, 4 }, { 9, "pixel", 1.0, 1, 1, 0, -1 },
    };

    for (auto& r : rows)
    {
        EXPECT_EQ (getUnitName (r.code), r.name);
        EXPECT_EQ (getUnitMatchTolerance (r.code), r.tolerance);
        EXPECT_EQ (getResolutionUnitCode (r.code), r.resolutionUnit);
        EXPECT_EQ (getUnitDefaultResolution (r.code), r.defaultResolution);
        EXPECT_EQ (getUnitDecimals (r.code), r.decimals);
        EXPECT_EQ (indexOfUnit (r.code), r.index);
    }

    EXPECT_EQ (unitForFileResolutionUnit (2), SizeSpec::centimetre);
    EXPECT_EQ (unitForFileResolutionUnit (1), SizeSpec::pixel);
    EXPECT_EQ (unitForFileResolutionUnit (7), SizeSpec::pixel);

    juce::ComboBox all, physical;
    fillUnitCombo (all, false);
    fillUnitCombo (physical, true);
    EXPECT_EQ (all.getNumItems(), 5);
    EXPECT_EQ (all.getItemText (4), "percent");
    // Item ids are the unit code plus 1, because a JUCE combo box reserves id 0 for no selection.
    EXPECT_EQ (all.getItemId (4), 5);
    // The physical list leaves out pixel and percent but keeps the ids: cm is first and still has
    // id 2. The unit therefore has to be taken from the id, not from the position.
    ASSERT_EQ (physical.getNumItems(), 3);
    EXPECT_EQ (physical.getItemText (0), "cm");
    EXPECT_EQ (physical.getItemId (0), 2);
}

TEST (SizeSpec, ResolutionChangesKeepThePixelSize)
{
    SizeSpec pixels (1200, 800, 96, SizeSpec::pixel, true);
    // With the pixel unit a new resolution is ignored.
    pixels.setResolution (300, 1);
    EXPECT_EQ (pixels.getResolution(), 96.0);

    SizeSpec cm (1200, 800, 96, SizeSpec::centimetre, true);
    const double before = cm.getDocumentWidth();
    cm.setResolution (300, 1);
    EXPECT_EQ (cm.getResolution(), 300.0);
    EXPECT_EQ (cm.getWidth(), 1200.0);
    EXPECT_EQ (cm.getHeight(), 800.0);
    // 1200 pixels are 31.75 cm at 96 per inch and 10.16 cm at 300.
    EXPECT_NE (cm.getDocumentWidth(), before);
    cm.setResolution (150, 0);
    EXPECT_EQ (cm.getWidth(), 1200.0);
}

TEST (SizeSpec, CopiesComparisonAndDescriptions)
{
    SizeSpec a, b;
    a.set (1200, 800, 300, SizeSpec::centimetre, true);
    b.set (1200, 800, 300, SizeSpec::centimetre, false);
    EXPECT_TRUE (a.equals (b)) << "resampling is not compared";

    SizeSpec unset (1200, 800, 300, SizeSpec::centimetre, true);
    // The numbers are the same, but set() marks a record as valid and this constructor does not.
    EXPECT_FALSE (unset.equals (a)) << "validity is";

    SizeSpec copy (a);
    EXPECT_TRUE (copy.equals (a));
    // A copy gets a lock of its own instead of sharing the one of its source.
    EXPECT_NE (&copy.getLock(), &a.getLock());
    unset = a;
    EXPECT_TRUE (unset.isValid());

    double w, h, r; int u; bool rs;
    b.get (w, h, r, u, rs);
    EXPECT_EQ (w, 1200.0); EXPECT_EQ (h, 800.0); EXPECT_EQ (r, 300.0); EXPECT_EQ (u, 1); EXPECT_FALSE (rs);

    // 1200 / 300 x 2.54 = 10.16, and 800 / 300 x 2.54 = 6.773, shown with two decimals.
    EXPECT_EQ (a.toShortDescription(), "10.16x6.77 cm Resolution: 300");
    EXPECT_EQ (a.toDescription(), "Size: 1200x800 pixels Physical dimensions: 10.16x6.77 cm Resolution: 300");

    SizeSpec px;
    px.set (1200, 800, 96, SizeSpec::pixel, true);
    EXPECT_EQ (px.toShortDescription(), "1200x800 pixels");
    EXPECT_EQ (px.toDescription(), "Size: 1200x800");

    SizeSpec inches;
    inches.set (100, 50, 96, SizeSpec::inch, true);
    // 100 / 96 = 1.0417 is shown with two decimals, although getUnitDecimals() gives 3 for inch.
    EXPECT_EQ (inches.toShortDescription(), "1.04x0.52 inch Resolution: 96");
}
