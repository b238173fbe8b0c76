#pragma once

namespace quill
{
    /** The resolution resource of a PSD file, as the PSD reader hands it over: the horizontal
        resolution (the integer part of its fixed-point value), its unit (1 per inch, 2 per
        centimetre) and the unit of the width (1 inches, 2 centimetres, others). */
    struct PSDResolutionValues
    {
        int horizontalResolution = 72;
        int horizontalResolutionUnit = 1;
        int widthUnit = 1;
    };
}
