#pragma once

#include "ui/stylebrowser/IStyleThumbnailBrowser.h"
#include "ui/stylebrowser/IActivateStyleEventSource.h"

namespace quill
{
    /** The keyboard cursor over a chain of style thumbnail browsers: the arrow and page keys move
        it, Left and Right cross to the neighbouring browser, Return opens a category or applies a
        style, Backspace goes back to the previous browser's selection. One key listener for every
        browser of the chain. Without a cursor cell every key is left to the browser itself.
    */
    class ThumbnailKeyNavigator : public juce::KeyListener
    {
    public:
        /** `activationSource` applies styles on Return; may be null. */
        explicit ThumbnailKeyNavigator (IActivateStyleEventSource* activationSource);
        ~ThumbnailKeyNavigator() override;

        /** Appends a browser to the chain and listens to its keys; null is ignored. */
        void addBrowser (IStyleThumbnailBrowser* browser);

        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

        /** A browser of the chain got the focus: by Tab or directly (not by a click) and with no
            cursor anywhere, the first browser's first cell gets it. */
        void browserFocusGained (juce::Component::FocusChangeType cause);

    private:
        struct Cursor { int browser = -1, index = -1; };
        Cursor findCursor();
        int firstHiddenAbove (IStyleThumbnailBrowser& b, int a);
        int firstHiddenBelow (IStyleThumbnailBrowser& b, int a);
        bool moveTo (IStyleThumbnailBrowser* b, int a);

        juce::Array<IStyleThumbnailBrowser*> browsers;
        IActivateStyleEventSource* activationSource;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailKeyNavigator)
    };
}
