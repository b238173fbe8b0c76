/*
 * Draws the About picture in the constructor, paints it with the version line on top, and ends the
 * modal state on a left click, Escape or Enter. show() covers the whole life of the dialog: it
 * creates the window, places it, blocks in the modal loop and deletes it. The mouse and key
 * handlers find the dialog by searching up their parents, so without one around the box they close
 * nothing.
 */
#include "plugin/AboutBox.h"
#include "plugin/HostXErrors.h"
#include <iostream>

namespace quill::plugin
{
    namespace
    {
        /** The box's picture, drawn here: a dusk gradient with soft brush strokes. */
        juce::Image makePicture()
        {
            juce::Image image (juce::Image::RGB, 600, 260, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203a6b), 0, 0, juce::Colour (0xffc9893f), 600, 260, false));
            g.fillAll();
            // The fixed seed repeats the same sequence of strokes each time the picture is drawn.
            juce::Random random (4990);
            for (int i = 0; i < 60; ++i)
            {
                juce::Path stroke;
                const float x = random.nextFloat() * 600.0f, y = random.nextFloat() * 190.0f;
                stroke.startNewSubPath (x, y);
                stroke.quadraticTo (x + 40.0f, y - 20.0f + random.nextFloat() * 40.0f, x + 90.0f, y + random.nextFloat() * 30.0f);
                // A quarter opacity lets the gradient and earlier strokes show through where
                // strokes overlap.
                g.setColour (juce::Colour::fromHSV (random.nextFloat(), 0.4f, 0.9f, 0.25f));
                g.strokePath (stroke, juce::PathStrokeType (4.0f + random.nextFloat() * 10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (44.0f, juce::Font::bold));
            g.drawText ("Quillmont", 0, 70, 600, 60, juce::Justification::centred);
            return image;
        }
    }

    AboutBox::AboutBox() : picture (makePicture())
    {
        setSize (600, 260);
        // Key presses go to the focused component and then up through its parents, so the box must
        // be able to take focus for keyPressed() to see them.
        setWantsKeyboardFocus (true);
    }

    juce::String AboutBox::getVersionLine()
    {
        return juce::String ("64 bit") + " | Version " + "3.0.4990" + "  -  Marvek";
    }

    void AboutBox::paint (juce::Graphics& g)
    {
        g.drawImageAt (picture, 0, 0);
        g.setColour (juce::Colours::white);
        g.setFont (15.0f);
        g.drawText (getVersionLine(), 0, 200, 600, 26, juce::Justification::centred);
    }

    void AboutBox::mouseDown (const juce::MouseEvent& e)
    {
        if (e.mods.isLeftButtonDown())
            if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
                dw->exitModalState (0);
    }

    bool AboutBox::keyPressed (const juce::KeyPress& key)
    {
        if (key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey)
        {
            if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
                dw->exitModalState (0);
            return true;
        }
        return false;
    }

    void AboutBox::show()
    {
        if (juce::SystemStats::getEnvironmentVariable ("QUILLMONT_PLUGIN_BOXES", {}) == "print")
        {
            // No window is made in this branch, so nothing waits for a user. The size comes from
            // the constructor, which gives "about 600x260" and the version line.
            AboutBox box;
            std::cerr << "about " << box.getWidth() << "x" << box.getHeight() << " " << getVersionLine().toStdString() << std::endl;
            return;
        }
        // Declared before the window is made, so it is still in force when the window is deleted
        // at the end.
        const ScopedXErrorTolerance tolerance;
        juce::DialogWindow::LaunchOptions options;
        // The dialog takes ownership of the box, and deleting the window deletes both.
        options.content.setOwned (new AboutBox());
        options.dialogTitle = "About Quillmont plug-in";
        options.useNativeTitleBar = false;
        options.resizable = false;
        options.escapeKeyTriggersCloseButton = true;
        auto* window = options.create();
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        {
            const auto screen = display->userArea;
            // A user area 1000 high and a window 280 high leave 720 free, which puts the top 240
            // below the area's top. The jmax keeps the top edge on the screen when the window is
            // taller than the area.
            window->setTopLeftPosition (screen.getX() + (screen.getWidth() - window->getWidth()) / 2,
                                    screen.getY() + juce::jmax (0, (screen.getHeight() - window->getHeight()) / 3));
        }
        window->runModalLoop();
        delete window;
    }
}
