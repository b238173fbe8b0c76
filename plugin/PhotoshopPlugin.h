#pragma once

#include "common/QuillmontInterface.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/HostFilterAPI.h"
#include "plugin/PluginLauncher.h"

/** The host's calls of one loaded plug-in library.

    For the start call it runs the whole invocation on the host's thread: find or start the
    program, connect over the bridge, send the host image in 512 x 512 tiles, let the user work in
    the program, write the result tiles into the host's output and keep the style for repeated and
    scripted runs. The bridge's reading threads only set the flags below and fill the incoming
    queue. Every failure, cancel or abort leaves -128 in the host's result. */
namespace quill::plugin
{
    class PhotoshopPlugin : public bridge::IPipeMessageHandler
    {
    public:
        PhotoshopPlugin();
        ~PhotoshopPlugin() override;

        static PhotoshopPlugin& getInstance();

        void main (int16_t selector, void* record, intptr_t* data, int16_t* result);

        /** Shows a message box, or with $QUILLMONT_PLUGIN_BOXES=print writes
            "box <title>: <text>" to stderr instead (tests answer no boxes). */
        static void showBox (const juce::String& text, const juce::String& title, bool warning = true);

        static constexpr int connectGiveUpMs = 30000;

        // Handlers (reading threads).
        bool onCanceled (bridge::QLMConnection&, bool& deleteMessage) override;
        bool onStarted (bridge::QLMConnection&, bool& deleteMessage, bool ready) override;

    private:
        void initialiseServices();
        void cleanUp();
        void doStart();
        int waitForQLMStarted (int timeoutMs);
        bool connect();
        bool sendImageInfo (int timeoutMs);
        bool receiveResult();
        bool sendTiles (int x, int y, int width, int height, int& tileCount);
        bool sendAllTiles();
        bool writeResultToHost (const bridge::PipeTilingFinished& block);
        bool stepProgress (bool tellProgram = true);
        bool finalProgressCheck();
        void pump (int maxMs);
        void fail()  { if (result != nullptr) *result = hostUserCanceledErr; }

        // The host's rectangles, in the big-document fields when the host has them.
        void setInRect (int top, int left, int bottom, int right);
        void setOutRect (int top, int left, int bottom, int right);
        void setMaskRect (int top, int left, int bottom, int right);
        juce::Rectangle<int> getFilterRect() const;
        juce::Point<int> getImageSize() const;
        HostErr advance();

        // Scripting parameters.
        juce::MemoryBlock readLastFilterData (uint8_t& origin);
        void storeStyleData (const bridge::PipeStyleData& style);

        int16_t selector = 0;
        HostFilterRecord* record = nullptr;
        intptr_t* data = nullptr;
        int16_t* result = nullptr;

        bool parametersCalled = false, servicesStarted = false;
        bool progressOn = false, progressAllowed = false;
        int progressCounter = 5, progressTotal = 0;
        int planes = 0;
        std::unique_ptr<bridge::QLMConnection> connection;
        std::atomic<bool> started { false }, cancelled { false }, ready { true };
        bool exitFlag = false, dropping = false;
        std::vector<juce::MemoryBlock> results;   ///< the received result tiles' blocks
        std::unique_ptr<PluginLauncher> launcher;
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceServices;
    };
}
