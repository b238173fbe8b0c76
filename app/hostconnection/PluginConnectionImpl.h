#pragma once

#include "common/QuillmontInterface.h"
#include "shell/services/PluginConnection.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "platform/UserInterProcessLock.h"
#include <mutex>

namespace quill
{
    class XImage;

    /** The program's side of the bridge in plug-in mode: it owns the connection (role 0, pipe
        servers), holds the lock that tells the plug-in the program serves it, follows the state of
        the current invocation, writes the host's tiles into the target image, has the document
        built from it on the message thread, and sends the result and the style back.

        One object serves the process for all invocations; start-up registers it through
        PluginConnection::Bridge. Handlers run on the bridge's reading thread; what touches the
        document or the user interface runs on the message thread through a synchronous call that
        gives up when the connection closes or the program shuts down. */
    class PluginConnectionImpl : public PluginConnection,
                                 public bridge::IPipeMessageHandler,
                                 private juce::Timer
    {
    public:
        /** With the bridge's names (the environment's suffix appended, normally none). */
        explicit PluginConnectionImpl (bridge::BridgeNames names = bridge::BridgeNames::fromEnvironment());
        ~PluginConnectionImpl() override;

        /** The registered bridge when it is one of these, else null. */
        static PluginConnectionImpl* getImplementation() noexcept;

        //==============================================================================
        // PluginConnection
        void connect() override;
        void setStarted (bool started) override;
        PluginSessionState getState() override;
        bool cancelInvocation() override;
        void enterShuttingDownLock() override;
        void releaseLocks() override;
        void closeConnection() override;
        bool isHostConnected() override;
        void reportPreviewReady() override;
        void cancelSession() override;
        void withdrawApply() override;
        void requestReturnWithApply (int flags) override;
        void setExitWhenFinalRenderFinished (bool shouldExit) override;
        void uploadResult (const XImage& image, int x, int y, int width, int height, double scale,
                           CMM::ICCProfileImpl* profile) override;
        void sendFinalResultStyle() override;

        /** uploadResult with its answer: false when a tile could not be sent. */
        bool uploadResultChecked (const XImage& image, int x, int y, int width, int height, double scale,
                                  CMM::ICCProfileImpl* profile);

        /** Whether connect got "qlm_existance_indicator". */
        bool hasExistenceLock() const noexcept        { return existenceLock != nullptr; }

        //==============================================================================
        // IPipeMessageHandler (the reading thread)
        bool onImageSize (bridge::QLMConnection&, bool& deleteMessage, const bridge::PipeImageInfoBlock&) override;
        bool onBringToFront (bridge::QLMConnection&, bool& deleteMessage) override;
        bool onRequestStyle (bridge::QLMConnection&, bool& deleteMessage) override;
        bool onUserAbort (bridge::QLMConnection&, bool& deleteMessage) override;
        bool onTileSet (bridge::QLMConnection&, bool& deleteMessage, const bridge::PipeTile&, const bridge::QueuedPipeMessage&) override;
        bool onTilingFinished (bridge::QLMConnection&, bool& deleteMessage, const bridge::PipeTilingFinished&) override;
        bool onQueryStarted (bridge::QLMConnection&, bool& deleteMessage) override;
        bool onKeepAlive (bridge::QLMConnection&, bool& deleteMessage, const juce::MemoryBlock&) override;
        bool onStarted (bridge::QLMConnection&, bool& deleteMessage, bool ready) override;
        bool onExit (bridge::QLMConnection&, bool& deleteMessage) override;

        //==============================================================================
        /** A copy of the target image (the host's image as received so far), or null. */
        std::unique_ptr<XImage> copyHostImage() const;

        /** The size of the target image (0 x 0 without one). */
        juce::Point<int> getHostImageSize() const;

        /** The global id of the object made from the last host image. */
        void setPluginObjectId (const juce::Uuid& id);
        juce::Uuid getPluginObjectId() const;

        /** The host document's profile of the last tiling, or null. */
        CMM::ICCProfileImpl::Ptr getHostProfile() const;

        /** The style data of the current host image object (message thread); none (empty) when the
            style could not be made. */
        bridge::PipeStyleData buildStyleData();

        bool getExitFlag() const noexcept             { return exitFlag.load(); }
        bool getCancelFlag() const noexcept           { return cancelFlag.load(); }
        juce::Colour getForegroundColour() const;
        juce::Colour getBackgroundColour() const;
        int getHostColourMode() const noexcept        { return hostColourMode.load(); }
        bridge::QLMConnection* getConnection() const noexcept { return connection.get(); }

        /** What quitting means after PipeMessageExit (by default the application's own quit). */
        std::function<void()> quitAction;

        /** The largest image the program takes from the host (pixels), and the largest side. */
        static constexpr juce::int64 maxHostPixels = (juce::int64) 1 << 28;
        static constexpr int maxHostSide = 65535;

    private:
        class StartedEventTrigger;
        class ExitTimer;

        void setState (PluginSessionState s);
        bool runOnMessageThread (std::function<void()> function);
        void refuseImage (const juce::String& why);
        bool sendCancel();
        void stopAndRefreshViewport();
        void timerCallback() override;
        friend void createHostImageObject (PluginConnectionImpl&, const bridge::PipeImageInfoBlock&,
                                           CMM::ICCProfileImpl*, juce::Colour);
        void startNotificationTimerOnce();

        const bridge::BridgeNames names;
        std::unique_ptr<bridge::QLMConnection> connection;

        mutable std::mutex stateLock, startedLock, hostLock, uploadLock;
        PluginSessionState state = PluginSessionState::waitingForImage;
        bool started = false;
        std::unique_ptr<StartedEventTrigger> startedTrigger;
        std::unique_ptr<platform::UserInterProcessLock> existenceLock, shuttingDownLock;

        std::atomic<bool> cancelFlag { false }, exitFlag { false }, notificationTimerStarted { false };
        std::atomic<int> hostColourMode { bridge::hostModeRGB }, hostPlanes { 3 };
        juce::Rectangle<int> selection;
        std::unique_ptr<XImage> target;
        std::unique_ptr<bridge::PipeImageInfoBlock> description;
        int receivedTiles = 0;
        juce::Colour foreground, background;
        juce::Uuid pluginObjectId;
        CMM::ICCProfileImpl::Ptr hostProfile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginConnectionImpl)
    };

    /** Builds the document of a host image on the message thread: a fresh project with the host's
        image as "Image from plug-in host", its style of the last invocation applied, and then the
        return to the host started by itself when there was a style. */
    void createHostImageObject (PluginConnectionImpl& bridge, const bridge::PipeImageInfoBlock& description,
                                CMM::ICCProfileImpl* hostProfile, juce::Colour background);

    /** Installs the bridge's classes (host image object, host image source) into the factories. */
    void registerHostConnectionClasses();
}
