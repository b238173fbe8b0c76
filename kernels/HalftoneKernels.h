#pragma once

#include "kernels/KernelConventions.h"
#include <optional>

namespace quill
{
    /*  The print screens: a dot halftone on a diagonal lattice, the four-ink halftone with one
        screen angle per ink, and a one-pixel checkerboard raster. The rules of
        KernelConventions.h hold. Dots are drawn as anti-aliased discs over opaque white.
    */

    /** Redraws the image as a dot screen on opaque white. Dot rows lie c / 2 apart (c the cell
        size); centres start at c / 2 on the first row and every second one after it, at 0 on the
        rows between, and advance by c. Each dot takes the mean grey (r + g + b) / 3 of the
        un-premultiplied source pixels of the c x c window around its centre (clipped to the
        sampling limit: `limit`, else the context's area size, else the image) and gets the
        diameter (255 - mean) / 255 x c x sqrt (2) in the dot colour. A window holding no pixel
        draws nothing and makes the cell one pixel larger for the rest of the call. Cancel check
        per dot row; progress of the image width per dot row. 0; 2 for a null image. */
    int dotHalftone (XImage* image, float cellSize, juce::Colour dotColour, RenderContext* context,
                     std::optional<juce::Point<int>> limit = {});

    /** The four-ink screen: the image lightened by 20, split into cyan, magenta, yellow and key
        (the first three stretched by v = 3 x grey - 510 so one ink spans 0..255), each turned by
        its angle (radians) about the image centre onto an enlarged white canvas, screened with
        dotHalftone in its ink, turned back, and the four added ink by ink over white. The alpha
        becomes opaque. Progress per channel; a cancel leaves the image in between. 0; 2 for a
        null image. */
    int colorHalftone (XImage* image, float cellSize, float cyanAngle, float magentaAngle,
                       float yellowAngle, float keyAngle, RenderContext* context);

    /** A pixel of the extent becomes opaque black where its grey is at most the threshold and
        its canvas position (the area's origin plus row and column) has an even sum, else opaque
        white; so tiles continue the checkerboard whatever their origin. Cancel check per row;
        progress of the width per row. 0; 2 for a null image. */
    int rasterThreshold (XImage* image, int threshold, RenderContext* context);
}
