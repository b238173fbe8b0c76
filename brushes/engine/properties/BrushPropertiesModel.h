#pragma once

#include "brushes/engine/properties/BrushPropertyGroups.h"

namespace quill
{
    class BrushPropertiesModel;

    /** What the painting editor does for the brush model: choose brushes, follow the brush type,
        and report and take the brush colour and selection around settings loads. */
    class BrushPropertiesModelListener
    {
    public:
        virtual ~BrushPropertiesModelListener() = default;

        /** The user asked to pick a brush ("Select brush"). */
        virtual void selectBrushRequested (BrushPropertiesModel* model)              { juce::ignoreUnused (model); }
        virtual void brushTypeChanged (BrushPropertiesModel* model, int brushType)  { juce::ignoreUnused (model, brushType); }
        // Three operations the model never calls keep their places in the interface.
        virtual void brushPresetApplied (BrushPropertiesModel* model)               { juce::ignoreUnused (model); }
        virtual void brushPresetModified (BrushPropertiesModel* model)              { juce::ignoreUnused (model); }
        virtual void brushPreviewChanged (BrushPropertiesModel* model)              { juce::ignoreUnused (model); }
        virtual void settingsLoadEnded (BrushPropertiesModel* model)                { juce::ignoreUnused (model); }
        virtual void settingsLoadStarted (BrushPropertiesModel* model)              { juce::ignoreUnused (model); }
        virtual void getBrushColour (BrushPropertiesModel* model, juce::Colour& colour) { juce::ignoreUnused (model, colour); }
        virtual void setBrushColour (BrushPropertiesModel* model, juce::Colour colour)  { juce::ignoreUnused (model, colour); }
        virtual void getBrushSelection (BrushPropertiesModel* model, int& brushType, juce::String& category, juce::String& item)
        {
            juce::ignoreUnused (model, brushType, category, item);
        }
        /** 1 while a cloning source is in use. */
        virtual void getCloningSourceState (BrushPropertiesModel* model, int& state) { juce::ignoreUnused (model, state); }
    };

    /** The settings of the brush tools: the seven brush groups (and the shared ones), which of
        them the panel shows for the brush type, and their settings keys, which brush presets
        store and the painter tools read. Loading leaves locked groups alone. */
    class BrushPropertiesModel : public ListeningToolPropertiesModel
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<BrushPropertiesModel>;

        BrushPropertiesModel (const juce::String& name, const juce::Array<ToolPropertySet*>& sharedGroups);
        ~BrushPropertiesModel() override;

        void getVisiblePropertySets (juce::Array<HasProperties*>& sets) override;
        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
        void loadSettings (IPropertySet& settings, PropertyChangeContext* context, IBrushSizeConverter* converter) override;
        void getJitterGroups (juce::Array<HasProperties*>& sets) override;
        bool hasBrushGroups() override               { return true; }
        bool isBrushLocked() override                { return brushType->isLocked(); }

        void propertyChanged (HasProperties* source, const juce::String& propertyName, PropertyChangeContext* context) override;
        void handlePropertyChange (HasProperties* source, const juce::String& propertyName, bool& handled) override;

        //==============================================================================
        /** Ignored when present. */
        void addBrushListener (BrushPropertiesModelListener* listener);
        void removeBrushListener (BrushPropertiesModelListener* listener);

        void setImageSource (IBrushImageSource* source)  { colorDynamics->setImageSource (source); }
        /** The range of "Size", then its value when it differs, then groupsChanged. */
        void setSizeRange (float minimum, float maximum, float value);

        void setOpacityAndSize (float opacityFraction, float size);
        void setBaseAngle (float radians)            { angle->setBaseAngleRadians (radians); }
        void setAngleType (int type)                 { angle->setAngleType (type); }
        void setCloneMode (int mode)                 { cloneMode->setCloneMode (mode); }
        void setEraser (bool eraser)                 { brushType->setEraser (eraser); }
        void toggleEraser()                          { brushType->setEraser (! brushType->isEraser()); }
        /** Only when it differs. */
        void setBrushType (int type);

        BrushTypeSet* getBrushTypeSet() const noexcept                  { return brushType.get(); }
        BrushBasicSettingsSet* getBasicSettingsSet() const noexcept     { return basic.get(); }
        BrushAngleSet* getAngleSet() const noexcept                     { return angle.get(); }
        BrushDynamicsSet* getDynamicsSet() const noexcept               { return dynamics.get(); }
        ColorDynamicsSet* getColorDynamicsSet() const noexcept          { return colorDynamics.get(); }
        MousePathSmoothingSet* getSmoothingSet() const noexcept         { return smoothing.get(); }
        CloneModeSet* getCloneModeSet() const noexcept                  { return cloneMode.get(); }

    private:
        void reportBrushSelection (int& type, juce::String& category, juce::String& item);
        juce::Colour reportBrushColour();
        int reportCloningSourceState();

        juce::ReferenceCountedObjectPtr<BrushTypeSet> brushType;
        juce::ReferenceCountedObjectPtr<BrushBasicSettingsSet> basic;
        juce::ReferenceCountedObjectPtr<BrushAngleSet> angle;
        juce::ReferenceCountedObjectPtr<BrushDynamicsSet> dynamics;
        juce::ReferenceCountedObjectPtr<ColorDynamicsSet> colorDynamics;
        juce::ReferenceCountedObjectPtr<MousePathSmoothingSet> smoothing;
        juce::ReferenceCountedObjectPtr<CloneModeSet> cloneMode;
        juce::Array<BrushPropertiesModelListener*> brushListeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPropertiesModel)
    };
}
