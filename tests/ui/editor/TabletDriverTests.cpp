/*
 * Runs the realtime stylus driver, the WinTab driver and the TabletSupport object that picks
 * between them against scripted system interfaces. TabletSupport reads the settings, tries one
 * driver, falls back to the other and hands its target to the one that runs. The drivers turn raw
 * packets into pixel positions and pass them to the target as tablet events; WinTab moves the
 * mouse as well. A scripted interface has to exist before the driver that uses it starts, and the
 * WinTab library has to be unloaded between set-ups because its state is shared.
 */
#include "tests/ui/editor/TabletTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "ui/editor/tablet/RealtimeStylusSupport.h"
#include "ui/editor/tablet/TabletSupport.h"
#include "ui/editor/tablet/WinTabSupport.h"
#include "core/AppProperties.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;
using namespace quill::platform;

namespace
{
    /** Every test starts with a settings store of its own and leaves no WinTab loaded. */
    class TabletTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { createAppProperties(); }
        // The properties are destroyed before their file is deleted, so no store is left that
        // still uses it.
        void TearDown() override
        {
            WinTabSupport::unloadWinTab();
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
        }

        /** The log lines the drivers wrote, in order. */
        static juce::StringArray driverLines (const LogCapture& log)
        {
            juce::StringArray out;
            // contains() is case-sensitive, which is why two spellings of the WinTab class name
            // are listed. The break adds a line once even if it matches several of the texts.
            for (auto& line : log.getLines())
                for (auto* text : { "RealtimeStylusSupport", "WinTabSupport", "Wintabsupport", "Wintab not available", "WinTab Services" })
                    if (line.contains (text))
                    {
                        // Drops the log prefix up to the first "] "; a line without that mark
                        // would come out empty.
                        out.add (line.fromFirstOccurrenceOf ("] ", false, false));
                        break;
                    }
            return out;
        }
    };

    using RtsTest = TabletTest;
    using WinTabTest = TabletTest;

    // Lays packets of six values end to end, the flat form that the plugin receives together with
    // a packet count.
    std::vector<juce::int32> packetsOf (std::initializer_list<std::array<juce::int32, 6>> packets)
    {
        std::vector<juce::int32> out;
        for (auto& p : packets)
            out.insert (out.end(), p.begin(), p.end());
        return out;
    }
}

//==============================================================================
TEST_F (TabletTest, SwitchedOffStartsNothingAndLogsNothing)
{
    AppSettings::set ("tabletsupport", false);
    ScopedScriptedStylus stylus;
    LogCapture log;
    TabletSupport support;
    support.start (nullptr, nullptr);
    EXPECT_EQ (support.getDriver(), nullptr);
    // A scripted stylus is on offer, so a count of zero shows that the setting is checked before
    // any stylus is made.
    EXPECT_EQ (stylus.made, 0);
    EXPECT_TRUE (driverLines (log).isEmpty());
    EXPECT_FALSE (support.isAlternativeDriverAvailable());
}

TEST_F (TabletTest, WithoutTabletBothDriversFailAndALaterTargetHearsOfIt)
{
    // What a Linux machine gives: no pen source for the stylus, no WinTab library.
    LogCapture log;
    TabletSupport support;
    support.start (nullptr, nullptr);
    EXPECT_EQ (support.getDriver(), nullptr);
    EXPECT_EQ (driverLines (log), juce::StringArray ({ "RealtimeStylusSupport created", "RealtimeStylusSupport initialisation failed",
                                                       "WinTabSupport created", "Wintab not available",
                                                       "Wintabsupport initialisation failed" }));
    RecordingTabletTarget target;
    support.setTarget (&target);
    // The start has already failed, so a target set now is told about it once, at once; clearing
    // the target with null tells nobody.
    EXPECT_EQ (target.contextChanges, 1);
    support.setTarget (nullptr);
    EXPECT_EQ (target.contextChanges, 1);
}

