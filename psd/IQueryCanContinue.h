#pragma once

namespace quill
{
    /** Asked between steps of a long computation: false stops it. */
    class IQueryCanContinue
    {
    public:
        virtual ~IQueryCanContinue() = default;
        virtual bool canContinue() = 0;
    };
}
