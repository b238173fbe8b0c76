/*
 * Passes window activation changes to the handler, while `inside` drops changes arriving during
 * that handler call.
 */
#include "shell/AppStatusMgr.h"

namespace quill
{
    void AppStatusMgr::onActivationChanged (bool anyWindowActive)
    {
        if (inside)
            return;
        const juce::ScopedValueSetter<bool> guard (inside, true);

        if (anyWindowActive)
        {
            // Repeated active reports are dropped; inactive ones each reach the handler.
            if (inactive)
            {
                inactive = false;
                if (activation != nullptr)
                    activation (true);
            }
        }
        else
        {
            inactive = true;
            if (activation != nullptr)
                activation (false);
        }
    }
}
