#pragma once

#include "ui/grapheditor/FilterNode.h"

namespace quill
{
    /** The node of one image source in the editor's left column: a thumbnail of the source image
        and its output pins. It never scales. */
    class SourceFilterNode : public FilterNode
    {
    public:
        SourceFilterNode (GenericFilter* sourceFilter, const juce::String& name, GraphEditor* editor);

        void requestPreview (OutputPin* pin) override;
        void setSelected (FilterNode* node) override;
        void updatePinRects() override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        void paint (juce::Graphics&) override;

        static constexpr int thumbnailSide = 56;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceFilterNode)
    };
}
