/*
 * Keeps a counted palette together with an optional source that can refill it. Copies and
 * assignments duplicate the colours, so two values do not end up sharing one palette, while
 * setPalette overwrites a held palette in place. Only getPalette refills; comparison and copying
 * read the held palette as it stands.
 */
#include "model/PaletteProperty.h"
#include "model/IPaletteSourceProvider.h"

namespace quill
{
    PaletteProperty::PaletteProperty (XPalette* p)
        : palette (p)
    {
    }

    PaletteProperty::PaletteProperty (const PaletteProperty& other)
        : palette (XPalette::createCopy (other.palette.get())),
          source (other.source)
    {
    }

    PaletteProperty::PaletteProperty (PaletteProperty&& other)
        : palette (new XPalette())
    {
        // Going through getPalette refills the temporary first, so its supplied colours survive
        // although its source is not taken over.
        if (auto* theirs = other.getPalette())
            *palette = *theirs;

        other.palette = nullptr;
    }

    PaletteProperty& PaletteProperty::operator= (const PaletteProperty& other)
    {
        if (&other != this)
        {
            setPalette (other.palette.get());
            source = other.source;
        }
        return *this;
    }

    PaletteProperty::~PaletteProperty() = default;

    void PaletteProperty::setPalette (const XPalette* newPalette)
    {
        if (newPalette == nullptr || newPalette == palette.get())
            return;

        // Writing into the existing object lets everyone who shares this counted palette see the
        // new colours.
        if (palette != nullptr)
            *palette = *newPalette;
        else
            palette = XPalette::createCopy (newPalette);
    }

    XPalette* PaletteProperty::getPalette()
    {
        // The refilled colours stay in the held palette, so later calls skip the source once it
        // has two.
        if (palette != nullptr && palette->hasLessThanTwoColours() && source != nullptr)
        {
            juce::Array<juce::Colour> colours;
            source->getPaletteColours (colours, -1);
            palette->setColours (colours);
        }

        return palette.get();
    }

    bool PaletteProperty::operator!= (const PaletteProperty& other) const
    {
        if (palette == nullptr)
            return other.palette != nullptr;

        if (other.palette == nullptr)
            return true;

        return *palette != *other.palette;
    }
}
