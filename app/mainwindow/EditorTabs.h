#pragma once

#include "app/mainwindow/EditorTab.h"
#include "base/QuillJuce.h"

namespace quill
{
    class QuillContentComponent;

    /** The standard layout's editor tabs: "Compositing", "Style Editor", "  Freehand Painting  " and
        "Batch Processing". A changed tab goes to the content component, which may send it back. */
    class EditorTabs : public juce::TabbedComponent
    {
    public:
        explicit EditorTabs (QuillContentComponent& owner);

        EditorTab getCurrentTab() const                 { return editorTabAt (getCurrentTabIndex()); }
        void setCurrentTab (EditorTab tab)              { setCurrentTabIndex (tabIndex (tab)); }

        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    private:
        QuillContentComponent& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorTabs)
    };
}
