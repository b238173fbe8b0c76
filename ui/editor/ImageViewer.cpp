/*
 * Shows one picture as a named display object inside an editor control and picks zoom, canvas size
 * and tool to suit it. No member here holds the picture: getters, overlay and fit test look the
 * object up by name on each call, so they follow whatever the editor currently contains. Replacing
 * the picture reuses that object, and only the first one creates it. Callbacks from the editor are
 * passed on to registered listeners, which can also refuse a zoom.
 */
#include "ui/editor/ImageViewer.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/ZoomTool.h"

namespace quill
{
    ImageViewer::ImageViewer()
    {
        editor.addSurface (std::make_unique<DrawingSurface> (editor, imageLayer));
    }

    ImageViewer::~ImageViewer() = default;

    BackgroundImageObject* ImageViewer::findBackground() const
    {
        // Null both when nothing has this name and when the object found is of another type, so
        // callers need only one check.
        return dynamic_cast<BackgroundImageObject*> (editor.findDisplayObject (BackgroundImageObject::objectName));
    }

    XImage* ImageViewer::getBackgroundImage() const
    {
        auto* object = findBackground();
        return object != nullptr ? object->getImage() : nullptr;
    }

    void ImageViewer::chooseTool (bool panTool)
    {
        if (panTool)
            invokeCommand (panToolCommand);
        else
            editor.setToolFactory (nullptr);
    }

    void ImageViewer::setBackgroundImage (XImage* image, bool ownsImage, int, bool autoTool)
    {
        if (auto* object = findBackground())
        {
            if (image == nullptr)
            {
                editor.removeDisplayObject (object);
                // Leaves before the sizing code, which reads the image; canvas size and tool are
                // not touched on this path.
                return;
            }
            object->setImage (image);
            object->setOwnsImage (ownsImage);
        }
        else
        {
            if (image == nullptr)
                return;
            // The counted pointer holds a reference during set-up; the raw pointer beside it only
            // gives access to the typed methods.
            DisplayObject::Ptr created (new BackgroundImageObject (image));
            auto* background = static_cast<BackgroundImageObject*> (created.get());
            background->setVisible (true);
            background->setOwnsImage (ownsImage);
            editor.addDisplayObject (background, imageLayer);
            chooseTool (autoTool);
        }

        const int viewW = editor.getWidth(), viewH = editor.getHeight();
        // Compares unzoomed image pixels with the view. A 1000 x 500 image in an 800 x 600 view is
        // too wide, so it gets the pan tool, and the canvas becomes 1000 x 600.
        chooseTool (autoTool && (image->getWidth() > viewW || image->getHeight() > viewH));
        editor.setCanvasSize (juce::jmax (image->getWidth(), viewW), juce::jmax (image->getHeight(), viewH), true);
        editor.repaint();
    }

    void ImageViewer::setOverlayImage (XImage* image, bool deleteOld)
    {
        if (auto* object = findBackground())
            object->setOverlayImage (image, deleteOld);
    }

    XImage* ImageViewer::getOverlayImage() const
    {
        auto* object = findBackground();
        return object != nullptr ? object->getOverlayImage() : nullptr;
    }

    void ImageViewer::setZoom (double factor, bool autoTool)
    {
        zoomViewTo (editor, factor);
        if (! autoTool)
            return;
        const auto* image = getBackgroundImage();
        // Tests the requested factor, and an exact fit does not count: 400 pixels at factor 2 in
        // an 800 pixel view gives 800 < 800, false, so the pan tool is chosen.
        const bool fits = image == nullptr
                       || ((int) (image->getWidth() * factor) < editor.getWidth() && (int) (image->getHeight() * factor) < editor.getHeight());
        chooseTool (! fits);
    }

    void ImageViewer::fitToWindow()        { editor.fitToWindow (false); }
    void ImageViewer::zoomToActualSize()   { editor.zoomToActualSize(); }

    void ImageViewer::zoomToFill()
    {
        const int cw = editor.getCanvasWidth(), ch = editor.getCanvasHeight();
        // Keeps the divisions below from running on an empty canvas.
        if (cw <= 0 || ch <= 0)
            return;
        // The larger ratio wins, so one side may overflow: a 400 x 300 canvas in an 800 x 900 view
        // gives 3 and 2, hence zoom 3.
        editor.setZoom (juce::jmax ((double) editor.getHeight() / ch, (double) editor.getWidth() / cw));
        editor.updateView();
    }

    void ImageViewer::zoomAt (float x, float y, double factor)  { editor.zoomAroundPoint (x, y, factor); }

    void ImageViewer::updateView()
    {
        editor.updateView();
        repaint();
    }

    void ImageViewer::setScrollPositions (double x, double y)
    {
        // Synchronous notification lets the scroll bars' listeners react before the repaint is
        // requested.
        horizontalScrollBar.setCurrentRangeStart (x, juce::sendNotificationSync);
        verticalScrollBar.setCurrentRangeStart (y, juce::sendNotificationSync);
        repaint();
    }

    void ImageViewer::refreshSurfaces()
    {
        editor.repaintSurfaces();
    }

    // Listeners are not owned, so each must be removed before it is destroyed.
    void ImageViewer::addListener (ImageViewerListener* listener)     { if (listener != nullptr) listeners.addIfNotAlreadyThere (listener); }
    void ImageViewer::removeListener (ImageViewerListener* listener)  { listeners.removeFirstMatchingValue (listener); }

    void ImageViewer::resized()
    {
        const int thickness = getLookAndFeel().getDefaultScrollbarWidth();
        const int w = getWidth(), h = getHeight();
        verticalScrollBar.setBounds (w - thickness, 0, thickness, h - thickness);
        horizontalScrollBar.setBounds (0, h - thickness, w - thickness, thickness);
        editor.setBounds (0, 0, w - thickness, h - thickness);
    }

    void ImageViewer::viewChanged (Editor* e)
    {
        EditorControl::viewChanged (e);
        // Walks a copy, so a listener may add or remove listeners during the call. One removed
        // meanwhile is still called in this round and must stay alive until it ends.
        for (auto* l : juce::Array<ImageViewerListener*> (listeners))
            l->viewChanged (this);
    }

    bool ImageViewer::canZoomTo (Editor*, float zoom)
    {
        // The first refusal ends the round, so later listeners may not be asked; with no listeners
        // the zoom is allowed.
        for (auto* l : juce::Array<ImageViewerListener*> (listeners))
            if (! l->canZoomTo (this, zoom))
                return false;
        return true;
    }

    void ImageViewer::displayObjectClicked (Editor*, DisplayObject* object)
    {
        for (auto* l : juce::Array<ImageViewerListener*> (listeners))
            l->displayObjectClicked (this, object);
    }
}
