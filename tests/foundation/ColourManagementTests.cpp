/*
 * Checks colour management from the profile list down to single pixels: settings, installing and
 * removing profiles, building transforms, converting images and storing a chain as XML. The
 * manager is one shared object, so each test first puts profiles into its folder and then calls
 * loadSettings, which reads the folder and the saved settings again. Transforms are asked for by
 * profile name and are null when the name is not listed. Converted colours are compared with the
 * transicc tool of Little CMS or with a second path through the same chain.
 */
#include "foundation/cmm/ColorManager.h"
#include "foundation/cmm/PixelTransform.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "io/XmlReader.h"
#include "core/AppProperties.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace quill;
using test::IccProfiles::makeRGB;

namespace
{
    constexpr const char* srgbName = CMM::ColorManager::sRGBProfileName;
    // Read from the system's installed profiles, so the tests that use it need that package on the
    // machine.
    const juce::String adobePath ("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    // The name under which the manager lists the profile, whatever its file is called; it must
    // match exactly.
    constexpr const char* adobeName = "Compatible with Adobe RGB (1998)";

    CMM::ColorManager& manager()   { return *CMM::ColorManager::getInstance(); }

    // Packs alpha, red, green and blue from the top byte down and premultiplies, as image pixels
    // are stored. An opaque colour keeps its values: (200, 40, 90) gives 0xffc8285a.
    juce::uint32 rgbWord (int r, int g, int b, int a = 255)
    {
        return premultiplyARGB (((juce::uint32) a << 24) | ((juce::uint32) r << 16) | ((juce::uint32) g << 8) | (juce::uint32) b);
    }

    // Converts one opaque colour through the chain; the three bytes red, green, blue.
    std::array<int, 3> convertOne (CMM::ICCProfileImpl& chain, int r, int g, int b)
    {
        XImage image (1, 1, true);
        image.getLine (0)[0] = rgbWord (r, g, b);
        // The result is not looked at: when the chain refuses the image, the pixel stays as it was
        // and the input colour comes back.
        chain.convertImage (image, image.getBounds(), nullptr, false);
        // The pixel was opaque, so its premultiplied channels are the plain colour values and need
        // no division.
        const auto w = image.getLine (0)[0];
        return { (int) ((w >> 16) & 0xff), (int) ((w >> 8) & 0xff), (int) (w & 0xff) };
    }

    // transicc's answers (0..255, rounded) for a list of colours, source and destination files.
    std::vector<std::array<double, 3>> transicc (const juce::String& source, const juce::String& destination,
                                                 const std::vector<std::array<int, 3>>& colours)
    {
        auto input = test::makeTempFolder ("transicc").getChildFile ("in.txt");
        juce::String text;
        for (auto& c : colours)
            text << c[0] << " " << c[1] << " " << c[2] << "\n";
        input.replaceWithText (text);

        // The shell is needed for the input redirection. -n asks for terse output, -c0 turns
        // precalculation off, and -t1 picks relative colorimetric, the same intent 1 that the
        // compared chains use.
        const auto result = test::runTool ({ "/bin/sh", "-c", "/usr/bin/transicc -n -c0 -t1 -i'" + source + "' -o'"
                                             + destination + "' < '" + input.getFullPathName() + "'" });
        std::vector<std::array<double, 3>> out;
        // An empty list stands for failure; the caller compares the count with its colours before
        // it reads an entry.
        if (result.exitCode != 0)
            return out;
        for (auto& line : juce::StringArray::fromLines (result.output))
        {
            auto parts = juce::StringArray::fromTokens (line, " ", {});
            parts.removeEmptyStrings();
            // Lines without exactly three fields, such as blank ones, are not results.
            if (parts.size() == 3)
                out.push_back ({ parts[0].getDoubleValue(), parts[1].getDoubleValue(), parts[2].getDoubleValue() });
        }
        return out;
    }

    // Records the progress reports and can cancel after a set number of questions. With
    // cancelAfter 3 the first three questions are answered no and the fourth yes; the default -1
    // never cancels.
    struct CountingTarget : IRenderCallbackTarget
    {
        std::vector<juce::int64> reports;
        int cancelAfter = -1, asked = 0;
        void reportRenderProgress (juce::int64 units) override   { reports.push_back (units); }
        bool isRenderCancelled() override                      { return cancelAfter >= 0 && asked++ >= cancelAfter; }
        double getRenderScale() override                       { return 1.0; }
    };

    class ColourManagement : public ::testing::Test
    {
    protected:
        // Holds an sRGB profile from the start; each test adds what else it needs.
        test::ScopedProfileFolder profiles;
    };
}

//==============================================================================
TEST_F (ColourManagement, DefaultsSwitchAndDisplayTransform)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    // Files added to the folder are not listed until the settings are loaded, so this comes after
    // the add.
    manager().loadSettings();
    EXPECT_EQ (manager().getRenderingIntent(), 1);
    EXPECT_EQ (manager().getDisplayProfileName(), juce::String (srgbName));
    EXPECT_EQ (manager().getWorkingSpaceProfileName(), juce::String (srgbName));
    EXPECT_FALSE (manager().isEnabled());
    EXPECT_EQ (manager().getDisplayTransform(), nullptr);

