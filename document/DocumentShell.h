#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    class Variation;
    class CanvasSetup;
    class Object;
    class XImage;

    /** What the document asks of the program's window above it: the compositing viewport's
        visible size and view changes, preview renders through the viewport's callbacks, the
        canvas-changed broadcast and the error box. The main window installs it; without one the
        document has no viewport (the preview scale is left alone), renders nothing by itself and
        shows its errors in a plain warning box. Message thread. */
    class IDocumentShell
    {
    public:
        virtual ~IDocumentShell() = default;

        /** The compositing viewport's visible width and height. */
        virtual juce::Point<int> getVisibleSize() = 0;

        virtual void setFitToWindow (bool on) = 0;
        virtual void setZoom (float factor) = 0;
        virtual void centreCanvas() = 0;
        virtual void repaintView() = 0;

        /** Enqueues a render of the variation with the viewport's callbacks and the current render
            rectangle. */
        virtual void renderVariation (Variation& variation, int mode, int priority) = 0;

        /** Tells the application that the canvas changed (posted). */
        virtual void canvasChanged (CanvasSetup& canvas) = 0;

        /** A copy of the compositing viewport's current preview image, or null. */
        virtual std::unique_ptr<XImage> getPreviewImage() = 0;

        /** The viewport's steps around a final render (posted to the message thread). */
        virtual void finalRenderStarted() = 0;
        virtual void finalRenderFinished() = 0;

        /** The application-wide object-moved broadcast. */
        virtual void objectMoved (Object& object) = 0;

        /** The viewport frame shows the quick-start guide when the user wants it (the variation
            became empty). */
        virtual void showQuickStartIfWanted() = 0;

        /** The viewport frame switches to the result view (display mode 2). */
        virtual void showResultView() = 0;

        /** A style was applied to a variation's active object (Object::setAppliedPresetOrStyle):
            what shows the current project's active object's style shows the new one. */
        virtual void activeObjectStyleChanged (Object& object)      { juce::ignoreUnused (object); }

        /** The error box of model and file operations. */
        virtual void reportError (int severity, int code, const juce::String& message) = 0;
    };

    /** The installed window services. */
    struct DocumentShell : ServiceSlot<DocumentShell, IDocumentShell> {};

    /** Posts a call of the shell installed when the message thread runs it (none: nothing). */
    void postToDocumentShell (std::function<void (IDocumentShell&)> call);

    /** The error box through the installed shell, else a warning box of the text and the code. */
    void reportDocumentError (int severity, int code, const juce::String& message);

    /** The plain warning box of the text and the code (reportDocumentError's without a shell). */
    void showPlainDocumentError (int code, const juce::String& message);
}
