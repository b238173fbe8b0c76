// The painting editor's brushes: the choice in the brush palette, the paint tool of its kind,
// the size ranges, and the user parameters the tools take and report back.

#include "painting/BitmapEditorControl.h"
#include "painting/PaintToolCreators.h"
#include "painting/BitmapEditorFilter.h"
#include "brushes/engine/MyPaintInterfaces.h"
#include "brushes/library/BitmapBrushes.h"
#include "core/AppProperties.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/IQueryCanvasInfo.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** The nearest integer, halves to even, as the feedback numbers are rounded. */
        int roundHalfEven (double value)
        {
            const double r = std::nearbyint (value);   // the default rounding mode: to nearest, ties to even
            return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), r);
        }
    }

    juce::String BitmapEditorControl::defaultBrushItemId (int groupType)
    {
        switch (groupType)
        {
            case myPaintBrushes:  return "qlm_basic_01";
            case scannedBrushes:  return "paint_brush_01-01";
            case brushFamilies:   return "brush_01";
            default:              return {};
        }
    }

    juce::String BitmapEditorControl::getItemBrushName (const GraphicSelectorItem* item)
    {
        return item != nullptr ? item->getName() : juce::String();   // an item is named after its brush
    }

    juce::String BitmapEditorControl::getItemTipFile (const GraphicSelectorItem* item)
    {
        if (item == nullptr)
            return {};
        // The catalogue keeps a scanned brush's tip file in the item's extra text.
        return item->getExtra().isNotEmpty() ? item->getExtra() : item->getName();
    }

    int BitmapEditorControl::getCurrentGroupType() const
    {
        auto* group = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentGroup() : nullptr;
        return group != nullptr && group->getId() > 0 ? group->getId() : myPaintBrushes;
    }

    float BitmapEditorControl::getMinCanvasSide()
    {
        auto* picture = getCanvasImage();
        if (picture == nullptr)
            return 1000.0f;
        // The canvas holds the picture at the preview's scale, and the brush sizes derived from
        // this side are in the final picture's pixels: on a 24 MP photo the canvas side gave the
        // default brush a size below one canvas pixel, and a stroke left no mark.
        double scale = 1.0;
        if (auto* info = getCanvasInfo())
            scale = info->getPreviewScale();
        if (! (scale > 0.0) || ! std::isfinite (scale))
            scale = 1.0;
        return (float) (juce::jmin (picture->getWidth(), picture->getHeight()) / scale);
    }

    GraphicSelectorItem* BitmapEditorControl::getCurrentBrushItem()
    {
        if (currentBrushItem != nullptr)
            return currentBrushItem.get();
        const auto itemName = AppSettings::getString ("bitmapeditor.brushpalette.item");
        if (itemName.isEmpty() || brushSelectorModel == nullptr)
            return nullptr;
        const int groupId = AppSettings::getInt ("bitmapeditor.brushpalette.groupid", -1);
        const auto categoryName = AppSettings::getString ("bitmapeditor.brushpalette.category");
        if (auto* item = brushSelectorModel->findItem (groupId, categoryName, itemName))
            return item;
        // A stored brush that has gone: the first scanned brush.
        return brushSelectorModel->findItem (scannedBrushes, "paint", "paint_brush_01-01");
    }

    std::unique_ptr<ToolFactory> BitmapEditorControl::createPaintToolFactory (int brushType)
    {
        auto* creators = PaintToolCreators::get();
        if (creators == nullptr || ! *creators)
            return nullptr;
        auto classData = std::make_unique<ToolClassData> (paintBrushButton.get());
        auto factory = (*creators) (brushType, classData.get());
        if (factory != nullptr)
            classData.release();    // the factory made owns it
        return factory;
    }

    bool BitmapEditorControl::isPaintToolOfType (int brushType) const
    {
        auto* tools = editor.getDrawingSurface (toolLayer);
        auto* tool = tools != nullptr ? tools->getTool() : nullptr;
        return tool != nullptr && tool->getClassData() != nullptr && tool->getClassData()->component == paintBrushButton.get()
            && installedPaintToolType == brushType;
    }

    void BitmapEditorControl::installPaintTool (int brushType)
    {
        if (isPaintToolOfType (brushType))
            return;   // the same kind keeps its tool
        if (auto factory = createPaintToolFactory (brushType))
        {
            installTool (std::move (factory));
            installedPaintToolType = brushType;
            paintBrushButton->setToggleState (true, juce::dontSendNotification);
        }
    }

    //==============================================================================
    void BitmapEditorControl::itemSelected (GraphicSelectorModel* model, GraphicSelectorItem* item, const XImage* image)
    {
        if (! reactToSelection || model != brushSelectorModel.get())
            return;
        if (image != nullptr)
            brushThumbnail.setImage (XImage::copy (image, nullptr));
        else
            brushThumbnail.setImage (item != nullptr ? model->createItemImage (item, 200, 200) : nullptr);
        if (item != nullptr)
        {
            selectBrushFromSelector (item);
            currentBrushItem = item;
        }
    }

    void BitmapEditorControl::selectBrushFromSelector (GraphicSelectorItem* item)
    {
        getPaintToolsModel().setBrushType (getCurrentGroupType());   // the properties show that kind's groups
        switch (getCurrentGroupType())
        {
            case myPaintBrushes:
                brushThumbnail.setLabel ({});
                loadMyPaintBrush (item);
                break;
            case scannedBrushes:
                brushThumbnail.setLabel (item != nullptr ? item->getLabel() : juce::String());
                selectScannedBrush();
                break;
            case brushFamilies:
                selectBrushFamily();
                break;
            default:
                break;
        }
    }

    void BitmapEditorControl::loadMyPaintBrush (GraphicSelectorItem* item)
    {
        auto* category = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentCategory() : nullptr;
        myPaintBrush = loadMybBrush (category != nullptr ? category->getName() : juce::String(), getItemBrushName (item));
        selectMyPaintBrush (myPaintBrush.get());
    }

    void BitmapEditorControl::selectMyPaintBrush (IMyPaintBrush* brush)
    {
        if (brush == nullptr)
            return;
        float d = 2.0f * std::exp (brush->getBaseValue ("radius_logarithmic"));
        if (getCanvasImage() != nullptr)
            d = juce::jmax (d, getMinCanvasSide() / 1000.0f * d);
        getPaintToolsModel().setSizeRange (1.0f, 2500.0f, d);
        installPaintTool (myPaintBrushes);
        refreshTool();
    }

    void BitmapEditorControl::selectScannedBrush()
    {
        installPaintTool (scannedBrushes);
        myPaintBrush.reset();
        const float s = juce::jmax (getPaintToolsModel().getBasicSettingsSet()->getSize(), 0.05f * getMinCanvasSide());
        getPaintToolsModel().setSizeRange (4.0f, 2500.0f, s);
        refreshTool();
    }

    void BitmapEditorControl::selectBrushFamily()
    {
        installPaintTool (brushFamilies);
        myPaintBrush.reset();
        const float s = juce::jmax (getPaintToolsModel().getBasicSettingsSet()->getSize(), 0.05f * getMinCanvasSide());
        getPaintToolsModel().setSizeRange (4.0f, 2500.0f, s);
        if (brushPreviewActive)
            refreshTool();
    }

    void BitmapEditorControl::itemStateChanged (GraphicSelectorModel* model, GraphicSelectorItem* item)
    {
        if (! reactToSelection || model != brushSelectorModel.get() || item == nullptr || getCurrentGroupType() != brushFamilies)
            return;
        // The inactive flag lives with the brush states, so it outlasts the run.
        auto& states = BrushStateMgr::getInstance();
        const int state = states.getState (item->getName());
        if (! item->getState() && state == BrushStateMgr::normal)
            states.setState (item->getName(), BrushStateMgr::hidden);
        else if (item->getState() && state == BrushStateMgr::hidden)
            states.setState (item->getName(), BrushStateMgr::normal);
        states.save();
    }

    bool BitmapEditorControl::isFamilySwitchedOn (const juce::String& familyName)
    {
        return BrushStateMgr::getInstance().getState (familyName) != BrushStateMgr::hidden;
    }

    bool BitmapEditorControl::initialiseItemState (GraphicSelectorItem* item)
    {
        if (item == nullptr || getCurrentGroupType() != brushFamilies)
            return false;
        item->setState (isFamilySwitchedOn (item->getName()), false);
        return true;
    }

    //==============================================================================
    void BitmapEditorControl::getUserParameters (Editor*, const juce::String& groupName, BITMAPEDITORUSERPARAMS& parameters)
    {
        parameters.clear();
        if (auto* model = getToolModel (groupName))
            model->saveSettings (parameters, 0, nullptr);
        if (groupName != "Visual Guides")
            if (auto* guides = getToolModel ("Visual Guides"))
                guides->saveSettings (parameters, 0, nullptr);
        if (groupName != "Tablet Properties")
            if (auto* tablet = getToolModel ("Tablet Properties"))
                tablet->saveSettings (parameters, 0, nullptr);
        if (groupName == "Paint Tools" || groupName == "Rectangle Fill")
            parameters.setColour ("brushcolor", colourButton.getColour());
        if (groupName != "Paint Tools")
            return;

        auto* category = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentCategory() : nullptr;
        auto* selected = category != nullptr ? category->getSelectedItem() : nullptr;
        if (selected != nullptr)
        {
            parameters.setInt ("brushType", getCurrentGroupType());
            parameters.setString ("brushCategory", category->getName());
            parameters.setString ("brushName", getItemBrushName (selected));
        }
        else
        {
            // Nothing picked yet: the kind the paint tool values name, the first algorithmic
            // brush for that kind, the painters' own default for the others.
            const int kind = getPaintToolsModel().getBrushTypeSet()->getBrushType();
            parameters.setInt ("brushType", kind);
            parameters.setString ("brushCategory", kind == myPaintBrushes ? juce::String ("basic") : juce::String());
            parameters.setString ("brushName", kind == myPaintBrushes ? defaultBrushItemId (myPaintBrushes) : juce::String());
        }

        float size = parameters.getFloat ("brushSizeInFinalImageSys", 0.0f);
        if (auto* info = getCanvasInfo())
            size *= (float) info->getPreviewScale();
        parameters.setFloat ("brushSize", juce::jmax (1.0f, size));

        if (auto* current = getCurrentBrushItem())
        {
            if (getCurrentGroupType() == scannedBrushes)
                parameters.setString ("bitmapBrushName", getItemTipFile (current));
            else if (getCurrentGroupType() == brushFamilies)
                parameters.setString ("brushFamilyName", current->getName());
        }
        if (maskEditing == 1)
            parameters.setInt ("cloningMode", 9);
    }

    void BitmapEditorControl::setUserParameters (Editor*, const juce::String& groupName, const BITMAPEDITORUSERPARAMS& parameters, int flags)
    {
        if (groupName != "Paint Tools")
            return;
        auto& model = getPaintToolsModel();
        auto* basic = model.getBasicSettingsSet();
        double scale = 1.0;
        if (auto* info = getCanvasInfo())
            scale = info->getPreviewScale();
        if (! (scale > 0.0) || ! std::isfinite (scale))
            scale = 1.0;

        auto showSize = [this] (float size)
        {
            bubble.showProperty ("BrushSize", TRANS ("Brush Size: %d").replace ("%d", juce::String (roundHalfEven (size))));
        };
        if (parameters.containsKey ("brushSize"))
        {
            const auto size = (float) (parameters.getFloat ("brushSize", 0.0f) / scale);
            basic->setSize (size);
            showSize (size);
        }
        if (parameters.containsKey ("brushSizeInFinalImageSys"))
        {
            const auto size = parameters.getFloat ("brushSizeInFinalImageSys", 0.0f);
            basic->setSize (size);
            showSize (size);
        }
        if (parameters.containsKey ("baseAngle"))
        {
            const auto radians = parameters.getFloat ("baseAngle", 0.0f);
            model.setBaseAngle (radians);
            bubble.showProperty ("Angle", TRANS ("Rotation angle: %d")
                                              .replace ("%d", juce::String (roundHalfEven (radians * 360.0 / juce::MathConstants<double>::twoPi))));
        }
        if (parameters.containsKey ("transparency"))
        {
            const auto fraction = parameters.getFloat ("transparency", 1.0f);
            basic->setOpacityFraction (fraction);
            bubble.showProperty ("Opacity", TRANS ("Opacity: %d").replace ("%d", juce::String (roundHalfEven (fraction * 100.0))) + "%");
        }
        if ((flags & 1) != 0)
            refreshTool();
    }
}

