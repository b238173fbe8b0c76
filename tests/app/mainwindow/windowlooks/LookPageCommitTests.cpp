// A change on a shipped look's page writes the property the user changed and no other.

#include "tests/app/mainwindow/ShippedLooksWindowTest.h"
#include "tests/shippedstyles/ShippedLooks.h"
#include "graph/RenderManager.h"
#include <algorithm>
#include "model/Property.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyRowWidgets.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // python3-skimage's photograph of a cat (451 x 300).
        const juce::File chelsea ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");

        // Builds a left-button event by hand, placed where the thumb stands for `value` at half
        // the slider's height. `down` is the press position and must stay the same through a whole
        // gesture; `dragged` tells the slider that the mouse has moved since the press.
        juce::MouseEvent mouseOn (juce::Slider& s, double value, juce::Point<float> down, bool dragged)
        {
            const juce::Point<float> p ((float) s.getPositionOfValue (value), (float) s.getHeight() * 0.5f);
            return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &s, &s,
                     juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, dragged };
        }

        /** A mouse drag of the slider from its value to its far end and half way back, as the
            user drags a look's slider to see what it does (each step of a realtime slider is
            committed, and the release commits the undo step). */
        void dragAcross (juce::Slider& s)
        {
            const double from = s.getValue();
            // The farther end gives the longer way: at 20 in a range of 0 to 100 the drag goes to
            // 100, at 80 to 0. From the exact middle it goes to the minimum.
            const double to = from - s.getMinimum() < s.getMaximum() - from ? s.getMaximum() : s.getMinimum();
            const juce::Point<float> down ((float) s.getPositionOfValue (from), (float) s.getHeight() * 0.5f);
            s.mouseDown (mouseOn (s, from, down, false));
            // From 20 towards 100 the four steps ask for 40, 60, 80 and 100.
            for (int i = 1; i <= 4; ++i)
                s.mouseDrag (mouseOn (s, from + (to - from) * i / 4.0, down, true));
            // Half way between start and far end, 60 in that example. Going back to the start
            // instead would leave no change for the test to find.
            const double last = from + (to - from) * 0.5;
            s.mouseDrag (mouseOn (s, last, down, true));
            s.mouseUp (mouseOn (s, last, down, true));
        }

        // Pumps the message loop until nothing is queued, no item is current and the render thread
        // is idle, for at most 60 seconds. All three are asked, as work can have left the queue
        // and still be running.
        bool rendersSettled()
        {
            auto* manager = RenderManager::getInstance();
            return runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem()
                                                   && ! RenderExecutionThread::getInstance()->isRenderRunning(); }, 60000);
        }
    }

    struct LookPageCommitTest : ShippedLooksWindowTest, ::testing::WithParamInterface<const char*>
    {
        /** The page's container of the applied look, or null. */
        PropertyContainer* lookContainer()
        {
            auto* page = content().getPropertyPage();
            // A missing page ends the loop before its first pass, so the result is null and not a
            // crash.
            for (int i = 0; page != nullptr && i < page->getNumContainers(); ++i)
                if (auto* c = page->getContainer (i); c->getTarget() != nullptr && c->getLayerIndex() == -1)
                    if (auto* f = dynamic_cast<GenericFilter*> (c->getTarget()); f != nullptr && f->getName() == GetParam())
                        return c;
            return nullptr;
        }

        ScriptedDialogService dialogs;
        // Declared after `dialogs`, which it refers to: members are destroyed in reverse order, so
        // the scripted service outlives its installation.
        ScopedDialogService installed { dialogs };
    };

    INSTANTIATE_TEST_SUITE_P (Looks, LookPageCommitTest, ::testing::ValuesIn (shippedLookNames), lookRunName);

    TEST_P (LookPageCommitTest, ChangingOnePropertyOnTheLooksPageLeavesEveryOtherAsItWas)
    {
        // Pencil Sketch's page offered two "Contrast", three "Required Luminosity" and two "Line
        // width": every commit read each of them from the first row of its name, so dragging
        // "Seed value" took the second "Contrast" from 20 to 80 and darkened the drawing for good.
        ASSERT_TRUE (chelsea.existsAsFile()) << "python3-skimage's photographs are needed";
        ASSERT_EQ (loaded, 0);
        open();
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        content().getViewport2D()->setAcceptRenderResults (true);
        ASSERT_NE (content().openImage (chelsea.getFullPathName()), nullptr);
        auto* node = findLook (GetParam());
        ASSERT_NE (node, nullptr);
        auto factory = node->getItem()->createStyleFactory();
        content().applyStyle (factory.get());
        content().showPropertyPane();
        ASSERT_TRUE (rendersSettled());

        auto* container = lookContainer();
        ASSERT_NE (container, nullptr) << "the page shows the look";
        juce::Component::SafePointer<juce::Component> look (container);

        // The page's editors, each by the listing position of its property and its name.
        std::vector<std::pair<int, juce::String>> editors;
        // Positions and names are kept rather than component pointers, because a change may
        // rebuild the rows; the loop below finds each row again.
        for (auto* c : container->getRows().getChildren())
        {
            const int owner = PropertyContainer::getRowOwner (*c);
            // A toggle button counts only when its name ends in "#Bool"; other toggles in the rows
            // are not taken for a property's editor.
            const bool editor = dynamic_cast<juce::Slider*> (c) != nullptr || dynamic_cast<juce::ComboBox*> (c) != nullptr
                                 || dynamic_cast<ColorBoxTextEditor*> (c) != nullptr
                                 || (dynamic_cast<juce::ToggleButton*> (c) != nullptr && c->getName().endsWith ("#Bool"));
            // The owner is used as an index into the listing, so negative ones are left out. A
            // disabled editor is left out too, and its property then counts as having none in the
            // check below.
            if (owner >= 0 && editor && c->isEnabled())
                editors.push_back ({ owner, c->getName() });
        }
        // Takes a snapshot of the look's properties as copies, which later edits leave alone. The
        // container is looked up anew each time; without one the list is empty and the size checks
        // below fail.
        auto listing = [this]
        {
            auto owned = std::make_unique<juce::OwnedArray<Property>>();
            if (auto* c = lookContainer())
                c->getTarget()->cloneChainedProperties (owned.get());
            return owned;
        };

        // Every number, switch, choice and colour the page offers is tried (palettes and brush
        // families have no editor in this program).
        const auto offered = listing();
        for (int i = 0; i < offered->size(); ++i)
        {
            auto* p = (*offered)[i];
            const auto type = p->getTypeId();
            if (p->isListed() && p->getValue() != nullptr && p->getValue()->isShown()
                 && (type == Property::boolType || type == Property::intType || type == Property::floatType
                      || type == Property::doubleType || type == Property::colourType || type == Property::enumType))
                EXPECT_TRUE (std::any_of (editors.begin(), editors.end(), [i] (auto& e) { return e.first == i; }))
                    << "\"" << p->getAltName() << "\" has no editor on the page";
        }

        // The changes add up, as none is undone between editors; each pass therefore compares with
        // a snapshot of its own.
        for (auto& [owner, name] : editors)
        {
            SCOPED_TRACE ((juce::String (GetParam()) + ": " + name).toStdString());
            auto* shown = lookContainer();
            ASSERT_NE (shown, nullptr);
            juce::Component* row = nullptr;
            // Both keys are needed: the name alone could find the first "Contrast" when the second
            // is meant, and the owner alone could find another component of the same property.
            for (auto* c : shown->getRows().getChildren())
                if (PropertyContainer::getRowOwner (*c) == owner && c->getName() == name)
                    row = c;
            ASSERT_NE (row, nullptr) << "the row is still on the page";

            const auto before = listing();
            ASSERT_LT (owner, before->size());
            if (auto* slider = dynamic_cast<juce::Slider*> (row))
            {
                // A slider without a range cannot move, so the check for a committed change would
                // fail for no reason.
                if (slider->getMaximum() <= slider->getMinimum())
                    continue;
                dragAcross (*slider);
            }
            else if (auto* combo = dynamic_cast<juce::ComboBox*> (row))
            {
                if (combo->getNumItems() < 2)
                    continue;
                // Takes the next choice and wraps round: with three items, index 2 goes to 0. The
                // synchronous notification runs the listeners before the call returns, so the
                // listing below sees the change.
                combo->setSelectedItemIndex ((combo->getSelectedItemIndex() + 1) % combo->getNumItems(), juce::sendNotificationSync);
            }
            else if (auto* box = dynamic_cast<ColorBoxTextEditor*> (row))
            {
                // The new colour differs from the old whatever that was: a red below 128 becomes
                // 0xe0, any other becomes 0x20.
                const auto colour = box->getColour();
                box->setColour (juce::TextEditor::backgroundColourId,
                                juce::Colour (colour.getRed() < 128 ? 0xffe0e0e0u : 0xff202020u));
                // Setting the colour from code involves no colour chooser, so the container is
                // told of the choice directly.
                shown->colourChosen (*box);
            }
            else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (row))
            {
                toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync);
            }

            const auto after = listing();
            // Equal sizes let the two snapshots be compared position by position.
            ASSERT_EQ (after->size(), before->size());
            // Without this an editor that commits nothing would pass, since the others would be
            // unchanged as well.
            EXPECT_FALSE ((*after)[owner]->getValue()->sameValue ((*before)[owner]->getValue())) << "the change is committed";
            // Compared by position and not by name, so a second property of the same name is told
            // from the first. With owner 4 of 7, positions 0 to 3, 5 and 6 must be as before.
            for (int j = 0; j < after->size(); ++j)
                if (j != owner)
                    EXPECT_TRUE ((*after)[j]->getValue()->sameValue ((*before)[j]->getValue()))
                        << "\"" << (*after)[j]->getAltName() << "\" (position " << j << ") changed too";
        }
        // Lets the renders started by the last changes finish before the test ends.
        EXPECT_TRUE (rendersSettled());
    }
}
