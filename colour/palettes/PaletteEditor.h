#pragma once

#include "colour/widgets/ColorGrid.h"

namespace quill
{
    class PaletteEditor;

    /** What the inline palette editor tells its owner (a property row). */
    class PaletteEditorListener
    {
    public:
        virtual ~PaletteEditorListener() = default;
        virtual void layoutChanged (PaletteEditor&) {}
        virtual void paletteChanged (PaletteEditor&) {}
        /** Before the editor opens: a listener may hand out a token, given back to afterEdit. */
        virtual void beforeEdit (PaletteEditor&, void*& token)  { juce::ignoreUnused (token); }
        virtual void afterEdit (PaletteEditor&, void* token)    { juce::ignoreUnused (token); }
    };

    /** The compact palette editor of palette-valued property rows: the colour grid, a button that
        switches between the one-row and the full layout when the colours overflow, and a pencil
        that opens the palette editor. Message thread.
    */
    class PaletteEditor : public juce::Component,
                          private juce::Button::Listener,
                          private ColorGrid::ColorGridListener
    {
    public:
        PaletteEditor (XPalette* palette, const juce::String& name);
        ~PaletteEditor() override;

        void addListener (PaletteEditorListener* l)      { listeners.add (l); }
        void removeListener (PaletteEditorListener* l)   { listeners.removeAllInstancesOf (l); }

        /** A palette the owner wants kept alive with the editor. */
        XPalette::Ptr keepAlive;

        float getPreferredHeight() const noexcept        { return grid.getPreferredHeight(); }

        /** Switches to the full layout when the colours overflow (once, after the first layout). */
        void expandIfOverflowing();

        /** Opens the palette editor on the palette, that colour selected (-1: the first). */
        void edit (int selectedIndex);

        ColorGrid& getGrid() noexcept                    { return grid; }
        juce::Button& getExpandButton() noexcept         { return expandCollapse; }
        juce::Button& getPencilButton() noexcept         { return pencil; }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;
        void cellDoubleClicked (ColorGrid&, int colorIndex) override  { edit (colorIndex); }
        void setLayout (int mode);

        XPalette* palette;
        juce::Array<PaletteEditorListener*> listeners;
        ColorGrid grid { 20, 10, true, 20 };
        juce::DrawableButton expandCollapse { "expandcollapse", juce::DrawableButton::ImageFitted };
        juce::DrawableButton pencil { "pencil", juce::DrawableButton::ImageFitted };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteEditor)
    };
}
