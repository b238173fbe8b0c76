/*
 * Loads an OBJ mesh, places it in the scene and draws its styled picture. loadContent runs the
 * chain: read the file, derive normals, edges and the vertex buffer, fit the mesh, then hand it to
 * the graph's source filter. That filter receives a counted handle instead of the object, so the
 * destructor has to break the link both ways. renderSelf does not rasterise triangles; it places
 * the preview picture that the result filter already made. The smoothing limit is shared by
 * loading and by the property, which repeat the same normals-then-buffer order.
 */
#include "document/threed/MeshObject.h"
#include "document/threed/ObjReader.h"
#include "document/threed/ThreeDAttributes.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include "graph/result/ResultFilter.h"
#include "kernels/ColourToneKernels.h"
#include "model/FilterProperty.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    MeshObject::MeshObject (Scene* owningScene)
        : Object3D (owningScene), handle (new Handle (this))
    {
        type |= meshBit;
        setCategory (4);
        maxNormalBreak = 0.8f;
    }

    MeshObject::~MeshObject()
    {
        // The graph may outlive the object; its source must not keep reaching for it.
        if (auto* source = dynamic_cast<ThreeDSourceFilter*> (getGraphManager()->getSourceFilter()))
            if (source->getMeshObject() == handle.get())
                source->setMeshObject (nullptr);

        // Others may still hold a count on the handle, so it can live longer than this object;
        // clearing the pointer makes getMeshObject return null instead of a dead address.
        handle->object = nullptr;
    }

    void MeshObject::setMeshData (std::unique_ptr<MeshData> newMesh)
    {
        // Frees the previous mesh at once, so a pointer obtained earlier from getMeshData must not
        // be used afterwards.
        mesh = std::move (newMesh);
    }

    void MeshObject::fitIntoBox (const Vector3D& boxMin, const Vector3D& boxMax)
    {
        if (mesh == nullptr || mesh->vertices.empty())
            return;

        // Starting from a real vertex instead of zero keeps the origin out of the bounds when the
        // mesh lies away from it.
        Vector3D lo = mesh->vertices.front(), hi = lo;

        for (const auto& v : mesh->vertices)
            for (int i = 0; i < 3; ++i)
            {
                lo[i] = std::min (lo[i], v[i]);
                hi[i] = std::max (hi[i], v[i]);
            }

        // The second argument of add receives the sum, so centre becomes (lo + hi) / 2.
        Vector3D centre;
        Vector3D::add (lo, centre, hi);
        Vector3D::scaled (centre, centre, 0.5f);

        // A flat axis would give an infinite ratio (and a mesh flat everywhere an infinite
        // matrix), so only axes with an extent decide the scale.
        float s = 0.0f;
        bool any = false;

        // The smallest ratio wins, so the mesh fits along the other axes too. With a box side of 2
        // and extents 4, 1 and 0, the ratios are 0.5 and 2, the flat axis is skipped, and s is
        // 0.5.
        for (int i = 0; i < 3; ++i)
        {
            const float extent = hi[i] - lo[i];
            // Written as a negated comparison so that a NaN extent is skipped as well.
            if (! (extent > 0.0f) || ! std::isfinite (extent))
                continue;

            const float ratio = (boxMax[i] - boxMin[i]) / extent;
            s = any ? std::min (s, ratio) : ratio;
            any = true;
        }

        if (! any)
            s = 1.0f;

        basePosition.scaleRotation (s);

        // A scaled vertex sits around s * centre, so the shift is the box centre minus that. With
        // centre x = 10, s = 0.5 and a box around 0, the shift in x is -5.
        Vector3D middle, shift;
        Vector3D::add (boxMin, middle, boxMax);
        Vector3D::scaled (middle, middle, 0.5f);
        Vector3D::scaled (centre, shift, s);
        Vector3D::subtract (middle, shift, shift);
        basePosition.addTranslation (shift);
    }

    int MeshObject::loadContent()
    {
        const auto path = getFilePath();

        // Checked before anything is touched, so a bad path leaves the current mesh and placement
        // as they were.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return ResultCode::failed;

        // The result is not tested because loadObjFile returns 0 even for an unreadable file; such
        // a file leaves a mesh without vertices, which fitIntoBox ignores.
        loadObjFile (path, *this);
        setName (path);

        if (mesh != nullptr)
        {
            // Normals come before the vertex buffer, the same order propertyChanged uses after a
            // new limit.
            mesh->smoothNormals (maxNormalBreak);
            mesh->calculateEdges();
            mesh->buildVertexBuffer();
        }

        // The box runs from about -1.333 to 1.333 on each axis; raising it by 1.333 puts its
        // bottom at y = 0.
        const float f = 0.6666667f;
        fitIntoBox ({ -2.0f * f, -2.0f * f, -2.0f * f }, { 2.0f * f, 2.0f * f, 2.0f * f });
        position.addTranslation ({ 0.0f, 2.0f * f, 0.0f });
        originalPos = position;

        if (auto* source = dynamic_cast<ThreeDSourceFilter*> (getGraphManager()->getSourceFilter()))
            source->setMeshObject (handle.get());

        juce::ReferenceCountedArray<GenericFilter> filters;

        // A failure here is reported late: the mesh is already loaded, placed and known to the
        // source filter.
        if (getGraphManager()->getAllFilters (filters) != 0)
            return ResultCode::failed;

        for (auto* filter : filters)
        {
            if (filter->getKind() != 0)
                continue;

            // The first filter of kind 0 gives an object without layers its one layer; with layers
            // present, only their owner is set.
            if (getNumLayers() == 0)
            {
                Layer::Ptr layer (new Layer());
                insertLayerAtFront (layer.get());
                layer->setOwner (this);
            }
            else
            {
                for (int i = 0; i < getNumLayers(); ++i)
                    getLayer (i)->setOwner (this);
            }
        }

        return 0;
    }

    int MeshObject::renderSelf (const XImage*& out, const juce::Rectangle<int>*)
    {
        out = nullptr;
        auto* canvas = getCurrentCanvasSetup();
        const int w = canvas != nullptr ? canvas->getWidth() : 0;
        const int h = canvas != nullptr ? canvas->getHeight() : 0;

        // Without a canvas w and h are 0, so the size is raised to at least 1 x 1.
        renderedImage = std::make_unique<XImage> (juce::jmax (1, w), juce::jmax (1, h), true);
        fillImage (*renderedImage, juce::Colour (0x00FFFFFFu), nullptr);

        const float scale = canvas != nullptr ? canvas->getPreviewScale() : 1.0f;
        // Moving the canvas centre to the origin first makes rotation and scaling turn around that
        // centre. On a 200 x 100 canvas the point (100, 50) ends at (100 + posX, 50 - posY), so a
        // positive posY moves the picture up.
        const auto transform = juce::AffineTransform::translation (-w / 2.0f, -h / 2.0f)
                                   .rotated (rotateZ)
                                   .scaled (scale, scale)
                                   .scaled (scaleX, scaleY)
                                   .translated (w / 2.0f, h / 2.0f)
                                   .translated (posX, -posY);

        auto* result = getResultFilter();
        auto* resultPin = result != nullptr ? result->getOutputPin (0) : nullptr;

        // With no result picture yet the image stays fully transparent, and the call still
        // succeeds.
        if (auto picture = resultPin != nullptr ? resultPin->getPreviewImage() : nullptr)
        {
            // The mask is applied before the transform, so picture and mask are placed as one.
            if (auto* source = getGraphManager()->getSourceFilter())
                if (auto* sourcePin = source->getOutputPin (0))
                    if (auto mask = sourcePin->getPreviewImage())
                        multiplyAlphaByMaskAlpha (picture.get(), mask.get(), 0, nullptr);

            juce::Graphics g (renderedImage->getImage());
            g.drawImageTransformed (picture->getImage(), transform, false);
        }

        out = renderedImage.get();
        return 0;
    }

    int MeshObject::saveToXml (juce::XmlElement& e)
    {
        if (auto code = Object3D::saveToXml (e); code != 0)
            return code;

        ThreeDAttributes::writeFloats (e, "basePosition", basePosition.m, 16);
        return 0;
    }

    int MeshObject::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = Object3D::loadFromXml (e); code != 0)
            return code;

        ThreeDAttributes::readFloats (e, "basePosition", basePosition.m, 16);
        return 0;
    }

    void MeshObject::declareProperties()
    {
        // This must stay the property at index 0, since propertyChanged reacts to that index
        // alone.
        addProperty (new Property (Property::floatType,
                                   new FilterProperty<float> (0.01f, 1.0f, maxNormalBreak, "Normal smoothing", {}),
                                   true));
    }

    void MeshObject::propertyChanged (int index, PropertyChangeContext*)
    {
        if (index != 0 || mesh == nullptr)
            return;

        if (auto* p = getProperty (0))
            if (auto* value = p->asFloatProperty())
                maxNormalBreak = value->getValue();

        mesh->smoothNormals (maxNormalBreak);
        mesh->buildVertexBuffer();

        if (auto* source = getGraphManager()->getSourceFilter())
            source->propertiesChanged (nullptr);
    }
}
