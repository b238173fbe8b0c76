#pragma once

#include "graph/GraphManager.h"
#include "graph/curves/Connection.h"
#include "model/ProjectStateSaver.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/viewports/IGrapheditorCallbacks.h"
#include "base/ServiceSlot.h"
#include <functional>

namespace quill
{
    class GraphEditorFrame;
    class PropertyPage;
    class ResultFilterNode;
    class SourceFilterNode;
    class IStyleFactoryProvider;

    /** Where a node reports a command's failure. */
    class IHandleError
    {
    public:
        virtual ~IHandleError() = default;
        /** A warning box: "\n" + message + ".\n\n" + "Error:#" + code. */
        virtual void handleError (int code, const juce::String& message) = 0;
        virtual juce::Component* getContextComponent() = 0;
    };

    /** The warning box of a failed node command: "\n" + message + ".\n\n" + "Error:#" + code. */
    void showFilterCommandError (int code, const juce::String& message, juce::Component* parent);

    /** What the editor shows: the graph, its links and its node widgets (ordinary, source and
        result nodes, in creation order; the widgets are the editor's children). */
    struct GraphEditorInternals
    {
        GraphManager::Ptr graph;
        juce::OwnedArray<Connection> connections;
        juce::Array<FilterNode*> nodes;
        juce::Array<SourceFilterNode*> sourceColumn;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> context;
    };

