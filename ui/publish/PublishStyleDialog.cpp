/*
 * Runs the modal dialog that saves a filter graph as a style in the database and, if asked,
 * exports it to a folder. The free functions at the end pick a mode and go through runForGraph,
 * which holds the graph, suspends rendering, fills the dialog with setUp and then shows it. On OK,
 * validateInput checks the fields, and saveStyle settles the name, lets the four tabs write their
 * edits, turns the graph into XML and stores it. The members given to setUp steer all of this, so
 * setUp has to run before showMiniGraph and before the dialog opens. Callers learn the outcome
 * from the saved flag.
 */
#include "ui/publish/PublishStyleDialog.h"
#include "ui/publish/PinsTab.h"
#include "ui/publish/PropertiesTab.h"
#include "ui/publish/PublishingTab.h"
#include "ui/publish/SourcesAndGeneratorsTab.h"
#include "ui/publish/StyleRendering.h"
#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/grapheditor/GraphEditor.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetContext.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/sources/ImageSourceServices.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/result/ResultFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/pins/OutputPin.h"
#include "model/sources/SourceFilter.h"
#include "shell/services/PaintingFilterCheck.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleXmlPreparation.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    namespace
    {
        constexpr const char* editorTitle = "Quillmont Style Editor";

        /** What the wait window says while the working copy's preview renders. */
        class RenderInfo : public juce::Component
        {
        public:
            RenderInfo()
            {
                label.setText (TRANS ("Please wait while rendering the preview..."), juce::dontSendNotification);
                addAndMakeVisible (label);
                setSize (300, 100);
            }
            void resized() override  { label.setBounds (5, 5, getWidth() - 5, getHeight() - 5); }

        private:
            juce::Label label;
        };

        /** Holds a picture for the exporter's preset thumbnails. */
        struct PictureHolder : juce::ReferenceCountedObject
        {
            std::unique_ptr<XImage> image;
        };
    }

    PublishStyleDialog::PublishStyleDialog()
    {
        infoLabel.setJustificationType (juce::Justification::topLeft);
        infoLabel.setEditable (false);
        addAndMakeVisible (infoLabel);
        addAndMakeVisible (tabControl);

        // White at 70 percent lifts the grey of 211 per channel to about 242 (211 + 0.7 * 44 =
        // 241.8). The pages come out light, which is why setUp darkens the texts on them.
        const auto tabColour = juce::Colour (0xFFD3D3D3).overlaidWith (juce::Colours::white.withAlpha (0.7f));
        // The tab control deletes its pages (the true passed to addTab), so these four are plain
        // pointers, valid for as long as tabControl keeps the pages. They must not be deleted
        // here.
        publishingTab = new PublishingTab (*this);
        propertiesTab = new PropertiesTab (*this);
        sourcesTab = new SourcesAndGeneratorsTab (*this);
        pinsTab = new PinsTab (*this);
        tabControl.addTab (TRANS ("Publishing"), tabColour, publishingTab, true);
        tabControl.addTab (TRANS ("Properties"), tabColour, propertiesTab, true);
        tabControl.addTab (TRANS ("Sources and Generators"), tabColour, sourcesTab, true);
        tabControl.addTab (TRANS ("Pins"), tabColour, pinsTab, true);

        okButton.setButtonText (TRANS ("OK"));
        cancelButton.setButtonText (TRANS ("Cancel"));
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);

        miniGraph.setBackgroundColour (juce::Colours::white);
        // Added without being shown: the frame stays hidden until showMiniGraph is given a graph
        // editor, and highlightFilter does nothing before that.
        addChildComponent (miniGraphFrame);
        miniGraphLabel.setText (TRANS ("Filter Graph"), juce::dontSendNotification);
        addAndMakeVisible (miniGraphLabel);

        okButton.addListener (this);
        cancelButton.addListener (this);
        addKeyListener (this);
        for (auto* c : getChildren())
            c->addKeyListener (this);
        // The tabs' own fields get the keys too (added after their construction).
        std::function<void (juce::Component&)> listenAll = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                child->addKeyListener (this);
                listenAll (*child);
            }
        };
        // The walk reaches only what is in the component tree now. Pages that are not current have
        // no parent, so setUp walks each page by itself later.
        listenAll (*this);

        tabControl.setCurrentTabIndex (0);
        showExplanation (publishingTab->getExplanationText());
    }

    PublishStyleDialog::~PublishStyleDialog()
    {
        okButton.removeListener (this);
        cancelButton.removeListener (this);
    }

    void PublishStyleDialog::resized()
    {
        const int w = getWidth(), h = getHeight(), t = tabControl.getTabBarDepth();
        // The left column takes three quarters of the free height for the explanation and the rest
        // for the mini graph. With h = 465 and t = 30, d is 300: the explanation covers 31 to 331,
        // the "Filter Graph" caption lies over its last 24 pixels from 307, and the frame runs
        // from 329 to 429, just above the buttons at 435.
        const int d = juce::roundToInt ((h - t - 35) * 0.75);
        infoLabel.setBounds (5, t + 1, 170, d);
        miniGraphLabel.setBounds (5, t + d - 23, 170, 24);
        miniGraphFrame.setBounds (5, t + d - 1, 170, h - t - d - 35);
        tabControl.setBounds (180, 0, w - 190, h - 35);
        cancelButton.setBounds (w - 110, h - 30, 100, 25);
        okButton.setBounds (w - 220, h - 30, 100, 25);
    }

    void PublishStyleDialog::paint (juce::Graphics& g)
    {
        // The window's own grey, so that the dialog looks the same wherever it is drawn.
        g.fillAll (juce::Colour (0xFF808080));
    }

    // JUCE asks a component's key listeners before the component's own key handling, so Escape and
    // Return arrive here from whichever field has the focus. Returning true consumes the key, and
    // returning false lets the field have it.
    bool PublishStyleDialog::keyPressed (const juce::KeyPress& key, juce::Component* origin)
    {
        if (key == juce::KeyPress::escapeKey)
        {
            // triggerClick posts the click rather than running it at once, so the key event is
            // finished before the dialog starts to close. Return relies on the same thing for
            // saving.
            cancelButton.triggerClick();
            return true;
        }
        if (key == juce::KeyPress::returnKey)
        {
            // A multi-line field keeps its Return for its own lines.
            if (auto* editor = dynamic_cast<juce::TextEditor*> (origin); editor != nullptr && editor->isMultiLine())
                return false;
            okButton.triggerClick();
            return true;
        }
        return false;
    }

    // Cancel ends the modal state with 0 and leaves the saved flag alone, so hasSaved does not
    // report a save.
    void PublishStyleDialog::buttonClicked (juce::Button* b)
    {
        if (b == &okButton)
            pressOk();
        else if (b == &cancelButton)
            if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
                window->exitModalState (0);
    }

    // The dialog closes only when both steps succeed. After a failed check or a refused save it
    // stays open with the user's input, and each step has to tell the user itself what was wrong.
    void PublishStyleDialog::pressOk()
    {
        if (! validateInput() || ! saveStyle())
            return;
        saved = true;
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (1);
    }

    void PublishStyleDialog::highlightFilter (HasProperties* filter)
    {
        if (miniGraphFrame.isVisible())
            miniGraph.selectFilter (filter);
    }

    // Call it after setUp: the picture is built from the dialog's own graph if there is one, which
    // may be a working copy, and from the editor's view otherwise. Without an editor the frame
    // remains hidden.
    void PublishStyleDialog::showMiniGraph (GraphEditor* graphEditor)
    {
        if (graphEditor == nullptr)
            return;
        miniGraphFrame.setVisible (true);
        resized();
        if (graph != nullptr)
            buildMiniGraphFromGraph (&miniGraph, graph.get());
        else
            buildMiniGraphFromEditor (&miniGraph, graphEditor);
    }

    //==============================================================================
    void PublishStyleDialog::setUp (OutputPin* pin, GraphManager* g, StyleDBGraphicsStyle* style, juce::Uuid* idOut, bool update)
    {
        // The members are set before the tabs initialise, so a tab that asks the dialog for them
        // gets the values of this run. createPreview below depends on them too.
        targetPin = pin;
        graph = g;
        referencedStyle = style;
        styleIdOut = idOut;
        updateMode = update;

        for (PublishStyleTab* tab : { (PublishStyleTab*) publishingTab, (PublishStyleTab*) propertiesTab,
                                      (PublishStyleTab*) sourcesTab, (PublishStyleTab*) pinsTab })
            tab->initialise();

        // Fields made while the tabs initialised take the dialog's keys as well.
        std::function<void (juce::Component&)> listenAll = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                // Removing first leaves exactly one registration, also for the components that the
                // constructor already covered.
                child->removeKeyListener (this);
                child->addKeyListener (this);
                listenAll (*child);
            }
        };
        // Only the current page is a child of the tab control: every page is walked.
        for (PublishStyleTab* tab : { (PublishStyleTab*) publishingTab, (PublishStyleTab*) propertiesTab,
                                      (PublishStyleTab*) sourcesTab, (PublishStyleTab*) pinsTab })
        {
            tab->removeKeyListener (this);
            tab->addKeyListener (this);
            listenAll (*tab);
        }

        // The pages are light: their texts are dark.
        std::function<void (juce::Component&)> darken = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                // A combo box shows its text in a child label, so labels directly under one keep
                // their own colour.
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && dynamic_cast<juce::ComboBox*> (&c) == nullptr)
                    label->setColour (juce::Label::textColourId, juce::Colours::black);
                else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
                    toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
                darken (*child);
            }
        };
        for (PublishStyleTab* tab : { (PublishStyleTab*) publishingTab, (PublishStyleTab*) propertiesTab,
                                      (PublishStyleTab*) sourcesTab, (PublishStyleTab*) pinsTab })
            darken (*tab);

        // The preview may be null, and it is handed to the publishing page as it is.
        auto preview = createPreview();
        publishingTab->setStyleInfo (style != nullptr ? style->getName() : juce::String(),
                                     style != nullptr ? style->getDescription() : juce::String(), {}, std::move (preview));
    }

    // The first source that applies decides: the stored thumbnail of the referenced style, then a
    // render of the working copy, then the target pin's picture. A working copy that cannot be
    // rendered gives null and does not fall back to the pin, which has to be kept in mind when
    // reordering these tests. The thumbnail is copied, so the dialog owns its picture and the
    // style keeps its own.
    std::unique_ptr<XImage> PublishStyleDialog::createPreview()
    {
        if (referencedStyle != nullptr)
            if (auto* thumbnail = referencedStyle->getThumbnail())
                return XImage::copy (thumbnail, nullptr);
        if (graphIsWorkingCopy)
            return renderPreview();
        if (targetPin != nullptr && targetPin->hasArea())
            return targetPin->getPreviewImage();
        return nullptr;
    }

    std::unique_ptr<XImage> PublishStyleDialog::renderPreview()
    {
        // The working copy is in no viewport: it is rendered on a stand-in of the active object
        // (its kind, its properties, its picture and its place), at the canvas size.
        auto* activeStyle = ActiveObjectStyle::get();
        // The active object is only read from. All changes go to its clone, which is dropped at
        // the end, and a missing object, graph or canvas simply means no preview.
        auto* active = activeStyle != nullptr ? activeStyle->getActiveObject() : nullptr;
        auto* canvas = getCurrentCanvasSetup();
        if (active == nullptr || graph == nullptr || canvas == nullptr)
            return nullptr;
        auto object = active->clone();
        if (object == nullptr)
            return nullptr;
        object->declarePropertiesNow();

        {
            auto* services = ImageSourceServices::get();
            // The canvas size question is switched off only while the properties are copied. A
            // return placed between the two calls would leave it off after this method has ended.
            if (services != nullptr)
                services->setCanvasSizeQuestionEnabled (false);
            juce::OwnedArray<Property> copies;
            // Zero means success, as for the other calls here that return a code. On failure the
            // clone keeps the properties that it got from clone().
            if (active->cloneChainedProperties (&copies) == 0)
                object->updateChainedPropertiesFrom (&copies, nullptr);
            if (services != nullptr)
                services->setCanvasSizeQuestionEnabled (true);
        }

        // An object with a file path gets its picture by that path. One without a path gets a copy
        // of the source bitmap, so the clone and the active object do not share an image that
        // either could change or free.
        if (const auto path = active->getFilePath(); path.isNotEmpty())
        {
            if (auto* object2D = dynamic_cast<Object2D*> (object.get()))
                object2D->setImageFile (path, active->getItemName(), active->getItemDisplayName(), active->getItemFlags());
        }
        else if (auto* from = active->getSourceFilter())
        {
            if (auto* picture = from->getSourceImage())
                if (auto* to = object->getSourceFilter())
                    to->setSourceImage (XImage::copy (picture, nullptr), true);
        }

        std::unique_ptr<juce::XmlElement> xml;
        FilterInfo info;
        // The graph travels to the clone as XML, the form in which saveStyle also stores it. It is
        // loaded for an area of the full canvas starting at 0, 0.
        if (createComplexFilterXml (*graph, xml, true, &info, nullptr) != 0 || xml == nullptr)
            return nullptr;
        const int width = canvas->getWidth(), height = canvas->getHeight();
        const juce::Rectangle<int> area (0, 0, width, height);
        if (object->loadStyleFromXml (xml.get(), &area) != 0)
            return nullptr;
        // The position is set after the style has been loaded, and the source is invalidated last,
        // so the render starts from the final picture, properties and place.
        object->setPosX (active->getX());
        object->setPosY (active->getY());
        object->invalidateSource();

        // The wait window, painted before the render takes the message thread.
        RenderInfo waitText;
        // The window does not own its content. Being declared after waitText, it is also destroyed
        // before it, so it never holds a component that is already gone.
        juce::DialogWindow window (productName, juce::Colour (0xFFD3D3D3), false, true);
        window.setContentNonOwned (&waitText, true);
        window.setAlwaysOnTop (true);
        window.addToDesktop();
        window.centreAroundComponent (getMainWindow(), 300, 130);
        window.setVisible (true);
        std::unique_ptr<XImage> picture;
        {
            ScopedWaitCursor wait;
            // Messages are dispatched for half a second so that the window really gets drawn. The
            // synchronous render below then blocks this thread, and without this step the window
            // could stay blank.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
            RenderTargetContextFixedImpl target (width, height, 1.0f);
            auto* result = object->getResultFilter();
            // Without a result filter, or with one that has no outputs, picture stays null and the
            // window is still taken down below.
            if (auto* pin = result != nullptr && result->getNumOutputPins() > 0 ? result->getOutputPin (0) : nullptr)
            {
                renderPinSynchronously (pin, &target);
                picture = pin->getPreviewImage();
            }
        }
        xml = nullptr;
        window.setVisible (false);
        window.clearContentComponent();
        return picture;
    }

    //==============================================================================
    bool PublishStyleDialog::validateInput()
    {
        // Problems are gathered in one text, so the user sees them together: a blank name with
        // major version 0 gives two lines in a single box. The true asks the page to fill info
        // from its fields.
        StyleVendorInfo info;
        publishingTab->exchangeVendorInfo (info, true);
        juce::String errors;
        if (publishingTab->getStyleName().trim().isEmpty())
            errors << TRANS ("Style name is not specified.") << "\n";
        if (info.majorVersion == 0)
            errors << TRANS ("Major version cannot be 0.") << "\n";
        // A folder remembered from an earlier run only matters when the style is exported.
        const auto folder = publishingTab->getExportDirectory();
        // The path is tested for being absolute before a juce::File is made from it, because that
        // constructor expects an absolute path. A half-typed folder such as "styles" is therefore
        // reported here without reaching it.
        if (publishingTab->isExportEnabled() && folder.isNotEmpty()
             && ! (juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory()))
            errors << TRANS ("The specified directory does not exist.") << "\n";
        juce::String duplicate;
        if (propertiesTab->findDuplicateExportedName (duplicate))
            errors << TRANS ("Exported name") << " " << duplicate << " " << TRANS ("is duplicated.") << "\n";
        if (errors.isEmpty())
            return true;
        getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Save Style"),
                                           TRANS ("The following errors have been detected:") + "\n" + errors, TRANS ("OK"),
                                           getMainWindow());
        return false;
    }

    namespace
    {
        /** When the user chose no property to offer, the looks in the graph (its complex filters)
            offer the properties they publish themselves: a look saved as it is keeps its sliders,
            where its style said it had no properties. A name offered once is not offered again. */
        void offerLooksPropertiesWhenNoneChosen (GraphManager& graph)
        {
            // Properties are collected first and flagged only after the last filter has been
            // looked at. An early return therefore leaves the graph unchanged.
            juce::Array<Property*> offered;
            juce::StringArray names;
            for (int i = 0; i < graph.getNumFilters(); ++i)
            {
                auto* filter = graph.getFilter (i);
                // Source and result filters are passed over, so an exported property on one of
                // them does not count as a choice.
                if (filter == nullptr || dynamic_cast<SourceFilter*> (filter) != nullptr || dynamic_cast<ResultFilter*> (filter) != nullptr)
                    continue;
                juce::Array<Property*> properties;
                filter->getProperties (&properties, false);
                // A single exported property on any filter considered here means that the user did
                // choose, and then nothing is added.
                for (auto* p : properties)
                    if (p->isExported())
                        return;
                // The first look to use a name wins: if two looks both publish "Size", only the
                // property of the one with the lower filter index is offered. Plain filters add
                // nothing to the list.
                if (dynamic_cast<ComplexFilter*> (filter) != nullptr)
                    for (auto* p : properties)
                        if (! names.contains (p->getAltName()))
                        {
                            names.add (p->getAltName());
                            offered.add (p);
                        }
            }
            for (auto* p : offered)
                p->setExported (true);
        }
    }

    bool PublishStyleDialog::saveStyle()
    {
        auto* db = StyleDB::getInstance();
        const auto name = publishingTab->getStyleName();
        // The name can belong to something other than a graphics style, so both pointers are kept:
        // found set with foundStyle null means that the name is taken by another kind of item,
        // which cannot be replaced.
        auto* found = db->findItemByName (name, 0xFFFFF);
        auto* foundStyle = dynamic_cast<StyleDBGraphicsStyle*> (found);

        // Finding the referenced style under its own name is the normal case when editing, so it
        // raises no question here.
        if (found != nullptr && found != referencedStyle)
        {
            if (foundStyle == nullptr)
            {
                showMessageBoxWithParent (juce::MessageBoxIconType::WarningIcon, editorTitle,
                                          TRANS ("Style name is duplicated but it must be unique."), {}, nullptr);
                return false;
            }
            // A shipped style is never replaced, whatever the user answers.
            if (foundStyle->isSystem())
            {
                showOkCancelBox (juce::MessageBoxIconType::InfoIcon, editorTitle,
                                 TRANS ("System styles cannot be overwritten. Please choose another name."));
                return false;
            }
            if (! showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, editorTitle,
                                   TRANS ("This style already exists. Do you want to overwrite it?")))
                return false;
        }

        // The block above lets the referenced style through, so a shipped style saved under its
        // unchanged name is caught here. Changing the name gets past this test and leads to a new
        // style.
        if (! updateMode && referencedStyle != nullptr && referencedStyle->isSystem() && name == referencedStyle->getName())
        {
            showOkCancelBox (juce::MessageBoxIconType::InfoIcon, editorTitle,
                             TRANS ("System styles cannot be overwritten. Please choose another name."));
            return false;
        }

        // The name questions are settled before the tabs apply their edits, so a user who declines
        // to overwrite has not yet changed the graph.
        for (PublishStyleTab* tab : { (PublishStyleTab*) publishingTab, (PublishStyleTab*) propertiesTab,
                                      (PublishStyleTab*) sourcesTab, (PublishStyleTab*) pinsTab })
            tab->apply();

        if (graph == nullptr)
            return false;
        // This has to follow the tabs' apply, because it tests the export flags as the user has
        // just left them on the Properties page.
        offerLooksPropertiesWhenNoneChosen (*graph);

        FilterInfo filterInfo;
        filterInfo.name = name;
        filterInfo.description = publishingTab->getDescription();
        StyleVendorInfo vendor;
        publishingTab->exchangeVendorInfo (vendor, true);

        ScopedWaitCursor wait;
        std::unique_ptr<juce::XmlElement> xml;
        const VendorStrings texts { vendor.vendorName, vendor.vendorContact, vendor.vendorComment, vendor.vendorCopyright };
        if (createComplexFilterXml (*graph, xml, true, &filterInfo, &texts) != 0 || xml == nullptr)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Style publishing failed."));
            return false;
        }
        xml->setAttribute ("majorVersion", vendor.majorVersion);
        xml->setAttribute ("minorVersion", vendor.minorVersion);
        prepareStyleXml (*xml);
        // Both masks are read after prepareStyleXml, so they reflect the XML that is stored, and
        // kept as numbers because the XML is freed before setPinMasks needs them.
        const int inputMask = xml->getIntAttribute ("inputMask", 0);
        const int outputMask = xml->getIntAttribute ("outputMask", 0);
        // Bit 0 must be set in both masks: 3 and 1 give true, while 2 and 1 give false. A missing
        // attribute counts as 0 and so gives false as well.
        vendor.droppableToLayer = (inputMask & 1) != 0 && (outputMask & 1) != 0;
        vendor.processingTime = 4;
        vendor.writeToXml (xml.get());

        auto thumbnail = publishingTab->captureThumbnail();
        // A shipped style is never written over: under a new name it is saved as a new style.
        auto* existing = foundStyle != nullptr && found != referencedStyle ? foundStyle
                       : (referencedStyle != nullptr && ! referencedStyle->isSystem() ? referencedStyle : nullptr);
        // The style to replace is passed in existing. If user style "A" is renamed to "B" and "B"
        // exists, the confirmed "B" is passed and "A" is not; if "B" is free, "A" itself is passed
        // with the new name. With neither a match nor an editable referenced style it is null.
        auto* item = db->saveStyle (name, filterInfo.description, publishingTab->getSelectedCategory(), xml.get(), thumbnail.get(),
                                    existing, StyleBrowser::getInstance(), styleIdOut, false);
        if (item == nullptr)
            return false;
        xml.reset();
        // The masks are set on the item before the database is saved, so it is complete when that
        // happens.
        item->setPinMasks (inputMask, outputMask);
        StyleDBLoader().saveDatabase();

        if (! publishingTab->isExportEnabled())
            return true;

        // By now the style is in the database and stays there. A failed export still returns
        // false, which keeps the dialog open.
        const int code = exportStyle (*item, thumbnail.get());
        if (code == 0)
            return true;
        // Code 17 counts as a failure too, but no message is shown for it here.
        if (code != 17)
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Style publishing failed."));
        return false;
    }

    // Returns the exporter's code, where 0 is success. The request holds only plain pointers to
    // the style and the thumbnail, so the local copy must outlive the call to
    // publishStyleToFolder.
    int PublishStyleDialog::exportStyle (StyleDBGraphicsStyle& item, const XImage* thumbnail)
    {
        auto copy = XImage::copy (thumbnail, nullptr);
        StylePublishRequest request;
        request.style = &item;
        request.thumbnail = copy.get();
        request.folder = publishingTab->getExportDirectory();
        request.catalogName = StyleDB::getInstance()->getPathOfItem (&item);
        request.exportPresets = true;
        auto* tab = publishingTab;
        // The preset thumbnails are made in two steps. This one renders the style with the given
        // preset on the reference image selected on the publishing page and wraps the picture in a
        // counted holder; without a selected image it gives null.
        request.makeThumbnailSource = [tab] (StyleDBPreset& preset) -> juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>
        {
            XImage* reference = nullptr;
            juce::String referenceName;
            if (! tab->getSelectedReferenceImage (reference, referenceName))
                return nullptr;
            auto holder = new PictureHolder();
            holder->image = tab->renderStyleOnImage (*reference, referenceName, &preset);
            return holder;
        };
        // The second step copies the picture out, so the exporter owns its image and the holder
        // can be used again. A null source gives a null image.
        request.makeThumbnailImage = [] (juce::ReferenceCountedObject* source) -> std::unique_ptr<XImage>
        {
            auto* holder = dynamic_cast<PictureHolder*> (source);
            return holder != nullptr ? XImage::copy (holder->image.get(), nullptr) : nullptr;
        };
        return StyleDBLoader().publishStyleToFolder (&request, false);
    }

    //==============================================================================
    namespace
    {
        /** Runs the dialog modally through the dialog service; whether it saved. */
        bool runDialog (PublishStyleDialog& dialog, const juce::String& title)
        {
            juce::DialogWindow::LaunchOptions options;
            options.dialogTitle = title;
            // The dialog lives on the caller's stack, so the window must not delete it. That also
            // lets hasSaved be read after the window has closed.
            options.content.setNonOwned (&dialog);
            options.componentToCentreAround = getMainWindow();
            options.dialogBackgroundColour = juce::Colour (0xFF808080).withAlpha (0.9f);
            options.escapeKeyTriggersCloseButton = true;
            options.useNativeTitleBar = false;
            options.resizable = false;
            options.useBottomRightCornerResizer = false;
            getDialogService().runModalDialog (options);
            return dialog.hasSaved();
        }

        OutputPin* resultOutput (GraphManager* graph)
        {
            auto* result = graph != nullptr ? graph->getResultFilter() : nullptr;
            return result != nullptr ? result->getOutputPin (0) : nullptr;
        }

        bool runForGraph (GraphManager* graph, GraphEditor* graphEditor, const juce::String& title,
                          std::function<void (PublishStyleDialog&, GraphManager*, bool)> setUp, bool prepare)
        {
            // The counted pointer keeps the graph alive for as long as the dialog is open, and it
            // is also what checkPaintingFilters can exchange for another graph.
            GraphManager::Ptr holder (graph);
            bool replaced = false;
            if (prepare)
            {
                auto* before = holder.get();
                if (! checkPaintingFilters (holder))
                    return false;
                // A different pointer after the check means that the dialog now works on another
                // graph. The flag makes createPreview render that one instead of using the target
                // pin's picture.
                replaced = holder.get() != before;
            }
            // Rendering waits while the dialog is open and comes back when it goes.
            RenderSuspendGuard suspension (true, true);
            PublishStyleDialog dialog;
            // Must come before setUp, which creates the preview and reads this flag while doing
            // so.
            dialog.setGraphIsWorkingCopy (replaced);
            dialog.setSize (PublishStyleDialog::width, PublishStyleDialog::height);
            {
                ScopedWaitCursor wait;
                setUp (dialog, holder.get(), replaced);
                dialog.showMiniGraph (graphEditor);
            }
            return runDialog (dialog, title);
        }
    }

    // Starts from no referenced style, so an existing style is replaced only when the user types
    // its name and confirms.
    bool publishStyle (OutputPin* targetPin, GraphManager* graph, GraphEditor* graphEditor)
    {
        return runForGraph (graph, graphEditor, TRANS ("Save Style"),
                            [targetPin] (PublishStyleDialog& d, GraphManager* g, bool) { d.setUp (targetPin, g, nullptr, nullptr, false); },
                            true);
    }

    bool updateStyle (GraphManager* graph, StyleDBGraphicsStyle* style, GraphEditor* graphEditor)
    {
        // The pin is looked up in g, the graph that runForGraph ends up with, so it belongs to the
        // right graph even if the check exchanged it.
        return runForGraph (graph, graphEditor, TRANS ("Save Style"),
                            [style] (PublishStyleDialog& d, GraphManager* g, bool)
                            {
                                juce::Uuid discarded;
                                d.setUp (resultOutput (g), g, style, &discarded, true);
                            },
                            true);
    }

    bool showStyleProperties (OutputPin* targetPin, GraphManager* graph, const juce::Uuid& styleId, juce::Uuid* styleIdOut,
                              GraphEditor* graphEditor)
    {
        StyleDBGraphicsStyle* style = nullptr;
        // A null id is a plain request for a new style and asks nothing. An id that is not in the
        // database needs the user's consent, after which style stays null and the save creates a
        // new style.
        if (! styleId.isNull())
        {
            style = StyleDB::getInstance()->findGraphicsStyle (styleId);
            if (style == nullptr
                 && ! showOkCancelBox (juce::MessageBoxIconType::WarningIcon, productName,
                                       TRANS ("The referenced style does not exist in the style database. Continue to create a new style?")))
                return false;
        }
        // The last argument skips the painting filter check, so the dialog works on the caller's
        // graph itself and never on an exchanged one.
        return runForGraph (graph, graphEditor, TRANS ("Style Properties"),
                            [=] (PublishStyleDialog& d, GraphManager* g, bool) { d.setUp (targetPin, g, style, styleIdOut, false); },
                            false);
    }

    bool editStyleProperties (OutputPin* targetPin, GraphManager* graph, const juce::Uuid& styleId, juce::Uuid* styleIdOut,
                              GraphEditor* graphEditor)
    {
        // Only a user style that exists is edited in update mode. A null id, an unknown id and a
        // shipped style all go to showStyleProperties, where a shipped style can be saved under a
        // new name.
        if (! styleId.isNull())
            if (auto* style = StyleDB::getInstance()->findGraphicsStyle (styleId); style != nullptr && ! style->isSystem())
            {
                const bool saved = updateStyle (graph, style, graphEditor);
                if (saved && styleIdOut != nullptr)
                    *styleIdOut = style->getUuid();
                return saved;
            }
        return showStyleProperties (targetPin, graph, styleId, styleIdOut, graphEditor);
    }
}
