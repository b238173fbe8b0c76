/*
 * Runs the panel that lists the current variation's objects, and turns what the user does to its
 * rows, controls and buttons into changes of the document. The list widget calls back into the
 * panel, which looks the variation up afresh, makes the change, and then brings rows, controls and
 * preview back in line. Selection is the hub: selectionChanged makes an object active, moves the
 * result-filter listener to it and tells the panel's own listeners. rebuild makes the rows anew
 * from the variation, while synchronise does so only when the set of objects differs. Undo steps
 * sit in inner blocks in many places, so that they close before selection and rendering follow.
 */
#include "ui/browsers/ObjectBrowser.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/browsers/BrowserPanelControls.h"
#include "ui/browsers/CanvasFittingVisitors.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectResizing.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/threed/Scene.h"
#include "document/undo/StepRollback.h"
#include "foundation/BlendModes.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/InterfaceImages.h"
#include "foundation/MessageBoxes.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/sources/IRetouchableSourceFilter.h"
#include "model/LoadingExceptions.h"
#include "model/PropertyChangeContext.h"
#include "model/ObjectFactoryRegistry.h"
#include "model/ObjectStateSaver.h"
#include "model/sources/SourceFilter.h"
#include "shell/ClipboardImages.h"
#include "shell/StyleCopying.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/ReportError.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleFactories.h"
#include "styledb/StyleDBItem.h"
#include "shell/services/WindowLayout.h"
#include "model/PreviewRendering.h"
#include "shell/services/ImageFileTypes.h"

namespace quill
{
    //==============================================================================
    void BrowserBuilderVisitor::addImageRow (Object* object)
    {
        // The side of the list depends on when the object is visited: before the scene it becomes
        // a foreground row, after it a background row. Nothing here sets sceneVisited back, so a
        // builder serves one pass, and rebuild makes a new one each time.
        if (object == nullptr)
            return;
        if (sceneVisited)
            widget.addBackgroundElement (object);
        else
            widget.addForegroundElement (object);
    }

    void BrowserBuilderVisitor::visitObject2D (Object2D* object)  { addImageRow (object); }

    void BrowserBuilderVisitor::visitScene (Scene* scene)
    {
        // Set for a null scene as well, so that the objects visited afterwards still go to the
        // background.
        sceneVisited = true;
        if (scene != nullptr)
            widget.add3DElement (scene);
    }

    void BrowserBuilderVisitor::visitCompositingGuide (Object* object)
    {
        if (object != nullptr)
            widget.addCompositingGuideElement (object);
    }

    //==============================================================================
    namespace
    {
        // Bits of getObjectTraits, each of which forbids something when set. Traits of 0x8020 rule
        // out style drops (0x20) and resizing (0x8000), while duplicating and retouching stay
        // open.
        constexpr int noDuplicateTrait = 0x200, noStyleDropTrait = 0x20, noRetouchTrait = 0x10000, noResizeTrait = 0x8000;

        /** A graph with more than its source and result filters holds a style. */
        bool hasStyle (Object* object)
        {
            // The source and result filters make a count of 2, so 3 is the lowest count that means
            // a style. An object without a graph has none.
            auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
            return graph != nullptr && graph->getNumFilters() > 2;
        }

        IRetouchableSourceFilter* retouchableSource (Object* object)
        {
            // Gives null for a null object, for one without a source filter and for a source that
            // cannot be retouched, so callers have a single pointer to test.
            return dynamic_cast<IRetouchableSourceFilter*> (object != nullptr ? object->getSourceFilter() : nullptr);
        }
    }

    // The host is optional. The methods below test it before use, and selectionChanged and
    // deleteRequested set the variation's active object themselves when there is none.
    ObjectBrowser::ObjectBrowser (IObjectBrowserHost* h) : host (h)
    {
        setName ("Objects");
        setUpBrowserPanelControls (*this, caption, TRANS ("Objects"), blendMode, opacityLabel, opacity, this, this);

        list.setName ("objectbrowser");
        list.addListener (this);
        if (auto* fileTypes = ImageFileTypes::get())
            list.setAcceptedFileExtensions (fileTypes->getImageFileFilters (ImageFileTypeFlags::loadImage, true, nullptr, false));
        addAndMakeVisible (list);

        // Each stem names three pictures: object_duplicate loads object_duplicate.png,
        // object_duplicate_hover.png and object_duplicate_on.png. The name stays untranslated
        // because code looks buttons up by it, while the tooltip is translated.
        auto make = [this] (const char* name, const char* tooltip, const char* stem)
        {
            auto button = createImageButton3 (loadInterfaceImage (juce::String (stem) + ".png"),
                                              loadInterfaceImage (juce::String (stem) + "_hover.png"),
                                              loadInterfaceImage (juce::String (stem) + "_on.png"), this, name, TRANS (tooltip),
                                              false, juce::DrawableButton::ImageFitted, 0.7f);
            // The unique_ptr gives the button up to the buttons collection. The pointer returned,
            // and kept in members such as deleteButton, is a plain one that owns nothing.
            auto* raw = buttons.add (button.release());
            addAndMakeVisible (raw);
            return raw;
        };
        newTextButton = make ("New Text Object", "New Text Object", "object_new_text");
        loadImageButton = make ("New 2D Item", "Load Image", "object_load_image");
        guideButton = make ("New Comp Guide", "Add Compositing Guide", "object_comp_guide");
        newImageButton = make ("New Object", "New Image", "object_new_image");
        duplicateButton = make ("Duplicate Object", "Duplicate Item", "object_duplicate");
        deleteButton = make ("Delete Object", "Delete Item", "trash");
        // The host's image is the only object of a plug-in run.
        if (isPluginMode())
            for (auto* b : { deleteButton, duplicateButton, newImageButton, loadImageButton })
                b->setVisible (false);
    }

