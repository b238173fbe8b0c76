#pragma once

#include "ui/stylebrowser/ITabListener.h"

namespace quill
{
    /** The simple interface's style-folder tabs, the bar at the top. */
    class FolderTabs : public juce::TabbedComponent
    {
    public:
        FolderTabs() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

        /** Adds a listener once. */
        void addTabListener (ITabListener* listener)    { listeners.addIfNotAlreadyThere (listener); }

        void currentTabChanged (int index, const juce::String& name) override
        {
            for (auto* l : listeners)
                l->tabChanged (index, name);
        }

    private:
        juce::Array<ITabListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTabs)
    };
}
