#pragma once

#include "ui/editor/PenMouseEvent.h"
#include <functional>
#include <optional>

namespace quill
{
    class DrawingSurface;

    /** Keeps a held button painting: every 50 ms, once more than 0.1 s have passed since the last
        event, the tool gets mouseHeld with that event. */
    class DragRepeaterTimer : public juce::Timer
    {
    public:
        /** The tick interval in ms. */
        static constexpr int interval = 50;

        explicit DragRepeaterTimer (DrawingSurface& owner) noexcept : surface (owner) {}
        ~DragRepeaterTimer() override { stopTimer(); }

        /** Starts with the press event. */
        void start (const PenMouseEvent& e);
        /** A newer event (a mouse drag). */
        void refresh (const PenMouseEvent& e);
        /** Stops; the counts return to 0. */
        void stop();

        bool isStopped() const noexcept    { return stopped; }
        int getDragCount() const noexcept   { return dragCount; }
        int getRepeatCount() const noexcept { return repeatCount; }

        void timerCallback() override;

    private:
        DrawingSurface& surface;
        bool stopped = true;
        int dragCount = 0;
        std::optional<PenMouseEvent> lastEvent;
        juce::Time lastEventTime;
        int repeatCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragRepeaterTimer)
    };

    /** Repeats a key the tool consumed every 100 ms until it goes up. */
    class KeyRepeaterTimer : public juce::Timer
    {
    public:
        /** The tick interval in ms. */
        static constexpr int interval = 100;

        explicit KeyRepeaterTimer (DrawingSurface& owner) noexcept : surface (owner) {}
        ~KeyRepeaterTimer() override { stopTimer(); }

        void start (const juce::KeyPress& keyToRepeat);
        void stop();
        bool isStopped() const noexcept  { return stopped; }
        int getCount() const noexcept    { return count; }

        void timerCallback() override;

    private:
        DrawingSurface& surface;
        bool stopped = true;
        int count = 0;
        juce::KeyPress key;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyRepeaterTimer)
    };
}
