// Rows and the properties they belong to: a commit reads each property from its own rows, even
// where two properties share a name, and leaves alone the rows the user did not change.

#include "tests/ui/properties/PropertyTestSupport.h"
#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/Property.h"

namespace quill::test
{
    namespace
    {
        /** The listed sliders of a container named so, in row order. */
        juce::Array<juce::Slider*> slidersNamed (PropertyContainer& container, const juce::String& name)
        {
            juce::Array<juce::Slider*> found;
            for (auto* c : container.getRows().getChildren())
                if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && s->getName() == name)
                    found.add (s);
            return found;
        }

        juce::MouseEvent mouseAt (juce::Slider& s, double value, bool dragged)
        {
            const juce::Point<float> p ((float) s.getPositionOfValue (value), s.getHeight() * 0.5f);
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                     1.0f, 0, 0, 0, 0, &s, &s, now, p, now, 1, dragged };
        }

        /** A style of two brightness-and-contrast steps, both offering their two properties
            under the same names: its page lists "Brightness", "Contrast", "Brightness",
            "Contrast". */
        struct TwoNamesakesTest : PageTest
        {
            static constexpr int brightnessContrast = 10;
            // The values the style starts with, in the page's order.
            static constexpr int initial[4] = { 10, 20, -10, 80 };

            TwoNamesakesTest()
            {
                EXPECT_EQ (0, installBuiltInFilters());
                GraphManager::Ptr inner (new GraphManager());
                GenericFilter::Ptr source, first, second;
                EXPECT_EQ (0, createFilter (0, &source));
                EXPECT_EQ (0, createFilter (brightnessContrast, &first));
                EXPECT_EQ (0, createFilter (brightnessContrast, &second));
                if (source == nullptr || first == nullptr || second == nullptr)
                    return;
                inner->addFilter (source.get(), "Source");
                inner->addFilter (first.get(), "First");
                inner->addFilter (second.get(), "Second");
                EXPECT_EQ (0, inner->connectPins (source->getOutputPin (0), first->getInputPin (0)));
                EXPECT_EQ (0, inner->connectPins (first->getOutputPin (0), second->getInputPin (0)));
                EXPECT_NE (nullptr, inner->getResultFilter()->getInputPinForInsert (second->getOutputPin (0), 1, 0));

                int k = 0;
                for (auto* step : { first.get(), second.get() })
                {
                    juce::OwnedArray<Property> copies;
                    step->getPropertiesLocked (&copies, true);
                    for (auto* p : copies)
                    {
                        p->setExported (true);
                        p->asIntProperty()->setValue (initial[k++]);
                    }
                    step->updatePropertiesFrom (&copies, nullptr);
                }

                FilterInfo info;
                info.name = "Namesakes";
                std::unique_ptr<juce::XmlElement> element;
                EXPECT_EQ (0, createComplexFilterXml (*inner, element, true, &info, nullptr));
                GenericFilter::Ptr made;
                EXPECT_EQ (0, createComplexFilterFromXml (element.get(), -1, &made, nullptr));
                style = dynamic_cast<ComplexFilter*> (made.get());
                if (style != nullptr)
                    page.setTarget (style.get(), -1, 0);
            }

            PropertyContainer* container()
            {
                for (int i = 0; i < page.getNumContainers(); ++i)
                    if (page.getContainer (i)->getTarget() == style.get())
                        return page.getContainer (i);
                return nullptr;
            }

            /** The style's values in the page's order, each checked against the step it sets. */
            std::vector<int> values()
            {
                std::vector<int> out;
                juce::OwnedArray<Property> own;
                style->getPropertiesLocked (&own, true);
                for (auto* p : own)
                {
                    out.push_back (p->asIntProperty()->getValue());
                    juce::OwnedArray<Property> inner;
                    style->getInnerGraph()->getFilter (p->getInnerFilterNumber())->getPropertiesLocked (&inner, true);
                    auto* counterpart = inner[Property::findPropertyIndexByName (inner, p->getInnerPropertyName(), Property::byAltName)];
                    EXPECT_NE (counterpart, nullptr);
                    if (counterpart != nullptr)
                        EXPECT_EQ (counterpart->asIntProperty()->getValue(), out.back()) << p->getName() << " of its step";
                }
                return out;
            }

            ComplexFilter::Ptr style;
        };
    }

    TEST_F (TwoNamesakesTest, EachRowCommitsItsOwnPropertyAndNoOther)
    {
        ASSERT_NE (style, nullptr);
        ASSERT_EQ (values(), std::vector<int> (std::begin (initial), std::end (initial)));

        struct Case { const char* name; int which, position, value; };
        const Case cases[] = {
            { "Contrast", 0, 1, 35 },     // the first of two: the second keeps its 80
            { "Contrast", 1, 3, 65 },     // the second: it once took the first row's value
            { "Brightness", 1, 2, -40 },
            { "Brightness", 0, 0, 25 },
        };
        auto expected = values();
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " #" + juce::String (c.which));
            auto* shown = container();
            ASSERT_NE (shown, nullptr);
            auto sliders = slidersNamed (*shown, c.name);
            ASSERT_EQ (sliders.size(), 2);
            sliders[c.which]->setValue (c.value, juce::sendNotificationSync);
            expected[(size_t) c.position] = c.value;
            EXPECT_EQ (values(), expected);
            pump (150);   // a rebuild the commit asked for comes and goes
            ASSERT_NE (container(), nullptr);
            auto rebuilt = slidersNamed (*container(), c.name);
            ASSERT_EQ (rebuilt.size(), 2);
            EXPECT_EQ ((int) rebuilt[c.which]->getValue(), c.value) << "the row shows its own value";
            EXPECT_EQ ((int) rebuilt[1 - c.which]->getValue(), expected[(size_t) (c.position ^ 2)]) << "its namesake shows its own";
        }
    }

    TEST_F (TwoNamesakesTest, DraggingAnotherSliderLeavesBothNamesakesAsTheyWere)
    {
        // Every step of a realtime drag commits: each once read the first "Contrast" row into
        // the second "Contrast" too, and the picture stayed darker after the drag went back.
        ASSERT_NE (style, nullptr);
        auto* shown = container();
        ASSERT_NE (shown, nullptr);
        auto sliders = slidersNamed (*shown, "Brightness");
        ASSERT_EQ (sliders.size(), 2);
        auto& s = *sliders[0];
        s.mouseDown (mouseAt (s, s.getValue(), false));
        for (double v : { 40.0, 68.0, 30.0, 10.0 })
            s.mouseDrag (mouseAt (s, v, true));
        s.mouseUp (mouseAt (s, 10.0, true));
        EXPECT_EQ (values(), std::vector<int> (std::begin (initial), std::end (initial)));
    }

    TEST_F (PageTest, ACommitLeavesAloneTheRowsTheUserDidNotChange)
    {
        // The set changes elsewhere and its rows still show the old values (their rebuild is
        // pending): a click on another row must not write those old values back.
        auto set = makeFixture();
        page.setTarget (set.get(), -1, 0);
        set->set<int> ("Count", 7);
        set->set<float> ("Radius", 120.0f);
        auto* toggle = row<juce::ToggleButton> ("Enabled#Bool");
        ASSERT_NE (toggle, nullptr);
        toggle->triggerClick();
        pump (20);
        EXPECT_FALSE (set->valueOf<bool> ("Enabled")) << "the click is committed";
        EXPECT_EQ (set->valueOf<int> ("Count"), 7);
        EXPECT_EQ (set->valueOf<float> ("Radius"), 120.0f);

        // The row the user did change is still read, and only it.
        row<juce::Slider> ("Size")->setValue (500, juce::sendNotificationSync);
        EXPECT_EQ (set->valueOf<double> ("Size"), 500.0);
        EXPECT_EQ (set->valueOf<int> ("Count"), 7);
    }
}
