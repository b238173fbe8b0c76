/*
 * Tests how image metadata travels as XMP: rationals are parsed, a packet is built from an
 * ImageFileInfo record, saved into image files and read back into a record. The exempi
 * command-line tool acts as an independent reader and writer, so an error made alike in our own
 * reading and writing would still show. The packet's content depends on the global colour
 * management switch, which several tests therefore pin with ScopedCmm. Tests on real files use the
 * Xmp fixture, which gives each one its own temporary folder and a small image.
 */
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/XmpToolkit.h"
#include "foundation/cmm/ColorManager.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <exempi/xmp.h>
#include <cmath>

using namespace quill;
using quill::test::runTool;

namespace
{
    // exempi's own command-line reading of one property ("tiff:XResolution").
    juce::String exempiGet (const juce::File& file, const juce::String& property)
    {
        // A non-zero exit code is only recorded as a failure; the tool's output is still returned,
        // trimmed so that a trailing line break does not spoil comparisons.
        auto r = runTool ({ "/usr/bin/exempi", "-g", property, file.getFullPathName() });
        EXPECT_EQ (r.exitCode, 0) << r.output;
        return r.output.trim();
    }

    // Reports success instead of checking it, so that callers can stop the test with ASSERT_TRUE
    // when a property could not be set.
    bool exempiSet (const juce::File& file, const juce::String& property, const juce::String& value)
    {
        return runTool ({ "/usr/bin/exempi", "-w", "-s", property, "-v", value, file.getFullPathName() }).exitCode == 0;
    }

    // The value of one element in a packet text.
    juce::String elementText (const juce::String& packet, const juce::String& name)
    {
        // Plain text search, not XML parsing: it finds only a start tag without attributes, leaves
        // entities undecoded, takes the first match and gives an empty string when the tag is
        // absent.
        return packet.fromFirstOccurrenceOf ("<" + name + ">", false, false).upToFirstOccurrenceOf ("</" + name + ">", false, false);
    }

    // Sets the colour management switch for one scope. The switch belongs to a singleton shared by
    // all tests, so the destructor puts the earlier state back, also when a fatal assertion leaves
    // the test early.
    struct ScopedCmm
    {
        // The old state is stored in the initialiser list, before the body overwrites it.
        explicit ScopedCmm (bool on) : before (CMM::ColorManager::getInstance()->isEnabled()) { CMM::ColorManager::getInstance()->setEnabled (on); }
        ~ScopedCmm() { CMM::ColorManager::getInstance()->setEnabled (before); }
        bool before;
    };

    // Fixture for tests that need real files: GoogleTest creates a new one for each test, so
    // folder and image are never shared between them.
    struct Xmp : ::testing::Test
    {
        void SetUp() override
        {
            FreeImageLoader::initialise();
            folder = test::makeTempFolder ("xmp");
            image = std::make_unique<XImage> (20, 10, true);
            fillImage (*image, juce::Colours::teal, nullptr);
        }
        void TearDown() override { folder.deleteRecursively(); }

        // Saves the fixture's image with the given record and expects the result 0, which means
        // success. The file is returned even if saving failed, so later checks on it may fail as
        // well.
        juce::File saveWith (const juce::String& name, const ImageFileInfo& info, const ImageSaveOptions* options = nullptr)
        {
            auto file = folder.getChildFile (name);
            EXPECT_EQ (saveImageFile (image.get(), file.getFullPathName(), &info, options), 0) << name;
            return file;
        }

        juce::File folder;
        std::unique_ptr<XImage> image;
    };
}

//==============================================================================
TEST (XmpRational, ParsesAndRefusesZeroDenominators)
{
    struct Case { const char* text; double value; };
    // Both parts may be decimal and may have blanks around them: " 7 / 2 " gives 3.5 and "1.5/0.5"
    // gives 3. Text without a slash is read as a plain number, and falls back to 1.0 when it is
    // empty or not a number.
    const Case cases[] = { { "72/1", 72.0 }, { "300000/1000", 300.0 }, { "-5/2", -2.5 }, { " 7 / 2 ", 3.5 },
                           { "1.5/0.5", 3.0 }, { "300", 300.0 }, { " 72.5 ", 72.5 }, { "", 1.0 }, { "dpi", 1.0 } };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ (parseRational (c.text), c.value) << c.text;

    // Once there is a slash, the fallback of 1.0 no longer applies: a zero denominator, a missing
    // or malformed part, or an overflow such as 1e999 gives NaN. NaN compares unequal even to
    // itself, hence std::isnan.
    for (auto* text : { "72/0", "0/0", "a/b", "72/", "/5", "1e999/1", "3/4/5x" })
        EXPECT_TRUE (std::isnan (parseRational (text))) << text;
}

