#pragma once

// Scripted tablets for the tablet drivers' tests: a real-time stylus with its cursors, an
// in-process "Wintab64.dll", and a target that records what reaches it.

#include "platform/RealTimeStylusApi.h"
#include "platform/WinTabApi.h"
#include "ui/editor/TabletContext.h"
#include <map>
#include <vector>

namespace quill::test
{
    /** A target that records every pen event. */
    struct RecordingTabletTarget : ISizeQuery
    {
        struct Event
        {
            int type;
            std::vector<int> values;
            bool eraser;
            int maxPressure, maxTiltX, maxTiltY;
        };

        void getScreenBounds (int& x, int& y, int& w, int& h) override  { x = bounds.getX(); y = bounds.getY(); w = bounds.getWidth(); h = bounds.getHeight(); }
        void handleTabletEvent (int type, const int* packet, int count, TabletContext& c) override
        {
            events.push_back ({ type, std::vector<int> (packet, packet + count), c.isEraser, c.maxPressure, c.maxTiltX, c.maxTiltY });
        }
        juce::String describeEvent (int type) override   { described.push_back (type); return {}; }
        void contextChanged() override                    { ++contextChanges; }
        void setPressureQuery (IPressureQuery*) override  {}

        juce::Rectangle<int> bounds { 100, 50, 400, 300 };
        std::vector<Event> events;
        std::vector<int> described;
        int contextChanges = 0;
    };

    //==============================================================================
    /** A real-time stylus whose tablet has the cursors the test names. */
    struct ScriptedStylus : platform::rts::IRealTimeStylus
    {
        struct Cursor { juce::String name; int id; };

        struct Tablet : platform::rts::IInkTablet
        {
            platform::rts::HRESULT getPropertyMetrics (const juce::String& guid, platform::rts::PropertyMetrics& m) override
            {
                m = {};
                if (guid == platform::rts::GUID_PACKETPROPERTY_GUID_NORMAL_PRESSURE) m.maximum = 1023;
                if (guid == platform::rts::GUID_PACKETPROPERTY_GUID_X_TILT_ORIENTATION) m.maximum = 900;
                if (guid == platform::rts::GUID_PACKETPROPERTY_GUID_Y_TILT_ORIENTATION) m.maximum = 901;
                return platform::rts::S_OK;
            }
            platform::rts::HRESULT getMaximumInputRectangle (std::shared_ptr<platform::rts::InkRectangle>& r) override
            {
                r = std::make_shared<platform::rts::InkRectangle> (platform::rts::InkRectangle { 0, 0, 30000, 20000 });
                return platform::rts::S_OK;
            }
        };

        struct InkCursor : platform::rts::IInkCursor
        {
            explicit InkCursor (Cursor c) : cursor (std::move (c)) {}
            juce::String getName() override { return cursor.name; }
            int getId() override            { return cursor.id; }
            platform::rts::HRESULT getTablet (std::shared_ptr<platform::rts::IInkTablet>& t) override { t = std::make_shared<Tablet>(); return platform::rts::S_OK; }
            Cursor cursor;
        };

        struct InkCursors : platform::rts::IInkCursors
        {
            std::vector<Cursor> list;
            int getCount() override { return (int) list.size(); }
            platform::rts::HRESULT item (int i, std::shared_ptr<platform::rts::IInkCursor>& c) override
            {
                c = std::make_shared<InkCursor> (list[(size_t) i]);
                return platform::rts::S_OK;
            }
        };

        struct Record
        {
            juce::StringArray packetDescription;
            void* window = nullptr;
            bool enabled = false, removed = false, destroyed = false;
            int queueClears = 0;
            std::vector<platform::rts::InkRectangle> inputRectangles;
            platform::rts::IStylusAsyncPlugin* plugin = nullptr;
        };

        ScriptedStylus (std::vector<Cursor> c, std::shared_ptr<Record> r) : cursors (std::move (c)), record (std::move (r)) {}
        ~ScriptedStylus() override
        {
            record->destroyed = true;
            if (record->plugin != nullptr)
                record->plugin->release();
            record->plugin = nullptr;
        }

        platform::rts::HRESULT setDesiredPacketDescription (const juce::StringArray& g) override { record->packetDescription = g; return 0; }
        platform::rts::HRESULT setHWND (void* w) override                                      { record->window = w; return 0; }
        platform::rts::HRESULT addStylusAsyncPlugin (int, platform::rts::IStylusAsyncPlugin* p) override
        {
            record->plugin = p;
            p->addRef();
            return 0;
        }
        platform::rts::HRESULT removeStylusAsyncPlugin (int, platform::rts::IStylusAsyncPlugin*& removed) override
        {
            removed = std::exchange (record->plugin, nullptr);
            record->removed = true;
            return 0;
        }
        platform::rts::HRESULT setEnabled (bool e) override { record->enabled = e; return 0; }
        platform::rts::HRESULT getStyluses (std::shared_ptr<platform::rts::IInkCursors>& out) override
        {
            auto list = std::make_shared<InkCursors>();
            list->list = cursors;
            out = list;
            return 0;
        }
        platform::rts::HRESULT setWindowInputRectangle (const platform::rts::InkRectangle& r) override { record->inputRectangles.push_back (r); return 0; }
        platform::rts::HRESULT clearStylusQueues() override { ++record->queueClears; return 0; }

        std::vector<Cursor> cursors;
        std::shared_ptr<Record> record;
    };

