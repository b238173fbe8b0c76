/*
 * Builds the main window's standard arrangement, keeps it sized and supplies its menu bar. The
 * constructor creates the tab pages, browsers and property pane and wires their callbacks to the
 * content component, while the building flag holds back all layout until the parts exist. After
 * that, window resizes and pane changes go through layOut, which places the tabs beside the
 * property column first, then the viewport above the browsers, then the two browsers side by side.
 * Each of these three steps has its own layout manager, in which item 1 is the splitter bar
 * between items 0 and 2. Teardown order matters, since the tabs own pages that other parts point
 * into.
 */
#include "app/mainwindow/StandardGUI.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/PaintingTab.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "shell/services/LanguageMgr.h"
#include "shell/widgets/AppCommandManager.h"
#include "document/Variation.h"
#include "document/Project.h"
#include "ui/properties/PropertyPage.h"
#include "ui/grapheditor/GraphEditorFrame.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/properties/PresetViewer.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"

namespace quill
{
    namespace
    {
        const juce::Colour tabColour (0xFFD3D3D3);
        // Shared by the whole process, not kept per window. The first effective resize counts as a
        // splitter toggle, so the item sizes are set from the splitters' collapsed state once.
        bool firstResizeInRun = true;

        // JUCE's TabbedComponent looks for this property when it drops a tab and deletes the page
        // that carries it.
        void markOwnedByTabs (juce::Component& c)
        {
            c.getProperties().set ("deleteByTabComp_", true);
        }
    }

    /** The "Style Editor" tab's page: the graph editor in its frame, filling the tab. */
    class StandardGUI::StyleEditorPage : public juce::Component
    {
    public:
        StyleEditorPage() : frame (editor)   { addAndMakeVisible (frame); }
        void resized() override
        {
            if (frame.getParentComponent() == this)   // not while the Compositing tab borrows it
                frame.setBounds (getLocalBounds());
        }

        // The editor must stay declared before the frame: the frame is constructed from it, and is
        // destroyed before it.
        GraphEditor editor;
        GraphEditorFrame frame;
    };

    /** What the "Objects" panel asks of the window's content. */
    class StandardGUI::ObjectBrowserHost : public IObjectBrowserHost
    {
    public:
        explicit ObjectBrowserHost (QuillContentComponent& c) : content (c) {}

        void setActiveObject (Object* object) override                 { content.setActiveObject (object); }
        void filesDropped (const juce::StringArray& files) override    { content.filesDropped (files); }
        void openEmptyImage() override
        {
            content.openImage ({}, true, TRANS ("New Image"));
            // The setting counts as true when it was never stored, so a new image opens the guide
            // until the user turns that off.
            if (AppSettings::getBool ("showqsgagain", true))
                if (auto* standard = content.getStandardGUI())
                    standard->getViewportFrame().setMode (ViewportFrame::guide);
        }
        bool showsAllProperties() const override                       { return false; }

    private:
        QuillContentComponent& content;
    };

    // These two getters are defined here because the header only forward-declares the page class,
    // so its members cannot be reached there.
    GraphEditor* StandardGUI::getGraphEditor() const noexcept            { return styleEditorPage != nullptr ? &styleEditorPage->editor : nullptr; }
    GraphEditorFrame* StandardGUI::getGraphEditorFrame() const noexcept  { return styleEditorPage != nullptr ? &styleEditorPage->frame : nullptr; }

