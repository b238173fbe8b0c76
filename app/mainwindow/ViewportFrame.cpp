/*
 * Switches one area between the guide, the viewport frame and nothing. setMode() records the mode,
 * shows or hides the two children and then asks for a refresh of the command states.
 * updateCommandInfo() works out Render and the zooms from that same mode and frame.
 */
#include "app/mainwindow/ViewportFrame.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/CommandStateRefresher.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"

namespace quill
{
    ViewportFrame::ViewportFrame()
    {
        addChildComponent (help);
    }

    ViewportFrame::~ViewportFrame() = default;

    void ViewportFrame::setMode (int newMode)
    {
        // Replaced before the comparison below, so asking for the guide in plug-in mode while the
        // viewport is up counts as no change.
        if (newMode == guide && isPluginMode())
            newMode = viewport;
        if (newMode == mode)
            return;
        mode = newMode;
        if (mode == guide)
        {
            help.setVisible (true);
            help.showGuide();
        }
        else
            help.setVisible (false);
        if (viewportFrame != nullptr)
            viewportFrame->setVisible (mode == viewport);
        CommandStateRefresher::refresh();      // Render, the zooms and the guide's tick follow the mode
    }

    void ViewportFrame::setHelpModeAuto()
    {
        if (AppSettings::getBool (showAgainKey, true))
            setMode (guide);
    }

    void ViewportFrame::setViewportFrame (juce::Component* frame)
    {
        // Not owned: pass null before the frame is deleted, or setMode() and resized() would use a
        // dead pointer.
        viewportFrame = frame;
        if (frame != nullptr)
        {
            addChildComponent (frame);
            frame->setVisible (mode == viewport);
            // The frame may arrive after this area got its size, and would otherwise keep its old
            // bounds until the next resize.
            resized();
        }
    }

    void ViewportFrame::updateCommandInfo (int commandID, juce::ApplicationCommandInfo& info) const
    {
        // Without a viewport there is no render to run and nothing to zoom.
        switch (commandID)
        {
            case CommandIds::render:
            case CommandIds::zoomOneToOne:
            case CommandIds::zoomIn:
            case CommandIds::zoomOut:
                info.setActive (viewportFrame != nullptr && mode == viewport);
                break;
            default:
                break;
        }
    }

    void ViewportFrame::resized()
    {
        help.setBounds (getLocalBounds());
        if (viewportFrame != nullptr)
            viewportFrame->setBounds (getLocalBounds());
    }
}
