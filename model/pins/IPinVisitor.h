#pragma once

namespace quill
{
    class OutputPin;

    /** Visits the output pins that feed a filter's inputs (HasProperties::visitInputFilter). */
    class IPinVisitor
    {
    public:
        virtual ~IPinVisitor() = default;

        /** Called with the output pin of the visited input. */
        virtual void visitOutputPin (OutputPin* pin) = 0;
    };
}
