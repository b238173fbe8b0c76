#pragma once

#include "graph/sources/IRetouchableSourceFilter.h"
#include "model/macro/IMacroRecorder.h"
#include "model/macro/RecallProps.h"
#include "model/result/BitmapEditorInterfaces.h"
#include <functional>

namespace quill
{
    class GenericFilter;
    class ObjectWithProperties;

    /** The retouching state of one image source and its operations: the recorder of the painted
        strokes (IMacroRecorder, from the painting editor's factory), the tool settings of the
        last retouch, the picture last received from the painting editor, and a cache of the last
        replay.

        The replay cache is keyed on everything its pixels depend on (output size, rectangle, the
        recorder's version and the source's revision) and dropped whenever the source is
        invalidated or the retouch discarded, so that a tile of the same size, new strokes or a
        changed source never get another replay's pixels.

        The replay runs on render threads, the editor callbacks on the message thread; both take
        the retouch lock around the recorder, the pictures and the cache.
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
        /** True when the recorder exists and holds strokes. */
        bool hasRetouch();
        /** Deletes the recorder (and its strokes), the kept pictures and the cache, and invalidates
            the source; 0. */
        int discardRetouch();

        /** The recorder of the painting session, or null before the first retouch. */
        IMacroRecorder* getRecorder();

        /** The tool settings of the last retouch, or null. */
        RecallProps* getToolSettings();

        /** Prepares the painting editor on the source picture (replayed or last retouched); 0, 1
            without a source picture or without a recorder from the painting editor, or the
            source's code. */
        int editInBitmapEditor (IBitmapEditorControl* control, BitmapEditorChangeListener& listener);

        /** Takes the edited painting: flags of BitmapEditorChange. */
        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* toolSettings);

        /** True when the control's editing id is the filter's global id. */
        bool isEditedBy (IBitmapEditorControl* control);

        /** Replays the retouch onto a prepared source picture (nothing without strokes); false
            when the picture was left as it was. */
        bool applyRetouch (XImage& image, juce::Rectangle<int> rect, int width, int height, RenderContext* context);

        /** The source changed: the cached replay is stale. */
        void sourceInvalidated();

        bool isRetouching() const noexcept                  { return retouching.load(); }

        //==============================================================================
        /** Writes "retouched" and, with strokes, the child "retouch" holding the recorder's
            element, then the tool settings as "recallinfo" when they write cleanly. A retouch or
            settings read while they could not be taken (no painting editor, unreadable) are
            written back as they were read. The side file, when given, takes the recorder's binary
            data (undo snapshots). 0 or the recorder's code. */
        int saveToXml (juce::XmlElement& element, const juce::File& paintingFile);

        /** Reads what saveToXml wrote into a fresh recorder and settings (unreadable settings are
            dropped); a retouch or settings the element does not carry stay as they are. 0, or the
            recorder's code: then the source has no retouch to replay and keeps the element as
            read, so that nothing of it is lost when saved again. */
        int loadFromXml (const juce::XmlElement& element, const juce::File& paintingFile);

    private:
        struct CacheKey
        {
            int width = 0, height = 0;
            juce::Rectangle<int> rect;
            juce::int64 macroVersion = -1, sourceRevision = -1;
            bool operator== (const CacheKey&) const = default;
        };

        void dropReplay();

        ObjectWithProperties& filter;
        Owner owner;
        std::unique_ptr<IMacroRecorder> recorder;
        RecallProps::Ptr toolSettings;
        std::unique_ptr<juce::XmlElement> unreadRetouch, unreadSettings;   // written back as read
        std::unique_ptr<XImage> retouched, replayCache;
        CacheKey replayKey;
        std::atomic<juce::int64> sourceRevision { 0 };
        std::atomic<bool> retouching { false };
        juce::CriticalSection lock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceRetouch)
    };
}
