#pragma once

#include "graph/curves/FilterNodeBusyGuard.h"
#include "graph/curves/FilterNodePin.h"
#include "model/filter/GenericFilter.h"
#include "styledb/CategoryMenuBuilder.h"
#include <functional>
#include <map>

namespace quill
{
    class GraphEditor;
    class GraphManager;
    class IHandleError;
    class IStyleFactory;

    /** The menu builders behind a node's insert and replace items, keyed by the base id of each
        list (NodeCommandId): the chosen id finds its builder, which makes the factory. */
    struct NodeMenuLookups
    {
        std::map<int, std::unique_ptr<CategoryMenuBuilder>> builders;

        /** A new builder whose items take ids above `base`. */
        CategoryMenuBuilder& add (int base);

        /** The builder of the list the id belongs to, or null. */
        CategoryMenuBuilder* find (int id) const;
    };

    /** A filter's lists of catalogue items that may take its place or go before or after it, as
        a node's menu holds them, their builders kept in the lookups (ids NodeCommandId). */
    void addReplaceItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups);
    void addInsertBeforeItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups);
    void addInsertAfterItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups);
    /** The sub-menus "Insert Before" (not for a source), "Insert After" (not for the result) and
        "Replace" (neither) of those lists, for a filter with such pins. */
    void addFilterSubmenus (juce::PopupMenu& menu, GenericFilter& filter, bool isSource, bool isResult, NodeMenuLookups& lookups);

    /** The factory's filter in place of the filter, one step "Replace Filter"; an item whose pins
        do not fit is refused with a box (14). 0 with the new filter in `made`, else the code;
        `aboutToReplace` runs just before the graph changes. */
    int replaceFilterFromFactory (GraphManager& graph, GenericFilter& filter, IStyleFactory* factory, StyleDBItem* item,
                                  juce::Component* parent, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace);
    /** Runs a chosen id of those lists on the filter in its graph: a replacement as above, or the
        item's filter inserted before or after it in one step "Insert Filter" (failures told
        through `errors`, a cancelled factory silently). 0 with the new filter in `made`, else the
        code (5 for an id no list holds). */
    int runInsertOrReplaceCommand (GraphManager& graph, GenericFilter& filter, int id, const NodeMenuLookups& lookups,
                                   IHandleError& errors, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace = {});

    /** The widget of one ordinary filter in the graph editor: a rounded box with a title, input
        pins on its left edge and output pins on its right edge, a thumbnail of its first output
        unless collapsed, a bypass icon for filters that can be bypassed, and a context menu with
        the node's editing commands. The result node and the source nodes derive from it.

        The look is built once into a drawing in base coordinates and drawn scaled, so zooming and
        repainting do not rebuild it. Message thread, except filter change notices, which only post
        a repaint. */
    class FilterNode : public juce::Component,
                       public juce::DragAndDropTarget,
                       public juce::Timer,
                       public FilterListener
    {
    public:
        /** An ordinary node at (editor width x xFraction, editor height x yFraction). */
        FilterNode (juce::ReferenceCountedObject* context, GenericFilter* filter, const juce::String& name,
                    float zoom, float xFraction, float yFraction, GraphEditor* editor);
        ~FilterNode() override;

        //==============================================================================
        // Arrangement scratch (autoArrange only).
        int depth = 0;
        double orderKey = 0;
        bool hasOutgoingLink = false;

        //==============================================================================
        /** The pin size shared by every node: 10 small, 20 large. */
        static int getPinSize() noexcept;
        static void setSharedPinSize (int size) noexcept;

        /** The title shown for a name: longer than 25 characters gives the first 22 and "...". */
        static juce::String shortenName (const juce::String& name);

        //==============================================================================
        /** Runs a command; flags 1 handled, 2 the editor was rebuilt (the node may be gone). */
        virtual int performCommand (int id, NodeMenuLookups* lookups);
        /** Tells the node which one is selected now (null: none). */
        virtual void setSelected (FilterNode* node);
        GenericFilter* getFilter() const noexcept          { return filter.get(); }
        /** Asks the output pin for a new thumbnail when its data changed. */
        virtual void requestPreview (OutputPin* pin);
        int getZoomPercent() const noexcept                 { return (int) (zoom * 100.0f); }
        virtual bool showsBypassCursor() const              { return true; }
        virtual void refreshPreview();
        /** Shows the context menu and runs the choice; the command's flags, 0 when dismissed. */
        virtual int showContextMenu();

        bool isSelected() const noexcept                    { return selected; }
        bool isSourceNode() const;
        bool isResultNode() const;
        /** Neither a source nor the result node. */
        bool isOrdinaryNode() const                         { return ! isSourceNode() && ! isResultNode(); }

        //==============================================================================
        void createPinRecords();
        FilterNodePin* addInputPinRecord (Pin* pin, const juce::String& name);
        FilterNodePin* addOutputPinRecord (Pin* pin, const juce::String& name);
        juce::OwnedArray<FilterNodePin>& getInputPinRecords() noexcept   { return inputPins; }
        juce::OwnedArray<FilterNodePin>& getOutputPinRecords() noexcept  { return outputPins; }
        /** The record holding the pin, or null; its index in `index`. */
        FilterNodePin* findInputRecord (const Pin* pin, int* index = nullptr) const;
        FilterNodePin* findOutputRecord (const Pin* pin, int* index = nullptr) const;

        void updateSize();
        void setZoom (float z);
        void changeMagnification (float step);
        void setLargePins (bool large);
        void collapse();
        void expand();
        bool isCollapsed() const noexcept                   { return collapsed; }
        void rebuildDrawing (bool useBase);
        virtual void updatePinRects();

        float getZoom() const noexcept                      { return zoom; }
        float getMagnification() const noexcept             { return magnification; }
        int getBaseWidth() const noexcept                   { return baseWidth; }
        int getBaseHeight() const noexcept                  { return baseHeight; }
        /** How often the drawing was rebuilt (the look is rebuilt on state changes only). */
        int getDrawingRebuildCount() const noexcept         { return drawingRebuilds; }

        /** Writes the fractions into the filter (its stored position). */
        void setStoredPosition (float xFraction, float yFraction);
        /** Stores the current top-left corner as fractions of the editor's size. */
        void storePosition();

        const juce::String& getNodeName() const noexcept    { return name; }
        GraphEditor* getEditor() const noexcept             { return editor; }
        void setEditor (GraphEditor* e) noexcept            { editor = e; }

        /** Replaces the filter by the factory's; 0, or 14 when the item does not fit. */
        int replaceFilter (IStyleFactory* factory, StyleDBItem* item);

        void buildInsertAfterMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups);
        void buildInsertBeforeMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups);
        void buildReplaceMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups);

        /** Where the bypass icon sits in node coordinates (empty without one). */
        juce::Rectangle<int> getBypassIconBounds() const;
        /** True when the filter offers Edit (the double-click question, the "Edit" item). */
        bool offersBitmapEdit();

        juce::Image getPreviewImage() const;
        /** The pressed pin of the last mouse-down, or null. */
        FilterNodePin* getDownPinRecord() const noexcept    { return downPin; }

        //==============================================================================
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        bool hitTest (int x, int y) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void modifierKeysChanged (const juce::ModifierKeys&) override;
        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;
        void timerCallback() override;

        void filterPropertyChanged (GenericFilter*, Property*, PropertyChangeContext*) override;
        void filterMovedBy (GenericFilter*, float, float) override {}
        void filterMovedTo (GenericFilter*, float, float) override {}

        /** Set while the node is being deleted or unpacked: it draws and answers nothing. */
        bool hidden = false;

    protected:
        /** The result and source nodes: no position, no size rules of their own. */
        FilterNode (GenericFilter* filter, const juce::String& name, GraphEditor* editor);

        /** True when the event is not later than the last one handled (and then ignored);
            otherwise records its time. */
        bool isDuplicate (const juce::MouseEvent& e);
        float getScale() const noexcept                     { return zoom * magnification; }
        static juce::Colour pinColour (const Pin* pin);
        static void drawPin (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour);
        void drawThumbnail (juce::Graphics& g);

        GraphEditor* editor = nullptr;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> context;
        juce::String name;
        GenericFilter::Ptr filter;
        float zoom = 1.0f, magnification = 1.0f;
        int baseWidth = 160, baseHeight = 50, lastPinSize = 10;
        int downNodeX = 0, downNodeY = 0, downMouseX = 0, downMouseY = 0;
        bool collapsed = false, selected = false, moving = false, startsNewLink = false, startsReconnect = false;
        juce::OwnedArray<FilterNodePin> inputPins, outputPins;
        FilterNodePin* downPin = nullptr;
        int downPinIndex = 0;
        std::unique_ptr<juce::DrawableComposite> drawing;
        int drawingRebuilds = 0;
        std::unique_ptr<XImage> preview;
        int previewVersion = 0;
        juce::CriticalSection previewLock;
        FilterNodeBusyState busy;
        juce::Time lastEventTime { juce::Time::getCurrentTime() - juce::RelativeTime::days (1) };
        bool popupRunning = false;

    private:
        int layoutPinRow (int count, int index) const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterNode)
    };
}
