#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The screen tones of black-and-white comics: a grid of dots (ellipses or rounded rectangles)
        or a set of parallel lines on a grid turned by "rotation" degrees, uniform or following the
        darkness of a density image, then masked and, on a black background, inverted. The rules
        of KernelConventions.h hold; each kernel writes into the output the caller made (the
        density image's size for the density kernels).

        The geometry is that of a square of side S = 2 x max (w, h) with the picture turned about
        its centre; the grid (step g, n = S / g, n + 8 cells a side) starts k cells before its
        edge (k = 8 for density dots, 4 otherwise), less int (g x move). Only the part of the
        square that the turned output covers is allocated (its bounds and a margin of three cells),
        placed a whole number of pixels into the square, so the picture is that of the whole
        square at a fraction of its memory. The finished pattern is turned back onto the output;
        the density kernels then multiply its alpha by the density image's, a mask multiplies it
        by the mask's grey, and a black background inverts the colours.
    */

    /** Dots whose size follows the density image: per cell the target area g² x density (or
        g² x (1 - density) / 2 on black) gives the radii (ellipses: rx = sqrt (T / (aspect x pi)),
        rectangles: rx = sqrt (T / aspect); ry = rx x aspect), scaled by f = 2 x (1 - HSB
        brightness) of the turned density image at the cell's sample point (x 1.5 on black); no
        dot where the sample lies outside the turned density image's canvas. Each dot is clipped to
        its cell and turned by the element rotation about the cell's corner. Cancel check every
        tenth row. 0; 2 for a null image. */
    int mangaDotsFromDensity (XImage* output, const XImage* density, const XImage* mask, int dotType,
                              int cornerRadius, float aspect, int elementRotation, int cellSize, float densityFraction,
                              float moveX, float moveY, int rotation, bool onBlack, RenderContext* context);

    /** One dot of the target area g² x density (1 - density on black) stamped on every grid
        position. Ellipses grow in steps of 0.2 from their radius until measureDotCoverage reaches
        the density (at most until the smaller radius is sqrt (2) x g, which covers any cell); the
        grown ellipse keeps its top-left corner. 0; 2 for a null image. */
    int mangaDotsUniform (XImage* output, const XImage* mask, int dotType, int cornerRadius, float aspect,
                          int elementRotation, int cellSize, float densityFraction, float moveX, float moveY,
                          int rotation, bool onBlack, RenderContext* context);

    /** The share of a g x g cell that a lattice of such ellipses (radii rx, ry, turned by the angle
        in radians) darkens: nine neighbouring ellipses drawn over a white cell, the sum of
        (255 - red) / 255 over its pixels divided by g². */
    float measureDotCoverage (int cellSize, float rx, float ry, float angle);

    /** Horizontal lines (before the turn) `distance` apart of width int (g x density), or
        int (g x (1 - density)) on black, shifted down by int (g x moveY). 0; 2 for a null image. */
    int mangaLinesUniform (XImage* output, const XImage* mask, int distance, float densityFraction, float moveY,
                           int rotation, bool onBlack, RenderContext* context);

    /** Vertical lines (before the turn) `distance` apart whose width at each grid row is
        2 x g x (1 - HSB brightness) of the turned density image, broken where the sample lies
        outside its canvas. Cancel check at every grid step. 0; 2 for a null image; 3 when a
        working canvas has no pixel memory. */
    int mangaLinesFromDensity (XImage* output, const XImage* density, const XImage* mask, int distance,
                               float moveX, float moveY, int rotation, bool onBlack, RenderContext* context);
}
