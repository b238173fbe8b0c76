#include "graph/sources/SourceRetouch.h"
#include "model/ObjectWithProperties.h"

namespace quill
{
    namespace
    {
        std::unique_ptr<XImage> copyOf (const XImage* image)
        {
            return XImage::copy (image, nullptr);
        }
    }

    SourceRetouch::SourceRetouch (ObjectWithProperties& f, Owner o) : filter (f), owner (std::move (o)) {}

    SourceRetouch::~SourceRetouch() = default;

    //==============================================================================
    int SourceRetouch::startRetouch (GenericFilter& f)
    {
        if (auto* services = RetouchServices::get())
            services->openInPaintingEditor (f);

        return 0;
    }

    bool SourceRetouch::hasRetouch()
    {
        const juce::ScopedLock sl (lock);
        return recorder != nullptr && recorder->hasItems();
    }

    int SourceRetouch::discardRetouch()
    {
        {
            const juce::ScopedLock sl (lock);
            recorder.reset();
            retouched.reset();
            replayCache.reset();
            replayKey = {};
        }

        retouching = false;

        if (owner.invalidate)
            owner.invalidate();

        return 0;
    }

    IMacroRecorder* SourceRetouch::getRecorder()
    {
        const juce::ScopedLock sl (lock);
        return recorder != nullptr ? recorder->getRecorder() : nullptr;
    }

    void SourceRetouch::sourceInvalidated()
    {
        ++sourceRevision;
        const juce::ScopedLock sl (lock);
        replayCache.reset();
        replayKey = {};
    }

    //==============================================================================
    int SourceRetouch::editInBitmapEditor (IBitmapEditorControl* control, BitmapEditorChangeListener& listener)
    {
        auto* services = RetouchServices::get();

        if (control == nullptr || services == nullptr)
            return 1;

        {
            const juce::ScopedLock sl (lock);
            if (recorder == nullptr)
                recorder = services->createRecorder();
            if (recorder == nullptr)
                return 1;
        }

        std::unique_ptr<XImage> source;

        if (owner.getFullSizeSource)
            if (const int code = owner.getFullSizeSource (source); code != 0)
                return code;

        if (source == nullptr)
            return 1;

        std::unique_ptr<XImage> canvas;

        if (hasRetouch())
        {
            {
                const juce::ScopedLock sl (lock);
                canvas = copyOf (retouched.get());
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

        const bool sameFilter = control->getEditedObjectId() == filter.getGlobalId();
        control->beginSession (&filter, nullptr);
        control->addChangeListener (&listener);
        const bool sizeChanged = control->setImage (canvas.release(), true, true, nullptr);
        control->activatePaintTool();
        control->focusEditor();
        control->restoreToolSettings (toolSettings.get(), 0);

        if (owner.reportChange)
            owner.reportChange();

        control->resetView (sameFilter && ! sizeChanged);
        retouching = true;
        return 0;
    }

    void SourceRetouch::bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* settings)
    {
        if (! retouching.load() || ! isEditedBy (control))
            return;

        {
            const juce::ScopedLock sl (lock);
            retouched = copyOf (control->getCanvasImage());
        }

        if ((flags & (BitmapEditorChange::pictureChanged | BitmapEditorChange::committed)) != 0 && owner.invalidate)
            owner.invalidate();

        if ((flags & BitmapEditorChange::withRecallProps) != 0 && settings != nullptr && settings != toolSettingsSeen)
        {
            if (auto* services = RetouchServices::get())
            {
                toolSettings = services->keepToolSettings (settings);
                toolSettingsSeen = settings;
            }
        }

        if ((flags & (BitmapEditorChange::committed | BitmapEditorChange::sessionEnds)) != 0)
        {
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
    void SourceRetouch::applyRetouch (XImage& image, juce::Rectangle<int> rect, int width, int height, RenderContext* context)
    {
        auto* services = RetouchServices::get();
        const juce::ScopedLock sl (lock);

        if (recorder == nullptr || ! recorder->hasItems() || services == nullptr)
            return;

        const CacheKey key { width, height, rect, recorder->getVersion(), sourceRevision.load() };

        if (replayCache != nullptr && replayKey == key
            && replayCache->getWidth() == image.getWidth() && replayCache->getHeight() == image.getHeight())
        {
            copyPixels (&image, replayCache.get(), nullptr);
            return;
        }

        recorder->setPlaying (true);
        const int code = services->playMacro (*recorder, image, rect, width, height, context);
        recorder->setPlaying (false);

        if (code == 0)
        {
            replayCache = XImage::copy (&image, nullptr);
            replayKey = key;
        }
        else
        {
            replayCache.reset();
            replayKey = {};
        }
    }
}
