#pragma once

#include "brushes/engine/properties/BrushPropertiesModel.h"
#include "brushes/library/BrushPresets.h"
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
                                public IToolPropertiesModelListener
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

        /** Brush properties: opens the floating brush properties palette beside the control over
            the paint tools' model, or closes it when it is open. */
        void toggleBrushPalette();
        juce::Component* getBrushPalette() const noexcept  { return brushPalette.getComponent(); }
        /** Applies a paint preset to the paint tools, its sizes scaled from the image it was made on. */
        void applyPaintPreset (BrushPreset& preset);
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

        void getBrushSelection (BrushPropertiesModel*, int& type, juce::String& category, juce::String& item) override;
        /** Opens the brush picker (the catalogue's algorithmic, bitmap and family brushes). */
        void selectBrushRequested (BrushPropertiesModel*) override;

        // IToolPropertiesModelListener
        void propertyChanged (ToolPropertiesModel* model, const juce::String& name, PropertyChangeContext* context) override;
        void brushSelectionChanged (ToolPropertiesModel* model, int brushType, const juce::String& category, const juce::String& item) override;

        /** Paints with that brush from now on: type 1 algorithmic, 2 bitmap, 4 family; the
            category and item are the brush catalogue's. */
        void selectBrush (int brushType, const juce::String& category, const juce::String& item);

    private:
        class PresetTimer;

        int selectedBrushType = 0;                   // the brush picked, 0: the tools' defaults
        juce::String selectedCategory, selectedItem;
        void showBrushThumbnail();

        void createToolbar();
        /** Tells the listeners of a move or resize, never of the first layout. */
        void noteLayout();
        std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const juce::String& tooltip,
                                                          const juce::String& stem, int command, int radioGroup);
        void installTool (std::unique_ptr<ToolFactory> factory);
        /** The paint tool of the selected brush type, from the brush painters; null without them. */
        std::unique_ptr<ToolFactory> makePaintTool();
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
        class PaletteHooks;
        std::unique_ptr<PaletteHooks> paletteHooks;
        juce::Component::SafePointer<juce::Component> brushPalette;
        int greyCopiesMade = 0;
        juce::Rectangle<int> lastLayout;
        bool laidOut = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapEditorControl)
    };
}
