/*
 * Shows a one-time picture bubble under a target component and removes it after the next mouse
 * click. The static show method checks the stored setting, adds the bubble to the parent and
 * starts a timer, whose ticks compare the desktop's click counter with the count taken at
 * construction. No caller has to delete the bubble: it deletes itself after a click, or when its
 * parent is being deleted.
 */
#include "stock/ui/FotoliaBubble.h"
#include "core/AppProperties.h"
#include "foundation/EmbeddedResources.h"

namespace quill::fotolia
{
    FotoliaBubble::FotoliaBubble()
    {
        const void* data = nullptr;
        int size = 0;
        if (findEmbeddedResource (pictureName, data, size) && size > 0)
            picture = juce::ImageCache::getFromMemory (data, size);
        // Without the picture the bubble still gets a usable size: the words then have 659 by 345
        // pixels (779 - 120, 505 - 160).
        setSize (picture.isValid() ? picture.getWidth() : 779, picture.isValid() ? picture.getHeight() : 505);
        // Clicks go through to whatever lies beneath, so the bubble gets no mouse events and has
        // to watch the counter.
        setInterceptsMouseClicks (false, false);
        clickCount = juce::Desktop::getInstance().getMouseButtonClickCounter();
    }

    FotoliaBubble* FotoliaBubble::showBubbleIfNeeded (juce::Component* parent, juce::Component* target)
    {
        if (parent == nullptr || target == nullptr || ! AppSettings::getBool (neededKey, true))
            return nullptr;
        // The target's bounds are relative to its own parent, so they are converted from there.
        const auto area = parent->getLocalArea (target->getParentComponent(), target->getBounds());
        auto* bubble = new FotoliaBubble();
        parent->addAndMakeVisible (bubble, 0);
        bubble->owner = parent;
        parent->addComponentListener (bubble);
        bubble->toFront (false);
        // A target centred at x 400 with its bottom at 60 puts the corner at (144, 38).
        bubble->setTopLeftPosition (area.getCentreX() - pointerX, area.getBottom() - overlapY);
        bubble->startTimer (timerMs);
        // Cleared on showing, not on the click, so quitting first does not bring the bubble back.
        AppSettings::set (neededKey, false);
        return bubble;
    }

    FotoliaBubble::~FotoliaBubble()
    {
        if (auto* parent = owner.getComponent())
            parent->removeComponentListener (this);
    }

    void FotoliaBubble::paint (juce::Graphics& g)
    {
        g.drawImageAt (picture, 0, 0);
        // The words follow the user's language, so they are drawn here rather than into the picture.
        auto text = getLocalBounds().reduced (60, 0).withTrimmedTop (90).withTrimmedBottom (70);
        g.setColour (juce::Colour (0xff5a3a00));
        g.setFont (juce::Font (34.0f, juce::Font::bold));
        g.drawFittedText (TRANS ("Stock photographs for your artwork"), text.removeFromTop (60), juce::Justification::centredLeft, 1);
        g.setFont (juce::Font (22.0f));
        g.drawFittedText (TRANS ("Search millions of images, look at their previews and licences, and put the one you choose "
                                 "into your project with a click: press this button or choose File > Fotolia Stock..."),
                          text.withTrimmedTop (10), juce::Justification::topLeft, 8);
    }

    void FotoliaBubble::timerCallback()
    {
        if (juce::Desktop::getInstance().getMouseButtonClickCounter() <= clickCount)
            return;
        stopTimer();
        setVisible (false);
        // Deleted after this tick has returned.
        juce::Component::SafePointer<FotoliaBubble> self (this);
        // If the parent deletes the bubble before this runs, the pointer is null and the delete
        // does nothing.
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }
}