    ObjectBrowser::~ObjectBrowser()
    {
        // Both listeners go first, while the panel is still whole. A viewport or result filter
        // that kept this panel registered would later call a destroyed object.
        watchViewport (nullptr);
        listenToResultFilter (listenedObject.get(), false);
        list.clear();
    }

    void ObjectBrowser::watchViewport (Viewport2D* viewport)   { renders.watch (viewport); }

    // Asks the objects on the rows for a preview at the current row height and redraws just the
    // rows whose preview changed. Elements that are not objects fail the cast and are skipped.
    void ObjectBrowser::refreshPreviews()
    {
        const int edge = getThumbnailRowHeight();
        for (auto* row : list.getAllRows())
            if (auto* object = dynamic_cast<Object*> (row->getElement()))
                if (object->refreshSourcePreview (edge))
                    list.refreshElement (object);
    }

    // Adding and removing share one lookup, so what is passed over on one side is passed over on
    // the other: a null object, one without a graph, or a result filter that sends no such events.
    void ObjectBrowser::listenToResultFilter (Object* object, bool on)
    {
        auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
        if (auto* source = dynamic_cast<ResultFilterEventSource*> (graph != nullptr ? graph->getResultFilter() : nullptr))
        {
            if (on)
                source->addResultFilterListener (this);
            else
                source->removeResultFilterListener (this);
        }
    }

    // Keeps the panel registered with the active object's result filter and with no other. The
    // methods that change the active object call this afterwards.
    void ObjectBrowser::followActiveObjectsResultFilter()
    {
        auto* active = getActiveObject();
        if (active == listenedObject.get())
            return;
        // The old object is let go before listenedObject changes, because that field is the record
        // of where the panel is registered.
        listenToResultFilter (listenedObject.get(), false);
        listenedObject = active;
        listenToResultFilter (active, true);
    }

    void ObjectBrowser::resultFilterLayerChanged (GenericFilter*, int layerIndex)
    {
        // A report for a particular layer, index 0 or above, leaves the rows alone. With -1 the
        // active object's row is redrawn, as that is the object listened to.
        if (layerIndex == -1)
            if (auto* active = getActiveObject())
                list.refreshElement (active);
    }

    // Matches the component name and not the tooltip: the button that shows "Load Image" is found
    // as "New 2D Item". Returns null when no name fits.
    juce::Button* ObjectBrowser::getButton (const juce::String& componentName) const
    {
        for (auto* b : buttons)
            if (b->getName() == componentName)
                return b;
        return nullptr;
    }

