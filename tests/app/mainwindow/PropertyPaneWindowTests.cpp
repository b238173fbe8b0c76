// The property pane in the real main window: it holds the page in the standard layout, the
// content component answers for it, and it docks at 1250 pixels and not at 1249.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "app/mainwindow/CommandIds.h"
#include "document/undo/ProjectLevelUndo.h"
#include "ui/properties/PropertyPage.h"
#include "ui/propertypane/PropertyPane.h"

namespace quill::test
{
    namespace
    {
        /** The window sized so that the standard layout is `width` pixels wide. */
        void sizeLayout (QuillMainWindow& w, StandardGUI& gui, int width)
        {
            w.setSize (w.getWidth() + width - gui.getWidth(), 900);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    }

    TEST_F (MainWindowTest, ThePropertyPaneHoldsThePageAndDocksFrom1250Pixels)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        auto& w = open();

        auto* pane = content().getPropertyPane();
        ASSERT_NE (nullptr, pane);
        EXPECT_EQ (pane, gui().getPropertyPane());
        EXPECT_EQ (pane->getPreviewViewport(), content().getPropertyPanePreviewViewport());
        EXPECT_EQ (gui().getPropertyPage(), &pane->getPage());
        EXPECT_EQ (juce::StringArray ({ "Projects", "Styles", "Properties + Preview" }), pane->getTabs().getTabNames());

        content().showPropertyPane();
        EXPECT_TRUE (pane->isPropertiesPageShown());
        EXPECT_TRUE (gui().getPropertyPage()->isShowing());

        sizeLayout (w, gui(), 1249);
        ASSERT_EQ (1249, gui().getWidth());
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (0, pane->getMode());
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ ("There is no enough space to dock the property panel to right edge.", dialogs.getCalls().back().message);

        sizeLayout (w, gui(), 1250);
        ASSERT_EQ (1250, gui().getWidth());
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (1, pane->getMode());
        EXPECT_TRUE (gui().getPropertyPage()->isShowing());
        EXPECT_GE (pane->getWidth(), 633);
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "propertypane-docked-1250");

        // Narrower: back in the tabs; wider: docked again, as the user left it.
        sizeLayout (w, gui(), 1200);
        EXPECT_EQ (0, pane->getMode());
        sizeLayout (w, gui(), 1300);
        EXPECT_EQ (1, pane->getMode());

        // The separate-panel command explodes it and puts it back.
        ASSERT_TRUE (isCommandActive (CommandIds::separatePanel));
        EXPECT_FALSE (isCommandActive (CommandIds::showStyleBrowser));
        content().invokeDirectly (CommandIds::separatePanel, false);
        EXPECT_TRUE (pane->isExploded());
        EXPECT_TRUE (isCommandActive (CommandIds::showStyleBrowser));
        EXPECT_EQ (3, pane->getFloatingWindows().size());
        // Without "floatwindowsondesktop" they float over the standard layout, which takes the
        // pane's column back.
        for (int i = 0; i < 3; ++i)
            pane->getFloatingWindows()[i]->setBounds (60 + 330 * i, 140 + 40 * i, 320, 420);
        // Which floating window's title draws active follows the keyboard focus, and another
        // program on the shared display can take the focus at any moment: the picture is taken
        // with the focus in the main window's own content, where every floating title is drawn
        // inactive whether this program is in front or not.
        EXPECT_TRUE (prepareForSnapshot (w));
        content().grabKeyboardFocus();
        auto anyFloatingActive = [pane]
        {
            for (auto* f : pane->getFloatingWindows())
                if (f->isActiveWindow())
                    return true;
            return false;
        };
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! anyFloatingActive(); }, 5000));
        movePointerOutOf (w);
        expectPicture (w, "mainwindow", "propertypane-exploded");
        content().invokeDirectly (CommandIds::separatePanel, false);
        EXPECT_FALSE (pane->isExploded());

        // Shut-down writes the pane's layout.
        content().saveLayouts();
        EXPECT_TRUE (AppSettings::contains ("layout.propertypane.mode"));
        EXPECT_TRUE (AppSettings::contains ("layout.propertypane.size"));
    }
}

#include "document/Object.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"

namespace quill::test
{
    // A node's "Properties" brings the pane's page forward, whichever tab the pane showed.
    TEST_F (MainWindowTest, ANodesPropertiesCommandShowsThePanesPropertyPage)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("node-properties.png", 40, 30).getFullPathName()), nullptr);
        content().setCurrentEditorTab (EditorTab::styleEditor);
        auto* pane = content().getPropertyPane();
        ASSERT_NE (nullptr, pane);
        pane->getTabs().setCurrentTabIndex (0);   // "Projects"
        ASSERT_FALSE (pane->isPropertiesPageShown());

        auto* editor = content().getGraphEditor();
        ASSERT_NE (nullptr, editor);
        auto* node = editor->findNodeForFilter (content().getActiveObject()->getGraphManager()->getSourceFilter());
        ASSERT_NE (nullptr, node);
        EXPECT_EQ (1, node->performCommand (6, nullptr));
        EXPECT_TRUE (pane->isPropertiesPageShown());

        // The node previews the tab asked for end here, not in a later test's window.
        auto* manager = RenderManager::getInstance();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem(); }, 20000));
    }
}

