// Every registered built-in class is compared with the checked-in table of its pins and
// properties (names, type ids, defaults, ranges, size dependence, descriptions), so that a
// saved style's values always land in the property the style meant.
#include "tests/filters/FilterHarness.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/Property.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    juce::String pinList (GenericFilter& filter, bool inputs)
    {
        juce::StringArray names;
        const int n = inputs ? filter.getNumInputPins() : filter.getNumOutputPins();
        for (int i = 0; i < n; ++i)
        {
            Pin* pin = inputs ? (Pin*) filter.getInputPin (i) : (Pin*) filter.getOutputPin (i);
            names.add (pin->getName() + ":" + juce::String ((int) pin->getType().kind));
        }
        return names.joinIntoString (",");
    }

    juce::String propertyRow (GenericFilter& filter, int index)
    {
        auto* p = filter.getProperty (index);
        std::unique_ptr<juce::XmlElement> xml;
        EXPECT_EQ (0, p->writeXml (xml));
        auto description = p->getValue()->getDescription();
        // Ranges as declared (the originals): a filter may narrow its working range later.
        juce::String value = xml->getStringAttribute ("value"), minimum = xml->getStringAttribute ("originalmin"),
                     maximum = xml->getStringAttribute ("originalmax");
        if (auto* e = p->asEnumProperty())
        {
            // Enumerations: the selected index and the item names.
            const auto items = e->getValue();
            juce::StringArray names;
            for (int i = 0; i < items.getNumItems(); ++i)
                names.add (items.getItem (i)->name);
            value = juce::String (items.getSelectedIndex());
            minimum = names.joinIntoString ("|");
            maximum = "-";
        }
        return juce::StringArray { juce::String (filter.getTypeIndex()), juce::String (index), p->getName(),
                                   juce::String (p->getTypeId()), value, minimum, maximum,
                                   p->getValue()->isSizeDependent() ? "1" : "0",
                                   description.isEmpty() ? "-" : description }.joinIntoString ("\t");
    }
}

TEST_F (FilterTest, EveryClassHasThePinsAndPropertiesOfTheTable)
{
    // Every "*-table.tsv" of the fixtures: each group of filters keeps its own table.
    juce::StringArray lines;
    for (auto& table : test::filterFixture ({}).findChildFiles (juce::File::findFiles, false, "*-table.tsv"))
        lines.addLines (table.loadFileAsString());
    std::map<int, juce::StringArray> expectedProperties;
    std::map<int, juce::String> expectedPins;
    std::map<int, juce::String> expectedClass;

    for (auto& line : lines)
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        auto fields = juce::StringArray::fromTokens (line, "\t", {});
        const int type = fields[1].getIntValue();
        if (fields[0] == "filter")
        {
            expectedClass[type] = fields[2];
            expectedPins[type] = fields[3] + " | " + fields[4];
        }
        else
        {
            fields.remove (0);
            expectedProperties[type].add (fields.joinIntoString ("\t"));
        }
    }

    ASSERT_FALSE (expectedClass.empty());
    for (auto& [type, className] : expectedClass)
    {
        SCOPED_TRACE (className);
        EXPECT_EQ (className, juce::String (getFilterClassName (type)));

        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (type, &filter));
        EXPECT_EQ (type, filter->getTypeIndex());
        EXPECT_EQ (expectedPins[type], pinList (*filter, true) + " | " + pinList (*filter, false));

        juce::StringArray actual;
        for (int i = 0; i < filter->getNumProperties(); ++i)
            actual.add (propertyRow (*filter, i));
        EXPECT_EQ (expectedProperties[type].joinIntoString ("\n"), actual.joinIntoString ("\n"));
    }
}
