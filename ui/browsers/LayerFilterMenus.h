#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class GenericFilter;
    class GraphManager;

    /** The graph editor's filter sub-menus ("Insert Before", "Insert After", "Replace": catalogue
        items before, after or in place of a filter) for the layer menu, which sits below the graph
        editor: the graph editor's library answers through LayerFilterMenus. Message thread. */
    class ILayerFilterMenus
    {
    public:
        virtual ~ILayerFilterMenus() = default;

        /** Every id the sub-menus use lies below this; the menu numbers its own items after it. */
        static constexpr int idLimit = 200000000;

        /** What one set of sub-menus needs to run a choice. */
        class Items
        {
        public:
            virtual ~Items() = default;
            /** Runs a chosen id of the sub-menus (one undoable step); true when the graph changed. */
            virtual bool perform (int id) = 0;
        };

        /** Adds the filter's sub-menus to the menu; boxes it shows stand over `parent`. */
        virtual std::unique_ptr<Items> addFilterMenus (juce::PopupMenu& menu, GraphManager& graph, GenericFilter& filter,
                                                       juce::Component* parent) = 0;
    };

    struct LayerFilterMenus : ServiceSlot<LayerFilterMenus, ILayerFilterMenus> {};
}
