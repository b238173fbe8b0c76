#pragma once

#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    /** The source of a text object: built-in type 87, "Text Source Filter". Instead of loading a
        file it draws one line of text in a chosen font, size, scaling, kerning, style and colour,
        and the picture then goes through the image source's preparation (resize, rotation,
        profile) like any other. Of the image source's properties only "Rotation" and
        "Resize (%)" are shown.

        The text is laid out anew for every use with a Font and a glyph arrangement of the calling
        thread's own, so that tile workers and the message thread never share a layout. The font
        name is repaired (an uninstalled font becomes "<Sans-Serif>") in the stored properties
        only on the message thread; a render thread uses the repaired name without storing it.
    */
    class TextSourceFilter : public BaseImageSourceFilter
    {
    public:
        /** Positions of the ten text properties after the image source's thirteen. */
        enum TextPropertyIndex
        {
            textIndex = numBaseProperties, fontIndex, literalFontNameIndex, sizeIndex, horizontalScalingIndex,
            kerningIndex, boldIndex, italicIndex, textColourIndex, scalingIndex, numTextProperties
        };

        static constexpr int typeIndex = 87;

        /** What one layout gives: the font and text to draw, the box of the text (with one
            trailing space) in font units and the picture's size in pixels. */
        struct Layout
        {
            juce::Font font;
            juce::String text;
            juce::Colour colour;
            float boxWidth = 0, boxHeight = 0, ascent = 0;
            int width = 0, height = 0;
        };

        TextSourceFilter (const juce::String& name, const juce::String& description);
        ~TextSourceFilter() override;

        void declareProperties() override;

        /** A change of "Font" writes the chosen name into "Literal name of the font"; every
            change then rebuilds the picture as a change of "Rotation" does. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** No project: none. With a connected generator input: the request. Otherwise the text's
            size (at least 4 x 4) at the render scale times Resize, turned by Rotation. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** The text's picture: transparent, of the layout's size (each side at least 1). */
        int createTextImage (std::unique_ptr<XImage>& image);

        /** Draws the text so that its box fills the image; 1 for a missing image or one narrower
            or lower than 4 pixels, which stays untouched. */
        int drawText (XImage* image);

        /** The layout of the current properties. */
        Layout layOut();

        /** The installed typeface names, sorted ignoring case (read once per process). */
        static const juce::StringArray& getInstalledFontNames();

        /** "Reset" returns Scaling, Horizontal scaling, Kerning and Rotation to their defaults. */
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;

        int renderOwnImage (std::unique_ptr<XImage>& image) override  { return createTextImage (image); }
        void finishImage (XImage& image) override                       { drawText (&image); }

    private:
        juce::String resolveFontName();
        double doubleValue (int index);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSourceFilter)
    };
}
