#pragma once

#include "base/ServiceSlot.h"
#include <functional>
#include <memory>

namespace quill
{
    class ToolPropertiesModel;
    class IBrushPropertiesPaletteWindow;
    class BrushPreset;

    /** What the brush properties palette tells the painting editor. */
    class IBrushPropertiesPaletteOwner
    {
    public:
        virtual ~IBrushPropertiesPaletteOwner() = default;
        /** The user closes the palette; the owner lets go of it (it is deleted off the call stack). */
        virtual void paletteClosing (IBrushPropertiesPaletteWindow& palette) = 0;
        /** A key typed in the palette; true when it was used. */
        virtual bool paletteKeyPressed (const juce::KeyPress& key) = 0;
        virtual bool paletteKeyStateChanged (bool isKeyDown) = 0;
        /** The user (or a selection with notification) chose a preset in the palette. */
        virtual void presetChosen (BrushPreset& preset) = 0;
    };

    /** The floating window of the current tool's property groups, as the painting editor drives
        it. The editor owns it. */
    class IBrushPropertiesPaletteWindow
    {
    public:
        virtual ~IBrushPropertiesPaletteWindow() = default;
        /** The window itself (a child of the main window or on the desktop). */
        virtual juce::Component& getWindow() = 0;
        /** Shows the groups of a model. */
        virtual void showModel (ToolPropertiesModel* model) = 0;
        virtual ToolPropertiesModel* getCurrentModel() = 0;
        /** Builds the groups again (which of them show may have changed). */
        virtual void rebuildGroups() = 0;
        /** True once its preset selector has its presets. */
        virtual bool arePresetsLoaded() = 0;
        /** Shows a preset in its preset selector; with notify as if the user chose it. */
        virtual void selectPreset (const juce::String& category, const juce::String& preset, bool notify) = 0;
        /** Takes the window out of its parent, or off the desktop. */
        virtual void detachFromParent() = 0;
    };

    /** Makes the brush properties palette (parent, width, height, title, first model, owner) in
        place of the brush library's window (tests put a window of theirs there). */
    struct BrushPropertiesPaletteMaker
        : ServiceSlot<BrushPropertiesPaletteMaker,
                      std::function<std::unique_ptr<IBrushPropertiesPaletteWindow> (juce::Component* parent, int width, int height,
                                                                                     const juce::String& title, ToolPropertiesModel* model,
                                                                                     IBrushPropertiesPaletteOwner& owner)>> {};

    class GraphicSelectorModel;

    /** Builds the brush selector's model and the two set-up values of its selector in place of
        the brush catalogue's builder (tests put a small model there). */
    struct BrushSelectorModelBuilder
        : ServiceSlot<BrushSelectorModelBuilder,
                      std::function<juce::ReferenceCountedObjectPtr<GraphicSelectorModel> (int& mode, int& tabWidth)>> {};
}
