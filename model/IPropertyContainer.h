#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Property;

    /** What a property panel offers the typed property values: for each value kind one operation
        that builds the editor row of a property and one that reads that editor back into it.

        The typed values (FilterProperty) dispatch to the operation of their kind, so a panel never
        needs to know a value's class. The property panels implement this interface; reading back
        may set the value (counting a change when it differs), the exported flag and the
        alternative name of the property.
    */
    class IPropertyContainer
    {
    public:
        virtual ~IPropertyContainer() = default;

        virtual void createBoolRow (Property& property) = 0;
        virtual void applyBoolRow (Property& property) = 0;

        /** Integer rows get the current value along. */
        virtual void createIntRow (Property& property, int currentValue) = 0;
        virtual void applyIntRow (Property& property) = 0;

        virtual void createFloatRow (Property& property) = 0;
        virtual void applyFloatRow (Property& property) = 0;

        /** Double rows get the current value along. */
        virtual void createDoubleRow (Property& property, double currentValue) = 0;
        virtual void applyDoubleRow (Property& property) = 0;

        virtual void createColourRow (Property& property) = 0;
        virtual void applyColourRow (Property& property) = 0;

        /** Text rows get the current value along. */
        virtual void createTextRow (Property& property, const juce::String& currentValue) = 0;
        virtual void applyTextRow (Property& property) = 0;

        /** Texts of type id 11 name a brush family and use the brush-family selector. */
        virtual void createBrushFamilyRow (Property& property, const juce::String& currentValue) = 0;
        virtual void applyBrushFamilyRow (Property& property) = 0;

        virtual void createEnumRow (Property& property) = 0;
        virtual void applyEnumRow (Property& property) = 0;

        virtual void createFileRow (Property& property) = 0;
        virtual void applyFileRow (Property& property) = 0;

        virtual void createPaletteRow (Property& property) = 0;
        virtual void applyPaletteRow (Property& property) = 0;

        virtual void createObjectRow (Property& property) = 0;
        virtual void applyObjectRow (Property& property) = 0;

        /** A shown, not edited, line of text (label properties have nothing to read back). */
        virtual void createLabelRow (Property& property) = 0;
    };
}
