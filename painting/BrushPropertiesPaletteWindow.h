#pragma once

#include "painting/BrushPropertiesPaletteSlot.h"
#include "brushes/ui/BrushPropertiesWidget.h"

namespace quill
{
    class BitmapEditorControl;

    /** The brush library's floating properties window as the painting editor drives it: the
        groups of the current tool's model, the paint presets above them. The window deletes
        itself when the user closes it; this object lets go of it then. */
    class BrushPropertiesPaletteWindow : public IBrushPropertiesPaletteWindow,
                                         private IBrushPropertiesPaletteListener,
                                         private IBrushPropertiesWidgetListener
    {
    public:
        BrushPropertiesPaletteWindow (juce::Component* parent, int width, int height, const juce::String& title,
                                      ToolPropertiesModel* model, BitmapEditorControl& control);
        ~BrushPropertiesPaletteWindow() override;

        juce::Component& getWindow() override;
        void showModel (ToolPropertiesModel* model) override;
        ToolPropertiesModel* getCurrentModel() override;
        void rebuildGroups() override;
        bool arePresetsLoaded() override;
        void selectPreset (const juce::String& category, const juce::String& preset, bool notify) override;
        void detachFromParent() override;

    private:
        // IBrushPropertiesPaletteListener
        void paletteClosing (BrushPropertiesPalette&) override;
        bool paletteKeyPressed (BrushPropertiesPalette&, const juce::KeyPress& key) override;
        bool paletteKeyStateChanged (BrushPropertiesPalette&, bool isKeyDown) override;

        // IBrushPropertiesWidgetListener
        bool isGroupToBeShown (BrushPropertiesWidget&, HasProperties* group) override;
        bool isPropertyToBeShown (BrushPropertiesWidget&, HasProperties* group, const juce::String& propertyName) override;
        void getBrushSelection (BrushPropertiesWidget&, juce::String& category, juce::String& item) override;
        void applyPreset (BrushPropertiesWidget&, BrushPreset& preset) override;

        juce::Component::SafePointer<BrushPropertiesPalette> palette;
        juce::Component placeholder;   // what getWindow answers once the window has gone
        BitmapEditorControl& control;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPropertiesPaletteWindow)
    };
}