#include "filters/BuiltInFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/RenderExecutionThread.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/presets/Preset.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PresetViewer.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/PropertyContainer.h"

namespace quill::test
{
    namespace
    {
        /** A style of the user's own, saved into the database and its styles folder: the
            photograph through a hue, saturation and lightness change whose values the style
            offers as its properties. */
        StyleDBGraphicsStyle* saveHueStyle (StyleDB& db, Object& object)
        {
            auto* graph = object.getGraphManager();
            GenericFilter::Ptr hue;
            EXPECT_EQ (0, createFilter (11, &hue));
            if (hue == nullptr || graph->insertFilterAfter (graph->getSourceFilter(), 0, 0, hue.get(), hue->getName(), 1) != 0)
                return nullptr;
            juce::Array<Property*> properties;
            hue->getProperties (&properties, false);
            for (auto* p : properties)
                p->setExported (true);

            std::unique_ptr<juce::XmlElement> xml;
            FilterInfo info;
            info.name = "Hue Shift";
            if (createComplexFilterXml (*graph, xml, true, &info, nullptr) != 0 || xml == nullptr)
                return nullptr;
            auto* mine = db.addCategory (nullptr, "My Styles", nullptr);
            return db.saveStyle ("Hue Shift", "The photograph in other hues", mine, xml.get(), nullptr, nullptr, nullptr, nullptr, false);
        }

        /** The style's filter at those values saved as a preset (its file written into the styles
            folder), with a stored thumbnail of that hue. */
        void addHuePreset (StyleDB& db, StyleDBGraphicsStyle& style, const juce::String& name, int hue, int saturation)
        {
            GenericFilter::Ptr filter;
            auto factory = style.createStyleFactory();
            ASSERT_EQ (0, factory->createFilter (filter, nullptr));
            auto* complex = dynamic_cast<ComplexFilter*> (filter.get());
            ASSERT_NE (nullptr, complex);
            // A preset keeps the inner graph's values.
            auto* inner = complex->getInnerGraph();
            ASSERT_NE (nullptr, inner);
            GenericFilter* tone = nullptr;
            for (int i = 0; i < inner->getNumFilters(); ++i)
                if (inner->getFilter (i)->getTypeIndex() == 11)
                    tone = inner->getFilter (i);
            ASSERT_NE (nullptr, tone);
            for (auto [propertyName, value] : { std::pair<const char*, int> { "Hue", hue }, { "Saturation", saturation } })
            {
                auto* property = tone->getPropertyByName (propertyName);
                ASSERT_TRUE (property != nullptr && property->asIntProperty() != nullptr) << propertyName;
                property->asIntProperty()->setValue (value);
            }
            std::unique_ptr<juce::XmlElement> xml;
            ASSERT_EQ (0, complex->savePresetToXml (xml, name, 40));
            auto thumbnail = std::make_unique<XImage> (40, 30, false);
            thumbnail->getImage().clear (thumbnail->getBounds(), juce::Colour::fromHSV ((float) ((hue + 360) % 360) / 360.0f, 0.6f, 0.8f, 1.0f));
            Preset::Ptr record (new Preset (std::move (xml), name, std::move (thumbnail)));
            db.addPreset (record.get(), style.getUuid(), {});
        }
    }

    // A style with presets shows them in its container's viewer, here in the docked pane of a
    // 1250-pixel window, each thumbnail the style at that preset's values over the photograph.
    TEST_F (MainWindowTest, AStylesPresetsShowInItsContainerInTheDockedPane)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ASSERT_EQ (0, installBuiltInFilters());
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        auto& w = open();
        sizeLayout (w, gui(), 1250);
        sizeLayout (w, gui(), 1250);
        ASSERT_EQ (1250, gui().getWidth());
        auto* pane = content().getPropertyPane();
        ASSERT_NE (nullptr, pane);
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        ASSERT_EQ (1, pane->getMode());

        auto* object = content().openImage (writePhotoFile ("preset-photo.png", 150, 100).getFullPathName());
        ASSERT_NE (nullptr, object);
        auto* style = saveHueStyle (db, *object);
        ASSERT_NE (nullptr, style);
        struct { const char* name; int hue, saturation; } presets[] = {
            { "Sea", 75, 0 }, { "Moss", 90, 10 }, { "Rose", -60, 20 }, { "Dusk", -120, -20 }, { "Pale", 0, -80 },
            { "Vivid", 20, 80 }, { "Violet", 140, 30 } };
        for (auto& p : presets)
            addHuePreset (db, *style, p.name, p.hue, p.saturation);

        auto factory = style->createStyleFactory();
        content().applyStyle (factory.get());
        ASSERT_EQ (1, object->getNumLayers());
        ASSERT_EQ (1, object->getLayer (0)->getFilters().size()) << "the style replaced the layer's filters";
        auto* applied = dynamic_cast<ComplexFilter*> (object->getLayer (0)->getFilters()[0].get());
        ASSERT_NE (nullptr, applied);
        EXPECT_EQ (style->getUuid(), applied->getAppliedPresetOrStyleId());

