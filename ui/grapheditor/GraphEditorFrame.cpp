#include "ui/grapheditor/GraphEditorFrame.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "core/AppProperties.h"
#include "foundation/InterfaceImages.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"

namespace quill
{
    namespace
    {
        struct ButtonSpec { const char* stem; const char* name; int radioGroup; };

        const ButtonSpec specs[] = {
            { "graph_arrange", "Auto Arrange", 0 },
            { "graph_delete", "Delete Filter Node", 0 },
            { "graph_insert_after", "Insert After", 0 },
            { "graph_insert_before", "Insert Before", 0 },
            { "graph_replace", "Replace", 0 },
            { "graph_curved", "Curved connections", 1 },
            { "graph_straight", "Straight connections", 1 },
            { "graph_small_pins", "Small connection pins", 2 },
            { "graph_large_pins", "Large connection pins", 2 },
            { "graph_expand_all", "Expand all nodes", 0 },
            { "graph_collapse_all", "Collapse all nodes", 0 },
        };

        // Slots from left (0) to right (15); gaps at 2, 5, 8, 10 and 14.
        const int slots[] = { 9, 15, 13, 11, 12, 6, 7, 3, 4, 0, 1 };
    }

    int GraphEditorFrame::slotOf (int index) noexcept  { return slots[index]; }

    GraphEditorFrame::GraphEditorFrame (GraphEditor& e) : editor (e)
    {
        setName ("GraphEditorFrame");
        addAndMakeVisible (editor);
        editor.setFrame (this);
        for (int i = 0; i < numButtons; ++i)
        {
            const auto& s = specs[i];
            const juce::String stem (s.stem);
            buttons[i] = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                             loadInterfaceImage (stem + "_on.png"), this, TRANS (s.name),
                                             i == arrange ? TRANS ("Auto Arrange \nCtrl+click to arrange without resizing the nodes")
                                                          : TRANS (s.name),
                                             s.radioGroup != 0, juce::DrawableButton::ImageFitted, 1.0f);
            if (s.radioGroup != 0)
            {
                buttons[i]->setClickingTogglesState (true);
                buttons[i]->setRadioGroupId (s.radioGroup);
            }
            addAndMakeVisible (*buttons[i]);
        }

        const int type = AppSettings::getInt ("GraphEditor.ConnectionType", 0);
        const int pinSize = AppSettings::getInt ("GraphEditor.PinSize", 10);
        editor.setConnectionType (type);
        FilterNode::setSharedPinSize (pinSize);
        for (int i = 0; i < editor.getNumNodes(); ++i)
            editor.getNode (i)->setLargePins (pinSize == 20);
        editor.repaint();
        buttons[pinSize == 10 ? smallPins : largePins]->setToggleState (true, juce::dontSendNotification);
        buttons[type == 0 ? curved : straight]->setToggleState (true, juce::sendNotificationSync);
    }

    GraphEditorFrame::~GraphEditorFrame()
    {
        editor.setFrame (nullptr);
    }

    void GraphEditorFrame::paint (juce::Graphics& g)
    {
        drawEtchedFrame (g, 0, getHeight() - 33, getWidth() - 1, 35);
    }

    void GraphEditorFrame::resized()
    {
        editor.setBounds (0, 0, getWidth(), getHeight() - 32);
        for (int i = 0; i < numButtons; ++i)
            buttons[i]->setBounds (getWidth() - 37 - 32 * (15 - slots[i]), getHeight() - 29, 32, 32);
    }

    void GraphEditorFrame::arrangeNodes (bool keepSizes)
    {
        if (editor.getNumNodes() == 0)
            return;
        ProjectStateSaver step (TRANS ("Auto arrange"));
        editor.autoArrange (! keepSizes);
        if (auto* graph = editor.getGraphManager())
            editor.selectFilter (graph->getResultFilter());
    }

    void GraphEditorFrame::runNodeMenu (int which)
    {
        juce::Array<FilterNode*> chosen;
        if (! editor.getSelectedNodes (chosen))
            return;
        auto* node = chosen[0];
        juce::PopupMenu menu;
        NodeMenuLookups lookups;
        if (which == insertAfter)       node->buildInsertAfterMenu (menu, lookups);
        else if (which == insertBefore) node->buildInsertBeforeMenu (menu, lookups);
        else                            node->buildReplaceMenu (menu, lookups);
        const int id = showMenu ? showMenu (menu) : menu.show();
        if (id == 0)
            return;
        ProjectStateSaver step (which == insertAfter ? TRANS ("Insert After") : which == insertBefore ? TRANS ("Insert Before") : TRANS ("Replace"));
        node->performCommand (id, &lookups);
    }

    void GraphEditorFrame::buttonClicked (juce::Button* b)
    {
        int index = 0;
        while (index < numButtons && buttons[index].get() != b)
            ++index;
        switch (index)
        {
            case arrange:
                arrangeNodes (juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
                break;
            case curved:
            case straight:
                if (! b->getToggleState())
                    break;
                editor.setConnectionType (index == curved ? 0 : 1);
                AppSettings::set ("GraphEditor.ConnectionType", index == curved ? 0 : 1);
                break;
            case smallPins:
            case largePins:
                if (! b->getToggleState())
                    break;
                AppSettings::set ("GraphEditor.PinSize", index == smallPins ? 10 : 20);
                for (int i = 0; i < editor.getNumNodes(); ++i)
                    editor.getNode (i)->setLargePins (index == largePins);
                editor.updatePinRects();
                editor.repaint();
                break;
            case expandAll:
            case collapseAll:
                for (int i = 0; i < editor.getNumNodes(); ++i)
                    if (auto* n = editor.getNode (i); n->isOrdinaryNode())
                        index == expandAll ? n->expand() : n->collapse();
                editor.repaint();
                break;
            case deleteNode:
            {
                juce::Array<FilterNode*> chosen;
                if (editor.getSelectedNodes (chosen))
                    chosen[0]->performCommand (1, nullptr);
                break;
            }
            case insertAfter:
            case insertBefore:
            case replace:
                runNodeMenu (index);
                break;
            default:
                break;
        }
    }
}
