#pragma once

#include "base/ServiceSlot.h"
#include "model/SizeSpec.h"
#include <functional>
#include <memory>

namespace quill
{
    class Object;
    class SourceFilter;

    /** What the object resize dialog is shown with and hands back. */
    struct ObjectResizeRequest
    {
        /** The object (null for the variant without one, a non-2-D object's source). */
        Object* object = nullptr;
        /** The copy of the source's size specification the dialog edits. */
        SizeSpec size;
        int pixelWidth = 0, pixelHeight = 0;
        /** ResizeObjectOptions::dialogOption. */
        bool option = false;
        /** The resize-canvas toggle: its initial state in, the user's choice out. */
        bool resizeCanvas = false;
        /** The inverse of ResizeObjectOptions::clearLastArgument. */
        bool lastArgument = true;
    };

    /** Runs the object resize dialog: true when the user accepted (the request then holds the
        answer). The shell installs it; until it does there is no dialog and no question. */
    struct ObjectResizeDialog : ServiceSlot<ObjectResizeDialog, std::function<bool (ObjectResizeRequest&)>> {};

    /** The window's part of a resize step, which the shell installs: `begin` is asked when the
        step opens, and the scope it hands back is held until the step closes (the compositing
        viewport shows no render results meanwhile); `resized` hears of an accepted resize once
        the source and the canvas took the new size. Either may be empty. */
    struct ObjectResizeWindow
    {
        std::function<std::shared_ptr<void>()> begin;
        std::function<void (Object*)> resized;
    };
    struct ObjectResizeEvents : ServiceSlot<ObjectResizeEvents, ObjectResizeWindow> {};

    /** The option bits of resizeObject. */
    namespace ResizeObjectOptions
    {
        /** Handed to the dialog (ObjectResizeRequest::option). */
        inline constexpr int dialogOption = 1;
        /** Centre the object afterwards. */
        inline constexpr int centreObject = 2;
        /** Handed inverted to the dialog as its last argument (ObjectResizeRequest::lastArgument). */
        inline constexpr int clearLastArgument = 4;
    }

    /** The undoable step "Resize object [name]" through the resize dialog, with ResizeObjectOptions.
        When the object is the only image of the variation and the user keeps the choice, the canvas
        follows it. False when the dialog was declined (no step recorded, the size kept). Without a
        dialog installed the size stays and the answer is true, so that a load goes on. */
    bool resizeObject (Object* object, SourceFilter* source, int options);
}
