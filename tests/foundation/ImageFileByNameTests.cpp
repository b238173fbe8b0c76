/*
 * Loads pictures by path when the file may no longer be there. Each test gets a temporary project
 * folder and registers it with the loader, so that loadImageFileByName can fall back from the
 * given path to the project's folders or to the embedded resources. The tests then check the
 * returned code, the image, the record and the path where the file was found.
 */
#include "foundation/FileFinder.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    struct ByName : ::testing::Test
    {
        void SetUp() override
        {
            FreeImageLoader::initialise();
            projectFolder = test::makeTempFolder ("project");
            // The provider calls back into this fixture for the folder, so it must not stay
            // registered beyond the test.
            provider.emplace ([this] { return projectFolder; });
        }
        void TearDown() override
        {
            // The registration ends before the folder is deleted, so no lookup is sent to a folder
            // that is gone.
            provider.reset();
            projectFolder.deleteRecursively();
        }

        // Writes an orange picture, creating the folder above it first, and returns the file so
        // that a test can keep its path.
        juce::File saveImage (const juce::File& file, int w, int h)
        {
            file.getParentDirectory().createDirectory();
            XImage image (w, h, true);
            fillImage (image, juce::Colours::orange, nullptr);
            EXPECT_EQ (saveImageFile (&image, file.getFullPathName()), 0);
            return file;
        }

        juce::File projectFolder;
        std::optional<FreeImageLoader::ProjectFolderProvider::Scoped> provider;
    };
}

TEST_F (ByName, AMovedFileIsFoundBesideTheProject)
{
    // The random name keeps earlier files and embedded resources from answering the lookup.
    const auto name = "moved-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".png";
    const auto there = saveImage (projectFolder.getChildFile ("images").getChildFile (name), 7, 5);
    const auto gone = juce::File ("/nonexistent-folder/" + name);

    std::unique_ptr<XImage> image;
    juce::String foundPath;
    ImageFileInfo foundInfo;
    ASSERT_EQ (loadImageFileByName (gone.getFullPathName(), image, &foundInfo, &foundPath), 0);
    EXPECT_EQ (image->getWidth(), 7);
    EXPECT_EQ (foundInfo.height, 5) << "the record is filled from the found file";
    EXPECT_EQ (foundPath, there.getFullPathName()) << "found in a folder below the project's";

    // The folder of the path as given becomes a search folder.
    EXPECT_GE (FileFinder::getInstance()->indexOfUserPath ("/nonexistent-folder"), 0);

    // A file that is where the path says is loaded from there, with its record.
    std::unique_ptr<XImage> direct;
    ImageFileInfo info;
    ASSERT_EQ (loadImageFileByName (there.getFullPathName(), direct, &info), 0);
    EXPECT_EQ (info.width, 7);
    EXPECT_TRUE (info.hasFlag (ImageFileInfo::widthSet));
}

TEST_F (ByName, EmbeddedPicturesAndMisses)
{
    // The program's own sample photograph is embedded: found without a folder on disk.
    std::unique_ptr<XImage> sample;
    // Starts with text in it, to show that an embedded hit empties the path and does not merely
    // leave it alone.
    juce::String foundPath = "unchanged?";
    ASSERT_EQ (loadImageFileByName ("/nowhere/sample.jpg", sample, nullptr, &foundPath), 0);
    EXPECT_GT (sample->getWidth(), 0);
    EXPECT_TRUE (foundPath.isEmpty()) << "an embedded resource has no path";

    std::unique_ptr<XImage> none;
    // An empty path has its own answer, 13, distinct from the 1 for a picture that was not found.
    EXPECT_EQ (loadImageFileByName ("", none), 13);

    // Found nowhere: on a worker thread the finder never asks, and the answer is 1.
    int result = -1;
    // Joined at once, so result and none can be read here without further locking.
    std::thread ([&] { result = loadImageFileByName ("/nowhere/never-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".png", none); }).join();
    EXPECT_EQ (result, 1);
    EXPECT_EQ (none, nullptr);
}
