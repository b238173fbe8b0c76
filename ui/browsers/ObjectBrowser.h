#pragma once

#include "document/Object.h"
#include "document/QuillObjectVisitor.h"
#include "model/ProjectStateSaver.h"
#include "model/result/ResultFilterEventSource.h"
#include "ui/browsers/ObjectBrowserWidget.h"
#include "ui/viewports/FinishedRenderWatch.h"
#include "ui/viewports/ObjectBrowserListener.h"

namespace quill
{
    class Variation;
    class Object2D;
    class StyleDBStyleFactory;

    /** What the object panel needs of the window's content: the active object, the file drops,
        the empty image that replaces the last deleted object, and whether a selection shows the
        properties of every filter. Message thread. */
    class IObjectBrowserHost
    {
    public:
        virtual ~IObjectBrowserHost() = default;
        virtual void setActiveObject (Object* object) = 0;
        virtual void filesDropped (const juce::StringArray& files) = 0;
        /** Adds the "New Image" object without a file (and may show the quick start guide again). */
        virtual void openEmptyImage() = 0;
        /** The layout shows all properties of a selection (its layout flag 4). */
        virtual bool showsAllProperties() const = 0;
    };

    /** Adds a row for each visited top-level object: image, text and SVG objects in "Foreground"
        until the scene has been visited and in "Background" after it, the scene as its own group,
        guides in the guides group; meshes, lights, shadows and cameras none. */
    class BrowserBuilderVisitor : public QuillObjectVisitor
    {
    public:
        explicit BrowserBuilderVisitor (ObjectBrowserWidget& w) : widget (w) {}

        void visitObject2D (Object2D* object) override;
        void visitSVGObject (Object2D* object) override           { visitObject2D (object); }
        void visitTextObject (Object2D* object) override          { visitObject2D (object); }
        void visitGroup (Object* object) override                 { addImageRow (object); }
        void visitScene (Scene* scene) override;
        void visitCompositingGuide (Object* object) override;

    private:
        void addImageRow (Object* object);

        ObjectBrowserWidget& widget;
        bool sceneVisited = false;
    };

    /** The "Objects" panel: the scene objects of the current variation as rows, the active
        object's blend mode and opacity above them, the new, duplicate and delete buttons below,
        a context menu per row and styles dropped onto rows. Selecting a row makes its object the
        active one and tells the ObjectBrowserListeners. Every edit is one undoable step followed
        by a preview render. Message thread. */
    class ObjectBrowser : public juce::Component,
                          public juce::DragAndDropTarget,
                          public juce::Button::Listener,
                          public juce::Slider::Listener,
                          public juce::ComboBox::Listener,
                          public ObjectBrowserWidgetListener,
                          public IInplaceEditorListener,
                          public IResultFilterListener
    {
    public:
        /** The context menu's item ids. */
        enum MenuIds
        {
            canvasToImageItem = 1, fitImageItem = 2, coverCanvasItem = 3, propertiesItem = 6, copyItem = 7,
            resizeItem = 8, renameItem = 9, retouchItem = 10, revertItem = 11, centreItem = 12, changeImageItem = 13,
            firstStyleSourceItem = 1001
        };

        /** The commands the toolbar buttons invoke. */
        enum Commands { loadImageCommand = 8214, newTextObjectCommand = 8215, duplicateCommand = 8220,
                        deleteCommand = 8221, newImageCommand = 8222, compositingGuideCommand = 8223 };

        explicit ObjectBrowser (IObjectBrowserHost* host);
        ~ObjectBrowser() override;

        /** Refills the rows from the current variation. */
        void rebuild();
        /** Rebuilds when the rows no longer list the variation's objects in order, else selects
            the active object's row quietly. */
        void synchronise();
        void clear();
        void repaintList()                                      { list.repaint(); }
        void selectObject (Object* object);
        void selectObjectByIndex (int index);
        void moveSelectedObjectForward();
        void moveSelectedObjectBackward();
        void deleteCurrentItem();
        void duplicateCurrentItem();
        Object* getActiveObject() const;

        void addListener (ObjectBrowserListener* l)             { listeners.addIfNotAlreadyThere (l); }
        void removeListener (ObjectBrowserListener* l)          { listeners.removeFirstMatchingValue (l); }

        /** Asks for a new file for the object's source and gives it to the object; one undo step
            "Change object image", rolled back when the file cannot be loaded. */
        void changeObjectImage (Object2D* object);
        /** Runs a context menu choice for the object. */
        void performMenuItem (Object* object, int itemId);
        /** The context menu of a 2-D object (what contextMenuRequested shows). */
        juce::PopupMenu buildContextMenu (Object* object);
        /** Drops a style factory onto an object (the row drop's work). */
        void dropStyle (std::unique_ptr<StyleDBStyleFactory> factory, Object* object);

        /** A drag's pointer at y in the panel scrolls the list near its ends. */
        void dragMovedTo (int y);
        bool isInterestedInDragSource (const SourceDetails&) override  { return true; }
        void itemDragEnter (const SourceDetails&) override             { lastDragY = 0; }
        void itemDragExit (const SourceDetails&) override              { lastDragY = 0; }
        void itemDragMove (const SourceDetails& details) override      { dragMovedTo (details.localPosition.y); }
        void itemDropped (const SourceDetails&) override {}

        juce::Label& getCaption() noexcept                      { return caption; }
        juce::ComboBox& getBlendModeBox() noexcept              { return blendMode; }
        juce::Slider& getOpacitySlider() noexcept               { return opacity; }
        ObjectBrowserWidget& getList() noexcept                 { return list; }
        juce::Button* getButton (const juce::String& componentName) const;

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent&) override {}
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void buttonClicked (juce::Button*) override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;

