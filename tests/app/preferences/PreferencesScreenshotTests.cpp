// Screenshots of the preferences dialog under the virtual display, in the program's look and feel
// with its texts in the pinned typeface. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/preferences.

#include "tests/app/preferences/PreferencesFixture.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "imagecache/ImageCacheManager.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScopedFolderLock.h"

namespace quill::test
{
    namespace
    {
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

        class PreferencesScreens : public PreferencesTest
        {
        protected:
            PreferencesScreens()
            {
                ImageCacheManager::getInstance()->setMemoryPercent (40);
                ImageCacheManager::getInstance()->setCachePath ("/tmp/quillmont-cache");
            }

            ~PreferencesScreens() override
            {
                ImageCacheManager::getInstance()->setCachePath ({});
            }

            // The pages show the tile's path and the cache folder: fixed folders, one process at a time.
            const ScopedFolderLock screensLock { juce::File ("/tmp/quillmont-screens") };
            ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinnedLook;
        };
    }

    TEST_F (PreferencesScreens, EachTab)
    {
        // A tiled picture behind the canvas, so that the page shows its image controls and preview.
        const juce::File tile ("/tmp/quillmont-screens/tile.png");
        tile.getParentDirectory().createDirectory();
        {
            juce::Image image (juce::Image::ARGB, 40, 30, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::darkcyan);
            g.setColour (juce::Colours::orange);
            g.fillEllipse (5, 5, 20, 20);
            tile.deleteFile();
            juce::FileOutputStream out (tile);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        canvas().setBackgroundType (IRenderCanvasSetup::tiledImageBackground);
        canvas().setBackgroundSource (tile, nullptr);

        const char* names[] { "canvas-setup", "render-settings", "image-cache", "general-settings" };
        for (int tab = 0; tab < 4; ++tab)
        {
            PreferencesDialog dialog (tab);
            expectPicture (dialog, "preferences", names[tab], PictureBackground::windowColour);
        }
        tile.getParentDirectory().deleteRecursively();
    }
}
