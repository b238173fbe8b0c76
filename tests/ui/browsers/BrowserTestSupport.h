/*
 * Stands in for both sides of the row widget, so that a test can feed it elements and read back
 * what it reports. A test sets the public fields of a fake element, hands it to a widget, and
 * drives the widget with built mouse events or by running the message loop. The recording listener
 * turns the resulting callbacks into short text lines, which the test takes and compares as one
 * string. The fixture at the end wraps each test in a settings store and a known thumbnail mode,
 * both of which are global state.
 */
#pragma once

// Elements, a recording listener and mouse events for the row widget's tests.

#include "ui/browsers/ObjectBrowserWidget.h"
#include "core/AppProperties.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A browser element with settable name, flags, category, children and thumbnails. */
    class FakeElement : public juce::ReferenceCountedObject,
                        public IObjectBrowserElement
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<FakeElement>;

        explicit FakeElement (const juce::String& n, int category_ = 0, int flags_ = 0, int thumbnails_ = 0)
            : name (n), category (category_), flags (flags_), thumbnails (thumbnails_) {}

        juce::String getName() const override                 { return name; }
        // Slot 0 is blue and the other slots are grey, so a picture shows which one was drawn. The
        // index is not checked against the thumbnail count.
        std::unique_ptr<XImage> getThumbnail (int which) override
        {
            if (nullThumbnails.contains (which))
                return nullptr;
            auto image = std::make_unique<XImage> (48, 32, true);
            juce::Graphics g (image->getImage());
            g.fillAll (which == 0 ? juce::Colour (0xFF3060C0) : juce::Colour (0xFF404040));
            return image;
        }
        bool isVisible() override                              { return visible; }
        bool isLocked() override                               { return false; }
        juce::ReferenceCountedObject* getElementObject() override { return this; }
        // The parent is a plain pointer while children are counted references, so parent and child
        // do not keep each other alive in a cycle.
        void setParentElement (IObjectBrowserElement* p) override { parentElement = p; }
        IObjectBrowserElement* getParentElement() override     { return parentElement; }
        int getCategory() override                             { return category; }
        int getChildCount() override                           { return children.size(); }
        // An index out of range gives null, because ReferenceCountedArray returns an empty pointer
        // for it.
        IObjectBrowserElement* getChildElement (int i) override { return children[i].get(); }
        // The argument must not be null, as its name is read for the log. The array takes a
        // reference, but the child's parent pointer is not set here.
        void addChildElement (IObjectBrowserElement* c) override   { log.add ("add " + c->getName()); children.add (dynamic_cast<FakeElement*> (c)); }
        // The name is logged first, since dropping the array's reference may delete the child.
        void removeChildElement (IObjectBrowserElement* c) override { log.add ("remove " + c->getName()); children.removeObject (dynamic_cast<FakeElement*> (c)); }
        void insertChildElement (int i, IObjectBrowserElement* c) override
        {
            // The log keeps the index as requested; the array itself appends when the index is
            // negative or past the end.
            log.add ("insert " + juce::String (i) + " " + c->getName());
            children.insert (i, dynamic_cast<FakeElement*> (c));
        }
        bool acceptsChildElement (IObjectBrowserElement*) override { return acceptsChildren; }
        int getThumbnailCount() override                       { return thumbnails; }
        int getBrowserFlags() override                         { return flags; }

        // The name changes before the notification, so whoever reacts to it reads the new one.
        // Assigning the field directly would notify nobody.
        void rename (const juce::String& n)                    { name = n; notifyElementChanged (this); }

        juce::String name;
        int category, flags, thumbnails;
        bool visible = true, acceptsChildren = false;
        // Slots listed here yield null although getThumbnailCount still counts them.
        juce::Array<int> nullThumbnails;
        juce::ReferenceCountedArray<FakeElement> children;
        IObjectBrowserElement* parentElement = nullptr;
        // Holds only child edits made through the interface, such as "insert 0 Sticker"; a test
        // that fills the children array itself leaves no line.
        juce::StringArray log;
    };

    /** Writes every call down as one line. */
    class RecordingListener : public ObjectBrowserWidgetListener,
                              public IInplaceEditorListener
    {
    public:
        // A null element is written as "null", so callbacks without a target can be recorded too.
        static juce::String nameOf (IObjectBrowserElement* e)  { return e != nullptr ? e->getName() : juce::String ("null"); }

        // With no element, no event and type 0 the line reads "selection null null 0": the first
        // null is the element, the second the missing mouse event.
        void selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement* e, const juce::MouseEvent* ev, int t) override
        { calls.add ("selection " + nameOf (e) + (ev != nullptr ? " mouse " : " null ") + juce::String (t)); }
        void elementIndexChanged (ObjectBrowserWidget*, IObjectBrowserElement* e, int i) override { calls.add ("index " + nameOf (e) + " " + juce::String (i)); }
        void deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement* e) override         { calls.add ("delete " + nameOf (e)); }
        void contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement* e) override    { calls.add ("menu " + nameOf (e)); }
        void visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement* e) override { calls.add ("eye " + nameOf (e)); }
        // Accepts any drag source and leaves no line, so the query does not show up between the
        // recorded calls.
        bool isInterestedInDragSource (ObjectBrowserWidget*, const juce::String&) override   { return true; }
        void itemDropped (ObjectBrowserWidget*, const juce::String& d, juce::Component*, IObjectBrowserElement* e, int p, int s) override
        { calls.add ("dropped " + d + " " + nameOf (e) + " " + juce::String (p) + " " + juce::String (s)); }
        void rowAdded (ObjectBrowserWidget*, IObjectBrowserElement* p, IObjectBrowserElement* e) override   { calls.add ("added " + nameOf (p) + " " + nameOf (e)); }
        void rowRemoved (ObjectBrowserWidget*, IObjectBrowserElement* p, IObjectBrowserElement* e) override { calls.add ("removed " + nameOf (p) + " " + nameOf (e)); }
        void rowMoved (ObjectBrowserWidget*, IObjectBrowserElement* d, IObjectBrowserElement* t, int p) override
        { calls.add ("moved " + nameOf (d) + " " + nameOf (t) + " " + juce::String (p)); }
        // Hands out the listener's own address as the token. endMove adds " token" only when the
        // same address comes back, so "end done token" proves that the widget carried it through
        // the move.
        void beginMove (ObjectBrowserWidget*, void*& token) override   { token = this; calls.add ("begin"); }
        void endMove (ObjectBrowserWidget*, bool c, void* token) override { calls.add (juce::String ("end ") + (c ? "cancelled" : "done") + (token == this ? " token" : "")); }
        void filesDropped (const juce::StringArray& f, IObjectBrowserElement* e, int p, int s) override
        { calls.add ("files " + f.joinIntoString (",") + " " + nameOf (e) + " " + juce::String (p) + " " + juce::String (s)); }
        void thumbnailDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement* e, int i) override { calls.add ("thumbnail double " + nameOf (e) + " " + juce::String (i)); }
        // The bool is left as the caller set it.
        void nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement* e, bool&) override    { calls.add ("name double " + nameOf (e)); }
        // Also unrecorded; a test sets the interactive field to false to have the widget told that
        // it may not interact.
        void canInteract (ObjectBrowserWidget*, bool& allow) override                              { allow = interactive; }
        void nameEdited (IObjectBrowserElement* e, const juce::String& text) override              { calls.add ("edited " + nameOf (e) + " " + text); }

        /** The calls so far, joined, and forgotten. */
        juce::String take()  { auto s = calls.joinIntoString ("|"); calls.clear(); return s; }

        // Because take() empties the list, each comparison covers only the calls since the
        // previous one. A completed move with nothing in between comes out as "begin|end done
        // token".
        juce::StringArray calls;
        bool interactive = true;
    };

    /** A mouse event on a component at a point. */
    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1,
                                     juce::Point<float> downAt = {}, bool dragged = false, juce::Component* original = nullptr)
    {
        // Shared by all calls, so event times keep rising: the first event is at 1010 with its
        // button press at 1005, the next at 1020 and 1015.
        static int clock = 1000;
        clock += 10;
        // The press position is downAt only for a drag; otherwise it equals the event position, so
        // the distance from the press is zero and downAt is ignored.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                                 0, 0, 0, 0, &c, original != nullptr ? original : &c, juce::Time (clock),
                                 dragged ? downAt : p, juce::Time (clock - 5), clicks, dragged);
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    /** Runs the message loop for a while (timers fire). */
    inline void pumpMessages (int milliseconds)
    {
        // Blocks the caller for the given time and has to be called on the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Every test starts in mode "Normal" with a settings store, and leaves it so. */
    class BrowserTest : public ::testing::Test
    {
    protected:
        // The thumbnail mode is set only while the settings store exists: after its creation here,
        // before its destruction in TearDown. A derived fixture that overrides either method has
        // to call this one.
        void SetUp() override     { createAppProperties(); setThumbnailMode (0); }
        void TearDown() override  { setThumbnailMode (0); destroyAppProperties(); }
    };
}
