#include "ui/grapheditor/LayerFilterMenuService.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "graph/GraphManager.h"

namespace quill
{
    namespace
    {
        /** The lookups of one layer menu and the filter they were built for. */
        class NodeMenuItems : public ILayerFilterMenus::Items,
                              private IHandleError
        {
        public:
            NodeMenuItems (GraphManager& g, GenericFilter& f, juce::Component* p) : graph (g), filter (&f), parent (p) {}

            bool perform (int id) override
            {
                GenericFilter::Ptr made;
                return runInsertOrReplaceCommand (graph, *filter, id, lookups, *this, made) == 0;
            }

            NodeMenuLookups lookups;

        private:
            void handleError (int code, const juce::String& message) override   { showFilterCommandError (code, message, parent); }
            juce::Component* getContextComponent() override                     { return parent; }

            GraphManager& graph;
            GenericFilter::Ptr filter;
            juce::Component::SafePointer<juce::Component> parent;
        };
    }

    ScopedLayerFilterMenus::ScopedLayerFilterMenus() : installation (static_cast<ILayerFilterMenus&> (*this)) {}

    std::unique_ptr<ILayerFilterMenus::Items> ScopedLayerFilterMenus::addFilterMenus (juce::PopupMenu& menu, GraphManager& graph,
                                                                                      GenericFilter& filter, juce::Component* parent)
    {
        auto items = std::make_unique<NodeMenuItems> (graph, filter, parent);
        addFilterSubmenus (menu, filter, graph.getSourceFilter() == &filter, graph.getResultFilter() == &filter, items->lookups);
        return items;
    }
}
