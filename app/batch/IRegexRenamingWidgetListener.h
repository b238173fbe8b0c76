#pragma once

namespace quill
{
    class RegexRenamingWidget;

    /** Told when a renaming widget expands or collapses, so that its owner can lay itself out. */
    class IRegexRenamingWidgetListener
    {
    public:
        virtual ~IRegexRenamingWidgetListener() = default;
        virtual void renamingWidgetSizeChanged (RegexRenamingWidget* widget) = 0;
    };
}
