/*
 * Declares the rows of the brush property groups and keeps dependent rows in step. Each group
 * creates its properties in declareProperties and later reacts to changes by listing or hiding
 * rows before passing the change to its base class. The colour dynamics group does the most: it
 * extracts a palette from an image whenever the colour count or the source changes, and treats a
 * palette edited in the panel as custom. One flag, extracting, stops its two ways into extraction
 * from calling each other without end. The angle group also looks at the clone mode group, through
 * the model, to decide what it may offer.
 */
#include "brushes/engine/properties/BrushPropertyGroups.h"

#include "brushes/engine/properties/BrushPropertiesModel.h"
#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include "kernels/PaletteKernels.h"

namespace quill
{
    //==============================================================================
    BrushTypeSet::BrushTypeSet() : ToolPropertySet ("Brush Type") {}

    void BrushTypeSet::declareProperties()
    {
        // The values 1, 2 and 4 are what settings store as the brush type, and there is no 3.
        // BrushPropertiesModel tests for 1 to choose the panel's groups, so the numbers must stay
        // as they are.
        brushType = declareImageList ("Brush Type", "Brush Type", 103, 1, 1, 4,
                                      { { 1, "Algorithmic brush", "Algorithmic", "Brush-algorithmic.png" },
                                        { 2, "Scanned brush", "Scanned", "Brush-scanned.png" },
                                        { 4, "Brush-family", "Brush Family", "Brush-family.png" } });
        eraserProperty = declareBool ("Eraser", "Eraser", false);
    }

