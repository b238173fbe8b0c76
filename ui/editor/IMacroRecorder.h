#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** What painting tools record their strokes into. The recording operations come with the macro
        recorder; the editor only hands a recorder on. */
    class IMacroRecorder
    {
    public:
        virtual ~IMacroRecorder() = default;
    };

    /** The recorder that records nothing: what tools get where no owner records. */
    class MacroRecorderDummy : public IMacroRecorder
    {
    public:
        /** The program-wide instance, made on first use. */
        static MacroRecorderDummy& getInstance();
    };

    class EditorControl;

    /** An object whose painting is recorded: it hands out its recorder. */
    class ICanRecordMacro
    {
    public:
        virtual ~ICanRecordMacro() = default;

        /** The owner's recorder for the given editor control (may be null). */
        virtual IMacroRecorder* getMacroRecorder (EditorControl* control) = 0;
    };
}
