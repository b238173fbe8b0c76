// The painting editor's floating palettes, their places and stacking, its settings, the brush
// choice with its size rules and tools, and the user parameters the tools exchange with it.

#include "tests/kit/TestSupport.h"
#include "brushes/engine/properties/BrushPropertyGroups.h"
#include "brushes/library/BitmapBrushes.h"
#include "brushes/library/BrushCatalog.h"
#include "foundation/FolderHelpers.h"
#include "brushes/library/BrushPresets.h"
#include "painting/PaintingRecallProps.h"
#include "colour/widgets/ChooseColorPalette.h"
#include "core/AppProperties.h"
#include "painting/BitmapEditorControl.h"
#include "brushes/ui/BrushPropertiesWidget.h"
#include "painting/PaintToolCreators.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/IQueryCanvasInfo.h"
#include "ui/editor/ProperySetItf.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "ui/properties/PropertyPageListener.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A properties palette: a plain window on the desktop. */
    struct FakePropertiesPalette : IBrushPropertiesPaletteWindow
    {
        // The model is a borrowed pointer that showModel can replace. The owner is kept by
        // reference, so it has to outlive this palette.
        FakePropertiesPalette (ToolPropertiesModel* m, IBrushPropertiesPaletteOwner& o) : model (m), owner (o)
        {
            window.setSize (300, 600);
            // addToDesktop gives the window a peer of its own, which the stacking and position
            // tests depend on. It does not make the window visible, so a test that finds it
            // visible knows that the control showed it.
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        }
        juce::Component& getWindow() override                 { return window; }
        void showModel (ToolPropertiesModel* m) override       { model = m; }
        ToolPropertiesModel* getCurrentModel() override        { return model; }
        // A bare count, so that the tablet test can tell one rebuild from none or several.
        void rebuildGroups() override                          { ++rebuilds; }
        bool arePresetsLoaded() override                       { return true; }
        // Each call is logged as "category/preset", with " notify" appended when the control asked
        // for a notification. An expected entry of "Tests/First" therefore checks two things:
        // which preset was shown, and that it was selected silently.
        void selectPreset (const juce::String& c, const juce::String& p, bool notify) override
        {
            shownPresets.add (c + "/" + p + (notify ? " notify" : ""));
        }
        void detachFromParent() override                       { window.removeFromDesktop(); }

        juce::Component window;
        ToolPropertiesModel* model;
        IBrushPropertiesPaletteOwner& owner;
        int rebuilds = 0;
        juce::StringArray shownPresets;
    };

    // A brush that answers for its radius and ignores everything else. It is enough for the size
    // rules, which ask a brush for its base values and draw nothing.
    struct FakeBrush : IMyPaintBrush
    {
        // Takes a plain radius but stores its natural logarithm, the form in which
        // "radius_logarithmic" is read. A radius of 5 is kept as about 1.609.
        explicit FakeBrush (float radius) : logRadius (std::log (radius)) {}
        void newStroke() override {}
        void reset() override {}
        void setBaseValue (const char*, float) override {}
        float getBaseValue (const char* name) const override  { return juce::String (name) == "radius_logarithmic" ? logRadius : 0.0f; }
        void setState (State, float) override {}
        void setScatterFactor (double) override {}
        void strokeTo (IMyPaintSurface&, float, float, float, float, float, double) override {}
        float logRadius;
    };

    // Fixes the relation between picture and preview at one half, so 60 in the picture is 30 on
    // the preview. Tests make it as a local and hand its address to the control, which lives
    // longer than the test body. They must therefore call setCanvasInfo (nullptr) before they end.
    struct FixedScale : IQueryCanvasInfo
    {
        double getPreviewScale() override   { return scale; }
        void paintCanvas (juce::Component*, juce::Graphics&, const juce::AffineTransform&, juce::Rectangle<int>, juce::Rectangle<int>) override {}
        double scale = 0.5;
    };

    /** A do-nothing paint tool whose factory counts how often it was made. */
    struct CountingTool : Tool {};

    /** A brush model of the three kinds. */
    GraphicSelectorModel::Ptr makeBrushModel()
    {
        GraphicSelectorModel::Ptr model (new GraphicSelectorModel ("Brushes"));
        // The group numbers are the same ones the fixture's tool maker accepts (1, 2 and 4), so
        // selecting an item of any row leads to a tool that can be made.
        const struct { int group; const char* category; const char* items[2]; } layout[] = {
            { 1, "basic", { "qlm_basic_01", "qlm_basic_02" } },
            { 2, "paint", { "paint_brush_01-01", "paint_brush_02-01" } },
            { 4, "families", { "brush_01", "brush_02" } },
        };
        for (auto& l : layout)
        {
            // Group and category are tied together by the number l.group alone. Tests later use
            // that number in findGroupById and findItem, so both calls must be given the same one.
            model->addGroup (GraphicSelectorCategoryGroup::create ("group " + juce::String (l.group), l.group));
            auto* category = model->addCategory (GraphicSelectorCategory::create (l.category, l.category, l.group, 0, nullptr));
            // The three strings of an item differ on purpose: name, name plus " caption" and name
            // plus ".tip". A test can then see which of them the control passes on. The parameter
            // test expects the ".tip" one as bitmapBrushName.
            for (auto* name : l.items)
                category->addItem (GraphicSelectorItem::create (name, juce::String (name) + " caption", juce::String (name) + ".tip", {}));
        }
        return model;
    }

    // Holds a control with its settings and with replacements for the three makers it uses: paint
    // tools, properties palette and brush model. The replacements are member initialisers, so they
    // are in force before the constructor body creates the control. A test that needs another
    // maker installs its own Scoped object on top.
    class PaletteTest : public ::testing::Test
    {
    protected:
        PaletteTest()
        {
            // The settings have to exist before the control is made, because the control and the
            // tests work through AppSettings.
            createAppProperties();
            control = std::make_unique<BitmapEditorControl>();
            control->setBounds (0, 0, 800, 600);
        }
        ~PaletteTest() override
        {
            // Tear-down runs in the opposite order. The control goes first, while settings and
            // makers still exist, then the settings store, and its file last, so the next test
            // starts with nothing stored.
            control = nullptr;
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
        }

        // Gives null when no palette is open, and also when the open one is not the fake. A test
        // that runs with the library's own window must use getBrushPropertiesPalette instead.
        FakePropertiesPalette* properties() const   { return dynamic_cast<FakePropertiesPalette*> (control->getBrushPropertiesPalette()); }

        /** The kinds of the open palettes from back to front. */
        juce::Array<int> stacking() const
        {
            // The order is read by having the control write its layout and then reading the keys
            // back. Each call therefore overwrites the saved layout. Kind 1 is the properties
            // palette, 2 the brush palette and 3 the colour chooser.
            control->savePaletteLayout();
            juce::Array<int> kinds;
            for (int n = 0; n < AppSettings::getInt ("bitmapeditor.numpalettes"); ++n)
                kinds.add (AppSettings::getInt ("bitmapeditor.palette_[" + juce::String (n) + "]"));
            return kinds;
        }

        int factoriesMade = 0;
        // The lambda captures this to reach factoriesMade, so it must not be called after the
        // fixture has gone. Scoped ties the replacement to the fixture's lifetime.
        PaintToolCreators::Scoped creators { [this] (int type, ToolClassData* data) -> std::unique_ptr<ToolFactory>
        {
            if (type != 1 && type != 2 && type != 4)
                return nullptr;
            // Counted after the type check, so a refused type does not raise the number. The tests
            // read it as how many times a tool was really made.
            ++factoriesMade;
            return std::make_unique<ToolCreator<CountingTool>> (data);
        } };
        BrushPropertiesPaletteMaker::Scoped maker { [] (juce::Component*, int, int, const juce::String&, ToolPropertiesModel* m,
                                                        IBrushPropertiesPaletteOwner& o) -> std::unique_ptr<IBrushPropertiesPaletteWindow>
                                                    { return std::make_unique<FakePropertiesPalette> (m, o); } };
        // Each call builds a new model, so item pointers taken from one control's model are of no
        // use with another. Both out parameters are set to 0, which leaves the control with
        // defined values.
        BrushSelectorModelBuilder::Scoped builder { [] (int& mode, int& tabs) { mode = 0; tabs = 0; return makeBrushModel(); } };
        std::unique_ptr<BitmapEditorControl> control;
    };
}

