/*
 * Renders one line of text as an image source. layOut turns the properties into a font, an
 * unscaled text box and a pixel size; createTextImage allocates a picture of that size, and
 * drawText stretches the box over whatever picture it is given. getInputAreaForOutputArea derives
 * its area from the same layout, so sizes announced and sizes drawn have one origin. Changes of
 * the text's own properties and the Reset action store the new source size first and then let the
 * base class rebuild the turn. Layout may run on tile workers as well as the message thread, and
 * only the latter repairs the stored font name or updates size-dependent filters.
 */
#include "graph/sources/TextSourceFilter.h"
#include "graph/GraphManager.h"
#include "graph/RenderTargetContext.h"
#include "graph/RenderSuspendGuard.h"
#include "model/filter/FilterRenderEnvironment.h"
#include <cmath>

namespace quill
{
    namespace
    {
        const char* const defaultText = "New Text Object";

        /** The font chooser: its selection follows the stored literal name without counting a
            change, so that a repaired name does not look like an edit. */
        class FontChoice : public FilterProperty<EnumProperty>
        {
        public:
            using FilterProperty<EnumProperty>::FilterProperty;

            // Matches the name exactly and stops at the first hit. An unknown name gives -1, which
            // clears the selection, and an unchanged selection is not stored again.
            void selectUncounted (const juce::String& name)
            {
                auto value = getValue();
                int found = -1;

                for (int i = 0; i < value.getNumItems() && found < 0; ++i)
                    if (value.getItem (i)->name == name)
                        found = i;

                if (found != value.getSelectedIndex())
                {
                    value.setSelected (found);
                    storeValueUncounted (value);
                }
            }
        };

        // Gives a finite scale above zero in every case, because layOut divides by it; with no
        // canvas or an unusable value it is 1.
        float previewScale()
        {
            if (auto* canvas = RenderCanvasInfo::get())
                if (const auto p = canvas->getPreviewScale(); p > 0.0f && std::isfinite (p))
                    return p;

            return 1.0f;
        }

        bool onMessageThread()
        {
            return juce::MessageManager::existsAndIsCurrentThread();
        }

        // In pixels. drawText refuses a picture with a shorter side, and getInputAreaForOutputArea
        // raises its sides to this value, so the two must stay in step.
        constexpr int smallestSide = 4;

        /** The font of the name, height and style. Many Linux families call their slanted face
            "Oblique" rather than "Italic": that face is taken when the family has no italic. */
        juce::Font makeFont (const juce::String& name, float height, bool bold, bool italic)
        {
            juce::Font font (name, height, (bold ? juce::Font::bold : 0) | (italic ? juce::Font::italic : 0));

            if (italic)
            {
                const auto styles = juce::Font::findAllTypefaceStyles (name);

                // The bold test keeps the weight: in a family with "Oblique" and "Bold Oblique",
                // italic alone takes the first and bold italic the second. A family with neither
                // keeps the font made above.
                if (! styles.contains (font.getTypefaceStyle(), true))
                    for (auto& style : styles)
                        if (style.containsIgnoreCase ("Oblique") && style.containsIgnoreCase ("Bold") == bold)
                            return juce::Font (name, style, height);
            }

            return font;
        }
    }

    //==============================================================================
    TextSourceFilter::TextSourceFilter (const juce::String& name, const juce::String& description)
        : BaseImageSourceFilter (name, description)
    {
        setSelfRendered (true);
        // Called from this constructor rather than the base's, so virtual calls made during it
        // reach this class's overrides, such as declareProperties.
        initialize();
        setTypeIndex (typeIndex);
    }

    TextSourceFilter::~TextSourceFilter() = default;

    const juce::StringArray& TextSourceFilter::getInstalledFontNames()
    {
        // The fonts are listed once, on first use, and the list is then shared by all text
        // sources. A font installed while the program runs is not seen until the next start.
        static const juce::StringArray names = []
        {
            auto all = juce::Font::findAllTypefaceNames();
            all.sort (true);
            return all;
        }();

        return names;
    }

