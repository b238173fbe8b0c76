/*
 * Declares the category tabs, the column that owns and scrolls them, and the row of group buttons.
 * Both widgets keep a reference to the selector, which must outlive them, and pass the user's
 * choice to it. The column also acts as host for its two scrollers, which reach it through
 * IScrollableContentHost.
 */
#pragma once

#include "ui/graphicselector/GraphicSelectorModel.h"
#include "ui/stylebrowser/ContentScroller.h"
#include "ui/stylebrowser/IScrollableContentHost.h"

namespace quill
{
    class GraphicSelectorTabWidget;

    /** One category tab. */
    class GraphicSelectorTabWidget_Tab : public juce::Component
    {
    public:
        GraphicSelectorTabWidget_Tab (GraphicSelectorTabWidget& widget, GraphicSelectorCategory* category, bool selected);
        GraphicSelectorCategory* getCategory() const noexcept { return category.get(); }
        bool isSelected() const noexcept      { return selected; }
        /* Changes only the mark and the drawing. Selecting the category itself goes through
           GraphicSelectorTabWidget::selectTab. */
        void setSelected (bool s)             { selected = s; repaint(); }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        GraphicSelectorTabWidget& widget;
        /* Counted, so the category stays valid for paint and getCategory while the tab exists,
           even if the model has dropped it. */
        GraphicSelectorCategory::Ptr category;
        bool selected, pressed = false;
    };

    /** The column of category tabs of the current group, scrolled by whole tabs. */
    class GraphicSelectorTabWidget : public juce::Component, public IScrollableContentHost
    {
    public:
        /* Used both to place tabs and to limit the wheel, so the two always agree on the row
           height. */
        static constexpr int tabHeight = 26;

        explicit GraphicSelectorTabWidget (GraphicSelector& selector);
        ~GraphicSelectorTabWidget() override;

        void buildTabs();
        void rebuildTabs();
        void selectTab (GraphicSelectorTabWidget_Tab* tab);
        void selectCategoryTab (GraphicSelectorCategory* category);

        int getNumTabs() const noexcept                       { return tabs.size(); }
        /* Null for an index out of range, as OwnedArray gives; getButton below behaves the same. */
        GraphicSelectorTabWidget_Tab* getTab (int i) const     { return tabs[i]; }
        int getFirstVisible() const noexcept                   { return firstVisible; }
        ContentScroller& getStartScroller() noexcept           { return scrollUp; }
        ContentScroller& getEndScroller() noexcept             { return scrollDown; }
        juce::Component& getContainer() noexcept               { return container; }
        GraphicSelector& getSelector() noexcept                { return selector; }

        bool canScroll (ContentScroller* scroller) override;
        void scrollBy (int steps) override;
        void updateScrollers() override;
        /* Ignores the area and repaints the whole widget. */
        void repaintArea (juce::Rectangle<int>) override       { repaint(); }

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        /** The wheel's vertical delta as the class library delivers it. */
        void wheel (float deltaY);

    private:
        void layoutContainer();

        GraphicSelector& selector;
        juce::OwnedArray<GraphicSelectorTabWidget_Tab> tabs;
        /* Index of the tab placed at the top of container, kept at 0 or above by the methods that
           change it. */
        int firstVisible = 0;
        /* Parent of the tabs but not their owner. It clips those scrolled out of view, so they do
           not paint over the scrollers. */
        juce::Component container;
        ContentScroller scrollUp { this, ContentScroller::up, false };
        ContentScroller scrollDown { this, ContentScroller::down, false };
    };

    /** The radio buttons of the model's groups, under the tabs. */
    class GroupSelectorWidget : public juce::Component, private juce::Button::Listener
    {
    public:
        explicit GroupSelectorWidget (GraphicSelector& selector);
        void selectGroupButton (GraphicSelectorCategoryGroup* group);
        int getNumButtons() const noexcept              { return buttons.size(); }
        juce::TextButton* getButton (int i) const       { return buttons[i]; }
        void resized() override;

    private:
        void buildButtons();
        void buttonClicked (juce::Button*) override;

        GraphicSelector& selector;
        /* Set once a model was found, even if that model needed no buttons. */
        bool built = false;
        /* Owns the buttons, which are deleted before the component base they are children of. */
        juce::OwnedArray<juce::TextButton> buttons;
    };
}
