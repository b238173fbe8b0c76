#pragma once

#include "model/result/ResultFilterEnvironment.h"

namespace quill
{
    /** What the painted filters (the result filter's masks, retouched sources, painting filters)
        and the graph editing operations reach of the application: the painting editor of the
        standard layout, the switch to its tab, the active object and its layers. Answers
        through the content's role slots, so it follows whichever content is current. */
    class PaintingEnvironment : public IResultFilterEnvironment
    {
    public:
        IBitmapEditorControl* getBitmapEditorControl() override;
        void openInPaintingEditor (GenericFilter* filter) override;
        void rebuildAllLayers() override;
        std::optional<juce::String> getActiveObjectName() override;
        std::optional<juce::Point<int>> getActiveSourceImageSize() override;
        /** The layer browser's selected layer, when it is one of the active object's. */
        std::optional<juce::String> getCurrentLayerName() override;
        int getSelectedLayerIndex() override;
        juce::StringArray getSelectedLayerFilterNames() override;
        /** Project-level undo: painting steps are project steps. */
        bool hasNoOpenUndoScope() override;
        std::unique_ptr<IUndoScope> openUndoScope (const juce::String& description, bool suspendRendering) override;
    };
}
