#pragma once

namespace quill
{
    /** Told by the splitters of a layout when their bar moved or their pane collapsed or expanded.
        The flags name the splitter (its identifier: 1, 2, 4). */
    class ISplitContainer
    {
    public:
        virtual ~ISplitContainer() = default;

        /** The bar was dragged. */
        virtual void layoutChanged (int flags) = 0;

        /** The pane collapsed or expanded. */
        virtual void toggleCollapsed (int flags) = 0;
    };
}