TEST (XmpPacket, BuiltFromTheRecord)
{
    ScopedCmm off (false);
    ImageFileInfo info;
    info.creatorTool = "Quillmont";
    info.xResolution = 300.0;
    info.yResolution = 150.5;
    info.resolutionUnit = 2;
    info.orientation = 6;
    info.width = 640;
    info.height = 480;
    info.flags = ImageFileInfo::dateTextValid;
    info.dateText = "2024-05-06T07:08:09";

    const auto packet = FreeImageLoader::buildXmpPacket (2, info);
    EXPECT_TRUE (packet.startsWith ("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"));
    EXPECT_FALSE (packet.containsAnyOf ("\n\r\t"));
    // Resolutions are written in thousandths: 300.0 becomes 300000/1000 and 150.5 becomes
    // 150500/1000. The two inputs differ so that a mix-up of the axes would be noticed.
    EXPECT_EQ (elementText (packet, "tiff:XResolution"), juce::String ("300000/1000"));
    EXPECT_EQ (elementText (packet, "tiff:YResolution"), juce::String ("150500/1000")) << "the vertical resolution, not the horizontal one";
    EXPECT_EQ (elementText (packet, "tiff:ResolutionUnit"), juce::String ("2"));
    EXPECT_EQ (elementText (packet, "tiff:Orientation"), juce::String ("6"));
    EXPECT_EQ (elementText (packet, "exif:PixelXDimension"), juce::String ("640"));
    EXPECT_EQ (elementText (packet, "exif:PixelYDimension"), juce::String ("480"));
    EXPECT_EQ (elementText (packet, "exif:ColorSpace"), juce::String ("1"));
    for (auto* date : { "xmp:CreateDate", "xmp:ModifyDate", "xmp:MetadataDate" })
        EXPECT_EQ (elementText (packet, date), juce::String ("2024-05-06T07:08:09")) << date;
    EXPECT_TRUE (packet.endsWith ("</rdf:Description> </rdf:RDF>")) << "colour management off leaves one blank";
    EXPECT_FALSE (packet.contains ("photoshop"));

    // Without the date flag, the current time fills all three dates.
    info.flags = 0;
    const auto undated = FreeImageLoader::buildXmpPacket (2, info);
    EXPECT_EQ (elementText (undated, "xmp:CreateDate"), elementText (undated, "xmp:ModifyDate"));
    EXPECT_TRUE (elementText (undated, "xmp:CreateDate").contains (juce::String (juce::Time::getCurrentTime().getYear())));

    // Resolutions that do not fit the rational's numerator do not overflow it.
    info.xResolution = 1.0e12;
    info.yResolution = std::nan ("");
    const auto extreme = FreeImageLoader::buildXmpPacket (2, info);
    EXPECT_EQ (elementText (extreme, "tiff:XResolution"), juce::String ("2147483647/1000"));
    EXPECT_EQ (elementText (extreme, "tiff:YResolution"), juce::String ("0/1000"));
}

TEST (XmpPacket, ColourManagementAddsThePhotoshopDescription)
{
    ScopedCmm on (true);
    ImageFileInfo info;
    info.colourMode = 3;

    struct Case { const char* profile; const char* colourSpace; };
    // An sRGB profile name gives colour space 1 whatever its case, as the third entry shows; the
    // Adobe RGB name gives 65535. The profile name goes unchanged into both ICC elements.
    for (auto c : { Case { "Adobe RGB (1998)", "65535" }, Case { "sRGB IEC61966-2.1", "1" }, Case { "SRGB iec61966-2.1", "1" } })
    {
        info.profileName = c.profile;
        const auto packet = FreeImageLoader::buildXmpPacket (18, info);
        EXPECT_EQ (elementText (packet, "exif:ColorSpace"), juce::String (c.colourSpace)) << c.profile;
        EXPECT_EQ (elementText (packet, "photoshop:ColorMode"), juce::String ("3"));
        EXPECT_EQ (elementText (packet, "photoshop:ICCProfileName"), juce::String (c.profile));
        EXPECT_EQ (elementText (packet, "photoshop:ICCProfile"), juce::String (c.profile));
        EXPECT_TRUE (packet.contains ("</rdf:Description><rdf:Description rdf:about=\"\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"));
    }
}