TEST_F (TabletTest, AlternateDriverIsTriedFirstAndFallsBackToTheStylus)
{
    AppSettings::set ("tablet.usealternatedriver", true);
    ScopedScriptedStylus stylus;
    LogCapture log;
    TabletSupport support;
    support.start (nullptr, nullptr);
    ASSERT_NE (dynamic_cast<RealtimeStylusSupport*> (support.getDriver()), nullptr);
    EXPECT_EQ (driverLines (log), juce::StringArray ({ "WinTabSupport created", "Wintab not available", "Wintabsupport initialisation failed",
                                                       "RealtimeStylusSupport created", "RealtimeStylusSupport initialised",
                                                       "Wintab not available" }));   // the check for the settings page
    EXPECT_FALSE (support.isAlternativeDriverAvailable());
}

TEST_F (TabletTest, SwitchingToTheAlternateDriverRewritesRestartsAndKeepsTheTarget)
{
    ScopedScriptedStylus stylus;
    ScriptedWinTab wintab;
    TabletSupport support;
    RecordingTabletTarget target;
    support.setTarget (&target);
    support.start (nullptr, nullptr);
    ASSERT_NE (dynamic_cast<RealtimeStylusSupport*> (support.getDriver()), nullptr);
    EXPECT_TRUE (support.isAlternativeDriverAvailable());   // WinTab would work too

    // Opened only now, so that the first line comes from the restart and not from the start above.
    LogCapture log;
    // One call stores the setting, destroys the running driver and brings up the other with the
    // same target, without another start() by the caller.
    support.setUseAlternateDriver (true);
    EXPECT_TRUE (AppSettings::getBool ("tablet.usealternatedriver", false));
    // The record outlives the scripted stylus, so it can still be read after the driver has let go
    // of it.
    EXPECT_TRUE (stylus.record->destroyed);
    auto* driver = dynamic_cast<WinTabSupport*> (support.getDriver());
    ASSERT_NE (driver, nullptr);
    EXPECT_EQ (driverLines (log)[0], "WinTabSupport created");
    EXPECT_EQ (driver->getTarget(), &target);
    EXPECT_EQ (UserMessageHub::forPeer (nullptr).getNumListeners(), 1);
    EXPECT_TRUE (support.isAlternativeDriverAvailable());   // the stylus would work too

    support.stop();
    // Stopping has to undo both things the WinTab driver set up: its listener on the message hub
    // and its open context.
    EXPECT_EQ (UserMessageHub::forPeer (nullptr).getNumListeners(), 0);
    EXPECT_EQ (ScriptedWinTab::state().closes, 1);
}

//==============================================================================
TEST_F (RtsTest, SetUpAsksForSixPropertiesAndKeepsOnlyPenCursors)
{
    ScopedScriptedStylus stylus;
    int window = 0;
    {
        // The inner block ends the driver's life, after which the plugin must be reported as
        // removed.
        RealtimeStylusSupport driver;
        ASSERT_TRUE (driver.initialise (&window));
        EXPECT_EQ (stylus.record->packetDescription.size(), 6);
        EXPECT_EQ (stylus.record->packetDescription[0], rts::GUID_PACKETPROPERTY_GUID_X);
        EXPECT_EQ (stylus.record->packetDescription[5], rts::GUID_PACKETPROPERTY_GUID_PACKET_STATUS);
        EXPECT_EQ (stylus.record->window, &window);
        EXPECT_TRUE (stylus.record->enabled);
        ASSERT_EQ (driver.getCursors().size(), 2u);   // "Mouse" is not a pen
        EXPECT_EQ (driver.getCursors().count (3), 0u);
        EXPECT_EQ (driver.getCursors().at (1)->maximumInput.right, 30000);

        int interest = 0;
        driver.getPlugin()->dataInterest (interest);
        EXPECT_EQ (interest, 0x381);
        void* answered = nullptr;
        EXPECT_EQ (driver.getPlugin()->queryInterface (rts::IID_IStylusAsyncPlugin, &answered), rts::S_OK);
        EXPECT_EQ (answered, driver.getPlugin());
        // A successful query adds a reference, by the rules of COM, and this gives it back. The
        // two failing queries below add none.
        driver.getPlugin()->release();
        EXPECT_EQ (driver.getPlugin()->queryInterface ("{00000000-0000-0000-0000-000000000001}", &answered), rts::E_NOINTERFACE);
        EXPECT_EQ (driver.getPlugin()->queryInterface (rts::IID_IUnknown, nullptr), rts::E_POINTER);
    }
    EXPECT_TRUE (stylus.record->removed);
}

