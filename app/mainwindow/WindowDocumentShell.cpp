/*
 * Answers the document's requests to its window through functions given at construction, each of
 * which may be empty.
 */
#include "app/mainwindow/WindowDocumentShell.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    WindowDocumentShell::WindowDocumentShell (std::function<Viewport2D*()> viewport, std::function<void()> result,
                                              std::function<void()> guideIfWanted, std::function<void (Object&)> style)
        : findViewport (std::move (viewport)), showResult (std::move (result)), showGuide (std::move (guideIfWanted)),
          styleChanged (std::move (style))
    {
    }

    juce::Point<int> WindowDocumentShell::getVisibleSize()
    {
        // Looked up at each call, as the viewport can come and go; without one the size is 0 x 0.
        auto* viewport = findViewport != nullptr ? findViewport() : nullptr;
        if (viewport == nullptr)
            return {};
        const auto area = viewport->getContentArea();
        return { area.getWidth(), area.getHeight() };
    }

    // The severity, left unnamed here, has no effect on the box.
    void WindowDocumentShell::reportError (int, int code, const juce::String& message)
    {
        showPlainDocumentError (code, message);
    }
}
