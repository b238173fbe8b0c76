#pragma once

#include "shell/widgets/ISplitContainer.h"
#include "shell/widgets/Splitter.h"
#include "base/QuillJuce.h"
#include <array>
#include <memory>

namespace quill
{
    /** Two components side by side (or one over the other) with a splitter between them; a double
        click on the splitter collapses the second one and a second double click brings the first
        layouts back. Sizes follow the stretchable layout's rule: positive in pixels, negative a
        proportion of the whole. The components are not owned. */
    class SplitContainer : public juce::Component,
                           public ISplitContainer
    {
    public:
        /** vertical 0 places the items left to right with a vertical bar, otherwise top to
            bottom. A preferred size of 0 means the item's minimum. */
        SplitContainer (int vertical, juce::Component* first, float firstMin, float firstPreferred,
                        juce::Component* second, float secondMin, float secondPreferred, int splitterSize,
                        float firstMax, float secondMax);
        ~SplitContainer() override;

        juce::Component* getFirstComponent() const noexcept     { return first; }
        juce::Component* getSecondComponent() const noexcept    { return second; }
        Splitter& getSplitter() noexcept                        { return *splitter; }
        juce::StretchableLayoutManager& getLayout() noexcept    { return layout; }
        int getLayoutCount() const noexcept                     { return layoutCount; }

        /** Removes both components (not deleted) and forgets them. */
        void releaseComponents();

        /** Items 0 to 2 through the layout helpers under the prefix, and "{prefix}.splitter.collapsed";
            while collapsed also the layouts from before, "{prefix}.splitter.left.{0..2}" and
            "{prefix}.splitter.right.{0..2}" (minimum, maximum, preferred). */
        void saveLayout (const juce::String& prefix);

        /** Reads what saveLayout wrote (collapsed defaults to false) and lays out. */
        void loadLayout (const juce::String& prefix);

        void resized() override;

        // ISplitContainer
        void layoutChanged (int id) override;
        void toggleCollapsed (int id) override;

    private:
        using ItemLayout = std::array<double, 3>;   // minimum, maximum, preferred

        ItemLayout currentLayout (int item);
        void setLayout (int item, const ItemLayout& values);

        juce::Component* first = nullptr;
        juce::Component* second = nullptr;
        juce::StretchableLayoutManager layout;
        int vertical = 0, splitterSize = 5;
        std::unique_ptr<Splitter> splitter;
        ItemLayout savedFirst {}, savedSecond {};
        int layoutCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitContainer)
    };

    class LayoutContainer;

    /** Told after each layout of a LayoutContainer. */
    class ILayoutContainerListener
    {
    public:
        virtual ~ILayoutContainerListener() = default;
        virtual void layoutDone (LayoutContainer* container) = 0;
    };

    /** Holds one component (not owned) that always fills it, and tells its listeners each time it
        was laid out. */
    class LayoutContainer : public juce::Component
    {
    public:
        /** Removes (not deletes) the old content, shows the new one and lays out. */
        void setContent (juce::Component* component);
        juce::Component* getContent() const noexcept            { return content; }

        void addListener (ILayoutContainerListener* listener)   { listeners.add (listener); }
        void removeListener (ILayoutContainerListener* listener) { listeners.removeFirstMatchingValue (listener); }

        void resized() override;

    private:
        juce::Component* content = nullptr;
        juce::Array<ILayoutContainerListener*> listeners;
    };
}
