/*
 * Hosts the picture being painted, its toolbar, its guide images and its undo history for one
 * editing session at a time. beginSession fixes the edited object, setImage puts a picture on the
 * canvas and keeps a copy as the starting point, and tools then work on it through the surfaces of
 * the shared editor. Buttons and shortcuts go through invokeCommand to perform, while palette
 * changes arrive in propertyChanged, which turns canvas changes into undoable actions. The undo
 * manager reports back to changeListenerCallback, and results go out to the change listeners as a
 * set of flags. The guide, cloning and underlay images are display objects found again by name, so
 * their names act as keys throughout.
 */
#include "painting/BitmapEditorControl.h"
#include "painting/PaintToolCreators.h"
#include "brushes/engine/properties/SmallToolProperties.h"
#include "brushes/engine/properties/TabletProperties.h"
#include "foundation/DialogService.h"
#include "foundation/InterfaceImages.h"
#include "foundation/ScopedWaitCursor.h"
#include "kernels/ColourToneKernels.h"
#include "model/HasProperties.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/BitmapEditorFilter.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/ImageButtons.h"
#include "ui/editor/CanvasObject.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/ImageObject.h"
#include "ui/editor/ProperySetItf.h"

namespace quill
{
    namespace
    {
        // JUCE's UndoManager drops old transactions once 30000 units are exceeded, but keeps at
        // least 30 transactions even if they are larger than that.
        constexpr int maxUndoUnits = 30000, minUndoTransactions = 30;
        // Shared by the paint, rectangle fill and colour picker buttons, so switching one of them
        // on switches the other two off.
        constexpr int toolRadioGroup = 2000;

        // These names are how the objects are found and removed later; an object added under
        // another name would be missed by removeGuideObjects and closeSession.
        const char* const canvasObjectName = "canvasobject";
        const char* const referenceObjectName = "referenceimage";
        const char* const cloningObjectName = "cloningsource";
        const char* const maskBackgroundName = "alphaMapBackground";
        // Taken from the colour picker tool, so that the tool and this control look up the
        // underlay under the same name.
        const char* const underlayObjectName = ColorPickerTool::underlayObjectName;

