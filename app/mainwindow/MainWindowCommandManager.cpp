/*
 * Keeps the library's focus-based target when its chain handles the command, else asks the window
 * targets in order; if none handles it, the library's answer is returned, possibly null.
 */
#include "app/mainwindow/MainWindowCommandManager.h"

namespace quill
{
    juce::ApplicationCommandTarget* MainWindowCommandManager::getFirstCommandTarget (juce::CommandID commandID)
    {
        auto* focused = juce::ApplicationCommandManager::getFirstCommandTarget (commandID);
        if (focused != nullptr && focused->getTargetForCommand (commandID) != nullptr)
            return focused;
        for (auto* target : windowTargets)
            if (target != nullptr && target->getTargetForCommand (commandID) != nullptr)
                return target;
        return focused;
    }
}
