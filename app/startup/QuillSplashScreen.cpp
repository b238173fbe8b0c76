/*
 * Paints the start-up window in two steps, backdrop first and version line on top, and leaves its
 * end to the class library's timer or a mouse click. The window deletes itself, so it must be
 * created with new, and its destructor tells the owner that it has closed.
 */
#include "app/startup/QuillSplashScreen.h"
#include "app/startup/InstallHelpers.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    namespace
    {
        // An unknown name or undecodable data gives an invalid image, which callers test with
        // isValid().
        juce::Image loadBuiltInImage (const char* name)
        {
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource (name, data, size))
                return {};
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        }
    }

    QuillSplashScreen::QuillSplashScreen (std::function<void()> closing, int width, int height, int minimumMs)
        : juce::SplashScreen (title, width, height, true), onClosing (std::move (closing))
    {
        setOpaque (true);
        deleteAfterDelay (juce::RelativeTime::milliseconds (minimumMs), true);
    }

    QuillSplashScreen::~QuillSplashScreen()
    {
        // The class library's window has no closing hook: this is the moment it closes.
        if (auto closing = std::move (onClosing))
            closing();
    }

    juce::String QuillSplashScreen::getVersionLine()
    {
        return "Version " + juce::String (InstallHelpers::thisVersion) + " | 64 bit | "
               + "Quillmont team | 2024-2026 | GPL 3";
    }

    void QuillSplashScreen::paintBackdrop (juce::Graphics& g, int width, int height, int logoY)
    {
        g.fillAll (juce::Colour (0xff000000));
        if (auto texture = loadBuiltInImage ("BackgroundTexture.jpg"); texture.isValid())
        {
            g.setTiledImageFill (texture, 0, 0, 0.3f);
            g.fillRect (0, 0, width, height);
        }
        if (auto logo = loadBuiltInImage ("QLM3-logo.png"); logo.isValid())
        {
            // The tiled fill left the opacity at 0.3, which would also dim the logo.
            g.setOpacity (1.0f);
            g.drawImageAt (logo, (width - logo.getWidth()) / 2, logoY);
        }
    }

    void QuillSplashScreen::paint (juce::Graphics& g)
    {
        // At a height of 250 the logo starts at y = 50 and the text at 200 + 10 = 210, ending at
        // 240.
        const int w = getWidth(), h = getHeight();
        paintBackdrop (g, w, h, h / 5);
        g.setColour (juce::Colour (0xffd3d3d3));
        g.setFont (juce::Font (15.0f));
        g.drawText (getVersionLine(), 0, (4 * h) / 5 + 10, w, 30, juce::Justification::centredTop, true);
    }
}
