#pragma once

#include "colour/widgets/ChooseColorListeners.h"
#include "colour/widgets/ColorMarker.h"
#include "colour/widgets/ColorPropertiesEditor.h"
#include "colour/widgets/ColorSelectorImpl.h"

namespace quill
{
    /** One row of the named colours: an opaque colour and its name. */
    struct NamedColour
    {
        juce::uint32 argb;
        const char* name;
    };

    /** The 196 named colours in alphabetical order (some colours have several names). */
    const std::vector<NamedColour>& getNamedColours();

    //==============================================================================
    /** The "Color Wheel" page: the wheel with its marker on the left, the properties editor on
        the right, always showing one colour. */
    class ColorWheelWithProperties : public juce::Component,
                                     public ColorPropertiesEditorListener,
                                     public ColorWheelListener,
                                     public juce::ChangeBroadcaster,
                                     public ChooseColorPageEventSource
    {
    public:
        ColorWheelWithProperties();
        ~ColorWheelWithProperties() override;

        /** Shows the colour on the wheel, the marker and the editor; no broadcast. */
        void setColour (juce::Colour c);
        juce::Colour getColour() const noexcept     { return colour; }

        ColorWheel& getWheel() noexcept              { return wheel; }
        ColorPropertiesEditor& getEditor() noexcept  { return editor; }
        ColorMarker& getMarker() noexcept            { return marker; }

        void resized() override;

        // the editor and the wheel
        void colorChanged (ColorPropertiesEditor&) override;
        void colorChanged (ColorWheel&) override;
        void colorPicked (ColorWheel&) override;
        void doubleClicked (ColorWheel&) override;

        /** The editor's mode in this page, kept across choosers. */
        static constexpr const char* rgbModeKey = "colorchooser.colorproperties.isrgb";

    private:
        ColorWheel wheel;
        ColorPropertiesEditor editor;
        ColorMarker marker { wheel, true, juce::Colours::black, 20.0f };
        juce::Colour colour { juce::Colours::black };
        bool updating = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorWheelWithProperties)
    };

    //==============================================================================
    class ColorNamesPage;

    /** The rows of the names list: the named colours whose name contains the page's filter. */
    class ColorNamesListModel : public juce::ListBoxModel
    {
    public:
        explicit ColorNamesListModel (ColorNamesPage& page);

        /** Rebuilds the rows from the table and the filter. */
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

        const juce::Array<NamedColour>& getRows() const noexcept   { return rows; }

    private:
        ColorNamesPage& page;
        juce::Array<NamedColour> rows;
    };

    /** The "Color Names" page: a filter (case-sensitive, on the names), "Clear Filter" and the
        list; a selected row is the page's colour, a double click accepts it. */
    class ColorNamesPage : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public ChooseColorPageEventSource,
                           public juce::Button::Listener,
                           public juce::TextEditor::Listener,
                           public juce::KeyListener
    {
    public:
        ColorNamesPage();
        ~ColorNamesPage() override;

        /** Selects the first row of exactly that colour, or none; no broadcast. */
        void setColour (juce::Colour c);
        juce::Colour getColour() const noexcept         { return colour; }

        juce::String getFilter() const                  { return filter.getText(); }
        juce::TextEditor& getFilterEditor() noexcept    { return filter; }
        juce::Button& getClearButton() noexcept         { return clearButton; }
        juce::ListBox& getList() noexcept               { return list; }
        ColorNamesListModel& getModel() noexcept        { return model; }

        void resized() override;
        void buttonClicked (juce::Button*) override;
        void textEditorTextChanged (juce::TextEditor&) override;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;
        using juce::Component::keyPressed;

    private:
        friend class ColorNamesListModel;
        void rowSelected (int row);
        void rowAccepted (int row);
        void selectColourRow();

        juce::TextEditor filter;
        juce::ShapeButton clearButton { "Clear Filter", juce::Colours::grey, juce::Colours::darkgrey, juce::Colours::black };
        ColorNamesListModel model { *this };
        juce::ListBox list { "ColorNamesList", &model };
        juce::Colour colour { juce::Colours::black };
        bool settingColour = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorNamesPage)
    };

    //==============================================================================
    /** The tabbed chooser: "HSV Color Space", "Color Wheel" and "Color Names" always show one
        colour. The active tab is kept across choosers. Message thread only. */
    class QLMChooseColorWidget : public juce::Component,
                                 public juce::ChangeListener
    {
    public:
        QLMChooseColorWidget();
        ~QLMChooseColorWidget() override;

        /** Shows the colour on every page. */
        void setColour (juce::Colour c);
        juce::Colour getColour() const noexcept             { return colour; }

        /** Listens to the pages that accept and pick colours. */
        void addPageListener (IChooseColorPageListener* listener);
        void removePageListener (IChooseColorPageListener* listener);

        juce::TabbedComponent& getTabs() noexcept            { return tabs; }
        ColorSelectorImpl& getSelectorPage() noexcept        { return selectorPage; }
        ColorWheelWithProperties& getWheelPage() noexcept    { return wheelPage; }
        ColorNamesPage& getNamesPage() noexcept              { return namesPage; }

        void resized() override;
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        static constexpr const char* activeTabKey = "colorchooser.activetab";

    private:
        ColorSelectorImpl selectorPage { 15, 4, 7 };
        ColorWheelWithProperties wheelPage;
        ColorNamesPage namesPage;
        juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
        juce::Colour colour { juce::Colours::black };
        bool syncing = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMChooseColorWidget)
    };
}
