/*
 * Keeps an ordered list of objects, front-most at index 0, and links it to the canvas, the
 * renderer and the project XML. Most queries run as visitors through visitObjects, and
 * collectObjectsToRender reverses the order so that drawing goes from back to front. Adding an
 * object also registers this variation as its listener, which is how changes in an object come
 * back to refit the canvas or notify the shell. switchToFullScale and restorePreviewScale share
 * previewScaleBeforeFinal and have to run in that order.
 */
#include "document/Variation.h"
#include "document/CanvasSetup.h"
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectFactories.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/threed/Scene.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderResultFiles.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/result/ResultFilter.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/pins/OutputPin.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/ScopedPerformanceTimer.h"
#include "foundation/XmlHelpers.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include <map>

namespace quill
{
    namespace
    {
        constexpr int meshCategory = 4;
        constexpr int guideCategory = 17;

        // Accepts null because addObject passes objects[0], which is null for an empty list.
        bool isGuide (Object* o)  { return o != nullptr && o->getCategory() == guideCategory; }

        // One program-wide timer for the moved broadcast.
        juce::uint32 lastMoveBroadcast = 0;
        bool moveBroadcastDone = false;
    }

    Variation::Variation (Project* owner) : project (owner) {}

    // The downcast holds because scene is filled by setScene, which takes a Scene, and by
    // loadObject, which checks the type first.
    Scene* Variation::getScene() const noexcept      { return static_cast<Scene*> (scene.get()); }
    void Variation::setScene (Scene* newScene)       { scene = newScene; }

    Variation::~Variation()
    {
        // Objects are reference counted and may outlive this list, so they must not keep a
        // listener pointer to a destroyed variation.
        for (auto* o : objects)
            o->removeObjectListener (this);

        objects.clear();
    }

    //==============================================================================
    void Variation::addObject (Object* object)
    {
        // Among 3D objects only a Scene may be top-level; others are ignored without telling the
        // caller.
        if (object == nullptr || (object->is3DObject() && object->getClassName() != "Scene"))
            return;

        const int category = object->getCategory();

        if (category == meshCategory)
        {
            // Stays 0 when there is no mesh yet. With [A, M1, B], a new mesh M2 goes to index 1
            // and gives [A, M2, M1, B].
            int index = 0;

            for (int i = 0; i < objects.size(); ++i)
                if (objects.getUnchecked (i)->getCategory() == meshCategory)
                {
                    index = i;
                    break;
                }

            objects.insert (index, object);
        }
        else if (isGuide (object) && isGuide (objects[0].get()))
        {
            // Unregistered first, because set releases the list's reference and may delete the old
            // guide. The list keeps its length: [G1, A] becomes [G2, A].
            objects.getUnchecked (0)->removeObjectListener (this);
            objects.set (0, object);
        }
        else if (! objects.isEmpty() && (objects.getUnchecked (0)->getDisplayFlags() & Object::staysInFront) != 0)
        {
            // An object that stays in front keeps index 0 and the new one becomes second: adding B
            // to [G, A] gives [G, B, A].
            objects.insert (1, object);
        }
        else
        {
            objects.insert (0, object);
        }

        object->addObjectListener (this);
    }

    int Variation::removeObject (Object* object)
    {
        if (object == nullptr)
            return 0;

        if (! objects.contains (object))
            return ResultCode::failed;

        object->removeObjectListener (this);

        // activeObject owns nothing, so it is cleared before the removal below, which may release
        // the last reference.
        if (activeObject == object)
            activeObject = nullptr;

        objects.removeObject (object);

        if (objects.isEmpty())
            if (auto* shell = DocumentShell::get())
                shell->showQuickStartIfWanted();

        return 0;
    }

