// Screenshots of the main window under the virtual display, texts in the pinned typeface.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "document/undo/ProjectLevelUndo.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "app/mainwindow/CommandIds.h"
#include "document/Object.h"
#include "filters/BuiltInFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/SourceFilterNode.h"
#include "brushes/library/BrushCatalog.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "colour/widgets/ChooseColorPalette.h"
#include "painting/BitmapEditorControl.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"

namespace quill::test
{
    namespace
    {
        juce::File writeTestPhoto()
        {
            juce::Image image (juce::Image::RGB, 64, 48, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::darkcyan);
            auto file = testTempFolder().getChildFile ("screenshot-photo.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }
    }

    TEST_F (MainWindowTest, StandardLayoutOnEachTab)
    {
        // Undo shows greyed out with nothing to undo, whatever earlier tests of this process left.
        ProjectLevelUndo::getInstance()->clearHistory();
        // The brush catalogue as start-up loads it: the painting tab shows the first brush.
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();
        auto& w = open();
        ASSERT_NE (content().openImage (writeTestPhoto().getFullPathName()), nullptr);   // the painting tab needs one
        const char* names[] = { "tab0-compositing", "tab1-style-editor", "tab2-freehand-painting", "tab3-batch" };
        for (int tab = 0; tab < 4; ++tab)
        {
            gui().getEditorTabs().setCurrentTabIndex (tab);
            ASSERT_EQ (gui().getCurrentTab(), editorTabAt (tab));
            if (editorTabAt (tab) == EditorTab::styleEditor)
            {
                waitForRenders();   // the style editor's node previews
                // The nodes ask for their pictures after the first renders: idle for half a
                // second means every picture has arrived.
                int calm = 0;
                EXPECT_TRUE (runMessageLoopUntil ([&calm]
                {
                    const bool idle = RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning();
                    calm = idle ? calm + 1 : 0;
                    return calm >= 100;
                }, 30000));
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }
            if (editorTabAt (tab) == EditorTab::batchProcessing)
            {
                // The batch tab's first editor takes the focus when first painted; its caret blinks.
                snapshotActiveWindow (w);
                juce::Component::unfocusAllComponents();
            }
            expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", names[tab]);
        }
    }

    TEST_F (MainWindowTest, PaintingTabWithItsThreePalettes)
    {
        const ScopedBrushPainterTools painters;   // as start-up installs them: the paint tool's groups show
        ProjectLevelUndo::getInstance()->clearHistory();
        BrushCatalog::resetForTesting();
        BrushCatalog::getInstance()->load();
        // Where the palettes were left: inside the main window, the colour chooser partly off screen.
        AppSettings::set ("brushproperties.x", 640);
        AppSettings::set ("brushproperties.y", 60);
        for (auto [key, value] : { std::pair { "x", 40 }, std::pair { "y", 300 }, std::pair { "w", 434 }, std::pair { "h", 270 } })
            AppSettings::set (juce::String ("bitmapeditor.brushpalette.") + key, value);
        for (auto [key, value] : { std::pair { "x", 150 }, std::pair { "y", 5000 }, std::pair { "w", 490 }, std::pair { "h", 362 } })
            AppSettings::set (juce::String ("bitmapeditor.colorchooser.") + key, value);
        AppSettings::set ("bitmapeditor.numpalettes", 3);
        for (auto [n, kind] : { std::pair { 0, 3 }, std::pair { 1, 2 }, std::pair { 2, 1 } })
            AppSettings::set ("bitmapeditor.palette_[" + juce::String (n) + "]", kind);

        auto& w = open();
        ASSERT_NE (content().openImage (writeTestPhoto().getFullPathName()), nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);   // the saved layout opens, back to front
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        auto* brushes = control->getBrushPaletteWindow();
        auto* chooser = control->getColourChooserWindow();
        ASSERT_NE (control->getBrushPropertiesPalette(), nullptr);
        ASSERT_NE (brushes, nullptr);
        ASSERT_NE (chooser, nullptr);
        auto& properties = control->getBrushPropertiesPalette()->getWindow();
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        EXPECT_EQ (chooser->getBottom(), area.getBottom());   // clamped into the work area
        EXPECT_EQ (properties.getPosition(), juce::Point<int> (640, 60));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        // The desktop as it looks: the window, then the palettes back to front at their places.
        juce::Component* palettes[] = { chooser, brushes, &properties };
        auto whole = w.getScreenBounds();
        for (auto* palette : palettes)
            whole = whole.getUnion (palette->getScreenBounds());
        juce::Image shot (juce::Image::RGB, whole.getWidth(), whole.getHeight(), true);
        {
            juce::Graphics g (shot);
            g.fillAll (juce::Colours::darkslategrey);
            g.drawImageAt (snapshotActiveWindow (w), w.getScreenX() - whole.getX(), w.getScreenY() - whole.getY());
            for (auto* palette : palettes)
                g.drawImageAt (paintOverWhite (*palette), palette->getScreenX() - whole.getX(), palette->getScreenY() - whole.getY());
        }
        expectMatchesGolden (XImage (shot), "mainwindow", "tab2-with-palettes", 3);
        control->closePalettes();
    }

    TEST_F (MainWindowTest, OpenFileMenu)
    {
        auto& w = open();
        // The menu's items read their commands' states through the active window, and nothing
        // runs the message loop between opening the menu and painting it: no pointer reaches it.
        ASSERT_TRUE (activateWindow (w));
        auto menu = gui().getMenuForIndex (0, "File");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ w.getScreenX() + 10, w.getScreenY() + 40, 1, 1 }));
        auto* menuWindow = findOpenMenu (w);
        ASSERT_NE (menuWindow, nullptr);
        const XImage shot (paintOverWhite (*menuWindow));
        juce::PopupMenu::dismissAllActiveMenus();
        expectMatchesGolden (shot, "mainwindow", "file-menu");
    }

    namespace
    {
        /** A small made-up photograph: a sky over a ground, with a sun or a tree on it. */
        juce::File writeScenePhoto (const juce::String& name, juce::Colour sky, juce::Colour ground, bool sun)
        {
            juce::Image image (juce::Image::RGB, 120, 80, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (sky.brighter (0.4f), 0, 0, sky, 0, 50, false));
            g.fillRect (0, 0, 120, 50);
            g.setColour (ground);
            g.fillRect (0, 50, 120, 30);
            g.setColour (sun ? juce::Colours::yellow : juce::Colours::darkgreen);
            if (sun)
                g.fillEllipse (78, 10, 24, 24);
            else
                g.fillEllipse (30, 14, 36, 44);
            auto file = testTempFolder().getChildFile (name);
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::JPEGImageFormat().writeImageToStream (image, out);
            return file;
        }
    }

    TEST_F (MainWindowTest, RecentImagesSubmenuShowsTheThumbnails)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& recent = QuillContentComponent::getRecentImages();
        recent.clear();
        auto& w = open();
        for (const auto& photo : { writeScenePhoto ("beach.jpg", juce::Colours::skyblue, juce::Colours::sandybrown, true),
                                   writeScenePhoto ("forest.jpg", juce::Colours::lightblue, juce::Colours::olivedrab, false),
                                   writeScenePhoto ("harbour.jpg", juce::Colours::orange, juce::Colours::steelblue, true) })
            ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        ASSERT_EQ (3, recent.getNumFiles());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (recent.getThumbnailFile (recent.getFile (i)).existsAsFile()) << i;
        waitForRenders();   // the layer panel's thumbnail of the last photo arrives first, whatever the machine's load

        const auto windowShot = snapshotActiveWindow (w);
        ASSERT_TRUE (activateWindow (w));
        auto menu = gui().getMenuForIndex (0, "File");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ w.getScreenX() + 10, w.getScreenY() + 40, 1, 1 }));
        auto* fileMenu = findOpenMenu (w);
        ASSERT_NE (fileMenu, nullptr);

        // Down to "Recent Images" (the second item) and open it, as the keys would.
        fileMenu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        fileMenu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        fileMenu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        juce::Component* subMenu = nullptr;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != &w && c != fileMenu && c->isShowing() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
                subMenu = c;
        ASSERT_NE (subMenu, nullptr);

        // The window with both menus where they stand on the screen.
        juce::Image shot (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
        {
            juce::Graphics g (shot);
            g.drawImageAt (windowShot, 0, 0);
            for (auto* m : { fileMenu, subMenu })
                g.drawImageAt (paintOverWhite (*m), m->getScreenX() - w.getScreenX(), m->getScreenY() - w.getScreenY());
        }
        juce::PopupMenu::dismissAllActiveMenus();

        // Three items, newest first, each with its picture.
        const auto fileItems = gui().getMenuForIndex (0, "File");
        juce::PopupMenu::MenuItemIterator it (fileItems);
        it.next();
        it.next();
        ASSERT_NE (nullptr, it.getItem().subMenu);
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator r (*it.getItem().subMenu); r.next();)
        {
            names.add (r.getItem().text);
            EXPECT_NE (nullptr, r.getItem().image) << r.getItem().text;
        }
        EXPECT_EQ (juce::StringArray ({ "harbour.jpg", "forest.jpg", "beach.jpg" }), names);
        expectMatchesGolden (XImage (shot), "mainwindow", "recent-images-menu");
    }

    TEST_F (MainWindowTest, StyleEditorShowsThePhotosThreeFilterStyle)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ASSERT_EQ (0, installBuiltInFilters());
        auto& w = open();
        ASSERT_NE (content().openImage (writePhotoFile ("style-editor-photo.png", 96, 64).getFullPathName()), nullptr);
        auto* graph = content().getActiveObject()->getGraphManager();
        GenericFilter* previous = graph->getSourceFilter();
        for (int type : { 10, 12, 2 })   // Brightness Contrast, Blur, Invert in a chain
        {
            GenericFilter::Ptr f;
            ASSERT_EQ (0, createFilter (type, &f));
            ASSERT_EQ (0, graph->insertFilterAfter (previous, 0, 0, f.get(), f->getName(), 1));
            previous = f.get();
        }
        EXPECT_FALSE (isCommandActive (CommandIds::autoArrange));
        gui().getEditorTabs().setCurrentTab (EditorTab::styleEditor);
        auto* editor = content().getGraphEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getNumNodes(), 5);
        EXPECT_TRUE (editor->isShowing());
        EXPECT_TRUE (editor->getSourceColumn()[0]->isSelected());
        EXPECT_TRUE (isCommandActive (CommandIds::autoArrange));
        waitForRenders();
        // The queue can be empty before the nodes ask for their pictures, and a node's picture
        // exists before its pixels arrive: wait until every filter node's picture is filled.
        auto picturesFilled = [editor]
        {
            for (int i = 0; i < editor->getNumNodes(); ++i)
                if (auto* node = editor->getNode (i); node->getFilter() != nullptr && node->getFilter()->getKind() == GenericFilter::filterKind)
                {
                    const auto picture = node->getPreviewImage();
                    if (! picture.isValid() || picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2).getAlpha() == 0)
                        return false;
                }
            return true;
        };
        EXPECT_TRUE (runMessageLoopUntil (picturesFilled, 20000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        // Every node shows its pin's picture of the 96 x 64 photo, not the square warning picture.
        for (int i = 0; i < editor->getNumNodes(); ++i)
            if (auto* node = editor->getNode (i); node->getFilter() != nullptr && node->getFilter()->getKind() == GenericFilter::filterKind)
            {
                const auto picture = node->getPreviewImage();
                ASSERT_TRUE (picture.isValid()) << node->getFilter()->getName();
                EXPECT_NE (picture.getWidth(), picture.getHeight()) << node->getFilter()->getName();
            }
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "style-editor-three-filters");
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, AClosedMenuHasTheWindowUnderItPaintedWhole)
    {
        auto& w = open();
        ASSERT_TRUE (activateWindow (w));
        struct Recorder : juce::Component
        {
            void paint (juce::Graphics& g) override   { areas.add (g.getClipBounds()); }
            juce::Array<juce::Rectangle<int>> areas;
        } recorder;
        recorder.setInterceptsMouseClicks (false, false);
        recorder.setBounds (w.getLocalBounds());
        w.addAndMakeVisible (recorder);

        auto menu = gui().getMenuForIndex (0, "File");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ w.getScreenX() + 10, w.getScreenY() + 40, 1, 1 }));
        ASSERT_NE (findOpenMenu (w), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        recorder.areas.clear();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return findOpenMenu (w) == nullptr; }, 5000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        int whole = 0;
        for (auto& area : recorder.areas)
            whole += area.contains (w.getLocalBounds()) ? 1 : 0;
        EXPECT_GE (whole, 1) << recorder.areas.size() << " paints";
        w.removeChildComponent (&recorder);
    }
}