namespace quill
{
    void BitmapEditorControl::activateCurrentBrush()
    {
        auto* item = getCurrentBrushItem();
        if (item != nullptr && item == currentBrushItem.get())
        {
            // The brush in use stays as it is (its size too): only its tool comes back.
            installPaintTool (getCurrentGroupType());
            return;
        }
        // Nothing chosen yet: the first brush of the kind the paint tool values name (the
        // algorithmic kind unless settings said otherwise).
        const int kind = getPaintToolsModel().getBrushTypeSet()->getBrushType();
        GraphicSelectorCategoryGroup* group = nullptr;
        GraphicSelectorCategory* category = nullptr;
        GraphicSelectorItem* found = nullptr;
        if (brushSelectorModel != nullptr
            && brushSelectorModel->findItemByName (item != nullptr ? item->getName() : defaultBrushItemId (kind), group, category, found))
        {
            // Made current as the user would, so the brush, its size and its tool follow.
            if (group != nullptr)
            {
                brushSelectorModel->setCurrentGroup (group, true);
                group->setCurrentCategory (category, true);
            }
            category->setSelectedItem (found, true);
        }
        // The tool of the kind chosen (kept when it is installed already).
        installPaintTool (found != nullptr ? getCurrentGroupType() : kind);
    }
}