    // While this runs, building is true and both resized and layOut return at once. They would
    // otherwise reach panes and splitters that are still null.
    StandardGUI::StandardGUI (QuillContentComponent& c) : content (c)
    {
        editorTabs = std::make_unique<EditorTabs> (content);
        addAndMakeVisible (*editorTabs);

        // The raw pointer is handed over to the tabs below, which delete the page. The areas added
        // to it are members of this class and must be taken out again before that happens.
        compositing = new ContainerComponent();
        compositing->addAndMakeVisible (viewportArea);
        compositing->addAndMakeVisible (objectBrowserArea);
        compositing->addAndMakeVisible (layerBrowserArea);

        setDefaultLayout1();
        splitter1 = std::make_unique<Splitter> (&layout1, 1, true, 1, &content);
        addAndMakeVisible (*splitter1);

        auto* styleEditor = new StyleEditorPage();
        styleEditorPage = styleEditor;
        auto* painting = new PaintingTab();
        paintingTab = painting;
        // The content component hears of every painting change and paints the canvas under it.
        painting->getEditor().addChangeListener (&content);
        painting->getEditor().setCanvasInfo (&content);
        painting->getEditor().readSettings();
        auto* batch = new BatchProcessingPanel();
        for (auto* page : { (juce::Component*) compositing, (juce::Component*) styleEditor,
                            (juce::Component*) painting, (juce::Component*) batch })
            markOwnedByTabs (*page);

        editorTabs->addTab (TRANS ("Compositing"), tabColour, compositing, true);
        editorTabs->addTab (TRANS ("Style Editor"), tabColour, styleEditor, true);
        editorTabs->addTab (juce::String ("  {0}  ").replace ("{0}", TRANS ("Freehand Painting")), tabColour, painting, true);
        // Only a page given to addTab gets an owner. In plug-in mode the batch page has no tab, so
        // it is deleted here and batchPanel stays null.
        if (! isPluginMode())
        {
            editorTabs->addTab (TRANS ("Batch Processing"), tabColour, batch, true);
            batchPanel = batch;
        }
        else
            delete batch;

        setDefaultLayout2();
        splitter2 = std::make_unique<Splitter> (&layout2, 1, false, 2, &content);
        compositing->addAndMakeVisible (*splitter2);
        setDefaultLayout3();
        splitter3 = std::make_unique<UnfoldableSplitter> (&layout3, 1, true, 4, &content);
        // Added hidden: only the advanced layout has two browsers to separate, and layOutAreas
        // shows the bar then.
        compositing->addChildComponent (*splitter3);

        addAndMakeVisible (propertyPaneArea);
        presetPanel = std::make_unique<PresetPanel>();
        addChildComponent (*presetPanel);
        // Borrowed from the content component, so it is never deleted here; the layer browser, the
        // pane and the graph editor all work on this one page.
        propertyPage = &content.getSharedPropertyPage();
        layerBrowser = std::make_unique<LayerBrowser>();
        layerBrowser->setPropertyPage (propertyPage);
        layerBrowserArea.addAndMakeVisible (*layerBrowser);
        // The painting editor of the Freehand Painting tab, as the layer commands see it.
        layerBrowser->paintingEditTarget = [this]() -> juce::ReferenceCountedObject*
        {
            auto* editor = getPaintingEditor();
            return editor != nullptr ? editor->getEditTarget() : nullptr;
        };
        layerBrowser->closePaintingSession = [this]
        {
            if (auto* editor = getPaintingEditor())
                editor->closeSession();
        };
        // Picking another layer outside the painting tab ends what the painting editor edits.
        layerBrowser->layerSelectionChanged = [this] (int, int)
        {
            if (editorTabs->getCurrentContentComponent() != paintingTab)
                if (auto* editor = getPaintingEditor())
                    editor->closeSession();
        };
        layerBrowser->saveCurrentStyle = [this] { content.runSaveCurrentStyle(); };
        layerBrowser->updateLastLoadedStyle = [this] { content.updateLastLoadedStyle(); };
        // Asked of the content itself: it is in the role slots only once it is built.
        layerBrowser->getList().setAcceptedFileExtensions (content.getImageFileFilters (ImageFileTypeFlags::loadImage, true, nullptr, false));
        layerBrowser->openDroppedFiles = [this] (const juce::StringArray& files) { content.filesDropped (files); };
        layerBrowser->watchViewport (content.getViewport2D());
        // A graph change reloads the style editor only while its tab is in front.
        layerBrowser->onGraphChanged = [this]
        {
            if (editorTabs->getCurrentTab() == EditorTab::styleEditor)
                content.onSelectStyleEditor (true, true, false);
        };
        objectBrowserHost = std::make_unique<ObjectBrowserHost> (content);
        objectBrowser = std::make_unique<ObjectBrowser> (objectBrowserHost.get());
        // The content is in the role slots only after the layout is built: the types come from the content.
        objectBrowser->getList().setAcceptedFileExtensions (content.getImageFileFilters (ImageFileTypeFlags::loadImage, true, nullptr, false));
        objectBrowser->watchViewport (content.getViewport2D());
        objectBrowserArea.addAndMakeVisible (*objectBrowser);
        // The styles tab shows the style browser frame once it is first shown; the content
        // component applies what the user double-clicks there.
        propertyPane = std::make_unique<PropertyPane> (content, *this, presetPanel.get(), propertyPage,
                                                       [this]() -> std::unique_ptr<juce::Component>
                                                       {
                                                           auto frame = std::make_unique<StyleBrowserFrame> (96);
                                                           frame->addStyleBrowserCallbacks (&content);
                                                           return frame;
                                                       });
        propertyPaneArea.addAndMakeVisible (*propertyPane);
        // The pane now refers to the editor inside the style page, which is why the destructor
        // drops the pane before the tabs.
        propertyPane->connectPreviewToGraphEditor (&styleEditorPage->editor, true);
        propertyPane->addLayoutListener (this);
        styleEditorPage->editor.setPropertyPage (propertyPage);
        styleEditorPage->editor.addListener (propertyPage);
        styleEditorPage->editor.onSaveStyle = [this] (bool saveAs) { content.saveStyleFromEditor (saveAs); };

        guideVisible = AppSettings::getBool ("composingguidevisible", true);
        viewportArea.getHelpSurface().onFilesDropped = [this] (const juce::StringArray& files)
        {
            content.filesDropped (files);
        };
        // From here on layouts take effect, as soon as the content component has finished its own
        // construction.
        building = false;
        viewportArea.setHelpModeAuto();
    }

