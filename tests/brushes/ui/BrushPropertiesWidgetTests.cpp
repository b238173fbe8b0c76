/*
 * Drives the brush properties widget and its floating palette without a screen user: a model is
 * handed to setModel(), the widget asks its listeners which groups and rows to show, and the
 * checks read the resulting page. A colour picker model supplies one group, a stub model supplies
 * none, and a brush model supplies the jitter groups. Models are reference counted and also count
 * the views attached to them, so the tests hold them in Ptr variables. After a listener's answer
 * or the model's mode changes, rebuild() has to run before the page is read.
 */
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushPropertiesWidget.h"
#include "brushes/engine/properties/BrushPropertiesModel.h"
#include "foundation/FolderHelpers.h"
#include "ui/properties/PropertyContainer.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Leaves the array it is given untouched, so the widget finds no group and has to fall back on
    // its empty one.
    struct NoGroups : ToolPropertiesModel
    {
        NoGroups() : ToolPropertiesModel ("none", {}) {}
        void getPropertySets (juce::Array<HasProperties*>&) override {}
        void saveSettings (IPropertySet&, int, juce::StringPairArray*) override {}
    };

    struct Listener : IBrushPropertiesWidgetListener, IBrushPropertiesPaletteListener
    {
        bool hide = false;
        juce::StringArray events;
        bool isGroupToBeShown (BrushPropertiesWidget&, HasProperties*) override { return ! hide; }
        juce::StringArray hiddenProperties;
        // A row without a group is refused as well. The name compared is the row's label, such as
        // "Radius".
        bool isPropertyToBeShown (BrushPropertiesWidget&, HasProperties* group, const juce::String& name) override
        {
            return group != nullptr && ! hiddenProperties.contains (name);
        }
        void getBrushSelection (BrushPropertiesWidget&, juce::String& category, juce::String& item) override
        {
            category = "classic";
            item = "pen";
        }
        // Visibility is read inside the callback, so the recorded text shows whether the call came
        // before or after the palette was hidden.
        void paletteClosing (BrushPropertiesPalette& p) override
        {
            events.add (p.isVisible() ? "closing while shown" : "closing hidden");
        }
    };
}

TEST (BrushPropertiesWidget, GroupsHeightAndTheEmptyGroup)
{
    ToolPropertiesModel::Ptr picker = new ColorPickerPropertiesModel();
    Listener listener;
    BrushPropertiesWidget widget;
    widget.addListener (&listener);
    widget.setSize (260, 400);

    widget.setModel (picker.get());
    ASSERT_EQ (widget.getShownGroups().size(), 1);
    EXPECT_NE (dynamic_cast<ColorPickerProperties*> (widget.getShownGroups()[0]), nullptr);
    ASSERT_EQ (widget.getPage().getNumContainers(), 1);
    // The height is asked for the page's width, 278, not for the widget's 260, because rows may be
    // laid out differently at another width.
    const int pageHeight = widget.getPage().getContainer (0)->getHeightForWidth (widget.getPage().getWidth());
    EXPECT_GT (pageHeight, 0);
    EXPECT_EQ (widget.getPreferredHeight(), 117 + pageHeight);
    // The page starts below the 117 pixel selector, is 18 wider than the widget and ends 7 below
    // it: 117 + 290 = 407 against 400.
    EXPECT_EQ (widget.getPage().getBounds(), juce::Rectangle<int> (0, 117, 278, 400 - 117 + 7));
    EXPECT_FALSE (widget.getPresetSelector().getButton (BrushPresetSelector::saveButton)->isEnabled());   // no brush groups

    // no group to show: the empty one, titled "Settings"
    for (bool hide : { false, true })
    {
        listener.hide = hide;
        // The first round has no groups at all; the second has the picker's group but a listener
        // that refuses it. Both must end in the same empty group.
        ToolPropertiesModel::Ptr model = hide ? picker : ToolPropertiesModel::Ptr (new NoGroups());
        widget.setModel (model.get());
        ASSERT_EQ (widget.getShownGroups().size(), 1);
        auto* titled = dynamic_cast<IHasTitle*> (widget.getShownGroups()[0]);
        ASSERT_NE (titled, nullptr);
        EXPECT_EQ (titled->getTitle(), "Settings");
    }
}

TEST (BrushPropertiesWidget, AListenerTakesSingleRowsOffThePage)
{
    ToolPropertiesModel::Ptr picker = new ColorPickerPropertiesModel();
    Listener listener, other;
    BrushPropertiesWidget widget;
    widget.addListener (&listener);
    widget.addListener (&other);
    widget.setSize (260, 400);
    auto hasRow = [&widget] (const juce::String& name)
    {
        // The count is tested first, so container 0 is not asked for on an empty page. A row is
        // found by its label component: "Radius" becomes "Radiuslbl".
        return widget.getPage().getNumContainers() == 1 && widget.getPage().getContainer (0)->findRowComponent (name + "lbl") != nullptr;
    };

    widget.setModel (picker.get());
    EXPECT_TRUE (hasRow ("Radius"));
    // One listener saying no is enough; the row comes back once none does.
    for (auto* hiding : { &listener, &other })
    {
        hiding->hiddenProperties = { "Radius" };
        // The listener's list is a plain field, so changing it tells the widget nothing; rebuild()
        // makes it ask again.
        widget.rebuild();
        EXPECT_FALSE (hasRow ("Radius"));
        EXPECT_EQ (widget.getShownGroups().size(), 1);   // the group itself stays
        hiding->hiddenProperties.clear();
        widget.rebuild();
        EXPECT_TRUE (hasRow ("Radius"));
    }
}

