#pragma once

#include "document/Object2D.h"

namespace quill
{
    /** A vector drawing on the canvas: an image object whose graph begins with an SVG source
        ("SVG Object", type 82). Category 33. */
    class SVGObject : public Object2D
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<SVGObject>;

        explicit SVGObject (IRenderTargetContext* context = nullptr);

        /** A new SVG object, its properties declared (the commands that add one). */
        static Ptr create();

        juce::String getClassName() const override            { return "SVGObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitSVGObject (this); }
        int getObjectTraits() override                         { return 0x2000; }
        Object::Ptr clone() override;

        /** The SVG source reads the drawing and draws it at its natural size; null when either
            fails. */
        std::unique_ptr<XImage> loadImageFile (const juce::String& path) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGObject)
    };
}