    StandardGUI::~StandardGUI()
    {
        // The tabs delete their pages; the areas and splitters inside the compositing page are ours.
        compositing->removeAllChildren();
        // The browsers go while the tabs and the painting page still exist, because the layer
        // browser's callbacks reach into both.
        objectBrowser = nullptr;
        layerBrowser = nullptr;
        // Floating windows are saved and closed while the pane that manages them is still there.
        if (propertyPane != nullptr)
            propertyPane->saveAndCloseFloatingWindows();
        propertyPane = nullptr;
        propertyPage = nullptr;
        // The painting editor is no longer offered while its page goes: a painted filter it
        // lets go of asks for it from its destructor.
        paintingTab = nullptr;
        // Deletes the pages, so styleEditorPage and batchPanel must not be followed after this
        // line.
        editorTabs = nullptr;
    }

    // Null once teardown has cleared paintingTab, so callers have to test the result.
    BitmapEditorControl* StandardGUI::getPaintingEditor() const noexcept
    {
        return paintingTab != nullptr ? &paintingTab->getEditor() : nullptr;
    }

    // Sizes are minimum, maximum and preferred; positive values are pixels and negative ones a
    // share of the total. In a window 1600 wide the tabs may take 600 to 1440 and prefer 1056,
    // while the property column may take 380 to 1120 and prefers 380.
    void StandardGUI::setDefaultLayout1()
    {
        layout1.setItemLayout (0, 600, -0.9, -0.66);
        layout1.setItemLayout (1, barThickness, barThickness, barThickness);
        layout1.setItemLayout (2, 380, -0.7, 380);
    }

