#pragma once

#include "brushes/engine/properties/SmallToolProperties.h"
#include "brushes/engine/properties/ToolPropertySet.h"
#include "brushes/ui/BrushPresetSelector.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyPageListener.h"

namespace quill
{
    class BrushPropertiesWidget;

    /** Hears the brush properties widget: which groups it shows, the current brush, presets. */
    class IBrushPropertiesWidgetListener
    {
    public:
        virtual ~IBrushPropertiesWidgetListener() = default;
        /** False keeps the group off the page. */
        virtual bool isGroupToBeShown (BrushPropertiesWidget&, HasProperties*)            { return true; }
        /** False leaves that row of a shown group off the page (asked at every rebuild). */
        virtual bool isPropertyToBeShown (BrushPropertiesWidget&, HasProperties* group, const juce::String& propertyName)
        {
            juce::ignoreUnused (group, propertyName);
            return true;
        }
        /** The brush the tools use now, stored with a saved preset. */
        virtual void getBrushSelection (BrushPropertiesWidget&, juce::String& category, juce::String& item)
        {
            juce::ignoreUnused (category, item);
        }
        /** Adds values of the listener's own to a preset being saved. */
        virtual void addPresetValues (BrushPropertiesWidget&, BrushPreset&, juce::StringPairArray&) {}
        /** A preset was chosen. */
        virtual void applyPreset (BrushPropertiesWidget&, BrushPreset&) {}
    };

    /** A tool model's groups on a property page, with the paint preset panel above it. */
    class BrushPropertiesWidget : public juce::Component,
                                  public PropertyPageListener,
                                  public IToolPropertiesModelListener,
                                  public BrushPresetSelectorListener,
                                  private juce::AsyncUpdater
    {
    public:
        BrushPropertiesWidget();
        ~BrushPropertiesWidget() override;

        void setModel (ToolPropertiesModel* model);
        ToolPropertiesModel* getModel() const noexcept    { return model.get(); }

        void addListener (IBrushPropertiesWidgetListener* l)     { listeners.addIfNotAlreadyThere (l); }
        void removeListener (IBrushPropertiesWidgetListener* l)  { listeners.removeAllInstancesOf (l); }

        /** The preset panel's height (when shown) plus the page's. */
        int getPreferredHeight() const;
        /** Builds the page from the model's visible groups (the empty "Settings" group when none
            is shown); while the model is in mode 1 and withJitterGroups is set, its jitter groups
            follow as the page's second list. */
        void rebuild (bool withJitterGroups = true);

        BrushPresetSelector& getPresetSelector() noexcept  { return presetSelector; }
        PropertyPage& getPage() noexcept                   { return page; }
        /** The groups on the page after the last rebuild. */
        const juce::Array<HasProperties*>& getShownGroups() const noexcept  { return shownGroups; }

        void resized() override;

        // BrushPresetSelectorListener
        void fillPreset (BrushPresetSelector&, BrushPreset&, bool& cancel, juce::StringPairArray& keyNames) override;
        void applyPreset (BrushPresetSelector&, BrushPreset&) override;

        // IToolPropertiesModelListener
        void groupsChanged (ToolPropertiesModel*) override  { triggerAsyncUpdate(); }

    private:
        void handleAsyncUpdate() override                   { rebuild(); }
        void markShownProperties (HasProperties& group);

        PropertyPage page { nullptr, false, nullptr };
        BrushPresetSelector presetSelector;
        ToolPropertySet::Ptr emptySet;
        ToolPropertiesModel::Ptr model;
        juce::Array<IBrushPropertiesWidgetListener*> listeners;
        juce::Array<HasProperties*> shownGroups;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPropertiesWidget)
    };

    //==============================================================================
    class BrushPropertiesPalette;

    /** Hears the floating brush properties window. */
    class IBrushPropertiesPaletteListener
    {
    public:
        virtual ~IBrushPropertiesPaletteListener() = default;
        /** The window is about to go (it is still there). */
        virtual void paletteClosing (BrushPropertiesPalette&) = 0;
        /** Keys typed in the window; true when handled. */
        virtual bool paletteKeyPressed (BrushPropertiesPalette&, const juce::KeyPress&)  { return false; }
        virtual bool paletteKeyStateChanged (BrushPropertiesPalette&, bool)              { return false; }
    };

    /** The floating window holding a brush properties widget beside the painting editor. */
    class BrushPropertiesPalette : public juce::DocumentWindow,
                                   public IBrushPropertiesWidgetListener
    {
    public:
        /** Builds, places beside `besideComponent` and shows the window; it deletes itself when closed. */
        static BrushPropertiesPalette* create (juce::Component* besideComponent, int width, int height, const juce::String& title,
                                               ToolPropertiesModel* model, IBrushPropertiesWidgetListener* extraListener);

        ~BrushPropertiesPalette() override;

        void setModel (ToolPropertiesModel* model);
        BrushPropertiesWidget& getWidget() noexcept            { return *widget; }

        void addPaletteListener (IBrushPropertiesPaletteListener* l)     { paletteListeners.addIfNotAlreadyThere (l); }
        void removePaletteListener (IBrushPropertiesPaletteListener* l)  { paletteListeners.removeAllInstancesOf (l); }

        /** Tells the listeners, hides and deletes the window. */
        void closeButtonPressed() override;
        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isKeyDown) override;

    private:
        BrushPropertiesPalette (const juce::String& title, juce::Component* beside);

        std::unique_ptr<BrushPropertiesWidget> widget;
        juce::Array<IBrushPropertiesPaletteListener*> paletteListeners;
        juce::Component::SafePointer<juce::Component> besideComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPropertiesPalette)
    };
}
