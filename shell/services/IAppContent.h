#pragma once

#include "platform/QuillJuce.h"
#include <optional>

namespace quill
{
    class Object;
    class GenericFilter;
    class OutputPin;
    class Viewport2D;
    class DecoratedViewportFrame;
    class PropertyPage;
    class BitmapEditorControl;
    class GraphEditor;
    class ObjectBrowser;
    class LayerBrowser;
    class PropertyPane;
    class QuillMainWindow;

    /** The kind flags of the image file-type lists of the open and save dialogs (getImageFileFilters). */
    namespace ImageFileTypeFlags
    {
        /** With the extras: "SVG files". */
        inline constexpr int svg = 0x1;
        /** "PSD files". */
        inline constexpr int psd = 0x2;
        /** With the extras: leaves "Photoshop brush files" out. */
        inline constexpr int noBrushFiles = 0x4;
        /** With the extras, any of these bits puts "All graphics file formats" first. */
        inline constexpr int allFormatsEntry = 0xfff;

        /** The words the program passes; their bits above allFormatsEntry carry nothing. */
        inline constexpr int loadImage = 0xffffb;       ///< "Load Image...": every kind and the brush files
        inline constexpr int droppedFiles = 0xffff;     ///< files dropped on the window
        inline constexpr int imageKinds = 0xfff;        ///< the command line's and the background image's
        inline constexpr int saving = 0xffe;            ///< the save dialogs: PSD among the image types, no SVG
    }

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

        //==============================================================================
        // What the hub forwards to the content (message thread).

        /** Refreshes the property pane's preview and starts a preview render. */
        virtual void refreshPreview() = 0;

        /** Starts a preview render only. */
        virtual void renderPreview() = 0;

        virtual void refreshPropertyPanePreview() = 0;
        virtual void showPropertyPane() = 0;
        virtual void showStyleEditorTab() = 0;

        /** Switches to the "Freehand Painting" tab with the filter to edit. */
        virtual void openInPaintingEditor (GenericFilter* filter) = 0;

        /** Ends the current painting. */
        virtual void stopPainting() = 0;

        /** The current viewport frame re-reads its help text (after a language change). */
        virtual void refreshHelpText() = 0;

        /** Redraws the main window's frame when it is not the foreground window, without moving,
            resizing or restacking it. */
        virtual void refreshMainWindowFrame() = 0;

        /** Lets every top-level object of the current variation rebuild its layers; their count. */
        virtual int rebuildAllLayers() = 0;

        /** The filter of the layer selected in the standard layout's layer browser, or null. */
        virtual GenericFilter* getSelectedLayerFilter() = 0;

        /** The open dialog's file-type list for the kind flags; the entries also into `list` when
            one is given. */
        virtual juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects) = 0;

        /** Repaints the object browser, when there is one. */
        virtual void repaintObjectBrowser() = 0;

        /** Hands the filter to the main viewport's filter-selected notification, so that it
            previews it; nothing without a main viewport. */
        virtual void showFilterInMainViewport (GenericFilter* filter) = 0;

        /** The project's render area in the main viewport's preview pixels; none while the project
            has no render area set. */
        virtual std::optional<juce::Rectangle<int>> getPreviewRenderArea() = 0;

        /** Sets the main viewport's busy flag, when there is a main viewport. */
        virtual void setMainViewportBusy (bool busy) = 0;

        /** The property pane's preview renders the pin; nothing without a pane. */
        virtual void showPinInPanePreview (OutputPin* pin) = 0;

        /** Sets the property pane preview's lock flag and its toggle; nothing without a pane. */
        virtual void setPanePreviewLocked (bool locked) = 0;
    };
}
