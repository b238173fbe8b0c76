/*
 * Holds pen pressure settings as properties, moves them to and from two sets of keys, and turns a
 * pressure into an output strength. Ranges are kept as RangeInfo objects in percent and divided by
 * 100 on saving. declareProperties fills the Property pointers that the getters and setters go
 * through, so it must run before a save or load, which use the ranges without a null check. A
 * range that changes is announced through notifyChangeOf. The model at the end passes its group to
 * the application's store when there is one.
 */
#include "brushes/engine/properties/TabletProperties.h"

#include "core/AppProperties.h"
#include "model/PropertyRegistry.h"
#include "ui/editor/ProperySetItf.h"

namespace quill
{
    TabletProperties::TabletProperties() : ToolPropertySet ("Tablet Properties")
    {
        RangeInfo::registerFactory();
    }

    void TabletProperties::declareProperties()
    {
        // The values 0 to 2 are what getPressureHandling returns and what gets stored. 111 becomes
        // the registry id under which the picture row is kept.
        pressureHandling = declareImageList ("PressureHandling", "Pressure handling", 111, 0, 0, 2,
                                             { { 0, "OFF", "OFF", "visual_guide_off.png" },
                                               { 1, "Size", "Size", "pressure_size.png" },
                                               { 2, "Opacity", "Opacity", "pressure_opacity.png" } });
        inputRange = declareRange ("InputRange", "Pressure range", 0, 100);
        sizeOutputRange = declareRange ("SizeOutputRange", "Effect strength", 0, 1000);
        transparencyOutputRange = declareRange ("TransparencyOutputRange", "Effect strength", 10, 100);
        pressureSmoothing = declareInt ("PressureSmoothing", "Pressure Smoothing", 4, 1, 100);
        // The name has a small "s" and must match the string in getTrackingSpeed, because getInt
        // answers 0 for a name it does not find.
        trackingSpeed = declareInt ("Trackingspeed", "Tracking speed", 10, 1, 10);
    }

    // Builds the property by hand because its value is an object, which the declareInt family does
    // not cover. The bounds serve as both the limits and the permitted extent, so the range starts
    // fully open.
    Property* TabletProperties::declareRange (const juce::String& name, const juce::String& caption, float lower, float upper)
    {
        // The bounds are the initial limits; the value object is replaced, never changed, so the
        // default keeps the declared range.
        PropertyObjectPtr initial (new RangeInfo (lower, upper, lower, upper, 1.0f));
        auto* property = addProperty (std::make_unique<Property> (Property::objectType,
            new FilterProperty<PropertyObjectPtr> (nullptr, nullptr, initial, name, {}, false, juce::translate (caption)), true));
        property->getValue()->setStep (1.0);

        // The panel gives a property the range editor when the registry says so.
        if (auto* registry = PropertyRegistry::getInstance())
            registry->getOrCreateItem (property->getRegistryId(), name, PropertyRegistryItem::rangeEditor);

        return property;
    }

    // Gives null for a null property, for one that is not an object property and for an object
    // that is not a RangeInfo.
    RangeInfo::Ptr TabletProperties::getRange (Property* property) const
    {
        auto* typed = property != nullptr ? property->asObjectProperty() : nullptr;
        return typed != nullptr ? RangeInfo::Ptr (dynamic_cast<RangeInfo*> (typed->getValue().get())) : RangeInfo::Ptr();
    }

    // Permitted extent and step carry over from the current range; the new limits are not checked
    // against that extent here. Equal limits return early, so no notification goes out.
    void TabletProperties::setRange (Property* property, float lower, float upper)
    {
        auto current = getRange (property);
        if (current == nullptr || (current->getLower() == lower && current->getUpper() == upper))
            return;

        property->asObjectProperty()->setValue (PropertyObjectPtr (new RangeInfo (lower, upper, current->getMinimum(),
                                                                                  current->getMaximum(), current->getStep())));
        notifyChangeOf (property);
    }

    // Inverts 21 - 2 x speed and forces the result into 1 to 10. Frequency 11 gives half = 6 and
    // speed 5; 19 gives half = 10 and speed 1. A stored 0 would give 11, which jmin cuts to 10,
    // and 30 gives half = 15 and so 1.
    int TabletProperties::trackingSpeedForFrequency (int frequency)
    {
        const int half = (frequency + 1) / 2;
        return juce::jmin (10, half < 10 ? 11 - half : 1);
    }

