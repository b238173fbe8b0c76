/*
 * Declares the rows of three small tools' property groups and writes their values into settings.
 * Opacities are percentages in the rows and fractions in the settings, so each crossing divides or
 * multiplies by 100. The visual guides group also reads its settings back, and it enables two of
 * its rows according to its state.
 */
#include "brushes/engine/properties/SmallToolProperties.h"

namespace quill
{
    void ColorPickerProperties::declareProperties()
    {
        radius_ = declareInt ("Radius", "Radius", 0, 0, 50);
    }

    void RectangleFillProperties::declareProperties()
    {
        opacity_ = declareFloat ("Opacity", "Opacity", 100.0f, 0.0f, 100.0f);
    }

    //==============================================================================
    void VisualGuidesProperties::declareProperties()
    {
        // The states run from 3 to 5 and the colour modes below from 6 to 8, so the two lists
        // share no value. State 3 means off and is the default.
        state_ = declareImageList ("State", "State", 112, 3, 3, 5,
                                   { { 3, "OFF", "OFF", "visual_guide_off.png" },
                                     { 4, "Cloning Source", "Cloning Source", "visual_guide_clone.png" },
                                     { 5, "Reference Image", "Reference Image", "visual_guide_reference.png" } });
        opacity_ = declareFloat ("Guide Opacity", "Guide Opacity", 25.0f, 0.0f, 100.0f);
        colourMode = declareImageList ("Color Mode", "Color Mode", 113, 6, 6, 8,
                                       { { 6, "Colored", "Colored", "visual_guide_color.png" },
                                         { 7, "Grayscale", "Grayscale", "visual_guide_gray.png" },
                                         { 8, "Outlines", "Outlines", "visual_guide_outline.png" } });
        // Must come last: it addresses the rows by name, so they have to be declared first. With
        // the default state 3 both start disabled.
        updateEnabledRows();
    }

    void VisualGuidesProperties::updateEnabledRows()
    {
        const bool on = getState() != 3;
        setPropertyEnabled ("Guide Opacity", on);
        setPropertyEnabled ("Color Mode", on);
    }

    void VisualGuidesProperties::propertyChanged (int index, PropertyChangeContext* context)
    {
        // The base class handles the change first, so listeners are told before the two rows are
        // switched.
        ToolPropertySet::propertyChanged (index, context);

        if (auto* changed = getProperty (index); changed != nullptr && changed == state_)
            updateEnabledRows();
    }

    void VisualGuidesProperties::saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        juce::ignoreUnused (ignored);
        settings.setInt ("guidestate", getState());
        // The default 25 percent is stored as 0.25.
        settings.setFloat ("guideopacity", getGuideOpacity() / 100.0f);
        settings.setInt ("guidecolormode", getColourMode());
        addCaption (captions, "guidestate", "Visual Guide State");
        addCaption (captions, "guideopacity", "Visual Guide Opacity");
        addCaption (captions, "guidecolormode", "Visual Guide Color Mode");
    }

    void VisualGuidesProperties::loadSettings (IPropertySet& settings)
    {
        if (isLocked())
            return;

        // Each missing key falls back to the group's present value, so partial settings change
        // only what they contain.
        setState (settings.getInt ("guidestate", getState()));
        setColourMode (settings.getInt ("guidecolormode", getColourMode()));
        // The fallback is divided by 100 like a stored fraction, because the result is multiplied
        // either way: 0.25 gives 25, and a missing key at 40 percent gives 0.4 and then 40 again.
        setGuideOpacity ((float) (settings.getDouble ("guideopacity", getGuideOpacity() / 100.0) * 100.0));
    }

    //==============================================================================
    void ColorPickerPropertiesModel::saveSettings (IPropertySet& settings, int, juce::StringPairArray*)
    {
        settings.setInt ("radius", getGroup()->getRadius());
    }

    void RectangleFillPropertiesModel::saveSettings (IPropertySet& settings, int, juce::StringPairArray*)
    {
        // The key says transparency, but the value is the opacity as a fraction: 100 percent gives
        // 1 and 30 percent gives 0.3, not 0.7.
        settings.setFloat ("transparency", getGroup()->getOpacity() / 100.0f);
    }

    // Uses the key "whichguide" for the state where the group's own saveSettings uses
    // "guidestate", and leaves out the colour mode. Readers of one form will not find the state
    // under the other's key.
    void VisualGuidesPropertiesModel::saveSettings (IPropertySet& settings, int, juce::StringPairArray*)
    {
        settings.setInt ("whichguide", getGroup()->getState());
        settings.setFloat ("guideopacity", getGroup()->getGuideOpacity() / 100.0f);
    }
}
