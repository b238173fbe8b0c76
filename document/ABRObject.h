#pragma once

#include "document/Object2D.h"

namespace quill
{
    /** A Photoshop brush file (".abr") opened as an image object: its graph begins with an ABR
        source ("ABR Object", type 96), which shows one tip of the file. Category 129. */
    class ABRObject : public Object2D
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ABRObject>;

        static constexpr int sourceTypeIndex = 96;

        explicit ABRObject (IRenderTargetContext* context = nullptr);

        /** A new ABR object, its properties declared. */
        static Ptr create();

        juce::String getClassName() const override            { return "ABRObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitABRObject (this); }
        Object::Ptr clone() override;

        /** The tip the ABR source loads from the file; null when the source fails. */
        std::unique_ptr<XImage> loadImageFile (const juce::String& path) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABRObject)
    };
}
