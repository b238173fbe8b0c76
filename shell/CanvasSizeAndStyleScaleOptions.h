#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    struct CanvasSizeOptions;

    /** The answer to "the image of an object's source changed its size": what happens to the
        canvas and whether the style is rescaled. Filled from the settings by the constructor and
        settled by ask, which may show CanvasSizeAndStyleScaleDialog. Message thread. */
    struct CanvasSizeAndStyleScaleOptions
    {
        /** From the settings and the current document (see the fields). */
        CanvasSizeAndStyleScaleOptions();

        /** Plug-in mode: keep, no rescale. Question disabled: leave alone, no rescale. Don't
            display again: as loaded. Otherwise the dialog decides and its answer is stored. */
        void ask();

        /** 0 leave the canvas alone, 1 keep its size, 2 adjust it to the new image. */
        int canvasSizeHandling = 2;
        bool rescaleStyles = false;
        /** The current variation holds one image object and the user set the canvas size. */
        bool canvasChoiceOffered = false;
        bool rescaleOffered = true;
        bool dontDisplayAgain = false;

        /** The graph's form of the question (IImageSourceServices::askCanvasSizeQuestion),
            answered through this one. */
        static void askFor (CanvasSizeOptions& options);
    };

    /** Enables or disables the question process-wide; answers the previous state. */
    bool setCanvasSizeQuestionEnabled (bool enabled);
}