    // Looked up at each call and not stored, since the open project and its current variation can
    // change between calls. Null when no project is open.
    Variation* ObjectBrowser::getVariation() const
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? project->getCurrentVariation() : nullptr;
    }

    Object* ObjectBrowser::getActiveObject() const
    {
        auto* variation = getVariation();
        return variation != nullptr ? variation->getActiveObject() : nullptr;
    }

    void ObjectBrowser::renderPreview()
    {
        if (auto* previews = PreviewRendering::get())
            previews->renderPreview();
    }

    void ObjectBrowser::refreshPreview()
    {
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    //==============================================================================
    void ObjectBrowser::paint (juce::Graphics& g)
    {
        paintBrowserPanel (g, getWidth(), getHeight());
    }

    void ObjectBrowser::resized()
    {
        const int w = getWidth(), h = getHeight();
        layOutBrowserPanelControls (caption, 200, blendMode, opacityLabel, opacity, w);
        // The list covers y = 55 up to h - 33. dragMovedTo tests the same two edges, so a change
        // here needs one there.
        list.setBounds (1, 55, w - 3, h - 88);

        const int y = h - 29;
        // Buttons are placed from the right edge in steps of 35. At w = 300 delete sits at 263,
        // duplicate at 228, new image at 193, text at 158, guide at 123 and load image at 88. A
        // hidden button leaves no gap: in a plug-in run text moves to 263 and guide to 228.
        int x = w - 37;
        if (deleteButton->isVisible())
        {
            deleteButton->setBounds (x, y, 32, 32);
            x = w - 72;
        }
        for (auto* b : { duplicateButton, newImageButton })
            if (b->isVisible())
            {
                b->setBounds (x, y, 32, 32);
                x -= 35;
            }
        newTextButton->setBounds (x, y, 32, 32);
        guideButton->setBounds (x - 35, y, 32, 32);
        if (loadImageButton->isVisible())
            loadImageButton->setBounds (x - 70, y, 32, 32);
    }

    void ObjectBrowser::dragMovedTo (int y)
    {
        // A further scroll needs a drag of at least 6 pixels from the place of the last one, so
        // small movements at the edge do not race through the list. lastDragY changes when a row
        // is scrolled and not while the drag is over the rows.
        if (std::abs (y - lastDragY) < 6)
            return;
        if (y <= 54)
            list.scrollUpOneRow();
        else if (y > getHeight() - 33)
            list.scrollDownOneRow();
        else
            return;
        lastDragY = y;
    }

    //==============================================================================
    void ObjectBrowser::rebuild()
    {
        // Old rows go before the variation is asked, so with no variation the list ends up empty.
        list.clear();
        auto* variation = getVariation();
        if (variation != nullptr && variation->getNumObjects() > 0)
        {
            BrowserBuilderVisitor builder (list);
            variation->visitObjects (builder, true);
        }
        else
        {
            // Neutral values for a panel without objects. Without dontSendNotification these two
            // lines would call comboBoxChanged and sliderValueChanged as if the user had chosen
            // the values.
            blendMode.setSelectedId (1, juce::dontSendNotification);
            opacity.setValue (100.0, juce::dontSendNotification);
        }
        if (auto* active = getActiveObject())
        {
            list.selectElement (active, false);
            followObject (active);
        }
        followActiveObjectsResultFilter();
        refreshPreviews();   // rows made after the last render show what it made
        repaint();
    }

    void ObjectBrowser::synchronise()
    {
        // Compares the rows on screen with the variation's objects, and keeps the rows when both
        // hold the same ones. Rows whose element has a parent are left out, because just the top
        // level stands for the variation's objects.
        juce::Array<IObjectBrowserElement*> shown, wanted;
        for (auto* row : list.getAllRows())
            if (row->getElement() != nullptr && row->getElement()->getParentElement() == nullptr)
                shown.add (row->getElement());
        if (auto* variation = getVariation())
        {
            // Gathers objects without adding rows, which BrowserBuilderVisitor cannot do. A kind
            // of object that gets a row but has no override here would make the counts differ, and
            // each call would then rebuild the list.
            struct Collector : QuillObjectVisitor
            {
                juce::Array<IObjectBrowserElement*>& out;
                explicit Collector (juce::Array<IObjectBrowserElement*>& o) : out (o) {}
                void visitObject2D (Object2D* o) override          { out.add (o); }
                void visitSVGObject (Object2D* o) override         { out.add (o); }
                void visitTextObject (Object2D* o) override        { out.add (o); }
                void visitGroup (Object* o) override               { out.add (o); }
                void visitScene (Scene* s) override                { out.add (s); }
                void visitCompositingGuide (Object* o) override    { out.add (o); }
            } collector (wanted);
            variation->visitObjects (collector, true);
        }
        // Rows are ordered by their groups; the same set of objects needs no new rows.
        bool same = shown.size() == wanted.size();
        // Equal sizes come first, then membership in any order: rows A, B, C against objects C, A,
        // B count as the same.
        for (int i = 0; same && i < wanted.size(); ++i)
            same = shown.contains (wanted.getUnchecked (i));
        if (! same)
        {
            rebuild();
            return;
        }
        if (auto* active = getActiveObject())
        {
            list.selectElement (active, false);
            followObject (active);
        }
        followActiveObjectsResultFilter();
        list.repaint();
    }

    void ObjectBrowser::clear()
    {
        // The listener is removed while listenedObject still says where it is. Emptying the field
        // first would leave the panel registered with no way to find the place again.
        listenToResultFilter (listenedObject.get(), false);
        listenedObject = nullptr;
        list.clear();
        blendMode.setSelectedId (1, juce::dontSendNotification);
        opacity.setValue (100.0, juce::dontSendNotification);
    }

    void ObjectBrowser::selectObject (Object* object)
    {
        // An object that has no row is passed over, so the present selection stays.
        if (object != nullptr && list.findRow (object) != nullptr)
            list.selectElement (object, true);
    }

    void ObjectBrowser::selectObjectByIndex (int index)
    {
        if (auto* variation = getVariation(); variation != nullptr && juce::isPositiveAndBelow (index, variation->getNumObjects()))
            selectObject (variation->getObject (index));
    }

    void ObjectBrowser::moveSelectedObjectForward()
    {
        if (auto* variation = getVariation(); variation != nullptr && variation->getNumObjects() > 0 && list.hasSelection())
            list.moveSelectionUp();
    }

    void ObjectBrowser::moveSelectedObjectBackward()
    {
        if (auto* variation = getVariation(); variation != nullptr && variation->getNumObjects() > 0 && list.hasSelection())
            list.moveSelectionDown();
    }

    void ObjectBrowser::followObject (Object* object)
    {
        if (object == nullptr)
            return;
        // Set without notification, because these are the object's own values. A callback would
        // write them back and open an undo step for a mere change of selection.
        blendMode.setSelectedId (object->getBlendingMode(), juce::dontSendNotification);
        // Rounded to the nearest whole percent: an opacity of 0.375 gives 37.5, adding 0.5 makes
        // 38.0, and the slider shows 38.
        opacity.setValue (std::floor (object->getOpacity() * 100.0f + 0.5f), juce::dontSendNotification);
    }

    // Tells the listeners in two rounds: all of them hear activeObjectChanged before the first
    // hears selectionChanged. A null object gives an empty list of holders.
    void ObjectBrowser::tellSelection (Object* previous, Object* object)
    {
        juce::Array<HasProperties*> holders;
        if (object != nullptr)
        {
            // The object comes first. Its layers' filters follow from layer 0 upwards, provided
            // that the host shows all properties.
            holders.add (object);
            if (host != nullptr && host->showsAllProperties())
                for (int i = 0; i < object->getNumLayers(); ++i)
                    for (auto* f : object->getLayer (i)->getFilters())
                        holders.add (f);
        }
        // The loops walk a copy, so that a listener which adds or removes one during its call does
        // not upset them.
        const auto copy = listeners;
        for (auto* l : copy)
            l->activeObjectChanged (this, previous, object, -1);
        for (auto* l : copy)
            l->selectionChanged (this, holders);
    }

    //==============================================================================
    void ObjectBrowser::selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement* element, const juce::MouseEvent*, int)
    {
        auto* variation = getVariation();
        auto* object = dynamic_cast<Object*> (element);
        // An element that is not an object, or a variation without objects, counts as no
        // selection. The host is then told null, and the panel's own listeners hear nothing.
        if (variation == nullptr || variation->getNumObjects() == 0 || object == nullptr)
        {
            if (host != nullptr)
                host->setActiveObject (nullptr);
            return;
        }
        // Read before the active object changes, since afterwards the variation no longer knows
        // it. The reference keeps the old object alive until the listeners have been told.
        Object::Ptr previous = variation->getActiveObject();
        followObject (object);
        if (host != nullptr)
            host->setActiveObject (object);
        else
            variation->setActiveObject (object);
        // Has to follow the change above, because it asks the variation which object is active
        // now.
        followActiveObjectsResultFilter();
        tellSelection (previous.get(), object);
    }

    void ObjectBrowser::comboBoxChanged (juce::ComboBox*)
    {
        auto* object = getActiveObject();
        if (object == nullptr)
            return;
        {
            // The braces end the step before the render is asked for, so the step covers the
            // change of mode alone.
            ProjectStateSaver step (TRANS ("Change Blending Mode"));
            object->setBlendingMode (blendMode.getSelectedId());
        }
        renderPreview();
    }

    // Sets the opacity in one of two ways: plainly while the slider is dragged, or as an undo step
    // for a value set in one go and for the end of a drag.
    void ObjectBrowser::applyOpacity (bool asStep)
    {
        auto* object = getActiveObject();
        if (object == nullptr)
            return;
        // The whole percent over 100.0: every value keeps its fraction.
        const float value = (float) ((int) opacity.getValue() / 100.0);
        if (! asStep)
            object->setOpacity (value);
        else
        {
            // dragSaver is null for a value set without dragging, and the step then keeps the
            // state it took itself.
            ProjectStateSaver step (TRANS ("Change Object Opacity"));
            if (dragSaver != nullptr)
                step.copyFrom (*dragSaver);   // the step restores the opacity from before the drag
            object->setOpacity (value);
        }
        renderPreview();
    }

    void ObjectBrowser::sliderDragStarted (juce::Slider*)
    {
        // From here on sliderValueChanged writes plain values, and the state saved now serves as
        // the undo state for the whole drag. Dragging from 100 through 80 to 35 is undone to 100
        // and not to 80.
        dragging = true;
        dragSaver = ProjectStateSaver::create (false);
    }

    void ObjectBrowser::sliderValueChanged (juce::Slider*)   { applyOpacity (! dragging); }

    void ObjectBrowser::sliderDragEnded (juce::Slider*)
    {
        // The order counts. The flag goes first, so that later values make their own steps;
        // applyOpacity then reads dragSaver; and only after that is it reset, so that a later
        // typed value is not undone to the start of this drag.
        dragging = false;
        applyOpacity (true);
        dragSaver.reset();
    }

    void ObjectBrowser::visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        if (auto* object = dynamic_cast<Object*> (element))
        {
            object->setVisibleAndNotify (! object->isVisible());
            list.refreshElement (object);
            renderPreview();
        }
    }

    void ObjectBrowser::elementIndexChanged (ObjectBrowserWidget*, IObjectBrowserElement* element, int index)
    {
        auto* variation = getVariation();
        auto* object = dynamic_cast<Object*> (element);
        if (variation == nullptr || object == nullptr)
            return;
        // No step is opened here: beginMove and endMove put one step around a relocation.
        variation->moveObject (object, index);
        renderPreview();
    }

    void ObjectBrowser::beginMove (ObjectBrowserWidget*, void*& token)
    {
        // The widget carries the saver from here to endMove as a bare pointer. Each beginMove
        // needs its endMove, or the saver is not freed and its step stays open.
        token = new ProjectStateSaver (TRANS ("Relocate Objects"));
    }

    void ObjectBrowser::endMove (ObjectBrowserWidget*, bool cancelled, void* token)
    {
        // Takes back the pointer that beginMove gave out, so the cast has to name the type
        // allocated there. The saver is deleted at the end of the method, which closes the step; a
        // cancelled move is marked as unchanged before that. A null token does nothing.
        std::unique_ptr<ProjectStateSaver> saver (static_cast<ProjectStateSaver*> (token));
        if (saver != nullptr && cancelled)
            saver->setNoChange();
    }

    void ObjectBrowser::rowAdded (ObjectBrowserWidget*, IObjectBrowserElement* parent, IObjectBrowserElement* element)
    {
        auto* variation = getVariation();
        auto* object = dynamic_cast<Object*> (element);
        // A row with a parent is not an object of the variation's own list, so it changes nothing
        // in the document.
        if (parent != nullptr || variation == nullptr || object == nullptr)
            return;
        // An object the variation already has is not added twice, so a row made for it leaves the
        // object order as it is.
        for (int i = 0; i < variation->getNumObjects(); ++i)
            if (variation->getObject (i) == object)
                return;
        variation->addObject (object);
    }

    void ObjectBrowser::rowRemoved (ObjectBrowserWidget*, IObjectBrowserElement* parent, IObjectBrowserElement* element)
    {
        auto* variation = getVariation();
        auto* object = dynamic_cast<Object*> (element);
        if (parent != nullptr || variation == nullptr || object == nullptr)
            return;
        variation->removeObject (object);
    }

    void ObjectBrowser::filesDropped (const juce::StringArray& files, IObjectBrowserElement*, int, int)
    {
        if (host != nullptr)
            host->filesDropped (files);
    }

    void ObjectBrowser::canInteract (ObjectBrowserWidget*, bool& allow)
    {
        // The same condition that deleteRequested and nameDoubleClicked test for themselves,
        // passed on to the widget through the out parameter.
        allow = ! isFinalRenderRunning();
    }

    //==============================================================================
    void ObjectBrowser::deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        auto* variation = getVariation();
        // Held for the whole call, so that the object outlives its removal from the variation.
        const Object::Ptr object = dynamic_cast<Object*> (element);
        // The final render reads the objects' graphs: nothing leaves while it runs.
        if (variation == nullptr || variation->getNumObjects() == 0 || object == nullptr || isFinalRenderRunning())
            return;
        Object::Ptr next;
        {
            ProjectStateSaver step (TRANS ("Delete Object"));
            // Finds the object to select afterwards: the following one, or the one before when the
            // last is deleted. Of three objects, deleting index 0 leads to the old index 1, and
            // deleting index 2 leads to index 1. A lone object leaves next null.
            const int n = variation->getNumObjects();
            int index = -1;
            for (int i = 0; i < n; ++i)
                if (variation->getObject (i) == object.get())
                    index = i;
            if (index >= 0 && index + 1 < n)
                next = variation->getObject (index + 1);
            else if (index > 0)
                next = variation->getObject (index - 1);
            variation->removeObject (object.get());
            rebuild();
        }
        // Comes after rebuild, since selecting needs the new rows. With no object left, the active
        // object is cleared through the host or, without one, on the variation.
        if (next != nullptr)
            list.selectElement (next.get(), true);
        else if (host != nullptr)
            host->setActiveObject (nullptr);
        else
            variation->setActiveObject (nullptr);
        renderPreview();
    }

    void ObjectBrowser::deleteCurrentItem()
    {
        auto* variation = getVariation();
        if (variation == nullptr || variation->getNumObjects() == 0 || ! list.hasSelection() || isFinalRenderRunning())
            return;
        {
            ProjectStateSaver step (TRANS ("Delete current item"));
            list.deleteSelected();
            // Counted after the deletion. When the last object has gone, the host opens an empty
            // image inside the same step, so that both belong to one undo.
            if (variation->getNumObjects() == 0 && host != nullptr)
                host->openEmptyImage();
        }
        // Makes new rows only if the list no longer matches the variation; otherwise it brings the
        // selection and the controls up to date.
        synchronise();
    }

    void ObjectBrowser::duplicateCurrentItem()
    {
        // The copy is made from the active object, while the selected row has to hold a 2D object.
        // A set noDuplicateTrait bit rules it out as well.
        auto* variation = getVariation();
        const Object::Ptr object = getActiveObject();
        if (variation == nullptr || object == nullptr || variation->getNumObjects() == 0
            || (object->getObjectTraits() & noDuplicateTrait) != 0
            || dynamic_cast<Object2D*> (list.getSelectedElement()) == nullptr)
            return;

        int index = 0;
        for (int i = 0; i < variation->getNumObjects(); ++i)
            if (variation->getObject (i) == object.get())
                index = i;
        // The copy travels as XML that is written once and read twice: by the registry to create
        // an object, then by loadFromXml to fill it in.
        juce::XmlElement element ("object");
        object->saveToXml (element);

        Object::Ptr copy;
        {
            ProjectStateSaver step (TRANS ("Duplicate current item"));
            juce::ReferenceCountedObjectPtr<ObjectWithProperties> created;
            // copy is assigned inside the condition, and only after creation has returned 0. A
            // created thing that is not an Object gives null and counts as a failure too.
            if (ObjectFactoryRegistry::getInstance()->createObjectFromXml (variation->getScene(), element, created) != 0
                || (copy = dynamic_cast<Object*> (created.get())) == nullptr)
            {
                step.setNoChange();
                reportError (0, this, ResultCode::notPossible, TRANS ("Failed to duplicate object"));
                return;
            }
            // The copy joins the variation before it reads its content, which is why a failed read
            // has to remove it again.
            variation->addObject (copy.get());
            if (const int code = copy->loadFromXml (element); code != 0)
            {
                // A copy that could not read itself is no copy: it goes, and the step with it.
                variation->removeObject (copy.get());
                step.setNoChange();
                reportError (0, this, code, TRANS ("Failed to load the duplication."));
                return;
            }
            // The XML describes the original, so the id and the name are replaced after loading.
            // Done earlier, the load could put the original's values back.
            copy->regenerateGlobalId();
            copy->setName (TRANS ("Copy of ") + object->getName());
            copy->invalidateSource();
            // Takes the original's place in the order: an original at index 2 gets its copy at 2
            // and moves on to 3.
            variation->moveObject (copy.get(), index);
            rebuild();
        }
        list.selectElement (copy.get(), true);
        renderPreview();
    }

    //==============================================================================
    void ObjectBrowser::nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, bool& handled)
    {
        // Renaming works on the active object; the element passed in is not read. During a final
        // render, or with nothing active, handled is set to false and no editor opens.
        auto* active = getActiveObject();
        if (isFinalRenderRunning() || active == nullptr)
        {
            handled = false;
            return;
        }
        handled = true;
        list.beginRename (active, this);
    }

    void ObjectBrowser::nameEdited (IObjectBrowserElement* element, const juce::String& text)
    {
        auto* object = dynamic_cast<Object*> (element);
        if (object == nullptr)
            return;
        // beginRename is given this panel as its target, and the finished text arrives here. The
        // step opens after the cast, so an element that is not an object leaves no step behind.
        ProjectStateSaver step (TRANS ("Changing object name"));
        object->setUserSuppliedName (text);
        list.refreshElement (object);
    }

    //==============================================================================
    void ObjectBrowser::invokeCommand (int id)
    {
        if (auto* manager = AppCommandManager::get())
            manager->invokeDirectly (id, false);
    }

    void ObjectBrowser::buttonClicked (juce::Button* b)
    {
        if (b == newImageButton)
        {
            // This branch opens its own undo step around the command; the others just invoke
            // theirs.
            ProjectStateSaver step (TRANS ("Add empty Image"));
            invokeCommand (newImageCommand);
        }
        else if (b == loadImageButton)      invokeCommand (loadImageCommand);
        else if (b == guideButton)          invokeCommand (compositingGuideCommand);
        else if (b == newTextButton)        invokeCommand (newTextObjectCommand);
        else if (b == duplicateButton)      invokeCommand (duplicateCommand);
        else if (b == deleteButton)         invokeCommand (deleteCommand);
        refreshPreview();
    }

    //==============================================================================
    juce::Array<Object*> ObjectBrowser::getStyleSources (Object* active)
    {
        // Lists the other 2D objects that have a style, in the variation's order. That order
        // matters: buildContextMenu numbers its entries by it, and performMenuItem calls this
        // again to turn a number back into an object.
        juce::Array<Object*> out;
        if (auto* variation = getVariation())
            for (int i = 0; i < variation->getNumObjects(); ++i)
                if (auto* o = variation->getObject (i); o != active && dynamic_cast<Object2D*> (o) != nullptr && hasStyle (o))
                    out.add (o);
        return out;
    }

    juce::PopupMenu ObjectBrowser::buildContextMenu (Object* object)
    {
        juce::PopupMenu menu;
        if (object == nullptr)
            return menu;
        const bool plugin = isPluginMode();
        const int traits = object->getObjectTraits();
        menu.addItem (renameItem, TRANS ("Rename"));
        if (! plugin)
        {
            menu.addItem (canvasToImageItem, TRANS ("Set canvas size to image size"));
            menu.addItem (fitImageItem, TRANS ("Fit image to canvas"));
            menu.addItem (coverCanvasItem, TRANS ("Cover canvas with image"));
            menu.addItem (centreItem, TRANS ("Center on canvas"));
            // Offered for sources that name the files they accept. changeObjectImage checks the
            // chosen file against those patterns and would accept none without them.
            if (auto* source = object->getSourceFilter(); source != nullptr && source->getFileWildcard().isNotEmpty())
                menu.addItem (changeImageItem, TRANS ("Change image..."));
        }
        menu.addItem (copyItem, TRANS ("Copy"));
        if (auto* retouch = retouchableSource (object); retouch != nullptr && (traits & noRetouchTrait) == 0)
        {
            menu.addSeparator();
            menu.addItem (retouchItem, TRANS ("Edit/Retouch"));
            if (retouch->hasRetouch())
                menu.addItem (revertItem, TRANS ("Revert"));
            menu.addSeparator();
        }
        if (! plugin)
        {
            const auto sources = getStyleSources (object);
            if (! sources.isEmpty())
            {
                juce::PopupMenu sub;
                // The third source gets firstStyleSourceItem + 2. The range is open upwards, so
                // the fixed ids have to lie below firstStyleSourceItem.
                for (int i = 0; i < sources.size(); ++i)
                    sub.addItem (firstStyleSourceItem + i, sources[i]->getName());
                menu.addSeparator();
                menu.addSubMenu (TRANS ("Copy style from another object"), sub);
                menu.addSeparator();
            }
            if ((traits & noResizeTrait) == 0)
            {
                menu.addItem (resizeItem, TRANS ("Resize..."));
                menu.addSeparator();
            }
        }
        menu.addItem (propertiesItem, TRANS ("Properties"));
        return menu;
    }

    void ObjectBrowser::contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        // The cast to Object2D means that a scene row gets no menu. The reference keeps the object
        // alive while the menu is open, since show returns only when it closes, with 0 if nothing
        // was chosen.
        const Object::Ptr object = dynamic_cast<Object2D*> (element);
        if (object == nullptr)
            return;
        const int choice = buildContextMenu (object.get()).show();
        if (choice != 0)
            performMenuItem (object.get(), choice);
    }

    void ObjectBrowser::performMenuItem (Object* object, int itemId)
    {
        auto* object2D = dynamic_cast<Object2D*> (object);
        if (object2D == nullptr)
            return;
        switch (itemId)
        {
            case renameItem:
                if (auto* active = getActiveObject())
                    list.beginRename (active, this);
                break;
            case canvasToImageItem:
                setCanvasSizeToImageSize (object);
                break;
            case fitImageItem:
            {
                FitImage2CanvasVisitor visitor;
                object->acceptSelf (visitor);
                break;
            }
            case coverCanvasItem:
            {
                CoverCanvasByImageVisitor visitor;
                object->acceptSelf (visitor);
                break;
            }
            case centreItem:
                centreObjectOnCanvas (object2D);
                break;
            case changeImageItem:
                changeObjectImage (object2D);
                break;
            case copyItem:
                if (auto* source = object->getSourceFilter())
                    if (auto image = source->getImageCopy())
                        copyImageToClipboard (image.get());
                break;
            case retouchItem:
                if (auto* retouch = retouchableSource (object))
                {
                    ProjectStateSaver step (TRANS ("Object Retouch"));
                    if (retouch->startRetouch() != 0)
                        step.setNoChange();
                }
                break;
            case revertItem:
                if (auto* retouch = retouchableSource (object))
                {
                    ProjectStateSaver step (TRANS ("Revert object"));
                    if (retouch->discardRetouch() == 0)
                        refreshPreview();
                }
                break;
            case resizeItem:
                if (resizeObject (object, object->getSourceFilter(), 0))
                {
                    // The source is invalidated before the render is asked for, so that the render
                    // does not reuse the picture at its former size.
                    object->invalidateSource();
                    renderPreview();
                }
                break;
            case propertiesItem:
                if (auto* layout = WindowLayout::get())
                    layout->showPropertyPane();
                break;
            default:
                // The id less firstStyleSourceItem is a position in the list. juce::Array gives
                // null for a position out of range, so if the list has become shorter since the
                // menu was built, nothing is copied.
                if (itemId >= firstStyleSourceItem)
                {
                    const auto sources = getStyleSources (object);
                    if (auto* source = sources[itemId - firstStyleSourceItem])
                        copyStyleFrom (object, source);
                }
                break;
        }
    }

    void ObjectBrowser::copyStyleFrom (Object* target, Object* source)
    {
        {
            // On failure the method leaves from inside the block, with the step marked as
            // unchanged, and neither selects nor renders.
            ProjectStateSaver step (TRANS ("Style Painter"));
            if (copyStyleFromObject (target, source) != 0)
            {
                step.setNoChange();
                return;
            }
        }
        list.selectElement (target, true);
        renderPreview();
    }

    //==============================================================================
    void ObjectBrowser::itemDropped (ObjectBrowserWidget*, const juce::String&, juce::Component* sourceComponent,
                                     IObjectBrowserElement* element, int, int)
    {
        auto* provider = dynamic_cast<IStyleFactoryProvider*> (sourceComponent);
        auto* object = dynamic_cast<Object*> (element);
        if (provider == nullptr || object == nullptr)
            return;
        dropStyle (provider->getStyleFactory(), object);
    }

    void ObjectBrowser::dropStyle (std::unique_ptr<StyleDBStyleFactory> factory, Object* object)
    {
        // The factory is owned here and freed on return. An object whose traits forbid style drops
        // is left as it was, without a message.
        if (factory == nullptr || object == nullptr || (object->getObjectTraits() & noStyleDropTrait) != 0)
            return;
        // Holds the object through applyStyle, a possible restore and the rebuild of the rows.
        const Object::Ptr keep (object);
        const auto name = factory->getItem() != nullptr ? factory->getItem()->getName() : juce::String();
        bool selectRow = false;
        {
            ProjectStateSaver step (TRANS ("Drop {0} onto Object").replace ("{0}", name));
            if (factory->isStyle())
            {
                // A style without XML has nothing to apply. The method ends here with the step
                // marked as unchanged, and leaves selection and preview alone.
                if (factory->getXml() == nullptr)
                {
                    step.setNoChange();
                    return;
                }
                if (const int code = object->applyStyle (factory.get(), nullptr, {}); code != 0)
                {
                    reportError (0, this, code, TRANS ("Unable to drop style."));
                    step.setNoChange();
                }
                else
                {
                    // The graph has changed, so the layer list is derived from it again before the
                    // row is selected.
                    object->rebuildLayers();
                    selectRow = true;
                }
            }
            else
            {
                // A built-in filter replaces the graph: the object comes back whole when it fails.
                ObjectStateSaver saved (*object);
                if (const int code = object->applyStyle (factory.get(), nullptr, {}); code != 0)
                {
                    reportError (0, this, code, TRANS ("Unable to drop style."));
                    step.setNoChange();
                    // The order counts: the saved state comes back first, then the layers are
                    // derived from it, then the rows. Turned round, layers and rows would still
                    // show the graph of the failed attempt.
                    saved.restore();
                    object->rebuildLayers();
                    rebuild();
                }
                else
                    object->rebuildLayers();
                // Set after a failure too, because the rows have been made anew and the object's
                // row should be the selected one.
                selectRow = true;
            }
        }
        if (selectRow)
            list.selectElement (object, true);
        renderPreview();
    }

    //==============================================================================
    void ObjectBrowser::changeObjectImage (Object2D* object)
    {
        auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
        if (source == nullptr)
            return;
        const auto patterns = source->getFileWildcard();
        const auto current = source->getImagePath();
        // The dialog opens in the folder of the present picture, or with no folder given when the
        // source has no path.
        const juce::File start = current.isNotEmpty() ? juce::File (current).getParentDirectory() : juce::File();
        juce::StringArray accepted;
        // Spaces go first, so "*.png; *.jpg" splits into the patterns *.png and *.jpg. A comma
        // separates them just as well.
        accepted.addTokens (patterns.removeCharacters (" "), ";,", {});
        juce::File file;
        // Asks again until the chosen name fits a pattern. Case does not matter, so PHOTO.PNG fits
        // *.png. Cancelling the dialog is the way out, and at that point nothing has been changed.
        for (;;)
        {
            if (! getDialogService().chooseFileToOpen (TRANS ("Specify Filename..."), start, patterns, file))
                return;
            bool matches = false;
            for (auto& p : accepted)
                matches = matches || file.getFileName().matchesWildcard (p, true);
            if (matches)
                break;
        }

        const Object::Ptr keep (object);
        {
            // Declared ahead of the other two and so released last: rendering stays blocked while
            // the handlers undo the change and until the watcher has finished.
            RenderBlockGuard blocked;
            CanvasSizeChangeWatcher watcher;
            // Taken before the step opens, so that the handlers can tell whether a step was
            // recorded since and undo that one alone.
            const UndoStepMark mark;
            try
            {
                {
                    // The step has a block of its own inside the try. An exception leaves this
                    // block first, which ends the step, and the handlers run after that, when
                    // there is a finished step for the mark to undo.
                    ProjectStateSaver step (TRANS ("Change object image"));
                    ImageLoadingCtx loading;
                    // The new picture is read here, so that a file the loaders reject says so now.
                    // A change of kind 2 that may ask about the canvas as inserting an image does.
                    PropertyChangeContext2 context (object);
                    context.setEditorCode (2);
                    // One setting gives both answers and counts as on when it is missing. When it
                    // is off, the user is not asked and the canvas keeps its size.
                    const bool resizeCanvas = AppSettings::getBool ("resizecanvaswheninsert", true);
                    context.setMayAsk (resizeCanvas);
                    context.setMayResizeCanvas (resizeCanvas);
                    // loadContent runs only if setImageFile returned 0. A nonzero code from either
                    // becomes one exception, so that a half-changed object does not reach the
                    // lines below.
                    if (source->setImageFile (file.getFullPathName(), {}, {}, 2, &context) != 0 || object->loadContent() != 0)
                        throw InvalidFileException (file.getFullPathName());
                    if (auto* variation = getVariation())
                        variation->adaptToNewObject (object, nullptr);
                    object->invalidateSource();
                }
                // The active object is the same, but its source has changed. Listeners are told of
                // it again, with null as the previous object.
                tellSelection (nullptr, object);
                object->setFlag (1, true);
                if (auto* hub = AppEnvironment::getInstance())
                    hub->notifySourcePropertyChanged ({ object, nullptr, nullptr, this, 0 });
            }
            catch (const LoadingAbortedException&)
            {
                // The loading was called off, so the change is taken back without a message. This
                // handler stands ahead of the general one, which would show the error box.
                watcher.setNoRescale();
                mark.undoIfRecorded();
            }
            catch (const std::exception& e)
            {
                // The exact reason goes to the log, while the user gets a general message. The
                // undo follows once the box has been dealt with.
                writeToLog ("Changing the image failed: " + juce::String (e.what()));
                watcher.setNoRescale();
                showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                TRANS ("The selected file cannot be loaded. Please choose another file."));
                mark.undoIfRecorded();
            }
        }
        // Stands outside the block, where rendering is no longer blocked. It runs after a failure
        // too, so that the preview shows the restored picture.
        refreshPreview();
    }
}
