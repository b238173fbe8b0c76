/*
 * Keeps the painted strokes of one image source apart from the source's own pixels and paints them
 * again onto each picture the source prepares. A session starts in editInBitmapEditor, which hands
 * a canvas to the painting control; bitmapChanged then takes copies back until a commit or the end
 * of the session. Rendering goes through applyRetouch, which replays the recorder's strokes at the
 * requested size or reuses the last replay. One lock guards the recorder, the pictures and the
 * cache, while the source revision and the session flag are atomics that can be read without it.
 */
#include "graph/sources/SourceRetouch.h"
#include "foundation/XmlHelpers.h"
#include "model/ObjectWithProperties.h"
#include "model/PropertyText.h"
#include "model/result/ResultFilterEnvironment.h"

namespace quill
{
    SourceRetouch::SourceRetouch (ObjectWithProperties& f, Owner o) : filter (f), owner (std::move (o)) {}

    SourceRetouch::~SourceRetouch() = default;

    //==============================================================================
    int SourceRetouch::startRetouch (GenericFilter& f)
    {
        if (auto* env = getResultFilterEnvironment())
            env->openInPaintingEditor (&f);

        return 0;
    }

    bool SourceRetouch::hasRetouch()
    {
        const juce::ScopedLock sl (lock);
        return recorder != nullptr && recorder->hasItemsInRect ({});
    }

    int SourceRetouch::discardRetouch()
    {
        {
            // The scope closes before the owner is called, so the source's reaction does not run
            // inside this lock. The tool settings are left alone and serve the next session.
            const juce::ScopedLock sl (lock);
            recorder.reset();
            unreadRetouch.reset();
            retouched.reset();
            dropReplay();
        }

        // With the flag down, a late bitmapChanged returns at its first check and cannot bring the
        // discarded picture back.
        retouching = false;

        if (owner.invalidate)
            owner.invalidate();

        return 0;
    }

    IMacroRecorder* SourceRetouch::getRecorder()
    {
        const juce::ScopedLock sl (lock);
        return recorder.get();
    }

    RecallProps* SourceRetouch::getToolSettings()
    {
        const juce::ScopedLock sl (lock);
        return toolSettings.get();
    }

    // Callers hold the lock. The default key has revision -1, while real revisions start at 0 and
    // grow, so a reset key matches no request.
    void SourceRetouch::dropReplay()
    {
        replayCache.reset();
        replayKey = {};
    }

    void SourceRetouch::sourceInvalidated()
    {
        // Counted before waiting for the lock: a replay already running at revision 4 may still
        // finish, but the next request asks for revision 5 and cannot take its pixels.
        ++sourceRevision;
        const juce::ScopedLock sl (lock);
        dropReplay();
    }

    //==============================================================================
    int SourceRetouch::editInBitmapEditor (IBitmapEditorControl* control, BitmapEditorChangeListener& listener)
    {
        if (control == nullptr)
            return 1;

        {
            const juce::ScopedLock sl (lock);
            if (recorder == nullptr)
                recorder = IMacroRecorder::create();
            if (recorder == nullptr)
                return 1;
        }

        std::unique_ptr<XImage> source;

        // The source's callback runs without the lock. Its non-zero code goes back unchanged; a
        // missing callback, or success without a picture, ends as 1 below.
        if (owner.getFullSizeSource)
            if (const int code = owner.getFullSizeSource (source); code != 0)
                return code;

        if (source == nullptr)
            return 1;

        std::unique_ptr<XImage> canvas;

        // With strokes, the picture last received from the control is preferred. After loading
        // from XML there is none, so the strokes are replayed over the whole source at its own
        // size.
        if (hasRetouch())
        {
            {
                const juce::ScopedLock sl (lock);
                canvas = XImage::copy (retouched.get(), nullptr);
            }

            if (canvas == nullptr)
            {
                canvas = XImage::copy (source.get(), nullptr);
                applyRetouch (*canvas, { source->getWidth(), source->getHeight() }, source->getWidth(), source->getHeight(), nullptr);
            }
        }
        else
        {
            canvas = XImage::copy (source.get(), nullptr);
        }

        if (canvas == nullptr)
            return 1;

        // Asked before beginSession hands over this filter, because afterwards the id no longer
        // tells what was edited before.
        const bool sameFilter = control->getEditedObjectId() == filter.getGlobalId();
        control->beginSession (&filter, nullptr);
        control->addChangeListener (&listener);
        // Ownership of the canvas passes to the control here, so canvas is null from this line on.
        const bool sizeChanged = control->setImage (canvas.release(), true, true, nullptr);
        control->activatePaintTool();
        control->focusEditor();
        control->restoreToolSettings (getToolSettings(), 0);

        if (owner.reportChange)
            owner.reportChange();

        control->resetView (sameFilter && ! sizeChanged);
        // Set last, so that in a first session bitmapChanged ignores notifications sent by the
        // setup calls above.
        retouching = true;
        return 0;
    }

