/*
 * Draws and runs the two navigation parts of the picker: a scrolling column of category tabs and a
 * row of group buttons. Clicks do not change the model here but go to the selector through
 * selectCategory and selectGroup. Scrolling is a single index, firstVisible, from which
 * layoutContainer places the tabs; the resulting positions then tell whether there is more to see
 * above or below. Tabs must therefore be laid out before the scrollers are updated.
 */
#include "ui/graphicselector/GraphicSelectorTabs.h"
#include "ui/graphicselector/GraphicSelector.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    GraphicSelectorTabWidget_Tab::GraphicSelectorTabWidget_Tab (GraphicSelectorTabWidget& w, GraphicSelectorCategory* c, bool s)
        : widget (w), category (c), selected (s) {}

    void GraphicSelectorTabWidget_Tab::paint (juce::Graphics& g)
    {
        g.fillAll (selected ? juce::Colour (0xFFD3D3D3) : juce::Colours::white);
        g.setColour (selected ? juce::Colour (0xFFFF0000) : juce::Colour (0xFF555555));
        // Mode bit 0x20 moves the label to the right edge; the text keeps a 5 pixel margin on both
        // sides.
        const auto justification = (widget.getSelector().getMode() & 0x20) != 0 ? juce::Justification::centredRight
                                                                                 : juce::Justification::centredLeft;
        g.drawText (category->getLabel(), 5, 0, getWidth() - 10, getHeight(), justification, true);
    }

    void GraphicSelectorTabWidget_Tab::mouseDown (const juce::MouseEvent& e) { if (e.mods.isLeftButtonDown()) pressed = true; }
    void GraphicSelectorTabWidget_Tab::mouseExit (const juce::MouseEvent&)   { pressed = false; }
    void GraphicSelectorTabWidget_Tab::mouseUp (const juce::MouseEvent& e)
    {
        // Acts only after a left press that armed this same tab, so a right click selects nothing.
        if (pressed && e.mods.isLeftButtonDown())
        {
            pressed = false;
            widget.selectTab (this);
        }
    }

    //==============================================================================
    GraphicSelectorTabWidget::GraphicSelectorTabWidget (GraphicSelector& s) : selector (s)
    {
        addAndMakeVisible (container);
        addChildComponent (scrollUp);
        addChildComponent (scrollDown);
    }

    // Deletes the tabs while container still exists. Left to the members' own order, container
    // would be destroyed first, as it is declared after tabs.
    GraphicSelectorTabWidget::~GraphicSelectorTabWidget() { tabs.clear(); }

    // Appends to whatever tabs exist, so it is for an empty widget; rebuildTabs empties it first.
    // Without a current category no tab is marked selected.
    void GraphicSelectorTabWidget::buildTabs()
    {
        firstVisible = 0;
        auto* model = selector.getModel();
        if (model != nullptr)
        {
            juce::Array<GraphicSelectorCategory*> categories;
            model->getCategoriesOfCurrentGroup (categories);
            auto* current = model->getCurrentGroup() != nullptr ? model->getCurrentGroup()->getCurrentCategory() : nullptr;
            for (auto* c : categories)
                container.addAndMakeVisible (tabs.add (new GraphicSelectorTabWidget_Tab (*this, c, c == current)));
        }
        resized();
    }

    void GraphicSelectorTabWidget::rebuildTabs()
    {
        container.removeAllChildren();
        tabs.clear();
        buildTabs();
    }

    // The tab must not be null. The other tabs lose their mark before the selector is called, and
    // this one gets its mark only after selectCategory returns.
    void GraphicSelectorTabWidget::selectTab (GraphicSelectorTabWidget_Tab* tab)
    {
        ScopedWaitCursor waitCursor;
        for (auto* t : tabs)
            if (t != tab && t->isSelected())
                t->setSelected (false);
        selector.selectCategory (tab->getCategory());
        tab->setSelected (true);
    }

    // Does nothing if the tab is already selected or if the category has no tab, as when it
    // belongs to another group.
    void GraphicSelectorTabWidget::selectCategoryTab (GraphicSelectorCategory* category)
    {
        for (auto* t : tabs)
            if (t->getCategory() == category)
            {
                if (! t->isSelected())
                    selectTab (t);
                return;
            }
    }

    // Any scroller other than scrollUp is taken as the lower one. With 10 tabs and a container 130
    // high, the last bottom is 260 at index 0, so scrolling down is possible; at index 5 it is 26
    // * 5 = 130 and it ends.
    bool GraphicSelectorTabWidget::canScroll (ContentScroller* scroller)
    {
        if (tabs.isEmpty())
            return false;
        if (scroller == &scrollUp)
            return tabs.getFirst()->getY() < 0;
        return tabs.getLast()->getBottom() > container.getHeight();
    }

    // Positive steps bring later tabs into view. There is no upper limit and the scrollers are not
    // refreshed here, so the caller relies on canScroll and updateScrollers for that.
    void GraphicSelectorTabWidget::scrollBy (int steps)
    {
        // Never before the first tab (an index below 0 would leave no way back).
        firstVisible = juce::jmax (0, firstVisible + steps);
        layoutContainer();
        container.repaint();
    }

    void GraphicSelectorTabWidget::updateScrollers()
    {
        // An empty array has no first or last tab to dereference.
        if (tabs.isEmpty())
        {
            scrollUp.setVisible (false);
            scrollDown.setVisible (false);
            return;
        }
        scrollUp.setVisible (tabs.getFirst()->getY() < 0);
        scrollDown.setVisible (tabs.getLast()->getBottom() > container.getHeight());
    }

    void GraphicSelectorTabWidget::paint (juce::Graphics& g) { g.fillAll (juce::Colours::white); }

    void GraphicSelectorTabWidget::layoutContainer()
    {
        // With firstVisible 2, tab 0 lies at -52, tab 2 at 0 and tab 3 at 26. Tabs above the top
        // keep negative positions, which canScroll and updateScrollers read.
        for (int i = 0; i < tabs.size(); ++i)
            tabs[i]->setBounds (0, tabHeight * (i - firstVisible), container.getWidth(), tabHeight);
    }

    void GraphicSelectorTabWidget::resized()
    {
        const int W = getWidth(), H = getHeight();
        scrollUp.setBounds (0, 0, W, 20);
        scrollDown.setBounds (0, H - 20, W, 20);
        // Leaves 20 pixels at the top and bottom for the scrollers. At 100 by 170 the container is
        // 95 by 130, room for five tabs. It is sized first because layoutContainer uses its width.
        container.setBounds (5, 20, W - 5, H - 40);
        layoutContainer();
        updateScrollers();
    }

    void GraphicSelectorTabWidget::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& d)
    {
        wheel (d.deltaY);
    }

    void GraphicSelectorTabWidget::wheel (float d)
    {
        if (tabs.isEmpty() || d == 0.0f)
            return;
        if ((d < 0 && ! canScroll (&scrollDown)) || (d > 0 && ! canScroll (&scrollUp)))
            return;
        // A fraction still moves one whole tab: -0.3 gives -1, and subtracting that below moves
        // firstVisible up by 1. Larger deltas are rounded, so a fast wheel can skip several tabs.
        const int step = std::abs (d) < 1.0f ? (d < 0 ? -1 : 1) : (int) std::nearbyint (d);
        int n = firstVisible - step;
        const int count = tabs.size(), ch = container.getHeight();
        // Stops a large step from running past the end. With 10 tabs, height 100 and n = 8, only
        // 52 pixels would be filled, so n becomes (260 - 100) / 26 + 1 = 7, where the last tab
        // still shows whole.
        if ((count - n) * tabHeight < ch && count * tabHeight > ch)
            n = (count * tabHeight - ch) / tabHeight + 1;
        n = juce::jmax (0, n);
        firstVisible = n;
        layoutContainer();
        container.repaint();
        updateScrollers();
    }

    //==============================================================================
    GroupSelectorWidget::GroupSelectorWidget (GraphicSelector& s) : selector (s) {}

    void GroupSelectorWidget::resized()
    {
        // Buttons are made at the first resize because their width comes from the widget's; built
        // keeps later resizes from adding a second set.
        if (! built)
            buildButtons();
    }

    void GroupSelectorWidget::buildButtons()
    {
        auto* model = selector.getModel();
        // Returns before built is set, so a later resize tries again once there is a model.
        if (model == nullptr)
            return;
        built = true;
        const int n = model->getNumGroups();
        if (n == 0)
            return;
        // Whole pixels: width 210 with 3 groups gives 66 each, at x 5, 71 and 137.
        const int b = (getWidth() - 10) / n;
        int x = 5;
        const auto on = juce::Colour (0xFF8A2BE2);
        // Cuts each channel's distance to 255 by 1.4, which lightens the colour: red 138 becomes
        // 255 - 117 / 1.4, so 171.
        const auto brighter = juce::Colour ((juce::uint8) (255 - (255 - on.getRed()) / 1.4),
                                            (juce::uint8) (255 - (255 - on.getGreen()) / 1.4),
                                            (juce::uint8) (255 - (255 - on.getBlue()) / 1.4));
        for (int i = 0; i < n; ++i)
        {
            auto* g = model->getGroup (i);
            auto* button = buttons.add (new juce::TextButton (g->getName()));
            button->setName (g->getName());
            button->setClickingTogglesState (true);
            button->setRadioGroupId (1000);
            button->setColour (juce::TextButton::buttonColourId, juce::Colours::white);
            button->setColour (juce::TextButton::buttonOnColourId, brighter);
            button->setBounds (x, 2, b, 24);
            int edges = 0;
            if (i < n - 1) edges |= juce::Button::ConnectedOnRight;
            if (i > 0)     edges |= juce::Button::ConnectedOnLeft;
            button->setConnectedEdges (edges);
            button->addListener (this);
            // Without notification, so building the row does not select a group.
            button->setToggleState (g == model->getCurrentGroup(), juce::dontSendNotification);
            addAndMakeVisible (button);
            x += b;
        }
    }

    void GroupSelectorWidget::buttonClicked (juce::Button* button)
    {
        // The button knows its group only by name, so group names within a model have to differ.
        if (auto* model = selector.getModel())
            if (auto* g = model->findGroupByName (button->getName()))
                selector.selectGroup (g);
    }

    void GroupSelectorWidget::selectGroupButton (GraphicSelectorCategoryGroup* group)
    {
        if (group == nullptr)
            return;
        for (auto* b : buttons)
            if (b->getName().equalsIgnoreCase (group->getName()))
            {
                // The toggle is set silently and the selector is called directly, so selectGroup
                // runs once. A button that is already on causes no call.
                if (! b->getToggleState())
                {
                    b->setToggleState (true, juce::dontSendNotification);
                    selector.selectGroup (group);
                }
                return;
            }
        // Reached when no button matches, for instance with a single group, where no buttons are
        // built; the group is still selected.
        selector.selectGroup (group);
    }
}
