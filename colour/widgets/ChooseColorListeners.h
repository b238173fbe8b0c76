#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ChooseColorPalette;

    /** What a page of the colour chooser tells: a colour was accepted (a double click) or
        picked. Both do nothing unless overridden. */
    class IChooseColorPageListener
    {
    public:
        virtual ~IChooseColorPageListener() = default;
        virtual void colourAccepted() {}
        virtual void colourPicked() {}
    };

    /** The pages' list of page listeners, called in the order added. */
    class ChooseColorPageEventSource
    {
    public:
        virtual ~ChooseColorPageEventSource() = default;
        void addPageListener (IChooseColorPageListener* l)      { pageListeners.addIfNotAlreadyThere (l); }
        void removePageListener (IChooseColorPageListener* l)   { pageListeners.removeFirstMatchingValue (l); }

    protected:
        void sendColourAccepted()   { for (int i = 0; i < pageListeners.size(); ++i) pageListeners.getUnchecked (i)->colourAccepted(); }
        void sendColourPicked()     { for (int i = 0; i < pageListeners.size(); ++i) pageListeners.getUnchecked (i)->colourPicked(); }

    private:
        juce::Array<IChooseColorPageListener*> pageListeners;
    };

    //==============================================================================
    /** What the floating colour chooser tells its owner (the painting editor). */
    class ChooseColorListener
    {
    public:
        virtual ~ChooseColorListener() = default;

        /** The chooser is closing; it is deleted right after. */
        virtual void chooserClosing (ChooseColorPalette&) {}

        /** The user chose a colour. */
        virtual void colourChosen (ChooseColorPalette&, juce::Colour) {}

        /** A key pressed in the chooser; true when it was used. */
        virtual bool chooserKeyPressed (ChooseColorPalette&, const juce::KeyPress&)   { return false; }

        /** The key state changed in the chooser; true when it was used. */
        virtual bool chooserKeyStateChanged (ChooseColorPalette&, bool isKeyDown)   { juce::ignoreUnused (isKeyDown); return false; }
    };

    /** The floating chooser's list of ChooseColorListeners. */
    class ChooseColorListenerEventSource
    {
    public:
        virtual ~ChooseColorListenerEventSource() = default;
        void addChooseColorListener (ChooseColorListener* l)      { chooseColorListeners.addIfNotAlreadyThere (l); }
        void removeChooseColorListener (ChooseColorListener* l)   { chooseColorListeners.removeFirstMatchingValue (l); }

    protected:
        juce::Array<ChooseColorListener*> chooseColorListeners;
    };
}