    // Off: a conversion that respects the switch leaves the image alone.
    auto toAdobe = manager().createOutputTransform (adobeName, 1);
    ASSERT_NE (toAdobe, nullptr);
    XImage image (4, 3, true);
    image.getLine (1)[2] = rgbWord (200, 40, 90);
    // The fourth argument says whether the switch is respected. With true the pixel stays as it is
    // while management is off; with false the same call converts it.
    manager().convertImage (&image, toAdobe.get(), nullptr, true, false);
    EXPECT_EQ (image.getLine (1)[2], rgbWord (200, 40, 90));
    manager().convertImage (&image, toAdobe.get(), nullptr, false, false);
    EXPECT_NE (image.getLine (1)[2], rgbWord (200, 40, 90));

    // The four keys, and a transform from the working space to the display.
    manager().setSettings (true, adobeName, srgbName, 0);
    // The fallback -9 is no intent, so a key that was not written would fail the comparison.
    EXPECT_EQ (AppSettings::getInt ("cmm.viewportrenderingintent", -9), 0);
    EXPECT_EQ (AppSettings::getString ("cmm.viewportdisplayprofile"), juce::String (adobeName));
    EXPECT_EQ (AppSettings::getString ("cmm.workingspaceprofile"), juce::String (srgbName));
    EXPECT_TRUE (AppSettings::getBool ("cmm.enabled"));
    auto display = manager().getDisplayTransform();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getStatus(), CMM::ICCProfileImpl::ok);
    // Profile 1 is the source and profile 2 the destination, so the chain leads from the working
    // space to the display.
    EXPECT_EQ (display->getProfile1(), manager().getProfilePath (srgbName));
    EXPECT_EQ (display->getProfile2(), profiles.folder.getChildFile ("adobe.icc").getFullPathName());
    EXPECT_EQ (display->getRenderingIntent(), 0);

    // A name that is not listed gives none.
    manager().setSettings (true, "No Such Profile", srgbName, 1);
    EXPECT_EQ (manager().getDisplayTransform(), nullptr);
    EXPECT_EQ (manager().createInputTransform ("No Such Profile"), nullptr);
    EXPECT_EQ (manager().createOutputTransform ("No Such Profile", 1), nullptr);

    // Switching on for the run builds the transform the switch had no use for while off.
    manager().setSettings (false, srgbName, adobeName, 1);
    EXPECT_EQ (manager().getDisplayTransform(), nullptr);
    manager().setEnabled (true);
    ASSERT_NE (manager().getDisplayTransform(), nullptr);
    EXPECT_FALSE (AppSettings::getBool ("cmm.enabled")) << "setEnabled is not saved";
    manager().setEnabled (false);
    EXPECT_EQ (manager().getDisplayTransform(), nullptr);
}

TEST_F (ColourManagement, SaveAndHostTransformsStartFromTheWorkingSpace)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    manager().loadSettings();
    // The working space is deliberately not sRGB, so a transform that started from sRGB by default
    // would show in the path checks.
    manager().setSettings (true, srgbName, adobeName, 1);

    const auto bytes = makeRGB ("Quill Embedded", 1.9, 0.02);
    // Built from bytes alone and never added to the folder, so it can only be recognised by its
    // data.
    auto embedded = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
    // Without a profile to aim at there is nothing to build, and the result is null.
    EXPECT_EQ (manager().createDisplayToProfileTransform (nullptr, 1), nullptr);
    auto copy = manager().createDisplayToProfileTransform (embedded.get(), 1);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getProfile1(), manager().getProfilePath (adobeName));
    // Index 1 is the destination, whose bytes must be taken over unchanged.
    EXPECT_EQ (copy->getProfileData (1), bytes);
    juce::MemoryBlock saved;
    ASSERT_TRUE (copy->saveToMemoryBlock (saved));
    EXPECT_EQ (saved, bytes) << "a save embeds the copied profile";

    // An embedded profile goes to the listed sRGB with intent 1.
    CMM::QLMICCProfile loaded;
    manager().loadProfileFromData (&loaded, 0, bytes.getData(), bytes.getSize());
    EXPECT_EQ (loaded.getDescription(), juce::String ("Quill Embedded"));
    // The destination is sRGB even though the working space is set to Adobe RGB above.
    EXPECT_EQ (loaded.getProfile2(), manager().getProfilePath (srgbName));
    EXPECT_EQ (loaded.getRenderingIntent(), 1);
    EXPECT_EQ (loaded.getStatus(), CMM::ICCProfileImpl::ok);
}

