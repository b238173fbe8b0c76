#pragma once

#include "ui/editor/EditorControl.h"
#include "ui/editor/ImageObject.h"

namespace quill
{
    class ImageViewer;

    /** What an image viewer tells its owner. */
    class ImageViewerListener
    {
    public:
        virtual ~ImageViewerListener() = default;

        /** Whether the viewer may take this zoom (it takes it only when every listener agrees). */
        virtual bool canZoomTo (ImageViewer* viewer, float zoom)  { return true; }
        /** Zoom or scroll changed. */
        virtual void viewChanged (ImageViewer* viewer)  {}
        /** An interactive display object was clicked. */
        virtual void displayObjectClicked (ImageViewer* viewer, DisplayObject* object)  {}
    };

    /** A zoomable, scrollable view of one image: an editor control with one drawing surface
        (layer 1) that shows the image as its "backgroundimage" object. */
    class ImageViewer : public EditorControl
    {
    public:
        /** The viewer's one layer. */
        static constexpr int imageLayer = 1;

        ImageViewer();
        ~ImageViewer() override;

        /** Shows the image (owned when `ownsImage`); null removes the shown one. With `autoTool`
            the pan tool comes when the image is larger than the view, else there is no tool. The
            canvas is at least the view's size. The int argument has no effect. */
        void setBackgroundImage (XImage* image, bool ownsImage, int unused, bool autoTool);
        /** The shown image, or null. */
        XImage* getBackgroundImage() const;

        void setOverlayImage (XImage* image, bool deleteOld);
        XImage* getOverlayImage() const;

        /** Zooms about the view centre; with `autoTool` the pan tool only when the zoomed image
            does not fit. */
        void setZoom (double factor, bool autoTool);
        /** Fits the image into the view, enlarging allowed. */
        void fitToWindow();
        void zoomToActualSize();
        /** Fills the view with the canvas, centred where smaller. */
        void zoomToFill();
        /** Zooms about a view point. */
        void zoomAt (float x, float y, double factor);
        void updateView();
        void setScrollPositions (double x, double y);
        void refreshSurfaces();

        void addListener (ImageViewerListener* listener);
        void removeListener (ImageViewerListener* listener);

        void resized() override;

        // EditorListener
        void viewChanged (Editor* editor) override;
        bool canZoomTo (Editor* editor, float zoom) override;
        void displayObjectClicked (Editor* editor, DisplayObject* object) override;

    private:
        BackgroundImageObject* findBackground() const;
        void chooseTool (bool panTool);

        juce::Array<ImageViewerListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageViewer)
    };
}