TEST_F (RtsTest, PacketsAreForwardedInPixelsWithoutRepeatsAndOnlyToATarget)
{
    ScopedScriptedStylus stylus;
    RealtimeStylusSupport driver;
    ASSERT_TRUE (driver.initialise (nullptr));
    auto* plugin = driver.getPlugin();
    // The second field is the cursor: 1 and 2 are pens, 3 is the mouse that set-up left out. The
    // third tells whether the eraser end is in use.
    const rts::StylusInfo pen { 1, 1, false };

    // No target: dropped without a word.
    const auto one = packetsOf ({ { 2540, 0, 500, 10, 20, 1 } });
    plugin->packets (pen, 1, 6, one.data());

    RecordingTabletTarget target;   // at (100, 50)
    driver.setTarget (&target);
    ASSERT_EQ (stylus.record->inputRectangles.size(), 1u);
    EXPECT_EQ (stylus.record->inputRectangles[0].right, 500);

    plugin->packets (pen, 1, 6, one.data());
    ASSERT_EQ (target.events.size(), 1u);
    // Positions come in hundredths of a millimetre: 2540 is one inch, or 96 pixels, so x is 100 +
    // 96 = 196, and y stays at the target's own 50.
    EXPECT_EQ (target.events[0].values, std::vector<int> ({ 196, 50, 500, 10, 20, 1 }));
    EXPECT_EQ (target.events[0].type, ISizeQuery::packetsEvent);
    EXPECT_EQ (target.events[0].maxPressure, 1023);
    EXPECT_EQ (target.events[0].maxTiltX, 900);
    EXPECT_EQ (target.events[0].maxTiltY, 901);

    struct Case { std::vector<juce::int32> packets; size_t forwarded; };
    // A packet at the position of the one before it is dropped even when its pressure differs.
    // This holds within one call only: the second row begins at the point where the first ended,
    // and still all three of its packets are forwarded.
    const Case cases[] = {
        { packetsOf ({ { 100, 100, 1, 0, 0, 0 }, { 100, 100, 2, 0, 0, 0 }, { 100, 100, 3, 0, 0, 0 } }), 1 },
        { packetsOf ({ { 100, 100, 1, 0, 0, 0 }, { 200, 100, 2, 0, 0, 0 }, { 300, 100, 3, 0, 0, 0 } }), 3 },
        { packetsOf ({ { 100, 100, 1, 0, 0, 0 }, { 200, 100, 2, 0, 0, 0 }, { 200, 100, 3, 0, 0, 0 } }), 2 },
    };
    for (const auto& c : cases)
    {
        target.events.clear();
        // The plugin gets the packet count and the total length, here 18 / 3 = 6 values for each
        // packet.
        plugin->packets (pen, 3, (int) c.packets.size(), c.packets.data());
        ASSERT_EQ (target.events.size(), c.forwarded);
        for (size_t i = 1; i < target.events.size(); ++i)
            EXPECT_LT (target.events[i - 1].values[0], target.events[i].values[0]);   // in buffer order
    }

    // A mouse on the tablet is nobody's pen.
    target.events.clear();
    plugin->packets ({ 1, 3, false }, 1, 6, one.data());
    EXPECT_TRUE (target.events.empty());
}

