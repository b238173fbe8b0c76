#pragma once

#include "base/ServiceSlot.h"
#include "model/result/BitmapEditorInterfaces.h"
#include <optional>

namespace quill
{
    class GenericFilter;

    /** What the result filter, the graph editing operations and the retouch of image sources need
        of the application shell and the document: the painting editor, the active object and its
        selected layer, the layers' rebuild and the undo scopes (the previews, the property pane's
        included, are refreshed through PreviewRendering). The application shell installs one at
        start-up; with none installed there is no painting editor, no active object and no undo
        scope, and the rebuild does nothing. Called on the message thread. */
    class IResultFilterEnvironment
    {
    public:
        virtual ~IResultFilterEnvironment() = default;

        /** The painting editor's control of the standard layout, or null (also while shutting down). */
        virtual IBitmapEditorControl* getBitmapEditorControl() = 0;

        /** Switches the main window to the painting editor for the filter. */
        virtual void openInPaintingEditor (GenericFilter* filter) = 0;

        /** Rebuilds the layer list of every object of the current variation. */
        virtual void rebuildAllLayers() = 0;

        /** The active object's name; none without an active object. */
        virtual std::optional<juce::String> getActiveObjectName() = 0;

        /** The size of the image of the active object's source filter; none without an active
            object or source filter. */
        virtual std::optional<juce::Point<int>> getActiveSourceImageSize() = 0;

        /** The name of the layer browser's current layer; none without one. */
        virtual std::optional<juce::String> getCurrentLayerName() = 0;

        /** The index of the layer selected for the active object, -1 when none. */
        virtual int getSelectedLayerIndex() = 0;

        /** The names of the selected layer's filters in the layer's order (the one fed by the
            layer's input first); empty when no layer of the active object is selected. */
        virtual juce::StringArray getSelectedLayerFilterNames() = 0;

        /** True when no undoable project change is open. */
        virtual bool hasNoOpenUndoScope() = 0;

        /** Opens an undoable project change; closing (destroying) the outermost one records the
            step. Null when no project can record one. */
        virtual std::unique_ptr<IUndoScope> openUndoScope (const juce::String& description, bool suspendRendering) = 0;
    };

    /** The installed environment. */
    struct ResultFilterEnvironment : ServiceSlot<ResultFilterEnvironment, IResultFilterEnvironment> {};

    /** The installed environment, or null. */
    inline IResultFilterEnvironment* getResultFilterEnvironment() noexcept  { return ResultFilterEnvironment::get(); }
}
