/*
 * Keeps the canvas mode and colour as pairs of a current and a prior value, which change along two
 * paths. A change that arrives through propertyChanged reaches the listeners while the pair still
 * differs, and the prior value catches up afterwards. The setters of mode and colour, which
 * loadSettings also uses, make the pair equal before they notify.
 */
#include "brushes/engine/properties/CanvasSetPropertiesModel.h"

namespace quill
{
    CanvasSetPropertiesModel::CanvasSetPropertiesModel() : ToolPropertySet ("Canvas") {}

    void CanvasSetPropertiesModel::declareProperties()
    {
        mode = declareImageList ("CanvasMode", "Mode", 110, 0, 0, 2,
                                 { { 0, "Orginal Image", "Orginal Image", "canvas_image.png" },
                                   { 1, "Color", "Color", "canvas_color.png" },
                                   { 2, "Transparent", "Transparent", "canvas_transparent.png" } });
        priorMode = declareInt ("PriorCanvasMode", "PriorMode", 0, 0, 2, false);
        colour = declareColour ("CanvasColor", "Color", juce::Colours::white, false, "Color");
        priorColour = declareColour ("PriorCanvasColor", "Color", juce::Colours::white, false, "Color");
        showCanvas = declareBool ("ShowProjectCanvas", "Show project canvas", true);
    }

    void CanvasSetPropertiesModel::propertyChanged (int index, PropertyChangeContext* context)
    {
        auto* changed = getProperty (index);

        // The colour row is listed only in mode 1. This runs before the base call, so listeners
        // already find the row switched.
        if (changed != nullptr && changed == mode)
            colour->setListed (getMode() == 1);

        // Listeners see the new value beside the old prior one.
        ToolPropertySet::propertyChanged (index, context);

        // Going from mode 0 to 1, listeners saw 1 beside the prior 0; only now does the prior mode
        // become 1, ready for the next change. Moving this above the base call would hide the old
        // value from them.
        if (changed != nullptr && changed == mode)
            priorMode->asIntProperty()->setValue (getMode());
        else if (changed != nullptr && changed == colour)
            priorColour->asColourProperty()->setValue (getCanvasColour());
    }

    void CanvasSetPropertiesModel::setMode (int newMode)
    {
        mode->asIntProperty()->setValue (newMode);
        priorMode->asIntProperty()->setValue (newMode);
        notifyChangeOf (mode);
    }

    void CanvasSetPropertiesModel::setColour (juce::Colour newColour)
    {
        colour->asColourProperty()->setValue (newColour);
        priorColour->asColourProperty()->setValue (newColour);
        notifyChangeOf (colour);
    }

    // The prior values are not written, because the setters used on loading fill them again.
    void CanvasSetPropertiesModel::saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        juce::ignoreUnused (ignored);
        settings.setInt ("canvas.mode", getMode());
        addCaption (captions, "canvas.mode", "Canvas Mode");
        settings.setColour ("canvas.color", getCanvasColour());
        addCaption (captions, "canvas.color", "Canvas Color");
        settings.setBool ("canvas.showprojectcanvas", isShowingCanvas());
        addCaption (captions, "canvas.showprojectcanvas", "Show project canvas");
    }

    void CanvasSetPropertiesModel::loadSettings (IPropertySet& settings)
    {
        if (isLocked())
            return;

        // A missing key falls back to the current mode, which then counts as unchanged.
        const int newMode = settings.getInt ("canvas.mode", getMode());
        // Must be worked out before setMode, after which getMode() would equal newMode and the
        // colour step below could not tell that the mode had changed.
        const bool modeChanged = newMode != getMode();
        if (modeChanged)
            setMode (newMode);

        // Read as a colour: a tool parameter set keeps colours apart from texts.
        const auto newColour = settings.getColour ("canvas.color", getCanvasColour());
        // A new mode sends even an equal colour through its setter. Loading mode 1 with white over
        // mode 0 with white notifies both; loading it over mode 1 with white notifies neither.
        if (newColour != getCanvasColour() || modeChanged)
            setColour (newColour);

        const bool show = settings.getBool ("canvas.showprojectcanvas", isShowingCanvas());
        if (show != isShowingCanvas())
            setShowCanvas (show);
    }
}
