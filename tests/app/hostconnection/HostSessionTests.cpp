// Whole host invocations against the scripted plug-in side (a second process): the real main
// window in plug-in mode builds the host image's document, the frame's host buttons return the
// result, a stored style is applied and returned by itself.
#include "app/hostconnection/PluginConnectionImpl.h"
#include "app/hostconnection/PluginImageObject.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/InformationFile.h"
#include "foundation/XImage.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "model/sources/SourceFilter.h"
#include "styledb/StyleHistoryMgr.h"
#include "tests/kit/BridgePeerProcess.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // Searches depth first and returns the first button whose component name matches, which
        // need not be its visible text. Each child is tested before its own children. The
        // component tree keeps ownership, and null means that no such button exists at any depth.
        juce::Button* findButton (juce::Component& root, const juce::String& name)
        {
            for (auto* child : root.getChildren())
            {
                if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getName() == name)
                    return b;
                if (auto* found = findButton (*child, name))
                    return found;
            }
            return nullptr;
        }

        /** The peer's pattern colour of a pixel (RGB, 3 planes), as the peer writes it. */
        juce::uint8 patternByte (int x, int y, int plane)   { return (juce::uint8) ((x * 7 + y * 3 + plane * 50) & 0xff); }
    }

    struct HostSessionTest : MainWindowTest
    {
        // The suffix is handed to the peer as well, so both processes build the same bridge names,
        // while the process part keeps parallel test runs apart.
        HostSessionTest()
            : suffix (bridgeSuffixForThisProcess() + "_session"), program (bridge::BridgeNames::withSuffix (suffix))
        {
            AppFlags::pluginMode = true;
            registerHostConnectionClasses();
            // Quitting is only counted here, so the test process goes on and can check how often
            // it was asked for.
            program.quitAction = [this] { ++quits; };
        }

        ~HostSessionTest() override
        {
            // Renderings are aborted before the connection closes and while the members still
            // exist. Asking for the instance without creating it avoids building a render manager
            // just for the teardown.
            if (auto* manager = RenderManager::getInstanceWithoutCreating())
                manager->abortAll();
            program.closeConnection();
        }

        void start()
        {
            // The window comes first and the started announcement last, so a host that reacts to
            // the announcement finds an open window and a connected bridge.
            open();
            program.connect();
            program.setStarted (true);
        }

        bool startPeer (BridgePeerProcess& peer, juce::StringArray extra)
        {
            // Each peer describes a 1000 x 600 RGB image and writes its output to the same two
            // files, so a later run in a test can replace what an earlier one left there. The
            // extra arguments follow the common ones.
            juce::StringArray args { "--script", "invoke", "--width", "1000", "--height", "600", "--mode", "3", "--planes", "3",
                                     "--out", folder.getChildFile ("result.raw").getFullPathName(),
                                     "--style-out", folder.getChildFile ("style.bin").getFullPathName() };
            args.addArray (extra);
            return peer.start (args, suffix);
        }

        // Returns the object only if the current variation holds exactly one and it is of the host
        // image class. A missing project, a leftover object or a second one all give null.
        Object* hostObject()
        {
            auto* variation = content().getProject() != nullptr ? content().getProject()->getCurrentVariation() : nullptr;
            if (variation == nullptr || variation->getNumObjects() != 1)
                return nullptr;
            auto* object = variation->getObject (0);
            return object != nullptr && object->getClassName() == "PluginImageObject" ? object : nullptr;
        }

        // The message loop keeps running while the peer works, because the program needs this
        // thread to answer it; waiting in finish() from the start would block both sides. On a
        // time-out it returns false and leaves lines as they were.
        bool peerEnded (BridgePeerProcess& peer, juce::StringArray& lines, int ms = 60000)
        {
            if (! runMessageLoopUntil ([&] { return ! peer.isRunning(); }, ms))
                return false;
            lines = peer.finish (1000);
            return true;
        }

        // The order of the members matters. suffix is read to construct program, so it must stand
        // before it. On destruction, registration goes before program and dialogs before script,
        // so neither refers to something already gone.
        juce::String suffix;
        juce::File folder = makeTempFolder ("host");
        ScriptedDialogService script;
        ScopedDialogService dialogs { script };
        PluginConnectionImpl program;
        PluginConnection::Bridge::Scoped registration { program };
        std::atomic<int> quits { 0 };
    };

    TEST_F (HostSessionTest, HostImageDocumentApplyReturnsTheResultAndAStoredStyleComesBackByItself)
    {
        LogCapture log;
        start();

        // 1. A first invocation: the host image opens in a fresh project; Apply sends it back.
        BridgePeerProcess first { QUILL_BRIDGE_PEER };
        ASSERT_TRUE (startPeer (first, { "--wait-started" }));
        // The log line is the signal that the document has been built on the message thread; the
        // object and canvas are read only after it.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return log.contains ("createObjectInMessageThread 10"); }, 30000));
        auto* object = hostObject();
        ASSERT_NE (object, nullptr);
        EXPECT_EQ (object->getName(), "Image from plug-in host");
        EXPECT_EQ (object->getObjectTraits(), 0x6000);
        EXPECT_EQ (object->getGraphManager()->getSourceFilter()->getTypeIndex(), 101);
        EXPECT_EQ (content().getProject()->getCanvasSetup().getWidth(), 1000);
        EXPECT_EQ (content().getProject()->getCanvasSetup().getHeight(), 600);
        EXPECT_EQ (content().getProject()->getCanvasSetup().getColour(), juce::Colour (10, 20, 30));
        EXPECT_EQ (program.getHostImageSize(), juce::Point<int> (1000, 600));
        auto host = program.copyHostImage();
        // The bottom right pixel lies in the last part of the image to be filled. Its planes are
        // (999 x 7 + 599 x 3 + plane x 50) & 0xff, which is 0x56, 0x88 and 0xba, so the pixel is
        // 0xff5688ba.
        EXPECT_EQ (host->getLine (599)[999], 0xff000000u | ((juce::uint32) patternByte (999, 599, 0) << 16)
                                             | ((juce::uint32) patternByte (999, 599, 1) << 8) | patternByte (999, 599, 2));

        juce::Component* frame = content().getViewportFrame();
        ASSERT_NE (frame, nullptr);
        auto* apply = findButton (*frame, "Apply");
        ASSERT_NE (apply, nullptr);
        // A built document is not enough for a click: the session has to be in progress and the
        // button both visible and enabled.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return program.getState() == PluginSessionState::invocationInProgress && apply->isShowing()
                                                        && apply->isEnabled(); }, 30000));
        EXPECT_TRUE (findButton (*frame, "Apply & Exit")->isShowing());
        EXPECT_TRUE (findButton (*frame, "Cancel")->isShowing());

        const int historyBefore = StyleHistoryMgr::getInstance()->getEntries().size();
        // triggerClick() only posts the click. It takes effect once the message loop runs again,
        // which happens inside peerEnded().
        apply->triggerClick();
        juce::StringArray lines;
        ASSERT_TRUE (peerEnded (first, lines)) << "the result did not come";
        const auto text = lines.joinIntoString ("\n");
        EXPECT_TRUE (lines.contains ("got PipeMessageTilingStarted 0,0,1000,600")) << text;
        // The byte count is that of a full tile, 512 x 512 x 3 = 786432, and stays the same for
        // the smaller edge tile. The last tile covers 1000 - 512 = 488 by 600 - 512 = 88 pixels.
        EXPECT_TRUE (lines.contains ("got tile 0 0,0 512x512 bytes 786432")) << text;
        EXPECT_TRUE (lines.contains ("got tile 3 512,512 488x88 bytes 786432")) << text;
        EXPECT_TRUE (lines.contains ("got PipeMessageTilingFinished after 4 tiles")) << text;
        EXPECT_TRUE (text.contains ("got PipeMessageFinalRenderingFinished exit 0 style")) << text;
        EXPECT_EQ (program.getState(), PluginSessionState::resultSent);
        EXPECT_EQ (StyleHistoryMgr::getInstance()->getEntries().size(), historyBefore + 1);   // with its thumbnail

        // (The pixels of the result are checked end to end, tests/app/hostconnection/plugin_end_to_end.sh.)
        juce::MemoryBlock result;
        ASSERT_TRUE (folder.getChildFile ("result.raw").loadFileAsData (result));
        EXPECT_EQ (result.getSize(), (size_t) 1000 * 600 * 3);

        // The style came with the canvas size at the preview scale (fitted to the viewport: the
        // host image is larger than it); it went into the style history.
        juce::MemoryBlock style;
        ASSERT_TRUE (folder.getChildFile ("style.bin").loadFileAsData (style));
        // The block starts with eight bytes of header, of which the first four hold the length of
        // the text in little-endian order. The check also keeps size - 8 below from wrapping
        // around in unsigned arithmetic.
        ASSERT_GT (style.getSize(), 8u);
        const int textLength = (int) juce::ByteOrder::littleEndianInt (style.getData());
        const juce::MemoryBlock compressed (static_cast<const char*> (style.getData()) + 8, style.getSize() - 8);
        const auto xml = decompressBlockToText (compressed, textLength);
        auto& shown = content().getProject()->getCanvasSetup();
        // The scale has to be below 1 for the next check to mean anything; at 1 the scaled width
        // would equal the full 1000.
        EXPECT_LT (shown.getPreviewScale(), 1.0f);
        EXPECT_TRUE (xml.contains ("canvaswidth=\"" + juce::String (juce::roundToInt (shown.getScaledWidth())) + "\"")) << xml.substring (0, 300);
        EXPECT_TRUE (xml.contains ("complexFilter")) << xml.substring (0, 300);

        // 2. Again with that style, from the host's last-filter command and the exit setting: it is
        //    applied and returned by itself with the exit flag; the program quits after Exit.
        const auto stored = folder.getChildFile ("stored.bin");
        // The next peer gets style.bin as its output file again, so its input has to be a separate
        // copy.
        folder.getChildFile ("style.bin").copyFileTo (stored);
        program.setExitWhenFinalRenderFinished (true);
        BridgePeerProcess second { QUILL_BRIDGE_PEER };
        ASSERT_TRUE (startPeer (second, { "--style", stored.getFullPathName(), "--origin", "1" }));
        // The first run left the state at resultSent. Seeing previewPending in between proves that
        // the later resultSent belongs to this invocation. No button is clicked from here on.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return program.getState() == PluginSessionState::previewPending; }, 20000));
        ASSERT_TRUE (peerEnded (second, lines));
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("exit 1 style")) << lines.joinIntoString ("\n");
        EXPECT_TRUE (log.contains ("createObjectInMessageThread 6"));
        EXPECT_EQ (program.getState(), PluginSessionState::resultSent);
        // The quit may come some time after the peer has ended, so it is waited for and not
        // checked at once.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return quits.load() == 1; }, 5000));

        // 3. A scripted one (origin 0) returns with the flag clear; the plain XML without canvas
        //    attributes is applied as well.
        const auto plain = folder.getChildFile ("plain.xml");
        plain.replaceWithText (xml.replace ("canvaswidth=\"1000\"", "").replace ("canvasheight=\"600\"", ""));
        BridgePeerProcess third { QUILL_BRIDGE_PEER };
        ASSERT_TRUE (startPeer (third, { "--plain-style", plain.getFullPathName(), "--origin", "0" }));
        ASSERT_TRUE (peerEnded (third, lines));
        // The exit setting is still on from part 2, so the cleared flag shows that the setting
        // alone does not decide it.
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("exit 0 style")) << lines.joinIntoString ("\n");
        EXPECT_TRUE (log.contains ("createObjectInMessageThread 2"));
        EXPECT_TRUE (log.contains ("createObjectInMessageThread 7"));

        // 4. Style bytes that do not inflate: "Cannot extract Filter", and the result still goes back.
        program.setExitWhenFinalRenderFinished (false);
        const auto broken = folder.getChildFile ("broken.bin");
        juce::MemoryOutputStream junk;
        // The header is well formed: a text length of 500 and 16 bytes to follow, which do follow.
        // The failure therefore comes from the contents and not from a short or inconsistent
        // block.
        junk.writeInt (500);
        junk.writeInt (16);
        junk.writeRepeatedByte (0x5a, 16);
        broken.replaceWithData (junk.getData(), junk.getDataSize());
        // Forgets the earlier dialogs, so that a box found below was shown during this invocation.
        script.clear();
        BridgePeerProcess fourth { QUILL_BRIDGE_PEER };
        ASSERT_TRUE (startPeer (fourth, { "--style", broken.getFullPathName(), "--origin", "1" }));
        // The peer can only end if the error box is answered by the scripted service, since nobody
        // clicks here.
        ASSERT_TRUE (peerEnded (fourth, lines));
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("got PipeMessageFinalRenderingFinished")) << lines.joinIntoString ("\n");
        bool boxShown = false;
        // Looks through all calls, because other boxes may have been shown too. Title, message
        // ending and button must match in the same call.
        for (auto& call : script.getCalls())
            if (call.title == "Quillmont plugin" && call.message.endsWith ("Cannot extract Filter") && call.buttons.contains ("Return to the host"))
                boxShown = true;
        EXPECT_TRUE (boxShown);
        EXPECT_TRUE (log.contains ("createObjectInMessageThread 4"));
    }

    TEST_F (HostSessionTest, CancelSendsCanceledAndALostHostRefusesTheReturn)
    {
        LogCapture log;
        start();
        BridgePeerProcess peer { QUILL_BRIDGE_PEER };
        ASSERT_TRUE (startPeer (peer, {}));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return log.contains ("createObjectInMessageThread 10"); }, 30000));
        juce::Component* frame = content().getViewportFrame();
        auto* cancel = findButton (*frame, "Cancel");
        ASSERT_NE (cancel, nullptr);
        // As with Apply, the button is used only once the session is in progress and the button is
        // enabled.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return program.getState() == PluginSessionState::invocationInProgress && cancel->isEnabled(); }, 30000));
        cancel->triggerClick();
        juce::StringArray lines;
        ASSERT_TRUE (peerEnded (peer, lines));
        EXPECT_TRUE (lines.contains ("got PipeMessageCanceled")) << lines.joinIntoString ("\n");
        // The peer writes this text when a complete set of tiles has arrived, so its absence shows
        // that no finished result followed the cancel.
        EXPECT_FALSE (lines.joinIntoString ("\n").contains ("TilingFinished after"));
        EXPECT_EQ (program.getState(), PluginSessionState::cancelled);

        // The plug-in is gone: the viewport refuses to return and says why.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! program.isHostConnected(); }, 5000));
        // Cleared so that the last call belongs to renderForHost(). The check for an empty list
        // must come before back(), which is undefined on an empty container.
        script.clear();
        content().getViewport2D()->renderForHost (false);
        ASSERT_FALSE (script.getCalls().empty());
        EXPECT_TRUE (script.getCalls().back().message.startsWith ("The host is not connected."));
    }
}
