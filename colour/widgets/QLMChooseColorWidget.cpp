/*
 * Keeps one colour in step across three tabbed pages: the HSV selector, the wheel with its editor,
 * and a filtered list of named colours. A page announces a user's change by a synchronous change
 * message, and QLMChooseColorWidget::changeListenerCallback copies that page's colour to the other
 * two. The flags syncing, updating and settingColour keep such copies from being taken for new
 * user changes. Picks and acceptances travel apart from this, from the wheel and names pages
 * straight to their page listeners. The active tab and the editor's mode are read from AppSettings
 * on construction and stored on destruction.
 */
#include "colour/widgets/QLMChooseColorWidget.h"
#include "core/AppProperties.h"

namespace quill
{
    // Built on the first call and then shared by reference. 0xff00FFFF stands under both "Aqua"
    // and "Cyan": without a filter that colour selects Aqua, with the filter "Cyan" Aqua is not
    // listed and Cyan is selected. Moving an entry can therefore change which name a colour shows.
    // The entries are opaque, so a translucent colour matches no row.
    const std::vector<NamedColour>& getNamedColours()
    {
        // In the order the list shows them; where a colour has two names the first is the one a
        // colour selects.
        static const std::vector<NamedColour> table {
            { 0xffF0F8FF, "Alice Blue" }, { 0xffE32636, "Alizarin Crimson" }, { 0xffFAEBD7, "Antique White" },
            { 0xff00FFFF, "Aqua" }, { 0xff7FFFD4, "Aquamarine" }, { 0xffFFA824, "Aureoline Yellow" },
            { 0xffF0FFFF, "Azure" }, { 0xffE3CF57, "Banana" }, { 0xffF5F5DC, "Beige" },
            { 0xffFFE4C4, "Bisque" }, { 0xff000000, "Black" }, { 0xffFFEBCD, "Blanched Almond" },
            { 0xff0000FF, "Blue" }, { 0xff8A2BE2, "Blue Violet" }, { 0xff9C661F, "Brick" },
            { 0xffA52A2A, "Brown" }, { 0xff87421F, "Brown Ochre" }, { 0xffDEB887, "Burly Wood" },
            { 0xff8A360F, "Burnt Sienna" }, { 0xff8A3324, "Burnt Umber" }, { 0xff5F9EA0, "Cadet Blue" },
            { 0xffFFE303, "Cadmium Lemon" }, { 0xffE3170D, "Cadmium Red" }, { 0xffFF6103, "Cadmium Orange" },
            { 0xffFF9912, "Cadmium Yellow" }, { 0xffED9121, "Carrot" }, { 0xff05B8CC, "Cerulean Blue" },
            { 0xff7FFF00, "Chartreuse" }, { 0xffD2691E, "Chocolate" }, { 0xff668014, "Chrome Oxide Green" },
            { 0xff61B329, "Cinnabar Green" }, { 0xff3D59AB, "Cobalt Blue" }, { 0xff3D9140, "Cobalt Green" },
            { 0xff91219E, "Cobalt Violet Deep" }, { 0xff808A87, "Cold Grey" }, { 0xffFF7F50, "Coral" },
            { 0xff6495ED, "Cornflower Blue" }, { 0xffFFF8DC, "Corn Silk" }, { 0xffDC143C, "Crimson" },
            { 0xff00FFFF, "Cyan" }, { 0xffE0FFFF, "Cyan White" }, { 0xff00008B, "Dark Blue" },
            { 0xff008B8B, "Dark Cyan" }, { 0xffB8860B, "Dark Goldenrod" }, { 0xff555555, "Dark Grey" },
            { 0xff006400, "Dark Green" }, { 0xffBDB76B, "Dark Khaki" }, { 0xff8B008B, "Dark Magenta" },
            { 0xff556B2F, "Dark Olive Green" }, { 0xffFF8C00, "Dark Orange" }, { 0xff9932CC, "Dark Orchid" },
            { 0xff8B0000, "Dark Red" }, { 0xffE9967A, "Dark Salmon" }, { 0xff8FBC8F, "Dark Sea Green" },
            { 0xff483D8B, "Dark Slate Blue" }, { 0xff2F4F4F, "Dark Slate Grey" }, { 0xff00CED1, "Dark Turquoise" },
            { 0xff9400D3, "Dark Violet" }, { 0xffFFA812, "Deep Naples Yellow" }, { 0xff733D1A, "Deep Ochre" },
            { 0xffFF1493, "Deep Pink" }, { 0xff00BFFF, "Deep Sky Blue" }, { 0xff696969, "Dim Grey" },
            { 0xff1E90FF, "Dodger Blue" }, { 0xffFCE6C9, "Egg Shell" }, { 0xff00C957, "Emerald Green" },
            { 0xffD43D1A, "English Red" }, { 0xffB22222, "Fire Brick" }, { 0xffFF7D40, "Flesh" },
            { 0xffFF5721, "Flesh Ochre" }, { 0xffFFFAF0, "Floral White" }, { 0xff228B22, "Forest Green" },
            { 0xffFF00FF, "Fuchsia" }, { 0xffDCDCDC, "Gainsboro" }, { 0xffE31230, "Geranium Lake" },
            { 0xffF8F8FF, "Ghost White" }, { 0xffFFD700, "Gold" }, { 0xffDAA520, "Goldenrod" },
            { 0xffC77826, "Gold Ochre" }, { 0xff008000, "Green" }, { 0xffFF3D0D, "Greenish Umber" },
            { 0xffADFF2F, "Green Yellow" }, { 0xff808080, "Grey" }, { 0xffF0FFF0, "Honey Dew" },
            { 0xffFF69B4, "Hot Pink" }, { 0xffCD5C5C, "Indian Red" }, { 0xff4B0082, "Indigo" },
            { 0xffFFFFF0, "Ivory" }, { 0xff292421, "Ivory Black" }, { 0xffF0E68C, "Khaki" },
            { 0xff2E473B, "Lamp Black" }, { 0xffE6E6FA, "Lavender" }, { 0xffFFF0F5, "Lavender Blush" },
            { 0xff7CFC00, "Lawn Green" }, { 0xffFFFACD, "Lemon Chiffon" }, { 0xffF5F5DC, "Light Beige" },
            { 0xffADD8E6, "Light Blue" }, { 0xffFF030D, "Light Cadmium Red" }, { 0xffFFB00F, "Light Cadmium Yellow" },
            { 0xffF08080, "Light Coral" }, { 0xffE0FFFF, "Light Cyan" }, { 0xffFAFAD2, "Light Goldenrod Yellow" },
            { 0xff90EE90, "Light Green" }, { 0xffD3D3D3, "Light Grey" }, { 0xffFFB6C1, "Light Pink" },
            { 0xffFFA07A, "Light Salmon" }, { 0xff20B2AA, "Light Sea Green" }, { 0xff87CEFA, "Light Sky Blue" },
            { 0xff778899, "Light Slate Grey" }, { 0xffB0C4DE, "Light Steel Blue" }, { 0xff6EFF70, "Light Viridian" },
            { 0xffFFFFE0, "Light Yellow" }, { 0xff00FF00, "Lime" }, { 0xff32CD32, "Lime Green" },
            { 0xffFAF0E6, "Linen" }, { 0xffFF00FF, "Magenta" }, { 0xff03A89E, "Manganese Blue" },
            { 0xff800000, "Maroon" }, { 0xff964514, "Mars Orange" }, { 0xffE3701A, "Mars Yellow" },
            { 0xff66CDAA, "Medium Aquamarine" }, { 0xff0000CD, "Medium Blue" }, { 0xffBA55D3, "Medium Orchid" },
            { 0xff9370DB, "Medium Purple" }, { 0xff3CB371, "Medium Sea Green" }, { 0xff7B68EE, "Medium Slate Blue" },
            { 0xff00FA9A, "Medium Spring Green" }, { 0xff48D1CC, "Medium Turquoise" }, { 0xffC71585, "Medium Violet Red" },
            { 0xffE3A869, "Melon" }, { 0xff191970, "Midnight Blue" }, { 0xffBDFCC9, "Mint" },
            { 0xffF5FFFA, "Mint Cream" }, { 0xffFFE4E1, "Misty Rose" }, { 0xffFFDEAD, "Navajo White" },
            { 0xff000080, "Navy" }, { 0xffFDF5E6, "Old Lace" }, { 0xff808000, "Olive" },
            { 0xff6B8E23, "Olive Drab" }, { 0xffFFA500, "Orange" }, { 0xffFF4500, "Orange Red" },
            { 0xffDA70D6, "Orchid" }, { 0xffEEE8AA, "Pale Goldenrod" }, { 0xff98FB98, "Pale Green" },
            { 0xffAFEEEE, "Pale Turquoise" }, { 0xffDB7093, "Pale Violet Red" }, { 0xffFFEFD5, "Papaya Whip" },
            { 0xffFFDAB9, "Peach Puff" }, { 0xff33A1C9, "Peacock Blue" }, { 0xff0AC92B, "Permanent Green" },
            { 0xffCD853F, "Peru" }, { 0xffFFC0CB, "Pink" }, { 0xffDDA0DD, "Plum" },
            { 0xffB0E0E6, "Powder Blue" }, { 0xff800080, "Purple" }, { 0xff872657, "Raspberry" },
            { 0xffC76114, "Raw Sienna" }, { 0xff734A12, "Raw Umber" }, { 0xffFF0000, "Red" },
            { 0xffBC8F8F, "Rosy Brown" }, { 0xff4169E1, "Royal Blue" }, { 0xff8B4513, "Saddle Brown" },
            { 0xffFA8072, "Salmon" }, { 0xffF4A460, "Sandy Brown" }, { 0xff2E8B57, "Sea Green" },
            { 0xffFFF5EE, "Sea Shell" }, { 0xff5E2612, "Sepia" }, { 0xffA0522D, "Sienna" },
            { 0xffC0C0C0, "Silver" }, { 0xff87CEEB, "Sky Blue" }, { 0xff6A5ACD, "Slate Blue" },
            { 0xff708090, "Slate Grey" }, { 0xffFFFAFA, "Snow" }, { 0xff00FF7F, "Spring Green" },
            { 0xff4682B4, "Steel Blue" }, { 0xffB0C4DE, "Steel Blue Light" }, { 0xffD2B48C, "Tan" },
            { 0xff008080, "Teal" }, { 0xff385E0F, "Terre Verte" }, { 0xffD8BFD8, "Thistle" },
            { 0xffFCFFF0, "Titanium White" }, { 0xffFF6347, "Tomato" }, { 0xff40E0D0, "Turquoise" },
            { 0xff00C78C, "Turquoise Blue" }, { 0xff120A8F, "Ultramarine Blue" }, { 0xff5E2605, "Van Dyke Brown" },
            { 0xffD41A1F, "Venetian Red" }, { 0xffEE82EE, "Violet" }, { 0xff808069, "Warm Grey" },
            { 0xffF5DEB3, "Wheat" }, { 0xffFFFFFF, "White" }, { 0xffF5F5F5, "White Smoke" },
            { 0xffFFFF00, "Yellow" }, { 0xff9ACD32, "Yellow Green" }, { 0xffE38217, "Yellow Ochre" },
            { 0xffFDF8FF, "Zinc White" },
        };
        return table;
    }