    // Describes the button for "Select brush" only; for another name it returns false and leaves
    // the output arguments unset.
    bool BrushTypeSet::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                        int& position, int& flags, IFilterActionHandler*& handler)
    {
        if (name != "Select brush")
            return false;

        caption = juce::translate ("Select brush");
        width = 150;
        position = -1;
        flags = 0;
        // The group handles its own button, so a press comes back through performAction below.
        handler = this;
        return true;
    }

    bool BrushTypeSet::listActions (juce::StringArray& names)
    {
        names.add ("Select brush");
        return true;
    }

    bool BrushTypeSet::performAction (const juce::String& name, int argument, IFilterActionObserver* observer)
    {
        juce::ignoreUnused (argument, observer);

        // False tells the caller that the action is not one of this group's.
        if (name != "Select brush")
            return false;

        // The request goes out as a property change named "Select brush", which
        // BrushPropertiesModel::handlePropertyChange passes to its listeners. The result is true
        // even when nobody marks it handled, since the action itself was recognised.
        bool handled = false;
        notifyUntilHandled (this, "Select brush", handled);
        return true;
    }

    //==============================================================================
    BrushBasicSettingsSet::BrushBasicSettingsSet() : ToolPropertySet ("Basic settings") {}

    void BrushBasicSettingsSet::declareProperties()
    {
        // The range here is only the starting one; setSizeRange replaces it.
        size_ = declareFloat ("Size", "Size", 10.0f, 0.0f, 2500.0f, true, true);
        opacity = declareFloat ("Opacity", "Opacity", 100.0f, 0.0f, 100.0f);
        roundness = declareFloat ("Roundness", "Roundness", 0.0f, -100.0f, 100.0f);
        // This row carries its translated caption as the description.
        blendingMode = declareEnum ("Blending Mode", {}, juce::translate ("Blending Mode"),
                                    { { "Normal", "Normal", 25 }, { "Darken", "Darken", 28 }, { "Lighten", "Lighten", 29 } }, 0);
    }

    void BrushBasicSettingsSet::setSizeRange (float minimum, float maximum)
    {
        // Only the limits change here. The value is set separately, as
        // BrushPropertiesModel::setSizeRange does right after this call.
        if (auto* typed = size_->asFloatProperty())
            typed->setRange (minimum, maximum);
    }

    //==============================================================================
    BrushAngleSet::BrushAngleSet (BrushPropertiesModel* m) : ToolPropertySet ("Brush Angle"), model (m) {}

    void BrushAngleSet::declareProperties()
    {
        // These values are stored under "angleType"; 2, "Auto angle", is the one
        // isImageListItemAvailable may withhold.
        angleType = declareImageList ("Angle Type", "Angle Type", 105, 1, 0, 2,
                                      { { 0, "Manual", "Manual", "Brush-angle-manual.png" },
                                        { 1, "Mouse path", "Mouse path", "Brush-angle-mouse.png" },
                                        { 2, "Auto angle", "Auto angle", "Brush-angle-auto.png" } });
        baseAngle = declareFloat ("Base Angle", "Base Angle", 0.0f, 0.0f, 360.0f);
    }

    bool BrushAngleSet::isImageListItemAvailable (const juce::String& propertyName, int value)
    {
        juce::ignoreUnused (propertyName);

        // "Manual" and "Mouse path" do not depend on other groups and can always be chosen.
        if (value != 2)
            return true;

        // "Auto angle" is offered only while the clone mode group is shown. The null checks also
        // cover the time when the model is still being built and has no clone group yet.
        return model != nullptr && model->getCloneModeSet() != nullptr && model->getCloneModeSet()->isShown();
    }

    void BrushAngleSet::setBaseAngleRadians (float radians)
    {
        // Radians come in from settings and tools, while the row holds degrees: pi / 2 becomes 90.
        setFloatValue (baseAngle, radians * 360.0f / juce::MathConstants<float>::twoPi);
    }

    //==============================================================================
    BrushDynamicsSet::BrushDynamicsSet() : ToolPropertySet ("Brush Dynamics") {}

    juce::String BrushDynamicsSet::paintAtMouseName()
    {
        // The result serves as the property's name as well as its label, so it depends on the
        // current language. Code that looks the property up must call this function.
        return juce::translate ("Always Paint at the Mouse Position");
    }

    void BrushDynamicsSet::declareProperties()
    {
        spacing = declareFloat ("Spacing", "Spacing", 30.0f, 1.0f, 200.0f);
        sizeJitter = declareFloat ("Size Jitter", "Size Jitter", 0.0f, 0.0f, 100.0f);
        angleJitter = declareFloat ("Angle Jitter", "Angle Jitter", 0.0f, 0.0f, 100.0f);
        scatter = declareFloat ("Scatter", "Scatter", 0.0f, 0.0f, 500.0f);
        // The name used for lookups and the caption differ here: code asks for "Pick Stroke
        // Direction", the user sees "Pick Local Values".
        pickDirection = declareBool ("Pick Stroke Direction", "Pick Local Values", false);
        paintAtMouse = declareBool (paintAtMouseName(), "Always Paint at the Mouse Position", false);
    }

    void BrushDynamicsSet::setSpacingAndJittersListed (bool listed)
    {
        // Listing affects only what the panel shows; the values stay and are saved either way.
        // Scatter is left out on purpose of the type: it is listed for algorithmic brushes too.
        spacing->setListed (listed);
        sizeJitter->setListed (listed);
        angleJitter->setListed (listed);
    }

    //==============================================================================
    ColorDynamicsSet::ColorDynamicsSet() : ToolPropertySet ("Color Dynamics") {}

    void ColorDynamicsSet::declareProperties()
    {
        hueJitter = declareFloat ("Hue Jitter", "Hue Jitter", 0.0f, 0.0f, 100.0f);
        saturationJitter = declareFloat ("Saturation Jitter", "Saturation Jitter", 0.0f, 0.0f, 100.0f);
        brightnessJitter = declareFloat ("Brightness Jitter", "Brightness Jitter", 0.0f, 0.0f, 100.0f);
        opacityJitter = declareFloat ("Opacity Jitter", "Opacity Jitter", 0.0f, 0.0f, 100.0f);
        // Starts off, and the three palette rows after it start unlisted to match. propertyChanged
        // lists them when this is turned on.
        usePalette = declareBool ("Color Dynamics Use Palette", "Use Palette", false);
        paletteColours = declareInt ("Color Dynamics Num Palette Colors", "Palette Colors", 5, 0, 32, false);
        // The numbers are shared with extractPalette and refreshPalette, which take them as the
        // image to read: 0 stands for the user's own palette, 1 to 4 for images.
        paletteSource = declareEnum ("Palette Source", "Palette Source", {},
                                     { { "custom", "Custom", 0 }, { "maininput", "Main Input", 1 },
                                       { "cloningsource", "Cloning Source", 2 }, { "referenceimage", "Reference Image", 3 },
                                       { "mainsource", "Original Image", 4 } }, 1, false);

        PaletteProperty value (new XPalette());
        // Makes this group the one the palette value asks for colours, which arrives in
        // getPaletteColours.
        value.setPaletteSource (this);
        palette = addProperty (std::make_unique<Property> (Property::paletteType,
            new FilterProperty<PaletteProperty> (value, value, value, "Color Dynamics Palette", {}, false, juce::translate ("Palette")), false));
    }

    void ColorDynamicsSet::propertyChanged (int index, PropertyChangeContext* context)
    {
        // With notifications off nothing follows a change: no rows are listed, no palette is
        // extracted and the base class is not told.
        if (! notificationsEnabled)
            return;

        auto* property = getProperty (index);

        // The members are null until declareProperties has assigned them, so an unknown index,
        // also null, would match one of them without the second test.
        if (property == usePalette && property != nullptr)
        {
            const bool on = isUsingPalette();
            paletteColours->setListed (on);
            paletteSource->setListed (on);
            palette->setListed (on);
        }
        else if (property != nullptr && (property == paletteColours || property == paletteSource))
        {
            // The palette follows its source; the palette's own change is what listeners hear.
            refreshPalette (-1);
            return;
        }
        else if (property != nullptr && property == palette && context != nullptr)
        {
            // An edit in the panel makes the palette the user's own.
            selectEnumValueQuietly (paletteSource, 0);
            // The source was switched to custom quietly because an ordinary change would enter the
            // branch above and replace the user's edit with an extracted palette. The count then
            // follows the edit: removing one of 5 colours makes it 4.
            if (auto held = getPaletteCopy())
                if (auto* typed = paletteColours->asIntProperty())
                    typed->setValue (held->getColours().size());
        }

        // Passed on last, so that whoever hears of the change finds the rows already listed or
        // hidden.
        ToolPropertySet::propertyChanged (index, context);
    }

    // Returns a separate copy, so a caller can alter it without touching the palette the property
    // holds. Null when the property is not there yet.
    juce::ReferenceCountedObjectPtr<XPalette> ColorDynamicsSet::getPaletteCopy() const
    {
        auto* typed = palette != nullptr ? palette->asPaletteProperty() : nullptr;
        if (typed == nullptr)
            return {};

        auto value = typed->getValue();
        return XPalette::createCopy (value.getHeldPalette());
    }

    juce::String ColorDynamicsSet::getPaletteText() const
    {
        auto copy = getPaletteCopy();
        return copy != nullptr ? copy->createXmlText() : juce::String();
    }

    void ColorDynamicsSet::setPalette (const XPalette* newPalette, PropertyChangeContext* context)
    {
        auto* typed = palette->asPaletteProperty();
        if (newPalette == nullptr || typed == nullptr)
            return;

        // An equal palette is dropped here, which avoids a needless change notice, for example
        // when a preset with the same colours is loaded.
        auto value = typed->getValue();
        if (value.getHeldPalette() != nullptr && *value.getHeldPalette() == *newPalette)
            return;

        // The value is a local copy, so the new palette takes effect only once setValue writes it
        // back; the notice must follow that.
        value.setPalette (newPalette);
        typed->setValue (value);
        notifyChangeOf (palette, context);
    }

    // Fills the array with the main colours of the source's image. Without an image source, an
    // image or pixel data it returns with the array untouched, and callers take an empty array to
    // mean that nothing was extracted.
    void ColorDynamicsSet::extractPalette (juce::Array<juce::Colour>& colours, int source)
    {
        // -1 stands for the source selected in the row. Another number overrides it for this call
        // without changing the row.
        if (source == -1)
            source = getPaletteSource();

        const XImage* image = imageSource != nullptr ? imageSource->getImageForPaletteSource (source) : nullptr;
        if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0 || ! image->hasData())
            return;

        // The image is reduced to a fixed 200 x 200 sample, so the extraction costs the same for a
        // large image as for a small one.
        constexpr int sampleSize = 200;
        XImage sample (sampleSize, sampleSize, false);
        const int w = image->getWidth(), h = image->getHeight();

        for (int j = 0; j < sampleSize; ++j)
        {
            // Exact integer steps: in floating point i / 200 x width lands just below some
            // whole columns and takes their left neighbours.
            const int sy = (int) ((juce::int64) j * h / sampleSize);
            for (int i = 0; i < sampleSize; ++i)
            {
                // For a width of 300, i = 1 reads column 1 and i = 199 reads column 298; for a
                // width of 100, each column is read twice. Since i is at most 199, the result
                // stays below the width. The 64-bit product keeps very wide images from
                // overflowing.
                const int sx = (int) ((juce::int64) i * w / sampleSize);
                sample.setPixelWord (i, j, image->getPixelWord (sx, sy));
            }
        }

        // A count from a damaged preset is kept to the row's range.
        auto* count = paletteColours->asIntProperty();
        // The row allows 0 to 32 colours, so a stored count of 500 asks for 32. The limits come
        // from the property, so a change to its declaration is followed here.
        quill::extractPalette (nullptr, sample, colours,
                               juce::jlimit (count->getMinimum(), count->getMaximum(), count->getValue()), medianCutByVolume);
    }

    void ColorDynamicsSet::refreshPalette (int source)
    {
        if (extracting)
            return;

        // The palette's own refill asks this group again; one extraction at a time.
        const juce::ScopedValueSetter<bool> guard (extracting, true);

        // When nothing was extracted the function stops here, and the present palette stays
        // instead of being emptied.
        juce::Array<juce::Colour> colours;
        extractPalette (colours, source);
        if (colours.isEmpty())
            return;

        auto* typed = palette->asPaletteProperty();
        // The held palette is copied and only its colours are replaced, so whatever else it
        // carries is kept. A new palette is made only when none is held.
        auto value = typed->getValue();
        auto replacement = XPalette::createCopy (value.getHeldPalette());
        if (replacement == nullptr)
            replacement = new XPalette();
        replacement->setColours (colours);
        value.setPalette (replacement.get());
        typed->setValue (value);

        // The null context marks this as the program's change. With a context, propertyChanged
        // would take it for an edit in the panel and switch the source to custom.
        notifyChangeOf (palette, nullptr);
    }

    // Appends up to count colours to the caller's array, or all of them when count is negative.
    // While an extraction is already running it adds nothing, which ends the loop between the
    // palette and this group.
    void ColorDynamicsSet::getPaletteColours (juce::Array<juce::Colour>& colours, int count)
    {
        if (extracting)
            return;

        const juce::ScopedValueSetter<bool> guard (extracting, true);

        // Extracted into an array of its own, so that count limits only the new colours and not
        // those the caller already had.
        juce::Array<juce::Colour> extracted;
        extractPalette (extracted, -1);

        for (int i = 0; i < extracted.size() && (count < 0 || i < count); ++i)
            colours.add (extracted.getUnchecked (i));
    }

    //==============================================================================
    MousePathSmoothingSet::MousePathSmoothingSet() : ToolPropertySet ("Mouse Path Smoothing") {}

    void MousePathSmoothingSet::declareProperties()
    {
        smoothing = declareBool ("Path Smoothing", "Path Smoothing", false);
    }

    //==============================================================================
    CloneModeSet::CloneModeSet() : ToolPropertySet ("Clone Mode") {}

    void CloneModeSet::declareProperties()
    {
        // 9 is the one value that means no cloning; propertyChanged here and the model's save and
        // load all test for it.
        cloneMode = declareImageList ("Clone Mode", "Clone Mode", 108, 9, 9, 11,
                                      { { 9, "Color", "Color", "clone_mode_color.png" },
                                        { 10, "Clone stroke start color", "Clone (start color)", "clone_mode_start.png" },
                                        { 11, "Clone color under the mouse", "Clone (continuous)", "clone_mode_continuous.png" } });
        // The three rows from here on start unlisted, in keeping with the starting mode 9, under
        // which they have no use.
        saturation = declareInt ("Clone Mode Saturation", "Saturation", 0, -100, 100, false);
        contrast = declareInt ("Clone Mode Contrast", "Contrast", 0, -100, 1000, false);
        cloningSource = declareEnum ("Clone Mode Cloning Source", "Cloning Source", {},
                                     { { "inputfilter", "Main Input", 0 }, { "manuallyselected", "Manually Connected", 2 },
                                       { "mainsource", "Original Image", 1 } }, 0, false);
    }

    void CloneModeSet::propertyChanged (int index, PropertyChangeContext* context)
    {
        // Only a change of the mode affects the rows. The null test keeps an unknown index from
        // matching a cloneMode that has not been declared yet.
        if (auto* property = getProperty (index); property != nullptr && property == cloneMode)
        {
            // Modes 10 and 11 both clone and show the three rows. Going back to 9 hides them but
            // keeps their values.
            const bool cloning = getCloneMode() != 9;
            saturation->setListed (cloning);
            contrast->setListed (cloning);
            cloningSource->setListed (cloning);
        }

        ToolPropertySet::propertyChanged (index, context);
    }
}
