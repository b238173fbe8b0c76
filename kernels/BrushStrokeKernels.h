#pragma once

#include "kernels/KernelConventions.h"
#include "kernels/StampKernels.h"
#include "kernels/BrushColourKernels.h"
#include "kernels/SimpleBrushStrokeKernels.h"

namespace quill
{
    /*  Painting with scanned brush tips: a tip is grey artwork whose red channel is the paint's
        coverage; a stamp is a tip coloured with one colour. The rules of KernelConventions.h hold.

        The family's header: each job has its own header and source beside it (the stamps and
        their drawer, the colours a stroke takes, the simple brush strokes), and what they share
        among themselves is in BrushStrokeSupport.h.
    */
}
