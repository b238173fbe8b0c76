/*
 * Declares the two kinds of node in the browser's tree, the invisible groups at the top and the
 * element rows below them, along with the small helpers a row uses: its triangle, its eye state,
 * its drop markers and its name editor. The tree lives in the rows and parent members of the
 * shared base class, apart from JUCE's component hierarchy, and the widget walks it to lay out,
 * number, select and move rows. A move takes a row out of one node and puts the same object into
 * another.
 */
#pragma once

#include "ui/browsers/ObjectBrowserWidgetListener.h"
#include "ui/browsers/ThumbnailModes.h"

namespace quill
{
    class ObjectBrowserWidget;
    class ObjectVisual;
    class InplaceEditorController;

    /** A group or a row: its child rows in order (not its component children) and its parent. */
    class ObjectBrowserComponent : public juce::Component
    {
    public:
        ObjectBrowserComponent() = default;

        // Takes the row out without deleting it: a move calls this first and then gives the same
        // pointer to another node. Indexes of later rows drop by one, so positions worked out
        // earlier must allow for that.
        virtual void removeChild (ObjectVisual* row) = 0;
        /** Appends; a group announces a non-negative index. */
        virtual void addChild (ObjectVisual* row, int announcedIndex) = 0;
        virtual void insertChild (int index, ObjectVisual* row, int announcedIndex) = 0;
        /** Inserts before the row now at the index (an index outside appends). */
        virtual void insertAt (ObjectVisual* row, int index) = 0;
        /** Inserts after the row now at the index. */
        virtual void insertAfter (ObjectVisual* row, int index) = 0;
        // Tells whether the row may become a direct child here. Moving the selection up or down
        // asks this of the nodes it passes, and sometimes of their parents, to find the next place
        // that can take the row.
        virtual bool canAccept (ObjectVisual* row) = 0;
        virtual InplaceEditorController* getInplaceEditor()  { return nullptr; }

        // Raw pointers in display order; taking one out of the array does not delete the row.
        juce::Array<ObjectVisual*> rows;
        ObjectBrowserComponent* parent = nullptr;
    };

    //==============================================================================
    /** An invisible group of top-level rows ("Layers", "CG", "Foreground", "3D", "Background"). */
    class GroupVisual : public ObjectBrowserComponent
    {
    public:
        GroupVisual (ObjectBrowserWidget& widget, const juce::String& name, const juce::String& shortName, int id);

        void removeChild (ObjectVisual* row) override;
        void addChild (ObjectVisual* row, int announcedIndex) override;
        void insertChild (int index, ObjectVisual* row, int announcedIndex) override;
        void insertAt (ObjectVisual* row, int index) override;
        void insertAfter (ObjectVisual* row, int index) override;
        bool canAccept (ObjectVisual* row) override;

        ObjectBrowserWidget& widget;
        const juce::String shortName;
        // Key for finding the group and for sorting it: groups appear in ascending id, whatever
        // order they were created in, and the widget creates at most one per id.
        const int id;
    };

    //==============================================================================
    class PanelToggle;

    class PanelToggleListener
    {
    public:
        virtual ~PanelToggleListener() = default;
        virtual void panelToggled (PanelToggle* toggle) = 0;
    };

    /** The expand triangle: up when expanded, down when collapsed. */
    class PanelToggle : public juce::DrawableButton,
                        private juce::Button::Listener
    {
    public:
        PanelToggle();
        void setState (bool value, bool notify);
        void toggle (bool notify);
        bool getState() const noexcept            { return state; }
        // Adding the same listener twice has no effect. The pointer is not owned, so the listener
        // must live for as long as the toggle can change.
        void addToggleListener (PanelToggleListener* l)  { toggleListeners.addIfNotAlreadyThere (l); }
        /** The triangle images' width. */
        static int getToggleSize();

    private:
        void buttonClicked (juce::Button*) override  { toggle (true); }
        void updateImage();

        bool state = false;
        juce::Array<PanelToggleListener*> toggleListeners;
        std::unique_ptr<juce::Drawable> upImage, downImage;
    };

    /** Reads a row's eye state and forwards the wish to change it to the widget's listeners. */
    class ObjectVisibility
    {
    public:
        // One instance serves all rows the widget creates, so it holds no state of a single row.
        explicit ObjectVisibility (ObjectBrowserWidget& w) : widget (w) {}
        // Asks the element each time and keeps no copy, so the element stays the one source of the
        // state.
        bool getState (IObjectBrowserElement* element)  { return element->isVisible(); }
        void setState (IObjectBrowserElement* element, bool value);