    void TextSourceFilter::declareProperties()
    {
        // The base properties must come first, and the ones below must be added in the order of
        // the index constants, since getProperty finds them by position. A property inserted in
        // the middle shifts all those after it.
        BaseImageSourceFilter::declareProperties();

        // Only the turn and the resize of the image source mean something for a text.
        for (int i = 0; i < numBaseProperties; ++i)
            if (auto* p = getProperty (i))
                p->setListed (i == rotationIndex || i == resizeIndex);

        auto addString = [this] (const juce::String& name, const juce::String& value, bool listed)
        {
            addProperty (new Property (Property::stringType, new FilterProperty<juce::String> ({}, {}, value, name, {}, false, name), listed));
        };

        auto addDouble = [this] (const juce::String& name, double value, double minimum, double maximum, bool sizeDependent)
        {
            addProperty (new Property (Property::doubleType, new FilterProperty<double> (minimum, maximum, value, name, {}, sizeDependent, name), true));
        };

        auto addBool = [this] (const juce::String& name)
        {
            addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, false, name, {}, false, name), true));
        };

        addString ("Text", defaultText, true);

        EnumProperty fonts;
        for (auto& n : getInstalledFontNames())
            fonts.addItem (n, {}, -1);
        // Stays at -1, nothing selected, when the default sans serif name is not among the
        // installed fonts.
        fonts.setSelected (-1);
        for (int i = 0; i < fonts.getNumItems(); ++i)
            if (fonts.getItem (i)->name == juce::Font::getDefaultSansSerifFontName())
                fonts.setSelected (i);
        addProperty (new Property (Property::enumType, new FontChoice (fonts, fonts, fonts, "Font", {}, false, "Font"), true));

        // The stored truth of the font choice, which the chooser follows.
        addString ("Literal name of the font", "Arial", false);

        addDouble ("Size", 40.0, 5.0, 100.0, false);
        addDouble ("Horizontal scaling", 1.0, 0.5, 2.0, false);
        addDouble ("Kerning", 0.0, -0.1, 1.0, false);
        addBool ("Bold");
        addBool ("Italic");

        const juce::Colour black (0xFF000000);
        addProperty (new Property (Property::colourType, new FilterProperty<juce::Colour> (black, black, black, "Text color", {}, false, "Text color"), true));

        // Last on purpose of the index order: layOut and getInputAreaForOutputArea take its
        // presence as proof that the properties before it exist too.
        addDouble ("Scaling", 1.0, 0.1, 10.0, true);
    }

    double TextSourceFilter::doubleValue (int index)
    {
        if (auto* p = getProperty (index))
            if (auto* v = p->asDoubleProperty())
                return v->getValue();

        return 0.0;
    }

    //==============================================================================
    // Layout

    juce::String TextSourceFilter::resolveFontName()
    {
        auto* literal = getProperty (literalFontNameIndex) != nullptr ? getProperty (literalFontNameIndex)->asStringProperty() : nullptr;

        if (literal == nullptr)
            return juce::Font::getDefaultSansSerifFontName();

        const auto stored = literal->getValue();
        // The comparison respects case, so a stored "arial" does not match an installed "Arial"
        // and the default sans serif font is used instead.
        const auto name = getInstalledFontNames().contains (stored, false) ? stored : juce::Font::getDefaultSansSerifFontName();

        // The repair is stored only on the message thread, where the property panel reads it;
        // a tile worker draws with the repaired name and leaves the properties alone.
        if (onMessageThread())
        {
            if (name != stored)
                literal->setValue (name);

            if (auto* choice = dynamic_cast<FontChoice*> (getProperty (fontIndex)->getValue()))
                choice->selectUncounted (name);
        }

        return name;
    }

    TextSourceFilter::Layout TextSourceFilter::layOut()
    {
        Layout l;

        if (getProperty (scalingIndex) == nullptr)
            return l;

        l.text = getProperty (textIndex)->asStringProperty()->getValue();
        l.colour = getProperty (textColourIndex)->asColourProperty()->getValue();

        l.font = makeFont (resolveFontName(), (float) doubleValue (sizeIndex), getBoolValue (boldIndex), getBoolValue (italicIndex));
        l.font.setHorizontalScale ((float) doubleValue (horizontalScalingIndex));
        l.font.setExtraKerningFactor ((float) doubleValue (kerningIndex));

        const double p = previewScale();
        const double c = scaleToTarget (doubleValue (scalingIndex));

        // The added space gives even an empty text some width, which keeps the divisor in drawText
        // above zero for an ordinary font.
        l.boxWidth = (float) juce::roundToInt (l.font.getStringWidthFloat (l.text + " "));
        l.boxHeight = l.font.getHeight();
        l.ascent = l.font.getAscent();

        // Limits the value before the cast, because converting a double outside the range of int
        // is undefined. Fractions are cut off: 123.9 becomes 123, and a value that is not finite
        // becomes 0.
        const auto toPixels = [] (double v) { return std::isfinite (v) ? (int) juce::jlimit (0.0, 65535.0, v) : 0; };
        // A box 200 wide with preview scale 0.5 and target scale 1 gives 200 / 0.5 * 1 = 400
        // pixels.
        l.width = toPixels (l.boxWidth / p * c);
        l.height = toPixels (l.boxHeight / p * c);
        return l;
    }

    //==============================================================================
    // The picture

    int TextSourceFilter::createTextImage (std::unique_ptr<XImage>& image)
    {
        const auto l = layOut();
        // A layout may come out with a side of 0, so each side is raised to at least one pixel.
        image = std::make_unique<XImage> (juce::jmax (1, l.width), juce::jmax (1, l.height), true);

        if (! image->hasData())
        {
            // The caller gets no picture along with the code, rather than one without pixels.
            image.reset();
            return ResultCode::noPixelMemory;
        }

        // Takes the size from the picture itself, so it includes the minimum of one pixel.
        setSourceSize (image->getWidth(), image->getHeight());

        // The size-dependent filters are updated by the property reactions on the message
        // thread; a tile worker only draws.
        if (onMessageThread())
            if (auto* graph = dynamic_cast<GraphManager*> (getGraphManager()))
                if (graph->getSourceFilter() == this)
                    graph->updateSizeDependents();

        return 0;
    }

    int TextSourceFilter::drawText (XImage* image)
    {
        if (image == nullptr || image->getWidth() < smallestSide || image->getHeight() < smallestSide)
            return ResultCode::failed;

        const auto l = layOut();

        // Both sides are divisors in the scales below.
        if (l.boxWidth <= 0 || l.boxHeight <= 0)
            return ResultCode::failed;

        // The text's box, trailing space included, is stretched over the whole picture.
        const float sx = (float) image->getWidth() / l.boxWidth, sy = (float) image->getHeight() / l.boxHeight;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (l.font, l.text, 0.0f, 0.0f);

        juce::Graphics g (image->getImage());
        g.setColour (l.colour);
        // The shift by the ascent is in box units and must come before the scaling. With a 200 by
        // 40 box, an ascent of 30 and a 400 by 80 picture, both scales are 2 and the baseline
        // lands at y = 60.
        glyphs.draw (g, juce::AffineTransform::translation (0.0f, l.ascent).scaled (sx, sy));
        return 0;
    }

    //==============================================================================
    GenericFilter::Area TextSourceFilter::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        auto* environment = FilterRenderEnvironment::get();

        if (environment == nullptr || ! environment->hasCurrentProject() || getProperty (scalingIndex) == nullptr)
            return {};

        // With a generator input the requested area passes through unchanged; an unconnected input
        // or a request without an area gives none.
        if (auto* input = getGeneratorInput())
        {
            if (! input->isConnected() || ! area.has_value())
                return {};

            return area;
        }

        const auto l = layOut();

        // The preparation sizes the drawn picture by the render scale times Resize; the area
        // follows the same arithmetic, so that it is the prepared picture's size.
        const float f = (float) getTargetScale() * (float) getResizePercent();
        // Cut to whole pixels before the turn is applied: a width of 333 with f = 25 gives 83.25,
        // so 83. Rounding later could differ from the prepared picture by a pixel.
        float w = (float) (juce::int64) ((float) juce::jmax (1, l.width) * f / 100.0f);
        float h = (float) (juce::int64) ((float) juce::jmax (1, l.height) * f / 100.0f);
        w = juce::jmax (1.0f, w);
        h = juce::jmax (1.0f, h);
        transformSize (w, h);

        return juce::Rectangle<int> (0, 0, juce::jmax (smallestSide, (int) w), juce::jmax (smallestSide, (int) h));
    }

    //==============================================================================
    void TextSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        if (index == fontIndex)
        {
            const auto chosen = getProperty (fontIndex)->asEnumProperty()->getValue().getSelectedName();

            // Must precede the layout below, which reads the literal name. Otherwise the old font
            // would be measured, and on the message thread resolveFontName would set the chooser
            // back to it.
            if (auto* literal = getProperty (literalFontNameIndex)->asStringProperty())
                literal->setValue (chosen);
        }

        // The turn is built for the picture's size: the new text's size is known before it.
        if (index >= numBaseProperties)
        {
            const auto l = layOut();
            setSourceSize (juce::jmax (1, l.width), juce::jmax (1, l.height));
        }

        // The text's own indexes are passed on as a change of the rotation, so the base class
        // rebuilds the turn for the size just stored; its own indexes go through as they are.
        BaseImageSourceFilter::propertyChanged (index >= numBaseProperties ? (int) rotationIndex : index, context);
    }

    bool TextSourceFilter::performAction (const juce::String& name, int, IFilterActionObserver* observer)
    {
        if (name != "Reset")
            return false;

        {
            // Lives until the end of this block, so the resets are made under one guard and the
            // observer is told after it is gone.
            RenderSuspendGuard guard (false, true);

            // Only the scalings, the kerning and, below, the rotation return to their defaults;
            // text, font, size, styles and colour are kept.
            for (int i : { (int) scalingIndex, (int) horizontalScalingIndex, (int) kerningIndex })
                if (auto* v = getProperty (i)->asDoubleProperty())
                    v->setValue (v->getDefault());

            if (auto* v = getProperty (rotationIndex)->asIntProperty())
                v->setValue (v->getDefault());

            const auto l = layOut();
            setSourceSize (juce::jmax (1, l.width), juce::jmax (1, l.height));
            // Called on the base class directly with the new size already stored, the same order
            // as in propertyChanged.
            BaseImageSourceFilter::propertyChanged (rotationIndex, nullptr);
            invalidate();
        }

        // The observer is optional; the action counts as done without one.
        if (observer != nullptr)
        {
            observer->actionPerformed (this);
            observer->outputPinChanged (this, getOutputPin (0));
        }

        return true;
    }
}
