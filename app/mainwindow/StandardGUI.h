#pragma once

#include "app/mainwindow/EditorTabs.h"
#include "shell/widgets/Splitter.h"
#include "app/mainwindow/ViewportFrame.h"
#include "shell/widgets/ContainerComponent.h"
#include "app/batch/BatchProcessingWidget.h"
#include "ui/propertypane/PropertyPane.h"
#include <array>

namespace quill
{
    class BitmapEditorControl;
    class PaintingTab;
    class PropertyPage;
    class GraphEditor;
    class GraphEditorFrame;
    class LayerBrowser;
    class ObjectBrowser;
    class QuillContentComponent;

    /** The standard layout: the editor tabs on the left and the property pane on the right, the
        viewport frame and the browsers inside the Compositing tab. It is also the window's menu bar.
        */
    class StandardGUI : public juce::Component,
                        public juce::MenuBarModel,
                        public PropertyPaneHost,
                        public IPropertyPanelEventListener
    {
    public:
        /** Layout mode bits. */
        enum : int { modeCompositingShown = 1, modeStyleEditorShown = 2, modeLegacy = 4, modeClassic = 8, modeAdvanced = 16 };

        static constexpr int barThickness = 8;

        explicit StandardGUI (QuillContentComponent& content);
        ~StandardGUI() override;

        /** Sets the default item layouts of the three layouts. */
        void setDefaultLayout1();
        void setDefaultLayout2();
        void setDefaultLayout3();

        /** One layout step; the flags name the splitters involved (bit 0 splitter 1, bit 1
            splitter 2), splitterToggled that one has just collapsed or expanded. */
        void layOut (int flags, bool splitterToggled);

        int getLayoutMode() const noexcept              { return layoutMode; }
        void setLayoutMode (int mode) noexcept          { layoutMode = mode; }
        bool isBuilding() const noexcept                { return building; }

        EditorTabs& getEditorTabs() noexcept            { return *editorTabs; }
        EditorTab getCurrentTab() const                 { return editorTabs->getCurrentTab(); }
        ContainerComponent& getCompositingContainer()   { return *compositing; }
        /** The painting editor of the "Freehand Painting" tab. */
        BitmapEditorControl* getPaintingEditor() const noexcept;
        /** The "Batch Processing" tab; null in plug-in mode. */
        BatchProcessingPanel* getBatchPanel() const noexcept   { return batchPanel; }
        ViewportFrame& getViewportFrame() noexcept      { return viewportArea; }
        /** The properties page, which fills the property pane's area (and is the layouts' page). */
        PropertyPage* getPropertyPage() const noexcept  { return propertyPage; }
        /** The side pane holding the page, the project browser and the style browser. */
        PropertyPane* getPropertyPane() const noexcept  { return propertyPane.get(); }
        /** The "Style Editor" tab's graph editor and its frame. */
        GraphEditor* getGraphEditor() const noexcept;
        /** The "Style Layers" panel in the Compositing tab's layer-browser area. */
        LayerBrowser* getLayerBrowser() const noexcept  { return layerBrowser.get(); }
        /** The "Objects" panel in the Compositing tab's object-browser area (advanced layout). */
        ObjectBrowser* getObjectBrowser() const noexcept  { return objectBrowser.get(); }
        GraphEditorFrame* getGraphEditorFrame() const noexcept;

        /** "New Style...": the graph editor takes the Compositing tab's area in place of the
            viewport frame and the two browsers, until the tab changes. */
        void showGraphEditorInCompositingArea();
        /** Puts the graph editor back on its own tab and shows the compositing area's parts. */
        void restoreCompositingArea();
        bool isGraphEditorInCompositingArea() const noexcept  { return graphEditorInCompositing; }

        juce::StretchableLayoutManager& getLayout1() noexcept  { return layout1; }
        juce::StretchableLayoutManager& getLayout2() noexcept  { return layout2; }
        juce::StretchableLayoutManager& getLayout3() noexcept  { return layout3; }
        /** Layouts 1 to 3, in the order their settings are kept. */
        std::array<juce::StretchableLayoutManager*, 3> getLayouts() noexcept  { return { &layout1, &layout2, &layout3 }; }
        Splitter* getSplitter1() const noexcept         { return splitter1.get(); }
        Splitter* getSplitter2() const noexcept         { return splitter2.get(); }
        UnfoldableSplitter* getUnfoldableSplitter() const noexcept  { return splitter3.get(); }

        EditorTab previousTab = EditorTab::none;
        bool guideVisible = false;

        //==============================================================================
        void resized() override;

        juce::StringArray getMenuBarNames() override;
        juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
        void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

        // PropertyPaneHost
        int getContentWidth() const override            { return getWidth(); }
        double getPaneColumnMinimum() const override;
        void setPaneColumn (double minimum, double preferred) override;
        double getPaneColumnProportion() const override;
        void paneExplodedChanged (bool exploded) override;
        juce::Component* getFloatingWindowParent() override;
        /** The pane's column takes the pane's minimum width after a dock or undock. */
        void layoutChanged (PropertyPane* pane) override;

    private:
        QuillContentComponent& content;
        std::unique_ptr<EditorTabs> editorTabs;
        ContainerComponent* compositing = nullptr;          // owned by the tabs
        class StyleEditorPage;
        StyleEditorPage* styleEditorPage = nullptr;         // owned by the tabs
        BatchProcessingPanel* batchPanel = nullptr;         // owned by the tabs
        PaintingTab* paintingTab = nullptr;                 // owned by the tabs
        ViewportFrame viewportArea;
        /** An area whose children fill it whenever the layout moves it. */
        struct FilledArea : ContainerComponent
        {
            void resized() override     { for (auto* c : getChildren()) c->setBounds (getLocalBounds()); }
        };
        FilledArea layerBrowserArea, objectBrowserArea;
        ContainerComponent propertyPaneArea;
        std::unique_ptr<LayerBrowser> layerBrowser;         // in the layer-browser area
        class ObjectBrowserHost;
        std::unique_ptr<ObjectBrowserHost> objectBrowserHost;
        std::unique_ptr<ObjectBrowser> objectBrowser;       // in the object-browser area
        PropertyPage* propertyPage = nullptr;               // the content's, shown by the property pane
        std::unique_ptr<PresetPanel> presetPanel;           // hidden, handed to the pane
        std::unique_ptr<PropertyPane> propertyPane;         // in the property pane's area
        juce::StretchableLayoutManager layout1, layout2, layout3;
        std::unique_ptr<Splitter> splitter1, splitter2;
        std::unique_ptr<UnfoldableSplitter> splitter3;
        int layoutMode = modeAdvanced;
        bool building = true;
        bool graphEditorInCompositing = false;

        void layOutAreas (int flags, bool splitterToggled);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardGUI)
    };
}
