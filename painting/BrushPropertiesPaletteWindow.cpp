/*
 * Stands between the painting control and the brush library's palette, passing calls in both
 * directions. The control's requests go to the palette or its widget; the palette's keys, its
 * closing and the widget's questions about groups, properties and presets go to the control. The
 * palette can be deleted before this object, so it is held by a SafePointer and checked before
 * each use.
 */
#include "painting/BrushPropertiesPaletteWindow.h"
#include "painting/BitmapEditorControl.h"
#include "model/HasProperties.h"

namespace quill
{
    BrushPropertiesPaletteWindow::BrushPropertiesPaletteWindow (juce::Component* parent, int width, int height, const juce::String& title,
                                                                ToolPropertiesModel* model, BitmapEditorControl& c)
        : control (c)
    {
        // The control reference is already set here, so questions that reach this object while the
        // palette is being made can be passed on. The SafePointer is still null until create()
        // returns, so calls such as rebuildGroups() do nothing before then.
        palette = BrushPropertiesPalette::create (parent, width, height, title, model, this);
        palette->addPaletteListener (this);
    }

    BrushPropertiesPaletteWindow::~BrushPropertiesPaletteWindow()
    {
        if (auto* window = palette.getComponent())
        {
            // Both listener roles are given up before the delete, so that the window's destruction
            // cannot call back into this half-destroyed object. If the palette has already gone,
            // there is nothing left to undo.
            window->removePaletteListener (this);
            window->getWidget().removeListener (this);
            delete window;
        }
    }

    juce::Component& BrushPropertiesPaletteWindow::getWindow()
    {
        if (auto* window = palette.getComponent())
            return *window;
        // A reference must be returned even when the palette has gone; callers then get this empty
        // component.
        return placeholder;
    }

    void BrushPropertiesPaletteWindow::showModel (ToolPropertiesModel* model)
    {
        if (palette != nullptr)
            palette->setModel (model);
    }

    ToolPropertiesModel* BrushPropertiesPaletteWindow::getCurrentModel()
    {
        return palette != nullptr ? palette->getWidget().getModel() : nullptr;
    }

    void BrushPropertiesPaletteWindow::rebuildGroups()
    {
        if (palette != nullptr)
            palette->getWidget().rebuild();
    }

    bool BrushPropertiesPaletteWindow::arePresetsLoaded()
    {
        // The selector fills its categories when it is made.
        return palette != nullptr && palette->getWidget().getPresetSelector().getSelectedCategory() != nullptr;
    }

    void BrushPropertiesPaletteWindow::selectPreset (const juce::String& category, const juce::String& preset, bool notify)
    {
        if (palette != nullptr)
            palette->getWidget().getPresetSelector().selectPresetLater (category, preset, notify);
    }

    void BrushPropertiesPaletteWindow::detachFromParent()
    {
        if (auto* window = palette.getComponent())
        {
            // A window with a parent is a child component, otherwise it may be a desktop window.
            // It is only taken out, not deleted, so the SafePointer stays valid.
            if (auto* parent = window->getParentComponent())
                parent->removeChildComponent (window);
            else if (window->isOnDesktop())
                window->removeFromDesktop();
        }
    }

    void BrushPropertiesPaletteWindow::paletteClosing (BrushPropertiesPalette&)
    {
        control.paletteClosing (*this);
    }

    bool BrushPropertiesPaletteWindow::paletteKeyPressed (BrushPropertiesPalette&, const juce::KeyPress& key)
    {
        return control.paletteKeyPressed (key);
    }

    bool BrushPropertiesPaletteWindow::paletteKeyStateChanged (BrushPropertiesPalette&, bool isKeyDown)
    {
        return control.paletteKeyStateChanged (isKeyDown);
    }

    bool BrushPropertiesPaletteWindow::isGroupToBeShown (BrushPropertiesWidget&, HasProperties* group)
    {
        // Stays true for a group that is not a ToolPropertySet: it has no title to ask the control
        // about, so it is shown.
        bool visible = true;
        if (auto* titled = dynamic_cast<ToolPropertySet*> (group))
            control.isGroupVisible (group, titled->getTitle(), visible);
        return visible;
    }

    bool BrushPropertiesPaletteWindow::isPropertyToBeShown (BrushPropertiesWidget&, HasProperties* group, const juce::String& propertyName)
    {
        auto* titled = dynamic_cast<ToolPropertySet*> (group);
        return titled == nullptr || control.isPropertyVisible (titled->getTitle(), propertyName);
    }

    void BrushPropertiesPaletteWindow::getBrushSelection (BrushPropertiesWidget&, juce::String& category, juce::String& item)
    {
        // Only receives the brush type the control reports; the widget asks for just the category
        // and the item.
        int type = 0;
        control.getBrushSelection (&control.getPaintToolsModel(), type, category, item);
    }

    void BrushPropertiesPaletteWindow::applyPreset (BrushPropertiesWidget&, BrushPreset& preset)
    {
        control.presetChosen (preset);
    }
}