        void selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement*, const juce::MouseEvent*, int) override;
        void elementIndexChanged (ObjectBrowserWidget*, IObjectBrowserElement*, int) override;
        void deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        void contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        void visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        bool isInterestedInDragSource (ObjectBrowserWidget*, const juce::String&) override   { return true; }
        void itemDropped (ObjectBrowserWidget*, const juce::String&, juce::Component*, IObjectBrowserElement*, int, int) override;
        void rowAdded (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override;
        void rowRemoved (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override;
        void beginMove (ObjectBrowserWidget*, void*&) override;
        void endMove (ObjectBrowserWidget*, bool, void*) override;
        void filesDropped (const juce::StringArray& files, IObjectBrowserElement*, int, int) override;
        void nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, bool&) override;
        void canInteract (ObjectBrowserWidget*, bool& allow) override;
        void nameEdited (IObjectBrowserElement* element, const juce::String& text) override;

        /** After each finished render of that viewport the objects' pictures are taken again. */
        void watchViewport (Viewport2D* viewport);
        /** Takes the pictures of the objects whose source changed since and repaints their rows. */
        void refreshPreviews();

        /** Adds or removes the panel as a listener of the object's result filter. */
        void listenToResultFilter (Object* object, bool on);
        /** The active object's image mask changed (layer -1): its row shows it. */
        void resultFilterLayerChanged (GenericFilter* resultFilter, int layerIndex) override;

    private:
        /** Moves the result-filter registration to the active object. */
        void followActiveObjectsResultFilter();
        Variation* getVariation() const;
        void followObject (Object* object);
        void tellSelection (Object* previous, Object* object);
        void applyOpacity (bool asStep);
        void renderPreview();
        void refreshPreview();
        void invokeCommand (int id);
        void copyStyleFrom (Object* target, Object* source);
        juce::Array<Object*> getStyleSources (Object* active);

        IObjectBrowserHost* host;
        Object::Ptr listenedObject;
        juce::Array<ObjectBrowserListener*> listeners;
        juce::Label caption { "Caption" }, opacityLabel { "Opacity Label" };
        juce::ComboBox blendMode { "Blending Mode" };
        juce::Slider opacity { "Opacity Slider" };
        ObjectBrowserWidget list { ObjectBrowserWidget::reorderRows };
        juce::OwnedArray<juce::Button> buttons;
        juce::Button *newTextButton = nullptr, *loadImageButton = nullptr, *guideButton = nullptr,
                     *newImageButton = nullptr, *duplicateButton = nullptr, *deleteButton = nullptr;
        bool dragging = false;
        std::unique_ptr<ProjectStateSaver> dragSaver;
        int lastDragY = 0;
        FinishedRenderWatch renders { [this] { refreshPreviews(); } };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectBrowser)
    };
}
