#pragma once

#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    /** The source that shows one tip of a Photoshop brush file, tinted with a colour: built-in type
        96, "ABR Source Filter". The file's tips are read once and kept until another file is
        chosen; changing the tip, its tint or Invert reuses them. The tip list is used under the
        processing lock, since tile workers fill it while the user may choose another file. */
    class ABRSourceFilter : public BaseImageSourceFilter
    {
    public:
        /** Positions of the four properties after the base's thirteen. */
        enum BrushPropertyIndex { brushIndexIndex = numBaseProperties, brushTypeIndex, brushColorIndex, invertIndex };

        ABRSourceFilter (const juce::String& name, const juce::String& description);
        ~ABRSourceFilter() override;

        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** "Photoshop Brush Files(*.abr)|*.abr". */
        juce::String getFileWildcard() override;

        /** The chosen tip, inverted when asked, tinted ("Transparent": the colour with the grey as
            coverage; "Opaque": every channel mixed with the colour), limited to the preferred size.
            1 when the file gives no tips or the index lies outside them. */
        int loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool probeOnly) override;

        /** Reads the file unless tips are held already; repairs Brush index and its range. */
        bool loadBrushList (const juce::String& path);

        int getNumBrushes();

    private:
        juce::OwnedArray<XImage> brushes;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABRSourceFilter)
    };
}
