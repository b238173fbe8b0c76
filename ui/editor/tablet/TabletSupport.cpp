/*
 * Picks a tablet driver, keeps it alive and passes window and target changes on to it. start()
 * stores the window, tries the drivers in the order the settings give and probes the one not
 * chosen. Each attempt reports success as a bool and catches its own exceptions, so a failing
 * driver leads on to the next. The target is remembered apart from the driver, so it survives a
 * restart and may be set before start().
 */
#include "ui/editor/tablet/TabletSupport.h"
#include "ui/editor/tablet/RealtimeStylusSupport.h"
#include "ui/editor/tablet/WinTabSupport.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "platform/RealTimeStylusApi.h"
#include "platform/WinTabApi.h"

namespace quill
{
    namespace
    {
        void logAttemptException (int line, const char* what)
        {
            writeToLog ("TabletSupport " + juce::String (line) + ": " + juce::String (what));
        }
    }

    TabletSupport::~TabletSupport()
    {
        // Has to run before startInfo goes: both stop() and the WinTab driver's destructor reach
        // the message hook through the peer stored there.
        stop();
        startInfo.reset();
    }

    void TabletSupport::stop()
    {
        // The hook keeps a plain pointer to the driver, so it is taken off the list before the
        // driver is deleted. The real-time stylus is not registered there.
        if (auto* wintab = dynamic_cast<WinTabSupport*> (driver.get()))
            if (auto* hook = getUserMessageHook())
                hook->removeUserMessageListener (wintab);
        driver.reset();
    }

    platform::IHandleUserMessages* TabletSupport::getUserMessageHook() const
    {
        if (startInfo == nullptr)
            return nullptr;
        return &platform::UserMessageHub::forPeer (startInfo->peer);
    }

    void TabletSupport::start (juce::ComponentPeer* peer, void* windowHandle)
    {
        if (startInfo == nullptr)
            startInfo = std::make_unique<StartInfo>();
        startInfo->peer = peer;
        startInfo->windowHandle = windowHandle;
        // Cleared first, so a restart that ends without a driver does not keep the old answer.
        startInfo->alternativeDriverAvailable = false;

        // With tablet support switched off the window is still remembered, but no driver is tried
        // and the target is not notified.
        if (! AppSettings::getBool ("tabletsupport", true))
            return;

        if (! getUseAlternateDriver())
        {
            // The default order: WinTab is tried only if the real-time stylus fails.
            if (! tryRealTimeStylus())
                tryWinTab();
        }
        else if (! tryWinTab() && ! tryRealTimeStylus())
        {
            // Reached only when the preferred WinTab and then the real-time stylus have both
            // failed; WinTab gets one more attempt.
            tryWinTab();
        }

        // Asks about the driver that is not running. With no driver at all the flag stays false.
        if (dynamic_cast<RealtimeStylusSupport*> (driver.get()) != nullptr)
            startInfo->alternativeDriverAvailable = checkWinTabAvailable();
        else if (dynamic_cast<WinTabSupport*> (driver.get()) != nullptr)
            startInfo->alternativeDriverAvailable = isRealTimeStylusAvailable();

        if (target != nullptr && driver == nullptr)
            target->contextChanged();
        else if (target != nullptr)
            driver->setTarget (target);   // a restarted driver serves the window already shown
    }

    bool TabletSupport::tryRealTimeStylus()
    {
        // Nothing may escape from here, or start() would never reach the other driver.
        try
        {
            auto stylus = std::make_unique<RealtimeStylusSupport>();
            writeToLog ("RealtimeStylusSupport created");
            if (stylus->initialise (startInfo->windowHandle))
            {
                writeToLog ("RealtimeStylusSupport initialised");
                // The member is set only after success; a stylus that failed is destroyed on
                // leaving the block and detaches itself.
                driver = std::move (stylus);
                return true;
            }
            writeToLog ("RealtimeStylusSupport initialisation failed");
        }
        catch (const std::exception& e) { logAttemptException (__LINE__, e.what()); }
        catch (...)                     { logAttemptException (__LINE__, "unknown exception"); }
        return false;
    }

    bool TabletSupport::tryWinTab()
    {
        try
        {
            auto wintab = std::make_unique<WinTabSupport> (this);
            writeToLog ("WinTabSupport created");

            // Whole monitor areas, not their work areas: the tablet maps onto all of them.
            const auto& displays = juce::Desktop::getInstance().getDisplays();
            const auto box = displays.getTotalBounds (false);
            juce::Rectangle<int> mainArea;
            if (auto* main = displays.getPrimaryDisplay())
                mainArea = main->totalArea;

            // Two sizes are needed: the box around all monitors scales the pen position to desktop
            // pixels, the primary monitor scales the simulated mouse input.
            if (wintab->initialise (startInfo->windowHandle, platform::getModuleInstanceHandle(), box.getWidth(), box.getHeight(),
                                    mainArea.getWidth(), mainArea.getHeight()))
            {
                writeToLog ("Wintabsupport initialised");
                if (auto* hook = getUserMessageHook())
                    hook->addUserMessageListener (wintab.get());
                driver = std::move (wintab);
                return true;
            }
            writeToLog ("Wintabsupport initialisation failed");
        }
        catch (const std::exception& e) { logAttemptException (__LINE__, e.what()); }
        catch (...)                     { logAttemptException (__LINE__, "unknown exception"); }
        return false;
    }

    void TabletSupport::setTarget (ISizeQuery* newTarget)
    {
        // Stored even without a driver, so that a later start() can hand it over.
        target = newTarget;
        if (driver != nullptr)
            driver->setTarget (newTarget);
        else if (newTarget != nullptr)
            newTarget->contextChanged();
    }

    void TabletSupport::updateInputArea()
    {
        if (driver != nullptr)
            driver->updateInputArea();
    }

    void TabletSupport::windowActivated()
    {
        if (driver != nullptr)
            driver->windowActivated();
    }

    void TabletSupport::windowDeactivated()
    {
        if (driver != nullptr)
            driver->windowDeactivated();
    }

    bool TabletSupport::isAlternativeDriverAvailable() const noexcept
    {
        // The answer found by the last start(), not a fresh probe; false before the first one.
        return startInfo != nullptr && startInfo->alternativeDriverAvailable;
    }

    bool TabletSupport::getUseAlternateDriver()
    {
        return AppSettings::getBool ("tablet.usealternatedriver", false);
    }

    void TabletSupport::setUseAlternateDriver (bool useAlternate)
    {
        // The setting is written first because start() reads it back to choose the order. The old
        // driver is gone before the new one is tried, and before the first start() only the
        // setting changes.
        AppSettings::set ("tablet.usealternatedriver", useAlternate);
        stop();
        if (startInfo != nullptr)
            start (startInfo->peer, startInfo->windowHandle);
    }

    bool TabletSupport::isRealTimeStylusAvailable()
    {
        return platform::rts::createRealTimeStylus() != nullptr;   // released at once
    }

    bool TabletSupport::checkWinTabAvailable()
    {
        try
        {
            // The probe never opens a context, so its destructor returns early and neither touches
            // the message hook nor unloads the library, whose function table it shares with other
            // instances.
            WinTabSupport probe (this);
            return probe.isWinTabAvailable();
        }
        catch (const std::exception& e) { logAttemptException (__LINE__, e.what()); }
        catch (...)                     { logAttemptException (__LINE__, "unknown exception"); }
        return false;
    }
}
