#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/NodeCommandIds.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "document/undo/FilterBypassAction.h"
#include "foundation/DialogService.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/editing/ComplexFilterUnpacking.h"
#include "ui/properties/PropertyPage.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    //==============================================================================
    namespace
    {
        void tellReplaceNotPossible (juce::Component* parent)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                                               TRANS ("This filter or style is not compatible with the current one.\nReplacing it is not possible."),
                                               TRANS ("OK"), parent);
        }
    }

    int replaceFilterFromFactory (GraphManager& graph, GenericFilter& filter, IStyleFactory* factory, StyleDBItem* item,
                                  juce::Component* parent, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace)
    {
        if (factory == nullptr)
            return ResultCode::nullArgument;
        const bool inputsFit = filter.getNumInputPins() == 0 || (item != nullptr && (item->getInputPinMask() & getFilterInputMask (filter, false)) != 0);
        const bool outputsFit = item != nullptr && (item->getOutputPinMask() & getFilterOutputMask (filter, false)) != 0;
        if (item != nullptr && ! (inputsFit && outputsFit))
        {
            tellReplaceNotPossible (parent);
            return ResultCode::locked;
        }
        FilterInfo info;
        int code = factory->create (made, &info, {});
        if (code != 0 || made == nullptr)
            return code != 0 ? code : ResultCode::failed;
        ProjectStateSaver step (TRANS ("Replace Filter"));
        if (aboutToReplace)
            aboutToReplace();
        code = graph.replaceFilter (&filter, made.get(), info.name);
        if (code != 0)
            step.setNoChange();
        return code;
    }

    int runInsertOrReplaceCommand (GraphManager& graph, GenericFilter& filter, int id, const NodeMenuLookups& lookups,
                                   IHandleError& errors, GenericFilter::Ptr& made, const std::function<void()>& aboutToReplace)
    {
        auto* builder = id >= NodeCommandId::replaceBase ? lookups.find (id) : nullptr;
        auto factory = builder != nullptr ? builder->createStyleFactoryForItemId (id) : nullptr;
        if (factory == nullptr)
            return ResultCode::doesNotExist;
        const auto decoded = NodeCommandId::decode (id);
        if (decoded.action == NodeCommandId::replace)
            return replaceFilterFromFactory (graph, filter, factory.get(), factory->getItem(), errors.getContextComponent(), made, aboutToReplace);

        FilterInfo info;
        const int madeCode = factory->create (made, &info, {});
        if (madeCode != 0 || made == nullptr)
        {
            if (madeCode != GenericFilter::cancelled)
                errors.handleError (madeCode, "Failed to create Filter: ");
            return madeCode != 0 ? madeCode : ResultCode::failed;
        }
        ProjectStateSaver step (TRANS ("Insert Filter"));
        const int code = decoded.action == NodeCommandId::insertBefore
                             ? graph.insertFilterBefore (&filter, decoded.pin, made.get(), info.name)
                             : graph.insertFilterAfter (&filter, decoded.pin, decoded.link, made.get(), info.name, 1);
        if (code != 0)
        {
            step.setNoChange();
            errors.handleError (code, "Failed to insert filter " + info.name);
        }
        return code;
    }

    int FilterNode::replaceFilter (IStyleFactory* factory, StyleDBItem* item)
    {
        if (factory == nullptr || editor == nullptr || filter == nullptr)
            return ResultCode::nullArgument;
        auto* ed = editor;
        auto* graph = ed->getGraphManager();
        if (graph == nullptr)
        {
            tellReplaceNotPossible (ed);
            return ResultCode::locked;
        }
        GenericFilter::Ptr made;
        const int code = replaceFilterFromFactory (*graph, *filter, factory, item, ed, made, [this] { hidden = true; });
        if (code != 0)
        {
            hidden = false;
            return code;
        }
        ed->reload();
        ed->selectFilter (made.get());
        return 0;
    }

    int FilterNode::performCommand (int id, NodeMenuLookups* lookups)
    {
        if (editor == nullptr || filter == nullptr)
            return 0;
        auto* ed = editor;
        auto* graph = ed->getGraphManager();
        GenericFilter::Ptr keep (filter);

        if (id > 0 && id < 10000 && filter->performFilterAction (id))
        {
            ed->selectNode (this);
            return 1;
        }

        switch (id)
        {
            case 1:
            {
                if (! isOrdinaryNode() || graph == nullptr)
                    return 1;
                hidden = true;
                ProjectStateSaver step (TRANS ("Remove Filter"));
                filter->aboutToBeRemoved();
                const int code = ed->removeFilterNode (this);
                if (code != 0)
                {
                    hidden = false;
                    step.setNoChange();
                    ed->handleError (code, "Failed to remove filter " + name);
                    repaint();
                    return 1;
                }
                startTimer (200);
                return 1;
            }
            case 3:
            {
                ProjectStateSaver step (TRANS ("Disconnect Pin"));
                const int code = downPin != nullptr ? ed->disconnectPin (downPin->getPin()) : ResultCode::nullArgument;
                if (code != 0)
                {
                    step.setNoChange();
                    ed->handleError (code, "Failed to disconnect pin on filter " + name);
                }
                if (auto* r = ed->getResultNode())
                    r->pruneUnconnectedRows();
                return 1;
            }
            case 4:
            {
                const int code = ed->createStyleFromOutput (downPin != nullptr ? downPin->getPin() : nullptr);
                if (code != 0)
                    ed->handleError (code, "Failed to create Style");
                return 1;
            }
            case 5:
            {
                ProjectStateSaver step (TRANS ("Attach Bitmap Editor Filter"));
                auto painter = graph != nullptr && filter->getNumOutputPins() > 0
                                   ? graph->attachBitmapEditorFilter (filter.get(), filter->getOutputPin (0), true) : nullptr;
                if (painter == nullptr)
                {
                    step.setNoChange();
                    return 1;
                }
                ed->reload();
                ed->selectFilter (painter.get());
                return 3;
            }
            case 6:
                // The pane may show "Projects" or "Styles": its page comes to the front.
                if (auto* layout = WindowLayout::get())
                    layout->showPropertyPane();
                else if (auto* page = ed->getPropertyPage())
                    page->toFront (false);
                return 1;
            case 7:
                FilterBypassAction::toggle (*filter);
                rebuildDrawing (true);
                repaint();
                return 1;
            case 8:
                collapsed ? expand() : collapse();
                return 1;
            case 10:
            case 11:
            {
                if (graph == nullptr)
                    return 1;
                ProjectStateSaver step (id == 10 ? TRANS ("Move Left") : TRANS ("Move Right"));
                auto* other = id == 10 ? filter->getInputFilter (0) : filter->getOutputFilter (0, 0);
                const int code = other == nullptr ? ResultCode::nullArgument
                                                  : (id == 10 ? graph->swapFilters (other, filter.get(), false)
                                                              : graph->swapFilters (filter.get(), other, false));
                if (code != 0)
                {
                    step.setNoChange();
                    ed->handleError (code, id == 10 ? "Failed to move the filter left" : "Failed to move the filter right");
                    return 1;
                }
                ed->reload();
                ed->selectFilter (keep.get());
                return 3;
            }
            case 15:
            {
                const double speed = GenericFilter::measureRenderSpeed();
                const auto start = juce::Time::getMillisecondCounterHiRes();
                const int count = filter->runOnTestImage();
                const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                // A filter that did no run, or a machine too fast to measure, has no constant.
                const juce::String text = count <= 0 || speed <= 0.0
                    ? juce::String ("The time multiplier constant cannot be calculated.")
                    : "Calculated time multiplier constant is: " + juce::String (seconds * 1000.0 / count / speed, 6);
                getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", text, TRANS ("OK"), ed);
                return 1;
            }
            case 16:
            case 17:
            {
                auto* complex = dynamic_cast<ComplexFilter*> (filter.get());
                if (complex == nullptr)
                    return 1;
                ProjectStateSaver step (TRANS ("Unpack Style"));
                hidden = true;
                const int code = unpackComplexFilter (complex, id == 17);
                if (code != 0)
                {
                    hidden = false;
                    step.setNoChange();
                    return 1;
                }
                ed->reload();
                if (auto* source = graph->getSourceFilter())
                    ed->selectFilter (source);
                return 3;
            }
            default:
                break;
        }

        if (id < 10000 || lookups == nullptr || graph == nullptr)
            return 0;

        GenericFilter::Ptr made;
        if (runInsertOrReplaceCommand (*graph, *filter, id, *lookups, *ed, made, [this] { hidden = true; }) != 0)
        {
            hidden = false;
            return 0;
        }
        ed->reload();
        ed->selectFilter (made.get());
        return 3;
    }
}