    // In an area 900 high the viewport may take 270 to 810 and prefers 594, and the browsers may
    // take 100 to 630 and prefer 297. With the 8 pixel bar the preferred sizes add up to 899.
    void StandardGUI::setDefaultLayout2()
    {
        layout2.setItemLayout (0, -0.3, -0.9, -0.66);
        layout2.setItemLayout (1, barThickness, barThickness, barThickness);
        layout2.setItemLayout (2, 100, -0.7, -0.33);
    }

    // Minimum, maximum and preferred are the same half, so the two browsers ask for equal widths
    // at every size.
    void StandardGUI::setDefaultLayout3()
    {
        layout3.setItemLayout (0, -0.5, -0.5, -0.5);
        layout3.setItemLayout (1, 4, 4, 4);
        layout3.setItemLayout (2, -0.5, -0.5, -0.5);
    }

    // The flags matter only together with splitterToggled, when they choose whose item sizes are
    // set anew. With 0 and false the current item sizes are simply applied.
    void StandardGUI::layOut (int flags, bool splitterToggled)
    {
        if (building || content.isConstructing())
            return;

        layOutAreas (flags, splitterToggled);

        // This has to follow layOutAreas, which makes the browsers and bars visible again and
        // would otherwise lay them over the borrowed graph editor.
        if (graphEditorInCompositing)
        {
            for (auto* c : { (juce::Component*) &viewportArea, (juce::Component*) &objectBrowserArea, (juce::Component*) &layerBrowserArea,
                             (juce::Component*) splitter2.get(), (juce::Component*) splitter3.get() })
                c->setVisible (false);
            styleEditorPage->frame.setBounds (compositing->getLocalBounds());
        }
    }

    void StandardGUI::showGraphEditorInCompositingArea()
    {
        if (styleEditorPage == nullptr || graphEditorInCompositing)
            return;
        // Set before the layout call, because layOut tests it to hide the other parts and size the
        // frame.
        graphEditorInCompositing = true;
        // Adding the frame here takes it off the style page, whose resized then leaves its bounds
        // alone.
        compositing->addAndMakeVisible (styleEditorPage->frame);
        styleEditorPage->editor.setVisible (true);
        layOut (1 | 2, false);
    }

    void StandardGUI::restoreCompositingArea()
    {
        if (! graphEditorInCompositing)
            return;
        graphEditorInCompositing = false;
        styleEditorPage->addAndMakeVisible (styleEditorPage->frame);
        // Called by hand: the page itself may not have changed size, in which case JUCE would send
        // no resize and the frame would keep the compositing area's bounds.
        styleEditorPage->resized();
        // layOutAreas shows the browsers and bars again but never touches the viewport's
        // visibility, so that is restored here.
        viewportArea.setVisible (true);
        layOut (1 | 2, false);
    }

