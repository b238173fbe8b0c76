#pragma once

#include "brushes/engine/properties/RangeInfo.h"
#include "brushes/engine/properties/ToolPropertySet.h"

namespace quill
{
    /** "Tablet Properties": how pen pressure acts (0 not at all, 1 on the size, 2 on the opacity),
        over which pressure range (percent), with which strength (percent of the size or of the
        opacity), its smoothing and the tracking speed (1 to 10). Shared by the brush models. */
    class TabletProperties : public ToolPropertySet
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TabletProperties>;

        TabletProperties();
        void declareProperties() override;

        int getPressureHandling() const              { return getInt ("PressureHandling"); }
        RangeInfo::Ptr getInputRange() const         { return getRange (inputRange); }
        RangeInfo::Ptr getSizeOutputRange() const    { return getRange (sizeOutputRange); }
        RangeInfo::Ptr getTransparencyOutputRange() const { return getRange (transparencyOutputRange); }
        int getPressureSmoothing() const             { return getInt ("PressureSmoothing"); }
        int getTrackingSpeed() const                 { return getInt ("Trackingspeed"); }

        void setPressureHandling (int handling)      { setIntValue (pressureHandling, handling); }
        /** Each sets a new range object only when the limits differ, then notifies. */
        void setInputRange (float lower, float upper)            { setRange (inputRange, lower, upper); }
        void setSizeOutputRange (float lower, float upper)       { setRange (sizeOutputRange, lower, upper); }
        void setTransparencyOutputRange (float lower, float upper) { setRange (transparencyOutputRange, lower, upper); }
        void setTrackingSpeed (int speed)            { setIntValue (trackingSpeed, speed); }

        /** The sampling frequency the tools are given: 21 - 2 x tracking speed. */
        int getSamplingFrequency() const             { return 21 - 2 * getTrackingSpeed(); }
        /** The tracking speed of a stored sampling frequency, 1 to 10. */
        static int trackingSpeedForFrequency (int frequency);

        /** The tool keys ("tabletproperties."). */
        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;

        /** The application's keys ("bitmapeditor.tablet."), ranges as fractions; smoothing is not
            among them. */
        void saveApplicationSettings (IPropertySet& settings);
        void loadApplicationSettings (IPropertySet& settings);

        /** The output of a pressure mapping: t = (clamp(pressure, in) - in min) / (in max - in min),
            out min + t x (out max - out min); the output minimum when the input range is empty. */
        static float mapPressure (float pressure, float inputMin, float inputMax, float outputMin, float outputMax) noexcept;

    private:
        Property* declareRange (const juce::String& name, const juce::String& caption, float lower, float upper);
        RangeInfo::Ptr getRange (Property* property) const;
        void setRange (Property* property, float lower, float upper);

        Property* pressureHandling = nullptr;
        Property* inputRange = nullptr;
        Property* sizeOutputRange = nullptr;
        Property* transparencyOutputRange = nullptr;
        Property* pressureSmoothing = nullptr;
        Property* trackingSpeed = nullptr;
    };

    /** The model of the tablet settings. */
    class TabletPropertiesModel : public OneGroupToolPropertiesModel<TabletProperties>
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TabletPropertiesModel>;

        TabletPropertiesModel() : OneGroupToolPropertiesModel ("Tablet Properties") {}

        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override
        {
            getGroup()->saveSettings (settings, ignored, captions);
        }

        /** The settings store's keys, through core's settings store (nothing before it exists). */
        void saveToApplicationSettings();
        void loadFromApplicationSettings();
    };
}
