#pragma once

namespace quill
{
    class SimpleGUIThumbnailModel;

    /** Told about a dynamic thumbnail's model. Called on whatever thread changed the model (render
        threads included): components only post messages from here. */
    class ThumbnailModelListener
    {
    public:
        virtual ~ThumbnailModelListener() = default;
        virtual void modelImageChanged (SimpleGUIThumbnailModel* model)     { (void) model; }
        virtual void modelSelectionChanged (SimpleGUIThumbnailModel* model) { (void) model; }
        virtual void modelRenderReset (SimpleGUIThumbnailModel* model)      { (void) model; }
        virtual void favouriteAdded (SimpleGUIThumbnailModel* model)        { (void) model; }
        virtual void favouriteRemoved (SimpleGUIThumbnailModel* model)      { (void) model; }
    };
}
