#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include "app/savedialog/JPegOptions.h"
#include "app/savedialog/PSDExportGUI.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScopedFolderLock.h"

using namespace quill;
using namespace quill::test;

namespace
{
    [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment);

    /** The dialog in the program's look, its texts in the pinned typeface, over a fixed folder. */
    class SaveDialogScreenshot : public SaveDialogTest
    {
    protected:
        SaveDialogScreenshot()
        {
            AppSettings::set ("saveimage.psdoptions.exportmode", 0);   // the mode is shared by the whole program
            fixed.deleteRecursively();
            fixed.getChildFile ("Sketches").createDirectory();
            fixed.getChildFile ("harbour.png").replaceWithText ("x");
            fixed.getChildFile ("portrait.png").replaceWithText ("x");
            fixed.getChildFile ("notes.txt").replaceWithText ("x");

            // The list shows the dates.
            const juce::Time stamp (2024, 4, 12, 10, 30);
            for (auto& f : fixed.findChildFiles (juce::File::findFilesAndDirectories, false))
                f.setLastModificationTime (stamp);
        }

        ~SaveDialogScreenshot() override
        {
            dialog.reset();
            fixed.deleteRecursively();
        }

        /** A dialog of the type, its name "harbour" in the fixed folder, the preview rendered. */
        SaveDialogEx& prepare (const juce::String& extension, int flags = SaveDialogEx::objectBeingSaved)
        {
            auto& d = makeDialog (flags);
            d.selectOrAddFolder (fixed.getFullPathName(), true, false);
            d.selectType (typeOf (types, extension));
            d.getNameField().setText ("harbour", false);
            d.getInternals().setImage (nullptr, 0);
            queue.finishNext (juce::Colour (0xff3070a0));
            return d;
        }

        ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinnedLook;
        const juce::File fixed { juce::File ("/tmp/quillmont-savedialog-screens") };
        const ScopedFolderLock fixedLock { fixed };   // before the constructor fills it, after the destructor empties it
    };
}

TEST_F (SaveDialogScreenshot, JpegPageWithTheSizeOfThePreview)
{
    auto& d = prepare (".jpg");
    auto& jpeg = dynamic_cast<JPegOptions&> (*d.getCurrentPage());
    EXPECT_EQ (jpeg.getQualitySlider().getValue(), 80.0);
    EXPECT_TRUE (jpeg.getSizeLabel().getText().startsWith ("File size is "));
    EXPECT_TRUE (jpeg.getProfileWidget().getIntentList().isVisible());
    EXPECT_EQ (d.getHeight(), 285);
    expectPicture (d, "savedialog", "jpeg-page", PictureBackground::none);
}

TEST_F (SaveDialogScreenshot, TiffPsdAndProjectTypes)
{
    struct Case { const char* extension; const char* golden; int height; };
    for (auto c : { Case { ".tif", "tiff-page", 225 }, Case { ".psd", "psd-page", 255 }, Case { ".prj", "project-type", 130 } })
    {
        auto& d = prepare (c.extension);
        EXPECT_EQ (d.getHeight(), c.height) << c.extension;
        expectPicture (d, "savedialog", c.golden, PictureBackground::none);
    }
}

TEST_F (SaveDialogScreenshot, PreviewNoticesAndTheBrowser)
{
    auto& d = prepare (".png", SaveDialogEx::objectBeingSaved | SaveDialogEx::imageIsPreview | SaveDialogEx::smallerThanInput);
    d.getExpander().setState (ExpanderButton::expanded, true);

    // The listing runs on the browser's own thread.
    auto* list = dynamic_cast<juce::ListBox*> (d.getBrowser().getDisplayComponent());
    ASSERT_NE (list, nullptr);
    for (int i = 0; i < 100 && (list->getModel() == nullptr || list->getModel()->getNumRows() < 3); ++i)
        pump (20);
    pump (100);
    ASSERT_EQ (list->getModel()->getNumRows(), 3);   // the folder and the two PNG files, not the text file

    EXPECT_EQ (d.getHeight(), 165 + 255 + 110);
    expectPicture (d, "savedialog", "notices-and-browser", PictureBackground::none);
}
