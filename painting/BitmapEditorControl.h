#pragma once

#include "brushes/engine/properties/BrushPropertiesModel.h"
#include "colour/widgets/ChooseColorListeners.h"
#include "painting/BrushPropertiesPaletteSlot.h"
#include "painting/BrushPropertiesBubble.h"
#include "brushes/engine/MyPaintInterfaces.h"
#include "ui/graphicselector/GraphicSelectorModel.h"
#include "brushes/engine/properties/CanvasSetPropertiesModel.h"
#include "model/macro/RecallProps.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "painting/CloningSourceObject.h"
#include "painting/PaintingActions.h"
#include "painting/PaintingEditorTools.h"
#include "painting/PaintingRecallProps.h"
#include "shell/widgets/ThumbnailImage.h"
#include "ui/editor/EditorControl.h"
#include "ui/editor/ToolContext.h"
#include <map>

namespace quill
{
    class HasProperties;
    class GraphicSelectorPalette;
    class ModalDialogContext;

    /** The floating palettes in their stacking order, back to front: each entry a window, its
        index among the desktop's components (or among its parent's children for a child window)
        and its palette kind (1 brush properties, 2 brushes, 3 colour chooser; 0 when not kept). */
    class WindowPosInfo : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<WindowPosInfo>;
        struct Entry
        {
            juce::Component::SafePointer<juce::Component> window;
            int desktopIndex = 0;
            int kind = 0;
        };

        /** Adds the window after the entries of an equal or smaller index. */
        void add (juce::Component* window, int kind);
        const juce::Array<Entry>& getEntries() const noexcept   { return entries; }

        /** The window's place in the stacking order (-1 when it is nowhere). */
        static int stackingIndexOf (juce::Component* window);

