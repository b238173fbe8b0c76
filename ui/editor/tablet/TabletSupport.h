#pragma once

#include "ui/editor/tablet/ITabletSupport.h"
#include "platform/UserMessages.h"
#include "base/ServiceSlot.h"

namespace quill
{
    /** Owns the one tablet driver in use: chooses it at start-up from the settings ("tabletsupport",
        "tablet.usealternatedriver"), falls back to the other driver when the chosen one fails,
        remembers whether the other one would work (for the settings page) and points the driver
        at the current target. Without a tablet nothing here is active and the editor works with
        the mouse alone. Message thread only. */
    class TabletSupport
    {
    public:
        TabletSupport() = default;
        ~TabletSupport();

        /** Tries the drivers in the order the settings ask for, each attempt logged. */
        void start (juce::ComponentPeer* peer, void* windowHandle);

        /** Stores the target and hands it to the driver; without a driver a target is told that the
            tablet context changed (there is no tablet). */
        void setTarget (ISizeQuery* target);
        ISizeQuery* getTarget() const noexcept     { return target; }
        void updateInputArea();
        void windowActivated();
        void windowDeactivated();

        bool isAlternativeDriverAvailable() const noexcept;
        static bool getUseAlternateDriver();
        /** Writes the setting and starts again with the stored window. */
        void setUseAlternateDriver (bool useAlternate);
        /** Deletes the driver (tablet input stops). */
        void stop();

        static bool isRealTimeStylusAvailable();
        bool checkWinTabAvailable();

        ITabletSupport* getDriver() const noexcept  { return driver.get(); }
        /** The main window's message hook (null before start). */
        platform::IHandleUserMessages* getUserMessageHook() const;

    private:
        bool tryRealTimeStylus();
        bool tryWinTab();

        struct StartInfo
        {
            juce::ComponentPeer* peer = nullptr;
            void* windowHandle = nullptr;
            bool alternativeDriverAvailable = false;
        };

        std::unique_ptr<ITabletSupport> driver;
        ISizeQuery* target = nullptr;
        std::unique_ptr<StartInfo> startInfo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabletSupport)
    };

    /** The program's one tablet support, installed by the application for its lifetime. */
    struct TheTabletSupport : ServiceSlot<TheTabletSupport, TabletSupport> {};
}
