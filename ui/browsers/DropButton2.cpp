/*
 * Places two components side by side and turns presses on the main one and clicks on the arrow
 * into calls to the registered listeners. Both parts are owned elsewhere and held through safe
 * pointers, so either may be deleted before this component.
 */
#include "ui/browsers/DropButton2.h"

namespace quill
{
    DropButton2::DropButton2 (juce::Component* m, int width, juce::Button* a, const juce::String& tip)
        : mainComponent (m), arrow (a), mainWidth (width)
    {
        addAndMakeVisible (m);
        addAndMakeVisible (a);
        // With false, presses on children of the main part are not passed on.
        m->addMouseListener (this, false);
        a->addListener (this);
        a->setTooltip (tip);
    }

    DropButton2::~DropButton2()
    {
        if (mainComponent != nullptr)
            mainComponent->removeMouseListener (this);
        if (arrow != nullptr)
            arrow->removeListener (this);
    }

    void DropButton2::resized()
    {
        if (mainComponent != nullptr)
            mainComponent->setBounds (0, 0, mainWidth, getHeight());
        if (arrow != nullptr)
            arrow->setBounds (mainWidth, 0, arrowWidth, getHeight());
    }

    void DropButton2::mouseDown (const juce::MouseEvent& e)
    {
        // This component also receives presses on its own surface; only those that began on the
        // main part count.
        if (e.originalComponent != mainComponent.getComponent())
            return;
        // Reported on press, not on release; a press with any button but the right one counts as a
        // main press.
        const bool right = e.mods.isRightButtonDown();
        for (int i = 0; i < listeners.size(); ++i)
        {
            if (right) listeners.getUnchecked (i)->mainPartRightPressed (this);
            else       listeners.getUnchecked (i)->mainPartPressed (this);
        }
    }

    void DropButton2::buttonClicked (juce::Button*)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->dropArrowClicked (this);
    }
}
