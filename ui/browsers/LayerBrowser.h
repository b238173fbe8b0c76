#pragma once

#include "document/Object.h"
#include "model/ProjectStateSaver.h"
#include "model/result/AlphaMap.h"
#include "model/result/ResultFilterEventSource.h"
#include "graph/RenderExecutionThread.h"
#include "ui/browsers/DropButton2.h"
#include "ui/browsers/LayerFilterMenus.h"
#include "ui/browsers/ObjectBrowserWidget.h"
#include "ui/browsers/Paramixer.h"
#include "ui/properties/PropertyPageListener.h"
#include "ui/viewports/FinishedRenderWatch.h"
#include <functional>

namespace quill
{
    class PropertyPage;
    class ResultFilter;
    class StyleDBItem;
    class CategoryMenuBuilder;
    class IStyleFactory;
    class IStyleFactoryProvider;

    /** The "Style Layers" panel: the layers of the active object's style as rows, the selected
        layer's blend mode and opacity above them. Selecting a layer shows its filters' properties;
        every edit is one undoable step followed by a preview render. Message thread. */
    class LayerBrowser : public juce::Component,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public juce::ComboBox::Listener,
                         public ObjectBrowserWidgetListener,
                         public IInplaceEditorListener,
                         public PropertyPageListener,
                         public DropButtonListener,
                         public ParamixerCallback,
                         private ObjectListener,
                         private IResultFilterListener,
                         private juce::Button::Listener
    {
    public:
        /** The priority of the scene render queued when a layer is shown. */
        static constexpr int layerRenderPriority = 2;

        LayerBrowser();
        ~LayerBrowser() override;

        /** Shows the layers of a scene object (null: none). */
        void setObject (Object* object);
        Object* getObject() const noexcept                      { return currentObject.get(); }
        /** Refills the rows, with rebuildLayers after making the object's layers anew. */
        void rebuild (bool rebuildLayers);
        void selectLayer (Layer* layer, bool notify);
        void selectLayerByIndex (int index, bool notify);
        Layer* getSelectedLayer() const noexcept                { return selectedLayer.get(); }
        /** The filter that feeds the selected layer (the first of its filters), or null. */
        GenericFilter* getSelectedLayerFilter() const noexcept
        {
            return selectedLayer != nullptr && ! selectedLayer->getFilters().isEmpty() ? selectedLayer->getFilters().getFirst() : nullptr;
        }
        /** Empties the list and releases the layer and the object. */
        void clear();
        /** No layer selected (the commands then act as without a selection). */
        void clearSelection();
        void updateCaption();
        void repaintList()                                      { list.repaint(); }
        /** The page whose filters the panel shows; the panel hears its remove requests. */
        void setPropertyPage (PropertyPage* page);

        /** Takes a filter of the layer out of the graph: bridged out of its chain first (a
            failure stops there), then removed; then the layers are refreshed, the selected row
            is picked again and the preview rendered. 11 without an object, a graph or a filter;
            else the bridge's or the removal's code. */
        int removeFilterFromLayer (HasProperties* target);

        /** Called after a filter left the graph from this panel (the main window reloads the
            style editor when it shows). */
        std::function<void()> onGraphChanged;

        void dropFilterRequested (PropertyPage*, HasProperties* target) override  { removeFilterFromLayer (target); }

        /** Every drag over the panel scrolls the list near its ends; drops on the panel itself
            are ignored. */
        bool isInterestedInDragSource (const SourceDetails&) override            { return true; }
        void itemDragMove (const SourceDetails& details) override                { dragMovedTo (details.localPosition.y); }
        void itemDropped (const SourceDetails&) override {}
        /** A drag's pointer at y in the panel: one row up at y <= 54, down at y > h - 33, each
            only after 6 pixels of movement since the last scroll. */
        void dragMovedTo (int y);

        juce::Label& getCaption() noexcept                      { return caption; }
        juce::ComboBox& getBlendModeBox() noexcept              { return blendMode; }
        juce::Slider& getOpacitySlider() noexcept               { return opacity; }
        ObjectBrowserWidget& getList() noexcept                 { return list; }

        void paint (juce::Graphics&) override;
        void resized() override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;

        void selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement*, const juce::MouseEvent*, int) override;
        void elementIndexChanged (ObjectBrowserWidget*, IObjectBrowserElement*, int) override {}
        void deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        void contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        void rowMoved (ObjectBrowserWidget*, IObjectBrowserElement* dragged, IObjectBrowserElement* target, int position) override;
        void thumbnailDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, int index) override;
        void visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement*) override;
        bool isInterestedInDragSource (ObjectBrowserWidget*, const juce::String&) override   { return true; }
        /** A style or preset of the style database dropped on a row: onto the layer (position 0,
            by side) or as a new layer above (-1) or below (1) it; one undo step "Drop {0} to Layer". */
        void itemDropped (ObjectBrowserWidget*, const juce::String& description, juce::Component* source,
                          IObjectBrowserElement* target, int position, int side) override;
        void rowAdded (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override {}
        void rowRemoved (ObjectBrowserWidget*, IObjectBrowserElement*, IObjectBrowserElement*) override {}
        void beginMove (ObjectBrowserWidget*, void*&) override {}
        void endMove (ObjectBrowserWidget*, bool, void*) override {}
        void nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, bool&) override;
        void filesDropped (const juce::StringArray& files, IObjectBrowserElement*, int, int) override;
        void canInteract (ObjectBrowserWidget*, bool& allow) override;
        void nameEdited (IObjectBrowserElement* element, const juce::String& text) override;

        //==============================================================================
        // Layer commands: each one undo step followed by a preview render; nothing without an
        // object (or a selected layer where one is needed).

        /** A new layer fed by the source: at 0 when atFront; else below the selected layer with
            Ctrl held (at 0 without one), above it otherwise (after the last without one). With Alt
            the grayscale item is applied onto it. */
        Layer* newLayer (bool atFront);
        /** A new layer above the selected one that shares its filters (not copies). */
        void duplicateLayer();
        /** Asks first when the layer has a mask ("Delete Mask Only" keeps the layer); refused
            while a final render reads the graph. */
        void deleteLayer();
        /** The whole style becomes one "Complex Filter" layer; the new filter is made before
            anything of the old style goes, and a failure leaves the style as it was. */
        void flattenLayers();
        void moveLayerUp();
        void moveLayerDown();
        /** Moves the dragged layer above (-1) or below (1) the target. */
        void moveLayer (int dragged, int target, int position);
        /** Opens the selected layer in the painting editor: its painting filter when it has one on
            top, else a new one in front of its input. One step "Edit layer". */
        void editLayer();
        /** A new painting filter ("Bitmap Editor") in front of the selected layer's input, the
            layer staying selected; null when none could be made (told when nothing can feed it). */
        GenericFilter::Ptr attachBitmapEditorToSelectedLayer();
        void editMask();
        void removeMask();
        void toggleMask();
        void invertMask();
        void createMaskFromClipboard();
        void copyMaskToClipboard();
        /** Clones the mask of another layer onto the selected one. */
        void copyMaskFrom (int layerIndex);
        void copyLayerImage (bool masked);
        void showLayerMenu();
        /** The layer menu's entries for the selected layer (ids as the menu's); runLayerMenuItem
            runs one. The graph editor's filter sub-menus (when installed) are for the layer's last
            listed filter, or the source filter when it lists none. */
        juce::PopupMenu buildLayerMenu();
        void runLayerMenuItem (int id);

        /** The caption of a "Copy Mask" entry for a layer of that name. */
        static juce::String copyMaskCaption (const juce::String& layerName);
        /** A mask from clipboard text (readAlphaMapFromText); null when it is none. */
        static AlphaMap::Ptr readMaskXml (const juce::String& text);

        //==============================================================================
        // Styles on layers

        /** Connects a made filter to layer a: a new layer above (-1) or below (1), or onto it (0)
            on top of its filters (side 1), behind them (side -1) or in place of them (side 0 or
            forced). 0, or 1 with the user told and nothing of the filter left in the graph. */
        int connectStyleFilter (int a, GenericFilter* filter, int position, int side, bool forced);
        /** Makes the factory's filter (a history entry is refused, a cancel is silent) and
            connects it; the item's name in `name`, its id in `id`. 0 on success. */
        int applyStyleFactoryToLayer (int a, IStyleFactory* factory, int position, int side, bool forced,
                                      GenericFilter::Ptr* made = nullptr, juce::String* name = nullptr, juce::Uuid* id = nullptr);
        int applyStyleFactoryToSelectedLayer (IStyleFactoryProvider* provider, int side, bool forced);
        bool applyStyleToSelectedLayer (StyleDBItem* item);
        GenericFilter::Ptr applyStyleAsNewLayer (StyleDBItem* item, int position);
        /** One layer holding the item over the source; nothing of the old style is removed
            before the item's filter is made and connected. */
        GenericFilter::Ptr replaceWholeStyle (StyleDBItem* item);
        /** A style recommended for random selection not among the last ten picked; null without. */
        StyleDBItem* pickRandomStyle();
        /** Applies the item by the modifier keys held: none replaces the whole style, Ctrl the
            selected layer, Shift adds a layer, Ctrl + Shift does nothing. */
        void applyRandomStyleByModifiers (StyleDBItem* item);
        const juce::StringArray& getLastRandomStyles() const noexcept  { return lastRandomStyles; }
        /** The random button's two menus, run for an id chosen. */
        void runRandomMenuItem (int id);
        void runLastUsedMenuItem (int id);

        //==============================================================================
        // Layer mixer
        void showMixer (bool show);
        bool isMixerShown() const noexcept                      { return mixer.isVisible(); }
        Paramixer& getMixer() noexcept                          { return mixer; }
        void dotsChanged (Paramixer*) override;
        void dragStarted (Paramixer*) override;
        void dragEnded (Paramixer*) override                    {}

        // DropButtonListener
        void mainPartRightPressed (DropButton2*) override;
        void mainPartPressed (DropButton2*) override;
        void dropArrowClicked (DropButton2*) override;

        /** After each finished render of that viewport the rows' previews are taken again. */
        void watchViewport (Viewport2D* viewport);
        /** Takes the layers' previews and the masks' pictures again and repaints the rows. */
        void refreshPreviews();
        /** Rebuilds the rows when they no longer list the current object's layers in order. */
        void synchronise();
        bool listsCurrentLayers() const;

        /** The toolbar's buttons by their component names. */
        juce::Button* getButton (const juce::String& name) const;
        void updateButtons();
        void updateStyleButtons();

        /** The modifier keys the commands read (the held keys unless a test sets them). */
        std::function<juce::ModifierKeys()> modifierKeys = [] { return juce::ModifierKeys::getCurrentModifiers(); };
        /** A chooser of menu entries (the popup menu unless a test answers): the chosen id, 0 for none. */
        std::function<int (juce::PopupMenu&)> runMenu = [] (juce::PopupMenu& m) { return m.show(); };
        /** Whether a final render reads the graph now (deletes and renames wait for it). */
        std::function<bool()> finalRenderRunning;
        /** The painting editor: the target it edits (null without a session) and the session's end. */
        std::function<juce::ReferenceCountedObject*()> paintingEditTarget;
        std::function<void()> closePaintingSession;
        /** A user's pick moved from one layer index to another (-1: none). */
        std::function<void (int before, int after)> layerSelectionChanged;
        /** The window's style operations behind the two style buttons (the save button goes
            through the window's command first, as the other buttons do). */
        std::function<void()> saveCurrentStyle, updateLastLoadedStyle;
        /** The window's handler of dropped files, which opens them; image files dropped on the
            list go there. */
        std::function<void (const juce::StringArray&)> openDroppedFiles;

    private:
        // ObjectListener: a style applied shows in the caption and the style buttons.
        void sourceChanged (Object*, GenericFilter*, const SourceChangeRecord*) override {}
        void imagePathChanged (Object*, GenericFilter*, const SourceChangeRecord*) override {}
        void styleApplied (Object*) override;
        // IResultFilterListener: a layer's mask or its switch changed: its row shows it.
        void resultFilterLayerChanged (GenericFilter* resultFilter, int layerIndex) override;
        /** Hears the shown object and its result filter (a flatten makes a new one). */
        void listenToObject();
        void buttonClicked (juce::Button*) override;
        void setControlsEnabled (bool enabled);
        bool isFinalRendering() const   { return finalRenderRunning ? finalRenderRunning() : isFinalRenderRunning(); }
        ResultFilter* getResult() const;
        int selectedIndex() const;
        void invalidateResult();
        /** A choice of the graph editor's sub-menus: run with rendering held, then the layers
            made again and the same row picked. */
        void runFilterMenuItem (int id);
        void relinkLayers (int from, int to, const juce::String& caption, bool selectMoved);
        bool restoreGraph (const juce::ReferenceCountedArray<GenericFilter>& filters,
                           const std::vector<std::pair<OutputPin::Ptr, InputPin::Ptr>>& links);
        void followLayer();
        void showLayer();
        /** Shows the layer's output pin in the viewport and queues the scene for it. */
        void showLayerOutput (OutputPin* pin);
        void applyOpacity (bool asStep);
        void renderPreview();

        juce::Label caption { "Caption" }, opacityLabel { "Opacity Label" };
        juce::ComboBox blendMode { "Blending Mode" };
        juce::Slider opacity { "Opacity Slider" };
        ObjectBrowserWidget list { 2 };
        PropertyPage* propertyPage = nullptr;
        Object::Ptr currentObject;
        Layer::Ptr selectedLayer;
        bool dragging = false;
        int lastDragY = 0;
        std::unique_ptr<ProjectStateSaver> dragSaver;
        juce::OwnedArray<juce::Button> buttons;
        std::unique_ptr<juce::DrawableButton> randomMain, randomArrow;
        std::unique_ptr<DropButton2> randomButton;
        Paramixer mixer { this };
        juce::StringArray lastRandomStyles;
        FinishedRenderWatch renders { [this] { refreshPreviews(); } };
        Object::Ptr listenedObject;
        GenericFilter::Ptr listenedResult;
        // The layer menu's style items come after the filter sub-menus' ids, "Insert Below" first.
        static constexpr int insertBelowBase = ILayerFilterMenus::idLimit;
        std::unique_ptr<CategoryMenuBuilder> insertMenus;
        int insertAboveStart = 0;
        std::unique_ptr<ILayerFilterMenus::Items> filterMenuItems;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerBrowser)
    };
}
