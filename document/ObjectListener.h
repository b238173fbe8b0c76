#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Object;
    class GenericFilter;

    /** The change record a source filter hands on with its property changes: its first integer
        (2 asks a sole object to refit the canvas in the stand-alone program), and whether the
        change may resize the canvas at all (the user can turn that off for inserted images). */
    struct SourceChangeRecord
    {
        int code = 0;
        bool resizeCanvas = true;
    };

    /** What an object tells its listeners (as a rule its variation), on the message thread. */
    class ObjectListener
    {
    public:
        virtual ~ObjectListener() = default;

        /** A property of the object's source filter changed; the record may be null. */
        virtual void sourceChanged (Object* object, GenericFilter* source, const SourceChangeRecord* record) = 0;

        /** The source's image path changed. */
        virtual void imagePathChanged (Object* object, GenericFilter* source, const SourceChangeRecord* record) = 0;

        /** A style or preset was applied to the object. */
        virtual void styleApplied (Object* object) = 0;

        virtual void visibilityChanged (Object*)   {}
        virtual void resolutionChanged (Object*)   {}
        /** The object is being destroyed. */
        virtual void objectDeleted (Object*)       {}
        virtual void sizeChanged (Object*)         {}
    };
}
