#pragma once

#include "graph/sources/RetouchInterfaces.h"
#include <functional>

namespace quill
{
    class ObjectWithProperties;

    /** The retouching state of one image source and its operations: the recorded macro, the tool
        settings of the last retouch, the picture last received from the painting editor, and a
        cache of the last replay.

        The replay cache is keyed on everything its pixels depend on (output size, rectangle, the
        macro's version and the source's revision) and dropped whenever the source is invalidated
        or the retouch discarded, so that a tile of the same size, new strokes or a changed source
        never get another replay's pixels.

        The replay runs on render threads, the editor callbacks on the message thread; both take
        the retouch lock around the pictures and the cache.
    */
    class SourceRetouch
    {
    public:
        /** What the retouch asks of the source that owns it. */
        struct Owner
        {
            /** The source picture at full size: 0 with a picture (or null when there is none), else
                the source's code. */
            std::function<int (std::unique_ptr<XImage>&)> getFullSizeSource;
            /** Invalidates the source so that it prepares again. */
            std::function<void()> invalidate;
            /** Tells the views that the active object's result changed. */
            std::function<void()> reportChange;
        };

        SourceRetouch (ObjectWithProperties& filter, Owner owner);
        ~SourceRetouch();

        //==============================================================================
        /** Asks the application to open the painting editor on the filter; 0. */
        int startRetouch (GenericFilter& filter);
        /** True when the recorder exists and its macro holds items. */
        bool hasRetouch();
        /** Deletes the recorder (and its macro), the kept pictures and the cache, and invalidates
            the source; 0. */
        int discardRetouch();

        /** The recorder of the painting session, or null before the first retouch. */
        IMacroRecorder* getRecorder();

        /** Prepares the painting editor on the source picture (replayed or last retouched); 0, 1
            without a source picture or without retouch services, or the source's code. */
        int editInBitmapEditor (IBitmapEditorControl* control, BitmapEditorChangeListener& listener);

        /** Takes the edited painting: flags of BitmapEditorChange. */
        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* toolSettings);

        /** True when the control's editing id is the filter's global id. */
        bool isEditedBy (IBitmapEditorControl* control);

        /** Replays the retouch onto a prepared source picture (nothing without strokes). */
        void applyRetouch (XImage& image, juce::Rectangle<int> rect, int width, int height, RenderContext* context);

        /** The source changed: the cached replay is stale. */
        void sourceInvalidated();

        bool isRetouching() const noexcept                  { return retouching.load(); }

    private:
        struct CacheKey
        {
            int width = 0, height = 0;
            juce::Rectangle<int> rect;
            juce::int64 macroVersion = -1, sourceRevision = -1;
            bool operator== (const CacheKey&) const = default;
        };

        ObjectWithProperties& filter;
        Owner owner;
        std::unique_ptr<IRetouchMacro> recorder;
        std::shared_ptr<RecallProps> toolSettings;
        RecallProps* toolSettingsSeen = nullptr;
        std::unique_ptr<XImage> retouched, replayCache;
        CacheKey replayKey;
        std::atomic<juce::int64> sourceRevision { 0 };
        std::atomic<bool> retouching { false };
        juce::CriticalSection lock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceRetouch)
    };
}