    //==============================================================================
    ColorWheelWithProperties::ColorWheelWithProperties()
    {
        addAndMakeVisible (wheel);
        // Added after the wheel, so that it lies above it.
        addAndMakeVisible (marker);
        addAndMakeVisible (editor);
        wheel.addListener (this);
        editor.addListener (this);

        // RGB is the mode when nothing has been stored yet.
        if (AppSettings::getBool (rgbModeKey, true))
            editor.setRGBMode();
        else
            editor.setHSLMode();
    }

    ColorWheelWithProperties::~ColorWheelWithProperties()
    {
        // Stores the mode the editor is left in, so the next page built opens the same way.
        AppSettings::set (rgbModeKey, editor.isRGBMode());
        wheel.removeListener (this);
        editor.removeListener (this);
    }

    // Sets all parts without a broadcast: the wheel is told not to notify, and a colorChanged that
    // comes back from the editor returns at its updating test. The caller already knows the
    // colour, so telling it again would only start another round.
    void ColorWheelWithProperties::setColour (juce::Colour c)
    {
        // Puts the former value back on leaving the scope, so a nested call does not clear the
        // flag too early for the outer one.
        const juce::ScopedValueSetter<bool> guard (updating, true);
        colour = c;
        wheel.setColor (c, false);
        marker.setColor (c);
        editor.setColor (c);
    }

