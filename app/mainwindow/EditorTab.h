#pragma once

namespace quill
{
    /** The standard layout's editor tabs, valued as their places on the tab bar (the class library's
        tab index); none is the bar's answer while it holds no tab. */
    enum class EditorTab
    {
        none = -1,
        compositing = 0,
        styleEditor = 1,
        freehandPainting = 2,
        batchProcessing = 3
    };

    /** The tab bar's index of a tab, and the tab at an index. */
    constexpr int tabIndex (EditorTab tab) noexcept      { return static_cast<int> (tab); }
    constexpr EditorTab editorTabAt (int index) noexcept  { return index >= 0 && index <= tabIndex (EditorTab::batchProcessing) ? static_cast<EditorTab> (index) : EditorTab::none; }
}
