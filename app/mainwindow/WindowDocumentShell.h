#pragma once

#include "document/DocumentShell.h"
#include <functional>

namespace quill
{
    class Viewport2D;

    /** The document's window services as the main window answers them. The compositing viewport's
        visible size is what a canvas that takes an object's size fits its preview scale into
        (every way of opening an image ends there), so that a large photo previews at the scale
        the screen shows it at rather than at its full size.

        The window's own code does the other steps around a render, a zoom or a final render
        itself, so those services are left as they are without a window (nothing), and errors go
        to the same plain warning box. A picture that arrives in the variation shows the viewport
        in place of the quick-start guide, and an emptied variation shows the guide again when the
        user wants it. Message thread. */
    class WindowDocumentShell : public IDocumentShell
    {
    public:
        /** `viewport` finds the main viewport (null while there is none); `showResult` and
            `showGuideIfWanted` switch the layout's viewport area to the viewport and to the guide;
            `styleChanged` is told of a style applied to an active object. */
        explicit WindowDocumentShell (std::function<Viewport2D*()> viewport, std::function<void()> showResult = {},
                                      std::function<void()> showGuideIfWanted = {},
                                      std::function<void (Object&)> styleChanged = {});

        juce::Point<int> getVisibleSize() override;

        void setFitToWindow (bool) override                          {}
        void setZoom (float) override                                {}
        void centreCanvas() override                                 {}
        void repaintView() override                                  {}
        void renderVariation (Variation&, int, int) override         {}
        void canvasChanged (CanvasSetup&) override                   {}
        std::unique_ptr<XImage> getPreviewImage() override           { return nullptr; }
        void finalRenderStarted() override                           {}
        void finalRenderFinished() override                          {}
        void objectMoved (Object&) override                          {}
        void showQuickStartIfWanted() override                       { if (showGuide != nullptr) showGuide(); }
        void showResultView() override                               { if (showResult != nullptr) showResult(); }
        void activeObjectStyleChanged (Object& object) override      { if (styleChanged != nullptr) styleChanged (object); }
        void reportError (int severity, int code, const juce::String& message) override;

    private:
        std::function<Viewport2D*()> findViewport;
        std::function<void()> showResult, showGuide;
        std::function<void (Object&)> styleChanged;
    };
}
