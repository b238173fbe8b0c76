#pragma once

#include "foundation/XPalette.h"
#include <functional>

namespace quill
{
    /** Told by the repository list of a host (the palette editor) instead of closing. */
    class IPaletteLibraryEvents
    {
    public:
        /** A double click. */
        virtual void paletteChosen (XPalette* palette) = 0;
        /** A single click. */
        virtual void paletteSelected (XPalette* palette) = 0;
    protected:
        ~IPaletteLibraryEvents() = default;
    };

    /** Told by a palette editor that the library changed. */
    class IPaletteEditorEvents
    {
    public:
        virtual void paletteLibraryChanged() = 0;
    protected:
        ~IPaletteEditorEvents() = default;
    };

    class PaletteChooserDialog;

    /** The rows of the repository list: the palettes of the library. */
    class PaletteListModel : public juce::ListBoxModel
    {
    public:
        explicit PaletteListModel (PaletteChooserDialog& d) : dialog (d) {}
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void deleteKeyPressed (int lastRowSelected) override;

    private:
        PaletteChooserDialog& dialog;
    };

    class PaletteListBox : public juce::ListBox
    {
    public:
        using juce::ListBox::ListBox;
    };

    //==============================================================================
    /** The "Palette repository browser": the library's palettes with swatches, type-ahead search,
        import and delete. Stand-alone it is the palette manager (one "Close" button) or a chooser
        that returns a copy of the picked palette; the palette editor embeds it as its repository
        list, with a listener and without OK and Cancel. Message thread.
    */
    class PaletteChooserDialog : public juce::Component,
                                 private juce::Button::Listener,
                                 private juce::KeyListener,
                                 public IPaletteEditorEvents
    {
    public:
        PaletteChooserDialog();
        ~PaletteChooserDialog() override;

        /** The modal browser (400 x 524); a new copy of the chosen palette when it ended with OK. */
        static XPalette::Ptr show (bool allowCancel, const juce::String& okButtonText);

        /** The browser as the palette manager: no Cancel, "Close". */
        static void openPaletteManager();

        void setListener (IPaletteLibraryEvents* listener);
        void setOkButtonText (const juce::String& text);
        void setCancelVisible (bool visible);

        /** The library palette of the only selected row, null unless exactly one is selected. */
        XPalette* getSelectedPalette() const;
        XPalette* getChosenPalette() const noexcept       { return chosen.get(); }

        /** Where a modal run keeps the choice (the dialog does not own it). */
        XPalette::Ptr* chosenOut = nullptr;

        void paletteLibraryChanged() override;

        /** The clock of the type-ahead search (milliseconds); tests set their own. */
        std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

        juce::ListBox& getList() noexcept                 { return list; }
        juce::Button& getButton (const juce::String& text);

        void resized() override;
        void paint (juce::Graphics&) override;

        // The list's events
        void selectionChanged();
        void rowClicked (int row);
        void rowDoubleClicked (int row);
        void deleteSelected();
        bool typeAhead (juce::juce_wchar character);

    private:
        void buttonClicked (juce::Button*) override;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;
        void finish (int result);
        void setChosen (XPalette* palette);
        bool isCloseMode() const          { return okButton.getButtonText().equalsIgnoreCase ("Close"); }

        IPaletteLibraryEvents* listener = nullptr;
        XPalette::Ptr chosen;
        juce::String searchText;
        juce::uint32 lastTyped = 0;
        bool firstPaint = true;

        juce::Label label { {}, "Palettes:" };
        PaletteListModel model { *this };
        PaletteListBox list { "palettes", &model };
        juce::TextButton importButton { "Import" }, deleteButton { "Delete" }, okButton { "OK" }, cancelButton { "Cancel" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteChooserDialog)
    };
}
