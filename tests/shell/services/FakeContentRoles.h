/*
 * Stands in for a main window in tests: one object implements seven role interfaces and, once
 * installed, answers for each of them. Queries return made-up pointers or values the test has set,
 * while most commands append a line to actions, so a test can check what was called, in which
 * order and often with what argument. Constructing the object fills no slot; install() does that,
 * and the slots are held until uninstall() or destruction.
 */
#pragma once

#include "model/PreviewRendering.h"
#include "shell/services/ActiveObjectStyle.h"
#include "shell/services/Editors.h"
#include "shell/services/ImageFileTypes.h"
#include "shell/services/WindowLayout.h"
#include "ui/grapheditor/EditorComponents.h"
#include "ui/viewports/MainViewports.h"
#include <optional>

namespace quill::test
{
    // Multiplying by 16 keeps the addresses distinct and aligned: fake<Viewport2D> (2) is address
    // 32 and fake<Viewport2D> (10) is 160, so a test can tell the main viewport from the property
    // pane's. n must not be 0, which would give null.
    template <typename T>
    T* fake (std::uintptr_t n)   { return reinterpret_cast<T*> (n * 16); }   // never dereferenced

    /** A main window's content by role: a distinct made-up pointer for each part, and every
        action written down. install() puts it into every role slot until uninstall() or its end. */
    struct FakeContentRoles : IPreviewRendering, IActiveObjectStyle, IEditors, IEditorComponents, IWindowLayout, IMainViewports, IImageFileTypes
    {
        FakeContentRoles() = default;
        // Releases the slots while the members are still alive. After an earlier uninstall() this
        // does nothing, as resetting an empty pointer has no effect.
        ~FakeContentRoles() override                                     { uninstall(); }

        void install()                                                   { installation = std::make_unique<Installation> (*this); }
        void uninstall()                                                 { installation.reset(); }

        bool simple = false;
        // One entry per recorded call, oldest first, with the argument after a space where it is
        // kept, such as "setMainViewportBusy 1".
        juce::StringArray actions;
        // Handed out by getPreviewRenderArea(); left empty, it reports that there is no area.
        std::optional<juce::Rectangle<int>> previewArea;

        bool isSimpleLayout() const override                             { return simple; }
        Object* getActiveObject() const override                         { return fake<Object> (1); }
        Viewport2D* getViewport2D() const override                       { return fake<Viewport2D> (2); }
        DecoratedViewportFrame* getViewportFrame() const override        { return fake<DecoratedViewportFrame> (3); }
        PropertyPage* getPropertyPage() const override                   { return fake<PropertyPage> (4); }
        IBitmapEditorControl* getBitmapEditorControl() const override    { return fake<IBitmapEditorControl> (5); }
        GraphEditor* getGraphEditor() const override                     { return fake<GraphEditor> (6); }
        ObjectBrowser* getObjectBrowser() const override                 { return fake<ObjectBrowser> (7); }
        LayerBrowser* getLayerBrowser() const override                   { return fake<LayerBrowser> (8); }
        Viewport2D* getPropertyPanePreviewViewport() const override      { return fake<Viewport2D> (10); }
        juce::Rectangle<int> getRenderArea() const override              { return { 1, 2, 30, 40 }; }
        juce::DocumentWindow* getMainWindow() const override             { return fake<juce::DocumentWindow> (11); }

        void refreshPreview() override                                   { actions.add ("refreshPreview"); }
        void renderPreview() override                                    { actions.add ("renderPreview"); }
        void refreshPropertyPanePreview() override                       { actions.add ("refreshPropertyPanePreview"); }
        void showPropertyPane() override                                 { actions.add ("showPropertyPane"); }
        void showStyleEditorTab() override                               { actions.add ("showStyleEditorTab"); }
        // The filter is written as its address in decimal and never followed: the one from
        // getSelectedLayerFilter() gives "openInPaintingEditor 192", as 12 * 16 is 192, and null
        // gives 0.
        void openInPaintingEditor (GenericFilter* f) override            { actions.add ("openInPaintingEditor " + juce::String ((juce::pointer_sized_int) f)); }
        void stopPainting() override                                     { actions.add ("stopPainting"); }
        void refreshHelpText() override                                  { actions.add ("refreshHelpText"); }
        void refreshMainWindowFrame() override                           { actions.add ("refreshMainWindowFrame"); }
        // The fixed 3 lets a test see whether a caller passes the result on.
        int rebuildAllLayers() override                                  { actions.add ("rebuildAllLayers"); return 3; }
        GenericFilter* getSelectedLayerFilter() override                 { return fake<GenericFilter> (12); }

        // Echoes its arguments in the result instead of recording an action: flags 5 with extras
        // and without projects gives "types 5 1 0". The list may be null; otherwise one entry is
        // appended and what it held stays.
        juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects) override
        {
            if (list != nullptr)
                list->add ("entry");
            return "types " + juce::String (flags) + " " + juce::String ((int) withExtras) + " " + juce::String ((int) includeProjects);
        }

        void repaintObjectBrowser() override                             { actions.add ("repaintObjectBrowser"); }
        void showFilterInMainViewport (GenericFilter* f) override        { actions.add ("showFilterInMainViewport " + juce::String ((juce::pointer_sized_int) f)); }
        std::optional<juce::Rectangle<int>> getPreviewRenderArea() override { return previewArea; }
        void setMainViewportBusy (bool busy) override                    { actions.add ("setMainViewportBusy " + juce::String ((int) busy)); }
        // Records the call but not which pin was given.
        void showPinInPanePreview (OutputPin*) override                  { actions.add ("showPinInPanePreview"); }
        void setPanePreviewLocked (bool locked) override                 { actions.add ("setPanePreviewLocked " + juce::String ((int) locked)); }

    private:
        // Holds one Scoped object per role, so all seven come and go together. They are
        // constructed in the order declared below and destroyed in reverse.
        struct Installation
        {
            // Each cast picks the base of the fake that belongs to that role.
            explicit Installation (FakeContentRoles& f)
                : previews (static_cast<IPreviewRendering&> (f)), active (static_cast<IActiveObjectStyle&> (f)),
                  editors (static_cast<IEditors&> (f)), editorComponents (static_cast<IEditorComponents&> (f)),
                  layout (static_cast<IWindowLayout&> (f)), viewports (static_cast<IMainViewports&> (f)),
                  fileTypes (static_cast<IImageFileTypes&> (f)) {}

            PreviewRendering::Scoped previews;
            ActiveObjectStyle::Scoped active;
            Editors::Scoped editors;
            EditorComponents::Scoped editorComponents;
            WindowLayout::Scoped layout;
            MainViewports::Scoped viewports;
            ImageFileTypes::Scoped fileTypes;
        };

        // Null while nothing is installed. Being a unique_ptr, it also keeps the fake from being
        // copied.
        std::unique_ptr<Installation> installation;
    };
}
