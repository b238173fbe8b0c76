#pragma once

#include "model/ObjectFactoryRegistry.h"

namespace quill
{
    /** A factory of one class, made without state. */
    template <class ObjectClass>
    class ObjectFactoryFor : public ObjectFactory
    {
    public:
        ObjectWithProperties* create (Scene*) override   { return new ObjectClass(); }
    };

    /** Fills the registry with the document's classes in registration order: "Object2D",
        "ObjectGroup", "SVGObject", "TextObject", "CompositingGuideObject", then the alpha map. Each row is registered at most once per process, so a second call adds
        nothing. Called once at start-up before any document is loaded. The classes of the 3-D
        scene, brush samples, plug-in images, painting macros and alpha maps add their own
        rows with their classes. */
    void registerObjectFactories();

    /** The class that a project file of version 0 makes for a category, empty when none (the
        element is then skipped). */
    juce::String getClassNameForCategory (int category);
}
