#pragma once

namespace quill
{
    /** What a pin carries: the payload kind and a format number that tags a variant of the kind.
        Connections compare kinds only; formats may differ. */
    struct PinType
    {
        /** Payload kinds (there is no kind 4). */
        enum Kind
        {
            none        = 0,
            image       = 1,
            curve       = 2,
            palette     = 3,
            strokes     = 5,
            vectorField = 6,
            mesh        = 7
        };

        int kind = none;
        int format = 0;

        bool operator== (const PinType& other) const noexcept { return kind == other.kind && format == other.format; }
        bool operator!= (const PinType& other) const noexcept { return ! operator== (other); }
    };
}
