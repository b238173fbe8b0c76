#pragma once

#include "brushes/engine/properties/BrushPropertiesModel.h"
#include "foundation/XImage.h"
#include "model/PropertyRegistry.h"
#include "ui/editor/BitmapEditorUserParams.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A tool parameter set that also lists every value written, in order, as "type key value". */
    class RecordingPropertySet : public BITMAPEDITORUSERPARAMS
    {
    public:
        juce::StringArray writes;

        // Each override logs first and then forwards to the base class, so a write is listed even
        // when it stores the value already held, and reading the set back still works.
        void setColour (const juce::String& k, juce::Colour v) override   { log ("colour", k, v.toString()); BITMAPEDITORUSERPARAMS::setColour (k, v); }
        void setBool (const juce::String& k, bool v) override             { log ("bool", k, v ? "true" : "false"); BITMAPEDITORUSERPARAMS::setBool (k, v); }
        void setDouble (const juce::String& k, double v) override         { log ("double", k, juce::String (v)); BITMAPEDITORUSERPARAMS::setDouble (k, v); }
        void setFloat (const juce::String& k, float v) override           { log ("float", k, juce::String (v)); BITMAPEDITORUSERPARAMS::setFloat (k, v); }
        void setInt (const juce::String& k, int v) override               { log ("int", k, juce::String (v)); BITMAPEDITORUSERPARAMS::setInt (k, v); }
        // The limit is strict: a text of 40 characters is listed in full between quotes, one of 41
        // as <41 characters>. The base class receives the full text either way.
        void setString (const juce::String& k, const juce::String& v) override
        {
            // Long texts (palettes) are listed by their length.
            log ("string", k, v.length() > 40 ? "<" + juce::String (v.length()) + " characters>" : "\"" + v + "\"");
            BITMAPEDITORUSERPARAMS::setString (k, v);
        }

    private:
        void log (const char* type, const juce::String& key, const juce::String& value)
        {
            writes.add (juce::String (type) + " " + key + " " + value);
        }
    };

    /** Records what a property notifier tells its listeners. */
    struct ChangeRecorder : public IPropertyChangeListener
    {
        juce::StringArray names;
        juce::StringArray handledRequests;
        // Optional. It runs after the name has been added, so a callback that looks at names
        // already finds the current change at the end.
        std::function<void (const juce::String&)> onChange;

        void propertyChanged (HasProperties*, const juce::String& name, PropertyChangeContext*) override
        {
            names.add (name);
            if (onChange)
                onChange (name);
        }

        void handlePropertyChange (HasProperties*, const juce::String& name, bool& handled) override
        {
            handledRequests.add (name);
            // Written on each call, so a true left in the shared flag by an earlier listener is
            // overwritten. The recorder only notes the request and never claims it.
            handled = false;
        }
    };

    /** Records what a tool model tells its listeners. */
    struct ModelRecorder : public IToolPropertiesModelListener
    {
        // Entries read "groups", "property Size" or "brush 2 Ink/Pen", which lets one comparison
        // cover the order between different kinds of callback.
        juce::StringArray events;

        void groupsChanged (ToolPropertiesModel*) override   { events.add ("groups"); }
        void propertyChanged (ToolPropertiesModel*, const juce::String& name, PropertyChangeContext*) override
        {
            events.add ("property " + name);
        }
        void brushSelectionChanged (ToolPropertiesModel*, int type, const juce::String& category, const juce::String& item) override
        {
            events.add ("brush " + juce::String (type) + " " + category + "/" + item);
        }
    };

    /** The painting editor's side of the brush model: a brush colour and selection of its own. */
    struct BrushEditorStandIn : public BrushPropertiesModelListener
    {
        juce::StringArray events;
        // The starting answers of the editor side. A test can assign these fields directly, which
        // adds no event.
        juce::Colour colour { 0xff112233 };
        int type = 2;
        juce::String category { "Ink" }, item { "Pen" };
        int cloningState = 0;

        void selectBrushRequested (BrushPropertiesModel*) override          { events.add ("select brush"); }
        void brushTypeChanged (BrushPropertiesModel*, int t) override       { events.add ("type " + juce::String (t)); }
        void settingsLoadEnded (BrushPropertiesModel*) override             { events.add ("load ended"); }
        void settingsLoadStarted (BrushPropertiesModel*) override           { events.add ("load started"); }
        // The getters leave no event, so events lists what the model told the editor and not how
        // often it asked.
        void getBrushColour (BrushPropertiesModel*, juce::Colour& c) override { c = colour; }
        // The new colour is kept as well as logged, so a later getBrushColour hands back what the
        // model last set.
        void setBrushColour (BrushPropertiesModel*, juce::Colour c) override  { colour = c; events.add ("colour " + c.toString()); }
        void getBrushSelection (BrushPropertiesModel*, int& t, juce::String& c, juce::String& i) override
        {
            t = type; c = category; i = item;
        }
        void getCloningSourceState (BrushPropertiesModel*, int& state) override { state = cloningState; }
    };

    /** Gives the colour dynamics one image per source and counts the requests. */
    struct ImageSourceStandIn : public IBrushImageSource
    {
        // Owns the images. A pointer handed out by getImageForPaletteSource stays valid until
        // addStripes replaces that source's image or this object goes away.
        std::map<int, std::unique_ptr<XImage>> images;
        juce::Array<int> requests;

        const XImage* getImageForPaletteSource (int source) override
        {
            // Noted before the lookup, so a request for a source without an image is counted too;
            // such a request is answered with null.
            requests.add (source);
            auto found = images.find (source);
            return found != images.end() ? found->second.get() : nullptr;
        }

        /** An image of vertical stripes of the given colours, `width` wide each. */
        void addStripes (int source, std::initializer_list<juce::Colour> colours, int width, int height)
        {
            auto image = std::make_unique<XImage> ((int) colours.size() * width, height, true);
            // Runs on across the colours instead of restarting: three colours with a width of 2
            // fill columns 0-1, 2-3 and 4-5 of an image 6 wide.
            int x = 0;
            for (auto c : colours)
                for (int i = 0; i < width; ++i, ++x)
                    for (int y = 0; y < height; ++y)
                        image->setPixelWord (x, y, c.getARGB());
            images[source] = std::move (image);
        }
    };

    /** The names of a group's properties in list order. */
    inline juce::StringArray propertyNames (ToolPropertySet& group)
    {
        juce::StringArray names;
        for (int i = 0; i < group.getNumProperties(); ++i)
            names.add (group.getProperty (i)->getName());
        return names;
    }

    // Like propertyNames, but leaves out properties whose isListed() is false at the time of the
    // call. Comparing the two shows which ones are hidden.
    inline juce::StringArray listedNames (ToolPropertySet& group)
    {
        juce::StringArray names;
        for (int i = 0; i < group.getNumProperties(); ++i)
            if (group.getProperty (i)->isListed())
                names.add (group.getProperty (i)->getName());
        return names;
    }

    // Entries that are not a ToolPropertySet, null ones included, are skipped, so the result can
    // be shorter than the input and positions need not match.
    inline juce::StringArray titlesOf (const juce::Array<HasProperties*>& sets)
    {
        juce::StringArray titles;
        for (auto* set : sets)
            if (auto* group = dynamic_cast<ToolPropertySet*> (set))
                titles.add (group->getTitle());
        return titles;
    }
}
