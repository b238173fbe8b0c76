/*
 * Follows a colour profile from its bytes through XML, saved picture files and the loading
 * context, and expects the same bytes at the end of each path. The profiles are made by the test
 * kit with descriptions of their own, so one that turns up can be told from a standard one.
 * Pictures are written by saveImageFile with the profile in their ImageFileInfo, and loadImageFile
 * hands it back in a separate profile object. Damaged input must yield no profile or a consistent
 * error.
 */
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/cmm/ColorManager.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    // An RGB profile of our own with a description no other profile has.
    juce::MemoryBlock makeProfileBytes (const char* description)  { return test::IccProfiles::makeRGB (description); }

    /** A temporary folder, the bytes of a profile of our own and a 16 x 12 picture to save. */
    struct ProfiledPictures
    {
        // The folder and the bytes are set in the initialiser list, and the picture is filled in
        // the body, after the loader has been initialised.
        ProfiledPictures (const char* folderName, const char* description)
            : folder (test::makeTempFolder (folderName)), bytes (makeProfileBytes (description))
        {
            FreeImageLoader::initialise();
            fillImage (image, juce::Colour (0xc0336699), nullptr);
        }

        ~ProfiledPictures()     { folder.deleteRecursively(); }

        /** Saves the picture, embedding the profile when asked to: 0 when saved. */
        int save (const juce::File& file, bool withProfile)
        {
            // Without a profile the record stays at its defaults, so both kinds of file are saved
            // by the same call.
            ImageFileInfo info;
            if (withProfile)
                info.profileToEmbed = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
            return saveImageFile (&image, file.getFullPathName(), &info);
        }

        const juce::File folder;
        const juce::MemoryBlock bytes;
        XImage image { 16, 12, true };
    };
}

TEST (ColourProfile, BytesDescriptionAndXmlForm)
{
    const auto bytes = makeProfileBytes ("Quill Test RGB");
    auto profile = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
    ASSERT_NE (profile, nullptr);
    EXPECT_TRUE (profile->hasIccInformation());
    EXPECT_EQ (profile->getDescription(), juce::String ("Quill Test RGB"));

    // The block starts with one byte of its own, which shows whether saving appends or overwrites.
    juce::MemoryBlock saved ("x", 1);
    ASSERT_TRUE (profile->saveToMemoryBlock (saved));
    EXPECT_EQ (saved.getSize(), bytes.getSize() + 1) << "the bytes are appended";
    EXPECT_EQ (std::memcmp (static_cast<const char*> (saved.getData()) + 1, bytes.getData(), bytes.getSize()), 0);

    juce::XmlElement element ("inputprofile");
    ASSERT_TRUE (profile->saveToXml (element));
    for (auto* child : { "profiledata", "profile1", "profile2", "renderingintent", "embedded", "embeddedname", "hasIccInformation" })
        EXPECT_NE (element.getChildByName (child), nullptr) << child;
    EXPECT_EQ (element.getChildByName ("profile1")->getAllSubText(), juce::String ("embedded"));

    // Through text and back: the same profile.
    auto reparsed = juce::parseXML (element.toString());
    ASSERT_NE (reparsed, nullptr);
    auto restored = CMM::ICCProfileImpl::createFromXml (*reparsed);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getDescription(), juce::String ("Quill Test RGB"));
    // Comparing the raw bytes goes further than the description, which could match even if the
    // rest was damaged.
    EXPECT_EQ (restored->getProfileData (0), bytes);
    EXPECT_TRUE (restored->hasIccInformation());

    // Damaged forms give no profile.
    juce::XmlElement broken ("inputprofile");
    // The text is no valid base64, so there is nothing to decode.
    broken.createNewChildElement ("profiledata")->addTextElement ("not base64 at all");
    EXPECT_EQ (CMM::ICCProfileImpl::createFromXml (broken), nullptr);
    // Valid base64 this time, but the data lies: the whole block is 8 bytes long, while its second
    // number claims 1073741824 bytes to follow.
    juce::MemoryOutputStream lying;
    lying.writeInt (1);
    lying.writeInt (1 << 30);   // a length far beyond the block
    juce::XmlElement overlong ("inputprofile");
    overlong.createNewChildElement ("profiledata")->addTextElement (lying.getMemoryBlock().toBase64Encoding());
    EXPECT_EQ (CMM::ICCProfileImpl::createFromXml (overlong), nullptr);

    EXPECT_EQ (CMM::ICCProfileImpl::createFromData ("garbage", 7), nullptr);
    auto srgb = CMM::ICCProfileImpl::createSRGB();
    ASSERT_NE (srgb, nullptr);
    EXPECT_EQ (srgb->getDescription(), juce::String (CMM::ColorManager::sRGBProfileName));
}

