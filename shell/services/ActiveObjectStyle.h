#pragma once

#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include <memory>

namespace quill
{
    class Object;
    class GenericFilter;

    /** The active object of the current project and its style, as the main window's content
        shows them. The content installs it while it exists (ActiveObjectStyle); with none
        installed there is no active object. Message thread only. */
    class IActiveObjectStyle
    {
    public:
        virtual ~IActiveObjectStyle() = default;

        /** The active object of the current project's current variation; null without either. */
        virtual Object* getActiveObject() const = 0;

        /** The current project's render-area rectangle; empty without a project. */
        virtual juce::Rectangle<int> getRenderArea() const = 0;

        /** Lets every top-level object of the current variation rebuild its layers; their count. */
        virtual int rebuildAllLayers() = 0;

        /** The filter of the layer selected in the standard layout's layer browser, or null. */
        virtual GenericFilter* getSelectedLayerFilter() = 0;
    };

    /** The installed active object and style, or null. */
    struct ActiveObjectStyle : ServiceSlot<ActiveObjectStyle, IActiveObjectStyle> {};

    /** The active object's source picture fitted into maxSide x maxSide, or null while there is no
        object, only the empty placeholder, or no rendered source yet (what thumbnails of styles and
        presets are drawn from). */
    std::unique_ptr<XImage> getActiveObjectSourcePicture (int maxSide);
}
