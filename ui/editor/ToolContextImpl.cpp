/*
 * Answers a tool's requests by passing them to its drawing surface, or to the editor that the
 * surface belongs to. Repaints of an area and changes to display objects stay on the one surface,
 * while lookups, undo, settings and cloning go through the editor. The editor is fetched from the
 * surface on each call and used without a null check, so the surface must have one by then.
 * Optional partners such as the undo manager or the settings provider may be absent, and the call
 * then falls back or does nothing.
 */
#include "ui/editor/ToolContextImpl.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/ICloningSourceHolder.h"
#include "ui/editor/ImageObject.h"

namespace quill
{
    namespace
    {
        ICloningSourceHolder* cloningSourceOf (Editor& editor)
        {
            // The cast gives null both when no object has that name and when the object found is
            // not a holder, so callers need a single test.
            return dynamic_cast<ICloningSourceHolder*> (editor.findDisplayObject ("cloningsource"));
        }
    }

    void ToolContextImpl::repaintArea (float x, float y, float width, float height, const float* hint)
    {
        // The hint is set before the repaint request and cleared after it, so it can't carry over
        // to a later repaint that brings none.
        if (hint != nullptr)
            surface.setRepaintHint (hint[0], hint[1], hint[2], hint[3]);
        surface.repaintArea ({ (int) x, (int) y, (int) width, (int) height });
        surface.clearRepaintHint();
    }

    void ToolContextImpl::repaintSurface()  { surface.repaint(); }

    void ToolContextImpl::repaintLayer (int layerId)
    {
        // An id without a surface is ignored.
        if (auto* s = surface.getEditor()->getDrawingSurface (layerId))
            s->repaint();
    }

    IMacroRecorder* ToolContextImpl::getMacroRecorder()  { return surface.getEditor()->getMacroRecorder(); }

    void ToolContextImpl::getUserParameters (const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters)
    {
        auto* editor = surface.getEditor();
        // Without a provider the set keeps whatever the caller put in it, so defaults belong there
        // before the call.
        if (auto* provider = editor->getUserParameterProvider())
            provider->getUserParameters (editor, groupName, parameters);
    }

    XImage* ToolContextImpl::getCanvasImage()
    {
        auto* editor = surface.getEditor();
        auto* object = dynamic_cast<ImageObject*> (editor->findDisplayObject (BackgroundImageObject::objectName));
        auto* image = object != nullptr ? object->getImage() : nullptr;
        // The editor is told of the access only when an image is really handed out; a missing
        // object, or one without an image, sends nothing.
        if (image != nullptr)
            editor->notifyCanvasImageAccessed();
        return image;
    }

    void ToolContextImpl::repaintAll()  { surface.getEditor()->repaintSurfaces(); }

    void ToolContextImpl::beginNewTransaction (const juce::String& name)
    {
        if (auto* undo = surface.getEditor()->getUndoManager())
            undo->beginNewTransaction (name);
    }

    bool ToolContextImpl::perform (juce::UndoableAction* action)
    {
        if (action == nullptr)
            return false;
        // Ownership passes to this method on either path: the undo manager takes the action, or
        // the unique_ptr below deletes it after its single run. The caller must not touch or
        // delete it afterwards, even when the result is false.
        if (auto* undo = surface.getEditor()->getUndoManager())
            return undo->perform (action);
        // Without an undo manager the action still runs, once.
        const std::unique_ptr<juce::UndoableAction> owned (action);
        return owned->perform();
    }

    void ToolContextImpl::removeDisplayObject (DisplayObject* object)  { surface.removeDisplayObject (object); }
    void ToolContextImpl::addDisplayObject (DisplayObject* object)     { surface.addDisplayObject (object); }
    juce::AffineTransform ToolContextImpl::getViewTransform()          { return surface.getEditor()->getViewTransform(); }

    void ToolContextImpl::performPendingRepaints()
    {
        if (peer == nullptr)
            peer = surface.getEditor()->getPeer();
        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    }

    DisplayObject* ToolContextImpl::findDisplayObject (const juce::String& name)
    {
        return surface.getEditor()->findDisplayObject (name);
    }

    IHasSelectedColor* ToolContextImpl::getSelectedColorTarget()
    {
        // Null when the editor has no parent or when the parent is not a colour target.
        return dynamic_cast<IHasSelectedColor*> (surface.getEditor()->getParentComponent());
    }

    CloningSourceLocation* ToolContextImpl::getCloningSourceLocation()
    {
        auto* holder = cloningSourceOf (*surface.getEditor());
        return holder != nullptr ? holder->getCloningSourceLocation() : nullptr;
    }

    XImage* ToolContextImpl::getCloningSourceData (int mode)
    {
        auto* editor = surface.getEditor();
        // The request goes out before the lookup, so a source that the owner installs in response
        // is the one found below.
        editor->notifyCloningSourceRequested (mode);
        auto* holder = cloningSourceOf (*editor);
        return holder != nullptr ? holder->getCloningSourceData() : nullptr;
    }

    juce::Point<float> ToolContextImpl::globalToEditor (juce::Point<int> screenPoint)
    {
        // A null source component tells JUCE that the point is in screen coordinates.
        return surface.getEditor()->getLocalPoint (nullptr, screenPoint.toFloat());
    }

    void ToolContextImpl::sendPaintToolValue (const char* name, float value, int flags)
    {
        auto* editor = surface.getEditor();
        auto* provider = editor->getUserParameterProvider();
        if (provider == nullptr)
            return;
        // The value travels in a set of its own, not in a copy of the group's current settings, so
        // the provider is handed just the name being changed.
        BITMAPEDITORUSERPARAMS parameters;
        parameters.setFloat (name, value);
        provider->setUserParameters (editor, paintToolsGroup, parameters, flags);
    }

    void ToolContextImpl::setBrushSizeInFinalImage (float value, int flags)  { sendPaintToolValue ("brushSizeInFinalImageSys", value, flags); }
    void ToolContextImpl::setBaseAngle (float value, int flags)              { sendPaintToolValue ("baseAngle", value, flags); }
    void ToolContextImpl::setTransparency (float value, int flags)           { sendPaintToolValue ("transparency", value, flags); }
    void ToolContextImpl::requestCloningSource (int mode)                    { surface.getEditor()->notifyCloningSourceRequested (mode); }
    XImage* ToolContextImpl::getOriginalImage()                              { return surface.getEditor()->getOriginalImage(); }
}