TEST (ColourProfile, ManagerIsOneObjectForEveryThread)
{
    // Sized before the threads start, so each of them writes to a slot of its own and the vector
    // never moves.
    std::vector<CMM::ColorManager*> seen (8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = CMM::ColorManager::getInstance(); });
    for (auto& t : threads)
        t.join();
    for (auto* m : seen)
        EXPECT_EQ (m, CMM::ColorManager::getInstance());

    // Loading into no profile does nothing; bad bytes leave the profile without information.
    const auto bytes = makeProfileBytes ("Quill Other");
    // A null target must be accepted without effect.
    CMM::ColorManager::getInstance()->loadProfileFromData (nullptr, 0, bytes.getData(), bytes.getSize());
    CMM::QLMICCProfile profile;
    CMM::ColorManager::getInstance()->loadProfileFromData (&profile, 0, "bad", 3);
    EXPECT_FALSE (profile.hasIccInformation());
    // The same object takes a valid profile after the failed attempt, so a failure does not make
    // it unusable.
    CMM::ColorManager::getInstance()->loadProfileFromData (&profile, 0, bytes.getData(), bytes.getSize());
    EXPECT_EQ (profile.getDescription(), juce::String ("Quill Other"));
}

TEST (ColourProfile, EmbeddedProfileSurvivesSaveAndLoad)
{
    ProfiledPictures pictures ("icc", "Quill Embedded RGB");
    const auto& folder = pictures.folder;
    const auto& bytes = pictures.bytes;

    // The three formats store a profile in different ways, so each one is saved and read back
    // separately.
    for (auto* name : { "p.png", "p.jpg", "p.tif" })
    {
        auto file = folder.getChildFile (name);
        ASSERT_EQ (pictures.save (file, true), 0) << name;

        // ImageMagick finds the same bytes in the file.
        auto extracted = folder.getChildFile (juce::String (name) + ".icc");
        // An outside tool reads the profile first. If saving and loading shared the same mistake,
        // a round trip through our own code alone would not show it.
        ASSERT_EQ (test::runTool ({ "/usr/bin/convert", file.getFullPathName(), "icc:" + extracted.getFullPathName() }).exitCode, 0) << name;
        juce::MemoryBlock fromFile;
        extracted.loadFileAsData (fromFile);
        EXPECT_EQ (fromFile, bytes) << name;

        // And so do we; the record's profile name gives way to the profile itself.
        std::unique_ptr<XImage> loaded;
        ImageFileInfo read;
        // The record comes in with a profile name from elsewhere. Loading a file that has its own
        // profile must clear both the text and its flag.
        read.profileName = "stale";
        read.flags = ImageFileInfo::profileNameSet;
        CMM::QLMICCProfile profile;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), loaded, &read, &profile), 0) << name;
        EXPECT_TRUE (profile.hasIccInformation()) << name;
        EXPECT_EQ (profile.getDescription(), juce::String ("Quill Embedded RGB")) << name;
        EXPECT_EQ (profile.getProfileData (0), bytes) << name;
        EXPECT_FALSE (read.hasFlag (ImageFileInfo::profileNameSet)) << name;
        EXPECT_TRUE (read.profileName.isEmpty()) << name;
    }

    // A file without a profile leaves the profile empty.
    auto plain = folder.getChildFile ("plain.png");
    ASSERT_EQ (pictures.save (plain, false), 0);
    std::unique_ptr<XImage> loaded;
    ImageFileInfo read;
    CMM::QLMICCProfile profile;
    ASSERT_EQ (loadImageFile (plain.getFullPathName(), loaded, &read, &profile), 0);
    EXPECT_FALSE (profile.hasIccInformation());
}

