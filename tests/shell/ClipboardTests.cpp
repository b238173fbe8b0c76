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

    // The X11 clipboard asks xclip what it holds only after the clipboard changed hands.
    TEST (Clipboard, TheSystemClipboardIsAskedAgainOnlyAfterItChangedHands)
    {
        XClipClipboard x11;
        platform::ClipboardOwnerWatch probe;
        if (! probe.isWatching() || juce::File ("/usr/bin/xclip").existsAsFile() == false)
            GTEST_SKIP() << "no display with the fixes extension, or no xclip";

        // The display may be shared with other test programs: a copy of theirs in between would
        // rightly make the clipboard be asked again, so the count is checked only without one.
        x11.putText ("before");   // a clipboard that holds no picture
        const bool first = x11.hasImage();
        EXPECT_FALSE (first);
        probe.changedSinceLastLook();
        const int asked = x11.getNumImageQueries();
        for (int i = 0; i < 5; ++i)
            x11.hasImage();
        if (! probe.changedSinceLastLook())
            EXPECT_EQ (x11.getNumImageQueries(), asked) << "no change, no process";

        juce::Image picture (juce::Image::RGB, 4, 4, true);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        ASSERT_TRUE (x11.putImage (png.getMemoryBlock()));

        // The owner's change reaches the watch through the server: give it a moment.
        bool holdsImage = false;
        for (int i = 0; i < 50 && ! holdsImage; ++i)
        {
            holdsImage = x11.hasImage();
            if (! holdsImage)
                juce::Thread::sleep (20);
        }
        EXPECT_TRUE (holdsImage);
        EXPECT_GT (x11.getNumImageQueries(), asked);
    }
}