    /** Makes createRealTimeStylus answer a scripted stylus (or none) while it lives. */
    struct ScopedScriptedStylus
    {
        explicit ScopedScriptedStylus (bool available = true,
                                       std::vector<ScriptedStylus::Cursor> cursors = { { "Stylus", 1 }, { "Eraser", 2 }, { "Mouse", 3 } })
            : factory ([this, available, cursors]() -> std::unique_ptr<platform::rts::IRealTimeStylus>
                       {
                           ++made;
                           if (! available)
                               return nullptr;
                           return std::make_unique<ScriptedStylus> (cursors, record);
                       })
        {}

        std::shared_ptr<ScriptedStylus::Record> record = std::make_shared<ScriptedStylus::Record>();
        int made = 0;
        platform::rts::ScopedStylusFactory factory;
    };

    //==============================================================================
    /** An in-process "Wintab64.dll" over one scripted state. */
    struct ScriptedWinTab
    {
        struct State
        {
            bool servicesRunning = true, openFails = false;
            platform::wintab::LOGCONTEXTA opened;
            void* openedWindow = nullptr;
            std::map<platform::wintab::UINT, platform::wintab::PACKET> queue;   // by serial
            int queueSize = 50, enables = 0, overlaps = 0, closes = 0;
            std::vector<int> packetsGetCounts;
            int pressureMax = 1023;
        };

        static State& state() { static State s; return s; }
        static int contextToken;

        static platform::wintab::HCTX open (void* w, platform::wintab::LOGCONTEXTA* c, platform::wintab::BOOL)
        {
            if (state().openFails)
                return nullptr;
            state().opened = *c;
            state().openedWindow = w;
            return &contextToken;
        }
        static platform::wintab::UINT info (platform::wintab::UINT category, platform::wintab::UINT index, void* out)
        {
            using namespace platform::wintab;
            if (category == 0)
                return state().servicesRunning ? 1u : 0u;
            if (category == WTI_DEFCONTEXT && out != nullptr)
            {
                auto* c = static_cast<LOGCONTEXTA*> (out);
                *c = {};
                c->lcOptions = 0x0001;
                c->lcBtnDnMask = 0x7;
                c->lcInExtX = c->lcInExtY = 30000;
                return sizeof (LOGCONTEXTA);
            }
            if (category == WTI_DEVICES && out != nullptr)
            {
                auto* axis = static_cast<AXIS*> (out);
                *axis = {};
                axis->axMax = index == DVC_NPRESSURE ? state().pressureMax : 30000;
                return sizeof (AXIS);
            }
            return 0;
        }
        static platform::wintab::BOOL packet (platform::wintab::HCTX, platform::wintab::UINT serial, void* out)
        {
            auto found = state().queue.find (serial);
            if (found == state().queue.end())
                return 0;
            *static_cast<platform::wintab::PACKET*> (out) = found->second;
            state().queue.erase (state().queue.begin(), std::next (found));   // reading one drops the older ones
            return 1;
        }
        static int packetsGet (platform::wintab::HCTX, int max, void* buffer)
        {
            state().packetsGetCounts.push_back (max);
            int n = 0;
            auto* out = static_cast<platform::wintab::PACKET*> (buffer);
            while (! state().queue.empty() && n < max)
            {
                if (out != nullptr)
                    out[n] = state().queue.begin()->second;
                state().queue.erase (state().queue.begin());
                ++n;
            }
            return n;
        }
        static platform::wintab::BOOL close (platform::wintab::HCTX)                      { ++state().closes; return 1; }
        static platform::wintab::BOOL enable (platform::wintab::HCTX, platform::wintab::BOOL)  { ++state().enables; return 1; }
        static platform::wintab::BOOL overlap (platform::wintab::HCTX, platform::wintab::BOOL) { ++state().overlaps; return 1; }
        static int queueSizeGet (platform::wintab::HCTX)                                  { return state().queueSize; }
        static platform::wintab::BOOL anyBool() { return 1; }

        /** Registers the library; `missing` names one function it lacks. */
        explicit ScriptedWinTab (juce::String missing = {})
            : library ("Wintab64.dll", [missing] (const char* name) -> void*
                       {
                           const juce::String n (name);
                           if (n == missing)
                               return nullptr;
                           if (n == "WTOpenA") return reinterpret_cast<void*> (&open);
                           if (n == "WTInfoA") return reinterpret_cast<void*> (&info);
                           if (n == "WTPacket") return reinterpret_cast<void*> (&packet);
                           if (n == "WTPacketsGet") return reinterpret_cast<void*> (&packetsGet);
                           if (n == "WTClose") return reinterpret_cast<void*> (&close);
                           if (n == "WTEnable") return reinterpret_cast<void*> (&enable);
                           if (n == "WTOverlap") return reinterpret_cast<void*> (&overlap);
                           if (n == "WTQueueSizeGet") return reinterpret_cast<void*> (&queueSizeGet);
                           if (platform::wintab::getFunctionNames().contains (n)) return reinterpret_cast<void*> (&anyBool);   // never called
                           return nullptr;
                       })
        {
            state() = {};
        }

        platform::ScopedInProcessLibrary library;
    };

    inline int ScriptedWinTab::contextToken = 0;

    /** A WinTab packet. */
    inline platform::wintab::PACKET winTabPacket (int x, int y, unsigned pressure, int buttonChange = 0, unsigned status = 0,
                                                  int azimuth = 0, int altitude = 0)
    {
        platform::wintab::PACKET p;
        p.pkX = x;
        p.pkY = y;
        p.pkNormalPressure = pressure;
        p.pkButtons = (platform::wintab::DWORD) buttonChange << 16;
        p.pkStatus = status;
        p.pkOrientation = { azimuth, altitude, 0 };
        return p;
    }
}
