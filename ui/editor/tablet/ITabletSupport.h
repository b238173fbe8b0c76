#pragma once

#include "ui/editor/TabletContext.h"

namespace quill
{
    /** A tablet driver: it hands the pen events of its tablet to one target. Message thread only. */
    class ITabletSupport
    {
    public:
        virtual ~ITabletSupport() = default;

        /** The window that receives the pen events (not owned; null: none). */
        virtual void setTarget (ISizeQuery* target) = 0;
        virtual ISizeQuery* getTarget() = 0;
        /** The target moved or changed size. */
        virtual void updateInputArea() = 0;
        virtual void windowActivated() = 0;
        virtual void windowDeactivated() = 0;
    };
}
