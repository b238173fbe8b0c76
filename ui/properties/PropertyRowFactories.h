#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    class Property;
    class XImage;

    //==============================================================================
    /** The brush-family editor of a row (the brush library builds it). */
    class BrushSelectorPropertyEditor : public juce::Component
    {
    public:
        /** What the editor tells its row. */
        class Listener
        {
        public:
            virtual ~Listener() = default;
            /** The brush changed; activeStateOnly when only a brush's active state did. */
            virtual void brushSelectorChanged (BrushSelectorPropertyEditor* editor, bool activeStateOnly) = 0;
            /** A preview of the filter with the candidate value in place of the editor's property. */
            virtual void getBrushPreview (BrushSelectorPropertyEditor* editor, const juce::String& candidate,
                                          std::unique_ptr<XImage>& image) = 0;
        };

        virtual void setListener (Listener* listener) = 0;
        virtual void setValue (const juce::String& value) = 0;
        virtual juce::String getValue() const = 0;
        /** The editor's height for its content. */
        virtual int getPreferredHeight() const = 0;
    };

    /** Makes the brush-selector editors of the rows. */
    class IBrushSelectorRowFactory
    {
    public:
        virtual ~IBrushSelectorRowFactory() = default;
        /** A new editor named with the name, or null. */
        virtual std::unique_ptr<BrushSelectorPropertyEditor> createEditor (const juce::String& name) = 0;
    };

    /** The installed brush-selector factory; until one is installed such rows show their label only. */
    struct BrushSelectorRowFactory : ServiceSlot<BrushSelectorRowFactory, IBrushSelectorRowFactory> {};

    //==============================================================================
    /** The palette editor of a row (the colour tools build it). */
    class PaletteEditor : public juce::Component
    {
    public:
        /** What the editor tells its row. */
        class Listener
        {
        public:
            virtual ~Listener() = default;
            virtual void paletteEditorResized (PaletteEditor* editor) = 0;
            virtual void paletteChanged (PaletteEditor* editor) = 0;
        };

        virtual void setListener (Listener* listener) = 0;
        /** The editor's height for its content. */
        virtual int getPreferredHeight() const = 0;
        /** Expands itself when its palette asks for the expanded view. */
        virtual void expandIfWanted() = 0;
        /** Reads the edited palette back into the property copy; true when it differed. */
        virtual bool readInto (Property& property) = 0;
    };

    /** Makes the palette editors of the rows. */
    class IPaletteRowFactory
    {
    public:
        virtual ~IPaletteRowFactory() = default;
        /** A new editor for the property's palette, named with the name, or null. */
        virtual std::unique_ptr<PaletteEditor> createEditor (Property& property, const juce::String& name) = 0;
    };

    /** The installed palette factory; until one is installed such rows show their label only. */
    struct PaletteRowFactory : ServiceSlot<PaletteRowFactory, IPaletteRowFactory> {};
}
