/*
 * Keeps the child objects matched to the polygon groups of the current mesh. The object listens to
 * its mesh, and each added or replaced group creates a child bound to it. Children hold plain
 * pointers to groups, so a change of mesh has to cut those links while the old mesh still exists.
 */
#include "document/threed/StyleableMesh.h"
#include "document/threed/PolygonGroupObject.h"

namespace quill
{
    StyleableMesh::StyleableMesh (Scene* owningScene)
        : MeshObject (owningScene)
    {
    }

    StyleableMesh::~StyleableMesh()
    {
        // The inherited mesh still exists here, and it must not call back into an object whose
        // overrides are gone.
        if (mesh != nullptr)
            mesh->removeListener (this);
    }

    void StyleableMesh::setMeshData (std::unique_ptr<MeshData> newMesh)
    {
        if (mesh != nullptr)
        {
            mesh->removeListener (this);

            // The old groups are deleted with their mesh: no child may keep pointing at one.
            for (int i = 0; i < getNumChildren(); ++i)
                if (auto* child = dynamic_cast<PolygonGroupObject*> (getChild (i)))
                    for (int g = 0; g < mesh->getNumPolygonGroups(); ++g)
                        if (child->getGroup() == mesh->getPolygonGroup (g))
                            child->unbind();
        }

        // Only now may the old mesh go: the loop above compares against its groups. The children
        // stay in the list, merely unbound.
        MeshObject::setMeshData (std::move (newMesh));

        if (mesh != nullptr)
            mesh->addListener (this);
    }

    // A null argument would match the first unbound child, so callers with a possibly null group
    // must check it first, as polygonGroupReplaced does.
    PolygonGroupObject* StyleableMesh::findPolygonGroupObject (const PolygonGroup* group) const
    {
        for (int i = 0; i < getNumChildren(); ++i)
            if (auto* child = dynamic_cast<PolygonGroupObject*> (getChild (i)); child != nullptr && child->getGroup() == group)
                return child;

        return nullptr;
    }

    void StyleableMesh::polygonGroupAdded (MeshData&, PolygonGroup* group)
    {
        Object::Ptr child (new PolygonGroupObject (getScene(), group, this));
        addChild (child.get());
        child->declarePropertiesNow();
    }

    void StyleableMesh::polygonGroupReplaced (MeshData&, PolygonGroup* oldGroup, PolygonGroup* newGroup)
    {
        auto* existing = oldGroup != nullptr ? findPolygonGroupObject (oldGroup) : nullptr;
        Object::Ptr child (new PolygonGroupObject (getScene(), newGroup, this));

        if (existing == nullptr)
        {
            addChild (child.get());
            return;
        }

        for (int i = 0; i < getNumChildren(); ++i)
            if (getChild (i) == existing)
            {
                // Replacing in place keeps the order of the children: A, B, C becomes A, new, C.
                // The old child is not used after this, as the list may have held its last
                // reference.
                replaceChild (i, child.get());
                break;
            }

        child->declarePropertiesNow();
    }
}