    // An edit in the property fields: the editor is the source and is not written to, while the
    // wheel and marker follow before the broadcast, so listeners find the page consistent.
    void ColorWheelWithProperties::colorChanged (ColorPropertiesEditor& e)
    {
        if (updating)
            return;
        colour = e.getColor();
        wheel.setColor (colour, false);
        marker.setColor (colour);
        sendSynchronousChangeMessage();
    }

    void ColorWheelWithProperties::colorChanged (ColorWheel& w)
    {
        if (updating)
            return;
        colour = w.getColor();
        // Stays set until the broadcast has returned. Without it, a notification from
        // editor.setColor would enter the other overload and send the same change a second time.
        const juce::ScopedValueSetter<bool> guard (updating, true);
        editor.setColor (colour);
        sendSynchronousChangeMessage();
    }

    // The wheel sends this for each drag step as well as for the release, so page listeners can
    // get a run of picks from one gesture.
    void ColorWheelWithProperties::colorPicked (ColorWheel&)     { sendColourPicked(); }
    void ColorWheelWithProperties::doubleClicked (ColorWheel&)   { sendColourAccepted(); }

    void ColorWheelWithProperties::resized()
    {
        const int w = getWidth(), h = getHeight();
        wheel.setBounds (5, 5, w / 2 - 10, h - 10);
        // Using w - w / 2 keeps the right gap at 5 for odd widths: at 481 the editor starts at
        // 246, is 230 wide and ends at 476.
        editor.setBounds (w - w / 2 + 5, 5, w / 2 - 10, h - 10);
        // Comes after the new bounds, because the point of a colour moves with the wheel's size.
        marker.updatePosition();
    }

