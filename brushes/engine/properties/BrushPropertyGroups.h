#pragma once

#include "brushes/engine/properties/ToolPropertySet.h"
#include "model/IPaletteSourceProvider.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "model/sources/FilterAction.h"

namespace quill
{
    class BrushPropertiesModel;
    class XImage;
    class XPalette;

    /** Answers whether one picture of an image-list row may be chosen now. */
    class IImageListItemValidator
    {
    public:
        virtual ~IImageListItemValidator() = default;
        virtual bool isImageListItemAvailable (const juce::String& propertyName, int value) = 0;
    };

    /** Gives the colour dynamics the image of a palette source (1 main input, 2 cloning source,
        3 reference image, 4 original image); null when there is none. The image stays valid for
        the call. */
    class IBrushImageSource
    {
    public:
        virtual ~IBrushImageSource() = default;
        virtual const XImage* getImageForPaletteSource (int source) = 0;
    };

    //==============================================================================
    /** "Brush Type": the kind of brush (1 algorithmic, 2 scanned, 4 family), the eraser, and the
        "Select brush" button, which asks the group's listeners until one handles it. */
    class BrushTypeSet : public ToolPropertySet,
                         public IFilterAction,
                         public IFilterActionHandler
    {
    public:
        BrushTypeSet();
        void declareProperties() override;
        IFilterAction* asFilterAction() override     { return this; }

        /** "Select brush": 150 pixels wide, after the rows (position -1), plain (flags 0). */
        bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                              int& position, int& flags, IFilterActionHandler*& handler) override;
        bool listActions (juce::StringArray& names) override;
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;

        int getBrushType() const                     { return getInt ("Brush Type"); }
        bool isEraser() const                        { return getBool ("Eraser"); }
        void setBrushType (int type)                 { setIntValue (brushType, type); }
        void setEraser (bool eraser)                 { setBoolValue (eraserProperty, eraser); }