    float TabletProperties::mapPressure (float pressure, float inputMin, float inputMax, float outputMin, float outputMax) noexcept
    {
        // Written as a negated "greater than" so that crossed limits and NaN limits also end here,
        // before the division below and before jlimit, which needs ordered limits.
        if (! (inputMax > inputMin))
            return outputMin;

        // With input 20 to 80 and output 50 to 150, a pressure of 35 gives t = 0.25 and a result
        // of 75. Pressures outside the input limits give one of the output ends.
        const float t = (juce::jlimit (inputMin, inputMax, pressure) - inputMin) / (inputMax - inputMin);
        return outputMin + t * (outputMax - outputMin);
    }

    // Percentages are written as fractions, so a size limit of 1000 is stored as 10.0. The
    // tracking speed goes out as its sampling frequency: speed 10 is written as 1.
    void TabletProperties::saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        juce::ignoreUnused (ignored, captions);
        auto in = getInputRange(), size = getSizeOutputRange(), opacity = getTransparencyOutputRange();

        settings.setInt ("tabletproperties.pressurehandling", getPressureHandling());
        settings.setFloat ("tabletproperties.inputmin", in->getLower() / 100.0f);
        settings.setFloat ("tabletproperties.inputmax", in->getUpper() / 100.0f);
        settings.setFloat ("tabletproperties.sizeoutputmin", size->getLower() / 100.0f);
        settings.setFloat ("tabletproperties.sizeoutputmax", size->getUpper() / 100.0f);
        settings.setFloat ("tabletproperties.transparencyoutputmin", opacity->getLower() / 100.0f);
        settings.setFloat ("tabletproperties.transparencyoutputmax", opacity->getUpper() / 100.0f);
        settings.setInt ("tabletproperties.pressuresmoothing", getPressureSmoothing());
        settings.setInt ("tabletproperties.samplingfrequency", getSamplingFrequency());
    }

    void TabletProperties::saveApplicationSettings (IPropertySet& settings)
    {
        auto in = getInputRange(), size = getSizeOutputRange(), opacity = getTransparencyOutputRange();

        settings.setInt ("bitmapeditor.tablet.pressurehandling", getPressureHandling());
        settings.setDouble ("bitmapeditor.tablet.inputlimits.min", in->getLower() / 100.0);
        settings.setDouble ("bitmapeditor.tablet.inputlimits.max", in->getUpper() / 100.0);
        settings.setDouble ("bitmapeditor.tablet.sizeoutput.min", size->getLower() / 100.0);
        settings.setDouble ("bitmapeditor.tablet.sizeoutput.max", size->getUpper() / 100.0);
        settings.setDouble ("bitmapeditor.tablet.transparencyoutput.min", opacity->getLower() / 100.0);
        settings.setDouble ("bitmapeditor.tablet.transparencyoutput.max", opacity->getUpper() / 100.0);
        settings.setInt ("bitmapeditor.tablet.samplefrequency", getSamplingFrequency());
    }

    // Ranges and tracking speed fall back to their current values when a key is absent, whereas
    // pressure handling falls back to 0. Each setter notifies on its own, so listeners can see a
    // partly loaded state.
    void TabletProperties::loadApplicationSettings (IPropertySet& settings)
    {
        setPressureHandling (settings.getInt ("bitmapeditor.tablet.pressurehandling", 0));

        auto loadRange = [&settings, this] (const char* key, Property* property)
        {
            // The current range supplies the fallbacks, divided by 100 to match the stored
            // fractions; a stored 0.25 comes back as 25.
            auto current = getRange (property);
            const auto prefix = juce::String ("bitmapeditor.tablet.") + key;
            const double lower = settings.getDouble (prefix + ".min", current->getLower() / 100.0);
            const double upper = settings.getDouble (prefix + ".max", current->getUpper() / 100.0);
            // A damaged store (crossed or non-numeric limits) keeps the current range.
            if (std::isfinite (lower) && std::isfinite (upper) && lower <= upper)
                setRange (property, (float) (lower * 100.0), (float) (upper * 100.0));
        };

        loadRange ("inputlimits", inputRange);
        loadRange ("sizeoutput", sizeOutputRange);
        loadRange ("transparencyoutput", transparencyOutputRange);

        setTrackingSpeed (trackingSpeedForFrequency (settings.getInt ("bitmapeditor.tablet.samplefrequency", getSamplingFrequency())));
    }

    //==============================================================================
    void TabletPropertiesModel::saveToApplicationSettings()
    {
        if (auto* store = getAppProperties())
        {
            ProperySetItf settings (*store);
            getGroup()->saveApplicationSettings (settings);
        }
    }

    void TabletPropertiesModel::loadFromApplicationSettings()
    {
        if (auto* store = getAppProperties())
        {
            ProperySetItf settings (*store);
            getGroup()->loadApplicationSettings (settings);
        }
    }
}