TEST_F (RtsTest, PenDownAndUpCarryFourValuesTheEraserAndClearTheQueues)
{
    ScopedScriptedStylus stylus;
    RealtimeStylusSupport driver;
    ASSERT_TRUE (driver.initialise (nullptr));
    RecordingTabletTarget target;
    driver.setTarget (&target);
    // 254 is a tenth of an inch, 9.6 pixels, rounded to 10; 508 gives 19.2, rounded to 19. Of the
    // six values a pen-down passes on the first four.
    const auto p = packetsOf ({ { 254, 508, 300, 40, 50, 1 } });

    driver.getPlugin()->stylusDown ({ 1, 2, true }, 6, p.data());
    driver.getPlugin()->stylusUp ({ 1, 2, true }, 6, p.data());
    ASSERT_EQ (target.events.size(), 2u);
    EXPECT_EQ (target.events[0].type, ISizeQuery::penDownEvent);
    EXPECT_EQ (target.events[1].type, ISizeQuery::penUpEvent);
    // The window of a pen-down is the main window's (none here: the origin).
    EXPECT_EQ (target.events[0].values, std::vector<int> ({ 10, 19, 300, 40 }));
    EXPECT_TRUE (target.events[0].eraser);
    EXPECT_EQ (stylus.record->queueClears, 1);
    EXPECT_EQ (target.described, std::vector<int> ({ ISizeQuery::penDownEvent, ISizeQuery::penUpEvent }));
}

TEST_F (RtsTest, OneCallForwardsAtMostAHundredThousandPackets)
{
    ScopedScriptedStylus stylus;
    RealtimeStylusSupport driver;
    ASSERT_TRUE (driver.initialise (nullptr));
    RecordingTabletTarget target;
    driver.setTarget (&target);
    constexpr int count = RealtimeStylusSupport::maxPacketsPerCall + 5;
    std::vector<juce::int32> buffer ((size_t) count * 3);
    // A step of 30 is 30 * 96 / 2540 = 1.13 pixels, so no two neighbours round to the same pixel
    // and none is dropped as a repeat. What holds packets back here is the limit alone.
    for (int i = 0; i < count; ++i)
        buffer[(size_t) i * 3] = i * 30;
    driver.getPlugin()->packets ({ 1, 1, false }, count, (int) buffer.size(), buffer.data());
    EXPECT_EQ (target.events.size(), (size_t) RealtimeStylusSupport::maxPacketsPerCall);
    EXPECT_EQ (target.events.back().values.size(), 3u);
}

TEST_F (RtsTest, JucePenSamplesBecomeHimetricPackets)
{
    // The way back from pixels: 196 - 100 = 96 pixels become 2540, and 60 - 50 = 10 become 264.6,
    // rounded to 265. Tilt is scaled by 900, so 0.25 gives 225.
    const auto packet = rts::packetFromPen ({ 196.0f, 60.0f }, { 100, 50 }, 0.5f, -1.0f, 0.25f, true);
    EXPECT_EQ (packet, std::vector<juce::int32> ({ 2540, 265, 512, -900, 225, 1 }));
}

//==============================================================================
TEST_F (WinTabTest, SetUpOpensTheContextAsTheDriverNeedsIt)
{
    ScriptedWinTab wintab;
    int window = 0;
    WinTabSupport driver (nullptr);
    ASSERT_TRUE (driver.initialise (&window, 0xbeef, 1920, 1080, 1920, 1080));
    const auto& c = ScriptedWinTab::state().opened;
    // The id passed to initialise ends up in the context's name, written in hexadecimal.
    EXPECT_STREQ (c.lcName, "QLM tablet beef");
    EXPECT_EQ (c.lcOptions, 0x0007u);
    EXPECT_EQ (c.lcPktData, 0x15C2u);
    EXPECT_EQ (c.lcMoveMask, 0x15C2u);
    EXPECT_EQ (c.lcPktMode, 0x40u);
    EXPECT_EQ (c.lcBtnUpMask, c.lcBtnDnMask);
    // Positions are asked for on a scale of 10000 on both axes, whatever the tablet's own
    // resolution, and the driver scales them to the screen.
    EXPECT_EQ (c.lcOutExtX, 10000);
    EXPECT_EQ (c.lcOutExtY, 10000);
    EXPECT_EQ (ScriptedWinTab::state().openedWindow, &window);
    EXPECT_EQ (driver.getQueueSize(), 50);
    EXPECT_EQ (ScriptedWinTab::state().enables, 1);
    EXPECT_EQ (ScriptedWinTab::state().overlaps, 1);
}

