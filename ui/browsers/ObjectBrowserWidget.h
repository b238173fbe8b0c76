#pragma once

#include "ui/browsers/ObjectBrowserRows.h"

namespace quill
{
    class ObjectBrowserDoubleClickTimer;

    /** The scrolling list of grouped rows that the layer browser and the object browser embed. It
        reports every user action to its listeners and changes no document; only a move into or out
        of a row's children makes the parent element's children follow. Message thread. */
    class ObjectBrowserWidget : public juce::Component,
                                public juce::DragAndDropTarget,
                                public juce::FileDragAndDropTarget
    {
    public:
        /** Bit 1: rows reorder by dragging with the 2-D/3-D category rules; bit 2: layer mode. */
        enum Flags { reorderRows = 1, layerMode = 2 };
        /** The element's browser flags the widget reads. */
        enum ElementFlags { noChildRows = 0x2, noRowUnderParent = 0x4, startsExpanded = 0x8, fixedRow = 0x10, noDropPosition = 0x400 };
        enum GroupIds { layersGroup = 0, guidesGroup = 1, foregroundGroup = 2, sceneGroup = 3, backgroundGroup = 4 };

        explicit ObjectBrowserWidget (int flags);
        ~ObjectBrowserWidget() override;

        void addListener (ObjectBrowserWidgetListener* l)            { listeners.add (l); }
        void setAcceptedFileExtensions (const juce::String& list)    { acceptedFileExtensions = list; }
        void setDragDescriptionSuffix (const juce::String& suffix)   { dragDescriptionSuffix = suffix; }
        const juce::String& getDragDescriptionSuffix() const noexcept  { return dragDescriptionSuffix; }
        int getFlags() const noexcept                                { return flags; }

        GroupVisual* addLayerElement (IObjectBrowserElement*);
        GroupVisual* addCompositingGuideElement (IObjectBrowserElement*);
        GroupVisual* addForegroundElement (IObjectBrowserElement*);
        GroupVisual* add3DElement (IObjectBrowserElement*);
        GroupVisual* addBackgroundElement (IObjectBrowserElement*);
        /** Finds or creates the group; with an element, appends a row for it (and its children). */
        GroupVisual* getOrCreateGroup (IObjectBrowserElement* element, const juce::String& name, const juce::String& shortName, int id);
        GroupVisual* findGroup (int id) const;
        const juce::Array<GroupVisual*>& getGroups() const noexcept  { return groups; }

        IObjectBrowserElement* getSelectedElement() const;
        bool hasSelection() const                                    { return getSelectedElement() != nullptr; }
        void selectElement (IObjectBrowserElement* element, bool notify);
        void refreshElement (IObjectBrowserElement* element);
        void moveSelectionUp();
        void moveSelectionDown();
        void deleteSelected();
        void beginRename (IObjectBrowserElement* element, IInplaceEditorListener* listener);
        /** Forgets every group; `keep` takes the content's components instead of their deletion. */
        void clear (juce::Array<juce::Component*>* keep = nullptr);
        void scrollDownOneRow();
        void scrollUpOneRow();

        /** The row of an element, or null. */
        ObjectVisual* findRow (IObjectBrowserElement* element) const;
        /** Every row in traversal order (hidden ones too). */
        juce::Array<ObjectVisual*> getAllRows() const;
        juce::Viewport& getViewport() noexcept                       { return viewport; }
        juce::Component& getContent() noexcept                       { return content; }
        ObjectVisibility& getVisibility() noexcept                   { return visibility; }
        DropMarkerPainter& getMarkerPainter() noexcept               { return *markerPainter; }

        /** Lays out every live widget again (after the thumbnail mode changed). Message thread. */
        static void layoutAllWidgets();

        void resized() override;
        void layoutRows();
        /** elementIndexChanged for every top-level row in group order. */
        void renumberRows();

        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** The files whose extension (dot included) occurs in the accepted list, ignoring case. */
        juce::StringArray acceptedFiles (const juce::StringArray& files) const;
        /** Clears the drop markers of every row. */
        void clearHighlights();

        //==============================================================================
        // what the rows call
        template <typename Fn> void callListeners (Fn&& fn)
        {
            for (int i = 0; i < listeners.size(); ++i)
                fn (*listeners.getUnchecked (i));
        }
        bool interactionAllowed();
        void selectRow (ObjectVisual* row, const juce::MouseEvent* event, int thumbnail, bool notify);
        void armClickTimer (ObjectVisual* row, int thumbnail);
        void cancelClickTimer();
        void clickTimerFired (ObjectVisual* row, int thumbnail);
        void rowDestroyed (ObjectVisual* row);
        void moveRow (ObjectVisual* target, ObjectVisual* dragged, int state);
        /** The first and last visible rows whose category has bit 4. */
        ObjectVisual* findTopmost3DRow() const;
        ObjectVisual* findBottommost3DRow() const;
        ObjectVisual* createRow (IObjectBrowserElement* element);
        /** Removes and deletes a group that a move left without rows. */
        void removeEmptyGroup (ObjectBrowserComponent* node);

    private:
        void moveSelection (bool up);
        int rowHeightWithChildren (ObjectVisual* row, int h) const;
        void layoutRow (ObjectVisual* row, bool shown, int& y, int h);

        const int flags;
        juce::Viewport viewport;
        juce::Component content;
        juce::Array<GroupVisual*> groups;   // children of the content, which owns them
        juce::Array<ObjectBrowserWidgetListener*> listeners;
        ObjectVisibility visibility { *this };
        std::unique_ptr<DropMarkerPainter> markerPainter;
        juce::String acceptedFileExtensions, dragDescriptionSuffix;
        std::unique_ptr<ObjectBrowserDoubleClickTimer> clickTimer;
        int layoutX = 0, layoutWidth = 0, layoutHeight = 0;
        bool clearing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectBrowserWidget)
    };

    /** One for the application: clears the rows' drop markers once a drag has ended. */
    class DNDControllerTimer : private juce::Timer
    {
    public:
        static DNDControllerTimer& getInstance();
        void watch (juce::DragAndDropContainer* container, ObjectBrowserWidget* widget);
        void forget (ObjectBrowserWidget* widget);
        bool isWatching() const  { return isTimerRunning(); }

    private:
        void timerCallback() override;
        juce::DragAndDropContainer* container = nullptr;
        juce::Component::SafePointer<ObjectBrowserWidget> widget;
    };
}
