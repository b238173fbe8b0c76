#pragma once

#include "document/Object2D.h"

namespace quill
{
    class Variation;
    class CanvasSetup;
    class CanvasSizeChangeWatcher;

    /** Changes the canvas around one object of one variation so that size, preview scale, the
        positions of all image objects, the compositing guides, the render area and the viewport's
        zoom change together. A short-lived stack object; message thread. Every canvas change that
        re-renders runs under a render suspension.

        Sizes of 1 pixel or less on a side are refused with a warning; without a viewport (or one
        smaller than a pixel) the preview scale is left as it is.
    */
    class CanvasResizer
    {
    public:
        CanvasResizer (Object2D* object, Variation* variation, bool keepZoom);
        ~CanvasResizer();

        /** A watcher that the finish steps tell not to rescale styles for text objects. */
        void setWatcher (CanvasSizeChangeWatcher* w) noexcept { watcher = w; }

        /** Gathers the variation's image objects and their offsets from the point (null: the
            object's position). */
        void rememberPositions (const juce::Point<float>* point);

        /** The canvas takes the object's size (its source's pixel size with refitToSource, else the
            current image's size at full scale). False when refused. */
        bool setCanvasToObjectSize (bool refitToSource, bool rerender);

        /** The canvas takes the rectangle's size (divided by the preview scale unless unscaled);
            every image object keeps its offset from the rectangle's origin. */
        bool setCanvasSize (juce::Rectangle<float> rectangle, bool sizeIsUnscaled, bool rerender);

        /** The canvas takes the size; no object moves. */
        bool setCanvasPixelSize (int width, int height);

        /** The object is resized to fit into (or to cover) the canvas and centred. `ask` answers the
            rescale question (1 yes, 2 no, 0 cancel); null asks nothing. False when cancelled. */
        bool fitImageToCanvas (std::function<int (Object2D&)> ask);
        bool coverCanvasWithImage (std::function<int (Object2D&)> ask);

        /** Crops the object to the canvas, then renders. */
        void cropImageToCanvas();

        /** Crops every image object to the project's render-area rectangle. */
        void cropAllToRenderArea();

        /** The scale that fits a w x h canvas into the viewport, at most 1 (1 when forced to 1:1);
            none without a viewport of at least one pixel. */
        static std::optional<float> computeFitPreviewScale (int w, int h);

        /** The texts of the refusals. */
        static constexpr const char* invalidObjectSizeText = "Canvas cannot be changed because an invalid canvas size was calculated.";
        static constexpr const char* invalidSizeText = "Canvas cannot be changed because invalid canvas sizes calculated.";

    private:
        bool fitOrCover (bool cover, std::function<int (Object2D&)> ask);
        /** Sets the fitted scale (unless there is no viewport) and answers the new effective scale. */
        float applyFittedScale (bool capAtOne);
        void finish (bool rerender, float oldScale, float newScale);
        void refuse (const char* text);

        CanvasSizeChangeWatcher* watcher = nullptr;
        Object2D* object;
        juce::Array<juce::Point<float>> offsets;
        juce::Array<Object2D*> objects;
        Variation* variation;
        bool keepZoom;
        CanvasSetup* canvas;
        SourceFilter* source;
        float referenceX = 0, referenceY = 0;

        JUCE_DECLARE_NON_COPYABLE (CanvasResizer)
    };
}