    void SourceRetouch::bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* settings)
    {
        if (! retouching.load() || ! isEditedBy (control))
            return;

        {
            const juce::ScopedLock sl (lock);
            retouched = XImage::copy (control->getCanvasImage(), nullptr);
        }

        if ((flags & (BitmapEditorChange::pictureChanged | BitmapEditorChange::committed)) != 0 && owner.invalidate)
            owner.invalidate();

        if ((flags & BitmapEditorChange::withRecallProps) != 0 && settings != nullptr)
        {
            const juce::ScopedLock sl (lock);
            if (settings != toolSettings.get())
            {
                toolSettings = settings;
                unreadSettings.reset();
            }
        }

        if ((flags & (BitmapEditorChange::committed | BitmapEditorChange::sessionEnds)) != 0)
        {
            // Cleared before the second invalidation, so the source prepares again with
            // isRetouching already false. A committed change therefore invalidates twice: once
            // during the session and once after it.
            retouching = false;

            if (owner.invalidate)
                owner.invalidate();
        }
    }

    bool SourceRetouch::isEditedBy (IBitmapEditorControl* control)
    {
        return control != nullptr && control->getEditedObjectId() == filter.getGlobalId();
    }

    //==============================================================================
    bool SourceRetouch::applyRetouch (XImage& image, juce::Rectangle<int> rect, int width, int height, RenderContext* context)
    {
        // Held for the whole replay, so strokes and cache cannot change midway; threads that
        // retouch the same source take turns.
        const juce::ScopedLock sl (lock);

        if (recorder == nullptr || ! recorder->hasItemsInRect ({}))
            return false;

        const CacheKey key { width, height, rect, recorder->getVersion(), sourceRevision.load() };

        // The picture's own size is compared as well, since the key holds only the output size and
        // the rectangle.
        if (replayCache != nullptr && replayKey == key
            && replayCache->getWidth() == image.getWidth() && replayCache->getHeight() == image.getHeight())
        {
            copyPixels (&image, replayCache.get(), nullptr);
            return true;
        }

        if (replayMacro (*recorder, image, rect, width, height, false, context) == 0)
        {
            // The copy holds source and strokes together, which is why the source revision belongs
            // to the key.
            replayCache = XImage::copy (&image, nullptr);
            replayKey = key;
        }
        else
        {
            // A replay that returned a code may have painted only part of the strokes, so it is
            // not cached. The result is still true because the picture may have changed.
            dropReplay();
        }
        return true;
    }

    //==============================================================================
    int SourceRetouch::saveToXml (juce::XmlElement& element, const juce::File& paintingFile)
    {
        const juce::ScopedLock sl (lock);
        const bool withStrokes = recorder != nullptr && recorder->hasItemsInRect ({});
        element.setAttribute ("retouched", withStrokes || unreadRetouch != nullptr ? 1 : 0);

        if (withStrokes)
        {
            auto* child = element.createNewChildElement ("retouch");
            if (const int code = recorder->saveToXml (*child, paintingFile); code != 0)
                return code;
        }
        else if (unreadRetouch != nullptr)
        {
            // The element takes ownership of its child, so it gets a copy and the kept one can be
            // written again at the next save.
            element.addChildElement (new juce::XmlElement (*unreadRetouch));
        }

        if (toolSettings != nullptr)
        {
            auto info = std::make_unique<juce::XmlElement> ("recallinfo");
            if (toolSettings->saveToXml (*info) == 0)
                element.addChildElement (info.release());
        }
        else if (unreadSettings != nullptr)
        {
            element.addChildElement (new juce::XmlElement (*unreadSettings));
        }

        return 0;
    }

    int SourceRetouch::loadFromXml (const juce::XmlElement& element, const juce::File& paintingFile)
    {
        // What the element does not carry stays: a preset applied to the source keeps its retouch.
        const juce::ScopedLock sl (lock);
        int code = 0;

        if (PropertyText::parseBool (getAttributeIgnoringCase (&element, "retouched", "0")))
        {
            if (auto* child = getChildByNameIgnoringCase (&element, "retouch"))
            {
                unreadRetouch.reset();
                retouched.reset();
                // A fresh recorder could report a version number the old one also had, so the key
                // alone would not tell their replays apart.
                dropReplay();
                recorder = IMacroRecorder::create();
                code = recorder != nullptr ? recorder->loadFromXml (*child, paintingFile) : 0;

                if (recorder == nullptr || code != 0)
                {
                    // Without a recorder the code stays 0, and with an unreadable element it is
                    // the recorder's; both ways the element is kept for saveToXml.
                    recorder.reset();
                    unreadRetouch = std::make_unique<juce::XmlElement> (*child);
                }
            }
        }

        if (auto* info = getChildByNameIgnoringCase (&element, "recallinfo"))
        {
            unreadSettings.reset();
            toolSettings = RecallProps::create();

            if (toolSettings == nullptr)
                unreadSettings = std::make_unique<juce::XmlElement> (*info);
            else if (toolSettings->loadFromXml (*info) != 0)
                toolSettings = nullptr;
        }

        return code;
    }
}