        // The photograph in the compositing area, as after the guide's "Close".
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        content().renderPreview();

        // The page shows the style's container with its viewer of seven presets.
        content().showPropertyPane();
        auto& page = *gui().getPropertyPage();
        PropertyContainerPresetViewer* viewer = nullptr;
        for (int i = 0; i < page.getNumContainers(); ++i)
            if (auto* c = page.getContainer (i); c->getTarget() == applied && c->getHeader() != nullptr)
                viewer = c->getHeader()->getPresetViewer();
        ASSERT_NE (nullptr, viewer);
        EXPECT_TRUE (viewer->isShowing());
        EXPECT_EQ ("7 Presets", viewer->getInfoLabel().getText());
        if (! viewer->getTriangle().isOpen())
            viewer->getTriangle().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        ASSERT_TRUE (viewer->getTriangle().isOpen());
        ASSERT_EQ (7, viewer->getNumThumbnails());

        // Stored thumbnails first, then a live render of each preset a second after the viewer was built.
        auto& model = viewer->getModel();
        auto allRendered = [&]
        {
            for (int i = 0; i < model.size(); ++i)
                if (auto* r = model.findRenderer (model.getPreset (i)); r == nullptr || r->getState() != PropertyContainerPresetRenderer::finished)
                    return false;
            return true;
        };
        ASSERT_TRUE (runMessageLoopUntil (allRendered, 60000));
        auto* manager = RenderManager::getInstance();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning(); }, 60000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        // Each shows the live render over the photograph's gradient, no longer its one-colour stored picture.
        for (int i = 0; i < viewer->getNumThumbnails(); ++i)
        {
            auto shown = viewer->getThumbnail (i)->getImageCopy();
            ASSERT_NE (nullptr, shown) << i;
            const auto& image = shown->getImage();
            EXPECT_NE (image.getPixelAt (2, 2), image.getPixelAt (image.getWidth() - 3, image.getHeight() - 3)) << i;
        }

        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "propertypane-docked-presets");

        // The docked split and the preview panel's bar are kept with the window's layouts and
        // come back from them.
        auto* split = pane->getDockedSplitLayout();
        ASSERT_NE (nullptr, split);
        auto& preview = pane->getPreviewLayout();
        split->setItemPosition (1, split->getItemCurrentPosition (1) + 40);
        preview.setItemPosition (1, preview.getItemCurrentPosition (1) + 60);
        const int splitBar = split->getItemCurrentPosition (1), previewBar = preview.getItemCurrentPosition (1);
        content().saveLayouts();
        EXPECT_TRUE (AppSettings::getBool ("dockseparator.2.valid", false));
        EXPECT_FALSE (AppSettings::getBool ("dockseparator.2.isnull", true));
        EXPECT_EQ (splitBar, AppSettings::getInt ("dockseparator.1.position", -1));
        EXPECT_EQ (previewBar, AppSettings::getInt ("propertiespagelayout.1.position", -1));
        split->setItemPosition (1, splitBar + 80);
        preview.setItemPosition (1, previewBar - 90);
        content().restoreLayoutCurrentState();
        EXPECT_EQ (splitBar, split->getItemCurrentPosition (1));
        EXPECT_EQ (previewBar, preview.getItemCurrentPosition (1));
        EXPECT_EQ (previewBar + 5, page.getY()) << "laid out again";

        // Undocked, the split is written as missing.
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        ASSERT_EQ (0, pane->getMode());
        content().saveLayouts();
        EXPECT_TRUE (AppSettings::getBool ("dockseparator.0.isnull", false));
        window = nullptr;
        StyleDB::deleteInstance();
    }
}

#include "graph/RenderExecutionThread.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    TEST_F (MainWindowTest, TheClassicPanesPreviewShowsTheActiveObjectsPicture)
    {
        auto& w = open();
        content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::classicLayout));
        ASSERT_NE (content().openImage (writePhotoFile ("pane-preview-photo.png", 451, 300).getFullPathName()), nullptr);
        content().showPropertyPane();
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (preview, nullptr);
        ASSERT_TRUE (preview->isShowing());

        // The renders queued by the load and the tab switch run out.
        int calm = 0;
        ASSERT_TRUE (runMessageLoopUntil ([&]
        {
            const bool idle = ! preview->hasPendingRenders() && RenderManager::getInstance()->getQueuedRequests().empty()
                              && ! RenderExecutionThread::getInstance()->isRenderRunning();
            calm = idle ? calm + 1 : 0;
            return calm >= 10;
        }, 60000));
        auto picture = preview->copyPreviewImage();
        ASSERT_NE (picture, nullptr) << "the pane's preview has no picture";
        EXPECT_GT (picture->getWidth(), 0);
        // The photo's orange corner, not a blank area.
        const auto corner = juce::Colour (picture->getPixelWord (1, 1));
        EXPECT_GT (corner.getRed(), 150) << corner.toDisplayString (true);
        juce::ignoreUnused (w);
        expectPicture (*preview, "mainwindow", "classic-pane-preview", PictureBackground::none, 12);
    }
}
