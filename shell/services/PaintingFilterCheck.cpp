/*
 * Looks for active painting filters in a graph and, if it finds some, asks whether to remove,
 * bypass or keep them. Removing and bypassing work on a rebuilt copy: the graph is written as XML,
 * read back as one complex filter, inserted behind a new source and unpacked. The caller's pointer
 * moves to the copy only after the last step has succeeded, so each return of false leaves it on
 * the original graph.
 */
#include "shell/services/PaintingFilterCheck.h"
#include "shell/services/ReportError.h"
#include "shell/dialogs/OptionDialog.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/editing/ComplexFilterUnpacking.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/FilterInfo.h"

namespace quill
{
    namespace
    {
        // The values travel through the option dialog as plain ints and come back in `answer`.
        enum PaintingFilterAnswer { removeThem = 0, bypassThem = 1, saveAnyway = 2 };

        // A filter that does not implement IBypassingFilter counts as not bypassed; for the others
        // any mode but 0 is a bypass.
        bool isBypassed (GenericFilter& filter)
        {
            auto* bypassing = dynamic_cast<IBypassingFilter*> (&filter);
            return bypassing != nullptr && bypassing->getBypassMode() != 0;
        }
    }

    // `out` is not cleared first, and its references keep the collected filters alive even after a
    // graph has let go of them.
    void collectPaintingFilters (GraphManager& graph, juce::ReferenceCountedArray<GenericFilter>& out)
    {
        juce::ReferenceCountedArray<GenericFilter> filters;
        graph.getAllFilters (filters);

        for (auto* filter : filters)
            if (filter->getTypeIndex() == paintingFilterTypeIndex && filter->getKind() != GenericFilter::resultKind
                 && ! isBypassed (*filter))
                out.add (filter);
    }

    bool checkPaintingFilters (GraphManager::Ptr& graph)
    {
        // A null graph gives the same answer as a cancelled dialog: do not go on.
        if (graph == nullptr)
            return false;

        juce::ReferenceCountedArray<GenericFilter> painting;
        collectPaintingFilters (*graph, painting);

        if (painting.isEmpty())
            return true;

        const OptionEntry options[] = {
            { TRANS ("Remove bitmap editor filters"), removeThem },
            { TRANS ("Bypass bitmap editor filters"), bypassThem },
            { TRANS ("Save anyway"), saveAnyway },
        };
        int answer = removeThem;

        if (! runOptionDialog ("Quillmont", options, 3, removeThem, answer, optionDialogOfferCancel,
                               TRANS ("There are bitmap editor filters in the filter graph. In order to achieve the expected result, "
                                      "you'd better remove the bitmap editor filters."), 78))
            return false;

        if (answer == saveAnyway)
            return true;

        // The copy: the graph written as a style, read back as a complex filter behind a new
        // source of the same type, and unpacked one level.
        FilterInfo info;
        info.firstFlag = false;
        info.secondFlag = true;
        info.reserved = 1;
        std::unique_ptr<juce::XmlElement> element;

        // A result of 0 without an element is a failure too; the error box then shows code 0.
        if (const int r = createComplexFilterXml (*graph, element, false, &info, nullptr); r != 0 || element == nullptr)
        {
            reportError (0, nullptr, r, TRANS ("Failed to generate style"));
            return false;
        }

        auto* oldSource = graph->getSourceFilter();
        GraphManager::Ptr copy (new GraphManager());
        copy->setRenderTargetContext (graph->getRenderTargetContext());
        GenericFilter::Ptr source;

        // The new source takes the type of the old one, or type 0 when the graph has no source.
        if (const int r = createFilter (oldSource != nullptr ? oldSource->getTypeIndex() : 0, &source); r != 0)
        {
            reportError (0, nullptr, r, TRANS ("Failed to create new source filter"));
            return false;
        }

        copy->addFilter (source.get(), "Image Source");
        copy->connectSourceToResult (0);

        GenericFilter::Ptr style;
        if (createComplexFilterFromXml (element.get(), -1, &style, graph->getRenderTargetContext()) != 0 || style == nullptr)
            return false;

        copy->reset (true);
        copy->moveResultFilterFirst();
        copy->connectSourceToResult (0);

        if (copy->insertFilter (style.get(), 4, 0) != 0)
            return false;

        // The style was inserted as a single filter; unpacking puts its inner filters into the
        // copy, where they can be bridged, removed or bypassed one by one.
        if (auto* complex = dynamic_cast<ComplexFilter*> (style.get()); complex == nullptr || unpackComplexFilter (complex, false) != 0)
            return false;

        // Collected again because the copy has filter objects of its own; those in `painting`
        // belong to the original graph and must stay untouched.
        juce::ReferenceCountedArray<GenericFilter> copied;
        collectPaintingFilters (*copy, copied);

        for (auto* filter : copied)
        {
            if (answer == removeThem)
            {
                // Bridging comes first, while the filter still has its place and connections in
                // the graph. `copied` holds a reference, so the pointer stays valid after the
                // removal.
                if (copy->bridgeFilter (filter) != 0 || copy->removeFilter (filter) != 0)
                    return false;
            }
            else if (auto* bypassing = dynamic_cast<IBypassingFilter*> (filter))
            {
                // Mode 1 makes isBypassed true, so checking the copy again would no longer find
                // this filter.
                bypassing->setBypassMode (1);
            }
        }

        // Assigning through the reference drops the caller's hold on the original graph and gives
        // it one on the copy.
        graph = copy;
        return true;
    }
}