    void Variation::moveObject (Object* object, int newIndex)
    {
        const int index = objects.indexOf (object);

        if (index < 0)
            return;

        // An index out of range at either end means the back: with 3 objects, -1 and 3 both become
        // 2.
        if (newIndex < 0 || newIndex >= objects.size())
            newIndex = objects.size() - 1;

        objects.move (index, newIndex);

        const auto now = juce::Time::getMillisecondCounter();

        // The unsigned difference stays right when the millisecond counter wraps round. Moves
        // within 500 ms of the last broadcast still change the list, but they are not announced
        // and no later announcement is scheduled.
        if (! moveBroadcastDone || now - lastMoveBroadcast > 500)
        {
            moveBroadcastDone = true;
            lastMoveBroadcast = now;

            if (auto* shell = DocumentShell::get())
                shell->objectMoved (*object);
        }
    }

    void Variation::visitObjects (QuillObjectVisitor& visitor, bool topLevelOnly)
    {
        // The size is read again on each step, so a visitor that shortens the list does not run
        // past its end, though the object after a removed one is skipped. The flag is inverted
        // because accept is asked whether to recurse.
        for (int i = 0; i < objects.size(); ++i)
            objects.getUnchecked (i)->accept (visitor, ! topLevelOnly);
    }

    void Variation::gatherAllObjects (juce::Array<Object*>& out)
    {
        GatherObjectsVisitor gather (ObjectKind::everything);
        visitObjects (gather, false);
        gather.appendTo (out);
    }

    // kinds picks the candidates, and the cast then drops whatever is not an Object2D. out is
    // appended to, not cleared, and its pointers own nothing.
    void Variation::gatherObjects2D (juce::Array<Object2D*>& out, int kinds)
    {
        GatherObjectsVisitor gather (kinds);
        visitObjects (gather, false);

        for (auto* o : gather.result)
            if (auto* image = dynamic_cast<Object2D*> (o))
                out.add (image);
    }

    bool Variation::hasCompositingGuides()
    {
        GatherObjectsVisitor gather (ObjectKind::compositingGuide);
        visitObjects (gather, false);
        return ! gather.result.isEmpty();
    }

    Object* Variation::getFirstObject()
    {
        GatherObjectsVisitor gather (ObjectKind::imageAnd3D);
        visitObjects (gather, false);
        return gather.result.getFirst();
    }

    Object* Variation::getFirstCompositingGuide()
    {
        GatherObjectsVisitor gather (ObjectKind::compositingGuide);
        visitObjects (gather, false);
        return gather.result.getFirst();
    }

    int Variation::countObjects()
    {
        ObjectCounterVisitor counter;
        visitObjects (counter, false);
        return counter.count;
    }

    juce::StringArray Variation::loadSourceImages()
    {
        LoadSourceImagesVisitor visitor;
        visitObjects (visitor, false);
        return visitor.unreadable;
    }

    void Variation::rescaleAllStyles (double factor)
    {
        // Gathers first and rescales afterwards, so that no style changes while the visitor is
        // still walking the objects.
        juce::Array<Object*> all;
        gatherAllObjects (all);

        for (auto* o : all)
            o->rescaleStyle (factor);
    }

    void Variation::refreshSourcesForPreviewScale()
    {
        for (auto* o : objects)
            o->refreshSourceForPreviewScale();

        if (auto* shell = DocumentShell::get())
            shell->repaintView();
    }

    bool Variation::adaptToNewObject (Object* object, const juce::Array<Object*>* skipList)
    {
        bool refitted = false;

        {
            GatherObjectsVisitor gather (ObjectKind::imageAnd3D, skipList);
            visitObjects (gather, false);

            if (object != nullptr && (object->getDisplayFlags() & Object::staysInFront) == 0)
            {
                bool allPlaceholders = true;
                juce::Array<Object*> others;

                for (auto* o : gather.result)
                {
                    if (o == object)
                        continue;

                    others.add (o);
                    allPlaceholders = allPlaceholders && o->isEmptyImagePlaceholder();
                }

                // All or nothing: a single real image among the others keeps every placeholder.
                // The new object should already be in the list, otherwise these removals could
                // empty it and bring up the quick start.
                if (allPlaceholders)
                    for (auto* o : others)
                        removeObject (o);
            }
        }

        // Gathered anew, because the removals may have left object alone. With one placeholder P
        // and a new image N, the first pass finds two objects and this one finds one, so the
        // canvas may be refitted.
        GatherObjectsVisitor again (ObjectKind::imageAnd3D, skipList);
        visitObjects (again, false);

        if (object != nullptr && again.result.size() == 1 && project != nullptr && ! project->isCanvasSizeSetByUser())
        {
            FirstObjectAction action (this, true);
            object->accept (action, false);
            refitted = true;
        }

        if (auto* shell = DocumentShell::get())
            shell->showResultView();

        return refitted;
    }

