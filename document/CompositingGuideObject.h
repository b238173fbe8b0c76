#pragma once

#include "document/Object2D.h"

namespace quill
{
    class CompGuideSourceFilter;

    /** A compositing guide on the canvas: an image object whose graph begins with a guide source
        ("Compositing Guide", type 81) instead of an image source. Category 17; its traits keep it
        in front of the image objects, and the render visitors draw it in previews only, never in
        final or output renders. It has no property groups of its own. */
    class CompositingGuideObject : public Object2D
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CompositingGuideObject>;

        static constexpr int guideCategory = 17;

        CompositingGuideObject();
        ~CompositingGuideObject() override;

        juce::String getClassName() const override            { return "CompositingGuideObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitCompositingGuide (this); }
        int getObjectTraits() override                         { return 0xDBFF0; }

        /** A new guide object without a guide (not a copy). */
        Object::Ptr clone() override;

        /** The object's form, then it listens to its guide source again. */
        int loadFromXml (const juce::XmlElement& element) override;

        /** With "Fit to Canvas" on: the guide image centred on the scaled canvas; otherwise the
            position stays. */
        void centreOnCanvas() override;

        /** "Compositing Guide properties". */
        int getDescriptor (FilterInfo* descriptor) override;

        /** After a canvas change: "Resize (%)" back to 100 (the scales are not used). */
        void resetResize (float oldScale, float newScale);

        /** The graph's guide source, or null. */
        CompGuideSourceFilter* getGuideSource() const;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompositingGuideObject)
    };
}
