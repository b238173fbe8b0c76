#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    class Object;
    class Viewport2D;
    class DecoratedViewportFrame;
    class PropertyPage;
    class BitmapEditorControl;
    class GraphEditor;
    class ObjectBrowser;
    class LayerBrowser;
    class PropertyPane;
    class QuillMainWindow;

    /** What the main window's content answers to the application hub: its parts in the layout it
        shows. Each answer is null when that part does not exist. */
    class IAppContent
    {
    public:
        virtual ~IAppContent() = default;

        /** True while the simple layout is shown, false for the standard one. */
        virtual bool isSimpleLayout() const = 0;

        /** The active object of the current project's current variation; null without either. */
        virtual Object* getActiveObject() const = 0;

        virtual Viewport2D* getViewport2D() const = 0;
        virtual DecoratedViewportFrame* getViewportFrame() const = 0;
        virtual PropertyPage* getPropertyPage() const = 0;
        virtual BitmapEditorControl* getBitmapEditorControl() const = 0;
        virtual GraphEditor* getGraphEditor() const = 0;
        virtual ObjectBrowser* getObjectBrowser() const = 0;
        virtual LayerBrowser* getLayerBrowser() const = 0;
        virtual PropertyPane* getPropertyPane() const = 0;
        virtual Viewport2D* getPropertyPanePreviewViewport() const = 0;

        /** The current project's render-area rectangle; empty without a project. */
        virtual juce::Rectangle<int> getRenderArea() const = 0;

        virtual QuillMainWindow* getMainWindow() const = 0;
    };
}