TEST_F (ColourManagement, OwnSRGBWhenNoInstalledProfileCarriesTheName)
{
    // Without this file the folder offers no sRGB, and the manager has to supply its own.
    profiles.srgb.deleteFile();
    profiles.add ("other.icc", makeRGB ("Quill Other"));
    manager().loadSettings();
    // Starts true so that the false expected below must have been written by the call.
    bool user = true;
    const auto path = manager().getProfilePath (srgbName);
    ASSERT_TRUE (path.isNotEmpty());
    // The path is not empty but lies outside the folder, so it leads to a file the manager
    // supplies.
    EXPECT_FALSE (juce::File (path).isAChildOf (profiles.folder));
    // Index 0 is the profile from the folder; the manager's own sRGB follows it and does not count
    // as installed by the user.
    EXPECT_EQ (manager().getProfileName (1, true, &user), juce::String (srgbName));
    EXPECT_FALSE (user);

    // Listed once only when the folder has it too.
    profiles.add ("srgb.icc", CMM::ICCProfileImpl::createSRGBBytes());
    manager().loadSettings();
    // The two are the other profile and the folder's sRGB. The manager's own copy would make
    // three, and the path must now lead into the folder.
    EXPECT_EQ (manager().countProfiles (false), 2);
    EXPECT_TRUE (juce::File (manager().getProfilePath (srgbName)).isAChildOf (profiles.folder));
}

