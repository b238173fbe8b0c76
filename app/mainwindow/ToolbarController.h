#pragma once

#include "app/mainwindow/IToolbarContentSetController.h"
#include "ui/viewports/ToolbarComponent.h"

namespace quill
{
    /** Chooses the main window's toolbar buttons from a fixed table of 18 entries by tab, layout and
        plug-in mode, and puts them on the toolbar. Buttons are made once and reused; a button whose
        command is inactive shows its image greyed out. */
    class ToolbarController
    {
    public:
        ToolbarController (ToolbarComponent* toolbar, IToolbarContentSetController& controller);
        ~ToolbarController();

        /** Rebuilds the toolbar, when there is one. */
        void update();

        /** The entry's component when it is to be shown now (made on first use), else null. */
        juce::Component* getItem (int index);

        /** The button made for that command, null when none was made. */
        juce::Component* findItem (int commandID) const;

        static int getNumEntries();

    private:
        void rebuild();

        ToolbarComponent* toolbar;
        IToolbarContentSetController& controller;
        juce::OwnedArray<juce::Component> made;             // by entry, null until made
        std::unique_ptr<juce::ImageComponent> indicator;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarController)
    };
}