    private:
        juce::Array<Entry> entries;
    };

    /** The painting editor: the component of the "Freehand Painting" tab in which the user paints
        on a picture, on a painting filter's output or on a layer mask. A painted object opens a
        session (beginSession, setImage, ...), registers as a change listener and receives the
        picture with every reported change (flags of BitmapEditorChange). Every painting step is an
        undoable action in the control's own undo manager and is recorded by the edited object's
        macro recorder.

        Layers: 0 the project canvas ("canvasobject"), 1 the picture ("backgroundimage"), 2 the
        guides ("cloningsource", "referenceimage", "alphaMapBackground"), 3 the tools.

        The toolbar is a column of image buttons at the left; each runs one of the control's
        commands (8400 to 8411, with the six of EditorControl). Message thread only. */
    class BitmapEditorControl : public EditorControl,
                                public IBitmapEditorControl,
                                public UserParameterProvider,
                                public IHasSelectedColor,
                                public juce::ChangeListener,
                                public ICanRecordMacro,
                                public IPaintingActionHost,
                                public BrushPropertiesModelListener,
                                public IToolPropertiesModelListener,
                                public IGraphicSelectorListener,
                                public ChooseColorListener,
                                public IBrushPropertiesPaletteOwner
    {
    public:
        /** The control's commands. */
        enum Commands
        {
            backToStyleEditor = 8400, paintTool = 8401, brushProperties = 8402, selectColourCommand = 8403,
            rectangleFillTool = 8404, colourPickerTool = 8405, invertAlphaMap = 8406, zoomToExtent = 8407,
            colourToBlack = 8408, colourToWhite = 8409, clearCommand = 8410, autoCommitCommand = 8411
        };

        /** Painting-context flags of restoreToolSettings. */
        enum ContextFlags { canvasDoesNotApply = 1, invertibleMask = 2, noColourChoice = 4 };

        static constexpr int canvasLayer = 0, pictureLayer = 1, guideLayer = 2, toolLayer = 3;

        BitmapEditorControl();
        ~BitmapEditorControl() override;

        //==============================================================================
        // Sessions (IBitmapEditorControl)
        void beginSession (ObjectWithProperties* object, juce::ReferenceCountedObject* editTarget) override;
        void addChangeListener (BitmapEditorChangeListener* listener) override;
        void removeChangeListener (BitmapEditorChangeListener* listener) override;
        bool setImage (XImage* image, bool ownsImage, bool keepAsOriginal, const XImage* originalSource) override;
        void setAlphaMapBackground (std::unique_ptr<XImage> image) override;
        void setMaskEditingMode() override;
        void activatePaintTool() override;
        void focusEditor() override;
        void restoreToolSettings (RecallProps* settings, int contextFlags) override;
        void resetView (bool keepView) override;
        XImage* getCanvasImage() override;
        juce::ReferenceCountedObject* getEditTarget() override   { return editTarget.get(); }
        juce::Uuid getEditedObjectId() override                 { return editedObjectId; }

        /** A new white picture of that size; true when the canvas size changed. */
        bool setBlankImage (int width, int height);
        /** Ends the session: the edited object's listener goes, the picture is let go. */
        void closeSession();
        /** Reports the changes: flags 15 / 7 / 5 (12 / 4 / 4 when nothing changed). */
        void commitChanges (bool ending, bool keepHistory);
        /** Reports the end of the session (15, or 12 when nothing changed); the history goes. */
        void endSession();
        void notifyListeners (int flags);
        /** True when a listener's object is the one painted. */
        bool isEditing();
        /** A new project: a fresh undo manager when a session was open; no listeners. */
        void resetForProject();
        /** The edited object is going away: the session is closed without report. */
        void forgetEditedObject (ObjectWithProperties* object);

        /** What shows through the picture where it is transparent (the layers beneath a painting
            layer), drawn over the canvas and under the picture until the session ends; null: none.
            Tools never paint into it; the colour picker reads it where the picture lets it through. */
        void setUnderlayImage (std::unique_ptr<XImage> image);
        /** The underlay's picture, or null. */
        XImage* getUnderlayImage() const;

        /** The painting filter's reference image, shown on the guide layer. */
        void setReferenceImage (std::unique_ptr<XImage> image, bool resetGuide);
        /** Shows or hides "referenceimage"; a shown guide that the edited object cannot supply
            says so in a message box. */
        void showReferenceImage (bool show);
        /** The cloning source of that kind (0 main input, 1 original image, 2 connected); nothing
            while a mask is painted. */
        void setCloningSource (int kind);
        /** Shows the cloning source (owned from now on) at that location on the guide layer,
            hidden until the guides show it; no image removes it. Answers the object or null. */
        CloningSourceObject* setCloningSourceObject (std::unique_ptr<XImage> image, CloningSourceLocation* location);
        CloningSourceObject* getCloningSourceObject() const;
        /** Rebuilds the guide image for the visual-guides settings. */
        void refreshVisualGuide();

        void toggleAutoCommit();
        bool isAutoCommit() const noexcept                     { return autoCommit; }
        void invertMask();
        void clearStrokes();
        void clearAll();
        void selectColour();

        /** Ctrl or Shift with z / y: undo / redo; Ctrl with Delete or Backspace: clear. True when a
            command ran. */
        bool handleShortcutKey (const juce::KeyPress& key);

        /** Where the shell finds the painted object by its global id. */
        void setFilterQuery (std::function<HasProperties* (const juce::Uuid&)> query)  { filterQuery = std::move (query); }
        ObjectWithProperties* getEditedObject();

        void setEnteredFromSimpleLayout (bool entered) noexcept  { enteredFromSimpleLayout = entered; }
        bool isEnteredFromSimpleLayout() const noexcept          { return enteredFromSimpleLayout; }

        //==============================================================================
        // Brushes
        /** Group types of the brush selector's model. */
        enum BrushGroupType { myPaintBrushes = 1, scannedBrushes = 2, brushFamilies = 4 };

        static juce::String defaultBrushItemId (int groupType);
        /** A copy of an item's brush name. */
        static juce::String getItemBrushName (const GraphicSelectorItem* item);
        /** The tip file of a scanned brush's item. */
        static juce::String getItemTipFile (const GraphicSelectorItem* item);
        /** The brush last chosen, else the one the settings name (a stored one not found gives
            the first scanned brush), else null. */
        GraphicSelectorItem* getCurrentBrushItem();
        /** The paint tool of a brush type, from the brush painters; null without them. */
        std::unique_ptr<ToolFactory> createPaintToolFactory (int brushType);
        int getCurrentGroupType() const;
        /** The picture's smaller side in the final picture's pixels, the unit of the brush sizes
            (1000 without picture). */
        float getMinCanvasSide();
        void selectBrushFromSelector (GraphicSelectorItem* item);
        void selectMyPaintBrush (IMyPaintBrush* brush);
        void selectScannedBrush();
        void selectBrushFamily();
        /** A brush family's item shows whether it is switched on; true when the item is a family's. */
        bool initialiseItemState (GraphicSelectorItem* item);
        /** False for a family the user switched off (the brush states keep it). */
        static bool isFamilySwitchedOn (const juce::String& familyName);
        void setBrushPreviewActive (bool active)                  { brushPreviewActive = active; if (active) refreshTool(); }
        BrushPropertiesBubbleController& getFeedbackBubble() noexcept { return bubble; }
        int getInstalledPaintToolType() const noexcept            { return installedPaintToolType; }

        /** Which property groups the brush properties widget shows for the current session. */
        void isGroupVisible (HasProperties* properties, const juce::String& groupName, bool& visible);
        /** Within a shown group: "Eraser" not on masks, "Roundness" not for MyPaint brushes. */
        bool isPropertyVisible (const juce::String& groupName, const juce::String& propertyName) const;
        bool isTabletAvailable() const noexcept                   { return tabletAvailable; }
        /** The tablet drivers found no tablet: its group goes from the palette. */
        void tabletContextChanged (Editor*) override;
        /** The properties palette shows the groups of the tool installed. */
        void toolChanged (Editor* editor, Tool* tool) override;

        //==============================================================================
        // Floating palettes and settings
        /** Palette kinds, as the saved layout names them. */
        enum PaletteKind { brushPropertiesKind = 1, brushPaletteKind = 2, colourChooserKind = 3 };

        /** Once, after construction: the brush model, the canvas settings, the tablet settings. */
        void readSettings();
        /** At shut-down: palette places and state, the canvas settings, the layout; the colour
            chooser goes. */
        void saveSettings();
        void showBrushPalette (bool show);
        /** The brush palette on the group of that kind; the current brush's counterpart of the
            other bitmap kind (a scanned brush's family, a family's first brush) is chosen there. */
        void showBrushPaletteGroup (int groupType);
        void showBrushPropertiesPalette (bool show);
        void showColourChooser (bool show);
        void showPalettes (bool alwaysOnTop);
        /** The painting tab is shown: existing palettes come to the front, else the saved layout opens. */
        void restorePalettes();
        void savePaletteLayout();
        void hidePalettes();
        void showHiddenPalettes();
        virtual void closePalettes();
        /** Around a modal dialog of the properties palette: keeps the stacking under "bitmapeditor". */
        void saveWindowState (ModalDialogContext& store);
        void restoreWindowState (ModalDialogContext& store);
        /** A key typed in a palette: the shortcuts first, then (unless only they may) the tool. */
        bool forwardPaletteKey (const juce::KeyPress& key, bool shortcutsOnly);
        bool forwardPaletteKeyState (bool isKeyDown);

        GraphicSelectorPalette* getBrushPaletteWindow() const noexcept;
        IBrushPropertiesPaletteWindow* getBrushPropertiesPalette() const noexcept   { return brushPropertiesPalette.get(); }
        ChooseColorPalette* getColourChooserWindow() const noexcept;
        GraphicSelectorModel* getBrushSelectorModel() const noexcept               { return brushSelectorModel.get(); }
        const juce::PropertySet* getSavedPaletteSettings() const noexcept           { return savedPaletteSettings.get(); }

        /** A saved top-left corner moved so that a window of that size lies inside the work area
            of the monitor holding the corner (the main monitor when none does). */
        static juce::Point<int> clampIntoWorkArea (juce::Point<int> position, int width, int height);

        // IGraphicSelectorListener
        void itemSelected (GraphicSelectorModel*, GraphicSelectorItem*, const XImage*) override;
        void itemStateChanged (GraphicSelectorModel*, GraphicSelectorItem*) override;
        void containerClosed (GraphicSelectorModel*, IGraphicSelectorContainer*, GraphicSelector*) override;
        void customCommandState (GraphicSelectorModel*, bool show) override;
        bool selectorKeyPressed (GraphicSelectorModel*, const juce::KeyPress&) override;
        bool selectorKeyStateChanged (GraphicSelectorModel*, bool isDown) override;

        // ChooseColorListener
        void chooserClosing (ChooseColorPalette&) override;
        void colourChosen (ChooseColorPalette&, juce::Colour) override;
        bool chooserKeyPressed (ChooseColorPalette&, const juce::KeyPress&) override;
        bool chooserKeyStateChanged (ChooseColorPalette&, bool isKeyDown) override;

        /** True while the control itself shows a preset in the palette (its echo is no choice). */
        bool isSelectingPresetItself() const noexcept                     { return selectingPresetItself; }

        // IBrushPropertiesPaletteOwner
        void paletteClosing (IBrushPropertiesPaletteWindow&) override;
        bool paletteKeyPressed (const juce::KeyPress& key) override        { return forwardPaletteKey (key, false); }
        bool paletteKeyStateChanged (bool isKeyDown) override             { return forwardPaletteKeyState (isKeyDown); }
        void presetChosen (BrushPreset& preset) override;

        /** Applies a preset to the "Paint Tools" model, its sizes scaled from the canvas it was
            made on to the picture's final size. */
        void applyBrushPreset (const BrushPreset& preset);
        const juce::String& getPresetName() const noexcept                { return presetName; }
        const juce::String& getPresetCategory() const noexcept            { return presetCategory; }

        //==============================================================================
        // What tests and the shell look at
        juce::UndoManager& getUndoManager() noexcept              { return *undoManager; }
        int getContextFlags() const noexcept                      { return contextFlags; }
        int getMaskEditing() const noexcept                       { return maskEditing; }
        SelectedColorButton& getColourButton() noexcept           { return colourButton; }
        juce::Button* getToolbarButton (const juce::String& componentName) const;
        ToolPropertiesModel* getToolModel (const juce::String& groupName) const;
        BrushPropertiesModel& getPaintToolsModel() const;
        /** The preset a mask session selects once the brush palette can (empty when none is due). */
        juce::String getPendingPreset() const;
        int getGreyCopiesMade() const noexcept                    { return greyCopiesMade; }
        /** A new RecallProps with the current tool settings and preset names. */
        RecallProps::Ptr createRecallProps();

        //==============================================================================
        void resized() override;
        void moved() override                                  { noteLayout(); }
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;

        // ApplicationCommandTarget
        void getAllCommands (juce::Array<juce::CommandID>& commands) override;
        void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
        bool perform (const InvocationInfo& info) override;

        // UserParameterProvider
        void getUserParameters (Editor* editor, const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters) override;
        void setUserParameters (Editor* editor, const juce::String& groupName, const BITMAPEDITORUSERPARAMS& parameters, int flags) override;

        // IHasSelectedColor
        void setSelectedColor (juce::Colour colour) override;

        // juce::ChangeListener: the undo manager changed
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        // ICanRecordMacro
        IMacroRecorder* getMacroRecorder (IBitmapEditorControl* control) override;

        // IPaintingActionHost
        const XImage* getStartImage() override                 { return startImage.get(); }
        XImage* getCloningSourceImage() override;
        CanvasSetPropertiesModel& getCanvasSetModel() override { return *canvasModel; }
        void setPropertyHandlingEnabled (bool enabled) override { propertyHandlingEnabled = enabled; }
        IMacroRecorder* getActionRecorder() override           { return getMacroRecorder (this); }

        // BrushPropertiesModelListener
        void getBrushColour (BrushPropertiesModel*, juce::Colour& colour) override { colour = colourButton.getColour(); }
        void setBrushColour (BrushPropertiesModel*, juce::Colour colour) override  { colourButton.setColour (colour); }
        /** An asked state (-1) becomes 1 while a cloning source is shown, else 0; others stay. */
        void getCloningSourceState (BrushPropertiesModel*, int& state) override;

        /** The current group's type, category and selected item of the brush palette's model
            (left alone when something is missing). */
        void getBrushSelection (BrushPropertiesModel*, int& type, juce::String& category, juce::String& item) override;
        /** Opens the brush palette. */
        void selectBrushRequested (BrushPropertiesModel*) override;
        /** The kind switched in the properties: the brush palette shows that kind's group. Loaded
            settings name their own brush instead, so a load opens no palette. */
        void brushTypeChanged (BrushPropertiesModel*, int brushType) override;
        void settingsLoadStarted (BrushPropertiesModel*) override  { ++paintSettingsLoads; }
        void settingsLoadEnded (BrushPropertiesModel*) override    { paintSettingsLoads = juce::jmax (0, paintSettingsLoads - 1); }

        // IToolPropertiesModelListener
        void propertyChanged (ToolPropertiesModel* model, const juce::String& name, PropertyChangeContext* context) override;
        /** Loaded settings name a brush: it becomes the palette's choice (as if the user picked it). */
        void brushSelectionChanged (ToolPropertiesModel* model, int brushType, const juce::String& category, const juce::String& item) override;

        /** Paints with that brush from now on: type 1 algorithmic, 2 bitmap, 4 family; the group,
            category and item become current in the brush palette's model, with notification.
            False when the model has no such brush. */
        bool selectBrush (int brushType, const juce::String& category, const juce::String& item);

    private:
        class PresetTimer;

        void restoreSavedPaletteSettings();
        void followCloningSettings (ToolPropertiesModel& model, const juce::String& propertyName);
        /** Applies the named preset when the manager has it; true when it did. */
        bool applyPresetNamed (const juce::String& category, const juce::String& preset);
        /** The palette's preset selector shows the preset, which is not taken as a choice. */
        void showPresetInPalette (const juce::String& category, const juce::String& preset);
        /** The mask preset, selected as the user would once the palette has its presets; false
            while it cannot be. */
        bool selectPendingPreset (const juce::String& category, const juce::String& preset);
        void loadMyPaintBrush (GraphicSelectorItem* item);
        bool isPaintToolOfType (int brushType) const;
        void installPaintTool (int brushType);
        void writeBrushPaletteState (GraphicSelectorPalette& window);
        juce::String currentPaletteModelName() const;
        juce::String modelNameForTool (Tool* tool) const;

        void createToolbar();
        /** Tells the listeners of a move or resize, never of the first layout. */
        void noteLayout();
        std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const juce::String& tooltip,
                                                          const juce::String& stem, int command, int radioGroup);
        void installTool (std::unique_ptr<ToolFactory> factory);
        /** "Paint tool": the current brush item (else the first MyPaint brush) and its tool. */
        void activateCurrentBrush();
        void refreshTool();
        void applyCanvasModeNow();
        void stopPresetTimer();
        bool belongsToCurrentTool (juce::Button* button) const;
        ImageObject* findImageObject (const juce::String& name) const;
        void removeGuideObjects();
        void refreshCloningGuide (CloningSourceObject* object);
        std::unique_ptr<XImage> guideImageFor (const XImage& source, std::unique_ptr<XImage>& greyCache);

        std::unique_ptr<juce::UndoManager> undoManager;
        std::unique_ptr<juce::DrawableButton> paintBrushButton, brushPaletteButton, colourSelectorButton,
            colourPickerButton, rectangleFillButton, invertButton, blackButton, whiteButton, zoomActualButton,
            undoButton, redoButton, clearButton, autoCommitButton;
        SelectedColorButton colourButton;
        ThumbnailImage brushThumbnail { 70, 64, true };

        juce::Uuid editedObjectId { juce::Uuid::null() };
        // Held while painted: a filter going away ends its session first (aboutToBeRemoved).
        juce::ReferenceCountedObjectPtr<ObjectWithProperties> editedObject;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> editTarget;
        int maskEditing = 0;
        juce::Array<BitmapEditorChangeListener*> changeListeners;
        std::function<HasProperties* (const juce::Uuid&)> filterQuery;

        std::map<juce::String, juce::ReferenceCountedObjectPtr<ToolPropertiesModel>> toolModels;
        CanvasSetPropertiesModel::Ptr canvasModel;
        std::unique_ptr<XImage> startImage, referenceImage, referenceGreyImage, cloneGreyImage;
        bool propertyHandlingEnabled = true, inPropertyChange = false, autoCommit = false;
        bool enteredFromSimpleLayout = false;
        int contextFlags = 0;
        juce::String presetName, presetCategory;
        std::unique_ptr<PresetTimer> presetTimer;   // owned: it never outlives the control or its session
        int greyCopiesMade = 0;

        GraphicSelectorModel::Ptr brushSelectorModel;
        int brushSelectorMode = 0, brushSelectorTabWidth = 0;
        juce::Component::SafePointer<juce::Component> brushPaletteWindow, colourChooserWindow;
        std::unique_ptr<IBrushPropertiesPaletteWindow> brushPropertiesPalette;
        juce::Array<juce::Component::SafePointer<juce::Component>> hiddenPalettes;
        std::unique_ptr<juce::PropertySet> savedPaletteSettings;
        GraphicSelectorItem::Ptr currentBrushItem;
        bool reactToSelection = true, selectingPresetItself = false, brushPreviewActive = false;
        int paintSettingsLoads = 0;
        std::unique_ptr<IMyPaintBrush> myPaintBrush;
        int installedPaintToolType = 0;
        bool tabletAvailable = true;
        BrushPropertiesBubbleController bubble;
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
        juce::Rectangle<int> lastLayout;
        bool laidOut = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapEditorControl)
    };
}