TEST_F (ColourManagement, ProfileListInstallAndRemove)
{
    // These bytes are used three times: as a listed profile, as a duplicate under another file
    // name, and cut short.
    const auto a = makeRGB ("Quill A", 2.0, 0.01);
    profiles.add ("a.icc", a);
    profiles.add ("deep/down/b.icc", makeRGB ("Quill B", 2.4, 0.02));
    profiles.add ("copy-of-a.icc", a);
    profiles.add ("cmyk.icc", CMM::ICCProfileImpl::readProfileFile (juce::File ("/usr/share/color/icc/ghostscript/ps_cmyk.icc")));
    // About 300 bytes, more than the 128-byte ICC header, so length alone cannot rule the text
    // out.
    const auto notes = juce::String::repeatedString ("not a profile at all, but long enough to be read as one if nobody looked; ", 4);
    profiles.add ("notes.txt", juce::MemoryBlock (notes.toRawUTF8(), notes.getNumBytesAsUTF8()));
    // The start is intact, and its header still states the full size, which the file no longer
    // has.
    juce::MemoryBlock cut (a.getData(), a.getSize() - 40);
    profiles.add ("cut.icc", cut);
    manager().loadSettings();

    juce::StringArray rgb, all;
    // true counts and indexes only RGB profiles, false counts all of them. An index belongs to the
    // list it was counted in.
    for (int i = 0; i < manager().countProfiles (true); ++i)
        rgb.add (manager().getProfileName (i, true));
    for (int i = 0; i < manager().countProfiles (false); ++i)
        all.add (manager().getProfileName (i, false));
    // Sorted because the order in which a folder is scanned is not fixed.
    rgb.sort (false);
    EXPECT_EQ (rgb.joinIntoString ("|"), juce::String ("Quill A|Quill B|") + srgbName);
    // The folder holds seven files. The duplicate, the text and the cut profile drop out, which
    // leaves A, B, sRGB and the CMYK profile.
    EXPECT_EQ (all.size(), 4);
    // An index past the end gives an empty name.
    EXPECT_TRUE (manager().getProfileName (99, false).isEmpty());
    // The name comes from the system's file, so it is fetched by colour space instead of being
    // written here.
    juce::StringArray cmyk;
    manager().getProfileNamesForColorSpaces ({ CMM::ColorSpace::cmyk }, cmyk);
    EXPECT_EQ (cmyk.size(), 1);
    EXPECT_TRUE (all.contains (cmyk[0]));
    // Given a colour space, the search must match it as well as the name.
    EXPECT_FALSE (manager().findProfile ("Quill A", CMM::ColorSpace::cmyk).has_value());
    EXPECT_TRUE (manager().findProfile ("Quill A", CMM::ColorSpace::rgb).has_value());

    // Install: user entries renumbered from 0 with their count; a listed profile does not come twice.
    auto elsewhere = test::makeTempFolder ("user-icc");
    const auto c = test::IccProfiles::write (elsewhere, "c.icc", makeRGB ("Quill C", 1.8)).getFullPathName();
    const auto d = test::IccProfiles::write (elsewhere, "d.icc", makeRGB ("Quill D", 2.6)).getFullPathName();
    juce::String name;
    // This file was left out of the list as a duplicate, but its contents are listed as Quill A,
    // so the install is refused.
    EXPECT_FALSE (manager().installProfile (profiles.folder.getChildFile ("copy-of-a.icc").getFullPathName(), name));
    EXPECT_FALSE (manager().installProfile (elsewhere.getChildFile ("missing.icc").getFullPathName(), name));
    EXPECT_EQ (AppSettings::getInt ("cmm.userprofile.count", -1), -1) << "a refused install writes nothing";
    ASSERT_TRUE (manager().installProfile (c, name));
    EXPECT_EQ (name, juce::String ("Quill C"));
    ASSERT_TRUE (manager().installProfile (d, name));
    EXPECT_FALSE (manager().installProfile (d, name));
    EXPECT_EQ (AppSettings::getInt ("cmm.userprofile.count"), 2);
    EXPECT_EQ (AppSettings::getString ("cmm.userprofile.item_0"), c);
    EXPECT_EQ (AppSettings::getString ("cmm.userprofile.item_1"), d);
    bool user = false;
    // User profiles come after those from the folder, so the last RGB index is the one installed
    // last.
    EXPECT_EQ (manager().getProfileName (manager().countProfiles (true) - 1, true, &user), juce::String ("Quill D"));
    EXPECT_TRUE (user);

    // Taking out the first of two entries makes the second move up: D goes from item_1 to item_0,
    // and the old item_1 key must go too or it would stay behind as a stale entry.
    manager().removeProfile ("Quill C");
    EXPECT_FALSE (manager().hasProfile ("Quill C"));
    EXPECT_EQ (AppSettings::getInt ("cmm.userprofile.count"), 1);
    EXPECT_EQ (AppSettings::getString ("cmm.userprofile.item_0"), d);
    EXPECT_FALSE (AppSettings::contains ("cmm.userprofile.item_1"));

    // The next start finds the user profile again, as a user profile.
    manager().loadSettings();
    ASSERT_TRUE (manager().findProfile ("Quill D").has_value());
    EXPECT_TRUE (manager().findProfile ("Quill D")->userInstalled);
    EXPECT_FALSE (manager().hasProfile ("Quill C"));

    juce::Array<juce::uint32> signatures;
    CMM::ColorManager::getColorSpaceSignatures (true, signatures);
    EXPECT_EQ (signatures, juce::Array<juce::uint32> { CMM::ColorSpace::rgb });
    signatures.clear();
    CMM::ColorManager::getColorSpaceSignatures (false, signatures);
    // The wider list also takes in the generic multi-channel spaces, checked here at both ends,
    // 2CLR and FCLR, and closes with the named colour space.
    EXPECT_EQ (signatures.size(), 26);
    EXPECT_TRUE (signatures.contains (CMM::ColorSpace::make ("FCLR")) && signatures.contains (CMM::ColorSpace::make ("2CLR")));
    EXPECT_EQ (signatures.getLast(), CMM::ColorSpace::make ("nmcl"));
    elsewhere.deleteRecursively();
}

