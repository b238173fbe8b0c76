#pragma once

#include "document/threed/MeshData.h"
#include "document/threed/Object3D.h"
#include "model/pins/MeshOutputPin.h"

namespace quill
{
    /** A 3-D object whose content is a triangle mesh read from the OBJ file that its source filter
        names. The mesh is fitted into the scene's unit box by basePosition and lifted onto the
        floor by Position; its normals and vertex buffer follow the "Normal smoothing" property.
    */
    class MeshObject : public Object3D
    {
    public:
        explicit MeshObject (Scene* owningScene);
        ~MeshObject() override;

        int getObjectTraits() override                      { return 0x1000; }

        /** Replaces the mesh (the old one is deleted; null leaves the object without one). */
        virtual void setMeshData (std::unique_ptr<MeshData> newMesh);
        MeshData* getMeshData() const noexcept              { return mesh.get(); }

        /** Scales basePosition uniformly so that the mesh fits the box along its largest relative
            extent and centres it there. Axes along which the mesh is flat do not decide the scale;
            a mesh flat along every axis keeps scale 1. Nothing without vertices. */
        void fitIntoBox (const Vector3D& boxMin, const Vector3D& boxMax);

        /** Reads the OBJ file the source filter names, derives normals, edges and the vertex buffer,
            places the mesh and hands the object to the source filter. 1 when there is no file
            or the graph's filters cannot be listed, else 0. */
        int loadContent() override;

        /** The style's result drawn onto a transparent canvas-size image with the object's
            placement (kept by the object until the next call). */
        int renderSelf (const XImage*& out, const juce::Rectangle<int>* area) override;

        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;

        /** "Normal smoothing": the cosine limit of normal smoothing, 0.01 .. 1. */
        void declareProperties() override;
        /** Index 0 with a mesh: smooths again, rebuilds the buffer, invalidates the source. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** What the source filter receives: a counted handle that leads back to this object for as
            long as it lives. */
        class Handle : public IMeshPayload
        {
        public:
            explicit Handle (MeshObject* o) : object (o) {}
            /** The object, or null once it is gone. */
            MeshObject* getMeshObject() const noexcept      { return object; }

        private:
            friend class MeshObject;
            MeshObject* object;
        };

        IMeshPayload* getHandle() const noexcept            { return handle.get(); }

        Matrix4 basePosition;

    protected:
        std::unique_ptr<MeshData> mesh;

    private:
        juce::ReferenceCountedObjectPtr<Handle> handle;
        std::unique_ptr<XImage> renderedImage;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeshObject)
    };
}