//==============================================================================
TEST (PalettePlaces, SavedCornersAreClampedIntoTheWorkAreaOfTheirMonitor)
{
    // The expected corners are computed from the real work area, so the cases hold on any screen
    // that has room for them. The first case must stay where it is, which needs an area of at
    // least 310 by 620. On an area from (0, 0) to (1920, 1040), the second case saves (1870, 5)
    // and expects x = 1920 - 300 = 1620.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case { juce::Point<int> saved; juce::Point<int> expected; };
    const Case cases[] = {
        { area.getPosition() + juce::Point<int> (10, 20), area.getPosition() + juce::Point<int> (10, 20) },
        { { area.getRight() - 50, area.getY() + 5 }, { area.getRight() - 300, area.getY() + 5 } },      // partly off the right edge
        { { area.getX() + 5, area.getBottom() - 10 }, { area.getX() + 5, area.getBottom() - 600 } },   // below
        { { area.getRight() + 5000, area.getBottom() + 5000 }, { area.getRight() - 300, area.getBottom() - 600 } },   // a monitor gone
        { { -5000, -5000 }, area.getPosition() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BitmapEditorControl::clampIntoWorkArea (c.saved, 300, 600), c.expected) << c.saved.toString();
}

// The fixture starts without a settings file, so there is no saved layout to follow. One palette
// is expected then, and with no tool chosen it shows the "Visual Guides" model.
TEST_F (PaletteTest, AFirstStartOpensOnlyTheBrushPropertiesPaletteWhereItsWindowPutsIt)
{
    control->restorePalettes();
    ASSERT_NE (properties(), nullptr);
    EXPECT_EQ (control->getBrushPaletteWindow(), nullptr);
    EXPECT_EQ (control->getColourChooserWindow(), nullptr);
    EXPECT_TRUE (properties()->window.isVisible());
    EXPECT_EQ (properties()->window.getPosition(), juce::Point<int> (0, 0));   // (-1000, -1000): not set
    EXPECT_EQ (properties()->getCurrentModel(), control->getToolModel ("Visual Guides"));   // no tool yet
}

// The saved kinds are 3, 9, 1, 2 from back to front, and no palette has kind 9. The entry must be
// passed over without ending the loop, so the kinds after it still open and the result is 3, 1, 2.
TEST_F (PaletteTest, TheSavedLayoutReopensBackToFrontAndSkipsUnknownKinds)
{
    AppSettings::set ("bitmapeditor.numpalettes", 4);
    for (auto [n, kind] : { std::pair { 0, 3 }, std::pair { 1, 9 }, std::pair { 2, 1 }, std::pair { 3, 2 } })
        AppSettings::set ("bitmapeditor.palette_[" + juce::String (n) + "]", kind);
    control->restorePalettes();
    EXPECT_NE (control->getColourChooserWindow(), nullptr);
    EXPECT_NE (properties(), nullptr);
    EXPECT_NE (control->getBrushPaletteWindow(), nullptr);
    EXPECT_EQ (stacking(), juce::Array<int> ({ 3, 1, 2 }));
}

TEST_F (PaletteTest, APaletteTheUserClosedIsNotReopenedWhileOthersExist)
{
    control->invokeCommand (BitmapEditorControl::brushProperties);
    control->invokeCommand (BitmapEditorControl::selectColourCommand);
    auto* chooser = control->getColourChooserWindow();
    ASSERT_NE (chooser, nullptr);
    chooser->setBounds (100, 120, 500, 400);
    // Closing through the chooser's own method must also store its bounds, which is why the width
    // of 500 set above is found in the settings right afterwards.
    chooser->closePalette();   // as its close button does
    EXPECT_EQ (control->getColourChooserWindow(), nullptr);
    EXPECT_EQ (AppSettings::getInt ("bitmapeditor.colorchooser.w"), 500);
    // The condition is never true, so the loop runs for the full 50 ms. That gives work posted by
    // the closing time to finish before the test goes on.
    runMessageLoopUntil ([] { return false; }, 50);

    // Hiding keeps the palettes alive. restorePalettes then finds an existing palette and shows it
    // again without consulting the saved layout, so the closed chooser stays closed.
    control->hidePalettes();
    EXPECT_FALSE (properties()->window.isVisible());
    control->restorePalettes();
    EXPECT_TRUE (properties()->window.isVisible());
    EXPECT_EQ (control->getColourChooserWindow(), nullptr);

    // The properties palette closed too: the saved layout decides again.
    control->savePaletteLayout();
    // Called directly because the fake has no close button. The control must drop the palette at
    // once but keep its tool settings, including the preset key, although no preset was chosen in
    // this test.
    control->paletteClosing (*properties());
    EXPECT_EQ (control->getBrushPropertiesPalette(), nullptr);
    ASSERT_NE (control->getSavedPaletteSettings(), nullptr);
    EXPECT_TRUE (control->getSavedPaletteSettings()->containsKey ("brushpreset.preset"));
    runMessageLoopUntil ([] { return false; }, 50);   // the closed palette goes once the call returned
    // No palette exists now, so this call takes the other path and reads the layout. That was
    // saved while the properties palette was still open, so it comes back.
    control->restorePalettes();
    EXPECT_NE (control->getBrushPropertiesPalette(), nullptr);
}

TEST_F (PaletteTest, TheWindowStateAroundADialogRestoresTheStacking)
{
    control->showBrushPalette (true);
    control->invokeCommand (BitmapEditorControl::selectColourCommand);
    control->invokeCommand (BitmapEditorControl::brushProperties);
    control->showPalettes (false);   // one always-on-top state for all, so only the order counts
    const auto before = stacking();
    ASSERT_EQ (before.size(), 3);

    // The context carries the state from save to restore: the control files a WindowPosInfo under
    // "bitmapeditor" and hides its palettes. Restoring needs the same context object.
    ModalDialogContext store;
    control->saveWindowState (store);
    EXPECT_FALSE (properties()->window.isVisible());
    EXPECT_NE (dynamic_cast<WindowPosInfo*> (store.find ("bitmapeditor")), nullptr);
    // The order changes meanwhile: the back-most comes to the front.
    juce::Component* windows[] = { nullptr, &properties()->window, control->getBrushPaletteWindow(), control->getColourChooserWindow() };
    // The array is indexed by the kind numbers that stacking() returns. These start at 1, so slot
    // 0 is an unused null.
    windows[before[0]]->toFront (false);
    // Makes sure the order really changed. Without this check the final comparison would pass even
    // if restoreWindowState did nothing to the stacking.
    ASSERT_NE (stacking(), before);
    control->restoreWindowState (store);
    EXPECT_TRUE (properties()->window.isVisible());
    const auto after = stacking();
    EXPECT_EQ (after, before) << juce::String (after[0]) << juce::String (after[1]) << juce::String (after[2]);
}

TEST_F (PaletteTest, CtrlZInTheColourChooserUndoesAndOtherKeysStayThere)
{
    control->invokeCommand (BitmapEditorControl::selectColourCommand);
    auto* chooser = control->getColourChooserWindow();
    ASSERT_NE (chooser, nullptr);
    // Clearing the strokes puts one step on the undo stack, so the shortcut has something to undo.
    // A second undoable step here would make the last check fail.
    control->clearStrokes();
    ASSERT_TRUE (control->getUndoManager().canUndo());
    // False means the key was not taken by the control, so the chooser can use it itself, for
    // instance for typing in a field. Ctrl+Z is taken and returns true.
    EXPECT_FALSE (control->chooserKeyPressed (*chooser, juce::KeyPress ('e')));
    EXPECT_TRUE (control->chooserKeyPressed (*chooser, juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_FALSE (control->getUndoManager().canUndo());
}

TEST_F (PaletteTest, SaveSettingsWritesEverythingAndLetsTheColourChooserGo)
{
    // Text that is not a colour must leave the present canvas colour alone instead of replacing it
    // with black or transparent.
    AppSettings::set ("bitmapeditor.canvas.canvascolor", "not a colour");
    const auto before = control->getCanvasSetModel().getCanvasColour();
    control->readSettings();
    EXPECT_EQ (control->getCanvasSetModel().getCanvasColour(), before);
    // Eight hex digits with alpha first: ff is opaque, followed by 33, 66 and 99 for red, green
    // and blue. Reading it sets the prior colour as well as the current one, so both agree after
    // loading.
    AppSettings::set ("bitmapeditor.canvas.canvascolor", "ff336699");
    AppSettings::set ("bitmapeditor.canvas.showprojectcanvas", false);
    control->readSettings();
    EXPECT_EQ (control->getCanvasSetModel().getCanvasColour(), juce::Colour (0xff336699));
    EXPECT_EQ (control->getCanvasSetModel().getPriorColour(), juce::Colour (0xff336699));
    EXPECT_FALSE (control->getCanvasSetModel().isShowingCanvas());

    control->showBrushPalette (true);
    control->invokeCommand (BitmapEditorControl::selectColourCommand);
    control->invokeCommand (BitmapEditorControl::brushProperties);
    properties()->window.setTopLeftPosition (40, 50);
    // All three palettes are open at this point. Saving has to store the chooser's bounds and
    // close it before the layout is written. In the other order the count below would be 3.
    control->saveSettings();
    EXPECT_EQ (control->getColourChooserWindow(), nullptr);
    EXPECT_EQ (AppSettings::getInt ("brushproperties.x"), 40);
    EXPECT_EQ (AppSettings::getInt ("brushproperties.y"), 50);
    EXPECT_GT (AppSettings::getInt ("bitmapeditor.colorchooser.w"), 0);
    EXPECT_GT (AppSettings::getInt ("bitmapeditor.brushpalette.w"), 0);
    EXPECT_TRUE (AppSettings::contains ("bitmapeditor.brushpalette.largicons"));
    EXPECT_EQ (AppSettings::getString ("bitmapeditor.canvas.canvascolor"), "ff336699");
    // The chooser has gone before the layout is written: a next start does not open it.
    EXPECT_EQ (AppSettings::getInt ("bitmapeditor.numpalettes"), 2);
}

//==============================================================================
TEST_F (PaletteTest, BrushSizesFollowTheKindAndThePicture)
{
    // For MyPaint brushes the size expected on 4000 by 3000 is 30, which is 1 % of the smaller
    // side. On 600 by 800 that share would be just 6, and the expected size is 10, twice the fake
    // brush's radius of 5.
    auto& paint = control->getPaintToolsModel();
    auto* size = paint.getBasicSettingsSet();
    struct Case { int w, h; float expected; };
    for (const auto c : { Case { 4000, 3000, 30.0f }, Case { 600, 800, 10.0f } })
    {
        control->setBlankImage (c.w, c.h);
        FakeBrush brush (5.0f);
        control->selectMyPaintBrush (&brush);
        EXPECT_FLOAT_EQ (size->getSize(), c.expected) << c.w;
        EXPECT_FLOAT_EQ ((float) size->getSizeProperty()->asFloatProperty()->getMinimum(), 1.0f);
        EXPECT_FLOAT_EQ ((float) size->getSizeProperty()->asFloatProperty()->getMaximum(), 2500.0f);
    }

    control->setBlankImage (2000, 1000);
    // Starts below the limit so that the change can be seen: the smaller side is 1000, 5 % of it
    // is 50, and 10 is raised to 50. The later 80 is above the limit and is kept, so the rule sets
    // a lower bound and does not force a size.
    size->setSize (10.0f);
    control->selectScannedBrush();
    EXPECT_FLOAT_EQ (size->getSize(), 50.0f);   // 5 % of the smaller side
    EXPECT_FLOAT_EQ ((float) size->getSizeProperty()->asFloatProperty()->getMinimum(), 4.0f);
    size->setSize (80.0f);
    control->selectBrushFamily();
    EXPECT_FLOAT_EQ (size->getSize(), 80.0f);   // a larger size stays
    // Without a picture there is no side to take 5 % of, and a size of 10 is still expected to be
    // raised to 50.
    control->closeSession();                    // no picture
    size->setSize (10.0f);
    control->selectBrushFamily();
    EXPECT_FLOAT_EQ (size->getSize(), 50.0f);
}

TEST_F (PaletteTest, TheSameKindTwiceKeepsTheInstalledTool)
{
    control->selectScannedBrush();
    control->selectScannedBrush();
    // The installed type would be 2 whether the tool was kept or made again. The count of
    // factories is what tells the two apart.
    EXPECT_EQ (factoriesMade, 1);
    EXPECT_EQ (control->getInstalledPaintToolType(), 2);
    control->selectBrushFamily();
    EXPECT_EQ (factoriesMade, 2);
    EXPECT_EQ (control->getInstalledPaintToolType(), 4);
}

TEST_F (PaletteTest, PaintToolTakesTheCurrentItemElseTheFirstMyPaintBrush)
{
    control->readSettings();
    auto* model = control->getBrushSelectorModel();
    // Nothing is stored or selected yet, so the command has to choose for itself: the first item
    // of group 1, together with the matching tool.
    control->invokeCommand (BitmapEditorControl::paintTool);
    ASSERT_NE (control->getCurrentBrushItem(), nullptr);
    EXPECT_EQ (control->getCurrentBrushItem()->getName(), "qlm_basic_01");
    EXPECT_EQ (control->getCurrentGroupType(), 1);
    EXPECT_EQ (control->getInstalledPaintToolType(), 1);

    // A stored brush: chosen when the tool is asked for again.
    auto* scanned = model->findItem (2, "paint", "paint_brush_02-01");
    model->setCurrentGroup (model->findGroupById (2), true);
    // Selecting the item is enough to change the tool. The paint tool command is not given again,
    // yet the installed type is 2 afterwards.
    model->findCategoryByName ("paint")->setSelectedItem (scanned, true);
    EXPECT_EQ (control->getCurrentBrushItem(), scanned);
    EXPECT_EQ (control->getInstalledPaintToolType(), 2);
}

TEST_F (PaletteTest, AStoredBrushThatIsGoneFallsBackToTheFirstScannedBrush)
{
    control->readSettings();
    EXPECT_EQ (control->getCurrentBrushItem(), nullptr);   // nothing stored
    // Group, category and item name together identify the stored brush. They are looked up when
    // the current item is asked for, so these changes count without another readSettings.
    AppSettings::set ("bitmapeditor.brushpalette.groupid", 1);
    AppSettings::set ("bitmapeditor.brushpalette.category", "basic");
    AppSettings::set ("bitmapeditor.brushpalette.item", "qlm_basic_02");
    ASSERT_NE (control->getCurrentBrushItem(), nullptr);
    EXPECT_EQ (control->getCurrentBrushItem()->getName(), "qlm_basic_02");
    // The stored group is still 1, but the fallback does not stay in it: the expected item is the
    // first one of group 2, not qlm_basic_01.
    AppSettings::set ("bitmapeditor.brushpalette.item", "gone");
    ASSERT_NE (control->getCurrentBrushItem(), nullptr);
    EXPECT_EQ (control->getCurrentBrushItem()->getName(), "paint_brush_01-01");
}

TEST_F (PaletteTest, ASwitchedOffFamilyStaysOffAfterARestart)
{
    control->readSettings();
    auto* model = control->getBrushSelectorModel();
    model->setCurrentGroup (model->findGroupById (4), false);
    auto* family = model->findItem (4, "families", "brush_02");
    // The state is changed first and the control told afterwards, because itemStateChanged stores
    // the state it finds on the item.
    family->setState (false, false);
    control->itemStateChanged (model, family);
    BrushStateMgr::getInstance().reload();   // what the next start reads
    // Sets the item to the opposite of what is stored. If it is off after initialiseItemState,
    // that can come from the stored state alone and not from the earlier setState.
    family->setState (true, false);
    EXPECT_TRUE (control->initialiseItemState (family));
    EXPECT_FALSE (family->getState());
    family->setState (true, false);
    control->showBrushPalette (true);   // the palette shows the stored state too
    EXPECT_FALSE (family->getState());
    // The other family was not touched and must still be on, so the state is kept for each item
    // and not for the whole category.
    EXPECT_TRUE (model->findItem (4, "families", "brush_01")->getState());
    family->setState (true, false);
    control->itemStateChanged (model, family);
    BrushStateMgr::getInstance().reload();
    control->initialiseItemState (family);
    EXPECT_TRUE (family->getState());
}

TEST_F (PaletteTest, PaintToolParametersNameTheBrushAndScaleItsSize)
{
    control->readSettings();
    auto* model = control->getBrushSelectorModel();
    BITMAPEDITORUSERPARAMS p;
    control->getUserParameters (nullptr, "Paint Tools", p);
    EXPECT_EQ (p.getInt ("brushType", 0), 1);
    // Clone mode 10 is passed on unchanged here. Once mask editing is switched on below, the same
    // setting is reported as 9.
    control->getPaintToolsModel().setCloneMode (10);
    control->getUserParameters (nullptr, "Paint Tools", p);
    EXPECT_EQ (p.getInt ("cloningMode", 0), 10);

    FixedScale scale;
    control->setCanvasInfo (&scale);
    model->setCurrentGroup (model->findGroupById (2), false);
    auto* paint = model->findCategoryByName ("paint");
    model->findGroupById (2)->setCurrentCategory (paint, false);
    paint->setSelectedItem (paint->getItem (1), true);
    // The size is held in picture pixels. At the scale of 0.5 the tool gets 60 as
    // brushSizeInFinalImageSys and 60 * 0.5 = 30 as brushSize.
    control->getPaintToolsModel().getBasicSettingsSet()->setSize (60.0f);
    control->setMaskEditingMode();
    control->getUserParameters (nullptr, "Paint Tools", p);
    EXPECT_EQ (p.getInt ("brushType", 0), 2);
    EXPECT_EQ (p.getString ("brushCategory", {}), "paint");
    EXPECT_EQ (p.getString ("brushName", {}), "paint_brush_02-01");
    EXPECT_EQ (p.getString ("bitmapBrushName", {}), "paint_brush_02-01.tip");
    EXPECT_FLOAT_EQ (p.getFloat ("brushSize", 0), juce::jmax (1.0f, p.getFloat ("brushSizeInFinalImageSys", 0) * 0.5f));
    EXPECT_EQ (p.getInt ("cloningMode", 0), 9);

    // 1 * 0.5 would be half a pixel, so the lower limit of 1 takes effect.
    control->getPaintToolsModel().getBasicSettingsSet()->setSize (1.0f);
    control->getUserParameters (nullptr, "Paint Tools", p);
    EXPECT_FLOAT_EQ (p.getFloat ("brushSize", 0), 1.0f);   // never below one pixel
    // Takes the pointer to the local scale away before it goes out of scope, since the control
    // lives on until the fixture is torn down.
    control->setCanvasInfo (nullptr);
}

TEST_F (PaletteTest, ToolReportsChangeOnlyThePaintToolsAndShowRoundedFeedback)
{
    FixedScale scale;
    control->setCanvasInfo (&scale);
    auto* basic = control->getPaintToolsModel().getBasicSettingsSet();
    basic->setSize (20.0f);

    BITMAPEDITORUSERPARAMS other;
    other.setFloat ("brushSize", 40.0f);
    // The name says which tool is reporting. Even with a key that paint tools use, a report from
    // "Rectangle Fill" must leave the brush size at 20 and show no feedback.
    control->setUserParameters (nullptr, "Rectangle Fill", other, 0);
    EXPECT_FLOAT_EQ (basic->getSize(), 20.0f);
    EXPECT_TRUE (control->getFeedbackBubble().getLines().empty());

    // Each case reports one key and reads one line of the bubble. A brushSize is in preview pixels
    // and is divided by the scale, 5 / 0.5 = 10, while brushSizeInFinalImageSys is taken as it is.
    // Halves round to the even number: 12.5 shows 12 and 13.5 shows 14.
    struct Case { const char* key; float value; const char* line; const char* text; };
    const Case cases[] = {
        { "brushSize", 5.0f, "BrushSize", "Brush Size: 10" },                   // 5 on the preview is 10 in the picture
        { "brushSizeInFinalImageSys", 12.5f, "BrushSize", "Brush Size: 12" },   // halves to even
        { "baseAngle", juce::MathConstants<float>::pi / 2.0f, "Angle", "Rotation angle: 90" },
        { "transparency", 0.125f, "Opacity", "Opacity: 12%" },
        { "transparency", 0.135f, "Opacity", "Opacity: 14%" },
    };
    for (const auto& c : cases)
    {
        BITMAPEDITORUSERPARAMS p;
        p.setFloat (c.key, c.value);
        control->setUserParameters (nullptr, "Paint Tools", p, 0);
        EXPECT_EQ (control->getFeedbackBubble().getLines().at (c.line), c.text) << c.key;
    }
    // Rounding applies to the shown text alone. The size keeps 12.5 from the second case, as no
    // later case reports a size, and the opacity keeps 13.5, stored in percent.
    EXPECT_FLOAT_EQ (basic->getSize(), 12.5f);
    EXPECT_FLOAT_EQ (basic->getOpacity(), 13.5f);
    control->setCanvasInfo (nullptr);
}

//==============================================================================
namespace
{
    /** A preset "Tests/<name>" made on a canvas whose smaller side is 1000, of brush size 40. */
    BrushPreset* addTestPreset (const juce::String& name, float size = 40.0f)
    {
        // The manager is shared and a test may add several presets, so the category is created
        // just when it is missing.
        auto* manager = BrushPresetMgr::getInstance();
        if (manager->findCategoryByName ("Tests") == nullptr)
            manager->createCategory ("Tests", false);
        auto preset = std::make_unique<BrushPreset> (name);
        preset->setCreationSize (1500, 1000);
        preset->getProperties().setValue ("brushSizeInFinalImageSys", size);
        preset->getProperties().setValue ("cloningMode", 10);
        // Ownership passes to the manager here, so the preset is looked up again by name. The
        // returned pointer belongs to the manager and callers must not delete it.
        manager->addPreset ("Tests", std::move (preset));
        return manager->findPreset ("Tests", name);
    }
}

TEST_F (PaletteTest, APresetIsScaledToThePictureAndAMaskTakesNoCloneColour)
{
    auto* preset = addTestPreset ("Wide");
    ASSERT_NE (preset, nullptr);
    // The preset was made for a smaller side of 1000, so the factor is 2000 / 1000 = 2 and its
    // size of 40 becomes 80.
    control->setBlankImage (3000, 2000);   // smaller side 2000: twice the preset's canvas
    control->applyBrushPreset (*preset);
    EXPECT_FLOAT_EQ (control->getPaintToolsModel().getBasicSettingsSet()->getSize(), 80.0f);
    EXPECT_EQ (control->getPaintToolsModel().getCloneModeSet()->getCloneMode(), 10);

    control->setMaskEditingMode();
    // The same preset is applied again with a mask being edited. Mode 10 is replaced by 9 on the
    // way into the tools, and the check after it makes sure this was not written back into the
    // preset, which would spoil it for later use on a picture.
    control->applyBrushPreset (*preset);
    EXPECT_EQ (control->getPaintToolsModel().getCloneModeSet()->getCloneMode(), 9);
    EXPECT_EQ ((int) preset->getProperties().getValue ("cloningMode").getIntValue(), 10);   // the preset keeps its own
}

TEST_F (PaletteTest, TheControlsOwnPresetSelectionIsIgnoredButTheUsersNextChoiceIsNot)
{
    auto* first = addTestPreset ("First", 20.0f);
    auto* second = addTestPreset ("Second", 30.0f);
    control->invokeCommand (BitmapEditorControl::brushProperties);
    ASSERT_NE (properties(), nullptr);

    // Recalled settings name the first preset: the palette shows it without that coming back.
    PaintingRecallProps::Ptr recall (new PaintingRecallProps());
    recall->properties.setValue ("brushpreset.category", "Tests");
    recall->properties.setValue ("brushpreset.preset", "First");
    // The control selects the preset in the palette itself. The logged entry has no " notify", and
    // the control must not treat its own selection as a choice by the user.
    control->restoreToolSettings (recall.get(), 0);
    EXPECT_EQ (properties()->shownPresets, juce::StringArray ({ "Tests/First" }));
    EXPECT_EQ (control->getPresetName(), "First");

    // The user's very next choice counts.
    control->presetChosen (*second);
    EXPECT_EQ (control->getPresetName(), "Second");
    // No picture is set in this test, so 1024 by 1024 stands in for its size. Scaled by the
    // smaller sides, 30 becomes 30 * 1024 / 1000 = 30.72.
    EXPECT_FLOAT_EQ (control->getPaintToolsModel().getBasicSettingsSet()->getSize(),
                     BrushSizeConverter (1024, 1024, 1500, 1000).convert (30.0f));
    control->presetChosen (*first);
    EXPECT_EQ (control->getPresetName(), "First");
}

TEST_F (PaletteTest, SavedPaletteSettingsComeBackHalfASecondAfterThePaletteReopens)
{
    addTestPreset ("Kept", 20.0f);
    control->invokeCommand (BitmapEditorControl::brushProperties);
    control->presetChosen (*BrushPresetMgr::getInstance()->findPreset ("Tests", "Kept"));
    // Three sizes keep the sources apart: the preset's own, 77 at the moment of closing, and 5 set
    // while the palette is closed. Finding 77 at the end shows that the saved settings were
    // applied, after the preset and not before it.
    control->getPaintToolsModel().getBasicSettingsSet()->setSize (77.0f);   // changed after the preset
    properties()->showModel (&control->getPaintToolsModel());               // the paint tool's groups show
    control->paletteClosing (*properties());
    control->getPaintToolsModel().getBasicSettingsSet()->setSize (5.0f);
    control->invokeCommand (BitmapEditorControl::brushProperties);
    // The settings must still be waiting right after the palette has opened, as they are applied
    // with a delay. Their becoming null is the sign that they have been used.
    EXPECT_NE (control->getSavedPaletteSettings(), nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return control->getSavedPaletteSettings() == nullptr; }, 3000));
    EXPECT_FLOAT_EQ (control->getPaintToolsModel().getBasicSettingsSet()->getSize(), 77.0f);
    // This is a new fake with an empty log, so its single entry comes from the restoring and not
    // from the earlier choice.
    EXPECT_EQ (properties()->shownPresets, juce::StringArray ({ "Tests/Kept" }));
}

TEST_F (PaletteTest, WithoutATabletItsGroupGoesAfterTheFirstNotice)
{
    control->invokeCommand (BitmapEditorControl::brushProperties);
    bool visible = false;
    // The answer comes back through the bool reference, so the same variable is used for all three
    // questions and each call has to write it.
    control->isGroupVisible (nullptr, "Tablet Properties", visible);
    EXPECT_TRUE (visible);
    control->getEditor().getDrawingSurface (BitmapEditorControl::toolLayer)->contextChanged();   // what tablet support says
    control->isGroupVisible (nullptr, "Tablet Properties", visible);
    EXPECT_FALSE (visible);
    EXPECT_EQ (properties()->rebuilds, 1);

    // The order of the cases matters: mask editing is switched on for the last one and is not
    // switched off again. A case without a mask must therefore stand before it.
    struct Case { const char* group; const char* property; bool mask; bool expected; };
    const Case cases[] = { { "Brush Type", "Eraser", false, true }, { "Basic settings", "Roundness", false, false },
                           { "Brush Type", "Eraser", true, false } };
    for (const auto& c : cases)
    {
        if (c.mask)
            control->setMaskEditingMode();
        EXPECT_EQ (control->isPropertyVisible (c.group, c.property), c.expected) << c.group;
    }
    control->restoreToolSettings (nullptr, BitmapEditorControl::canvasDoesNotApply);
    control->isGroupVisible (nullptr, "Canvas", visible);
    EXPECT_FALSE (visible);
}

TEST_F (PaletteTest, TheRealPaletteLeavesOutTheEraserOnMasksAndRoundnessForMyPaint)
{
    // An empty maker covers the fixture's one for the length of this test, so the control falls
    // back to the real window. From here on properties() would return null.
    BrushPropertiesPaletteMaker::Scoped libraryWindow { nullptr };   // the brush library's own window
    control->invokeCommand (BitmapEditorControl::brushProperties);
    auto* palette = control->getBrushPropertiesPalette();
    ASSERT_NE (palette, nullptr);
    auto* window = dynamic_cast<BrushPropertiesPalette*> (&palette->getWindow());
    ASSERT_NE (window, nullptr);
    palette->showModel (&control->getPaintToolsModel());
    // A property counts as shown when any container of the page has a row component called by its
    // name plus "lbl". The containers are read anew on each call because the page is rebuilt while
    // the test waits.
    auto hasRow = [window] (const juce::String& name)
    {
        auto& page = window->getWidget().getPage();
        for (int i = 0; i < page.getNumContainers(); ++i)
            if (page.getContainer (i)->findRowComponent (name + "lbl") != nullptr)
                return true;
        return false;
    };

    ASSERT_TRUE (control->selectBrush (2, "paint", "paint_brush_01-01"));
    runMessageLoopUntil ([&] { return hasRow ("Roundness"); }, 2000);   // the kind's groups come asynchronously
    EXPECT_TRUE (hasRow ("Roundness"));
    EXPECT_TRUE (hasRow ("Eraser"));

    ASSERT_TRUE (control->selectBrush (1, "basic", "qlm_basic_01"));
    // Waits for the row to disappear, as the groups are exchanged later and the old ones are still
    // there when selectBrush returns.
    runMessageLoopUntil ([&] { return ! hasRow ("Roundness"); }, 2000);
    EXPECT_FALSE (hasRow ("Roundness"));
    EXPECT_TRUE (hasRow ("Size"));

    control->setMaskEditingMode();
    control->restoreToolSettings (nullptr, 15);   // a mask's session
    // Checked without running the message loop, so restoreToolSettings has to bring the page up to
    // date before it returns.
    EXPECT_FALSE (hasRow ("Eraser"));
    EXPECT_TRUE (hasRow ("Brush Type"));

    // Closing the palette starts every tool model's count of views afresh.
    EXPECT_EQ (control->getPaintToolsModel().getNumAttachedViews(), 1);
    // Adds a view to a model that the palette is not showing. Merely detaching the shown model
    // would leave this count at 1, so the zeros below require a reset of every listed model.
    control->getToolModel ("Rectangle Fill")->attachView();
    window->closeButtonPressed();
    EXPECT_EQ (control->getBrushPropertiesPalette(), nullptr);
    for (auto* name : { "Paint Tools", "Rectangle Fill", "Visual Guides" })
        EXPECT_EQ (control->getToolModel (name)->getNumAttachedViews(), 0) << name;
}

TEST_F (PaletteTest, SwitchingTheKindInThePropertiesShowsItsGroupButALoadOpensNoPalette)
{
    ASSERT_TRUE (control->selectBrush (1, "basic", "qlm_basic_01"));
    ASSERT_EQ (control->getBrushPaletteWindow(), nullptr);

    // Loaded settings of another kind bring their own brush.
    juce::PropertySet values (false);
    values.setValue ("brushselection.type", 4);
    values.setValue ("brushselection.category", "families");
    values.setValue ("brushselection.item", "brush_02");
    ProperySetItf wrapped (values);
    // Loading changes the brush type too, but it must not be taken for a switch by the user: the
    // group becomes 4 and no brush palette opens.
    control->getPaintToolsModel().loadSettings (wrapped, nullptr, nullptr);
    EXPECT_EQ (control->getBrushPaletteWindow(), nullptr);
    EXPECT_EQ (control->getCurrentGroupType(), 4);

    // The user's switch in the properties: the palette opens on that kind (no counterpart of a
    // family is known here, so the selection is the group's own).
    control->getPaintToolsModel().getBrushTypeSet()->setBrushType (2);
    ASSERT_NE (control->getBrushPaletteWindow(), nullptr);
    EXPECT_TRUE (control->getBrushPaletteWindow()->isVisible());
    EXPECT_EQ (control->getCurrentGroupType(), 2);
}

TEST_F (PaletteTest, SwitchingBetweenScannedBrushesAndFamiliesTakesTheCatalogueCounterpart)
{
    // A family of two tips, filed by the catalogue under its default categories.
    auto folder = getBrushesFolder();
    // The files hold a single character and are no real images. The test depends on their names,
    // from which the catalogue forms the family.
    for (auto* tip : { "brush_charcoal_02-1.png", "brush_charcoal_02-2.png" })
        ASSERT_TRUE (folder.getChildFile (tip).replaceWithText ("x"));
    // The catalogue is shared by the whole program and may have been loaded already. It is reset
    // so that the load finds the two new files.
    BrushCatalog::resetForTesting();
    BrushCatalog::getInstance()->load();

    GraphicSelectorModel::Ptr model (new GraphicSelectorModel ("Brushes"));
    // "charcoal_00" stands first in its category without being the counterpart. A control that
    // simply took the first family would select it, and the test would notice.
    const struct { int group; const char* category; const char* items[2]; } layout[] = {
        { 2, "Uncategorized_scanned", { "brush_charcoal_02-1", "brush_charcoal_02-2" } },
        { 4, "Uncategorized_family", { "charcoal_00", "charcoal_02" } },
    };
    for (auto& l : layout)
    {
        model->addGroup (GraphicSelectorCategoryGroup::create ("group " + juce::String (l.group), l.group));
        auto* category = model->addCategory (GraphicSelectorCategory::create (l.category, l.category, l.group, 0, nullptr));
        for (auto* name : l.items)
            category->addItem (GraphicSelectorItem::create (name, name, {}, {}));
    }
    // Must be in place before the new control is made, since the fixture's own control already has
    // the other model. The lambda holds a counted pointer, so the model stays alive as long as the
    // maker does.
    BrushSelectorModelBuilder::Scoped catalogueModel { [model] (int& mode, int& tabs) { mode = 0; tabs = 0; return model; } };
    auto fresh = std::make_unique<BitmapEditorControl>();
    // Joins group number and item name so that one comparison covers both. With nothing selected
    // the name is empty and the text ends in a space, as in "2 ".
    auto selected = [&fresh]
    {
        auto* category = fresh->getBrushSelectorModel()->getCurrentCategory();
        auto* item = category != nullptr ? category->getSelectedItem() : nullptr;
        return juce::String (fresh->getCurrentGroupType()) + " " + (item != nullptr ? item->getName() : juce::String());
    };

    // Starts from the second tip on purpose. Switching to the family and back ends at the first
    // tip, so the way back goes through the catalogue and does not return to the earlier
    // selection.
    ASSERT_TRUE (fresh->selectBrush (2, "Uncategorized_scanned", "brush_charcoal_02-2"));
    fresh->getPaintToolsModel().getBrushTypeSet()->setBrushType (4);
    EXPECT_EQ (selected(), "4 charcoal_02");
    fresh->getPaintToolsModel().getBrushTypeSet()->setBrushType (2);
    EXPECT_EQ (selected(), "2 brush_charcoal_02-1");   // the family's first tip
    // The control goes before the files and the catalogue are cleared away, so it cannot use
    // either of them afterwards.
    fresh = nullptr;

    for (auto* tip : { "brush_charcoal_02-1.png", "brush_charcoal_02-2.png" })
        folder.getChildFile (tip).deleteFile();
    // Drops the entries for the deleted files, which would otherwise stay in the shared catalogue
    // for the tests that follow.
    BrushCatalog::resetForTesting();
}