// FreeImage would copy a TIFF profile from memory libtiff has freed, so it decodes such files with
// the profile hidden from it: the pixels must come out as without a profile, and a damaged
// directory must fail cleanly.
TEST (ColourProfile, TiffWithAProfileDecodesLikeOneWithout)
{
    FreeImageLoader::initialise();
    auto folder = test::makeTempFolder ("icctiff");
    const auto bytes = makeProfileBytes ("Quill Embedded RGB");

    XImage image (16, 12, true);
    fillImage (image, juce::Colour (0xc0336699), nullptr);
    // One pixel per row is set on the diagonal, so rows that are swapped, flipped or shifted give
    // a difference. The 12 rows fit within the width of 16.
    for (int y = 0; y < 12; ++y)
        image.getLine (y)[y] = 0xff102030;

    auto withProfile = folder.getChildFile ("with.tif"), without = folder.getChildFile ("without.tif");
    ImageFileInfo info;
    info.profileToEmbed = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
    ASSERT_EQ (saveImageFile (&image, withProfile.getFullPathName(), &info), 0);
    ASSERT_EQ (saveImageFile (&image, without.getFullPathName()), 0);

    std::unique_ptr<XImage> a, b;
    ASSERT_EQ (loadImageFile (withProfile.getFullPathName(), a), 0);
    ASSERT_EQ (loadImageFile (without.getFullPathName(), b), 0);
    ASSERT_EQ (a->getWidth(), b->getWidth());
    ASSERT_EQ (a->getHeight(), b->getHeight());
    // Compared row by row at 4 bytes per pixel, so any padding between rows does not matter.
    for (int y = 0; y < a->getHeight(); ++y)
        EXPECT_EQ (std::memcmp (a->getLine (y), b->getLine (y), (size_t) a->getWidth() * 4), 0) << y;

    juce::MemoryBlock original;
    ASSERT_TRUE (withProfile.loadFileAsData (original));
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. They are read as
    // little-endian, which the "I" checked next confirms for this file.
    const auto ifd = juce::ByteOrder::littleEndianInt (static_cast<const char*> (original.getData()) + 4);
    ASSERT_EQ (static_cast<const char*> (original.getData())[0], 'I');

    struct Damage { const char* name; std::function<void (juce::MemoryBlock&)> apply; };
    // A directory starts with a 2-byte count followed by entries of 12 bytes, so cutting at ifd +
    // 20 ends inside the second entry. The later changes set the count to 65535, and set the top
    // byte of the offset so that it points far beyond the file.
    const Damage damages[] = {
        { "cut in the directory", [&] (juce::MemoryBlock& m) { m.setSize (ifd + 20); } },
        { "cut in the profile",   [&] (juce::MemoryBlock& m) { m.setSize (m.getSize() - bytes.getSize() / 2); } },
        { "huge entry count",     [&] (juce::MemoryBlock& m) { static_cast<juce::uint8*> (m.getData())[ifd] = 0xff; static_cast<juce::uint8*> (m.getData())[ifd + 1] = 0xff; } },
        { "directory past end",   [&] (juce::MemoryBlock& m) { static_cast<juce::uint8*> (m.getData())[7] = 0x7f; } },
    };

    for (auto& d : damages)
    {
        // Each damage is applied to a fresh copy, so the cases do not add up.
        auto copy = original;
        d.apply (copy);
        auto damaged = folder.getChildFile ("damaged.tif");
        ASSERT_TRUE (damaged.replaceWithData (copy.getData(), copy.getSize()));
        std::unique_ptr<XImage> loaded;
        ImageFileInfo read;
        CMM::QLMICCProfile profile;
        const int result = loadImageFile (damaged.getFullPathName(), loaded, &read, &profile);
        // Whether a damaged file still loads is left open. What must hold is that the answer 0
        // comes with an image and any other answer without one.
        EXPECT_EQ (result == 0, loaded != nullptr) << d.name;
    }
    folder.deleteRecursively();
}

TEST (ImageFileProfile, InsideALoadingContextEveryLoadOfAFileGetsItsProfile)
{
    ProfiledPictures pictures ("icc-context", "Quill Context RGB");
    auto withProfile = pictures.folder.getChildFile ("p.png"), plain = pictures.folder.getChildFile ("plain.png");
    ASSERT_EQ (pictures.save (withProfile, true), 0);
    ASSERT_EQ (pictures.save (plain, false), 0);

    // Declared outside the loop because it has to live across the first loads and the repeated
    // ones.
    ImageLoadingCtx context;
    for (auto& file : { withProfile, plain })
    {
        // These images and profiles end with each round, so the later loads cannot depend on them.
        std::unique_ptr<XImage> first;
        ImageFileInfo info;
        CMM::QLMICCProfile profile;
        ASSERT_EQ (loadImageFile (file.getFullPathName(), first, &info, &profile), 0) << file.getFileName();
    }
    // The files go: what follows comes from the context.
    withProfile.deleteFile();
    plain.deleteFile();

    std::unique_ptr<XImage> again;
    ImageFileInfo info;
    CMM::QLMICCProfile profile;
    // The path no longer exists on disk, so success means that the context kept the picture
    // together with its profile.
    ASSERT_EQ (loadImageFile (withProfile.getFullPathName(), again, &info, &profile), 0);
    EXPECT_TRUE (profile.hasIccInformation()) << "a picture served again keeps its profile";
    EXPECT_EQ (profile.getDescription(), juce::String ("Quill Context RGB"));
    EXPECT_EQ (profile.getProfileData (0), pictures.bytes);

    std::unique_ptr<XImage> plainAgain;
    // A new profile object, so that one left from the load before cannot hide what this load
    // delivers.
    CMM::QLMICCProfile none;
    ASSERT_EQ (loadImageFile (plain.getFullPathName(), plainAgain, &info, &none), 0);
    EXPECT_FALSE (none.hasIccInformation()) << "a file without a profile is not given another's";
}
