/*
 * Helpers that read the parts of a stored graph: lists of elements, exported properties, result
 * layers, placement and connections. The functions that return elements hand out pointers into the
 * XML they were given, so that XML must outlive the result. Missing lists and attributes lead to
 * empty arrays or defaults rather than errors. connectElements expects an array of filters in the
 * order of getFilterElements and must run after those filters have been made.
 */
#include "graph/xml/GraphXmlReading.h"
#include "graph/result/ResultFilter.h"
#include "foundation/XmlHelpers.h"
#include "model/PropertyText.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

namespace quill::GraphXml
{
    // Looks only at direct children of the first matching list and keeps document order. Children
    // with other tags are left out and take no position.
    juce::Array<const juce::XmlElement*> getListChildren (const juce::XmlElement& complexFilter,
                                                          const char* listName, const char* childName)
    {
        juce::Array<const juce::XmlElement*> children;

        if (auto* list = getChildByNameIgnoringCase (&complexFilter, listName))
            for (auto* child : list->getChildIterator())
                if (tagNameIs (child, childName))
                    children.add (child);

        return children;
    }

    juce::Array<const juce::XmlElement*> getFilterElements (const juce::XmlElement& complexFilter)
    {
        return getListChildren (complexFilter, "filters", "filter");
    }

    // The default applies only when the attribute is absent; one that is present but empty still
    // goes to parseBool.
    bool readBool (const juce::XmlElement& element, const char* attribute, bool defaultValue)
    {
        if (! hasAttributeIgnoringCase (&element, attribute))
            return defaultValue;

        return PropertyText::parseBool (getAttributeIgnoringCase (&element, attribute));
    }

    namespace
    {
        // Further property sets of the same filter are ignored.
        const juce::XmlElement* getFirstPropertySet (const juce::XmlElement& filterElement)
        {
            auto* sets = getChildByNameIgnoringCase (&filterElement, "propertySets");
            return sets != nullptr ? getChildByNameIgnoringCase (sets, "propertySet") : nullptr;
        }
    }

    juce::Array<const juce::XmlElement*> getPropertyElements (const juce::XmlElement& filterElement)
    {
        juce::Array<const juce::XmlElement*> properties;

        if (auto* set = getFirstPropertySet (filterElement))
            for (auto* child : set->getChildIterator())
                if (tagNameIs (child, "property"))
                    properties.add (child);

        return properties;
    }

    // Counts every child element of the set, whatever its tag, unlike getPropertyElements.
    int countPropertyElements (const juce::XmlElement& filterElement)
    {
        auto* set = getFirstPropertySet (filterElement);
        return set != nullptr ? set->getNumChildElements() : 0;
    }

    // Marks the complex filter's own properties as exported where the stored ones are, and gives
    // them the stored alternative name. The lookups run in order and the first hit wins: stored
    // altname against alternative names, then, if allowed, against names; next the name together
    // with the inner filter's number; last the name against alternative names.
    void applyExportedPropertyRule (GenericFilter& complexFilter, const juce::XmlElement& filterElement, bool altNameOrName)
    {
        for (auto* stored : getPropertyElements (filterElement))
        {
            if (! readBool (*stored, "exported", false))
                continue;

            auto name = getAttributeIgnoringCase (stored, "name");
            auto altName = getAttributeIgnoringCase (stored, "altname");
            auto innerFilterNumber = getIntAttributeIgnoringCase (stored, "internalfilternum", -1);

            juce::Array<Property*> own;
            // Fetched anew for each stored property, so a lookup sees the alternative names set
            // for earlier ones.
            complexFilter.getProperties (&own, false);

            auto index = Property::findPropertyIndexByName (own, altName, Property::byAltName);

            if (index < 0 && altNameOrName)
                index = Property::findPropertyIndexByName (own, altName, Property::byName);

            // -1 means that no inner filter number was stored, so this lookup is skipped.
            if (index < 0 && innerFilterNumber != -1)
                index = Property::findPropertyIndexByName (own, name, Property::byNameAndInnerFilter, innerFilterNumber);

            if (index < 0)
                index = Property::findPropertyIndexByName (own, name, Property::byAltName);

            // If no lookup succeeded the index is -1, for which juce::Array returns null, and the
            // stored property is ignored.
            if (auto* property = own[index])
            {
                property->setExported (true);
                property->setAltName (altName);
            }
        }
    }

    void addResultLayerInputs (GenericFilter& resultFilter, const juce::XmlElement& filterElement, int propertiesPerLayer)
    {
        // The divisor comes from the XML, so a zero must be stopped before the division.
        if (propertiesPerLayer < 1)
            return;

        // Integer division drops an incomplete layer: 27 elements at 8 per layer give 3 layers.
        auto layers = countPropertyElements (filterElement) / propertiesPerLayer;

        if (auto* result = dynamic_cast<ResultFilter*> (&resultFilter); result != nullptr && layers > 0)
            result->addLayers (layers);
    }

    void readPlacement (GenericFilter& filter, const juce::XmlElement& filterElement)
    {
        // Starting from the current position lets an element that stores only one coordinate keep
        // the other.
        auto posX = filter.getPosX(), posY = filter.getPosY();

        if (hasAttributeIgnoringCase (&filterElement, "posX"))
            posX = (float) PropertyText::parseDouble (getAttributeIgnoringCase (&filterElement, "posX"));

        if (hasAttributeIgnoringCase (&filterElement, "posY"))
            posY = (float) PropertyText::parseDouble (getAttributeIgnoringCase (&filterElement, "posY"));

        filter.setPosition (posX, posY);

        // "collapsed" is read as a number, where anything but 0 is true, while "bypassed" is read
        // as a boolean text.
        if (hasAttributeIgnoringCase (&filterElement, "collapsed"))
            filter.setCollapsed (getIntAttributeIgnoringCase (&filterElement, "collapsed", 0) != 0);

        if (hasAttributeIgnoringCase (&filterElement, "bypassed"))
            filter.setBypassMode (readBool (filterElement, "bypassed", false) ? 1 : 0);
    }

    void connectElements (GraphManager& graph, const juce::XmlElement& complexFilter,
                          const juce::Array<GenericFilter*>& filterOfElement)
    {
        for (auto* connection : getListChildren (complexFilter, "connections", "connection"))
        {
            // Missing attributes mean position 0. Positions out of range, such as the -1 written
            // for an unsaved destination, and elements that gave no filter both yield null.
            auto* from = filterOfElement[getIntAttributeIgnoringCase (connection, "sourceFilter", 0)];
            auto* to = filterOfElement[getIntAttributeIgnoringCase (connection, "destinationFilter", 0)];

            if (from == nullptr || to == nullptr)
                continue;

            auto* output = from->getOutputPin (getIntAttributeIgnoringCase (connection, "outPin", 0));
            auto* input = to->getInputPin (getIntAttributeIgnoringCase (connection, "inPin", 0));

            if (output != nullptr && input != nullptr)
                graph.connectPins (output, input);
        }
    }

    // loadGraphFromComplexFilterXml asks this once a filter has been loaded and is in the graph,
    // so that filters which produce a picture themselves are invalidated after their values were
    // read.
    bool needsInvalidationAfterLoad (GenericFilter& filter)
    {
        auto kind = filter.getKind();
        return kind == GenericFilter::sourceKind || kind == GenericFilter::generatorKind || filter.isImageGenerator();
    }
}
