#pragma once

#include "brushes/engine/properties/ToolPropertySet.h"

namespace quill
{
    /** The colour picker's "Base Properties": the radius it averages over. */
    class ColorPickerProperties : public ToolPropertySet
    {
    public:
        ColorPickerProperties() : ToolPropertySet ("Base Properties") {}
        void declareProperties() override;
        int getRadius() const                        { return getInt ("Radius"); }
        void setRadius (int radius)                  { setIntValue (radius_, radius); }

    private:
        Property* radius_ = nullptr;
    };

    /** The rectangle fill's "Base Properties": its opacity (percent). */
    class RectangleFillProperties : public ToolPropertySet
    {
    public:
        RectangleFillProperties() : ToolPropertySet ("Base Properties") {}
        void declareProperties() override;
        float getOpacity() const                     { return getFloat ("Opacity"); }
        void setOpacity (float opacity)              { setFloatValue (opacity_, opacity); }

    private:
        Property* opacity_ = nullptr;
    };

    /** "Visual Guides": the guide shown over the canvas while painting (3 off, 4 the cloning
        source, 5 the reference image), its opacity (percent) and colour mode (6 coloured,
        7 grey, 8 outlines). Opacity and colour mode are disabled while the guide is off. */
    class VisualGuidesProperties : public ToolPropertySet
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<VisualGuidesProperties>;

        VisualGuidesProperties() : ToolPropertySet ("Visual Guides") {}
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int getState() const                         { return getInt ("State"); }
        float getGuideOpacity() const                { return getFloat ("Guide Opacity"); }
        int getColourMode() const                    { return getInt ("Color Mode"); }
        void setState (int state)                    { setIntValue (state_, state); }
        void setGuideOpacity (float opacity)         { setFloatValue (opacity_, opacity); }
        void setColourMode (int mode)                { setIntValue (colourMode, mode); }

        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
        void loadSettings (IPropertySet& settings) override;

    private:
        void updateEnabledRows();

        Property* state_ = nullptr;
        Property* opacity_ = nullptr;
        Property* colourMode = nullptr;
    };

    /** The group ("Settings") shown for a tool without settings. */
    class EmptySetProperties : public ToolPropertySet
    {
    public:
        EmptySetProperties() : ToolPropertySet ("Settings") {}
        void declareProperties() override {}
    };

    //==============================================================================
    class ColorPickerPropertiesModel : public OneGroupToolPropertiesModel<ColorPickerProperties>
    {
    public:
        ColorPickerPropertiesModel() : OneGroupToolPropertiesModel ("Color Picker") {}
        /** "radius". */
        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
    };

    class RectangleFillPropertiesModel : public OneGroupToolPropertiesModel<RectangleFillProperties>
    {
    public:
        RectangleFillPropertiesModel() : OneGroupToolPropertiesModel ("Rectangle Fill") {}
        /** "transparency" as a fraction. */
        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
    };

    class VisualGuidesPropertiesModel : public OneGroupToolPropertiesModel<VisualGuidesProperties>
    {
    public:
        VisualGuidesPropertiesModel() : OneGroupToolPropertiesModel ("Visual Guides") {}
        /** "whichguide" and "guideopacity" as a fraction. */
        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
    };
}