namespace quill
{
    void BitmapEditorControl::isGroupVisible (HasProperties*, const juce::String& groupName, bool& visible)
    {
        visible = true;
        if (groupName == "Visual Guides" || groupName == "Clone Mode")
            visible = dynamic_cast<BitmapEditorFilter*> (getEditedObject()) != nullptr;   // only it has a cloning source
        else if (groupName == "Canvas")
            visible = (contextFlags & canvasDoesNotApply) == 0;
        else if (groupName == "Tablet Properties")
            visible = tabletAvailable;
        else if (groupName == "Brush Dynamics" && myPaintBrush != nullptr)
            visible = myPaintBrush->getBaseValue ("offset_by_random") > 0.001f;
    }

    bool BitmapEditorControl::isPropertyVisible (const juce::String& groupName, const juce::String& propertyName) const
    {
        if (groupName == "Brush Type" && propertyName == "Eraser")
            return maskEditing != 1;
        if (groupName == "Basic settings" && propertyName == "Roundness")
            return getCurrentGroupType() != myPaintBrushes;
        return true;
    }

    void BitmapEditorControl::tabletContextChanged (Editor*)
    {
        if (! tabletAvailable)
            return;
        tabletAvailable = false;
        if (brushPropertiesPalette != nullptr)
            brushPropertiesPalette->rebuildGroups();
    }
}

