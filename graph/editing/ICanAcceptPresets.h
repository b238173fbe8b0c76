#pragma once

namespace quill
{
    /** What a filter or an object accepts when the user drops a preset or a style on it. */
    class ICanAcceptPresets
    {
    public:
        virtual ~ICanAcceptPresets() = default;

        /** True when filter presets may be dropped on it. */
        virtual bool canAcceptPresets() = 0;

        /** True when styles may be dropped on it. */
        virtual bool canAcceptStyles() = 0;
    };
}