//==============================================================================
TEST_F (ColourManagement, ConversionEqualsTransicc)
{
    // One destination is table-based and the other comes from an installed file, so the conversion
    // is compared for two different profiles.
    profiles.add ("lut.icc", test::IccProfiles::makeLutRGB ("Quill LUT RGB"));
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    manager().loadSettings();

    // Black, white, the pure primaries, a middle grey, mixed colours and one almost black, where
    // small errors in the curve would show first.
    const std::vector<std::array<int, 3>> colours { { 0, 0, 0 }, { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 },
                                                    { 128, 128, 128 }, { 12, 200, 77 }, { 250, 128, 3 }, { 64, 32, 220 }, { 1, 2, 3 } };
    for (auto* target : { adobeName, "Quill LUT RGB" })
    {
        auto chain = manager().createOutputTransform (target, 1);
        ASSERT_NE (chain, nullptr) << target;
        ASSERT_EQ (chain->getStatus(), CMM::ICCProfileImpl::ok) << target;
        EXPECT_TRUE (CMM::ColorManager::isRGBProfile (*chain));

        const auto expected = transicc (profiles.srgb.getFullPathName(), manager().getProfilePath (target), colours);
        // Must stop here on a mismatch: the loop below indexes the expected list by colour.
        ASSERT_EQ (expected.size(), colours.size()) << target;

        auto pixel = CMM::PixelTransform::create (chain.get());
        ASSERT_FALSE (pixel->isPassThrough());
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const auto& c = colours[i];
            const auto got = convertOne (*chain, c[0], c[1], c[2]);
            // One step of tolerance allows for the result being rounded to a whole byte.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR (got[(size_t) k], expected[i][(size_t) k], 1.0) << target << " colour " << i << " channel " << k;

            // A single colour is handed over as blue, green, red, the reverse of the order in the
            // colour list.
            juce::uint8 bgr[3] { (juce::uint8) c[2], (juce::uint8) c[1], (juce::uint8) c[0] };
            pixel->convert (bgr);
            // No tolerance here: a colour picked alone must equal the same colour in a converted
            // image.
            EXPECT_EQ ((std::array<int, 3> { bgr[2], bgr[1], bgr[0] }), got) << "one colour as in an image, " << target;
        }
    }
}

// Lab and XYZ destinations both deliver Lab bytes in the pixel: L in red, a* in green and b* in
// blue.
TEST_F (ColourManagement, LabAndXyzEncodings)
{
    profiles.add ("lab.icc", test::IccProfiles::makeLab ("Quill Lab"));
    profiles.add ("xyz.icc", test::IccProfiles::makeXYZ ("Quill XYZ"));
    manager().loadSettings();

    struct Case { int r, g, b; int l, a, bb; };
    // Neutral colours have a* = b* = 0, stored as byte 0; white is L 100, byte 255.
    const Case cases[] { { 255, 255, 255, 255, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 119, 119, 119, 128, 0, 0 } };
    for (auto* target : { "Quill Lab", "Quill XYZ" })
    {
        auto chain = manager().createOutputTransform (target, 1);
        ASSERT_NE (chain, nullptr);
        auto pixel = CMM::PixelTransform::create (chain.get());
        // The Lab and the XYZ destination report the same encoding, which is why one set of
        // expected values serves both.
        EXPECT_EQ (pixel->getEncoding(), 2);
        for (auto& c : cases)
        {
            const auto got = convertOne (*chain, c.r, c.g, c.b);
            EXPECT_NEAR (got[0], c.l, 1) << target << " " << c.r;
            // a* is a signed byte, so -1 is stored as 255. Values around zero therefore lie at
            // both ends of the byte range, and a plain distance from 0 would reject 255.
            EXPECT_TRUE (got[1] <= 1 || got[1] >= 255) << target << " a* byte " << got[1];
            EXPECT_TRUE (got[2] <= 1 || got[2] >= 255) << target << " b* byte " << got[2];
        }

        // Red: a* far positive, stored as a signed byte; green: a* negative.
        const auto red = convertOne (*chain, 255, 0, 0), green = convertOne (*chain, 0, 255, 0);
        // The cast brings the sign back: a stored 177 reads as -79. Compared as an unsigned byte,
        // a strongly negative a* would look large and positive.
        EXPECT_GT ((juce::int8) red[1], 60) << target;
        EXPECT_LT ((juce::int8) green[1], -60) << target;
        juce::uint8 bgr[3] { 0, 0, 255 };
        pixel->convert (bgr);
        EXPECT_EQ ((std::array<int, 3> { bgr[2], bgr[1], bgr[0] }), red) << target;
    }
}

