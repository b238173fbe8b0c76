#pragma once

#include "brushes/engine/properties/ToolPropertySet.h"

namespace quill
{
    /** "Canvas": what the painting editor shows behind the painted layer (0 the original image,
        1 a colour, 2 transparency), shared by the tool models. The prior mode and colour hold the
        values before the change being notified, so that the editor can make an undoable step of
        the pair; a setter (a load) sets both, so it makes none. */
    class CanvasSetPropertiesModel : public ToolPropertySet
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CanvasSetPropertiesModel>;

        CanvasSetPropertiesModel();
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int getMode() const                          { return getInt ("CanvasMode"); }
        int getPriorMode() const                     { return getInt ("PriorCanvasMode"); }
        juce::Colour getCanvasColour() const         { return getColour ("CanvasColor"); }
        juce::Colour getPriorColour() const          { return getColour ("PriorCanvasColor"); }
        bool isShowingCanvas() const                 { return getBool ("ShowProjectCanvas"); }

        /** Mode and prior mode, then the mode's notification. */
        void setMode (int mode);
        /** Colour and prior colour, then the colour's notification. */
        void setColour (juce::Colour colour);
        void setShowCanvas (bool show)               { setBoolValue (showCanvas, show); }

        void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) override;
        void loadSettings (IPropertySet& settings) override;

    private:
        Property* mode = nullptr;
        Property* priorMode = nullptr;
        Property* colour = nullptr;
        Property* priorColour = nullptr;
        Property* showCanvas = nullptr;
    };
}
