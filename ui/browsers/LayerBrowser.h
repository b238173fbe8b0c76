#pragma once

#include "document/Object.h"
#include "model/ProjectStateSaver.h"
#include "ui/browsers/ObjectBrowserWidget.h"
#include "ui/properties/PropertyPageListener.h"
#include <functional>

namespace quill
{
    class PropertyPage;

    /** The "Style Layers" panel: the layers of the active object's style as rows, the selected
        layer's blend mode and opacity above them. Selecting a layer shows its filters' properties;
        every edit is one undoable step followed by a preview render. Message thread. */
    class LayerBrowser : public juce::Component,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public juce::ComboBox::Listener,
                         public ObjectBrowserWidgetListener,
                         public IInplaceEditorListener,
                         public PropertyPageListener
    {
    public:
        /** The priority of the scene render queued when a layer is shown. */
        static constexpr int layerRenderPriority = 2;

        LayerBrowser();
        ~LayerBrowser() override;

        /** Shows the layers of a scene object (null: none). */
        void setObject (Object* object);
        Object* getObject() const noexcept                      { return currentObject.get(); }
        /** Refills the rows, with rebuildLayers after making the object's layers anew. */
        void rebuild (bool rebuildLayers);
        void selectLayer (Layer* layer, bool notify);
        void selectLayerByIndex (int index, bool notify);
        Layer* getSelectedLayer() const noexcept                { return selectedLayer.get(); }
        /** The filter that feeds the selected layer (the first of its filters), or null. */
        GenericFilter* getSelectedLayerFilter() const noexcept
        {
            return selectedLayer != nullptr && ! selectedLayer->getFilters().isEmpty() ? selectedLayer->getFilters().getFirst() : nullptr;
        }
        /** Empties the list and releases the layer and the object. */
        void clear();
        void updateCaption();
        /** The page whose filters the panel shows; the panel hears its remove requests. */
        void setPropertyPage (PropertyPage* page);

        /** Takes a filter of the layer out of the graph: bridged out of its chain first (a
            failure stops there), then removed; then the layers are refreshed, the selected row
            is picked again and the preview rendered. 11 without an object, a graph or a filter;
            else the bridge's or the removal's code. */
        int removeFilterFromLayer (HasProperties* target);

        /** Called after a filter left the graph from this panel (the main window reloads the
            style editor when it shows). */
        std::function<void()> onGraphChanged;

        void dropFilterRequested (PropertyPage*, HasProperties* target) override  { removeFilterFromLayer (target); }

        /** Every drag over the panel scrolls the list near its ends; drops on the panel itself
            are ignored. */
        bool isInterestedInDragSource (const SourceDetails&) override            { return true; }
        void itemDragMove (const SourceDetails& details) override                { dragMovedTo (details.localPosition.y); }
        void itemDropped (const SourceDetails&) override {}
        /** A drag's pointer at y in the panel: one row up at y <= 54, down at y > h - 33, each
            only after 6 pixels of movement since the last scroll. */
        void dragMovedTo (int y);

        juce::Label& getCaption() noexcept                      { return caption; }
        juce::ComboBox& getBlendModeBox() noexcept              { return blendMode; }
        juce::Slider& getOpacitySlider() noexcept               { return opacity; }
        ObjectBrowserWidget& getList() noexcept                 { return list; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;

        void selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement*, const juce::MouseEvent*, int) override;
        void elementIndexChanged (ObjectBrowserWidget*, IObjectBrowserElement*, int) override {}
        void deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override {}
        void contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override {}
        void visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        bool isInterestedInDragSource (ObjectBrowserWidget*, const juce::String&) override   { return true; }
        void itemDropped (ObjectBrowserWidget*, const juce::String&, juce::Component*, IObjectBrowserElement*, int, int) override {}
        void rowAdded (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override {}
        void rowRemoved (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override {}
        void beginMove (ObjectBrowserWidget*, void*&) override {}
        void endMove (ObjectBrowserWidget*, bool, void*) override {}
        void nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, bool&) override;
        void canInteract (ObjectBrowserWidget*, bool& allow) override;
        void nameEdited (IObjectBrowserElement* element, const juce::String& text) override;

    private:
        void setControlsEnabled (bool enabled);
        void followLayer();
        void showLayer();
        /** Shows the layer's output pin in the viewport and queues the scene for it. */
        void showLayerOutput (OutputPin* pin);
        void applyOpacity (bool asStep);
        void renderPreview();

        juce::Label caption { "Caption" }, opacityLabel { "Opacity Label" };
        juce::ComboBox blendMode { "Blending Mode" };
        juce::Slider opacity { "Opacity Slider" };
        ObjectBrowserWidget list { 2 };
        PropertyPage* propertyPage = nullptr;
        Object::Ptr currentObject;
        Layer::Ptr selectedLayer;
        bool dragging = false;
        int lastDragY = 0;
        std::unique_ptr<ProjectStateSaver> dragSaver;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerBrowser)
    };
}