// Texts from files and users go into the packet as text, never as markup.
TEST (XmpPacket, EveryValueIsEscaped)
{
    ScopedCmm on (true);
    ImageFileInfo info;
    // The text tries to close its own element and open a new one. The braces have to survive as
    // well, since the whole string is compared after parsing.
    info.creatorTool = "A<b> & \"c\" 'd' </xmp:CreatorTool><evil/>{5}";
    info.profileName = "P&Q</photoshop:ICCProfileName>";
    info.flags = ImageFileInfo::dateTextValid;
    // XML 1.0 does not allow the character U+0001, not even as a character reference, so it has to
    // be dropped and cannot be escaped.
    info.dateText = "<date>\x01";

    const auto packet = FreeImageLoader::buildXmpPacket (13, info);
    EXPECT_FALSE (packet.contains ("<evil/>"));
    EXPECT_FALSE (packet.contains ("<date>"));

    // The toolkit parses it and gives the texts back as they were (less the control character).
    XmpToolkit::Session session;
    // The packet starts at rdf:RDF, so it is wrapped in the usual x:xmpmeta root before parsing.
    // The std::string holds UTF-8, and its size is therefore the byte count that xmp_parse needs.
    auto wrapped = ("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + packet + "</x:xmpmeta>").toStdString();
    XmpPtr xmp = xmp_new_empty();
    ASSERT_TRUE (xmp_parse (xmp, wrapped.data(), wrapped.size()));
    // Reads one property as decoded text, or an empty string if it is absent. The characters are
    // copied into a juce::String before xmp_string_free releases the buffer they live in.
    auto get = [&] (const char* ns, const char* name)
    {
        XmpStringPtr s = xmp_string_new();
        juce::String value;
        if (xmp_get_property (xmp, ns, name, s, nullptr))
            value = juce::String::fromUTF8 (xmp_string_cstr (s));
        xmp_string_free (s);
        return value;
    };
    EXPECT_EQ (get ("http://ns.adobe.com/xap/1.0/", "CreatorTool"), info.creatorTool);
    EXPECT_EQ (get ("http://ns.adobe.com/photoshop/1.0/", "ICCProfileName"), info.profileName);
    EXPECT_EQ (get ("http://ns.adobe.com/xap/1.0/", "CreateDate"), juce::String ("<date>"));
    xmp_free (xmp);
}

//==============================================================================
// What we write, exempi's tool reads; for the formats that have an XMP handler.
TEST_F (Xmp, SavedFilesCarryThePacket)
{
    ScopedCmm off (false);
    ImageFileInfo info;
    info.creatorTool = "Quillmont & friends";
    info.xResolution = 300.0;
    info.yResolution = 200.0;
    info.resolutionUnit = 2;
    info.width = 20;
    info.height = 10;

    for (auto* name : { "x.jpg", "x.png", "x.tif", "x.gif" })
    {
        // Each format is checked twice: by exempi's tool, then by our own reader filling an empty
        // record, so no value can be left over from the one that was saved.
        auto file = saveWith (name, info);
        EXPECT_EQ (exempiGet (file, "tiff:XResolution"), juce::String ("300000/1000")) << name;
        EXPECT_EQ (exempiGet (file, "tiff:YResolution"), juce::String ("200000/1000")) << name;
        EXPECT_EQ (exempiGet (file, "xmp:CreatorTool"), juce::String ("Quillmont & friends")) << name;
        EXPECT_EQ (exempiGet (file, "exif:ColorSpace"), juce::String ("1")) << name;

        // And we read back what we wrote.
        ImageFileInfo read;
        FreeImageLoader::readXmp (file.getFullPathName(), read);
        EXPECT_EQ (read.metadataUnavailable, 0) << name;
        EXPECT_DOUBLE_EQ (read.xResolution, 300.0) << name;
        EXPECT_DOUBLE_EQ (read.yResolution, 200.0) << name;
        EXPECT_EQ (read.resolutionUnit, 2) << name;
        EXPECT_TRUE (read.hasFlag (ImageFileInfo::xResolutionSet | ImageFileInfo::yResolutionSet | ImageFileInfo::resolutionUnitSet)) << name;
        EXPECT_TRUE (read.xmpPacket.contains ("300000/1000")) << name;
    }

    // Formats without a metadata handler are saved all the same.
    for (auto* name : { "x.bmp", "x.tga" })
    {
        // saveWith already expects the save to succeed; the size check adds that something was
        // really written.
        auto file = saveWith (name, info);
        EXPECT_GT (file.getSize(), 0) << name;
    }
}

TEST_F (Xmp, ReadsWhatExempiWrites)
{
    auto file = saveWith ("read.jpg", ImageFileInfo());   // a packet to start from (exempi's tool cannot edit PNG files in place)

    struct Case { const char* property; const char* value; };
    const Case cases[] = {
        { "tiff:XResolution", "72/1" }, { "tiff:YResolution", "72/0" }, { "tiff:ResolutionUnit", "3" },
        { "tiff:Orientation", "8" }, { "photoshop:ColorMode", "4" },
        { "photoshop:ICCProfile", "Old Name" }, { "photoshop:ICCProfileName", "New Name" },
    };
    for (auto& c : cases)
        ASSERT_TRUE (exempiSet (file, c.property, c.value)) << c.property;

    ImageFileInfo info;
    // Set beforehand to show that the refused "72/0" leaves the field as it was: 96 must survive
    // and the flag must stay clear.
    info.yResolution = 96.0;
    FreeImageLoader::readXmp (file.getFullPathName(), info);
    EXPECT_DOUBLE_EQ (info.xResolution, 72.0);
    EXPECT_TRUE (info.hasFlag (ImageFileInfo::xResolutionSet));
    EXPECT_FALSE (info.hasFlag (ImageFileInfo::yResolutionSet)) << "a zero denominator is no resolution";
    EXPECT_DOUBLE_EQ (info.yResolution, 96.0);
    EXPECT_EQ (info.resolutionUnit, 3);
    EXPECT_EQ (info.orientation, 8);
    EXPECT_TRUE (info.hasFlag (ImageFileInfo::orientationSet));
    EXPECT_EQ (info.colourMode, 4);
    EXPECT_EQ (info.profileName, juce::String ("New Name")) << "ICCProfileName wins over ICCProfile";
    EXPECT_TRUE (info.hasFlag (ImageFileInfo::profileNameSet | ImageFileInfo::colourModeSet));

    // A colour mode that is no number reads as RGB (3).
    ASSERT_TRUE (exempiSet (file, "photoshop:ColorMode", "CMYK"));
    // A new record, so that the 4 read earlier cannot carry over into this check.
    ImageFileInfo again;
    FreeImageLoader::readXmp (file.getFullPathName(), again);
    EXPECT_EQ (again.colourMode, 3);
}

TEST_F (Xmp, FilesWithoutMetadataAreMarkedUnavailableAndLeftUntouched)
{
    for (auto* name : { "plain.bmp", "plain.tga" })
    {
        auto file = folder.getChildFile (name);
        ASSERT_EQ (saveImageFile (image.get(), file.getFullPathName()), 0);
        // Bytes and modification time are both kept, because rewriting the same content would
        // change only the time.
        juce::MemoryBlock before;
        file.loadFileAsData (before);
        const auto modified = file.getLastModificationTime();

        ImageFileInfo info;
        // A flag is set in advance to prove that readXmp clears the flags when the file has no
        // metadata, instead of leaving old ones standing.
        info.flags = ImageFileInfo::orientationSet;
        FreeImageLoader::readXmp (file.getFullPathName(), info);
        EXPECT_EQ (info.metadataUnavailable, 1) << name;
        EXPECT_EQ (info.flags, 0u) << name;

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (before, after) << name << ": reading metadata never writes the file";
        EXPECT_EQ (file.getLastModificationTime(), modified) << name;

        // A load through the entry point still gives the image and its size.
        std::unique_ptr<XImage> loaded;
        ImageFileInfo loadInfo;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), loaded, &loadInfo), 0);
        // Compared for equality, so any flag beyond width and height fails the test: the size
        // comes from the image, and nothing is claimed from metadata.
        EXPECT_EQ (loadInfo.flags, (juce::uint32) (ImageFileInfo::widthSet | ImageFileInfo::heightSet));
    }
}

