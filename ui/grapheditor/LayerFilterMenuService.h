#pragma once

#include "ui/browsers/LayerFilterMenus.h"

namespace quill
{
    /** Offers the filter nodes' "Insert Before", "Insert After" and "Replace" sub-menus to the
        layer menu for as long as it lives. Start-up holds one. */
    class ScopedLayerFilterMenus : private ILayerFilterMenus
    {
    public:
        ScopedLayerFilterMenus();

    private:
        std::unique_ptr<Items> addFilterMenus (juce::PopupMenu& menu, GraphManager& graph, GenericFilter& filter,
                                               juce::Component* parent) override;

        LayerFilterMenus::Scoped installation;
    };
}