namespace quill
{
    void BitmapEditorControl::getBrushSelection (BrushPropertiesModel*, int& type, juce::String& category, juce::String& item)
    {
        auto* current = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentCategory() : nullptr;
        auto* selected = current != nullptr ? current->getSelectedItem() : nullptr;
        if (selected == nullptr)
            return;
        type = getCurrentGroupType();
        category = current->getName();
        item = selected->getName();
    }

    void BitmapEditorControl::selectBrushRequested (BrushPropertiesModel*)
    {
        showBrushPalette (true);
    }

    void BitmapEditorControl::brushTypeChanged (BrushPropertiesModel* model, int brushType)
    {
        if (model != &getPaintToolsModel() || paintSettingsLoads > 0 || brushType == getCurrentGroupType())
            return;
        showBrushPaletteGroup (brushType);
    }

    void BitmapEditorControl::brushSelectionChanged (ToolPropertiesModel* model, int type, const juce::String& category, const juce::String& item)
    {
        if (model != &getPaintToolsModel() || category.isEmpty() || item.isEmpty())
            return;
        // Loaded settings bring their own size: the brush's default size must not replace it,
        // whichever of the two the settings carried first.
        auto* basic = getPaintToolsModel().getBasicSettingsSet();
        const float size = basic->getSize();
        if (selectBrush (type, category, item))
            basic->setSize (size);
    }

    bool BitmapEditorControl::selectBrush (int type, const juce::String& categoryName, const juce::String& itemName)
    {
        if (brushSelectorModel == nullptr)
            readSettings();
        auto* group = brushSelectorModel->findGroupById (type);
        auto* category = group != nullptr ? group->findCategoryByName (categoryName) : nullptr;
        GraphicSelectorItem* item = nullptr;
        if (category == nullptr)
        {
            GraphicSelectorCategoryGroup* foundGroup = nullptr;
            if (! brushSelectorModel->findItemByName (itemName, foundGroup, category, item))
                return false;
            group = foundGroup;
        }
        else
        {
            item = category->findItemByName (itemName);
        }
        if (item == nullptr || category == nullptr)
            return false;
        if (group != nullptr)
        {
            brushSelectorModel->setCurrentGroup (group, true);
            group->setCurrentCategory (category, true);
        }
        category->setSelectedItem (item, true);   // reaches itemSelected: the brush, its size and its tool
        return true;
    }
}