    //==============================================================================
    ColorNamesListModel::ColorNamesListModel (ColorNamesPage& p) : page (p) {}

    // Besides counting, this rebuilds rows from the page's current filter, so the row numbers used
    // by the other methods refer to the state of the last call. After a filter change the list has
    // to ask for the count before anything looks up a row.
    int ColorNamesListModel::getNumRows()
    {
        const auto text = page.getFilter();
        rows.clearQuick();
        for (const auto& named : getNamedColours())
            if (text.isEmpty() || juce::String (named.name).contains (text))
                rows.add (named);
        return rows.size();
    }

    void ColorNamesListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // The list box may ask for a row past the end of the filtered list; there is nothing to
        // draw for it.
        if (! juce::isPositiveAndBelow (row, rows.size()))
            return;

        if (selected)
            g.fillAll (page.findColour (juce::TextEditor::highlightColourId));

        const auto& named = rows.getReference (row);
        // At a row height of 20 the swatch is 40 x 16 and ends at x = 42; the name then starts at
        // 48 and stops 2 pixels short of the right edge.
        const auto swatch = juce::Rectangle<int> (2, 2, height * 2, height - 4);
        g.setColour (juce::Colour (named.argb));
        g.fillRect (swatch);
        g.setColour (juce::Colours::black);
        g.drawRect (swatch, 1);
        g.setColour (page.findColour (juce::ListBox::textColourId));
        g.setFont ((float) height * 0.7f);
        g.drawText (named.name, swatch.getRight() + 6, 0, width - swatch.getRight() - 8, height, juce::Justification::centredLeft, true);
    }

    void ColorNamesListModel::selectedRowsChanged (int lastRowSelected)
    {
        // Also runs for selections made by code and for an emptied selection, where the row is -1;
        // the page sorts these out in rowSelected.
        page.rowSelected (lastRowSelected);
    }

    void ColorNamesListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
    {
        page.rowAccepted (row);
    }

    //==============================================================================
    ColorNamesPage::ColorNamesPage()
    {
        filter.addListener (this);
        // Lets keyPressed see the filter's keys before the text editor uses them.
        filter.addKeyListener (this);
        addAndMakeVisible (filter);

        juce::Path cross;
        cross.addLineSegment ({ 0.0f, 0.0f, 10.0f, 10.0f }, 2.0f);
        cross.addLineSegment ({ 10.0f, 0.0f, 0.0f, 10.0f }, 2.0f);
        // The shape keeps its proportions and does not size the button, whose bounds come from
        // resized.
        clearButton.setShape (cross, false, true, false);
        clearButton.setBorderSize (juce::BorderSize<int> (5));
        clearButton.setTooltip ("Clear Filter");
        clearButton.addListener (this);
        addAndMakeVisible (clearButton);

        list.setRowHeight (20);
        addAndMakeVisible (list);
        // Makes the list ask the model for its row count, which fills the rows that
        // selectColourRow searches.
        list.updateContent();
    }

    ColorNamesPage::~ColorNamesPage()
    {
        filter.removeKeyListener (this);
    }

    void ColorNamesPage::resized()
    {
        const int w = getWidth(), h = getHeight();
        filter.setBounds (5, 5, w - 35, 21);
        clearButton.setBounds (w - 26, 5, 21, 21);
        list.setBounds (5, 31, w - 10, h - 36);
    }

    void ColorNamesPage::setColour (juce::Colour c)
    {
        // Kept even when no row has it, so getColour returns the exact colour and not the nearest
        // named one.
        colour = c;
        selectColourRow();
    }

    void ColorNamesPage::selectColourRow()
    {
        // Selecting or deselecting calls rowSelected before it returns. Without this flag each
        // colour set from another page would be reported as the user's pick.
        const juce::ScopedValueSetter<bool> guard (settingColour, true);
        const auto& rows = model.getRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getReference (i).argb == colour.getARGB())
            {
                list.selectRow (i);
                return;
            }
        // The colour has no name in the filtered list; a selection left standing would show a
        // wrong one.
        list.deselectAllRows();
    }

    void ColorNamesPage::rowSelected (int row)
    {
        // Rejects selections made by selectColourRow and the -1 of an emptied selection, so the
        // colour stays when the user only filters.
        if (settingColour || ! juce::isPositiveAndBelow (row, model.getRows().size()))
            return;
        colour = juce::Colour (model.getRows().getReference (row).argb);
        // Goes out before the pick: the message is synchronous, so the other pages already show
        // the colour when a page listener hears of it. Moving through the list with the arrow keys
        // takes this path as well.
        sendSynchronousChangeMessage();
        // Chosen as a click on the wheel chooses: the floating chooser hands it on at once (a
        // double click still accepts and closes).
        sendColourPicked();
    }

    void ColorNamesPage::rowAccepted (int row)
    {
        // Sends no colour of its own, since the click has already selected the row and set it. A
        // double click below the last row is ignored.
        if (juce::isPositiveAndBelow (row, model.getRows().size()))
            sendColourAccepted();
    }

    void ColorNamesPage::buttonClicked (juce::Button* b)
    {
        if (b == &clearButton)
        {
            filter.clear();
            // Called directly, so the rows and the selection follow the emptied filter at once.
            textEditorTextChanged (filter);
            filter.grabKeyboardFocus();
        }
    }

    void ColorNamesPage::textEditorTextChanged (juce::TextEditor&)
    {
        // Must come first, as it rebuilds the rows that the next call searches. A colour's row
        // moves with the filter: Black is row 10 in the full list and row 0 under the filter
        // "Black".
        list.updateContent();
        selectColourRow();
        // The rows may hold other names even when their number and the selected index are
        // unchanged.
        list.repaint();
    }

    bool ColorNamesPage::keyPressed (const juce::KeyPress& key, juce::Component* origin)
    {
        // Only Tab without modifiers matches; Shift+Tab and other keys return false and go on to
        // the usual handling. Returning true keeps the Tab from reaching the text editor.
        if (origin == &filter && key == juce::KeyPress (juce::KeyPress::tabKey))
        {
            list.grabKeyboardFocus();
            return true;
        }
        return false;
    }

    //==============================================================================
    QLMChooseColorWidget::QLMChooseColorWidget()
    {
        const auto background = juce::Colour (0xffd3d3d3);
        // The final false leaves ownership with this widget: the pages are members, and tabs that
        // deleted them would destroy them twice. The order of the tabs also gives the indices
        // stored under activeTabKey.
        tabs.addTab ("HSV Color Space", background, &selectorPage, false);
        tabs.addTab ("Color Wheel", background, &wheelPage, false);
        tabs.addTab ("Color Names", background, &namesPage, false);
        addAndMakeVisible (tabs);

        selectorPage.addChangeListener (this);
        wheelPage.addChangeListener (this);
        namesPage.addChangeListener (this);

        // The stored index is limited to the three tabs, so 7 opens the last and -1 the first. The
        // tabs must have been added before this.
        tabs.setCurrentTabIndex (juce::jlimit (0, 2, AppSettings::getInt (activeTabKey, 0)), false);
        // Gives the pages a common starting colour; no change message from them is acted on
        // meanwhile.
        setColour (colour);
    }

    QLMChooseColorWidget::~QLMChooseColorWidget()
    {
        // Read before clearTabs, after which there is no current tab to store.
        AppSettings::set (activeTabKey, tabs.getCurrentTabIndex());
        selectorPage.removeChangeListener (this);
        wheelPage.removeChangeListener (this);
        namesPage.removeChangeListener (this);
        // Takes the pages out while both they and the tabs still exist, so neither refers to a
        // destroyed component.
        tabs.clearTabs();
    }

    void QLMChooseColorWidget::setColour (juce::Colour c)
    {
        // The flag reads the other way round from the pages' guards: true means that messages are
        // taken, false that they are ignored. Each path that clears it must set it again, or later
        // changes on a page would no longer reach the others.
        syncing = false;
        colour = c;
        selectorPage.setCurrentColour (c, juce::dontSendNotification);
        wheelPage.setColour (c);
        namesPage.setColour (c);
        syncing = true;
    }

    void QLMChooseColorWidget::addPageListener (IChooseColorPageListener* listener)
    {
        // Adding and removing cover the same two pages, so a listener removed once is held by
        // neither.
        wheelPage.addPageListener (listener);
        namesPage.addPageListener (listener);
    }

    void QLMChooseColorWidget::removePageListener (IChooseColorPageListener* listener)
    {
        wheelPage.removePageListener (listener);
        namesPage.removePageListener (listener);
    }

    void QLMChooseColorWidget::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // A message sent by a page that is just being updated ends here; otherwise two pages could
        // keep setting each other.
        if (! syncing)
            return;

        syncing = false;
        // The source page is left out of the copying, so a control the user is still dragging is
        // not set from outside. For a wheel drag the path is wheel, wheelPage's broadcast, this
        // method, then the selector and the names list; only after that does the wheel send its
        // pick, when all the pages agree.
        if (source == &selectorPage)
        {
            colour = selectorPage.getCurrentColour();
            wheelPage.setColour (colour);
            namesPage.setColour (colour);
        }
        else if (source == &wheelPage)
        {
            colour = wheelPage.getColour();
            // Silent as well as guarded, so other listeners of the selector are not told of a
            // change the user did not make there.
            selectorPage.setCurrentColour (colour, juce::dontSendNotification);
            namesPage.setColour (colour);
        }
        else if (source == &namesPage)
        {
            colour = namesPage.getColour();
            selectorPage.setCurrentColour (colour, juce::dontSendNotification);
            wheelPage.setColour (colour);
        }
        syncing = true;
    }

    void QLMChooseColorWidget::resized()
    {
        tabs.setBounds (getLocalBounds());
    }
}
