/*
 * Assembles the node's context menu and keeps what is needed to turn a chosen id back into the
 * menu entry behind it. The add functions fill menus with filter choices and register one
 * CategoryMenuBuilder per id base in NodeMenuLookups. showContextMenu combines these with fixed
 * commands and the filter's own actions, runs the menu, and hands the chosen id together with the
 * lookups to performCommand. The lookups must therefore outlive the menu and the command that
 * follows it.
 */
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/NodeCommandIds.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill
{
    // The builder lives on the heap, so the returned reference stays good while other bases are
    // added. Adding the same base again destroys the earlier builder and ends that reference.
    CategoryMenuBuilder& NodeMenuLookups::add (int base)
    {
        auto& slot = builders[base];
        slot = std::make_unique<CategoryMenuBuilder>();
        return *slot;
    }

    // Recovers the base by subtracting the decoded entry from the id: if an id of 5012 decodes to
    // entry 12, the builder registered under 5000 is looked up. An id whose base was not
    // registered gives null.
    CategoryMenuBuilder* NodeMenuLookups::find (int id) const
    {
        const auto decoded = NodeCommandId::decode (id);
        auto it = builders.find (id - decoded.entry);
        return it != builders.end() ? it->second.get() : nullptr;
    }

    //==============================================================================
    void addReplaceItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        // The base given to add and the one given to addStylesForPins must be the same value, or
        // find cannot lead from a chosen id back to this builder. The same holds for the insert
        // menus.
        lookups.add (NodeCommandId::forReplace (0))
            .addStylesForPins (menu, getFilterInputMask (filter, true), getFilterOutputMask (filter, true),
                               NodeCommandId::forReplace (0), nullptr);
    }

    void addInsertBeforeItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        // At most 99 pins are offered, so a filter with 120 inputs gets entries for indices 0 to
        // 98.
        const int n = juce::jmin (99, filter.getNumInputPins());
        for (int j = 0; j < n; ++j)
        {
            auto* pin = filter.getInputPin (j);
            // A lone input uses the mask of the whole filter and puts its choices straight into
            // the menu; with several inputs each pin uses its own type and gets its own submenu.
            const int kind = n == 1 ? getFilterInputMask (filter, false) : pinKindToMask (pin->getType());
            const int base = NodeCommandId::forInsertBefore (j, 0);
            if (n == 1)
                lookups.add (base).addStylesForPins (menu, pin->isConnected() ? kind : 0, kind, base, nullptr);
            else
            {
                juce::PopupMenu sub;
                // The inserted filter has to output what this pin takes. Its input mask is the
                // same kind when the pin is already fed, and 0 when nothing is connected.
                lookups.add (base).addStylesForPins (sub, pin->isConnected() ? kind : 0, kind, base, nullptr);
                menu.addSubMenu ("\"" + pin->getName() + "\" " + TRANS ("Pin"), sub);
            }
        }
    }

    // Choices are offered per connection, not just per pin, because an output may feed several
    // inputs. With two outputs, one unconnected and one feeding three inputs, the result is 1 + 3
    // = 4 submenus.
    void addInsertAfterItems (juce::PopupMenu& menu, GenericFilter& filter, NodeMenuLookups& lookups)
    {
        const int n = juce::jmin (99, filter.getNumOutputPins());
        for (int j = 0; j < n; ++j)
        {
            auto* pin = filter.getOutputPin (j);
            auto consumers = pin->getConnectedInputs();
            const int kind = n == 1 ? getFilterOutputMask (filter, false) : pinKindToMask (pin->getType());
            // Mirror of the insert-before case: the output mask is 0 when no consumer follows,
            // since nothing downstream has to accept the new filter's result.
            const int outMask = pin->isConnected() ? kind : 0;
            if (n == 1 && consumers.size() <= 1)
            {
                const int base = NodeCommandId::forInsertAfter (j, 0, 0);
                lookups.add (base).addStylesForPins (menu, kind, outMask, base, nullptr);
                continue;
            }
            // An unconnected pin still gets one submenu, under consumer index 0. The loop below
            // then runs zero times, so that base is not registered twice.
            if (consumers.isEmpty())
            {
                juce::PopupMenu sub;
                const int base = NodeCommandId::forInsertAfter (j, 0, 0);
                lookups.add (base).addStylesForPins (sub, kind, outMask, base, nullptr);
                menu.addSubMenu ("\"" + pin->getName() + "\" " + TRANS ("Pin"), sub);
            }
            for (int k = 0; k < juce::jmin (99, consumers.size()); ++k)
            {
                juce::PopupMenu sub;
                const int base = NodeCommandId::forInsertAfter (j, k, 0);
                lookups.add (base).addStylesForPins (sub, kind, outMask, base, nullptr);
                auto* consumer = consumers[k]->getOwner();
                menu.addSubMenu ("\"" + pin->getName() + "\" Pin and " + (consumer != nullptr ? consumer->getName() : juce::String())
                                 + "'s \"" + consumers[k]->getName() + "\" " + TRANS ("Pin"), sub);
            }
        }
    }

    // A source gets no Insert Before and a result no Insert After, while Replace requires a filter
    // that is neither and has an output.
    void addFilterSubmenus (juce::PopupMenu& menu, GenericFilter& filter, bool isSource, bool isResult, NodeMenuLookups& lookups)
    {
        if (filter.getNumInputPins() > 0 && ! isSource)
        {
            juce::PopupMenu sub;
            addInsertBeforeItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Insert Before"), sub);
        }
        if (filter.getNumOutputPins() > 0 && ! isResult)
        {
            juce::PopupMenu sub;
            addInsertAfterItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Insert After"), sub);
        }
        if (filter.getNumOutputPins() > 0 && ! isSource && ! isResult)
        {
            juce::PopupMenu sub;
            addReplaceItems (sub, filter, lookups);
            menu.addSubMenu (TRANS ("Replace"), sub);
        }
    }

    // Like the two builders after it, adds nothing when the last press landed on a pin, because
    // these entries concern the node as a whole. The caller owns the lookups and has to keep them
    // until the chosen id has been resolved.
    void FilterNode::buildReplaceMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addReplaceItems (menu, *filter, lookups);
    }

    void FilterNode::buildInsertBeforeMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addInsertBeforeItems (menu, *filter, lookups);
    }

    void FilterNode::buildInsertAfterMenu (juce::PopupMenu& menu, NodeMenuLookups& lookups)
    {
        if (downPin == nullptr && filter != nullptr)
            addInsertAfterItems (menu, *filter, lookups);
    }

    // Relies on mouseDown having set downPin first, which decides between pin entries and node
    // entries. Returns 0 when nothing was chosen, 2 when the node was deleted while the menu was
    // open, and otherwise the result of performCommand.
    int FilterNode::showContextMenu()
    {
        if (editor == nullptr || filter == nullptr)
            return 0;
        juce::PopupMenu menu;
        NodeMenuLookups lookups;
        auto* graph = editor->getGraphManager();
        const bool noPin = downPin == nullptr;

        if (! noPin)
        {
            menu.addItem (3, TRANS ("Disconnect pin's connections"));
            if (dynamic_cast<OutputPin*> (downPin->getPin()) != nullptr && downPin->getPin()->hasArea())
                menu.addItem (4, TRANS ("Create StyleFrom this Output"));
        }
        else if (graph == nullptr || graph->getSourceFilter() != filter.get())
            menu.addItem (1, TRANS ("Delete selected filter(s)"));

        if (noPin)
        {
            menu.addSeparator();
            // The entry appears only if there is a neighbour and swapFilters, asked here with true
            // as its last argument, answers 0. Move Right applies the same test with the two
            // filters in the other order.
            if (isOrdinaryNode() && graph != nullptr && filter->canMoveLeft())
                if (auto* left = filter->getInputFilter (0); left != nullptr && graph->swapFilters (left, filter.get(), true) == 0)
                    menu.addItem (10, TRANS ("Move Left"));
            if (isOrdinaryNode() && graph != nullptr && filter->canMoveRight() && filter->getNumOutputPins() == 1)
                if (auto* right = filter->getOutputFilter (0, 0); right != nullptr && graph->swapFilters (filter.get(), right, true) == 0)
                    menu.addItem (11, TRANS ("Move Right"));
            addFilterSubmenus (menu, *filter, isSourceNode(), isResultNode(), lookups);
        }
        if (offersBitmapEdit())
        {
            menu.addSeparator();
            menu.addItem (5, TRANS ("Edit"));
        }
        // Action ids go into the menu unchanged and performCommand receives nothing but the
        // number, so an action that reuses one of the fixed ids in this menu cannot be told apart
        // from it.
        juce::Array<FilterActionEntry> actions;
        filter->getFilterActions (actions);
        if (! actions.isEmpty())
        {
            menu.addSeparator();
            for (auto& a : actions)
                menu.addItem (a.actionId, a.caption);
        }
        if (filter->canBeBypassed())
        {
            menu.addSeparator();
            menu.addItem (7, TRANS ("Bypass this node"), true, filter->getBypassMode() != 0);
        }
        if (noPin && isOrdinaryNode())
        {
            menu.addSeparator();
            menu.addItem (8, collapsed ? TRANS ("Expand") : TRANS ("Collapse"));
        }
        menu.addSeparator();
        menu.addItem (6, TRANS ("Properties"));
        if (filter->getKind() == GenericFilter::complexKind && filter->getTypeIndex() == -1)
        {
            menu.addSeparator();
            menu.addItem (16, TRANS ("Unpack (one level)"));
            menu.addItem (17, TRANS ("Unpack (recursively)"));
        }

        editor->setSuppressNextPopup();
        // While this is set, mouseMove and mouseDown return at once, so events arriving during the
        // menu's modal loop do not disturb the press that opened it.
        popupRunning = true;
        juce::Component::SafePointer<FilterNode> self (this);
        const int id = menu.show();
        // The node may have been deleted while the menu was open, so no member may be touched
        // before this test, not even popupRunning.
        if (self == nullptr)
            return 2;
        popupRunning = false;
        return id != 0 ? performCommand (id, &lookups) : 0;
    }
}
