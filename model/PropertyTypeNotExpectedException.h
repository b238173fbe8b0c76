#pragma once

#include <exception>

namespace quill
{
    /** Thrown when two typed property values of different type ids are assigned or compared.

        Property panels and list updates only ever pair values of the same kind, so this marks a
        programming error, not bad input.
    */
    class PropertyTypeNotExpectedException : public std::exception
    {
    public:
        const char* what() const noexcept override { return "property type not expected"; }
    };
}
