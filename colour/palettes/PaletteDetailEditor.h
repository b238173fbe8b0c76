#pragma once

#include "colour/palettes/HarmonyVisualizer.h"
#include "colour/palettes/PaletteChooserDialog.h"
#include "colour/widgets/ColorGrid.h"
#include "colour/widgets/ColorMarker.h"
#include "colour/widgets/ColorPropertiesEditor.h"
#include "foundation/PaletteEditorService.h"
#include <functional>

namespace quill
{
    /** The modal "Palette Editor" (955 x 470): one working copy of a palette edited with the
        colour wheel, the harmony visualiser, the colour grid and the colour properties editor,
        the palette repository beside it; save, save as, export, extract, add, delete and sort.
        Every change of the working palette goes to the live-update callback, so a preview can
        follow before the dialog closes. Message thread.
    */
    class PaletteDetailEditor : public juce::Component,
                                private juce::Button::Listener,
                                private juce::ComboBox::Listener,
                                private ColorGrid::ColorGridListener,
                                private ColorPropertiesEditorListener,
                                private ColorWheelListener,
                                private HarmonyVisualizerListener,
                                private juce::TextEditor::Listener,
                                private juce::Slider::Listener,
                                private IPaletteLibraryEvents,
                                private juce::KeyListener
    {
    public:
        using LiveUpdate = std::function<void (const XPalette& edited)>;
        using ApplyCallback = std::function<void (int code, XPalette& palette, void* context)>;

        /** `working` is the copy the dialog edits; it outlives a window that deletes its content. */
        PaletteDetailEditor (XPalette::Ptr working, int selectedIndex, LiveUpdate liveUpdate, ApplyCallback apply = {}, void* context = nullptr);
        ~PaletteDetailEditor() override;

        /** Edits a copy of the palette; on OK the copy goes back into it (true), else it stays. */
        static bool editPalette (XPalette& palette, int selectedIndex, ApplyCallback apply = {}, void* context = nullptr);

        /** The entry of the palette filters: editPalette with a live update of every change. */
        static bool runModal (XPalette& palette, int preselected, LiveUpdate liveUpdate);

        const XPalette& getEditedPalette() const noexcept  { return *working; }

        /** Replaces the selected colour, as the properties editor does. */
        void setSelectedColour (juce::Colour colour);

        juce::String getWindowTitle() const;
        juce::Button* findButton (const juce::String& text);
        ColorGrid& getGrid() noexcept                      { return grid; }
        juce::ComboBox& getHarmonyCombo() noexcept         { return harmonyCombo; }
        HarmonyVisualizer* getVisualizer() const noexcept  { return visualizer.get(); }
        juce::TextEditor& getNameField() noexcept          { return nameField; }
        PaletteChooserDialog& getRepository() noexcept     { return repository; }
        bool gridKeyPressed (const juce::KeyPress& key);

        /** The working palette takes the palette's whole content, as "Load from repository" does. */
        void loadPalette (const XPalette& source);

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void cellSelected (ColorGrid&, int colorIndex) override;
        void colorChanged (ColorPropertiesEditor&) override;
        void colorPicked (ColorWheel&) override;
        void harmonyColorsChanged (HarmonyVisualizer&) override     { takeHarmonyColours(); }
        void harmonyStrategyChanged (HarmonyVisualizer&) override   { takeHarmonyColours(); }
        void harmonyColorChanged (HarmonyVisualizer&, int index) override;
        void provideInitialColors (HarmonyVisualizer&, juce::Array<juce::Colour>&) override;
        void harmonySelectionChanged (HarmonyVisualizer&) override;
        void textEditorTextChanged (juce::TextEditor&) override;
        void sliderValueChanged (juce::Slider*) override;
        void paletteChosen (XPalette* palette) override;
        void paletteSelected (XPalette*) override {}
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;

        void showPalette();
        void rebuildGrid();
        void selectFirst();
        void updateDeleteButton();
        void updateTitle();
        void setHarmonyMode (bool harmony);
        void takeHarmonyColours();
        void changed();
        void warn (const juce::String& text);
        /** Says that the palette could not be written to that file. */
        void warnNotWritten (const juce::File& file);
        void save();
        void saveAs();
        void exportPalette();
        void finish (int result);
        void storeHarmonySettings();

        XPalette::Ptr working;
        LiveUpdate liveUpdate;
        ApplyCallback apply;
        void* context = nullptr;
        bool firstPaint = true;

        PaletteChooserDialog repository;
        juce::Label nameLabel { "namelabel", "Palette name:" }, typeLabel { "palattetypelabel", "Palette type" };
        juce::TextEditor nameField;
        juce::ToggleButton harmonyToggle { "Harmony-based" }, customToggle { "Custom" };
        juce::ComboBox harmonyCombo { "harmonyselection" };
        juce::TextButton loadButton { "Load from repository" }, saveButton { "Save" }, saveAsButton { "Save as..." },
                         exportButton { "Export..." }, addButton { "Add new color" }, extractButton { "Extract from image..." },
                         deleteButton { "Delete color" }, sortButton { "Sort Palette on Luminosity" },
                         okButton { "OK" }, cancelButton { "Cancel" }, applyButton { "Apply" };
        ColorWheel wheel;
        juce::Slider brightness { "globalbrightness" };
        ColorPropertiesEditor properties;
        ColorGrid grid { 20, 10, true, 20 };
        ColorMarker marker { wheel, false, juce::Colours::black, 20.0f };
        std::unique_ptr<HarmonyVisualizer> visualizer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteDetailEditor)
    };

    /** Puts the palette editor behind the palette filters' slot for its lifetime (start-up, tests). */
    struct ScopedPaletteEditor
    {
        PaletteEditorService::Scoped installation { PaletteEditorService::ServiceType (PaletteDetailEditor::runModal) };
    };

    //==============================================================================
    /** A small modal box that asks for one line of text (300 x 87). */
    class InputBox : public juce::Component,
                     private juce::Button::Listener,
                     private juce::KeyListener
    {
    public:
        explicit InputBox (const juce::String& prompt, const juce::String& text);
        ~InputBox() override;

        /** True with the field's content in `text` on OK (or Return). */
        static bool show (const juce::String& title, const juce::String& prompt, juce::String& text);

        juce::TextEditor& getField() noexcept   { return field; }

        /** Where OK leaves the field's content (the box does not own it). */
        juce::String* result = nullptr;

        /** Closes with the code; OK (1) first leaves the text in `result`. */
        void close (int code);

        void resized() override;
        void paint (juce::Graphics&) override;

    private:
        void buttonClicked (juce::Button*) override;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;

        juce::Label label;
        juce::TextEditor field;
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
        bool firstPaint = true;
    };
}
