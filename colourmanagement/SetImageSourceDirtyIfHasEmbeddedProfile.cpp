/*
 * Forwards five kinds of visited object to one static helper, which goes from the object to its
 * graph and from there to the graph's source filter and invalidates that filter.
 */
#include "colourmanagement/SetImageSourceDirtyIfHasEmbeddedProfile.h"
#include "document/Object2D.h"
#include "graph/GraphManager.h"

namespace quill::CMM
{
    void SetImageSourceDirtyIfHasEmbeddedProfile::visitObject2D (Object2D* object)   { invalidateSource (object); }
    void SetImageSourceDirtyIfHasEmbeddedProfile::visitSVGObject (Object2D* object)  { invalidateSource (object); }
    void SetImageSourceDirtyIfHasEmbeddedProfile::visitABRObject (Object2D* object)  { invalidateSource (object); }
    void SetImageSourceDirtyIfHasEmbeddedProfile::visitTextObject (Object2D* object) { invalidateSource (object); }
    void SetImageSourceDirtyIfHasEmbeddedProfile::visitPluginImageObject (Object2D* object) { invalidateSource (object); }

    void SetImageSourceDirtyIfHasEmbeddedProfile::invalidateSource (Object* object)
    {
        if (object == nullptr)
            return;
        // An object without a graph, or a graph without a source filter, is passed over silently,
        // as a null object is.
        if (auto* graph = object->getGraphManager())
            if (auto* source = graph->getSourceFilter())
                source->invalidate();
    }
}
