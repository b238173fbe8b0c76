#pragma once

#include "foundation/XPalette.h"

namespace quill
{
    class IPaletteSourceProvider;

    /** The value of a palette property: a counted palette (may be null) and an optional palette
        source that refills a palette holding fewer than two colours.

        Copies never share the palette: a copy holds its own XPalette. Assigning a value into one
        that holds a palette changes that palette in place.
    */
    class PaletteProperty
    {
    public:
        /** Shares the given palette (counted); no palette source. */
        explicit PaletteProperty (XPalette* palette = nullptr);

        /** Holds its own copy of the other's palette (none when the other has none) and the same
            palette source. */
        PaletteProperty (const PaletteProperty& other);

        /** From a temporary: a new palette holding a copy of the temporary's (refreshed) palette;
            the temporary's palette is released; no palette source. */
        PaletteProperty (PaletteProperty&& other);

        /** setPalette with the other's palette, then the other's palette source. */
        PaletteProperty& operator= (const PaletteProperty& other);

        ~PaletteProperty();

        //==============================================================================
        /** A null palette changes nothing; with a palette held its contents are replaced in place,
            else a new copy of the given palette is held. */
        void setPalette (const XPalette* palette);

        /** The held palette (null when none). When it has fewer than two colours and a palette
            source is set, it is first refilled with all the colours the source supplies. */
        XPalette* getPalette();

        /** The held palette as it is, without refilling. */
        const XPalette* getHeldPalette() const noexcept             { return palette.get(); }

        IPaletteSourceProvider* getPaletteSource() const noexcept   { return source; }
        void setPaletteSource (IPaletteSourceProvider* newSource)   { source = newSource; }

        //==============================================================================
        /** Without a palette: true exactly when the other holds one; with both: the palettes'
            inequality; when only the other holds none: true. */
        bool operator!= (const PaletteProperty& other) const;
        bool operator== (const PaletteProperty& other) const         { return ! operator!= (other); }

    private:
        XPalette::Ptr palette;
        IPaletteSourceProvider* source = nullptr;
    };
}
