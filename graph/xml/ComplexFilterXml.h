#pragma once

#include "graph/GraphManager.h"
#include "model/FilterInfo.h"
#include "model/filter/VendorInfo.h"

namespace quill
{
    /** Result codes of the graph XML operations. */
    namespace GraphXmlResult
    {
        enum
        {
            ok           = ResultCode::ok,
            failed       = ResultCode::failed,        ///< an element could not be made, a nested style or a filter type failed
            nullArgument = ResultCode::nullArgument   ///< no element, or the place for the new element is not empty
        };

        static_assert (ok == 0);
        static_assert (failed == 1);
        static_assert (nullArgument == 2);
    }

    //==============================================================================
    /** Writes a graph as a "complexFilter" element:

        @code
        <complexFilter filterName="" resultfilterpropnum="8" filterDescription="" id="" majorVersion="0"
                       minorVersion="1" vendorName="" vendorContact="" vendorCopyright="" vendorComment=""
                       filterCategory="1" inputMask="1" outputMask="1">
          <filters> <filter .../> ... </filters>
          <connections> <connection sourceFilter="1" outPin="0" destinationFilter="0" inPin="0"/> ... </connections>
          <pins> <pin name="" output="1" index="0" filter="2"/> ... </pins>
        </complexFilter>
        @endcode

        Filters are written in graph order; a filter that keeps no persistent form (a virtual
        source) writes nothing and is left out of the positions, so every "connection" and "pin"
        names its filters by the position of their elements. The graph's source filter is marked as
        the style's input (export mode 5, exported name "Input"); that change stays on the filter.

        In plug-in mode, unless `keepPluginSource` is set, a graph whose source is the host-image
        source is written with an ordinary image source (type 0) in the source's place; the live
        graph is not changed for it.

        @param out               must be empty; receives the element (owned by the caller)
        @param info              the style's name, description, id and versions, or null
        @param vendor            the four vendor texts, or null
        @returns 0; 2 when `out` is not empty; 13 when the substitute image source cannot be made
    */
    int createComplexFilterXml (GraphManager& graph, std::unique_ptr<juce::XmlElement>& out, bool keepPluginSource,
                                const FilterInfo* info, const VendorStrings* vendor);

    /** Fills a graph from a "complexFilter" element: the graph is emptied and gets a new result
        filter, then every "filter" element is created (through the filter factory, or as a nested
        complex filter) and read, then the exported pins and the connections are restored. Elements
        are mapped to the filters made from them by their position among the "filter" elements, so
        the result filter may stand anywhere in the list.

        @param holder    the graph to fill; a new graph is made into it when it is empty
        @param context   handed on to every complex filter made inside, or null
        @returns 0; 2 for a null element; 1 when a nested complex filter or a filter type cannot be
                 made (the graph is released and the holder cleared); a filter's own failure code
                 when it refuses its element (the graph keeps what was loaded so far)
    */
    int loadGraphFromComplexFilterXml (const juce::XmlElement* element, GraphManager::Ptr& holder,
                                       IRenderTargetContext* context);

    /** Makes a complex filter from a "complexFilter" element: a coded complex filter of the type
        when `typeId` names one whose class is installed, else a plain ComplexFilter, loaded with
        ComplexFilter::loadFromComplexFilterXml.

        @returns 0 with the new filter in `out`; 2 for a null element or out; the loader's code
                 otherwise (`out` untouched) */
    int createComplexFilterFromXml (const juce::XmlElement* element, int typeId, GenericFilter::Ptr* out,
                                    IRenderTargetContext* context);

    /** The "filterCategory" of a style by its source filter's type: 1 for the image, SVG, text,
        brush and host-image sources, 4 for the 3D source, 4095 otherwise (no source included). */
    int getFilterCategoryForSourceType (int sourceTypeId) noexcept;
}
