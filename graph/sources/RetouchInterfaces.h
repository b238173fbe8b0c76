#pragma once

#include "foundation/ServiceSlot.h"
#include "foundation/XImage.h"
#include "model/result/BitmapEditorInterfaces.h"
#include <memory>

namespace quill
{
    class GenericFilter;
    class RenderContext;

    /** An image source whose picture the user can retouch in the painting editor: the strokes are
        recorded as a macro and replayed over every later preparation of the source. */
    class IRetouchableSourceFilter
    {
    public:
        virtual ~IRetouchableSourceFilter() = default;

        /** Asks the application to open the painting editor on the source; 0. */
        virtual int startRetouch() = 0;

        /** True when a recorded retouch with strokes exists. */
        virtual bool hasRetouch() = 0;

        /** Forgets the retouch (the plain source renders again); 0. */
        virtual int discardRetouch() = 0;
    };

    /** The painting editor's recorder of one retouch, as the source sees it. */
    class IRetouchMacro
    {
    public:
        virtual ~IRetouchMacro() = default;

        /** True when the macro holds recorded items. */
        virtual bool hasItems() = 0;

        /** A number that changes whenever the recorded items change. */
        virtual juce::int64 getVersion() = 0;

        /** The replay mark, set while the macro is being played. */
        virtual void setPlaying (bool playing) = 0;

        /** The recorder the painting editor's session records into. */
        virtual IMacroRecorder* getRecorder() = 0;
    };

    /** What retouching needs of the painting editor and the application: a new recorder, the macro
        player, the tool settings kept with a retouch and the request to open the editor.
        Installed by the application; without it nothing can be retouched. The replay is called
        on render threads, the rest on the message thread. */
    class IRetouchServices
    {
    public:
        virtual ~IRetouchServices() = default;

        /** A new, empty recorder. */
        virtual std::unique_ptr<IRetouchMacro> createRecorder() = 0;

        /** Replays the macro onto the image over the rectangle at the given width and height (the
            macro's canvas mode may clear the image first); 0 on success. */
        virtual int playMacro (IRetouchMacro& macro, XImage& image, juce::Rectangle<int> rect,
                               int width, int height, RenderContext* context) = 0;

        /** A counted hold on the painting editor's tool settings (null for null). */
        virtual std::shared_ptr<RecallProps> keepToolSettings (RecallProps* settings) = 0;

        /** Opens the painting editor on the filter (the application's openInPaintingEditor). */
        virtual void openInPaintingEditor (GenericFilter& filter) = 0;
    };

    /** The installed services. */
    struct RetouchServices : ServiceSlot<RetouchServices, IRetouchServices> {};
}
