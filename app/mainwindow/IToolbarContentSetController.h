#pragma once

namespace quill
{
    /** What the toolbar shows depends on: the tab, the content set and which commands may be shown. */
    class IToolbarContentSetController
    {
    public:
        virtual ~IToolbarContentSetController() = default;

        /** The editor tab in the standard layout, 0 in the simple layout; -1 means every tab. */
        virtual int getCurrentToolbarTab() = 0;

        /** 1 standard layout, 2 simple layout, 3 otherwise. */
        virtual int getToolbarContentSet() = 0;

        virtual bool isToolbarCommandAllowed (int commandID) = 0;
    };
}
