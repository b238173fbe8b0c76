#pragma once

#include "graph/GraphManager.h"

namespace quill::GraphXml
{
    // The pieces the two "complexFilter" readers share: the graph reader and the reader of a
    // complex filter's inner graph. Element and attribute names are matched ignoring case.

    /** The "filter" children of the element's first "filters" child, in document order. */
    juce::Array<const juce::XmlElement*> getFilterElements (const juce::XmlElement& complexFilter);

    /** The children named `childName` of the element's first `listName` child, in order. */
    juce::Array<const juce::XmlElement*> getListChildren (const juce::XmlElement& complexFilter,
                                                          const char* listName, const char* childName);

    /** A boolean attribute: true when its text begins with 1, t or y (either case, after white
        space); the default when it is missing. */
    bool readBool (const juce::XmlElement& element, const char* attribute, bool defaultValue);

    /** The "property" children of the first "propertySet" of the first "propertySets"; empty when
        there is none. */
    juce::Array<const juce::XmlElement*> getPropertyElements (const juce::XmlElement& filterElement);

    /** The number of child elements of that first "propertySet", 0 without one. */
    int countPropertyElements (const juce::XmlElement& filterElement);

    /** Marks the properties a style exported, from a complex filter's "filter" element: for each
        stored property with "exported" true, the first own property that matches is marked
        exported and takes the stored "altname". Matches, first hit wins: a property whose
        alternative name equals "altname" (or, with `altNameOrName`, failing that one whose name
        does); when "internalfilternum" is not -1, one whose name equals "name" and whose inner
        filter number equals it; one whose alternative name equals "name". Exact comparisons. */
    void applyExportedPropertyRule (GenericFilter& complexFilter, const juce::XmlElement& filterElement, bool altNameOrName);

    /** Gives a result filter one layer input per `propertiesPerLayer` stored properties of its
        element (integer division; none for a count below 1 or missing property sets). */
    void addResultLayerInputs (GenericFilter& resultFilter, const juce::XmlElement& filterElement, int propertiesPerLayer);

    /** Reads the graph-editor placement a complex filter's element carries ("posX", "posY",
        "collapsed", "bypassed"); absent attributes leave the filter's values. */
    void readPlacement (GenericFilter& filter, const juce::XmlElement& filterElement);

    /** Connects what the "connection" elements describe: the output pin "outPin" of the filter
        made from element "sourceFilter" to the input pin "inPin" of the filter made from element
        "destinationFilter". A position without filter, a missing pin or a refused link skips the
        element. */
    void connectElements (GraphManager& graph, const juce::XmlElement& complexFilter,
                          const juce::Array<GenericFilter*>& filterOfElement);

    /** True for filters that are invalidated over their whole output once loaded: sources,
        generators and image generators. */
    bool needsInvalidationAfterLoad (GenericFilter& filter);
}