    private:
        Property* brushType = nullptr;
        Property* eraserProperty = nullptr;
    };

    /** "Basic settings": size, opacity (percent), roundness (percent) and blending mode. */
    class BrushBasicSettingsSet : public ToolPropertySet,
                                  public ISupportsRealtimeSliders
    {
    public:
        BrushBasicSettingsSet();
        void declareProperties() override;
        bool allowsRealtimeSliders() override        { return true; }
        /** Only the opacity applies while its slider is dragged. */
        bool supportsRealtime (const juce::String& propertyName) override   { return propertyName == "Opacity"; }

        float getSize() const                        { return getFloat ("Size"); }
        float getOpacity() const                     { return getFloat ("Opacity"); }
        float getRoundness() const                   { return getFloat ("Roundness"); }
        int getBlendingMode() const                  { return getSelectedValue ("Blending Mode"); }

        void setSize (float size)                    { setFloatValue (size_, size); }
        /** Stores min(fraction, 1) x 100. */
        void setOpacityFraction (float fraction)     { setFloatValue (opacity, juce::jmin (fraction, 1.0f) * 100.0f); }
        void setRoundnessFraction (float fraction)   { setFloatValue (roundness, fraction * 100.0f); }
        void setBlendingMode (int mode)              { selectEnumValue (blendingMode, mode); }

        Property* getSizeProperty() const noexcept   { return size_; }
        /** Replaces the offered range of "Size"; no notification. */
        void setSizeRange (float minimum, float maximum);

    private:
        Property* size_ = nullptr;
        Property* opacity = nullptr;
        Property* roundness = nullptr;
        Property* blendingMode = nullptr;
    };

    /** "Brush Angle": manual, along the mouse path, or automatic (only with cloning shown). */
    class BrushAngleSet : public ToolPropertySet,
                          public IImageListItemValidator
    {
    public:
        explicit BrushAngleSet (BrushPropertiesModel* model);
        void declareProperties() override;

        /** Every item but "Auto angle" (2), which needs the model's clone group shown. */
        bool isImageListItemAvailable (const juce::String& propertyName, int value) override;

        int getAngleType() const                     { return getInt ("Angle Type"); }
        float getBaseAngle() const                   { return getFloat ("Base Angle"); }
        void setAngleType (int type)                 { setIntValue (angleType, type); }
        /** Stores the angle in degrees. */
        void setBaseAngleRadians (float radians);

    private:
        BrushPropertiesModel* model;
        Property* angleType = nullptr;
        Property* baseAngle = nullptr;
    };

    /** "Brush Dynamics": spacing, jitters and scatter (percent) and the two scatter options. */
    class BrushDynamicsSet : public ToolPropertySet
    {
    public:
        BrushDynamicsSet();
        void declareProperties() override;

        void setSpacingFraction (float f)            { setFloatValue (spacing, f * 100.0f); }
        void setSizeJitterFraction (float f)         { setFloatValue (sizeJitter, f * 100.0f); }
        void setAngleJitterFraction (float f)        { setFloatValue (angleJitter, f * 100.0f); }
        void setScatterFraction (float f)            { setFloatValue (scatter, f * 100.0f); }
        void setPickStrokeDirection (bool b)         { setBoolValue (pickDirection, b); }
        void setPaintAtMousePosition (bool b)        { setBoolValue (paintAtMouse, b); }

        /** Shows or hides Spacing, Size Jitter and Angle Jitter (algorithmic brushes have none). */
        void setSpacingAndJittersListed (bool listed);

        /** The translated name of the "Always Paint at the Mouse Position" property. */
        static juce::String paintAtMouseName();

    private:
        Property* spacing = nullptr;
        Property* sizeJitter = nullptr;
        Property* angleJitter = nullptr;
        Property* scatter = nullptr;
        Property* pickDirection = nullptr;
        Property* paintAtMouse = nullptr;
    };

    /** "Color Dynamics": colour jitters (percent) and an optional palette the dabs take their
        colours from, extracted from a source image or edited by the user. */
    class ColorDynamicsSet : public ToolPropertySet,
                             public IPaletteSourceProvider
    {
    public:
        ColorDynamicsSet();
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        void setHueJitterFraction (float f)          { setFloatValue (hueJitter, f * 100.0f); }
        void setSaturationJitterFraction (float f)   { setFloatValue (saturationJitter, f * 100.0f); }
        void setBrightnessJitterFraction (float f)   { setFloatValue (brightnessJitter, f * 100.0f); }
        void setOpacityJitterFraction (float f)      { setFloatValue (opacityJitter, f * 100.0f); }
        void setUsePalette (bool b)                  { setBoolValue (usePalette, b); }
        void setPaletteColourCount (int count)       { setIntValue (paletteColours, count); }
        void setPaletteSource (int source)           { selectEnumValue (paletteSource, source); }
        /** Copies the palette's colours into the property's palette (null: nothing). */
        void setPalette (const XPalette* palette, PropertyChangeContext* context = nullptr);

        bool isUsingPalette() const                  { return getBool ("Color Dynamics Use Palette"); }
        int getPaletteColourCount() const            { return getInt ("Color Dynamics Num Palette Colors"); }
        int getPaletteSource() const                 { return getSelectedValue ("Palette Source"); }
        /** A copy of the palette as it is (without refilling); null when none. */
        juce::ReferenceCountedObjectPtr<XPalette> getPaletteCopy() const;
        /** The palette as palette text; empty without a palette. */
        juce::String getPaletteText() const;

        void setImageSource (IBrushImageSource* source) noexcept   { imageSource = source; }
        void setNotificationsEnabled (bool enabled) noexcept       { notificationsEnabled = enabled; }
        bool areNotificationsEnabled() const noexcept              { return notificationsEnabled; }

        /** The colours of a source's image (-1: the selected source), sampled to 200 x 200 and
            reduced by median cut to the Palette Colors count; nothing without an image. */
        void extractPalette (juce::Array<juce::Colour>& colours, int source);
        /** Extraction from a source; when it gave colours they become the palette's, and the
            palette's change is notified without a context. */
        void refreshPalette (int source);

        void getPaletteColours (juce::Array<juce::Colour>& colours, int count) override;

    private:
        Property* hueJitter = nullptr;
        Property* saturationJitter = nullptr;
        Property* brightnessJitter = nullptr;
        Property* opacityJitter = nullptr;
        Property* usePalette = nullptr;
        Property* paletteColours = nullptr;
        Property* paletteSource = nullptr;
        Property* palette = nullptr;
        IBrushImageSource* imageSource = nullptr;
        bool notificationsEnabled = true;
        bool extracting = false;
    };

    /** "Mouse Path Smoothing". */
    class MousePathSmoothingSet : public ToolPropertySet
    {
    public:
        MousePathSmoothingSet();
        void declareProperties() override;
        bool isSmoothing() const                     { return getBool ("Path Smoothing"); }
        void setSmoothing (bool b)                   { setBoolValue (smoothing, b); }

    private:
        Property* smoothing = nullptr;
    };

    /** "Clone Mode": paint with the brush colour (9) or with colours of the cloning source taken
        at the stroke start (10) or under the mouse (11), with their saturation, contrast and
        source, shown only while cloning. */
    class CloneModeSet : public ToolPropertySet
    {
    public:
        CloneModeSet();
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int getCloneMode() const                     { return getInt ("Clone Mode"); }
        int getSaturation() const                    { return getInt ("Clone Mode Saturation"); }
        int getContrast() const                      { return getInt ("Clone Mode Contrast"); }
        int getCloningSource() const                 { return getSelectedValue ("Clone Mode Cloning Source"); }
        void setCloneMode (int mode)                 { setIntValue (cloneMode, mode); }
        void setSaturation (int v)                   { setIntValue (saturation, v); }
        void setContrast (int v)                     { setIntValue (contrast, v); }
        void setCloningSource (int v)                { selectEnumValue (cloningSource, v); }

    private:
        Property* cloneMode = nullptr;
        Property* saturation = nullptr;
        Property* contrast = nullptr;
        Property* cloningSource = nullptr;
    };
}
