#pragma once

#include "ui/graphicselector/GraphicSelector.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"

namespace quill
{
    /** Rebuilds a window's selector grid once its resizing or moving has settled: after more than
        minChanges further changes and 500 ms without one. */
    class ResizeControlTimer : private juce::Timer
    {
    public:
        ResizeControlTimer (juce::Component& window, int minChanges);

        void startTracking();
        void noteBoundsChanged();
        void stopTracking();
        bool isTracking() const noexcept { return tracking; }
        /** Called after every resize or move of the window. */
        void boundsChanged();
        /** One timer tick (tests call it directly). */
        void timerCallback() override;

    private:
        juce::Component& window;
        bool tracking = false;
        juce::Rectangle<int> lastBounds, lastSeenBounds;
        juce::uint32 lastChange = 0;
        int changes = 0, minChanges;
    };

    /** The dialog of runGraphicSelectorModal. */
    class GraphicSelectorInModalFrame : public AlwaysOnTopModalFrame,
                                        public IContainsGraphicsSelector,
                                        private SystemButtonListener
    {
    public:
        explicit GraphicSelectorInModalFrame (const juce::String& title);
        GraphicSelector* getGraphicSelector() override;
        ResizeControlTimer& getResizeTimer() noexcept { return resizeTimer; }
        void resized() override;
        void moved() override;

    private:
        void closeButtonPressed() override;
        ResizeControlTimer resizeTimer { *this, 0 };
    };

    /** The floating tool window that holds a selector (the painting editor's brush palette). */
    class GraphicSelectorPalette : public juce::DialogWindow,
                                   public IGraphicSelectorContainer,
                                   public IContainsGraphicsSelector
    {
    public:
        GraphicSelectorPalette (const juce::String& title, juce::Component* parent);

        void setContainerTitle (const juce::String& text) override;
        juce::Component* getContainerComponent() override   { return this; }
        GraphicSelector* getGraphicSelector() override;
        void setBoundsAndState (int x, int y, int w, int h, bool large, int groupId,
                                const juce::String& categoryName, const juce::String& itemName);
        void detachFromParent();
        ResizeControlTimer& getResizeTimer() noexcept       { return resizeTimer; }

        bool keyPressed (const juce::KeyPress&) override;
        bool keyStateChanged (bool isDown) override;
        void closeButtonPressed() override;
        void resized() override;
        void moved() override;

    private:
        juce::String baseTitle;
        juce::Component::SafePointer<juce::Component> parent;
        ResizeControlTimer resizeTimer { *this, 2 };
    };

    /** Shows the model in a modal selector dialog; true when the user accepted. The id keeps the
        dialog's size (id + ".bounds.w" and ".bounds.h") and the selector's state. */
    bool runGraphicSelectorModal (const juce::String& id, GraphicSelectorModel* model, int mode, int tabWidth,
                                  IGraphicSelectorListener* listener, GraphicSelectorSelection* selectionOut,
                                  const juce::String& title, juce::Component* parent, int width, int height);

    /** A new palette over the model; the caller shows and keeps it. */
    GraphicSelectorPalette* createGraphicSelectorPalette (juce::Component* parent, int width, int height,
                                                          const juce::String& title, GraphicSelectorModel* model,
                                                          IGraphicSelectorListener* listener, int mode, int tabWidth);
}
