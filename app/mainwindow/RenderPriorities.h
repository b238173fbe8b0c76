#pragma once

#include "app/mainwindow/EditorTab.h"

namespace quill
{
    /** The priorities the content component gives renders that were queued asking for one (priority
        0). The answers depend only on which of the content's viewers asks and on what the layout
        shows, gathered in a State, so the rules can be read and checked apart from the window. */
    class RenderPriorities
    {
    public:
        /** Which of the content's viewers a request's callbacks belong to. */
        enum class Caller { other, mainViewport, propertyPanePreview };

        /** What the layout shows when the render manager asks. */
        struct State
        {
            bool standardLayout = false;        ///< the standard layout (else the simple one)
            bool standardGUIVisible = false;    ///< a standard layout exists and is visible
            bool simpleGUIExists = false;
            EditorTab currentTab = EditorTab::compositing;   ///< the editor tab of the standard layout
            bool viewportVisible = false;       ///< the main viewport is shown inside the content
            bool propertiesPageShown = false;   ///< the property pane shows its properties page
        };

        /** The variation a request renders, as far as the rules look at it. */
        struct Variation
        {
            bool exists = false;
            int numObjects = 0;
            int filtersOfFirstObject = 0;       ///< the filters in the first object's graph
        };

        /** A whole variation: 0 for callbacks not the main viewport's or no variation; 2048 for a
            single object with a graph of three filters (a fresh image waiting for its first
            picture); 16 when no standard layout shows, or the viewport shows on "Compositing";
            else 1. */
        static int forVariation (const State& state, Caller caller, const Variation& variation) noexcept;

        /** A single target: in the standard layout the property pane's preview gets 32 while its
            properties page shows (else 2), the main viewport 16 on "Compositing" (else 1), any
            other 0; in the simple layout 16 while it exists, else 0. */
        static int forTarget (const State& state, Caller caller) noexcept;
    };
}