    // Works from the outside in: the property column, then the viewport and browsers, then the
    // split between the browsers. Each step reads bounds that the one before has set.
    void StandardGUI::layOutAreas (int flags, bool splitterToggled)
    {

        const int width = getWidth();
        if (splitterToggled && (flags & 1) != 0)
        {
            if (splitter1->isCollapsed())
            {
                // The column's sizes are stored before they are overwritten with zero; expanding
                // the splitter reads them back.
                splitter1->rememberItem (2);
                layout1.setItemLayout (0, 600, -1.0, -1.0);
                layout1.setItemLayout (1, barThickness, barThickness, barThickness);
                layout1.setItemLayout (2, 0, 0, 0);
            }
            else if (splitter1->remembers (2))
            {
                const auto s = splitter1->getRemembered (2);
                // Gives the tabs what the remembered column leaves. At width 1600 with a
                // remembered size of 420 that is 1600 - 8 - 420 = 1172. At width 900 it is only
                // 472, so the tabs' minimum drops from 600 to 472 as well.
                const int w = width - barThickness - s.size;
                layout1.setItemLayout (0, juce::jmin (w, 600), -0.9, w);
                layout1.setItemLayout (1, barThickness, barThickness, barThickness);
                layout1.setItemLayout (2, juce::jmax (380.0, s.minimum), -0.7, juce::jmax (380.0, s.preferred));
                // Used once, so that a later expansion cannot bring back an outdated width.
                splitter1->forget (2);
            }
            else
            {
                // Nothing was remembered, as when the first resize finds the splitter open: the
                // column gets 380 and the tabs prefer the rest, 1212 of 1600.
                layout1.setItemLayout (0, 600, -0.9, width - barThickness - 380);
                layout1.setItemLayout (1, barThickness, barThickness, barThickness);
                layout1.setItemLayout (2, 380, -0.7, 380);
            }
        }

        juce::Component* row[] = { editorTabs.get(), splitter1.get(), &propertyPaneArea };
        // The row starts 3 pixels down and is that much shorter, which leaves a thin strip free at
        // the top.
        layout1.layOutComponents (row, 3, 0, 3, width, getHeight() - 3, false, true);
        // The property area does not size its children itself, unlike the two browser areas, so
        // the pane is fitted by hand before it is asked to dock.
        propertyPane->setBounds (propertyPaneArea.getLocalBounds());
        propertyPane->autoDock (getLocalBounds());

        // Replaces the legacy bit with the classic one and keeps the others: mode 5 becomes (5 &
        // ~4) | 8 = 9.
        if ((layoutMode & modeLegacy) != 0)
            layoutMode = (layoutMode & ~modeLegacy) | modeClassic;

        // Classic wins when both bits are set, so mode 24 counts as classic. With neither bit only
        // the outer row has been laid out and the method ends.
        const bool classic = (layoutMode & modeClassic) != 0;
        const bool advanced = ! classic && (layoutMode & modeAdvanced) != 0;
        if (! classic && ! advanced)
            return;

        objectBrowserArea.setVisible (advanced);
        layerBrowserArea.setVisible (true);
        splitter3->setVisible (advanced);
        // The visibility above is brought up to date for every tab, but the inner areas are
        // measured only while their tab is in front.
        if (editorTabs->getCurrentTab() != EditorTab::compositing)
            return;

        if (splitterToggled && (flags & 2) != 0)
        {
            if (splitter2->isCollapsed())
            {
                layout2.setItemLayout (0, -0.3, -1.0, -1.0);
                layout2.setItemLayout (2, 0, 0, 0);
            }
            else
            {
                // Unlike the property column, this splitter keeps no memory here: expanding it
                // returns to the same sizes as setDefaultLayout2.
                layout2.setItemLayout (0, -0.3, -0.9, -0.66);
                layout2.setItemLayout (2, 100, -0.7, -0.33);
            }
            layout2.setItemLayout (1, barThickness, barThickness, barThickness);
        }

        const int areaWidth = editorTabs->getWidth();
        // The page's size is worked out from the tabs less the tab bar: tabs 900 high with a bar
        // of 30 leave 870.
        const int areaHeight = editorTabs->getHeight() - editorTabs->getTabBarDepth();
        // In the advanced layout the object browser's area stands in for the whole browser row; it
        // is narrowed further down to share that row with the layer browser.
        juce::Component* column[] = { &viewportArea, splitter2.get(), advanced ? (juce::Component*) &objectBrowserArea
                                                                              : (juce::Component*) &layerBrowserArea };
        layout2.layOutComponents (column, 3, 0, 0, areaWidth, areaHeight, true, true);
        splitter2->setVisible (true);

        if (advanced)
        {
            juce::Component* browsers[] = { &objectBrowserArea, splitter3.get(), &layerBrowserArea };
            // Takes its top and height from the object browser's area, so it depends on the column
            // layout having just placed that area.
            layout3.layOutComponents (browsers, 3, 0, objectBrowserArea.getY(), viewportArea.getWidth() - 5,
                                      objectBrowserArea.getHeight(), false, true);
        }
    }

