/*
 * Moves images and text between XImage objects and the system clipboard. The free functions
 * convert to or from PNG bytes and hand them to whichever platform clipboard() picks for that
 * call. The X11 one runs xclip for a single image, uses the class library for text and makes one
 * joint offer for an image with its text. Whether an image is present is remembered between calls,
 * since each question starts a process.
 */
#include "shell/ClipboardImages.h"
#include "platform/ChildProcess.h"
#include "foundation/XImage.h"
#include "platform/ClipboardOffer.h"

namespace quill
{
    namespace
    {
        // The slot is looked up on every call, so a clipboard installed later takes over at once.
        // The X11 fallback is built on the first call even when another is installed; it makes no
        // display connection until hasImage runs.
        IClipboardPlatform& clipboard()
        {
            static XClipClipboard x11;
            auto* installed = ClipboardPlatform::get();
            return installed != nullptr ? *installed : x11;
        }

        const juce::StringArray xclip { "xclip", "-selection", "clipboard" };

        /** Runs xclip with the arguments; its whole output (binary safe) when asked. */
        bool runXclip (const juce::StringArray& extra, juce::MemoryBlock* output)
        {
            // A read waits for the clipboard's owner to answer, and xclip waits for ever: an owner
            // that is stuck or busy would hang the caller (the command states ask at every
            // refresh). Reads get five seconds through coreutils' timeout; writes only take the
            // ownership and must leave xclip's serving child alone.
            juce::StringArray args;
            if (output != nullptr && juce::File ("/usr/bin/timeout").existsAsFile())
                args.addArray ({ "/usr/bin/timeout", "-k", "1", "5" });
            // A read of the targets becomes: timeout -k 1 5 xclip -selection clipboard -t TARGETS
            // -o. If xclip ignores the stop after five seconds, it is killed one second later.
            args.addArray (xclip);
            args.addArray (extra);
            quill::platform::ChildProcess process;
            if (! process.start (args, output != nullptr ? quill::platform::ChildProcess::wantStdOut : 0))
                return false;
            if (output != nullptr)
            {
                char buffer[8192];
                // The pipe is emptied before the wait below: a child with more output than the
                // pipe holds would block on writing and not exit.
                for (;;)
                {
                    const int n = process.readProcessOutput (buffer, sizeof (buffer));
                    if (n <= 0)
                        break;
                    output->append (buffer, (size_t) n);
                }
            }
            // An expired timeout exits with 124 and so counts as a failure. Output read up to then
            // stays in the block, so callers must test the result first.
            return process.waitForProcessToFinish (5000) && process.getExitCode() == 0;
        }
    }

    bool XClipClipboard::putImage (const juce::MemoryBlock& png)
    {
        // The file must last while xclip reads it: runXclip returns once that process has ended or
        // the wait has run out, and only then does temp delete the file.
        juce::TemporaryFile temp (".png");
        if (! temp.getFile().replaceWithData (png.getData(), png.getSize()))
            return false;
        return runXclip ({ "-t", "image/png", "-i", temp.getFile().getFullPathName() }, nullptr);
    }

    bool XClipClipboard::getImage (juce::MemoryBlock& png)
    {
        // runXclip appends, so bytes left in the caller's block would end up in front of the PNG.
        png.reset();
        return hasImage() && runXclip ({ "-t", "image/png", "-o" }, &png) && png.getSize() > 0;
    }

    XClipClipboard::XClipClipboard() = default;
    XClipClipboard::~XClipClipboard() = default;

    bool XClipClipboard::hasImage()
    {
        // The display connection is made on first use, on the thread that asks.
        if (ownerWatch == nullptr)
            ownerWatch = std::make_unique<platform::ClipboardOwnerWatch>();

        // The watch is asked first, so it gets its look even while no answer is known. Ten calls
        // without a change cost one query; a failed query is kept as false until the next change.
        if (ownerWatch->changedSinceLastLook() || ! knownHasImage.has_value())
            knownHasImage = queryImage();

        return *knownHasImage;
    }

    bool XClipClipboard::queryImage()
    {
        ++imageQueries;
        juce::MemoryBlock targets;
        return runXclip ({ "-t", "TARGETS", "-o" }, &targets) && targets.toString().contains ("image/png");
    }

    void XClipClipboard::putText (const juce::String& text)   { juce::SystemClipboard::copyTextToClipboard (text); }
    juce::String XClipClipboard::getText()                    { return juce::SystemClipboard::getTextFromClipboard(); }

    bool XClipClipboard::putImageAndText (const juce::MemoryBlock& png, const juce::String& text)
    {
        // Forgets the answer, so the next hasImage asks again whatever the watch reports.
        knownHasImage.reset();
        // The length is passed along because PNG data contains zero bytes, where a plain C string
        // would end.
        return platform::offerClipboard ({ { "image/png", std::string (static_cast<const char*> (png.getData()), png.getSize()) },
                                           { "UTF8_STRING", text.toStdString() } });
    }

    //==============================================================================
    std::unique_ptr<XImage> bitmapToImage (const juce::Image& bitmap)
    {
        if (! bitmap.isValid() || bitmap.getWidth() <= 0 || bitmap.getHeight() <= 0)
            return nullptr;
        auto image = std::make_unique<XImage> (bitmap.getWidth(), bitmap.getHeight(), true);
        const juce::Image::BitmapData data (bitmap, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < bitmap.getHeight(); ++y)
        {
            auto* line = image->getLine (y);
            // Only the alpha is replaced: half transparent red, 0x80ff0000, becomes 0xffff0000 and
            // is not darkened.
            for (int x = 0; x < bitmap.getWidth(); ++x)
                line[x] = data.getPixelColour (x, y).withAlpha ((juce::uint8) 255).getARGB();
        }
        return image;
    }

    namespace
    {
        /** The image's colours without alpha as PNG bytes; empty for an empty image. */
        juce::MemoryBlock encodeOpaquePng (const XImage* image)
        {
            if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
                return {};
            juce::Image rgb (juce::Image::RGB, image->getWidth(), image->getHeight(), false);
            const auto source = image->getImage();
            for (int y = 0; y < image->getHeight(); ++y)
                for (int x = 0; x < image->getWidth(); ++x)
                    rgb.setPixelAt (x, y, source.getPixelAt (x, y).withAlpha ((juce::uint8) 255));

            juce::MemoryOutputStream out;
            juce::PNGImageFormat png;
            return png.writeImageToStream (rgb, out) ? out.getMemoryBlock() : juce::MemoryBlock();
        }
    }

    void copyImageToClipboard (const XImage* image)
    {
        const auto png = encodeOpaquePng (image);
        if (png.getSize() > 0)
            clipboard().putImage (png);
    }

    void copyImageAndTextToClipboard (const XImage& image, const juce::String& text)
    {
        const auto png = encodeOpaquePng (&image);
        if (png.getSize() > 0)
            clipboard().putImageAndText (png, text);
    }

    void copyTextToClipboard (const juce::String& text)   { clipboard().putText (text); }
    bool clipboardHasImage()                              { return clipboard().hasImage(); }
    bool clipboardHasText()                               { return clipboard().getText().isNotEmpty(); }

    bool getClipboardText (juce::String& text)
    {
        text = clipboard().getText();
        return text.isNotEmpty();
    }

    std::unique_ptr<XImage> getImageFromClipboard()
    {
        juce::MemoryBlock png;
        if (! clipboard().getImage (png))
            return nullptr;
        // Bytes that cannot be decoded give an invalid image, which bitmapToImage turns into null.
        return bitmapToImage (juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()));
    }
}
