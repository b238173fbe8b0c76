// The document of a host image: built on the message thread once every tile has come.
#include "app/hostconnection/PluginConnectionImpl.h"
#include "app/hostconnection/PluginImageObject.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/Project.h"
#include "foundation/InformationFile.h"
#include "foundation/MessageBoxes.h"
#include "foundation/XImage.h"
#include "io/XmlReader.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderTargetRegistry.h"
#include "model/sources/SourceFilter.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/Viewport2D.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    using namespace bridge;

    namespace
    {
        /** The box that tells the user the last filter could not be applied; the invocation goes on. */
        void showStyleError (int kind)
        {
            auto* layout = WindowLayout::get();
            auto* window = layout != nullptr ? layout->getMainWindow() : nullptr;
            // Kind 1 stands for a style text that cannot be had or parsed and 2 for one that the
            // object fails to load. Any other number, such as the 3 passed when there is no object
            // to receive the style, counts as an internal error.
            const juce::String reason = kind == 1 ? "Cannot extract Filter" : kind == 2 ? "Cannot apply Filter" : "Internal error";
            writeToLog ("createObjectInMessageThread: " + reason);
            // The reason is already in the log here, so with an absent or hidden window only the
            // box is dropped.
            if (window == nullptr || ! window->isShowing())
                return;
            showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont plugin",
                            TRANS ("An error occured while applying the last filter: ") + TRANS (reason),
                            TRANS ("Return to the host"));
        }

        /** The style text of the description's extra bytes; empty when it cannot be had. */
        juce::String extractStyleText (const PipeImageInfoBlock& d)
        {
            const auto n = (int) d.extra.getSize();
            // The announced length comes from the other process and sizes the unpacking below, so
            // zero, negative and oversized values are turned away before any data is read.
            if (d.styleTextLength <= 0 || d.styleTextLength > maxStyleTextBytes)
            {
                writeToLog ("createObjectInMessageThread: style text length " + juce::String (d.styleTextLength) + " refused");
                return {};
            }
            // Equal sizes mean that the bytes are the plain text. With 900 extra bytes and an
            // announced length of 900 they are read as UTF-8 directly; with 300 extra bytes and
            // the same 900 they are taken as a compressed block that unpacks to 900.
            if (n == d.styleTextLength)
            {
                writeToLog ("createObjectInMessageThread 2");
                return juce::String::fromUTF8 (static_cast<const char*> (d.extra.getData()), n);
            }
            writeToLog ("createObjectInMessageThread 3");
            return decompressBlockToText (d.extra, d.styleTextLength);
        }
    }

    void createHostImageObject (PluginConnectionImpl& bridge, const PipeImageInfoBlock& d,
                                CMM::ICCProfileImpl* hostProfile, juce::Colour background)
    {
        // The content of the main window, through which the host image comes in.
        auto* layout = WindowLayout::get();
        // The cast gives null both when there is no layout and when the main window is of another
        // type; either way the check below ends the call before anything has been changed.
        auto* window = dynamic_cast<QuillMainWindow*> (layout != nullptr ? layout->getMainWindow() : nullptr);
        auto* content = window != nullptr ? window->getContent() : nullptr;
        auto* manager = RenderManager::getInstance();
        if (content == nullptr || manager == nullptr)
        {
            writeToLog ("createObjectInMessageThread: no main window to open the host image in");
            return;
        }

        const int width = d.width, height = d.height;
        // Extra bytes in the description are what marks an invocation with a style. The flag is
        // fixed here because it decides both the loading of the style and the kind of render
        // started at the end.
        const bool withStyle = d.extra.getSize() > 0;
        {
            // The inner block keeps rendering suspended and the queue blocked while project,
            // canvas, image and style are replaced. It has to close before the render calls
            // further down, and there must be no return between blockQueue and unblockQueue, or
            // the queue would stay blocked.
            RenderSuspendGuard suspension (true, false);
            manager->blockQueue();

            // Without a fitting scale the preview runs at full size. For a 4000 x 3000 image and a
            // scale of 0.25 the target below becomes 1000 x 750.
            const float scale = CanvasResizer::computeFitPreviewScale (width, height).value_or (1.0f);
            {
                RenderTargetContextFixedImpl target (juce::roundToInt (width * scale), juce::roundToInt (height * scale), scale);
                // The registration refers to a target on the stack, so it is declared after it and
                // is therefore undone before the target is destroyed.
                const ThreadRenderTargetRegistry::Scope registration (&target);

                if (auto* connection = bridge.getConnection())
                    connection->sendImageSizeAccepted (1000);

                // The new project comes first because the canvas settings and the opened image
                // belong to it; the project is asked for again after each step and may be null.
                content->newProject (true, false);
                if (auto* project = content->getProject())
                {
                    auto& canvas = project->getCanvasSetup();
                    canvas.setBackgroundType (2);
                    canvas.setColour (background);
                }

                // The object gets its own copy of the host image, while the connection keeps the
                // received one for later callers. The factory makes the opened object a plug-in
                // image object.
                auto* object = content->openImage ({}, true, TRANS ("Image from plug-in host"), bridge.copyHostImage(),
                                                   [] { return PluginImageObjectFactory(); }, 0);

                // The canvas takes the host image's exact pixel size, with the same scale as the
                // render target above.
                if (auto* project = content->getProject())
                    project->getCanvasSetup().setSizeAndPreviewScale ({ 0, 0, width, height }, scale);

                if (object != nullptr)
                {
                    // The id is the only link from the connection back to this object:
                    // buildStyleData later looks the object up by it to make the style that goes
                    // back to the host.
                    bridge.setPluginObjectId (object->getGlobalId());
                    // The host's profile becomes the input profile only when one was sent and
                    // accepted; otherwise the source filter is left as it is.
                    if (auto* source = object->getSourceFilter(); source != nullptr && hostProfile != nullptr)
                        source->setInputProfile (hostProfile, hostProfile->getDescription());
                    if (auto* updating = dynamic_cast<IUpdateImageSizeInfo*> (object))
                        updating->updateImageSizeInfo();
                }

                if (withStyle)
                {
                    writeToLog ("createObjectInMessageThread 1");
                    const auto text = extractStyleText (d);
                    if (text.isEmpty())
                    {
                        writeToLog ("createObjectInMessageThread 4");
                        showStyleError (1);
                    }
                    else
                    {
                        writeToLog ("createObjectInMessageThread 5");
                        juce::String why;
                        auto element = parseXmlChecked (text, why);
                        // The two failures are told apart here: text that is not valid XML is
                        // reported as kind 1, a missing object as kind 3.
                        if (element == nullptr || object == nullptr)
                            showStyleError (element == nullptr ? 1 : 3);
                        else
                        {
                            // These are the attributes that buildStyleData writes. An absent
                            // attribute reads as 0, and one zero side is enough to load the style
                            // without a canvas rectangle, so 800 x 0 passes null while 800 x 600
                            // passes the rectangle.
                            const int cw = element->getIntAttribute ("canvaswidth"), ch = element->getIntAttribute ("canvasheight");
                            const juce::Rectangle<int> canvasRect (0, 0, cw, ch);
                            const bool withCanvas = cw != 0 && ch != 0;
                            if (object->loadStyleFromXml (element.get(), withCanvas ? &canvasRect : nullptr) != 0)
                                showStyleError (2);
                            // The layers are rebuilt even after a failed load, since the
                            // invocation goes on with whatever state the object has then.
                            object->rebuildLayers();
                        }
                    }
                }
            }
            manager->unblockQueue();
        }

        // From here on the queue is open again and the first suspension has ended, so the viewport
        // can show the finished document.
        auto* viewport = content->getViewport2D();
        if (viewport != nullptr)
            if (auto* toolbar = viewport->getToolbar())
                toolbar->showHostControls (viewport);
        if (viewport != nullptr)
            viewport->repaint();

        if (withStyle)
        {
            writeToLog ("createObjectInMessageThread 5");
            {
                RenderSuspendGuard suspension (true, true);
                // A render is restarted only when the user wants the program to exit after the
                // final render and the description's parameterOrigin is 1; other invocations with
                // a style take the ordinary host render.
                if (viewport != nullptr && AppSettings::getBool ("plugin.exitWhenFinalRenderFinished", false) && d.parameterOrigin == 1)
                {
                    writeToLog ("createObjectInMessageThread 6");
                    viewport->restartRenderForHost (false);
                }
                else if (viewport != nullptr)
                {
                    writeToLog ("createObjectInMessageThread 7");
                    viewport->renderForHost (false);
                }
            }
            writeToLog ("createObjectInMessageThread 8");
        }
        else
        {
            {
                RenderSuspendGuard suspension (true, true);
                writeToLog ("createObjectInMessageThread 9");
                // Without a style there is nothing to send back by itself, so only the preview is
                // refreshed and the user goes on from there.
                content->refreshPreview();
            }
            writeToLog ("createObjectInMessageThread 10");
        }
        // Both paths end here, and the connection itself sees to it that a second host image does
        // not start the timer again.
        bridge.startNotificationTimerOnce();
    }
}
