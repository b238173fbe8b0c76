/*
 * Arranges two borrowed components and a splitter as items 0, 1 and 2 of one stretchable layout,
 * and provides a simpler container that one component fills. Dragging or toggling the splitter
 * comes back through the listener methods, which adjust the layout and then call resized to place
 * the components. The sizes from before a collapse are kept apart from the live layout and saved
 * with it, so a container loaded in the collapsed state can still expand.
 */
#include "shell/widgets/SplitContainer.h"
#include "shell/widgets/LayoutPersistence.h"
#include "core/AppProperties.h"

namespace quill
{
    SplitContainer::SplitContainer (int verticalMode, juce::Component* firstComponent, float firstMin, float firstPreferred,
                                    juce::Component* secondComponent, float secondMin, float secondPreferred, int size,
                                    float firstMax, float secondMax)
        : first (firstComponent), second (secondComponent), vertical (verticalMode), splitterSize (size)
    {
        if (first != nullptr)
            addAndMakeVisible (first);
        if (second != nullptr)
            addAndMakeVisible (second);

        layout.setItemLayout (0, firstMin, firstMax, firstPreferred != 0.0f ? firstPreferred : firstMin);
        // Equal minimum, maximum and preferred sizes keep the bar's thickness fixed while it is
        // dragged.
        layout.setItemLayout (1, splitterSize, splitterSize, splitterSize);
        layout.setItemLayout (2, secondMin, secondMax, secondPreferred != 0.0f ? secondPreferred : secondMin);

        // The bar is given the address of `layout` and this container as its listener, so both
        // have to outlive it. The bar stands vertical when the items run left to right, hence the
        // reversed test.
        splitter = std::make_unique<Splitter> (&layout, 1, vertical == 0, 1, this);
        addAndMakeVisible (*splitter);
    }

    SplitContainer::~SplitContainer()
    {
        releaseComponents();
    }

    void SplitContainer::releaseComponents()
    {
        for (auto* c : { first, second })
            if (c != nullptr)
                removeChildComponent (c);
        first = second = nullptr;
    }

    void SplitContainer::resized()
    {
        ++layoutCount;
        // The array order must match the item indices 0, 1 and 2. Released components are null
        // here and are passed over, though their items still take up space.
        juce::Component* items[] = { first, splitter.get(), second };
        layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), vertical != 0, true);
    }

    void SplitContainer::layoutChanged (int)
    {
        // The drag has already moved the item inside the layout; this pass gives the components
        // their new bounds.
        resized();
    }

    SplitContainer::ItemLayout SplitContainer::currentLayout (int item)
    {
        ItemLayout values {};
        layout.getItemLayout (item, values[0], values[1], values[2]);
        return values;
    }

    void SplitContainer::setLayout (int item, const ItemLayout& values)
    {
        layout.setItemLayout (item, values[0], values[1], values[2]);
    }

    void SplitContainer::toggleCollapsed (int)
    {
        // The splitter flips its flag before calling, so true means that the collapse is to be
        // carried out now.
        if (splitter->isCollapsed())
        {
            // Both layouts must be saved before setLayout overwrites them, or expanding would have
            // nothing to return to.
            savedFirst = currentLayout (0);
            savedSecond = currentLayout (2);
            const double rest = juce::jmax (0, getWidth() - splitterSize);
            setLayout (0, { rest, rest, rest });
            setLayout (2, { 0.0, 0.0, 0.0 });
        }
        else
        {
            setLayout (0, savedFirst);
            setLayout (2, savedSecond);
        }

        resized();
    }

    void SplitContainer::saveLayout (const juce::String& prefix)
    {
        // No splitter is passed, because the container keeps the layouts from before the collapse
        // itself. While collapsed, the items are therefore stored with their collapsed sizes.
        for (int item = 0; item < 3; ++item)
            LayoutPersistence::saveItemLayout (&layout, item, prefix, nullptr);

        const bool collapsed = splitter->isCollapsed();
        AppSettings::set (prefix + ".splitter.collapsed", collapsed);

        if (collapsed)
            for (int k = 0; k < 3; ++k)
            {
                AppSettings::set (prefix + ".splitter.left." + juce::String (k), savedFirst[(size_t) k]);
                AppSettings::set (prefix + ".splitter.right." + juce::String (k), savedSecond[(size_t) k]);
            }
    }

    void SplitContainer::loadLayout (const juce::String& prefix)
    {
        if (AppSettings::getBool (prefix + ".splitter.collapsed", false))
        {
            for (int k = 0; k < 3; ++k)
            {
                savedFirst[(size_t) k] = AppSettings::getDouble (prefix + ".splitter.left." + juce::String (k), 0.0);
                savedSecond[(size_t) k] = AppSettings::getDouble (prefix + ".splitter.right." + juce::String (k), 0.0);
            }

            // Only the flag is set: toggle would call toggleCollapsed, which would replace the
            // layouts just read with the current ones.
            splitter->setCollapsed (true);
        }

        // All three sizes first and laid out, then the positions: a size set after a position
        // would forget the positions before it.
        for (int item = 0; item < 3; ++item)
            LayoutPersistence::restoreItemLayout (&layout, item, prefix, 0.0, false);

        // Positions are fitted into the total size, which the layout learns from this pass.
        resized();

        for (int item = 0; item < 3; ++item)
            LayoutPersistence::restoreItemPosition (&layout, item, prefix);

        // Setting positions changes only the layout's own figures; the components move with this
        // second pass.
        resized();
    }

    //==============================================================================
    void LayoutContainer::setContent (juce::Component* component)
    {
        if (content != nullptr)
            removeChildComponent (content);

        content = component;

        if (content != nullptr)
            addAndMakeVisible (content);

        // Swapping the content does not change this component's own size, so the layout is started
        // by hand. Listeners are told even when the content is now null.
        resized();
    }

    void LayoutContainer::resized()
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds());

        // The loop runs over a copy, so a listener may remove itself from the list during the call
        // without disturbing it.
        for (auto* l : juce::Array<ILayoutContainerListener*> (listeners))
            l->layoutDone (this);
    }
}
