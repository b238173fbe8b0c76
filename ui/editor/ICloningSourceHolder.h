#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CloningSourceLocation;
    class XImage;

    /** What the display object named "cloningsource" offers the tool context: the location of the
        cloning source over the canvas and the data it holds. */
    class ICloningSourceHolder
    {
    public:
        virtual ~ICloningSourceHolder() = default;

        /** The held location, or null. */
        virtual CloningSourceLocation* getCloningSourceLocation() const = 0;

        /** The source's data (the picture clone painting copies from), or null. */
        virtual XImage* getCloningSourceData() const = 0;
    };
}
