// Images and text through the clipboard (the in-memory clipboard stands in for the system's).

#include "shell/ClipboardImages.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>

namespace quill::test
{
    TEST (Clipboard, ImagesTravelOpaqueAndTextIsNoImage)
    {
        InMemoryClipboard memory;
        const ClipboardPlatform::Scoped installed (memory);

        XImage image (2, 1, true);
        image.getLine (0)[0] = 0xff204060;
        image.getLine (0)[1] = 0x80102030;   // half transparent, premultiplied: colour 0x204060
        copyImageToClipboard (&image);
        ASSERT_TRUE (clipboardHasImage());

        auto pasted = getImageFromClipboard();
        ASSERT_NE (nullptr, pasted);
        EXPECT_EQ (0xff204060u, pasted->getLine (0)[0]);
        EXPECT_EQ (0xffu, pasted->getLine (0)[1] >> 24) << "pasted images are opaque";
        EXPECT_NEAR (0x20, (int) ((pasted->getLine (0)[1] >> 16) & 0xff), 2) << "the colour without its alpha";

        copyImageToClipboard (nullptr);
        EXPECT_TRUE (clipboardHasImage()) << "a null image changes nothing";

        copyTextToClipboard ("words");
        EXPECT_FALSE (clipboardHasImage());
        EXPECT_EQ (nullptr, getImageFromClipboard());
        juce::String text;
        EXPECT_TRUE (getClipboardText (text));
        EXPECT_EQ ("words", text);

        EXPECT_EQ (nullptr, bitmapToImage ({}));
    }
}
