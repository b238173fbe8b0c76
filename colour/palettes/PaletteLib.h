#pragma once

#include "foundation/XPalette.h"

namespace quill
{
    /** One installed palette. */
    class PaletteDescr
    {
    public:
        virtual ~PaletteDescr() = default;

        XPalette::Ptr palette;
        juce::String fileName;        /**< The file name in the Palettes folder, or the resource name. */
        juce::String name;            /**< The palette's name as read at scan time. */
        juce::String resourceName;    /**< Built-in palettes only. */
        bool builtIn = false;
    };

    //==============================================================================
    /** The application's palettes: the user's ".pal" files in the "Palettes" folder of the user
        data folder and the built-in "palette*" resources, in one list sorted by name (leading
        characters other than letters and digits skipped, case ignored). Every palette dialog reads
        and changes palettes through it. Message thread.

        Results: 0 done, 1 nothing usable, 2 a palette of that name exists, 5 not in the library,
        17 cancelled.
    */
    class PaletteLib
    {
    public:
        PaletteLib() = default;
        virtual ~PaletteLib();

        /** The one library, created on first use. */
        static PaletteLib* getInstance();

        /** The Palettes folder, created (with the user data folder) when missing. */
        static juce::File getPalettesFolder();

        /** Compares two names by the library's order. */
        static int compareNames (const juce::String& a, const juce::String& b);

        void rescan();
        int getNumPalettes();
        XPalette* getPalette (int index);
        PaletteDescr* getDescriptor (int index);
        juce::String getPaletteName (int index);
        PaletteDescr* findByName (const juce::String& name);
        PaletteDescr* findByFileName (const juce::String& fileName);
        int indexOf (const XPalette* palette);
        int findByNamePrefix (const juce::String& prefix);

        /** A legal file name for the palette's name that no palette and no file in the folder has. */
        juce::String makeUniqueFileName (const juce::String& name);

        /** The base, a blank and the smallest number from 2 on no palette name uses. */
        juce::String makeUniqueName (const juce::String& base);

        /** Stores a copy under its own file (the given name made legal and free, or one made from
            the palette's name); 2 when a palette of that name exists, ResultCode::writeFailed when
            the file cannot be written (nothing is added then). `file`, when given, receives the
            file written or tried. */
        int addPalette (const XPalette* palette, const juce::String& fileName, juce::File* file = nullptr);

        /** Replaces the content of the palette of that name (adds it when none); a built-in one is
            changed for this run only. ResultCode::writeFailed when the file cannot be written: the
            file and the library's palette keep their old content. `file`, when given, receives the
            file written or tried. */
        int savePalette (const XPalette* palette, juce::File* file = nullptr);

        /** Removes the palette and its file; 5 when it is not in the library. */
        int deletePalette (const XPalette* palette);

        /** Adds a palette read from a file; a name clash is asked about. ResultCode::writeFailed
            when the palette's file cannot be written (then `file`, when given, names it). */
        int installPalette (const juce::String& sourceFileName, XPalette* palette, juce::File* file = nullptr);

        /** Installs a ".pal" file, or every palette of a ZIP archive. A palette whose file cannot
            be written is named in a warning in place of "Installation finished." and the result is
            ResultCode::writeFailed; the others are installed. */
        int installFromFile (const juce::File& file);

        /** Asks for a file and installs from it. */
        int importPalettes();

        /** Archive entries and palette files larger than this are not read. */
        static constexpr juce::int64 maxPaletteFileSize = 1 << 20;

        /** A palette from a palette text, null (logged) when it is none. */
        static XPalette::Ptr readPaletteText (const juce::String& text, const juce::String& origin);

    private:
        void ensureScanned()      { if (descriptors.isEmpty()) rescan(); }
        bool isFileNameTaken (const juce::String& fileName);
        juce::String makeFreeFileName (const juce::String& legalBase);
        void insertSorted (PaletteDescr* descriptor);

        juce::OwnedArray<PaletteDescr> descriptors;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteLib)
    };
}
