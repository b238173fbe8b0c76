/*
 * Lets the user recolour a palette's swatches in a modal dialog and writes the result back only on
 * OK. runModal copies the palette, shows the content on that copy and assigns it back when the
 * dialog returns 1. Inside, a click picks a swatch and loads its colour into the selector; a move
 * of the selector writes the colour into the copy and hands the copy to the live-update callback.
 */
#include "colour/PaletteDetailEditor.h"
#include "foundation/DialogService.h"

namespace quill
{
    PaletteDetailEditor::Content::Content (XPalette::Ptr palette, int preselected, LiveUpdate update)
        : edited (std::move (palette)), liveUpdate (std::move (update)),
          selector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                    | juce::ColourSelector::showColourspace | juce::ColourSelector::showAlphaChannel)
    {
        selector.addChangeListener (this);
        addAndMakeVisible (selector);
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);

        okButton.onClick = [this] { exitParentDialog (*this, 1); };
        cancelButton.onClick = [this] { exitParentDialog (*this, 0); };

        // A preselected -1 becomes 0. The selector is filled without a notification, so opening
        // the dialog does not count as an edit.
        selectColour (preselected < 0 ? 0 : preselected);
        setSize (955, 470);
    }

    PaletteDetailEditor::Content::~Content()
    {
        selector.removeChangeListener (this);
    }

    void PaletteDetailEditor::Content::selectColour (int index)
    {
        const int n = edited->getColours().size();
        // With three colours an index of 7 selects 2; an empty palette gives -1, on which
        // setSelectedColour does nothing.
        selected = n == 0 ? -1 : juce::jlimit (0, n - 1, index);
        if (selected >= 0)
            selector.setCurrentColour (edited->getColour (selected), juce::dontSendNotification);
        repaint();
    }

    void PaletteDetailEditor::Content::setSelectedColour (juce::Colour colour)
    {
        if (selected < 0)
            return;
        edited->setColour (selected, colour);
        // Needed when the colour did not come from the selector. Without dontSendNotification the
        // change would come back through changeListenerCallback.
        selector.setCurrentColour (colour, juce::dontSendNotification);
        repaint();
        if (liveUpdate)
            liveUpdate (*edited);
    }

    void PaletteDetailEditor::Content::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        setSelectedColour (selector.getCurrentColour());
    }

    juce::Rectangle<int> PaletteDetailEditor::Content::swatchArea() const
    {
        return getLocalBounds().reduced (8).removeFromLeft (getWidth() / 2 - 12);
    }

    juce::Rectangle<int> PaletteDetailEditor::Content::swatchBounds (int place) const
    {
        constexpr int cell = 40;
        const auto area = swatchArea();
        // At the dialog's width of 955 the area is 465 wide, so a row holds 11 swatches and place
        // 12 lands in row 1, column 1. The minimum of 1 keeps the division below valid in a very
        // narrow window.
        const int perRow = juce::jmax (1, area.getWidth() / cell);
        return { area.getX() + (place % perRow) * cell, area.getY() + (place / perRow) * cell, cell - 4, cell - 4 };
    }

    void PaletteDetailEditor::Content::paint (juce::Graphics& g)
    {
        juce::Array<juce::Colour> colours;
        edited->getColoursInOrder (colours);
        for (int place = 0; place < colours.size(); ++place)
        {
            const auto box = swatchBounds (place);
            g.setColour (colours[place]);
            g.fillRect (box);
            // Places count in display order while selected is a palette index, so mapIndex has to
            // translate before the two are compared.
            g.setColour (edited->mapIndex (place) == selected ? juce::Colours::white : juce::Colours::black);
            g.drawRect (box, 2);
        }
    }

    void PaletteDetailEditor::Content::mouseDown (const juce::MouseEvent& e)
    {
        for (int place = 0; place < edited->getColours().size(); ++place)
            if (swatchBounds (place).contains (e.getPosition()))
                selectColour (edited->mapIndex (place));
    }

    void PaletteDetailEditor::Content::resized()
    {
        auto area = getLocalBounds().reduced (8);
        area.removeFromLeft (getWidth() / 2);
        auto buttons = area.removeFromBottom (28);
        cancelButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        okButton.setBounds (buttons.removeFromRight (90));
        area.removeFromBottom (8);
        selector.setBounds (area);
    }

    //==============================================================================
    bool PaletteDetailEditor::runModal (XPalette& palette, int preselected, LiveUpdate liveUpdate)
    {
        // Held here as well as by the content, so the copy can still be read after the dialog has
        // deleted its content.
        XPalette::Ptr edited (new XPalette (palette));
        if (runContentDialog ("Palette Editor - " + palette.getName(), new Content (edited, preselected, std::move (liveUpdate))) != 1)
            return false;

        palette = *edited;
        return true;
    }
}