TEST_F (WinTabTest, MissingPiecesFailTheSetUpWithTheirLogLine)
{
    struct Case { juce::String missingFunction; bool servicesRunning, openFails; const char* line; };
    const Case cases[] = {
        { "WTPacketsGet", true, false, "Wintab not available" },
        { {}, false, false, "WinTab Services Not Available." },
        { {}, true, true, nullptr },   // a refused context is no tablet, not success
    };
    for (const auto& c : cases)
    {
        ScriptedWinTab wintab (c.missingFunction);
        ScriptedWinTab::state().servicesRunning = c.servicesRunning;
        ScriptedWinTab::state().openFails = c.openFails;
        LogCapture log;
        TabletSupport owner;
        owner.start (nullptr, nullptr);   // gives the owner its hook; nothing starts (no stylus)
        owner.stop();
        // Starting the owner has already tried the library; unloading it makes the driver below go
        // through loading and checking again.
        WinTabSupport::unloadWinTab();
        WinTabSupport driver (&owner);
        EXPECT_FALSE (driver.initialise (nullptr, 1, 1920, 1080, 1920, 1080)) << c.missingFunction;
        if (c.line != nullptr)
            EXPECT_TRUE (log.contains (c.line));
        // A set-up that fails must not leave a listener on the message hub.
        EXPECT_EQ (UserMessageHub::forPeer (nullptr).getNumListeners(), 0);
        // Done while this row's scripted library still exists, before the next row installs
        // another.
        WinTabSupport::unloadWinTab();
    }
}

TEST_F (WinTabTest, PacketsMoveTheMouseAndReachTheTargetWhenTheyChange)
{
    ScriptedWinTab wintab;
    std::vector<MouseInput> inputs;
    const ScopedInputSink sink ([&] (const MouseInput& i) { inputs.push_back (i); });
    WinTabSupport driver (nullptr);
    ASSERT_TRUE (driver.initialise (nullptr, 1, 1920, 1080, 1920, 1080));
    RecordingTabletTarget target;
    driver.setTarget (&target);
    auto& queue = ScriptedWinTab::state().queue;
    // A WT_PACKET message carries the serial number in one argument and the context in the other;
    // the driver fetches the packet from the queue by that serial.
    auto send = [&] (wintab::UINT serial) { return driver.handleMessage (wintab::WT_PACKET, serial, (juce::pointer_sized_int) driver.getContext()); };

    // Across, 5000 * 1920 / 10000 = 960. The tablet counts y upwards and the screen downwards, so
    // 2500 becomes 1080 - 270 = 810.
    queue[1] = winTabPacket (5000, 2500, 400, wintab::TBN_DOWN, 0, 900, 450);
    queue[2] = winTabPacket (5000, 2500, 400, wintab::TBN_DOWN, 0, 900, 450);   // the same values again
    queue[3] = winTabPacket (6000, 2500, 500, wintab::TBN_NONE, wintab::TPS_INVERT);
    queue[4] = winTabPacket (6000, 2500, 0, wintab::TBN_UP, wintab::TPS_INVERT);
    for (wintab::UINT s = 1; s <= 4; ++s)
        EXPECT_TRUE (send (s));

    ASSERT_EQ (inputs.size(), 4u);   // every packet read moves the mouse
    // Mouse input spans 0 to 65535 over the screen: 960 * 65535 / 1920 = 32767.5 rounds up to
    // 32768, and 810 * 65535 / 1080 = 49151.25 rounds down to 49151.
    EXPECT_EQ (inputs[0].dx, 32768);
    EXPECT_EQ (inputs[0].dy, 49151);
    // The flags follow the packet's button state: TBN_DOWN gives 0x8002, TBN_NONE 0x8001 and
    // TBN_UP 0x8004.
    EXPECT_EQ (inputs[0].flags, 0x8002u);
    EXPECT_EQ (inputs[2].flags, 0x8001u);
    EXPECT_EQ (inputs[3].flags, 0x8004u);

    ASSERT_EQ (target.events.size(), 3u);   // the repeat reaches the target once
    EXPECT_EQ (target.events[0].type, ISizeQuery::penDownEvent);
    EXPECT_EQ (std::vector<int> (target.events[0].values.begin(), target.events[0].values.begin() + 5),
               std::vector<int> ({ 960, 810, 400, 900, 450 }));
    EXPECT_EQ (target.events[0].values.size(), 6u);
    EXPECT_FALSE (target.events[0].eraser);
    EXPECT_EQ (target.events[0].maxPressure, 1023);
    // No tilt maxima: the target turns the orientation into no tilt, never into infinity.
    EXPECT_EQ (target.events[0].maxTiltX, 0);
    EXPECT_EQ (target.events[0].maxTiltY, 0);
    EXPECT_EQ (target.events[1].type, ISizeQuery::packetsEvent);
    EXPECT_TRUE (target.events[1].eraser);
    EXPECT_EQ (target.events[2].type, ISizeQuery::penUpEvent);

    EXPECT_FALSE (driver.handleMessage (0x0200, 0, 0));
    EXPECT_TRUE (driver.handleMessage (wintab::WT_CSRCHANGE, 0, 0));
}

