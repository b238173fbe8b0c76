#pragma once

#include "document/Object2D.h"

namespace quill
{
    /** A line of text on the canvas: an image object whose graph begins with a text source ("Text
        Object", type 87). Category 65; text-like (no property groups, no post-processing settings,
        never asked about or rescaled when the canvas is fitted). */
    class TextObject : public Object2D
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TextObject>;

        explicit TextObject (IRenderTargetContext* context = nullptr);

        /** A new text object, its properties declared (the commands that add one). */
        static Ptr create();

        juce::String getClassName() const override            { return "TextObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitTextObject (this); }
        int getObjectTraits() override                         { return noPropertyGroups | noPostProcessing | textLike; }

        /** A transparent picture of the scaled canvas for the source, and the first layer. */
        int loadContent() override;

        /** Clones as an image object with an empty image source (as a text's copy is made). */
        Object::Ptr clone() override                           { return Object2D::clone(); }

        /** The text goes into the text source, which draws it; null when it draws nothing. */
        std::unique_ptr<XImage> loadImageFile (const juce::String& path) override;

        int getDescriptor (FilterInfo* descriptor) override;

        const juce::String& getText() const noexcept           { return text; }
        void setText (const juce::String& newText)             { text = newText; }

    private:
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextObject)
    };
}