TEST_F (ColourManagement, PremultipliedPixelsConvertAsTheirColours)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    manager().loadSettings();
    auto chain = manager().createOutputTransform (adobeName, 1);
    ASSERT_NE (chain, nullptr);

    XImage image (3, 1, true);
    // Half transparent: the stored channels are about half of the given colour.
    image.getLine (0)[0] = rgbWord (250, 30, 60, 128);
    image.getLine (0)[1] = 0x00000000;
    image.getLine (0)[2] = 0x00102030;   // junk under zero alpha stays as it is
    chain->convertImage (image, image.getBounds(), nullptr, false);

    // The straight colour the premultiplied word holds, converted as an opaque one.
    const auto straight = unpremultiplyARGB (rgbWord (250, 30, 60, 128));
    const auto opaque = convertOne (*chain, (int) (straight >> 16) & 0xff, (int) (straight >> 8) & 0xff, (int) straight & 0xff);
    const auto w = image.getLine (0)[0];
    EXPECT_EQ (w >> 24, 128u);
    EXPECT_EQ (w, rgbWord (opaque[0], opaque[1], opaque[2], 128));
    // In a premultiplied pixel no channel may exceed its alpha, also after the conversion.
    for (int shift : { 16, 8, 0 })
        EXPECT_LE ((w >> shift) & 0xff, 128u);
    EXPECT_EQ (image.getLine (0)[1], 0u);
    EXPECT_EQ (image.getLine (0)[2], 0x00102030u);
}

TEST_F (ColourManagement, ProgressCancelAndRefusedDestinations)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    profiles.add ("cmyk.icc", CMM::ICCProfileImpl::readProfileFile (juce::File ("/usr/share/color/icc/ghostscript/ps_cmyk.icc")));
    manager().loadSettings();
    auto chain = manager().createOutputTransform (adobeName, 1);
    ASSERT_NE (chain, nullptr);

    // The reports add up to the rows, with the odd part first: 25 rows give 5, 10, 10. With
    // cancelAfter 3 three rows are converted before the fourth question stops the work, too early
    // for the first report after row 5.
    struct Case { int rows, cancelAfter; std::vector<juce::int64> reports; int rowsConverted; };
    const Case cases[] { { 1, -1, { 1 }, 1 }, { 25, -1, { 5, 10, 10 }, 25 }, { 10, -1, { 10 }, 10 }, { 25, 3, {}, 3 } };
    for (auto& c : cases)
    {
        // Each case needs a fresh image, since the conversion works in place and the rows are
        // counted by their changed colour.
        XImage image (4, 30, true);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 4; ++x)
                image.getLine (y)[x] = rgbWord (200, 100, 50);
        CountingTarget target;
        target.cancelAfter = c.cancelAfter;
        RenderContext context (&target);
        // The area starts at column 1, row 2 and is two columns wide. Even 25 rows end at row 26,
        // within the 30 of the image.
        chain->convertImage (image, { 1, 2, 2, c.rows }, &context, true);
        EXPECT_EQ (target.reports, c.reports) << c.rows << " rows";
        int converted = 0;
        for (int y = 0; y < 30; ++y)
            converted += image.getLine (y)[1] != rgbWord (200, 100, 50) ? 1 : 0;
        EXPECT_EQ (converted, c.rowsConverted) << c.rows << " rows, cancel after " << c.cancelAfter;
        EXPECT_EQ (image.getLine (2)[0], rgbWord (200, 100, 50)) << "outside the area";
    }

    // Four-channel destinations leave images alone and single colours pass through.
    juce::StringArray cmykNames;
    manager().getProfileNamesForColorSpaces ({ CMM::ColorSpace::cmyk }, cmykNames);
    ASSERT_EQ (cmykNames.size(), 1);
    auto toCmyk = manager().createOutputTransform (cmykNames[0], 1);
    ASSERT_NE (toCmyk, nullptr);
    // A chain reports the colour space of its destination, not of its source.
    EXPECT_EQ (toCmyk->getColorSpace(), CMM::ColorSpace::cmyk);
    EXPECT_FALSE (CMM::ColorManager::isRGBProfile (*toCmyk));
    XImage image (2, 2, true);
    image.getLine (1)[1] = rgbWord (10, 20, 30);
    // Four channels do not fit the pixel format, so the call returns false and the pixel must
    // still hold its old colour.
    EXPECT_FALSE (toCmyk->convertImage (image, image.getBounds(), nullptr, false));
    EXPECT_EQ (image.getLine (1)[1], rgbWord (10, 20, 30));
    auto pixel = CMM::PixelTransform::create (toCmyk.get());
    // A transform object is still handed out for this chain; it reports the four channels but
    // leaves the three bytes alone.
    EXPECT_TRUE (pixel->isPassThrough());
    EXPECT_EQ (pixel->getChannels(), 4);
    juce::uint8 bgr[3] { 1, 2, 3 };
    pixel->convert (bgr);
    EXPECT_EQ ((std::array<int, 3> { bgr[0], bgr[1], bgr[2] }), (std::array<int, 3> { 1, 2, 3 }));

    // A chain whose profile cannot be read keeps its status and converts nothing.
    CMM::QLMICCProfile broken (profiles.srgb.getFullPathName(), profiles.folder.getChildFile ("missing.icc").getFullPathName(), 1);
    EXPECT_EQ (broken.getStatus(), CMM::ICCProfileImpl::unreadableProfile);
    EXPECT_FALSE (broken.convertImage (image, image.getBounds(), nullptr, false));
    EXPECT_TRUE (CMM::PixelTransform::create (&broken)->isPassThrough());
    EXPECT_TRUE (CMM::PixelTransform::createPassThrough()->isPassThrough());
}