TEST_F (WinTabTest, ProximityEmptiesTheQueueSoAnOldSerialReadsNothing)
{
    ScriptedWinTab wintab;
    std::vector<MouseInput> inputs;
    const ScopedInputSink sink ([&] (const MouseInput& i) { inputs.push_back (i); });
    WinTabSupport driver (nullptr);
    ASSERT_TRUE (driver.initialise (nullptr, 1, 1920, 1080, 1920, 1080));
    RecordingTabletTarget target;
    driver.setTarget (&target);
    auto& state = ScriptedWinTab::state();
    state.queue[7] = winTabPacket (100, 100, 10);
    state.queue[8] = winTabPacket (200, 100, 20);

    EXPECT_TRUE (driver.handleMessage (wintab::WT_PROXIMITY, 0, 0));
    // One more than the queue size of 50, so a single call is enough to empty a full queue.
    EXPECT_EQ (state.packetsGetCounts, std::vector<int> ({ 51 }));
    EXPECT_TRUE (driver.handleMessage (wintab::WT_PACKET, 7, (juce::pointer_sized_int) driver.getContext()));
    EXPECT_TRUE (inputs.empty());
    EXPECT_TRUE (target.events.empty());

    state.queue[9] = winTabPacket (100, 100, 10);
    state.queue[10] = winTabPacket (200, 100, 77);
    // The newest packet's pressure is returned and the waiting packets are used up with it, so the
    // second call finds nothing and gives 0.
    EXPECT_EQ (driver.getPressure(), 77.0f);
    EXPECT_EQ (driver.getPressure(), 0.0f);
}

// Dividing by zero and a result beyond int both give -1. The product 2^30 * 4 needs more than 32
// bits on the way; halved it is 2^31, just too large for int, while -2^31 is the smallest int and
// passes. Halves go outwards on both sides: 32767.5 becomes 32768 and -32767.5 becomes -32768.
TEST (MulDiv, RoundsHalvesAwayFromZeroInSixtyFourBits)
{
    struct Case { int a, b, c, expected; };
    const Case cases[] = { { 960, 65535, 1920, 32768 }, { 810, 65535, 1080, 49151 }, { 5000, 1920, 10000, 960 },
                           { -960, 65535, 1920, -32768 }, { 1, 1, 0, -1 }, { 1 << 30, 4, 2, -1 }, { -(1 << 30), 4, 2, std::numeric_limits<int>::min() } };
    for (const auto& c : cases)
        EXPECT_EQ (platform::mulDiv (c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}