    void StandardGUI::resized()
    {
        if (building)
            return;
        // Both splitters are named, but their item sizes are set anew only on the first effective
        // call.
        layOut (1 | 2, firstResizeInRun);
        firstResizeInRun = false;
    }

    //==============================================================================
    double StandardGUI::getPaneColumnMinimum() const
    {
        // The zeros are what comes back if item 2 has no layout yet, because getItemLayout then
        // leaves its arguments untouched.
        double minimum = 0, maximum = 0, preferred = 0;
        const_cast<juce::StretchableLayoutManager&> (layout1).getItemLayout (2, minimum, maximum, preferred);
        return minimum;
    }

    void StandardGUI::setPaneColumn (double minimum, double preferred)
    {
        // The maximum stays at 70 percent of the width whatever the caller asks for. The flags of
        // 0 below keep layOut from replacing these sizes.
        layout1.setItemLayout (2, minimum, -0.7, preferred);
        layOut (0, false);
    }

    double StandardGUI::getPaneColumnProportion() const
    {
        // JUCE gives this as a negative share: a column of 400 in a width of 1600 yields -0.25, a
        // form that setItemLayout accepts as a size.
        return const_cast<juce::StretchableLayoutManager&> (layout1).getItemCurrentRelativeSize (2);
    }

    void StandardGUI::paneExplodedChanged (bool exploded)
    {
        // An exploded pane leaves its column to the editor tabs.
        if (exploded)
        {
            layout1.setItemLayout (0, 600, -1.0, -1.0);
            layout1.setItemLayout (2, 0, 0, 0);
        }
        else
        {
            // The column returns with its default sizes, not with those it had before the pane was
            // exploded.
            setDefaultLayout1();
        }
        splitter1->setVisible (! exploded);
        propertyPaneArea.setVisible (! exploded);
        layOut (0, false);
    }

    void StandardGUI::layoutChanged (PropertyPane* pane)
    {
        double minimum = 0, maximum = 0, preferred = 0;
        layout1.getItemLayout (2, minimum, maximum, preferred);
        // The preferred width is raised to the pane's minimum but never lowered: with a minimum of
        // 450, a preferred 380 becomes 450 and a preferred 500 stays. A preferred share is
        // negative, so the minimum replaces it.
        layout1.setItemLayout (2, pane->getMinimumWidth(), maximum, juce::jmax (preferred, (double) pane->getMinimumWidth()));
        layOut (0, false);
    }

    juce::Component* StandardGUI::getFloatingWindowParent()
    {
        // With the desktop setting on, the floating windows get no parent component; by default
        // they live inside this one.
        return AppSettings::getBool ("floatwindowsondesktop", false) ? nullptr : this;
    }

    //==============================================================================
    juce::StringArray StandardGUI::getMenuBarNames()
    {
        // The order is tied to the case numbers in getMenuForIndex: "Layers" is entry 3 and is
        // filled by case 3. Moving a name means moving its case too.
        return { TRANS ("File"), TRANS ("Edit"), TRANS ("Objects"), TRANS ("Layers"),
                 TRANS ("Styles"), TRANS ("Render"), TRANS ("Options"), TRANS ("Help") };
    }

