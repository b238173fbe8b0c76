#pragma once

// Editors, surfaces, tools and events for the editor framework's tests.

#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/ImageObject.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quill::test
{
    /** A surface that records the areas it is asked to repaint. */
    class RecordingSurface : public DrawingSurface
    {
    public:
        using DrawingSurface::DrawingSurface;

        void repaintArea (juce::Rectangle<int> area) override
        {
            // Recorded first and then passed on, so the surface still repaints as it would without
            // the recording.
            repaints.push_back (area);
            DrawingSurface::repaintArea (area);
        }

        std::vector<juce::Rectangle<int>> repaints;
    };

    /** An editor of a given size with its own scroll bars and surfaces of the given layer ids. */
    struct EditorRig
    {
        // The bars and surfaces are in place before the bounds are set, so the first sizing
        // already reaches them. By default there is one surface of layer 3 and a view of 200 x
        // 100.
        explicit EditorRig (std::initializer_list<int> layers = { 3 }, int width = 200, int height = 100)
        {
            editor.setScrollBars (&horizontal, &vertical);
            for (int id : layers)
                editor.addSurface (std::make_unique<RecordingSurface> (editor, id));
            editor.setBounds (0, 0, width, height);
        }

        // Runs before the members are destroyed, so the editor gives up its tool factory while its
        // surfaces and scroll bars still exist.
        ~EditorRig() { editor.setToolFactory (nullptr); }

        RecordingSurface& surface (int index = -1)
        {
            // A negative index means the last surface. The cast holds because the constructor adds
            // nothing but RecordingSurfaces; a surface of another type added by a test must not be
            // fetched here.
            return static_cast<RecordingSurface&> (*editor.getSurface (index < 0 ? editor.getSurfaceCount() - 1 : index));
        }

        /** Shows a picture of w x h on the tool surface as "backgroundimage"; the editor owns it. */
        BackgroundImageObject* showPicture (int w, int h, juce::uint32 word = 0xFF808080)
        {
            auto* image = new XImage (w, h, false);
            // Every pixel is written, so the picture has one flat value throughout.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->setPixelWord (x, y, word);
            auto* object = new BackgroundImageObject (image);
            editor.addDisplayObject (object, Editor::toolLayer);
            return object;
        }

        // Declared before the editor and so destroyed after it: the editor keeps pointers to both
        // bars.
        juce::ScrollBar horizontal { false }, vertical { true };
        Editor editor;
    };

    /** A class-library mouse event on a component. */
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                        juce::Point<float> downPosition, int clicks = 1, bool dragged = false)
    {
        // The component is both the target and the originator, and the positions are in its own
        // coordinates. Both times are the present moment, so the press has practically no length.
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                 juce::Time::getCurrentTime(), downPosition, juce::Time::getCurrentTime(), clicks, dragged };
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    /** Presses, drags through the points and releases with the left button (or `mods`). */
    inline void clickAndDrag (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> through,
                              juce::ModifierKeys mods = leftButton)
    {
        // All events of the gesture carry the same down position, the starting point. With no
        // points to go through, the result is a plain click.
        c.mouseDown (mouseEvent (c, from, mods, from));
        auto last = from;
        for (auto p : through)
        {
            c.mouseDrag (mouseEvent (c, p, mods, from, 1, true));
            last = p;
        }
        // The dragged flag compares the end with the start: from (10, 10) over (20, 10) back to
        // (10, 10), the release reports no drag.
        c.mouseUp (mouseEvent (c, last, mods, from, 1, last != from));
    }

    /** A tool that logs what it is told. */
    class LoggingTool : public Tool
    {
    public:
        // With a shared log several tools write into one list, which shows the order of calls
        // between them, such as one tool's deactivate before another's activate. That list must
        // outlive the tools.
        explicit LoggingTool (int toolFlags = 0, std::vector<juce::String>* sharedLog = nullptr)
            : log (sharedLog != nullptr ? sharedLog : &ownLog)
        {
            flags = toolFlags;
        }

        void activate() override                       { add ("activate"); }
        void deactivate() override                     { add ("deactivate"); }
        void canvasMouseDown (juce::Point<float> p) override  { add ("down " + text (p)); }
        void canvasMouseDrag (juce::Point<float> p) override  { add ("drag " + text (p)); }
        void canvasMouseUp (juce::Point<float> p) override    { add ("up " + text (p)); }
        void canvasMouseHeld (juce::Point<float>, const PenMouseEvent&) override  { add ("held"); }
        void rightMouseDown (const PenMouseEvent&) override   { add ("rightDown"); }
        void rightMouseDrag (const PenMouseEvent&) override   { add ("rightDrag"); }
        void rightMouseUp (const PenMouseEvent&) override     { add ("rightUp"); }
        void mouseDrag (const PenMouseEvent& e) override
        {
            // The pen values of presses and drags go into one list in order of arrival. The call
            // to the base class then runs Tool's normal handling, which this override would
            // otherwise cut off.
            pens.push_back (e.pen);
            Tool::mouseDrag (e);
        }
        void mouseDown (const PenMouseEvent& e) override
        {
            pens.push_back (e.pen);
            Tool::mouseDown (e);
        }
        bool keyPressed (const juce::KeyPress& key) override
        {
            add ("key " + key.getTextDescription());
            // The key is logged whether or not it is consumed; consumeKeys decides only what the
            // caller is told.
            return consumeKeys;
        }
        bool keyReleased (const juce::KeyPress& key) override
        {
            add ("keyUp " + key.getTextDescription());
            return true;
        }
        int getPressureSmoothing() override  { return smoothing; }
        int getSamplingInterval() override   { return samplingInterval; }

        // Rounds to one decimal, so a press at (12.34, 5) is logged as "down 12.3,5.0". Expected
        // strings have to be written that way.
        static juce::String text (juce::Point<float> p)  { return juce::String (p.x, 1) + "," + juce::String (p.y, 1); }
        void add (const juce::String& s)  { log->push_back (s); }

        std::vector<juce::String> ownLog;
        std::vector<juce::String>* log;
        std::vector<PenValues> pens;
        bool consumeKeys = false;
        int smoothing = 1, samplingInterval = 0;
    };

    /** Records the editor's notifications. */
    struct RecordingListener : EditorListener
    {
        void toolChanged (Editor*, Tool* t) override                   { tools.push_back (t); }
        void viewChanged (Editor*) override                            { ++views; }
        void contextMenuRequested (Editor*, juce::Point<float> p) override { menus.push_back (p); }
        void mousePressed (Editor*, const PenMouseEvent&) override     { ++presses; }
        // The zoom asked for is recorded even when the answer is no, so a refusal can be told from
        // a question that was not put.
        bool canZoomTo (Editor*, float z) override                     { asked.push_back (z); return allowZoom; }
        void canvasImageAccessed (Editor*) override                    { ++canvasAccesses; }
        void displayObjectClicked (Editor*, DisplayObject* o) override { clicked.push_back (o); }
        void cloningSourceRequested (Editor*, int mode) override       { cloningModes.push_back (mode); }
        void eraserToggleRequested (Editor*) override                  { ++eraserToggles; }

        // These are plain pointers that keep no tool alive. They serve for comparison, not for
        // access to a tool that may be gone.
        std::vector<Tool*> tools;
        int views = 0, presses = 0, canvasAccesses = 0, eraserToggles = 0;
        std::vector<juce::Point<float>> menus;
        std::vector<float> asked;
        std::vector<DisplayObject*> clicked;
        std::vector<int> cloningModes;
        bool allowZoom = true;
    };
}