//==============================================================================
TEST_F (ColourManagement, XmlFormRoundTripsAndDamageGivesNull)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    manager().loadSettings();
    // Intent 2 differs from the default 1, so a restored chain that lost its intent would be
    // noticed.
    auto chain = manager().createOutputTransform (adobeName, 2);
    ASSERT_NE (chain, nullptr);

    juce::XmlElement element ("outputprofile");
    ASSERT_TRUE (manager().saveProfileToXml (*chain, element));
    juce::MemoryBlock block;
    // This is JUCE's own text form, the byte count, a dot and then the characters, not standard
    // base64.
    ASSERT_TRUE (block.fromBase64Encoding (element.getChildByName ("profiledata")->getAllSubText()));
    ASSERT_GE (block.getSize(), 8u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 2u) << "little-endian count";
    // After the count each profile has its length and then its bytes, so offset 4 holds the length
    // of the source profile.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4), (juce::uint32) chain->getProfileData (0).getSize());

    // Goes through real XML text, so the stored form must survive writing and parsing.
    auto reparsed = juce::parseXML (element.toString());
    auto restored = manager().createProfileFromXml (*reparsed);
    ASSERT_NE (restored, nullptr);
    EXPECT_NE (dynamic_cast<CMM::QLMICCProfile*> (restored.get()), nullptr);
    EXPECT_EQ (restored->getRenderingIntent(), 2);
    EXPECT_EQ (restored->getProfile2(), chain->getProfile2());
    EXPECT_FALSE (restored->isEmbedded());
    // The restored chain must give exactly the same bytes, as it is built from the same profile
    // data.
    for (auto& c : std::vector<std::array<int, 3>> { { 255, 0, 0 }, { 17, 99, 201 }, { 128, 128, 128 } })
        EXPECT_EQ (convertOne (*restored, c[0], c[1], c[2]), convertOne (*chain, c[0], c[1], c[2]));

    // Damaged blocks: a stated text length far past its characters (found by fuzzing), a count or a
    // length past the bytes left, a negative one, a cut profile.
    auto blockOf = [] (std::initializer_list<int> words, int extraBytes)
    {
        juce::MemoryOutputStream out;
        for (int w : words)
            out.writeInt (w);
        for (int i = 0; i < extraBytes; ++i)
            out.writeByte (7);
        return out.getMemoryBlock().toBase64Encoding();
    };
    // For example { 1, 1 << 30 } with four bytes announces one profile of a gigabyte, { 2, 4 }
    // with four bytes holds only the first of two profiles, and the last block is too short for
    // the count itself.
    const juce::String damaged[] { "@@@ not base64", "5666666666666666666666666672.A....vgA", "1000000.AB", blockOf ({ 1000 }, 0), blockOf ({ -1 }, 0), blockOf ({ 1, 1 << 30 }, 4),
                                   blockOf ({ 1, -5 }, 4), blockOf ({ 2, 4 }, 4), blockOf ({}, 2) };
    for (auto& text : damaged)
    {
        // Made anew for each text, so a message logged for an earlier one cannot satisfy the
        // check.
        test::LogCapture log;
        juce::XmlElement e ("inputprofile");
        e.createNewChildElement ("profiledata")->addTextElement (text);
        EXPECT_EQ (manager().createProfileFromXml (e), nullptr) << text;
        EXPECT_TRUE (log.contains ("createProfileFromXml")) << text;
    }

    // The fuzz seeds, written by our corpus tool in the same encoding: read, or refused for the lie.
    const auto seeds = test::getTestDataFolder().getChildFile ("fuzz/iccprofile");
    juce::String error;
    auto two = parseXmlFileChecked (seeds.getChildFile ("chain-of-two.xml"), error);
    ASSERT_NE (two, nullptr) << error;
    auto seeded = manager().createProfileFromXml (*two);
    ASSERT_NE (seeded, nullptr);
    // The count and the first profile's bytes show that the lengths were followed correctly from
    // one entry to the next.
    EXPECT_EQ (seeded->getNumProfiles(), 2);
    EXPECT_EQ (seeded->getProfileData (0), CMM::ICCProfileImpl::readProfileFile (juce::File ("/usr/share/color/icc/ghostscript/ps_rgb.icc")));
    EXPECT_EQ (seeded->getStatus(), CMM::ICCProfileImpl::ok);
    auto lie = parseXmlFileChecked (seeds.getChildFile ("lying-length.xml"), error);
    ASSERT_NE (lie, nullptr) << error;
    EXPECT_EQ (manager().createProfileFromXml (*lie), nullptr);

    // A decodable block whose profile is garbage gives a chain that converts nothing.
    juce::XmlElement junk ("inputprofile");
    // Count and length agree with the bytes present, so the block is accepted. The four filler
    // bytes are no profile, which shows in the chain's status and not as a null result.
    junk.createNewChildElement ("profiledata")->addTextElement (blockOf ({ 1, 4 }, 4));
    auto junkChain = manager().createProfileFromXml (junk);
    ASSERT_NE (junkChain, nullptr);
    EXPECT_NE (junkChain->getStatus(), CMM::ICCProfileImpl::ok);
    XImage image (1, 1, true);
    EXPECT_FALSE (junkChain->convertImage (image, image.getBounds(), nullptr, false));
}