    /** The node-graph style editor of the "Style Editor" tab: one node per ordinary filter, a
        column of source nodes along the left edge, the result node along the right edge and one
        drawn link per connection. Every change to the graph runs in one undoable project change.
        Message thread. */
    class GraphEditor : public juce::Component,
                        public juce::DragAndDropTarget,
                        public IHandleError
    {
    public:
        GraphEditor();
        ~GraphEditor() override;

        static constexpr int sideNodeWidth = 95;

        //==============================================================================
        void setGraph (GraphManager* graph, juce::ReferenceCountedObject* context);
        void clearGraph();
        void reset();

        GraphManager* getGraphManager() const noexcept      { return internals->graph.get(); }
        int getNumNodes() const noexcept                    { return internals->nodes.size(); }
        FilterNode* getNode (int index) const noexcept      { return internals->nodes[index]; }
        FilterNode* findNodeForFilter (const GenericFilter* filter) const;
        GenericFilter* findFilterByGlobalId (const juce::Uuid& id) const;
        bool getSelectedNodes (juce::Array<FilterNode*>& out) const;
        ResultFilterNode* getResultNode() const noexcept    { return resultNode; }
        const juce::OwnedArray<Connection>& getConnections() const noexcept  { return internals->connections; }
        const juce::Array<SourceFilterNode*>& getSourceColumn() const noexcept { return internals->sourceColumn; }
        juce::ReferenceCountedObject* getContext() const noexcept { return internals->context.get(); }

        void setPropertyPage (PropertyPage* page) noexcept  { propertyPage = page; }
        PropertyPage* getPropertyPage() const noexcept      { return propertyPage; }
        void addListener (IGrapheditorCallbacks* listener)  { listeners.addIfNotAlreadyThere (listener); }
        void removeListener (IGrapheditorCallbacks* listener) { listeners.removeFirstMatchingValue (listener); }
        void setCtrlDown (bool down) noexcept               { ctrlDown = down; }
        bool isCtrlDown() const noexcept                    { return ctrlDown; }
        void requestCancel() noexcept                       { cancelRequested = true; }
        bool isOpeningAction() const noexcept               { return openingAction; }
        bool isDraggingLink() const noexcept                { return draggingLink; }
        void setSuppressNextPopup() noexcept                { suppressNextPopup = true; }

        void setFrame (GraphEditorFrame* f) noexcept        { frame = f; }
        GraphEditorFrame* getFrame() const noexcept         { return frame; }

        /** 0 curved links, 1 straight links. */
        void setConnectionType (int type)                   { connectionType = type; repaint(); }
        int getConnectionType() const noexcept              { return connectionType; }
        float getZoom() const noexcept                      { return zoom; }

        void selectNode (FilterNode* node);
        void selectFilter (GenericFilter* filter);
        void selectPin (FilterNodePin* record);

        int addFilterNode (GenericFilter* filter, juce::ReferenceCountedObject* context, int x, int y);
        int createNodeForFilter (GenericFilter* filter, juce::ReferenceCountedObject* context);
        int removeFilterNode (FilterNode* node);
        GenericFilter::Ptr createFilterFromStyle (IStyleFactoryProvider* provider, int x, int y);
        int insertFilter (IStyleFactory* factory, int where);
        int replaceSelectedFilter (IStyleFactoryProvider* provider);
        int createStyleFromOutput (Pin* pin);

        bool connectFilters (FilterNode* node, FilterNodePin* outputPin, int index);
        void updateLinkDrag (int x, int y, FilterNode* node);
        bool reconnectFilters (FilterNode* node, FilterNodePin* inputPin);
        bool beginMoveFilter();
        void handleMouseUp (const juce::MouseEvent& e, FilterNode* node);
        int connectPins (FilterNode* sourceNode, FilterNodePin* outputPin, FilterNode* destNode, FilterNodePin* inputPin,
                         int index, bool strict);
        int disconnectPin (Pin* pin);
        int disconnectInput (FilterNode* node, FilterNodePin* inputPin);

        void showPinHighlight (juce::Rectangle<int> rect, FilterNode* node);
        void hidePinHighlight();
        bool isPinHighlightShown() const noexcept           { return pinHighlightShown; }
        juce::Rectangle<int> getPinHighlight() const noexcept { return pinHighlight; }
        void updatePinRects();
        void refreshAllPreviews();
        /** Lays out the nodes in columns (see GraphEditorArrange.cpp). */
        void autoArrange (bool resize);

        /** Opens the action of a gesture; false when refused (the gesture is cancelled). */
        bool beginUndoableAction (const juce::String& name, bool suspendRendering, const char* sourceFile, int line);
        ProjectStateSaver* getOpenAction() const noexcept   { return openAction.get(); }
        /** Closes a gesture's action that its gesture left open (no mouse-up came); open savers of
            others are logged and left alone. True when one was discarded. */
        bool discardStaleActions();

        /** Reloads the editor from the graph: cleared, shown again and arranged. */
        void reload();

        /** The rendering pause the empty-area menu's "Render" and "Cancel Rendering" switch. */
        bool isRenderingPausedByUser() const noexcept       { return userPausedRendering; }

        void showEmptyAreaMenu (juce::Point<int> at);
        void performEmptyAreaCommand (int id, CategoryMenuBuilder* builder, juce::Point<int> at);

        //==============================================================================
        void handleError (int code, const juce::String& message) override;
        juce::Component* getContextComponent() override     { return this; }

        void mouseMove (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paintOverChildren (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void modifierKeysChanged (const juce::ModifierKeys&) override;
        void resized() override;
        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;

        /** Runs the layer browser's "Save Style" (false) or "Save Style As..." (true); without one
            both publish the result's output through StylePublishing. */
        std::function<void (bool saveAs)> onSaveStyle;

        /** Installed by the publish dialog: publishes the graph as a style, previewed from the
            output; true when a style was saved. Without one nothing can be published. */
        struct StylePublishing : ServiceSlot<StylePublishing, std::function<bool (OutputPin* output, GraphManager* graph,
                                                                                     GraphEditor* editor)>> {};

        /** The path of one link between two points (curved or straight). */
        static juce::Path makeLinkPath (juce::Point<float> start, juce::Point<float> end, int type);

        /** Every listener, in order. */
        template <typename Fn> void callListeners (Fn&& fn)
        {
            for (int i = 0; i < listeners.size(); ++i)
                fn (*listeners.getUnchecked (i));
        }

    private:
        /** The factory's new filter; null when it made none, after telling the user why (a
            cancelled factory is silent). */
        GenericFilter::Ptr makeFilter (IStyleFactory& factory);

        friend class FilterNode;
        friend class ResultFilterNode;

        void layOutSourceColumn();
        int rebuildConnections();
        int addConnection (FilterNode* sourceNode, FilterNodePin* outputPin, FilterNode* destNode, FilterNodePin* inputPin, int inputIndex);
        void reindexResultConnections();
        void removeConnectionsOf (FilterNode* node);
        juce::Point<float> pinEnd (FilterNode* node, FilterNodePin* record, bool rightEdge) const;
        bool isDuplicate (const juce::MouseEvent& e, juce::Time& last);
        void showFilterProperties (GenericFilter* filter);

        int connectionType = 0;
        FilterNode* hoverNode = nullptr;
        FilterNode* dragSourceNode = nullptr;
        float zoom = 1.0f;
        bool draggingLink = false;
        FilterNodePin* dragSourcePin = nullptr;
        int dragSourceIndex = 0;
        ResultFilterNode* resultNode = nullptr;
        bool ctrlDown = false;
        bool pinHighlightShown = false;
        juce::Rectangle<int> pinHighlight;
        juce::Array<IGrapheditorCallbacks*> listeners;
        PropertyPage* propertyPage = nullptr;
        bool suppressNextPopup = false;
        bool cancelRequested = false;
        GraphEditorFrame* frame = nullptr;
        std::unique_ptr<GraphEditorInternals> internals;
        std::unique_ptr<ProjectStateSaver> openAction;
        juce::Point<float> dragStart, dragEnd;
        bool openingAction = false;
        bool userPausedRendering = false;
        juce::Time lastMove, lastDown, lastUp;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> wrapper;   // the result node's layer shown in the page

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphEditor)
    };
}