    //==============================================================================
    void Variation::collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<Object*>& out)
    {
        juce::Array<Object*> list;

        if (finalRender)
        {
            RenderFinalObjectVisitor visitor (list);
            visitObjects (visitor, false);
        }
        else
        {
            RenderPreviewObjectVisitor visitor (list);
            visitObjects (visitor, false);
        }

        // The visited list runs from front to back; high and low bound the slice to use, and the
        // last loop walks it backwards so that out is filled from back to front. With [A, M1, M2,
        // C], where M1 and M2 are meshes, behindMeshes yields C and inFrontOfMeshes yields A.
        int high = list.size() - 1, low = 0;

        if (mode == SceneRenderMode::behindMeshes)
        {
            for (int i = list.size() - 1; i >= 0; --i)
                if (list.getUnchecked (i)->getCategory() == meshCategory)
                {
                    high = list.size() - 1;
                    low = i + 1;
                    break;
                }
        }
        else if (mode == SceneRenderMode::inFrontOfMeshes)
        {
            // A lone object that is not a mesh is already picked by behindMeshes; returning here
            // keeps it out of both passes at once.
            if (list.size() == 1)
                return;

            for (int i = 0; i < list.size(); ++i)
                if (list.getUnchecked (i)->getCategory() == meshCategory)
                {
                    // A mesh at index 0 makes high -1, and the loop below then adds nothing.
                    high = i - 1;
                    break;
                }
        }

        for (int i = high; i >= low; --i)
        {
            auto* o = list.getUnchecked (i);

            // A bit test on the category: 33 & 7 and 65 & 7 are both 1, so SVG and text objects
            // pass, while a category of 8 gives 0 and is left out.
            if (o->isVisible() && (o->getCategory() & 7) != 0)
                out.add (o);
        }
    }

    void Variation::collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<IRenderSceneObject*>& out)
    {
        juce::Array<Object*> picked;
        collectObjectsToRender (mode, finalRender, picked);

        for (auto* o : picked)
            out.add (o);
    }

    void Variation::collectFinalRenderObjects (juce::Array<IRenderSceneObject*>& out)
    {
        // In list order, visible or not: the writer picks from the back.
        juce::Array<Object*> list;
        RenderFinalObjectVisitor visitor (list);
        visitObjects (visitor, false);

        for (auto* o : list)
            out.add (o);
    }

    void Variation::collectImageObjects (juce::Array<IRenderSceneObject*>& out)
    {
        GatherObjectsVisitor gather (ObjectKind::image);
        visitObjects (gather, false);

        for (auto* o : gather.result)
            out.add (o);
    }

    IRenderCanvasSetup* Variation::getCanvasSetup()
    {
        return project != nullptr ? &project->getCanvasSetup() : nullptr;
    }

    int Variation::estimateRenderSize (bool finalRender)
    {
        juce::Array<Object*> picked;
        collectObjectsToRender (SceneRenderMode::allObjects, finalRender, picked);

        // The measure is the longest side, not the area: a canvas of 800 by 600 with a source of
        // 1200 by 400 gives 1200. The canvas sets the lower bound, which is 0 without a project.
        int canvasSide = 0;

        if (project != nullptr)
        {
            auto& canvas = project->getCanvasSetup();
            canvasSide = juce::jmax ((int) canvas.getScaledWidth(), (int) canvas.getScaledHeight());
        }

        int result = canvasSide;

        for (auto* o : picked)
        {
            // A text object is as large as the canvas; it never lowers what a source before it
            // needs, so the budget check sees the largest size.
            if (o->getCategory() == 65)
            {
                result = juce::jmax (result, canvasSide);
                continue;
            }

            auto* graph = o->getGraphManager();

            for (int i = 0; i < graph->getNumFilters(); ++i)
                if (auto* source = dynamic_cast<BaseImageSourceFilter*> (graph->getFilter (i)))
                    if (source->getKind() == 0)
                    {
                        const auto r = source->getOutputRect (finalRender);
                        result = juce::jmax (result, juce::jmax (r.getWidth(), r.getHeight()));
                    }
        }

        return result;
    }

    void Variation::rescaleForFinal (float oldScale, float newScale)
    {
        SetImageSourceDirtyVisitor visitor (oldScale, newScale);
        visitObjects (visitor, false);
    }

    void Variation::switchToFullScale()
    {
        if (project == nullptr)
            return;

        postToDocumentShell ([] (IDocumentShell& shell) { shell.finalRenderStarted(); });

        auto& canvas = project->getCanvasSetup();
        // Saved for restorePreviewScale. A second switch before the restore would save the full
        // scale here and lose the real preview scale.
        previewScaleBeforeFinal = canvas.getPreviewScale();
        // The sources are rescaled by the value the canvas answers with, not by the requested 1.0.
        const float now = canvas.setPreviewScale (1.0f);
        if (auto* current = project->getCurrentVariation())
            current->setCachedResult (nullptr);
        project->setCanvasSizeSetByUser (true);
        rescaleForFinal (previewScaleBeforeFinal, now);
    }

    void Variation::restorePreviewScale()
    {
        if (project == nullptr)
            return;

        auto& canvas = project->getCanvasSetup();
        const float before = canvas.getPreviewScale();
        // Mirrors switchToFullScale with the scales exchanged. Without that call before it,
        // previewScaleBeforeFinal would still be its initial 1.0.
        const float now = canvas.setPreviewScale (previewScaleBeforeFinal);
        if (auto* current = project->getCurrentVariation())
            current->setCachedResult (nullptr);
        project->setCanvasSizeSetByUser (true);
        rescaleForFinal (before, now);
        postToDocumentShell ([] (IDocumentShell& shell) { shell.finalRenderFinished(); });
    }

    void Variation::saveFinalRenderResultFiles (const juce::String& folderPath)
    {
        const ScopedPerformanceTimer timer ("Variation::saveFinalRenderResultFiles");
        writeFinalRenderResultFiles (*this, folderPath);
    }

    // Walks the objects in visiting order, front first, and reads a single rendered pixel of each
    // candidate. The first one opaque enough ends the search; weaker hits are kept by alpha as a
    // fallback.
    Object* Variation::findObjectAt (int x, int y, int* count)
    {
        juce::Array<Object*> all;
        gatherAllObjects (all);

        if (count != nullptr)
            *count = all.size();

        std::map<float, Object*> hits;

        for (auto* o : all)
        {
            if (! o->isVisible() || o->getGraphManager()->getSourceFilter() == nullptr)
                continue;

            auto* result = o->getGraphManager()->getResultFilter();
            auto* pin = result != nullptr ? result->getOutputPin (0) : nullptr;

            if (pin == nullptr)
                continue;

            const auto area = pin->getOutputArea();

            if (! area.has_value())
                continue;

            // Object y grows upwards and canvas y downwards, hence the minus. An object at x 100,
            // y -50 has its corner at (100, 50), so the canvas point (130, 60) is its pixel (30,
            // 10).
            const int px = (int) o->getX(), py = (int) -o->getY();

            if (x < px || x >= px + area->getWidth() || y < py || y >= py + area->getHeight())
                continue;

            // The very pixel that was bounds-tested, and only that pixel.
            auto pixel = pin->getResult (juce::Rectangle<int> (x - px, y - py, 1, 1));

            if (pixel == nullptr || pixel->getWidth() < 1 || pixel->getHeight() < 1)
                continue;

            // The top byte is alpha. 77 / 255 is about 0.302 and ends the search; 76 / 255 is
            // about 0.298 and is just remembered.
            const float a = (float) (pixel->getPixelWord (0, 0) >> 24) / 255.0f;

            if (a >= 0.3f)
                return o;

            // The map sorts by alpha, so its last entry is the most opaque; for equal alphas the
            // object visited later replaces the earlier one.
            hits[a] = o;
        }

        return hits.empty() ? nullptr : hits.rbegin()->second;
    }

    //==============================================================================
    void Variation::addRecentlyUsedImage (const juce::String& path)
    {
        // One list and one writer of its settings entry: a list of its own here would drop the
        // shell's newest entry (and the shell's would drop this one's).
        if (path.isNotEmpty())
            if (auto* sink = RecentImageSink::get())
                (*sink) (path);
    }

    void Variation::styleApplied (Object* object)
    {
        if (object != nullptr && object == activeObject)
            if (auto* shell = DocumentShell::get())
                shell->activeObjectStyleChanged (*object);
    }

    void Variation::sourceChanged (Object* object, GenericFilter* source, const SourceChangeRecord* record)
    {
        if (auto* s = dynamic_cast<SourceFilter*> (source))
            addRecentlyUsedImage (s->getImagePath());

        if (objects.size() != 1 || object == nullptr)
            return;

        // In plugin mode the canvas follows each source change of a sole object, whatever the
        // record says, and the result view is not brought up.
        if (isPluginMode())
        {
            FirstObjectAction action (this, true);
            object->accept (action, false);
            return;
        }

        // Outside plugin mode the record has to ask for the refit; a null record leaves the canvas
        // alone.
        if (record != nullptr && record->code == 2 && record->resizeCanvas)
        {
            FirstObjectAction action (this, true);
            object->accept (action, false);
        }

        if (auto* shell = DocumentShell::get())
            shell->showResultView();
    }

    void Variation::imagePathChanged (Object*, GenericFilter* source, const SourceChangeRecord*)
    {
        if (auto* s = dynamic_cast<SourceFilter*> (source))
            addRecentlyUsedImage (s->getImagePath());
    }

    void Variation::resolutionChanged (Object* object)
    {
        // With several objects, only the back-most one, last in the list, may set the canvas
        // resolution.
        if (object == nullptr || project == nullptr || (objects.size() > 1 && objects.getLast().get() != object))
            return;

        auto* source = object->getSourceFilter();

        if (source == nullptr)
            return;

        const auto spec = source->getSizeSpec().snapshot();
        auto& canvas = project->getCanvasSetup();
        const auto canvasSpec = canvas.getSize();

        if (spec.valid && spec.resolution != canvasSpec.getResolution())
        {
            // Width, height and unit are passed back unchanged; only the resolution is new. The
            // comparison above keeps an equal resolution from starting another render.
            canvas.setSizeAndResolution (canvas.getWidth(), canvas.getHeight(), canvasSpec.getUnit(), spec.resolution);

            if (auto* shell = DocumentShell::get())
                shell->renderVariation (*this, 2, 0);
        }
    }

    void Variation::sizeChanged (Object* object)
    {
        // Compares with the sole top-level object, so a size change in a child does not refit the
        // canvas.
        if (objects.size() == 1 && objects.getFirst().get() == object
             && (object->getDisplayFlags() & Object::noCanvasRefit) == 0)
        {
            FirstObjectAction action (this, false);
            object->accept (action, false);
        }
    }

    void Variation::objectDeleted (Object* object)
    {
        if (activeObject == object)
            activeObject = nullptr;
    }

    //==============================================================================
    int Variation::saveToXml (juce::XmlElement& e)
    {
        e.setAttribute ("name", name);

        GatherObjectsVisitor threeD (ObjectKind::threeD);
        visitObjects (threeD, false);
        e.setAttribute ("has3DObjects", threeD.result.isEmpty() ? 0 : 1);

        // Written from back to front because loading normally inserts at index 0: [A, B, C] is
        // stored as C, B, A, and reading those in turn restores [A, B, C].
        for (int i = objects.size(); --i >= 0;)
            objects.getUnchecked (i)->saveToXml (*e.createNewChildElement ("object_2_0"));

        e.setAttribute ("activeobject", activeObject != nullptr ? activeObject->getGlobalId().toString() : juce::String ("null"));
        return 0;
    }

    int Variation::getFileVersion() const
    {
        return project != nullptr ? project->getProjectVersion() : Project::currentVersion;
    }

    int Variation::loadFromXml (const juce::XmlElement& e)
    {
        name = getAttributeIgnoringCase (&e, "name", "Corrupted Variation");

        for (auto* o : objects)
            o->removeObjectListener (this);

        objects.clear();
        activeObject = nullptr;
        const int version = getFileVersion();

        for (auto* child : e.getChildIterator())
        {
            // Version 0 elements identify an object by category number, later ones by class name.
            if (version > 0)
                loadObject (*child);
            else
                loadObjectV0 (*child);
        }

        return 0;
    }

    void Variation::adopt (Object::Ptr object, const juce::XmlElement& element, bool inLoadingScope, bool declare)
    {
        // Declaring twice would give the object every property twice.
        if (declare)
            object->declarePropertiesNow();

        addObject (object.get());
        activeObject = object.get();

        if (inLoadingScope)
        {
            const ImageLoadingCtx loading;
            object->loadFromXml (element);
        }
        else
        {
            object->loadFromXml (element);
        }
    }

    void Variation::loadObject (const juce::XmlElement& element)
    {
        const int version = getFileVersion();

        // The expected tag depends on the version: "object" for version 1, "object_2_0" from
        // version 2 on. Children with another tag are skipped without a log entry.
        if (! tagNameIs (&element, version >= 2 ? "object_2_0" : "object"))
            return;

        const auto className = getAttributeIgnoringCase (&element, "classname");
        auto* registry = ObjectFactoryRegistry::getInstance();

        if (registry == nullptr)
            return;

        // A "Scene" element is read into the variation's scene; a variation without one gets it
        // from the factory first.
        if (className == "Scene")
        {
            if (scene == nullptr)
            {
                Object::Ptr made (dynamic_cast<Scene*> (registry->createByName ("Scene", nullptr)));

                if (made == nullptr)
                {
                    writeToLog ("Variation: skipped a 3D scene; this program cannot read it");
                    return;
                }

                // Declared before loadFromXml, so that the properties exist when their values are
                // read.
                made->declarePropertiesNow();
                scene = made;
            }

            scene->loadFromXml (element);

            // addObject does not look for duplicates, so a scene that is already listed must not
            // be added again.
            if (! objects.contains (scene.get()))
                addObject (scene.get());
            return;
        }

        juce::ReferenceCountedObjectPtr<ObjectWithProperties> created;

        if (registry->createObjectFromXml (getScene(), element, created) != 0)
        {
            // Said in the log, as for the scene: a project that opens without an object is
            // otherwise indistinguishable from one saved without it.
            writeToLog ("Variation: skipped an object of class \"" + className + "\"; this program cannot make it");
            return;
        }

        Object::Ptr object (dynamic_cast<Object*> (created.get()));

        if (object != nullptr)
            adopt (object, element, true, false);   // createObjectFromXml declared them
    }

    void Variation::loadObjectV0 (const juce::XmlElement& element)
    {
        if (! tagNameIs (&element, "object"))
            return;

        // A missing category counts as 8 and an explicit 0 becomes 1; the number is then mapped to
        // a class name, and one without a class is skipped.
        int category = getIntAttributeIgnoringCase (&element, "category", 8);

        if (category == 0)
            category = 1;

        const auto className = getClassNameForCategory (category);

        if (className.isEmpty())
            return;

        auto* registry = ObjectFactoryRegistry::getInstance();
        Object::Ptr object (registry != nullptr ? dynamic_cast<Object*> (registry->createByName (className, getScene())) : nullptr);

        if (object != nullptr)
            adopt (object, element, false, true);
    }
}
