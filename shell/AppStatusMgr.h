#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** Records that the program went inactive and tells the application when it goes inactive
        and when it is active again. */
    class AppStatusMgr : public Singleton<AppStatusMgr>
    {
    public:
        /** The main window's activation changed; `anyWindowActive` is whether one of the
            program's windows is active now. Nested calls return at once. */
        void onActivationChanged (bool anyWindowActive);

        bool isInactive() const noexcept    { return inactive; }

        /** What the application is told (true: active again, false: went inactive). */
        void setActivationHandler (std::function<void (bool)> handler)  { activation = std::move (handler); }

    private:
        bool inactive = false, inside = false;
        std::function<void (bool)> activation;
    };
}
