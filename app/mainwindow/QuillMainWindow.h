#pragma once

#include "app/mainwindow/MainWindowCommandManager.h"
#include "shell/widgets/AppCommandManager.h"
#include "base/QuillJuce.h"

namespace quill
{
    class QuillContentComponent;

    /** The program's one top-level window. It makes the program's command manager, holds the content
        component and is its menu bar's window. Message thread only. */
    class QuillMainWindow : public juce::DocumentWindow
    {
    public:
        static constexpr int minimumWidth = 1000, minimumHeight = 580;

        /** Builds the window with its content, centred at the minimum size, and puts it on the
            desktop; extraTargets (the application object) register their commands after the
            content's. */
        explicit QuillMainWindow (juce::ApplicationCommandTarget* extraTargets = nullptr);
        ~QuillMainWindow() override;

        QuillContentComponent* getContent() const noexcept      { return content; }
        juce::ApplicationCommandManager& getCommandManager() noexcept  { return commandManager; }

        /** The menu bar's model: the shown layout's, or null. */
        juce::MenuBarModel* getMenuBarModel() const noexcept    { return menuModel; }
        /** Makes the model the window's menu bar (null: none). */
        void setMenuBarModel (juce::MenuBarModel* model);

        bool isFullScreenFlag() const noexcept                  { return fullScreen; }
        /** Set by start-up once the window is shown; from then on resizing keeps the full-screen
            flag up to date. */
        void setBoundsTracking (bool on) noexcept               { boundsTracking = on; }

        /** The monitor's work area with its height reduced by one pixel: the maximised bounds. */
        juce::Rectangle<int> getMaximisedBounds() const;

        void resized() override;
        /** Keys that no component of the window took (none holds the focus): the content's zoom
            keys. */
        bool keyPressed (const juce::KeyPress& key) override;
        /** Unless the program is shutting down, the activation tracker hears whether one of the
            program's windows is active now. */
        void activeWindowStatusChanged() override;
        void closeButtonPressed() override;
        void minimiseButtonPressed() override;
        void maximiseButtonPressed() override;

    private:
        /** Gives the main window the keys back once a window of the program that held them has
            closed (a dialog, a box, a menu). The closed window's X focus falls back to the root
            window, where no window manager (or one that does not refocus) leaves it: the keys
            then reach the program only while the pointer is over it. */
        struct KeyboardReturn : private juce::FocusChangeListener
        {
            explicit KeyboardReturn (QuillMainWindow& w);
            ~KeyboardReturn() override;

        private:
            void globalFocusChanged (juce::Component* focused) override;

            QuillMainWindow& window;
            juce::WeakReference<juce::Component> lastInWindow;   // the window's last holder of the keys
            juce::Component::SafePointer<juce::Component> otherWindow;   // the other window that held them last
            bool heldElsewhere = false;
        };

        MainWindowCommandManager commandManager;
        AppCommandManager::Scoped commandManagerInstallation { commandManager };
        QuillContentComponent* content = nullptr;
        juce::MenuBarModel* menuModel = nullptr;
        bool fullScreen = false;
        bool boundsTracking = false;
        std::unique_ptr<KeyboardReturn> keyboardReturn;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillMainWindow)
    };
}
