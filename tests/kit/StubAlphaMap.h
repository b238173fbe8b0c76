#pragma once

#include "model/result/AlphaMap.h"

namespace quill::test
{
    /** An alpha map whose document-model part does nothing: no mask drawn, no painting, strength
        0, no recorder, saved and loaded as nothing. Tests and benchmarks override what they use. */
    class StubAlphaMap : public AlphaMap
    {
    public:
        void declareProperties() override {}
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo*) override { return 0; }
        void renderMaskImage (GenericFilter*, XImage&, bool, RenderContext*) override {}
        void replayPaintMacro (XImage&, int, int, RenderContext*) override {}
        bool hasPaintMacro() override { return false; }
        bool isInverted() override { return false; }
        int getMaskStrength() override { return 0; }
        void setMaskStrength (int) override {}
        const XImage* getPaintedMask() override { return nullptr; }
        void buildThumbnail (const XImage&) override {}
        RecallProps* getPaintParams() override { return nullptr; }
        void setRecallProps (RecallProps*) override {}
        IMacroRecorder* getMacroRecorder() override { return nullptr; }
        int saveToXml (juce::XmlElement*) override { return 0; }
        int loadFromXml (const juce::XmlElement*) override { return 0; }
        bool canSerialize() const override { return true; }
    };
}
