#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class Project;
    class XImage;

    /** What was selected when a project snapshot was taken. */
    struct SelectionSnapshot
    {
        /** Global id of the active object; null when none. */
        juce::Uuid activeObjectId = juce::Uuid::null();

        /** Index in the active object's layers of the layer selected in the layer browser; -1 when
            none or in the simple layout. */
        int activeLayerIndex = -1;

        /** Global id of the filter of the graph editor's first selected node; null when none. */
        juce::Uuid selectedNodeId = juce::Uuid::null();

        /** That filter's position in the active object's graph; -1 when none. A complex filter
            read back from a snapshot has a new id: its position is what finds it again. */
        int selectedNodeIndex = -1;

        /** The property page's targets (or their distinct owners, first seen first). */
        juce::Array<juce::Uuid> propertyPageTargets;

        /** Global id of the target of the property page's shown container; null when none. */
        juce::Uuid shownTargetId = juce::Uuid::null();
    };

    /** One container of the property page, in container order. */
    struct PropertyContainerState
    {
        juce::Uuid targetId = juce::Uuid::null();
        bool expanded = false;
        bool selected = false;
    };

    /** What project-level undo needs of the application: the main window's content component
        implements it and installs it with ProjectLevelUndo::setAppContext. Without one, snapshots
        carry an empty selection and a restored project becomes the current document directly.
        Message thread. */
    class IUndoAppContext
    {
    public:
        virtual ~IUndoAppContext() = default;

        /** Replaces (and deletes) the current project with the restored one, re-selects the active
            object, layer, graph node, property-page targets and shown container from the
            selection, and reapplies the container states. Takes ownership of the project. */
        virtual void restoreProject (std::unique_ptr<Project> project,
                                     const SelectionSnapshot& selection,
                                     const juce::Array<PropertyContainerState>& containerStates) = 0;

        /** The selection now: active object, layer browser, graph editor and property page. */
        virtual SelectionSnapshot captureSelection() = 0;

        /** The property page's container states now, in container order. */
        virtual juce::Array<PropertyContainerState> getContainerStates() = 0;

        /** The compositing viewport's preview image scaled to fit maxSize x maxSize, or null. */
        virtual std::unique_ptr<XImage> getPreviewThumbnail (int maxSize) = 0;

        /** After a filter's bypass changed: refreshes the preview and the graph editor's node
            previews, the filter's node and its property-page container. */
        virtual void filterBypassChanged (const juce::Uuid& filterId) = 0;

        /** The application's undone and redone broadcasts (GlobalEventSource). */
        virtual void undone() {}
        virtual void redone() {}
    };
}