//==============================================================================
// Tile workers convert through the display transform while the settings change under them.
TEST_F (ColourManagement, WorkersConvertWhileSettingsChange)
{
    profiles.add ("adobe.icc", CMM::ICCProfileImpl::readProfileFile (juce::File (adobePath)));
    profiles.add ("lut.icc", test::IccProfiles::makeLutRGB ("Quill LUT RGB"));
    manager().loadSettings();
    manager().setSettings (true, adobeName, srgbName, 1);

    // The first transform is kept by its user after it was replaced.
    auto held = manager().getDisplayTransform();
    manager().setSettings (true, "Quill LUT RGB", srgbName, 1);
    ASSERT_NE (held, nullptr);
    // The only reference left is the one held here: the manager has let go of the old transform.
    EXPECT_EQ (held->getReferenceCount(), 1);
    // Pure red changes on its way to the first display profile, so the replaced transform still
    // works.
    EXPECT_NE (convertOne (*held, 255, 0, 0), (std::array<int, 3> { 255, 0, 0 }));

    std::atomic<bool> stop { false };
    std::atomic<int> tiles { 0 };
    // From here to the joins no check may return early: destroying a thread that was not joined
    // ends the process.
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back ([&] {
            // Each worker has its own tile, so the manager and its transforms are all they share.
            XImage tile (256, 256, true);
            while (! stop.load())
            {
                // Filled again in each pass because the conversion overwrites the tile. The blue
                // value is at most 255, so each channel fits a byte.
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x)
                        tile.getLine (y)[x] = rgbWord (x, y, (x + y) / 2);
                // Asked for once per tile and held until the tile is done, so a settings change
                // cannot take it away halfway. It is null while management is off, and the tile
                // then counts unconverted.
                if (auto transform = manager().getDisplayTransform())
                    transform->convertImage (tile, tile.getBounds(), nullptr, false);
                ++tiles;
            }
        });

    const char* displays[] { adobeName, "Quill LUT RGB", srgbName };
    // Runs at least 60 rounds and goes on until 16 tiles are done, so changes and conversions
    // overlap even on a slow machine. The limit in the loop ends it if the workers make no
    // progress.
    for (int i = 0; i < 60 || tiles.load() < 16; ++i)
    {
        // Every fifth round switches management off. The cycles of 5, 3 and 4 share no factor, so
        // 60 rounds meet each combination of switch step, display and intent once.
        manager().setSettings (i % 5 != 4, displays[i % 3], srgbName, i % 4);
        if (i > 2000)
            break;
    }
    // Must come before the joins, since the workers loop until they see it.
    stop = true;
    for (auto& w : workers)
        w.join();
    EXPECT_GE (tiles.load(), 16);
}