        /** Scales every channel of a premultiplied image (alpha with the colour). */
        void scaleAlpha (XImage& image, float opacity)
        {
            // Opacity becomes a fixed-point factor from 0 to 256, clamped at both ends. Using 256
            // rather than 255 makes full opacity exact: 255 * 256 >> 8 is 255. For opacity 0.25
            // the factor is 64, and a channel of 200 becomes 200 * 64 >> 8 = 50.
            const auto factor = (juce::uint32) juce::jlimit (0, 256, juce::roundToInt (opacity * 256.0f));
            for (int y = 0; y < image.getHeight(); ++y)
            {
                auto* row = image.getLine (y);
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // The pixel is copied first because its four channels are read from it while
                    // the same slot is being overwritten.
                    const auto p = row[x];
                    row[x] = ((((p >> 24) & 0xff) * factor >> 8) << 24) | ((((p >> 16) & 0xff) * factor >> 8) << 16)
                           | ((((p >> 8) & 0xff) * factor >> 8) << 8) | ((p & 0xff) * factor >> 8);
                }
            }
        }
    }

    /** Selects the mask preset in the brush properties palette once it can; owned by the control,
        so that it never fires into a later session or a deleted control. */
    class BitmapEditorControl::PresetTimer : public juce::Timer
    {
    public:
        // Tries once a second. The control is held by reference, so the timer must not outlive it;
        // the destructor therefore resets it first.
        PresetTimer (BitmapEditorControl& c, juce::String cat, juce::String p)
            : control (c), category (std::move (cat)), preset (std::move (p))  { startTimer (1000); }
        // Keeps firing until selectPendingPreset reports success. Stopping leaves the object in
        // place, which is why getPendingPreset also asks whether the timer is still running.
        void timerCallback() override
        {
            if (control.selectPendingPreset (category, preset))
                stopTimer();
        }
        BitmapEditorControl& control;
        const juce::String category, preset;
    };

    //==============================================================================
    BitmapEditorControl::BitmapEditorControl()
        : undoManager (std::make_unique<juce::UndoManager> (maxUndoUnits, minUndoTransactions))
    {
        editor.setUserParameterProvider (this);
        editor.setMacroSource (this);

        // The surfaces must exist before anything is added to a layer and before the tool surface
        // is looked up below. The loop takes in both end layers.
        for (int layer = canvasLayer; layer <= toolLayer; ++layer)
            editor.addSurface (std::make_unique<DrawingSurface> (editor, layer));
        if (auto* tools = editor.getDrawingSurface (toolLayer))
        {
            tools->setWantsKeyboardFocus (true);
            // The surface's mouse events now also reach mouseDown and mouseDoubleClick here, so
            // those methods must check which component an event came from.
            tools->addMouseListener (this, false);
            bubble.setParent (tools);   // the feedback shows over the painting
        }

        // The counted pointer keeps the object alive while it is named and handed to the editor.
        // setImage later finds it by this name to link it to the picture.
        DisplayObject::Ptr canvas (new CanvasObject (this, nullptr));
        canvas->setName (canvasObjectName);
        editor.addDisplayObject (canvas.get(), canvasLayer);

        createToolbar();
        // The editor borrows the undo manager that this control owns, so the two must be changed
        // together, as resetForProject and the destructor do.
        editor.setUndoManager (undoManager.get());
        undoManager->addChangeListener (this);

        canvasModel = new CanvasSetPropertiesModel();
        canvasModel->declarePropertiesNow();

        auto* guides = new VisualGuidesPropertiesModel();
        auto* tablet = new TabletPropertiesModel();
        toolModels["Visual Guides"] = guides;
        toolModels["Tablet Properties"] = tablet;
        // The paint model receives the same group objects as the guide and tablet models, not
        // copies. A guide setting changed in the paint palette is thus the one refreshVisualGuide
        // reads, and the canvas settings are reported through the paint model.
        const juce::Array<ToolPropertySet*> shared { guides->getGroup(), canvasModel.get(), tablet->getGroup() };
        auto* paint = new BrushPropertiesModel ("Paint Tools", shared);
        toolModels["Paint Tools"] = paint;
        toolModels["Rectangle Fill"] = new RectangleFillPropertiesModel();
        toolModels["Color Picker"] = new ColorPickerPropertiesModel();

        paint->addBrushListener (this);
        // The tablet model gets no listener of its own here; its group is also part of the paint
        // model, which has one.
        for (auto* name : { "Paint Tools", "Rectangle Fill", "Color Picker", "Visual Guides" })
            toolModels[name]->addListener (this);

        // Comes last because setImage needs the surfaces and the canvas object made above. It
        // gives the control a picture and a start image before any session begins.
        setBlankImage (1024, 1024);
        editor.setCentreCanvas (true);
    }

    // Tears down in dependency order: first what can call back into the control, then the editor's
    // tool and objects, then the undo history.
    BitmapEditorControl::~BitmapEditorControl()
    {
        stopPresetTimer();
        closePalettes();
        if (brushSelectorModel != nullptr)
            brushSelectorModel->removeListener (this);
        for (auto& [name, model] : toolModels)
            model->removeListener (this);
        // The paint model is fetched from toolModels, so this has to run while that map is still
        // filled.
        getPaintToolsModel().removeBrushListener (this);
        editor.setToolFactory (nullptr);
        editor.clearDisplayObjects();
        undoManager->removeChangeListener (this);
        // The editor lets go of the undo manager before it is destroyed. Resetting it here also
        // deletes the recorded actions, which were built with a reference to this control, while
        // the control is still whole.
        editor.setUndoManager (nullptr);
        undoManager.reset();
    }

    //==============================================================================
    std::unique_ptr<juce::DrawableButton> BitmapEditorControl::makeButton (const juce::String& name, const juce::String& tooltip,
                                                                          const juce::String& stem, int command, int radioGroup)
    {
        // The stem picks three image files: for "undo" they are undo.png, undo_hover.png and
        // undo_on.png. The name is kept untranslated, as getToolbarButton searches by it, while
        // the tooltip is translated.
        auto button = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                          loadInterfaceImage (stem + "_on.png"), nullptr, name, TRANS (tooltip), false,
                                          juce::DrawableButton::ImageFitted, 1.0f);
        if (radioGroup != 0)
            button->setRadioGroupId (radioGroup, juce::dontSendNotification);
        // The control runs its own commands, wherever the keyboard focus is.
        button->onClick = [this, command] { invokeCommand (command); };
        addAndMakeVisible (*button);
        return button;
    }

    void BitmapEditorControl::createToolbar()
    {
        // Must run before the first resized(), which dereferences these buttons. The last argument
        // is the radio group, with 0 for buttons that are not one of the exclusive tools.
        undoButton = makeButton ("undobutton", "Undo", "undo", undoCommand, 0);
        redoButton = makeButton ("redobutton", "Redo", "redo", redoCommand, 0);
        addAndMakeVisible (colourButton);
        colourButton.setOpacity (1.0f);
        colourButton.setColour (juce::Colours::black);
        // The colour swatch has no command. Its double click is caught in mouseDoubleClick through
        // this listener.
        colourButton.addMouseListener (this, false);
        colourSelectorButton = makeButton ("color selector", "Color selector", "color_selector", selectColourCommand, 0);
        paintBrushButton = makeButton ("paint brush", "Paintbrush", "paint_brush", paintTool, toolRadioGroup);
        brushPaletteButton = makeButton ("brush palette", "Settings", "settings", brushProperties, 0);
        rectangleFillButton = makeButton ("Rectangle fill", "Rectangle fill", "fill", rectangleFillTool, toolRadioGroup);
        colourPickerButton = makeButton ("Color picker", "Color picker", "color_picker", colourPickerTool, toolRadioGroup);
        invertButton = makeButton ("Invert", "Invert mask", "invert_map", invertAlphaMap, 0);
        blackButton = makeButton ("Set color to black", "Set color to black", "black_color", colourToBlack, 0);
        whiteButton = makeButton ("Set color to white", "Set color to white", "white_color", colourToWhite, 0);
        zoomActualButton = makeButton ("Zoom to 1:1", "Zoom to 1:1", "actual_pixels", zoomToExtent, 0);
        clearButton = makeButton ("Clear new strokes", "Clear new strokes", "trash", clearCommand, 0);
        autoCommitButton = makeButton ("Autocommit", "Autocommit", "autocommit", autoCommitCommand, 0);
        brushThumbnail.setEmptyText (TRANS ("No brush selected"));
        addAndMakeVisible (brushThumbnail);
        blackButton->setVisible (true);
        whiteButton->setVisible (true);
    }

    // Finds a button by the untranslated component name given in createToolbar. The pan, zoom and
    // fit buttons are not searched. Returns null for an unknown name; the control keeps ownership.
    juce::Button* BitmapEditorControl::getToolbarButton (const juce::String& componentName) const
    {
        for (auto* b : { paintBrushButton.get(), brushPaletteButton.get(), colourSelectorButton.get(), colourPickerButton.get(),
                         rectangleFillButton.get(), invertButton.get(), blackButton.get(), whiteButton.get(),
                         zoomActualButton.get(), undoButton.get(), redoButton.get(), clearButton.get(), autoCommitButton.get() })
            if (b->getName() == componentName)
                return b;
        return nullptr;
    }

    // Returns a borrowed pointer, or null for an unknown name. It uses find rather than the index
    // operator, which would insert an empty entry that the destructor's loop would then
    // dereference.
    ToolPropertiesModel* BitmapEditorControl::getToolModel (const juce::String& groupName) const
    {
        auto found = toolModels.find (groupName);
        return found != toolModels.end() ? found->second.get() : nullptr;
    }

    // Neither the lookup nor the cast is checked: this relies on the constructor having stored a
    // BrushPropertiesModel under this key, and on nobody replacing it with another type.
    BrushPropertiesModel& BitmapEditorControl::getPaintToolsModel() const
    {
        return *static_cast<BrushPropertiesModel*> (getToolModel ("Paint Tools"));
    }

    //==============================================================================
    void BitmapEditorControl::resized()
    {
        EditorControl::resized();

        // When the colour choice is hidden, its row at y = 166 is vacant and the rows below move
        // up by 32 to fill it: the black button goes from 198 to 166.
        const int d = colourSelectorButton->isVisible() ? 0 : -32;
        const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
            { paintBrushButton.get(),     { 10, 10, 32, 25 } },       { brushPaletteButton.get(),   { 46, 10, 32, 25 } },
            { &brushThumbnail,            { 10, 43, 70, 64 } },       { &colourButton,              { 10, 112, 70, 47 } },
            { colourSelectorButton.get(), { 10, 166, 32, 25 } },      { colourPickerButton.get(),   { 46, 166, 32, 25 } },
            { blackButton.get(),          { 10, 198 + d, 32, 25 } },  { whiteButton.get(),          { 46, 198 + d, 32, 25 } },
            { rectangleFillButton.get(),  { 10, 229 + d, 32, 25 } },  { invertButton.get(),         { 46, 229 + d, 32, 25 } },
            { undoButton.get(),           { 10, 260 + d, 32, 25 } },  { redoButton.get(),           { 46, 260 + d, 32, 25 } },
            { panButton.get(),            { 10, 291 + d, 32, 25 } },  { zoomButton.get(),           { 46, 291 + d, 32, 25 } },
            { zoomActualButton.get(),     { 10, 322 + d, 32, 25 } },  { fitButton.get(),            { 46, 322 + d, 32, 25 } },
            { clearButton.get(),          { 10, 353 + d, 32, 25 } },  { autoCommitButton.get(),     { 46, 353 + d, 32, 25 } },
        };
        for (auto& [component, bounds] : layout)
            component->setBounds (bounds);

        const int w = getWidth(), h = getHeight();
        // The editor area leaves room for the toolbar on the left and the bars on the right and
        // bottom. At 800 by 600 it spans x 90 to 776 and y 2 to 576, and the scroll bars start at
        // x 778 and y 578.
        verticalScrollBar.setBounds (w - 22, 2, 20, h - 24);
        horizontalScrollBar.setBounds (86, h - 22, w - 108, 20);
        editor.setBounds (90, 2, w - 114, h - 26);

        noteLayout();
    }

    // Tells listeners when the bounds differ from those of the previous layout. The first layout,
    // and one that follows an empty size, is merely recorded. Since beginSession and others call
    // resized() without a change of size, the comparison keeps those calls silent.
    void BitmapEditorControl::noteLayout()
    {
        const auto now = getBounds();
        // Walks a copy of the list, so that a listener may add or remove entries during the call
        // without upsetting the loop.
        if (laidOut && lastLayout.getWidth() > 0 && lastLayout.getHeight() > 0 && now != lastLayout)
            for (auto* l : juce::Array<BitmapEditorChangeListener*> (changeListeners))
                l->editorMoved (this);
        lastLayout = now;
        laidOut = true;
    }

    // A press on the colour swatch arrives here through its mouse listener and stops here, so the
    // base class does not take it for a press on the editor.
    void BitmapEditorControl::mouseDown (const juce::MouseEvent& e)
    {
        if (e.eventComponent == &colourButton)
            return;
        EditorControl::mouseDown (e);
    }

    void BitmapEditorControl::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (e.eventComponent == &colourButton)
        {
            selectColour();
            return;
        }
        EditorControl::mouseDoubleClick (e);
    }

    //==============================================================================
    void BitmapEditorControl::beginSession (ObjectWithProperties* object, juce::ReferenceCountedObject* target)
    {
        // Listeners that were being edited by this control belong to the old session and are
        // dropped; the others stay. The copy is needed because removal shifts the array being
        // walked.
        for (auto* l : juce::Array<BitmapEditorChangeListener*> (changeListeners))
            if (l->isEditedBy (this))
                changeListeners.removeFirstMatchingValue (l);

        // A preset still waiting for the previous session must not be applied to the new one.
        stopPresetTimer();
        // Mask mode ends with the session, so setMaskEditingMode has to be called after
        // beginSession, not before.
        maskEditing = 0;
        undoManager->clearUndoHistory();
        // The id is kept next to the pointer so that getEditedObject can ask whether the object is
        // still in the project, and forgetEditedObject can compare by identity. A null id means
        // that no object is edited.
        editedObjectId = object != nullptr ? object->getGlobalId() : juce::Uuid::null();
        editedObject = object;
        editTarget = target;
        removeGuideObjects();
        cloneGreyImage.reset();

        // Works only after the edited object has been set, because the recorder is looked up
        // through getEditedObject.
        if (auto* recorder = getMacroRecorder (this))
            recorder->beginSession();

        // Drops just the grey version. The reference image itself carries over into the new
        // session until setReferenceImage replaces it.
        referenceGreyImage.reset();
        // Lays the toolbar out again; with unchanged bounds this sends no editorMoved.
        resized();
    }

    // Null and repeated registrations are ignored, so a listener is notified once however often it
    // is added, and one removal is enough.
    void BitmapEditorControl::addChangeListener (BitmapEditorChangeListener* listener)
    {
        if (listener != nullptr)
            changeListeners.addIfNotAlreadyThere (listener);
    }

    void BitmapEditorControl::removeChangeListener (BitmapEditorChangeListener* listener)
    {
        changeListeners.removeFirstMatchingValue (listener);
    }

    // Null both when there is no object of this name and when it is not an image object.
    ImageObject* BitmapEditorControl::findImageObject (const juce::String& name) const
    {
        return dynamic_cast<ImageObject*> (editor.findDisplayObject (name));
    }

    void BitmapEditorControl::removeGuideObjects()
    {
        // The inner loop searches again after each removal, so several objects with the same name
        // are all taken out.
        for (auto* name : { maskBackgroundName, referenceObjectName, cloningObjectName, underlayObjectName })
            while (auto* object = editor.findDisplayObject (name))
                editor.removeDisplayObject (object);
    }

    // Shows a new picture and returns true when the canvas had to be resized for it, false when
    // the size stayed the same or the image is null. No tool is installed afterwards, so the
    // caller has to choose one again.
    bool BitmapEditorControl::setImage (XImage* image, bool ownsImage, bool keepAsOriginal, const XImage* originalSource)
    {
        // The tool goes first, so that none is active while the picture under it is exchanged.
        editor.setToolFactory (nullptr);

        // Stands for "no earlier picture": no real image has this size, so the comparison below
        // then sees a change and sets the canvas size.
        int oldW = 0x7fffffff, oldH = 0x7fffffff;
        auto* picture = dynamic_cast<BackgroundImageObject*> (editor.findDisplayObject (BackgroundImageObject::objectName));
        if (picture != nullptr && picture->getImage() != nullptr)
        {
            oldW = picture->getImage()->getWidth();
            oldH = picture->getImage()->getHeight();
        }

        // The picture object is made once and reused for later images, so the link from the canvas
        // object to it needs setting up just this one time.
        if (picture == nullptr)
        {
            DisplayObject::Ptr created (new BackgroundImageObject (nullptr));
            picture = static_cast<BackgroundImageObject*> (created.get());
            editor.addDisplayObject (picture, pictureLayer);
            if (auto* canvas = dynamic_cast<CanvasObject*> (editor.findDisplayObject (canvasObjectName)))
                canvas->setImageObject (picture);
        }

        // The flag is true during the exchange and takes the caller's choice further down. With
        // ownsImage false, the caller remains responsible for the image and must keep it alive
        // while it is shown.
        picture->setOwnsImage (true);
        picture->setImage (image);

        // startImage is a separate copy, so painting does not alter it. A given source wins over
        // the image itself; with neither a source nor keepAsOriginal, the earlier start image
        // stays in force.
        if (originalSource != nullptr)
            startImage = XImage::copy (originalSource, nullptr);
        else if (keepAsOriginal && image != nullptr)
            startImage = XImage::copy (image, nullptr);

        picture->setOwnsImage (ownsImage);
        picture->setVisible (true);

        // Replacing a 1024 by 1024 picture with another of that size just repaints, which leaves
        // the canvas size setting untouched.
        if (image != nullptr && (image->getWidth() != oldW || image->getHeight() != oldH))
        {
            editor.setCanvasSize (image->getWidth(), image->getHeight(), true);
            return true;
        }
        editor.repaintSurfaces();
        return false;
    }

    bool BitmapEditorControl::setBlankImage (int width, int height)
    {
        // A size of zero or less is raised to 1, so 0 by 50 gives an image of 1 by 50. The control
        // owns the result, and a copy of it becomes the start image.
        auto* image = new XImage (juce::jmax (1, width), juce::jmax (1, height), true);
        fillImage (*image, juce::Colours::white, nullptr);
        return setImage (image, true, true, nullptr);
    }

    // Returns a borrowed pointer that is null after closeSession, so callers have to test it;
    // setImage can make an earlier result stale.
    XImage* BitmapEditorControl::getCanvasImage()
    {
        auto* picture = findImageObject (BackgroundImageObject::objectName);
        return picture != nullptr ? picture->getImage() : nullptr;
    }

    // Replaces the faint picture shown with a mask; null just removes it. The image is taken over
    // and dimmed in place: at 0.25 a channel of 255 becomes 63.
    void BitmapEditorControl::setAlphaMapBackground (std::unique_ptr<XImage> image)
    {
        while (auto* old = editor.findDisplayObject (maskBackgroundName))
            editor.removeDisplayObject (old);
        if (image == nullptr)
            return;
        scaleAlpha (*image, 0.25f);   // faint under the mask
        DisplayObject::Ptr object (new ImageObject (image.release()));
        object->setName (maskBackgroundName);
        editor.addDisplayObject (object.get(), guideLayer);
    }

    // Replaces the underlay, or removes it when given null. Unlike the mask background it is not
    // dimmed, and getUnderlayImage can read it back.
    void BitmapEditorControl::setUnderlayImage (std::unique_ptr<XImage> image)
    {
        while (auto* old = editor.findDisplayObject (underlayObjectName))
            editor.removeDisplayObject (old);
        if (image != nullptr)
        {
            // On the canvas's layer, after the canvas: over it, under the picture.
            DisplayObject::Ptr object (new ImageObject (image.release()));
            object->setName (underlayObjectName);
            editor.addDisplayObject (object.get(), canvasLayer);
        }
        editor.repaintSurfaces();
    }

    XImage* BitmapEditorControl::getUnderlayImage() const
    {
        auto* underlay = findImageObject (underlayObjectName);
        return underlay != nullptr ? underlay->getImage() : nullptr;
    }

    // While the mode is 1, cloning sources and cloning guides are left alone, and
    // restoreToolSettings falls back to a charcoal preset when none is known. The call to
    // resized() applies the layout again.
    void BitmapEditorControl::setMaskEditingMode()
    {
        maskEditing = 1;
        blackButton->setVisible (true);
        whiteButton->setVisible (true);
        resized();
    }

    // Empties the editor without telling the listeners about changes; anything to be kept must be
    // committed before this. The reference image object and the undo history are not touched here.
    void BitmapEditorControl::closeSession()
    {
        for (auto* l : juce::Array<BitmapEditorChangeListener*> (changeListeners))
            if (l->isEditedBy (this))
                changeListeners.removeFirstMatchingValue (l);

        editedObjectId = juce::Uuid::null();
        editedObject = nullptr;
        editTarget = nullptr;
        // The picture object stays and merely loses its image, so the next setImage can reuse it
        // and its link to the canvas.
        if (auto* picture = findImageObject (BackgroundImageObject::objectName))
        {
            picture->setOwnsImage (true);
            picture->setImage (nullptr);
        }
        for (auto* name : { maskBackgroundName, cloningObjectName, underlayObjectName })
            while (auto* object = editor.findDisplayObject (name))
                editor.removeDisplayObject (object);
        editor.repaintSurfaces();
    }

    // Compares ids rather than pointers, and starts an empty session if the object is the edited
    // one. Other objects, and null, have no effect.
    void BitmapEditorControl::forgetEditedObject (ObjectWithProperties* object)
    {
        if (object != nullptr && object->getGlobalId() == editedObjectId)
            beginSession (nullptr, nullptr);
    }

    // Sends the state of the work to the listeners, either during a session or at its end. The
    // history is cleared when the session ends without keepHistory.
    void BitmapEditorControl::commitChanges (bool ending, bool keepHistory)
    {
        // Has to be read before the history is cleared, since both answers would be false
        // afterwards. Strokes that were undone still count, because they can be redone.
        const bool changed = undoManager->canUndo() || undoManager->canRedo();
        int flags = 5;
        if (ending && ! keepHistory)
        {
            undoManager->clearUndoHistory();
            flags = 15;
        }
        else if (ending)
        {
            flags = 7;
        }
        // With no change the two lowest bits are removed: 5 and 7 both become 4, and 15 becomes
        // 12.
        if (! changed)
            flags &= ~3;
        notifyListeners (flags);
    }

    // Gives the same result as commitChanges (true, false): the history is cleared and the flags
    // are 15 after a change, otherwise 12.
    void BitmapEditorControl::endSession()
    {
        const bool changed = undoManager->canUndo() || undoManager->canRedo();
        undoManager->clearUndoHistory();
        notifyListeners (changed ? 15 : 12);
    }

    void BitmapEditorControl::notifyListeners (int flags)
    {
        RecallProps::Ptr settings;
        // The settings are collected once, and just when the flags ask for them; otherwise
        // listeners receive null. The counted pointer holds them for the length of the loop, so a
        // listener that keeps them longer needs its own reference.
        if ((flags & BitmapEditorChange::withRecallProps) != 0)
            settings = createRecallProps();

        // The copy lets listeners change the list while it is walked, and the contains test skips
        // one that an earlier listener has just removed.
        for (auto* l : juce::Array<BitmapEditorChangeListener*> (changeListeners))
            if (changeListeners.contains (l))
                l->bitmapChanged (this, flags, settings.get());
    }

    bool BitmapEditorControl::isEditing()
    {
        for (auto* l : changeListeners)
            if (l->isEditedBy (this))
                return true;
        return false;
    }

    // Listeners are cleared in either case, but the undo history is replaced just when an object
    // is being edited.
    void BitmapEditorControl::resetForProject()
    {
        if (! editedObjectId.isNull())
        {
            undoManager->removeChangeListener (this);
            // The editor receives the new manager before the assignment destroys the old one, so
            // it is not left with a dangling pointer. The limits match those in the constructor.
            auto fresh = std::make_unique<juce::UndoManager> (maxUndoUnits, minUndoTransactions);
            editor.setUndoManager (fresh.get());
            undoManager = std::move (fresh);
            undoManager->addChangeListener (this);
        }
        changeListeners.clear();
    }

    // A stored pointer is not enough: if a query function is set, it must also find the id in the
    // project. Callers must expect null even in mid-session, and should ask again rather than keep
    // the result.
    ObjectWithProperties* BitmapEditorControl::getEditedObject()
    {
        if (editedObjectId.isNull() || editedObject == nullptr)
            return nullptr;
        if (filterQuery)
            if (dynamic_cast<ObjectWithProperties*> (filterQuery (editedObjectId)) == nullptr)
                return nullptr;   // it has gone from the project
        return editedObject.get();
    }

    // The edited object may be a recorder itself or may supply one; the first case is tried first.
    // Null means there is nothing to record to.
    IMacroRecorder* BitmapEditorControl::getMacroRecorder (IBitmapEditorControl*)
    {
        auto* object = getEditedObject();
        if (object == nullptr)
            return nullptr;
        if (auto* recorder = dynamic_cast<IMacroRecorder*> (object))
            return recorder;
        if (auto* owner = dynamic_cast<ICanRecordMacro*> (object))
            return owner->getMacroRecorder (this);
        return nullptr;
    }

    // Packs the brush settings together with the preset names. restoreToolSettings reads the same
    // two keys, so they have to be changed in both places.
    RecallProps::Ptr BitmapEditorControl::createRecallProps()
    {
        auto settings = RecallProps::create();
        if (auto* props = dynamic_cast<PaintingRecallProps*> (settings.get()))
        {
            ProperySetItf wrapped (props->properties);
            getPaintToolsModel().saveSettings (wrapped, 0, nullptr);
            props->properties.setValue ("brushpreset.category", presetCategory);
            props->properties.setValue ("brushpreset.preset", presetName);
        }
        return settings;
    }

    //==============================================================================
    void BitmapEditorControl::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        // Called when the undo manager reports a change, so strokes, undo and redo all arrive
        // here. With autocommit on, each such report also goes to the listeners, with the history
        // kept.
        editor.repaintSurfaces();
        if (autoCommit)
            commitChanges (false, false);
        // Commands such as undo may have become available or unavailable, so their status is
        // refreshed.
        if (auto* manager = AppCommandManager::get())
            manager->commandStatusChanged();
    }

    void BitmapEditorControl::toggleAutoCommit()
    {
        autoCommit = ! autoCommit;
        autoCommitButton->setToggleState (autoCommit, juce::dontSendNotification);
        // Switching on sends an immediate notice with no flags, and therefore without settings;
        // work done before then need not wait for the next stroke.
        if (autoCommit)
            notifyListeners (0);
    }

    // Changes the pixels directly rather than through an undo action. For that reason
    // changeListenerCallback does not hear of it, and the repaint and the notice are given here.
    void BitmapEditorControl::invertMask()
    {
        if ((contextFlags & invertibleMask) == 0)
            return;
        if (auto* canvas = getCanvasImage())
        {
            invertImage (*canvas, false);
            if (auto* recorder = getMacroRecorder (this))
                recorder->recordInvertImage();
            editor.repaintSurfaces();
            notifyListeners (0);
        }
    }

    // The new transaction keeps the clearing apart from the last stroke, so one undo brings back
    // just what was cleared. The undo manager takes ownership of the action.
    void BitmapEditorControl::clearStrokes()
    {
        undoManager->beginNewTransaction (TRANS ("Clear"));
        undoManager->perform (new ClearAction (*this));
    }

    void BitmapEditorControl::clearAll()
    {
        undoManager->beginNewTransaction (TRANS ("Clear all"));
        undoManager->perform (new ClearAllAction (*this));
    }

    void BitmapEditorControl::selectColour()
    {
        // The guard stands here because both the command and a double click on the swatch lead to
        // this method.
        if ((contextFlags & noColourChoice) != 0)
            return;
        showColourChooser (true);
    }

    void BitmapEditorControl::resetView (bool keepView)
    {
        if (keepView)
            return;
        // Shows the picture at its actual size if it fits the tool surface in both directions,
        // otherwise fits it to the window. A 1024 by 1024 picture on a 1200 by 900 surface is
        // fitted, as the height falls short.
        auto* canvas = getCanvasImage();
        auto* tools = editor.getDrawingSurface (toolLayer);
        if (canvas != nullptr && tools != nullptr && tools->getWidth() >= canvas->getWidth() && tools->getHeight() >= canvas->getHeight())
            editor.zoomToActualSize();
        else
            editor.fitToWindow (false);
    }

    bool BitmapEditorControl::handleShortcutKey (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        // A key without a text character falls back to its key code, and lower case makes 'Z' and
        // 'z' equal.
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                         : (juce::juce_wchar) key.getKeyCode());
        if (mods.isCtrlDown() && (key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey))
            return invokeCommand (clearCommand);
        // Shift works like Ctrl for undo and redo. A result of false leaves the key to the caller.
        if ((mods.isCtrlDown() || mods.isShiftDown()) && c == 'z')
            return invokeCommand (undoCommand);
        if ((mods.isCtrlDown() || mods.isShiftDown()) && c == 'y')
            return invokeCommand (redoCommand);
        return false;
    }

    // JUCE expects a component to be showing before it grabs the focus, so a hidden editor is left
    // alone.
    void BitmapEditorControl::focusEditor()
    {
        if (auto* tools = editor.getDrawingSurface (toolLayer); tools != nullptr && tools->isShowing())
            tools->grabKeyboardFocus();
    }

    void BitmapEditorControl::installTool (std::unique_ptr<ToolFactory> factory)
    {
        editor.setToolFactory (std::move (factory));
    }

    // Lets the active tool pick up changed settings; does nothing when no tool is installed.
    void BitmapEditorControl::refreshTool()
    {
        if (auto* tools = editor.getDrawingSurface (toolLayer))
            if (auto* tool = tools->getTool())
                tool->settingsChanged (0, nullptr);
    }

    // Goes through the command, so it follows the same route as a click on the brush button.
    void BitmapEditorControl::activatePaintTool()
    {
        invokeCommand (paintTool);
    }

    // The previous tool counts as well, so a button's command can stay ticked while another tool
    // has taken over for the moment. The link is the button stored in the tool's class data by
    // perform.
    bool BitmapEditorControl::belongsToCurrentTool (juce::Button* button) const
    {
        auto belongs = [button] (Tool* tool)
        {
            return tool != nullptr && tool->getClassData() != nullptr && tool->getClassData()->component == button;
        };
        return belongs (editor.getCurrentTool()) || belongs (editor.getPreviousTool());
    }

    //==============================================================================
    void BitmapEditorControl::restoreToolSettings (RecallProps* settings, int flags)
    {
        // Chooses the settings for a context in this order: the ones handed in, then the preset
        // remembered from this run, then fixed defaults. The old flags are kept to detect changes
        // of context below.
        const int previous = contextFlags;
        contextFlags = flags;
        const bool canChoose = (flags & noColourChoice) == 0;
        // Visibility must be set before resized(), which shifts the lower rows according to it.
        colourSelectorButton->setVisible (canChoose);
        colourPickerButton->setVisible (canChoose);
        resized();
        // Turns the colour black on entering a context without colour choice. If the previous
        // context had none either, the black or white already picked is kept.
        if (! canChoose && (previous & noColourChoice) == 0)
            colourButton.setColour (juce::Colours::black);

        auto& paint = getPaintToolsModel();
        // Null settings and settings of another kind both end up as null here and are treated as
        // absent.
        auto* props = dynamic_cast<PaintingRecallProps*> (settings);

        if (props == nullptr)
        {
            applyCanvasModeNow();
            if (presetName.isEmpty() || presetCategory.isEmpty())
            {
                // State 3 is neither 4 nor 5, the two states that show a guide, so no guide
                // appears. Colour mode 6 keeps guides in colour, since the grey copy is made for
                // mode 7.
                auto* guides = static_cast<VisualGuidesPropertiesModel*> (getToolModel ("Visual Guides"))->getGroup();
                guides->setState (3);
                guides->setGuideOpacity (25.0f);
                guides->setColourMode (6);
                paint.setAngleType (1);
                paint.setCloneMode (9);
                refreshVisualGuide();
                // The preset is not applied at once but handed to the timer, which repeats until
                // the palette can take it. A timer already waiting is replaced.
                if (maskEditing == 1)
                    presetTimer = std::make_unique<PresetTimer> (*this, "Charcoal", "Simple charcoal");
            }
            else
            {
                applyPresetNamed (presetCategory, presetName);   // the preset used last in this run
            }
        }
        else
        {
            auto category = props->properties.getValue ("brushpreset.category");
            auto preset = props->properties.getValue ("brushpreset.preset");
            // If either name is missing the pair is unusable, and mask editing substitutes both.
            // Outside mask editing no preset is applied in that case.
            if ((category.isEmpty() || preset.isEmpty()) && maskEditing == 1)
            {
                category = "Charcoal";
                preset = "Simple charcoal";
            }
            // The preset is remembered only if it could be applied, so a name that no longer works
            // does not become the default for later sessions.
            if (category.isNotEmpty() && preset.isNotEmpty() && applyPresetNamed (category, preset))
            {
                presetCategory = category;
                presetName = preset;
                showPresetInPalette (category, preset);
            }
            // Loaded after the preset, so that the stored values override those the preset has
            // just set.
            ProperySetItf wrapped (props->properties);
            paint.loadSettings (wrapped, nullptr, nullptr);
        }

        // With handling off, propertyChanged returns at once, so the changes below do not land in
        // the undo history as if the user had made them. The earlier value is restored, not simply
        // true.
        const bool handling = propertyHandlingEnabled;
        propertyHandlingEnabled = false;
        if (maskEditing != 1 && (flags & canvasDoesNotApply) != 0)
        {
            canvasModel->setMode (0);
            applyCanvasModeNow();
        }
        if (props == nullptr)
            paint.setEraser (false);
        propertyHandlingEnabled = handling;

        // The palette depends on the context flags, so it is rebuilt when they differ and a
        // palette exists.
        if (flags != previous && brushPropertiesPalette != nullptr)
            brushPropertiesPalette->rebuildGroups();
    }

    // Gives text such as "Charcoal/Simple charcoal" while the timer is still trying, and an empty
    // string after success or when nothing waits.
    juce::String BitmapEditorControl::getPendingPreset() const
    {
        return presetTimer != nullptr && presetTimer->isTimerRunning() ? presetTimer->category + "/" + presetTimer->preset : juce::String();
    }

    void BitmapEditorControl::stopPresetTimer()
    {
        presetTimer.reset();
    }

    // Applies the canvas mode without an undo step: the action lives on the stack and is performed
    // directly, not handed to the undo manager. It needs both the canvas and the start image, and
    // does nothing otherwise.
    void BitmapEditorControl::applyCanvasModeNow()
    {
        if (getCanvasImage() == nullptr || startImage == nullptr)
            return;
        const int mode = canvasModel->getMode();
        ChangeCanvasModeAction action (*this, mode, mode, canvasModel->getCanvasColour(), canvasModel->getPriorColour());
        action.perform();
        editor.repaintSurfaces();
    }

    void BitmapEditorControl::propertyChanged (ToolPropertiesModel* model, const juce::String& name, PropertyChangeContext*)
    {
        // Changes are ignored outside a session, while restoreToolSettings has handling off, and
        // while another change is being handled. The last test stops actions that set properties
        // themselves from coming back in here.
        if (getEditedObject() == nullptr || ! propertyHandlingEnabled || inPropertyChange)
            return;
        // Puts the old value back on leaving the method, whichever way it is left.
        const juce::ScopedValueSetter<bool> guard (inPropertyChange, true);

        // The model is compared too, as a property of this name elsewhere must not affect the
        // swatch. The setting is in percent: 50 gives an opacity of 0.5.
        if (name == "Opacity" && model == &getPaintToolsModel())
            colourButton.setOpacity (model->getFloatValue ("Opacity") / 100.0f);

        if (name == "CanvasMode")
        {
            const int mode = canvasModel->getMode(), prior = canvasModel->getPriorMode();
            // Setting the mode it already has would otherwise leave an empty step in the undo
            // history.
            if (mode != prior)
            {
                undoManager->beginNewTransaction (TRANS ("Change canvas mode"));
                undoManager->perform (new ChangeCanvasModeAction (*this, mode, prior, canvasModel->getCanvasColour(),
                                                                  canvasModel->getPriorColour()));
                editor.repaintSurfaces();
            }
        }
        else if (name == "CanvasColor")
        {
            const auto colour = canvasModel->getCanvasColour(), prior = canvasModel->getPriorColour();
            // The canvas colour is applied just in mode 1; in other modes the new value stays in
            // the model until it is used.
            if (canvasModel->getMode() == 1 && colour != prior)
            {
                undoManager->beginNewTransaction (TRANS ("Change canvas color"));
                undoManager->perform (new ChangeCanvasColorAction (*this, colour, prior));
                editor.repaintSurfaces();
            }
        }
        else if (name == "ShowProjectCanvas")
        {
            if (auto* canvas = dynamic_cast<CanvasObject*> (editor.findDisplayObject (canvasObjectName)))
                canvas->setCanvasVisible (canvasModel->isShowingCanvas());
            editor.repaintSurfaces();
        }

        // The cloning source follows the clone settings and the guides the user picks in the
        // palette; a model the palette does not show (a shared group reports through each of
        // its models) leaves them alone.
        if (brushPropertiesPalette != nullptr && brushPropertiesPalette->getCurrentModel() == model)
            followCloningSettings (*model, name);

        // These properties change how the guide looks or whether it is shown, so its image is
        // built again.
        if (name == "Guide Opacity" || name == "Color Mode" || name == "State")
            refreshVisualGuide();

        refreshTool();
    }

    void BitmapEditorControl::followCloningSettings (ToolPropertiesModel& model, const juce::String& name)
    {
        // Decides when a change calls for a new cloning source. Moving Clone Mode to 9 with Angle
        // Type 1 does not, but moving it to another value does; with Angle Type 2 any Clone Mode
        // change does. A change of the source itself qualifies in all cases.
        auto& paint = getPaintToolsModel();
        const int kind = paint.getIntValue ("Clone Mode Cloning Source");
        const bool autoAngle = paint.getIntValue ("Angle Type") == 2;
        if ((name == "Angle Type" && autoAngle) || (name == "Clone Mode" && (paint.getIntValue ("Clone Mode") != 9 || autoAngle))
            || name == "Clone Mode Cloning Source")
            setCloningSource (kind);

        if (name == "State")
        {
            const int state = model.getIntValue ("State");
            if (state == 4)
                setCloningSource (kind);
            else if (state == 5)
                showReferenceImage (true);   // tells the user when there is none
        }
    }

    //==============================================================================
    void BitmapEditorControl::setReferenceImage (std::unique_ptr<XImage> image, bool resetGuide)
    {
        // Null is accepted and clears the reference. The grey version was made from the old image,
        // so it must go as well, or the guide would go on showing that image in grey.
        referenceImage = std::move (image);
        referenceGreyImage.reset();
        if (resetGuide)
            static_cast<VisualGuidesPropertiesModel*> (getToolModel ("Visual Guides"))->getGroup()->setState (3);
        refreshVisualGuide();
    }

    void BitmapEditorControl::showReferenceImage (bool show)
    {
        // Hiding removes the displayed object but keeps the image, so it can be shown again
        // without fetching it.
        if (! show)
        {
            while (auto* object = editor.findDisplayObject (referenceObjectName))
                editor.removeDisplayObject (object);
            editor.repaintSurfaces();
            return;
        }

        // The image is fetched from the edited filter on first need; a return value of 0 is taken
        // as success. After that it is kept for later calls.
        if (referenceImage == nullptr)
        {
            std::unique_ptr<XImage> image;
            if (auto* filter = dynamic_cast<BitmapEditorFilter*> (getEditedObject()); filter != nullptr && filter->getReferenceImage (image) == 0)
                referenceImage = std::move (image);
        }

        if (referenceImage == nullptr)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Quillmont"),
                                               TRANS ("Failed to connect reference image to image source."), {}, this);
            return;
        }
        // The image appears only if the guide state is 5, which refreshVisualGuide checks.
        refreshVisualGuide();
    }

    // Returns a new image in the chosen colour mode and opacity, which the caller owns. The grey
    // version is kept in greyCache, so moving the opacity does not repeat the conversion. Whoever
    // changes the source must reset its cache.
    std::unique_ptr<XImage> BitmapEditorControl::guideImageFor (const XImage& source, std::unique_ptr<XImage>& greyCache)
    {
        auto* guides = static_cast<VisualGuidesPropertiesModel*> (getToolModel ("Visual Guides"))->getGroup();
        std::unique_ptr<XImage> image;
        if (guides->getColourMode() == 7)
        {
            if (greyCache == nullptr)
            {
                greyCache = XImage::copy (&source, nullptr);
                desaturate (*greyCache);
                ++greyCopiesMade;
            }
            // The cached version is copied, because scaleAlpha works in place and would otherwise
            // dim the cache further on each call.
            image = XImage::copy (greyCache.get(), nullptr);
        }
        else
        {
            image = XImage::copy (&source, nullptr);
        }
        if (image != nullptr)
            scaleAlpha (*image, guides->getGuideOpacity() / 100.0f);
        return image;
    }

    void BitmapEditorControl::refreshVisualGuide()
    {
        auto* guides = static_cast<VisualGuidesPropertiesModel*> (getToolModel ("Visual Guides"))->getGroup();
        // The old object goes in every case, so calling this with a state other than 5 is what
        // hides the reference.
        while (auto* object = editor.findDisplayObject (referenceObjectName))
            editor.removeDisplayObject (object);
        refreshCloningGuide (getCloningSourceObject());

        if (guides->getState() == 5 && referenceImage != nullptr)
        {
            // Whole images are copied and scaled here, which can take noticeable time on large
            // pictures.
            const ScopedWaitCursor waitCursor;
            if (auto image = guideImageFor (*referenceImage, referenceGreyImage))
            {
                DisplayObject::Ptr object (new ImageObject (image.release()));
                object->setName (referenceObjectName);
                editor.addDisplayObject (object.get(), guideLayer);
            }
        }
        editor.repaintSurfaces();
    }

    // Fetches the image for a source kind from the edited filter: 0 and 1 use its input, 2 its
    // cloning image. For another kind, or when the filter has no image, the earlier source stays
    // in place.
    void BitmapEditorControl::setCloningSource (int kind)
    {
        if (maskEditing == 1)
            return;
        auto* filter = dynamic_cast<BitmapEditorFilter*> (getEditedObject());
        if (filter == nullptr)
            return;

        // A painting filter's original is its unpainted input.
        std::unique_ptr<XImage> image;
        if (kind == 0 || kind == 1)
            image = filter->getInputImage();
        else if (kind == 2)
            image = filter->getCloningImage();
        // The grey version belongs to the old source. It is dropped even if no new image arrives,
        // in which case it is simply made again on demand.
        cloneGreyImage.reset();
        if (image == nullptr)
            return;

        CloningSourceLocation::Ptr location (new CloningSourceLocation (0.0f, 0.0f, kind));
        auto* object = setCloningSourceObject (std::move (image), location.get());
        // Sent once the object holds the new image and location, so that whoever reacts finds the
        // new data.
        editor.notifyCloningSourceChanged();
        refreshCloningGuide (object);
        editor.repaintSurfaces();
    }

    CloningSourceObject* BitmapEditorControl::getCloningSourceObject() const
    {
        return dynamic_cast<CloningSourceObject*> (editor.findDisplayObject (cloningObjectName));
    }

    XImage* BitmapEditorControl::getCloningSourceImage()
    {
        auto* object = getCloningSourceObject();
        return object != nullptr ? object->getCloningSourceData() : nullptr;
    }

    // Fills in the state only while it is still -1: 1 if a cloning source object exists, otherwise
    // 0. Any other value is left as it came.
    void BitmapEditorControl::getCloningSourceState (BrushPropertiesModel*, int& state)
    {
        if (state == -1)
            state = editor.findDisplayObject (cloningObjectName) != nullptr ? 1 : 0;
    }

    // Takes over the image and returns the object now holding it, which the editor keeps. A null
    // image removes the source and returns null.
    CloningSourceObject* BitmapEditorControl::setCloningSourceObject (std::unique_ptr<XImage> image, CloningSourceLocation* location)
    {
        auto* object = getCloningSourceObject();
        if (image == nullptr)
        {
            while (auto* old = editor.findDisplayObject (cloningObjectName))
                editor.removeDisplayObject (old);
            return nullptr;
        }

        if (object == nullptr)
        {
            DisplayObject::Ptr created (new CloningSourceObject());
            object = static_cast<CloningSourceObject*> (created.get());
            // Starts hidden; refreshCloningGuide shows it when the guide state is 4, while brushes
            // can use the source either way.
            object->setVisible (false);
            editor.addDisplayObject (object, guideLayer);
        }

        // Two images are handed over: a copy for display and the source itself.
        // refreshCloningGuide replaces the displayed one with a dimmed or grey version, so they
        // must not be the same image.
        auto display = XImage::copy (image.get(), nullptr);
        object->setOwnsImage (true);
        object->setSourceImage (display.release(), image.release());
        object->setLocation (location);
        return object;
    }

    // Accepts null, so callers can pass the lookup result straight in. Mask editing has no cloning
    // guide.
    void BitmapEditorControl::refreshCloningGuide (CloningSourceObject* object)
    {
        if (object == nullptr || maskEditing == 1 || object->getCloningSourceData() == nullptr)
            return;

        auto* guides = static_cast<VisualGuidesPropertiesModel*> (getToolModel ("Visual Guides"))->getGroup();
        // The guide image is built just when it will be seen; in other states hiding the object is
        // enough and the source remains available.
        const bool shown = guides->getState() == 4;
        if (shown)
        {
            const ScopedWaitCursor waitCursor;
            if (auto image = guideImageFor (*object->getCloningSourceData(), cloneGreyImage))
                object->setImage (image.release());
        }
        object->setVisible (shown);
        editor.repaintSurfaces();
    }

    //==============================================================================
    void BitmapEditorControl::setSelectedColor (juce::Colour colour)
    {
        // The swatch colour is kept opaque, because opacity is a separate value set from the
        // brush's Opacity property.
        colourButton.setColour (colour.withAlpha (1.0f));
        refreshTool();
    }

    //==============================================================================
    void BitmapEditorControl::getAllCommands (juce::Array<juce::CommandID>& commands)
    {
        // Takes the ids as one unbroken run from backToStyleEditor to autoCommitCommand. A new
        // command has to lie inside that run, or getCommandInfo and perform will pass it to the
        // base class.
        EditorControl::getAllCommands (commands);
        for (int id = backToStyleEditor; id <= autoCommitCommand; ++id)
            commands.add (id);
    }

    void BitmapEditorControl::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
    {
        if (id < backToStyleEditor || id > autoCommitCommand)
            return EditorControl::getCommandInfo (id, result);

        auto set = [&result] (const juce::String& name, const juce::String& description)
        {
            result.setInfo (name, description, "BitmapEditor", 0);
        };

        switch (id)
        {
            case backToStyleEditor:   set ("Back to Style Editor", "Back to Style Editor"); break;
            case paintTool:           set ("Paint tool", "Paint tool"); result.setTicked (belongsToCurrentTool (paintBrushButton.get())); break;
            case brushProperties:     set ("Brush properties", "Brush properties"); break;
            case selectColourCommand: set ("Select color", "Select color"); break;
            case rectangleFillTool:   set ("Rectangle fill tool", "Rectangle fill tool"); result.setTicked (belongsToCurrentTool (rectangleFillButton.get())); break;
            case colourPickerTool:    set ("Color picker tool", "Color picker tool"); result.setTicked (belongsToCurrentTool (colourPickerButton.get())); break;
            // Uses the same flag as invertMask, so the command is greyed out exactly where the
            // method would do nothing.
            case invertAlphaMap:      set ("Invert alpha map", "Invert alpha map"); result.setActive ((contextFlags & invertibleMask) != 0); break;
            case zoomToExtent:        set ("Zoom to extent", "Zoom to extent"); break;
            case colourToBlack:       set ("Color to black", TRANS ("Color to black")); break;
            case colourToWhite:       set ("Color to white", TRANS ("Color to white")); break;
            case clearCommand:
                set ("Clear", TRANS ("Clear new strokes"));
                result.addDefaultKeypress (juce::KeyPress::backspaceKey, juce::ModifierKeys::ctrlModifier);
                result.addDefaultKeypress (juce::KeyPress::deleteKey, juce::ModifierKeys::ctrlModifier);
                break;
            case autoCommitCommand:   set ("Auto commit", TRANS ("Auto commit")); result.setTicked (autoCommit); break;
            default: break;
        }
    }

    bool BitmapEditorControl::perform (const InvocationInfo& info)
    {
        // Ids outside this control's run go to the base class. The result tells the caller whether
        // the command was handled.
        const int id = info.commandID;
        if (id < backToStyleEditor || id > autoCommitCommand)
            return EditorControl::perform (info);

        bool refresh = true;
        switch (id)
        {
            case backToStyleEditor:
                return true;
            case paintTool:
                activateCurrentBrush();
                break;
            case brushProperties:
                showBrushPropertiesPalette (true);
                break;
            case selectColourCommand:
                selectColour();
                break;
            case rectangleFillTool:
                // The button travels in the class data, where belongsToCurrentTool finds it to
                // tick the command.
                installTool (std::make_unique<ToolCreator<RectangleFillTool>> (new ToolClassData (rectangleFillButton.get())));
                // Switching this on also releases the other buttons of the radio group, so the
                // toolbar follows even when the command came from elsewhere than a click.
                rectangleFillButton->setToggleState (true, juce::dontSendNotification);
                break;
            case colourPickerTool:
                installTool (std::make_unique<ToolCreator<ColorPickerTool>> (new ToolClassData (colourPickerButton.get())));
                colourPickerButton->setToggleState (true, juce::dontSendNotification);
                break;
            case invertAlphaMap:
                invertMask();
                break;
            case zoomToExtent:
                editor.zoomToActualSize();
                break;
            case colourToBlack:
            case colourToWhite:
                colourButton.setColour (id == colourToBlack ? juce::Colours::black : juce::Colours::white);
                break;
            case clearCommand:
                // Reads the keys as they are at this moment. The Ctrl+Delete shortcut therefore
                // clears everything, as does a Ctrl-click on the button, while a plain click
                // clears just the new strokes.
                if (juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown())
                    clearAll();
                else
                    clearStrokes();
                break;
            case autoCommitCommand:
                toggleAutoCommit();
                break;
            default:
                return false;
        }

        // Done after the command, so the active tool sees the new colour or the newly installed
        // tool gets the current settings.
        if (refresh)
            refreshTool();
        return true;
    }
}
