#pragma once

#include "foundation/PaletteEditorService.h"
#include "foundation/XPalette.h"
#include <functional>

namespace quill
{
    /** The modal palette editor "Palette Editor - " + the palette's name (955 x 470), shown through
        the dialog service. It edits a copy of the palette: a row of swatches, one of them selected,
        and a colour selector for the selected swatch. Every change is handed to the live-update
        callback with the edited copy, so a preview can follow before the dialog closes.
    */
    class PaletteDetailEditor
    {
    public:
        using LiveUpdate = std::function<void (const XPalette& edited)>;

        /** The dialog's content; OK and Cancel close the dialog with 1 and 0. */
        class Content : public juce::Component,
                        private juce::ChangeListener
        {
        public:
            /** `edited` is the copy the dialog works on; it outlives a window that deletes its content. */
            Content (XPalette::Ptr edited, int preselected, LiveUpdate liveUpdate);
            ~Content() override;
            void resized() override;
            void paint (juce::Graphics& g) override;
            void mouseDown (const juce::MouseEvent& e) override;

            /** The swatch being edited (-1 when the palette has no colours). */
            int getSelectedIndex() const noexcept     { return selected; }
            void selectColour (int index);

            /** Replaces the selected colour, as the selector does, and tells the callback. */
            void setSelectedColour (juce::Colour colour);

            const XPalette& getEditedPalette() const noexcept  { return *edited; }

        private:
            void changeListenerCallback (juce::ChangeBroadcaster*) override;
            juce::Rectangle<int> swatchArea() const;
            juce::Rectangle<int> swatchBounds (int place) const;

            XPalette::Ptr edited;
            LiveUpdate liveUpdate;
            int selected = -1;
            juce::ColourSelector selector;
            juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
        };

        /** Shows the editor on a copy of the palette, the colour at `preselected` selected (-1:
            the first). True when confirmed: the edited colours are then copied into the palette;
            false leaves it untouched. Message thread. */
        static bool runModal (XPalette& palette, int preselected, LiveUpdate liveUpdate);
    };

    /** Puts the palette editor into the palette filters' slot for its lifetime (start-up does, and
        so do tests that edit palettes). */
    struct ScopedPaletteEditor
    {
        PaletteEditorService::Scoped installation { PaletteEditorService::ServiceType (PaletteDetailEditor::runModal) };
    };
}
