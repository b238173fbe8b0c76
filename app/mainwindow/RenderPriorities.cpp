/*
 * Turns what the layout shows and who is asking into a number through ordered early returns, so
 * the first rule that matches decides; no state is kept between calls.
 */
#include "app/mainwindow/RenderPriorities.h"

namespace quill
{
    int RenderPriorities::forVariation (const State& state, Caller caller, const Variation& variation) noexcept
    {
        if (caller != Caller::mainViewport || ! variation.exists)
            return 0;
        // Tested before the layout, so such an object gets 2048 even where the tab would give 1.
        if (variation.numObjects == 1 && variation.filtersOfFirstObject == 3)
            return 2048;
        if (! state.standardGUIVisible || (state.viewportVisible && state.currentTab == EditorTab::compositing))
            return 16;
        return 1;
    }

    int RenderPriorities::forTarget (const State& state, Caller caller) noexcept
    {
        if (! state.standardLayout)
            return state.simpleGUIExists ? 16 : 0;
        switch (caller)
        {
            case Caller::propertyPanePreview:   return state.propertiesPageShown ? 32 : 2;
            case Caller::mainViewport:          return state.currentTab == EditorTab::compositing ? 16 : 1;
            case Caller::other:                 break;
        }
        return 0;
    }
}
