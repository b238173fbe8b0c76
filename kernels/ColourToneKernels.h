#pragma once

#include "kernels/KernelConventions.h"
#include "kernels/ColourAdjustKernels.h"
#include "kernels/InvertKernels.h"
#include "kernels/GreyKernels.h"
#include "kernels/ThresholdKernels.h"
#include "kernels/ChannelKernels.h"
#include "kernels/AlphaKernels.h"
#include "kernels/ToneDistributionKernels.h"

namespace quill
{
    /*  Colour and tone kernels: they change colour, tone and alpha pixel by pixel. The rules of
        KernelConventions.h hold: the kernel extent bounds the work (except where a rectangle is
        given, in absolute image coordinates and clipped to the image), colour arithmetic runs on
        un-premultiplied components, "written back" means premultiplied with the pixel's alpha (or
        the new alpha where one is given), 0 on success and on cancel, 2 for a null image.

        Each kernel names its cancel cadence and whether it reports the columns of each finished
        row as progress. Lookup tables are built once per call.

        The family's header: each job has its own header and source beside it (the adjustments,
        the inversions, the greys, the thresholds, the channels, the alpha, the tones as a whole).
    */
}
