/*
 * Passes each tab change on to the content component as an EditorTab in place of a bare index.
 */
#include "app/mainwindow/EditorTabs.h"
#include "app/mainwindow/QuillContentComponent.h"

namespace quill
{
    EditorTabs::EditorTabs (QuillContentComponent& o)
        : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), owner (o)
    {
    }

    void EditorTabs::currentTabChanged (int newCurrentTabIndex, const juce::String&)
    {
        // An index outside 0 to 3, such as the -1 of an empty bar, arrives as none.
        owner.onCurrentTabChanged (editorTabAt (newCurrentTabIndex));
    }
}
