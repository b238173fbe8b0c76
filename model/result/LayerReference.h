#pragma once

#include "model/result/BitmapEditorInterfaces.h"

namespace quill
{
    /** Names the mask that a painting-editor session edits: the alpha map of the result filter's
        layer with this index, or, for -1, the result filter's own image mask. It is the session's
        edit target. */
    class LayerReference : public BitmapEditorEditingContext
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<LayerReference>;

        /** The index that names the image mask. */
        static constexpr int imageMask = -1;

        explicit LayerReference (int layerIndex) noexcept : index (layerIndex) {}

        int getLayerIndex() const noexcept        { return index; }
        bool namesImageMask() const noexcept      { return index == imageMask; }

    private:
        const int index;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerReference)
    };
}
