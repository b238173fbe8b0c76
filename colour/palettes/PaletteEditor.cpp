/*
 * Shows a palette as a strip of colour cells with a pencil button that opens the modal editor and,
 * when the colours do not fit, a button that switches between compact and full layout. resized()
 * decides whether they fit, and the visibility it gives the layout button is what
 * expandIfOverflowing reads later. An edit changes the palette object in place and is framed by
 * listener calls before and after it.
 */
#include "colour/palettes/PaletteEditor.h"
#include "colour/palettes/PaletteDetailEditor.h"

namespace quill
{
    namespace
    {
        /** The small buttons' pictures: a chevron down (expand), up (collapse), and a pencil. */
        std::unique_ptr<juce::Drawable> chevron (bool down)
        {
            // The y axis points down, so a base at y = 7 with its tip at 14 points downwards.
            juce::Path p;
            if (down)
                p.addTriangle (3.0f, 7.0f, 15.0f, 7.0f, 9.0f, 14.0f);
            else
                p.addTriangle (3.0f, 14.0f, 15.0f, 14.0f, 9.0f, 7.0f);
            auto d = std::make_unique<juce::DrawablePath>();
            d->setPath (p);
            d->setFill (juce::Colour (0xff404040));
            return d;
        }

        std::unique_ptr<juce::Drawable> pencilPicture()
        {
            juce::Path p;
            p.startNewSubPath (5.0f, 16.0f);
            p.lineTo (6.0f, 12.0f);
            p.lineTo (15.0f, 3.0f);
            p.lineTo (18.0f, 6.0f);
            p.lineTo (9.0f, 15.0f);
            p.closeSubPath();
            auto d = std::make_unique<juce::DrawablePath>();
            d->setPath (p);
            d->setFill (juce::Colour (0xfff0c040));
            d->setStrokeFill (juce::Colour (0xff404040));
            d->setStrokeThickness (1.0f);
            return d;
        }
    }

    PaletteEditor::PaletteEditor (XPalette* p, const juce::String& name) : juce::Component (name), palette (p)
    {
        grid.palette = palette;
        grid.addListener (this);
        addAndMakeVisible (grid);

        expandCollapse.setTooltip ("Click here to switch between compact and full palette layout modes!");
        pencil.setTooltip ("Edit the palette");
        auto picture = pencilPicture();
        // The button makes its own copy of the drawable, so the local picture may go out of scope.
        pencil.setImages (picture.get());
        for (auto* b : { &expandCollapse, &pencil })
        {
            b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            b->addListener (this);
            // Both buttons start hidden; the pencil is shown right after, the layout button once
            // resized() finds an overflow.
            addChildComponent (b);
        }
        pencil.setVisible (true);
        setLayout (ColorGrid::compactLayout);
    }

    PaletteEditor::~PaletteEditor()
    {
        grid.removeListener (this);
    }

    // The chevron shows what a click will do: down in compact layout, to expand. Listeners are not
    // told here but in buttonClicked, so expandIfOverflowing changes the layout without a
    // layoutChanged call.
    void PaletteEditor::setLayout (int mode)
    {
        grid.layoutMode = mode;
        auto picture = chevron (mode == ColorGrid::compactLayout);
        expandCollapse.setImages (picture.get());
        grid.rebuildCells();
        repaint();
    }

    void PaletteEditor::resized()
    {
        const int w = getWidth(), h = getHeight();
        const int count = palette != nullptr ? palette->getColours().size() : 0;
        // Integer division gives the number of cells that fit: at a width of 252, 219 / 20 is 10,
        // so ten colours fit and eleven overflow.
        const bool overflow = (w - 33) / 20 < count;
        expandCollapse.setVisible (overflow);
        if (overflow)
        {
            grid.setBounds (0, 2, w - 48, h - 4);
            expandCollapse.setBounds (w - 43, 2, 18, 20);
        }
        else
            grid.setBounds (0, 2, w - 28, h - 4);
        pencil.setBounds (w - 25, 0, 25, 20);
        grid.rebuildCells();
    }

    void PaletteEditor::expandIfOverflowing()
    {
        if (expandCollapse.isVisible())
            setLayout (ColorGrid::fullLayout);
    }

    void PaletteEditor::buttonClicked (juce::Button* b)
    {
        if (b == &pencil)
            edit (-1);
        else if (b == &expandCollapse)
        {
            setLayout (grid.layoutMode == ColorGrid::fullLayout ? ColorGrid::compactLayout : ColorGrid::fullLayout);
            for (auto* l : listeners)
                l->layoutChanged (*this);
        }
    }

    void PaletteEditor::edit (int selectedIndex)
    {
        if (palette == nullptr)
            return;
        void* token = nullptr;
        // Asking stops at the first listener that supplies a token, so later ones get no
        // beforeEdit call, yet all of them receive afterEdit with that token.
        for (int i = 0; i < listeners.size() && token == nullptr; ++i)
            listeners.getUnchecked (i)->beforeEdit (*this, token);

        if (PaletteDetailEditor::editPalette (*palette, selectedIndex))
        {
            grid.rebuildCells();
            // The colour count may have changed while the bounds did not, so the overflow check
            // has to be run by hand.
            resized();
            repaint();
            for (auto* l : listeners)
                l->paletteChanged (*this);
        }
        // Runs after a cancelled edit too, so a listener can finish whatever it began in
        // beforeEdit.
        for (auto* l : listeners)
            l->afterEdit (*this, token);
    }
}
