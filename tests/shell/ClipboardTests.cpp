// Images and text through the clipboard (the in-memory clipboard stands in for the system's).

#include "shell/ClipboardImages.h"
#include "platform/ChildProcess.h"
#include "foundation/XImage.h"
#include "platform/ClipboardOffer.h"
#include "tests/kit/PrivateDisplay.h"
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
        const PrivateDisplay display;
        XClipClipboard x11;
        platform::ClipboardOwnerWatch probe;
        if (! display.isRunning() || ! probe.isWatching() || ! juce::File ("/usr/bin/xclip").existsAsFile())
            GTEST_SKIP() << "no Xvfb, no fixes extension, or no xclip";

        juce::Image first (juce::Image::RGB, 2, 2, true);
        juce::MemoryOutputStream firstPng;
        juce::PNGImageFormat().writeImageToStream (first, firstPng);
        ASSERT_TRUE (x11.putImage (firstPng.getMemoryBlock()));
        for (int i = 0; i < 50 && ! x11.hasImage(); ++i)
            juce::Thread::sleep (20);
        juce::Thread::sleep (200);   // the ownership change may reach the watch after xclip answered
        x11.hasImage();
        const int asked = x11.getNumImageQueries();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE (x11.hasImage());
        EXPECT_EQ (x11.getNumImageQueries(), asked) << "no change, no process";

        juce::Image picture (juce::Image::RGB, 4, 4, true);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        const int beforeCopy = x11.getNumImageQueries();
        ASSERT_TRUE (x11.putImage (png.getMemoryBlock()));

        // The owner's change reaches the watch through the server: give it a moment.
        for (int i = 0; i < 50 && x11.getNumImageQueries() == beforeCopy; ++i)
        {
            x11.hasImage();
            juce::Thread::sleep (20);
        }
        EXPECT_GT (x11.getNumImageQueries(), beforeCopy) << "a copy makes the clipboard be asked again";
    }

    // A bitmap and a text offered at once: a reader of either form gets it from the one owner.
    TEST (Clipboard, ImageAndTextAreOfferedInOneOwnership)
    {
        InMemoryClipboard memory;
        {
            const ClipboardPlatform::Scoped installed (memory);
            copyImageAndTextToClipboard (XImage (3, 2, true), "<alphamap/>");
            EXPECT_TRUE (clipboardHasImage());
            juce::String text;
            EXPECT_TRUE (getClipboardText (text));
            EXPECT_EQ (text, "<alphamap/>");
        }

        const PrivateDisplay display;
        XClipClipboard x11;
        if (! display.isRunning() || ! juce::File ("/usr/bin/xclip").existsAsFile())
            GTEST_SKIP() << "no Xvfb or no xclip";
        juce::Image picture (juce::Image::RGB, 5, 3, true);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        const juce::String text = juce::CharPointer_UTF8 ("<alphamap name=\"\xc3\xa9t\xc3\xa9\"/>");
        ASSERT_TRUE (x11.putImageAndText (png.getMemoryBlock(), text));

        auto read = [] (const char* target)
        {
            quill::platform::ChildProcess xclip;
            juce::MemoryBlock out;
            if (xclip.start (juce::StringArray { "xclip", "-selection", "clipboard", "-t", target, "-o" }))
            {
                char buffer[4096];
                for (int n; (n = xclip.readProcessOutput (buffer, sizeof (buffer))) > 0;)
                    out.append (buffer, (size_t) n);
                xclip.waitForProcessToFinish (5000);
            }
            return out;
        };
        const auto targets = read ("TARGETS").toString();
        const auto image = read ("image/png");
        const auto utf8 = read ("UTF8_STRING");
        EXPECT_TRUE (targets.contains ("image/png") && targets.contains ("UTF8_STRING")) << targets;
        EXPECT_EQ (image, png.getMemoryBlock());
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) utf8.getData(), (int) utf8.getSize()), text);
        platform::withdrawClipboardOffer();
    }
}

namespace quill::test
{
    // A clipboard owner that never answers (a stopped program) must not hang the one who asks:
    // the command states ask at every refresh.
    TEST (Clipboard, AnOwnerThatNeverAnswersDoesNotHangTheQuestion)
    {
        // On a display of its own: a stopped owner on the shared one would hold up every other
        // test program's clipboard question meanwhile.
        const PrivateDisplay display;
        if (! display.isRunning() || ! juce::File ("/usr/bin/xclip").existsAsFile() || ! juce::File ("/usr/bin/timeout").existsAsFile())
            GTEST_SKIP() << "no Xvfb, xclip or timeout";

        const auto text = juce::File::createTempFile (".txt");
        text.replaceWithText ("held");
        auto* started = popen (("xclip -quiet -selection clipboard -i '" + text.getFullPathName() + "' >/dev/null 2>&1 & echo $!")
                                   .toRawUTF8(), "r");
        ASSERT_NE (started, nullptr);
        char pid[32] = {};
        ASSERT_NE (fgets (pid, sizeof (pid), started), nullptr);
        pclose (started);
        const juce::String owner = juce::String (pid).trim();
        juce::Thread::sleep (300);                                   // it takes the clipboard
        std::system (("kill -STOP " + owner).toRawUTF8());

        XClipClipboard x11;
        const auto t0 = juce::Time::getMillisecondCounter();
        x11.hasImage();                                              // asks the stopped owner
        const auto waited = juce::Time::getMillisecondCounter() - t0;

        std::system (("kill -CONT " + owner + "; kill " + owner).toRawUTF8());
        text.deleteFile();
        EXPECT_LT (waited, 30000u) << "the question came back";
    }
}
