#pragma once

#include "shell/services/GlobalEventSource.h"
#include "shell/services/IAppContent.h"
#include "foundation/Singleton.h"
#include "foundation/XImage.h"

namespace quill
{
    /** The application hub: it knows the main window's content, hands out the content's parts and
        broadcasts the application-wide events. Message thread only.

        Every getter answers null while the content does not exist; the viewport and the painting
        editor also while the program shuts down, and the standard layout's own parts (graph
        editor, browsers, property pane and its preview) while the simple layout is shown. */
    class AppEnvironment : public GlobalEventSource,
                           public Singleton<AppEnvironment>
    {
    public:
        /** A hub of its own (tests); the program uses the one of getInstance, made on first use
            and kept until the process ends. */
        AppEnvironment() = default;

        /** Set by the content when it is built and cleared (null) when it goes; not owned. */
        void setContentComponent (IAppContent* content) noexcept   { contentComponent = content; }
        IAppContent* getContentComponent() const noexcept          { return contentComponent; }

        bool isSimpleLayout() const;
        /** Whether floating tool windows go onto the desktop (setting "floatwindowsondesktop",
            default true) rather than into the main window. */
        bool isFloatWindowsOnDesktop() const;
        Object* getActiveObject() const;
        Viewport2D* getViewport2D() const;
        DecoratedViewportFrame* getViewportFrame() const;
        PropertyPage* getPropertyPage() const;
        BitmapEditorControl* getBitmapEditorControl() const;
        GraphEditor* getGraphEditor() const;
        ObjectBrowser* getObjectBrowser() const;
        LayerBrowser* getLayerBrowser() const;
        PropertyPane* getPropertyPane() const;
        Viewport2D* getPropertyPanePreviewViewport() const;
        juce::Rectangle<int> getRenderArea() const;
        QuillMainWindow* getMainWindow() const;

        //==============================================================================
        // Forwarded to the content (IAppContent says what each does); without a content they do
        // nothing and answer 0, null or an empty text.
        void refreshPreview();
        void renderPreview();
        void refreshPropertyPanePreview();
        void showPropertyPane();
        void showStyleEditorTab();
        void openInPaintingEditor (GenericFilter* filter);
        void stopPainting();
        void refreshHelpText();
        void refreshMainWindowFrame();
        int rebuildAllLayers();
        GenericFilter* getSelectedLayerFilter();
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list = nullptr,
                                          bool includeProjects = false);

    private:
        IAppContent* contentComponent = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppEnvironment)
    };

    /** The active object's source picture fitted into maxSide x maxSide, or null while there is no
        object, only the empty placeholder, or no rendered source yet (what thumbnails of styles and
        presets are drawn from). */
    std::unique_ptr<XImage> getActiveObjectSourcePicture (int maxSide);
}