TEST_F (Xmp, ReuseWritesTheSourcePacketUnchanged)
{
    ImageFileInfo source;
    source.xResolution = source.yResolution = 123.0;
    source.creatorTool = "Source Tool";
    auto original = saveWith ("source.jpg", source);

    std::unique_ptr<XImage> loaded;
    ImageFileInfo info;
    ASSERT_EQ (loadImageFile (original.getFullPathName(), loaded, &info), 0);
    // Without the source packet in the record there would be nothing to reuse, so the test stops
    // here if loading did not keep it.
    ASSERT_TRUE (info.xmpPacket.contains ("123000/1000"));

    // Only the fields change; xmpPacket still holds the old text. The two saves below can thus be
    // told apart by 123000/1000 against 600000/1000.
    info.xResolution = info.yResolution = 600.0;
    info.creatorTool = "New Tool";

    ImageSaveOptions reuse;
    // With this option set, the stored packet is written as it is and the changed fields are
    // ignored.
    reuse.targetExisted = true;
    auto reused = saveWith ("reused.jpg", info, &reuse);
    EXPECT_EQ (exempiGet (reused, "tiff:XResolution"), juce::String ("123000/1000"));
    EXPECT_EQ (exempiGet (reused, "xmp:CreatorTool"), juce::String ("Source Tool"));

    // With default options the packet is built again from the fields, although the same record
    // still carries the source packet.
    ImageSaveOptions fresh;
    auto rebuilt = saveWith ("rebuilt.jpg", info, &fresh);
    EXPECT_EQ (exempiGet (rebuilt, "tiff:XResolution"), juce::String ("600000/1000"));
    EXPECT_EQ (exempiGet (rebuilt, "xmp:CreatorTool"), juce::String ("New Tool"));
}
