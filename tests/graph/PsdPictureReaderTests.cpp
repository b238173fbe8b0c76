// Image files that are PSD files are read by the program's own PSD reader, which the engine's
// services put in place of the image-file library's.

#include "foundation/ImageFile.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/TestImages.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (PsdPictures, APsdImageFileIsTheMergedPictureOfTheProgramsReader)
{
    FreeImageLoader::initialise();
    ASSERT_NE (PsdPictureReader::get(), nullptr) << "installed with the engine's services";

    const auto psd = juce::File (QUILL_TEST_DATA).getChildFile ("psd/gimp_layers.psd");
    std::unique_ptr<XImage> viaImageFiles, merged;
    ImageFileInfo info;
    ASSERT_EQ (loadImageFile (psd.getFullPathName(), viaImageFiles, &info), 0);
    ASSERT_NE (viaImageFiles, nullptr);
    EXPECT_TRUE (info.hasFlag (ImageFileInfo::widthSet));
    EXPECT_EQ (info.width, viaImageFiles->getWidth());

    merged = PsdPictureReader::get()->readMergedPicture (psd.getFullPathName(), nullptr);
    ASSERT_NE (merged, nullptr);
    EXPECT_TRUE (test::imagesEqual (*viaImageFiles, *merged));

    // The indexed file that made the image-file library copy a negative length: refused or read,
    // by our reader, never by that library (whose fault box the scripted dialogs answer).
    test::ScriptedDialogService dialogs;
    ScopedDialogService dialogScope { dialogs };
    std::unique_ptr<XImage> hostile;
    CMM::ICCProfileImpl::Ptr profile (new CMM::QLMICCProfile());
    const int result = loadImageFile (juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile/freeimage-indexed-psd-segv-imagemagick.psd")
                                          .getFullPathName(), hostile, &info, profile.get());
    EXPECT_TRUE (result == 0 ? hostile != nullptr : hostile == nullptr);
}
