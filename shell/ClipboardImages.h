#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include "platform/ClipboardOwnerWatch.h"
#include <memory>
#include <optional>

namespace quill
{
    class XImage;

    /** The system clipboard as the image functions use it: an image travels as PNG bytes. */
    class IClipboardPlatform
    {
    public:
        virtual ~IClipboardPlatform() = default;
        virtual bool putImage (const juce::MemoryBlock& png) = 0;
        /** False when the clipboard offers no image. */
        virtual bool getImage (juce::MemoryBlock& png) = 0;
        virtual bool hasImage() = 0;
        virtual void putText (const juce::String& text) = 0;
        virtual juce::String getText() = 0;
        /** Offers the PNG and the text in one ownership of the clipboard, so that a reader gets
            either form. False when nothing could be offered. */
        virtual bool putImageAndText (const juce::MemoryBlock& png, const juce::String& text) = 0;
    };

    /** The X11 clipboard through the "xclip" tool (started with an argument array, never a shell)
        for images and the class library's system clipboard for text. Fails quietly without xclip.
        Whether it holds an image is asked of xclip only after the clipboard changed hands (the
        command states ask at every menu and toolbar refresh). */
    class XClipClipboard : public IClipboardPlatform
    {
    public:
        XClipClipboard();
        ~XClipClipboard() override;

        bool putImage (const juce::MemoryBlock& png) override;
        bool getImage (juce::MemoryBlock& png) override;
        bool hasImage() override;
        void putText (const juce::String& text) override;
        juce::String getText() override;
        bool putImageAndText (const juce::MemoryBlock& png, const juce::String& text) override;

        /** How many times hasImage asked xclip. */
        int getNumImageQueries() const noexcept       { return imageQueries; }

    private:
        bool queryImage();

        std::unique_ptr<platform::ClipboardOwnerWatch> ownerWatch;
        std::optional<bool> knownHasImage;
        int imageQueries = 0;
    };

    /** A clipboard in memory (tests, and a program without a display). */
    class InMemoryClipboard : public IClipboardPlatform
    {
    public:
        bool putImage (const juce::MemoryBlock& png) override     { image = png; text = {}; return true; }
        bool getImage (juce::MemoryBlock& png) override           { png = image; return image.getSize() > 0; }
        bool hasImage() override                                  { return image.getSize() > 0; }
        void putText (const juce::String& t) override             { text = t; image.reset(); }
        juce::String getText() override                           { return text; }
        bool putImageAndText (const juce::MemoryBlock& png, const juce::String& t) override  { image = png; text = t; return true; }

        juce::MemoryBlock image;
        juce::String text;
    };

    /** The installed clipboard; without one the X11 clipboard is used. */
    struct ClipboardPlatform : ServiceSlot<ClipboardPlatform, IClipboardPlatform> {};

    /** Puts the image's colours on the clipboard without alpha; nothing for a null image. */
    void copyImageToClipboard (const XImage* image);
    void copyTextToClipboard (const juce::String& text);
    /** The image's colours as a bitmap and the text, both offered at once; nothing for a null image. */
    void copyImageAndTextToClipboard (const XImage& image, const juce::String& text);
    bool clipboardHasImage();
    bool clipboardHasText();
    /** True when the clipboard held non-empty text. */
    bool getClipboardText (juce::String& text);
    /** The clipboard's image, opaque; null when it holds none. */
    std::unique_ptr<XImage> getImageFromClipboard();
    /** An opaque copy of the bitmap's colours; null without positive width and height. */
    std::unique_ptr<XImage> bitmapToImage (const juce::Image& bitmap);
}