TEST (BrushPropertiesWidget, ViewsCountThemselvesOnTheirModel)
{
    ToolPropertiesModel::Ptr picker = new ColorPickerPropertiesModel();
    ToolPropertiesModel::Ptr none = new NoGroups();
    // Held by pointer so that it can be destroyed in the middle of the test, while the second
    // widget lives to the end.
    auto first = std::make_unique<BrushPropertiesWidget>();
    BrushPropertiesWidget second;
    first->setModel (picker.get());
    second.setModel (picker.get());
    second.setModel (picker.get());   // the same model again counts once
    EXPECT_EQ (picker->getNumAttachedViews(), 2);
    // Changing models moves the view: the picker goes from 2 to 1 and the other model from 0 to 1.
    second.setModel (none.get());
    EXPECT_EQ (picker->getNumAttachedViews(), 1);
    EXPECT_EQ (none->getNumAttachedViews(), 1);
    // Counted afresh by its owner: a view that goes later takes it no lower than 0.
    picker->resetAttachedViews();
    first = nullptr;
    EXPECT_EQ (picker->getNumAttachedViews(), 0);
    second.setModel (nullptr);
    EXPECT_EQ (none->getNumAttachedViews(), 0);
}

TEST (BrushPropertiesWidget, SavedPresetsHoldTheBrushSelection)
{
    ToolPropertiesModel::Ptr picker = new ColorPickerPropertiesModel();
    Listener listener;
    BrushPropertiesWidget widget;
    widget.addListener (&listener);
    widget.setModel (picker.get());

    BrushPreset preset;
    bool cancel = false;
    juce::StringPairArray names (false);
    // Called directly, with the widget's own selector as the sender. The selection comes from the
    // listener's "classic" and "pen", the radius from the picker's group.
    widget.fillPreset (widget.getPresetSelector(), preset, cancel, names);
    EXPECT_FALSE (cancel);
    EXPECT_EQ (preset.getProperties().getValue ("brushselection.category"), "classic");
    EXPECT_EQ (preset.getProperties().getValue ("brushselection.item"), "pen");
    EXPECT_TRUE (preset.getProperties().containsKey ("radius"));
    EXPECT_TRUE (names.containsKey ("brushselection.item"));
}

TEST (BrushPropertiesPalette, ClosingTellsTheListenersFirst)
{
    ToolPropertiesModel::Ptr picker = new ColorPickerPropertiesModel();
    Listener listener;
    juce::Component beside;
    beside.setBounds (10, 10, 200, 200);
    auto* palette = BrushPropertiesPalette::create (&beside, 240, 300, "Brush properties", picker.get(), &listener);
    ASSERT_NE (palette, nullptr);
    EXPECT_TRUE (palette->isVisible());
    EXPECT_EQ (palette->getWidget().getWidth(), 240);
    // The height is checked against the widget's preferred height plus 34, not against the 300
    // passed to create().
    EXPECT_EQ (palette->getWidget().getHeight(), palette->getWidget().getPreferredHeight() + 34);
    // Closing deletes the palette, so the raw pointer must not be used afterwards. The SafePointer
    // turns null on deletion and can still be asked.
    juce::Component::SafePointer<juce::Component> alive (palette);
    palette->addPaletteListener (&listener);
    palette->closeButtonPressed();
    EXPECT_EQ (listener.events, juce::StringArray ({ "closing while shown" }));
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST (BrushPropertiesWidget, InModeOneTheJitterGroupsFollowAsTheSecondList)
{
    ToolPropertiesModel::Ptr model = new BrushPropertiesModel ("Paint Tools", {});
    juce::Array<HasProperties*> jitter;
    model->getJitterGroups (jitter);
    ASSERT_EQ (jitter.size(), 2);

    BrushPropertiesWidget widget;
    widget.setSize (260, 600);
    widget.setModel (model.get());
    // Taken in mode 0 as the baseline for the counts below.
    const int shown = widget.getShownGroups().size();
    ASSERT_EQ (widget.getPage().getNumContainers(), shown);

    model->setMode (1);
    // On, off and on again: the count must go shown + 2, shown, shown + 2, so jitter groups left
    // over from an earlier rebuild would be noticed.
    for (bool withJitter : { true, false, true })
    {
        widget.rebuild (withJitter);
        const int n = widget.getPage().getNumContainers();
        ASSERT_EQ (n, shown + (withJitter ? 2 : 0)) << withJitter;
        if (withJitter)
        {
            // The same group objects that getJitterGroups() returned must be the targets, in the
            // same order, after the ordinary groups.
            EXPECT_EQ (widget.getPage().getContainer (n - 2)->getTarget(), jitter[0]);
            EXPECT_EQ (widget.getPage().getContainer (n - 1)->getTarget(), jitter[1]);
        }
    }
    model->setMode (0);
    widget.rebuild();
    EXPECT_EQ (widget.getPage().getNumContainers(), shown);
}
