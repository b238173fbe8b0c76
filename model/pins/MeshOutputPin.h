#pragma once

#include "model/pins/PayloadOutputPin.h"

namespace quill
{
    class InputPin;

    /** What a mesh pin carries: a 3-D mesh of the document model. Pins only take and release
        counted references to it and hand it to readers; the mesh class itself derives from this. */
    class IMeshPayload : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IMeshPayload>;
        ~IMeshPayload() override = default;
    };

    /** The output pin of a 3-D mesh (kind 7, format 4): a counted reference to the mesh its filter
        published, shown as a wire-frame cube icon that the pin draws when it is made.
    */
    class MeshOutputPin : public PayloadOutputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<MeshOutputPin>;

        static constexpr int iconSize = 100;

        MeshOutputPin (GenericFilter* owner, const juce::String& name);
        ~MeshOutputPin() override;

        /** Under the pin lock: calculates the owner when dirty, then answers the mesh (the pin's),
            or null. */
        IMeshPayload* getData();

        /** Publishes a mesh: dropped while rendering is stopped; otherwise the pin holds it (null
            only lets go of the old one) and, while it still has its icon, shows the icon. */
        void setMesh (IMeshPayload* mesh);

        /** The mesh last published, without calculating. */
        IMeshPayload* getMesh();

        /** The cube icon: white, with black outlines of two offset squares and the four edges that
            join their corners. */
        static std::unique_ptr<XImage> createIcon();

    protected:
        /** A reset deletes the icon for good: later meshes are kept but give the pin no area. */
        void resultsForgotten() override;

    private:
        IMeshPayload::Ptr mesh;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeshOutputPin)
    };

    /** The mesh at the source of an input pin, or null (see getInputCurve). */
    IMeshPayload* getInputMesh (InputPin* input);
}
