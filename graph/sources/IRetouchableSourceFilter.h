#pragma once

namespace quill
{
    /** An image source whose picture the user can retouch in the painting editor: the strokes are
        recorded (IMacroRecorder) and replayed over every later preparation of the source. */
    class IRetouchableSourceFilter
    {
    public:
        virtual ~IRetouchableSourceFilter() = default;

        /** Asks the application to open the painting editor on the source; 0. */
        virtual int startRetouch() = 0;

        /** True when a recorded retouch with strokes exists. */
        virtual bool hasRetouch() = 0;

        /** Forgets the retouch (the plain source renders again); 0. */
        virtual int discardRetouch() = 0;
    };
}