    // Builds the menu afresh on each request, so the mode, tab, project and language tests below
    // reflect the state at that moment. An unknown index gives an empty menu.
    juce::PopupMenu StandardGUI::getMenuForIndex (int index, const juce::String&)
    {
        juce::PopupMenu menu;
        auto* commands = AppCommandManager::get();
        if (commands == nullptr)
            return menu;
        // The command manager supplies the text, state and action of these entries, so
        // menuItemSelected has no branch for them.
        auto add = [&] (int id) { menu.addCommandItem (commands, id); };
        using namespace CommandIds;

        switch (index)
        {
            case 0:
            {
                add (loadImage);
                const auto& recent = QuillContentComponent::getRecentImages();
                if (recent.getNumFiles() > 0 && ! isPluginMode()
                     && (content.getLayoutMode() == QuillContentComponent::LayoutMode::simple || getCurrentTab() == EditorTab::compositing))
                {
                    juce::PopupMenu files;
                    // Stops at the end of the reserved id range as well as at the end of the list.
                    // A range of 100 to 109, for example, would allow ten entries, with i from 0
                    // to 9.
                    for (int i = 0; i < recent.getNumFiles() && i <= lastRecentImage - firstRecentImage; ++i)
                        recent.addMenuItem (files, firstRecentImage, i, false);
                    menu.addSubMenu (TRANS ("Recent Images"), files);
                }
                add (save);
                menu.addSeparator();
                add (newProject);
                add (openProject);
                menu.addSeparator();
                add (stock);
                menu.addSeparator();
                if (isPluginMode())
                {
                    add (pluginApply);
                    add (pluginApplyAndExit);
                    add (pluginCancel);
                    menu.addSeparator();
                }
                add (juce::StandardApplicationCommandIDs::quit);
                break;
            }
            case 1:
                add (undo); add (redo); add (undoHistory);
                menu.addSeparator();
                add (copy); add (paste);
                break;
            case 2:
                add (newImage); add (loadImage); add (newTextObject); add (bringObjectForward);
                add (sendObjectBackward); add (duplicateObject); add (deleteObject);
                menu.addSeparator();
                add (compositingGuide);
                if (! isPluginMode())
                {
                    menu.addSeparator();
                    add (resizeObject);
                }
                break;
            case 3:
                add (bringLayerForward); add (sendLayerBackward); add (duplicateLayer);
                add (flattenLayers); add (deleteLayer);
                break;
            case 4:
            {
                add (saveCurrentStyle);
                add (updateStyle);
                auto* project = content.getProject();
                auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
                // Offered only when the current variation holds at least one object.
                if (variation != nullptr && variation->getNumObjects() > 0)
                    add (autoArrange);
                add (installStyles); add (brushManager); add (paletteManager);
                menu.addSeparator();
                add (mergeStyleDatabase);
                break;
            }
            case 5:
                add (render); add (renderSettings);
                break;
            case 6:
            {
                add (simpleLayout); add (classicLayout); add (advancedLayout);
                menu.addSeparator();
                add (preferences);
                menu.addSeparator();
                add (compositingGuideVisible);
                menu.addSeparator();
                auto& languages = *LanguageMgr::getInstance();
                const int current = languages.getCurrentLanguage().id;
                // The current language is left out. The others carry their language id as an
                // offset from firstLanguage, which menuItemSelected subtracts again.
                for (const auto& l : languages.getEntries())
                    if (l.id != current)
                        menu.addItem (firstLanguage + l.id, l.englishName + " / " + l.nativeName, true, false);
                menu.addSeparator();
                add (separatePanel); add (showStyleBrowser); add (showProperties); add (showProjectBrowser);
                break;
            }
            case 7:
                add (quickStartGuide); add (tutorials); add (webSite);
                menu.addSeparator();
                add (copyPriorData); add (showDataFolder);
                menu.addSeparator();
                add (checkForUpdates); add (releaseNotes); add (about);
                menu.addSeparator();
                break;
            default:
                break;
        }
        return menu;
    }

    // Handles the plain entries, recent images and languages, by turning the id back into an
    // offset: firstLanguage + 3 selects language 3. Ids outside both ranges are ignored.
    void StandardGUI::menuItemSelected (int id, int)
    {
        if (id >= CommandIds::firstRecentImage && id <= CommandIds::lastRecentImage)
            content.openRecentImage (id - CommandIds::firstRecentImage);
        else if (id >= CommandIds::firstLanguage && id <= CommandIds::lastLanguage)
            LanguageMgr::getInstance()->changeLanguage (id - CommandIds::firstLanguage);
    }
}