    private:
        ObjectBrowserWidget& widget;
    };

    /** Draws the drop markers and the layer mode's hint outlines of a row. */
    class DropMarkerPainter
    {
    public:
        void paintMarker (juce::Graphics&, int state, int side, int width, int height, int labelLeft, int labelRight);
        void paintHints (juce::Graphics&, int width, int height, int labelLeft, int labelRight);

        const juce::Colour markerColour { juce::Colour (0xFFFFA500).withAlpha (0.8f) };
        const juce::Colour hintStroke { juce::Colour (0xFF808080) };
        const juce::Colour hintFill { juce::Colour (0xFF808080).withAlpha (0.1f) };
    };

    //==============================================================================
    /** One element's row: triangle, thumbnails, eye and name. */
    class ObjectVisual : public ObjectBrowserComponent,
                         public PanelToggleListener,
                         public juce::DragAndDropTarget,
                         public juce::FileDragAndDropTarget,
                         public IObjectBrowserElementListener
    {
    public:
        ObjectVisual (IObjectBrowserElement* element, ObjectBrowserWidget& widget, ObjectVisibility* visibility);
        ~ObjectVisual() override;

        IObjectBrowserElement* getElement() const noexcept  { return element; }

        void removeChild (ObjectVisual* row) override;
        void addChild (ObjectVisual* row, int announcedIndex) override;
        void insertChild (int index, ObjectVisual* row, int announcedIndex) override;
        void insertAt (ObjectVisual* row, int index) override;
        void insertAfter (ObjectVisual* row, int index) override;
        bool canAccept (ObjectVisual* row) override;
        InplaceEditorController* getInplaceEditor() override  { return editor.get(); }

        void resized() override;
        void paint (juce::Graphics&) override;
        /** The thumbnail under the point (strictly inside one painted square), else -1. */
        int thumbnailAt (int x, int y) const;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;

        void panelToggled (PanelToggle*) override;
        void elementChanged (IObjectBrowserElement*) override;

        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDragEnter (const SourceDetails&) override;
        void itemDragMove (const SourceDetails&) override;
        void itemDragExit (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;

        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray&, int x, int y) override;
        void fileDragMove (const juce::StringArray&, int x, int y) override;
        void fileDragExit (const juce::StringArray&) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** Sets the row expanded or collapsed by its triangle, as a click on it does. */
        void setExpanded (bool shouldBeExpanded, bool notify);
        // Called for every row, hidden ones included, once a drag is over, so rows that never
        // showed a marker get it too.
        void clearDropState();
        void startRename (IInplaceEditorListener* listener);
        // Starting a rename calls this on the other rows whether or not they have an editor, so it
        // must accept a row without one.
        void endRename();

        IObjectBrowserElement* const element;
        ObjectBrowserWidget& widget;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> item;
        PanelToggle toggle;
        juce::Label label;
        ObjectVisibility* visibility;

        // Layout reads expanded to decide whether child rows take up space. Only a row that is
        // both selected and visible counts as the widget's selection.
        bool expanded = false, selected = false, dragArmed = false, styleDrag = false;
        int dropState = 0, dropSide = 0;
        juce::Rectangle<int> eyeRect;
        juce::Array<juce::Rectangle<int>> thumbRects;

    private:
        friend class InplaceEditorController;
        bool allowed();
        void hover (const juce::String& description, juce::Component* source, int x, int y);
        // InplaceEditorController is still an incomplete type here, so the row's destructor has to
        // be defined where the full class is known: deleting through the unique_ptr needs it. The
        // editor holds a reference back to this row and dies with it.
        std::unique_ptr<InplaceEditorController> editor;
        // Becomes null when the widget is deleted, which the plain reference above cannot show.
        // Check it after a callback that might have destroyed the browser.
        juce::Component::SafePointer<ObjectBrowserWidget> liveWidget;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectVisual)
    };

    //==============================================================================
    /** A row's name in an editor: reports the edit once and restores the label afterwards. */
    class InplaceEditorController : public juce::Label::Listener,
                                    public juce::KeyListener
    {
    public:
        InplaceEditorController (ObjectVisual& row, IInplaceEditorListener* listener);
        ~InplaceEditorController() override;

        void open();
        void labelTextChanged (juce::Label*) override;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override  { return false; }

    private:
        ObjectVisual& row;
        IInplaceEditorListener* listener;
        juce::Rectangle<int> storedBounds;
    };
}
