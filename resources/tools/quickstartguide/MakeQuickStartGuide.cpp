// Draws the quick-start guide's page and the two images that give its zones their sizes:
//
//     build/resources/quill_make_quickstart_guide resources/data/040-quickstart
//
// writes Quick-Start-Guide-EN.png (the page, 1179 x 750), Quick-Start-Guide-DontShow-EN.png
// (392 x 35) and Quick-Start-Guide-Close-EN.png (170 x 36). Texts are drawn in DejaVu Sans from
// Debian's fonts-dejavu-core so that the pages come out the same on every machine. Other
// languages fall back to the English page.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // The button sizes serve twice, for the buttons painted on the page and for the separate zone
    // images, so changing them here keeps both in step.
    const int pageWidth = 1179, pageHeight = 750;
    const int dontShowWidth = 392, dontShowHeight = 35, closeWidth = 170, closeHeight = 36;
    const juce::Colour ink (0xff283040), accent (0xffeb8c28), paper (0xfff4f2ee), band (0xffd3d3d3);

    // The weight comes from the typeface passed in; `bold` merely widens the letter spacing by one
    // percent of the font height.
    juce::Font font (juce::Typeface::Ptr face, float height, bool bold = false)
    {
        juce::Font f (face);
        f.setHeight (height);
        if (bold)
            f.setExtraKerningFactor (0.01f);
        return f;
    }

    // The fill is inset by one pixel on each side, which keeps its smoothed edge within the area:
    // a 170 x 36 button gets a 168 x 34 shape. The text is centred in the full area.
    void drawButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, juce::Typeface::Ptr face, juce::Colour fill)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area.toFloat().reduced (1.0f), 6.0f);
        g.setColour (juce::Colours::white);
        g.setFont (font (face, 19.0f));
        g.drawText (text, area, juce::Justification::centred);
    }

    juce::Image drawPage (juce::Typeface::Ptr regular, juce::Typeface::Ptr bold)
    {
        juce::Image page (juce::Image::ARGB, pageWidth, pageHeight, true);
        juce::Graphics g (page);
        g.fillAll (paper);

        g.setColour (accent);
        g.fillRect (0, 0, pageWidth, 8);
        g.setColour (ink);
        g.setFont (font (bold, 44.0f));
        g.drawText ("Quick Start Guide", 60, 40, pageWidth - 120, 60, juce::Justification::centredLeft);
        g.setFont (font (regular, 22.0f));
        g.drawText ("Turn a photograph into artwork in three steps.", 60, 100, pageWidth - 120, 34, juce::Justification::centredLeft);

        struct Step { const char* title; const char* text; };
        const Step steps[] = {
            { "Load a photograph", "Choose File > Load Image..., or drop an image file onto this page." },
            { "Pick a style", "Click a style in the style browser on the right; the preview shows it at once." },
            { "Adjust and render", "Tune the style's properties, then choose Render > Render and save the result." },
        };
        for (int i = 0; i < 3; ++i)
        {
            // Steps are 150 pixels apart, with tops at 180, 330 and 480. The last circle ends at
            // 560, clear of the band that starts at 714.
            const int top = 180 + i * 150;
            g.setColour (accent);
            g.fillEllipse (60.0f, (float) top, 80.0f, 80.0f);
            g.setColour (juce::Colours::white);
            g.setFont (font (bold, 46.0f));
            g.drawText (juce::String (i + 1), 60, top, 80, 80, juce::Justification::centred);

            g.setColour (ink);
            g.setFont (font (bold, 30.0f));
            // Text begins 30 pixels right of the circle (60 + 80 + 30 = 170). Its width of 1179 -
            // 230 = 949 ends at 1119, leaving the same 60 pixel margin as on the left.
            g.drawText (steps[i].title, 170, top + 2, pageWidth - 230, 40, juce::Justification::centredLeft);
            g.setFont (font (regular, 22.0f));
            g.drawText (steps[i].text, 170, top + 44, pageWidth - 230, 34, juce::Justification::centredLeft);
        }

        // The band is painted before the buttons, which lie on top of it. Its height of 36 equals
        // closeHeight, so a taller button needs a taller band here too.
        g.setColour (band);
        g.fillRect (0, pageHeight - 36, pageWidth, 36);
        drawButton (g, { 0, pageHeight - dontShowHeight, dontShowWidth, dontShowHeight }, "Don't show this page again", regular, ink.withAlpha (0.75f));
        // Both buttons sit flush with the bottom corners; this one starts at x = 1009, y = 714.
        drawButton (g, { pageWidth - closeWidth, pageHeight - closeHeight, closeWidth, closeHeight }, "Close", regular, accent);
        return page;
    }

    // The image is created cleared, so the half-transparent white blends over nothing and the
    // result keeps its alpha.
    juce::Image zone (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white.withAlpha (0.5f));
        return image;
    }

    bool write (const juce::Image& image, const juce::File& file)
    {
        // A FileOutputStream opened on an existing file writes at its end, so without the deletion
        // a second run would append the new PNG to the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    juce::Typeface::Ptr load (const char* path)
    {
        juce::MemoryBlock data;
        // An unreadable font file gives null, which main turns into exit code 1 before anything is
        // drawn.
        if (! juce::File (path).loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Declared ahead of the typefaces so that JUCE is running before they are created and shuts
    // down after they are released.
    juce::ScopedJuceInitialiser_GUI juce;
    auto regular = load ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto bold = load ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (regular == nullptr || bold == nullptr)
    {
        std::fprintf (stderr, "DejaVu Sans is missing (fonts-dejavu-core)\n");
        return 1;
    }
    // A relative argument is resolved against the working directory; an absolute one is taken as
    // it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    // The chain stops at the first failed write, so later images are then not written, and files
    // already written stay in place.
    const bool ok = write (drawPage (regular, bold), folder.getChildFile ("Quick-Start-Guide-EN.png"))
                 && write (zone (dontShowWidth, dontShowHeight), folder.getChildFile ("Quick-Start-Guide-DontShow-EN.png"))
                 && write (zone (closeWidth, closeHeight), folder.getChildFile ("Quick-Start-Guide-Close-EN.png"));
    return ok ? 0 : 1;
}
