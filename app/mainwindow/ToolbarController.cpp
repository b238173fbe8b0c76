/*
 * Fills the main toolbar from a fixed table. update() leads to rebuild(), which empties the
 * toolbar and asks getItem() for each row in turn; a row that passes the content set, tab, plug-in
 * mode and command tests comes back as a component and is added. The row number is also the slot
 * in `made`, where components stay between rebuilds, so a change of tab alters only which of them
 * are on the toolbar.
 */
#include "app/mainwindow/ToolbarController.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/EditorTab.h"
#include "core/AppFlags.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    namespace
    {
        // One row of the table. Its filters must hold together: `contentSets` and `tabMask` need a
        // bit in common with the current set and tab, and a false `inPluginMode` hides the row in
        // plug-in mode.
        struct Entry
        {
            int tabMask;
            int commandID;          // -1 separator
            bool inPluginMode;
            int contentSets;
            const char* tooltip;
            const char* icon;
        };

        // The editor tabs an entry shows on, one bit a tab in the order of the tabs; the words
        // for "every tab but" keep the high bits set.
        constexpr int compositingTab = 1 << tabIndex (EditorTab::compositing), paintingTab = 1 << tabIndex (EditorTab::freehandPainting), batchTab = 1 << tabIndex (EditorTab::batchProcessing);
        constexpr int everyTab = 0xfffff;
        constexpr int notOnBatch = everyTab & ~batchTab;
        constexpr int notOnPaintingOrBatch = everyTab & ~(paintingTab | batchTab);
        constexpr int notOnPainting = everyTab & ~paintingTab;
        // Painting has bit 2 and batch processing bit 3: 0xfffff less 8 is 0xffff7, less 12 is
        // 0xffff3, less 4 is 0xffffb. Giving either tab another index stops the build here.
        static_assert (notOnBatch == 0xffff7 && notOnPaintingOrBatch == 0xffff3 && notOnPainting == 0xffffb);

        // The toolbar content sets an entry belongs to (see getToolbarContentSet).
        constexpr int standardSet = 1, simpleSet = 2, bothSets = standardSet | simpleSet;

        using namespace CommandIds;
        // The order here is the order on the toolbar. On the batch tab only Quick Start Guide has
        // the tab's bit, and its false drops it in plug-in mode. On the painting tab in plug-in
        // mode two rows are left: the switch to the simple layout and the separator after Redo.
        const Entry entries[] = {
            { compositingTab,       loadImage,            false, bothSets,  "Load image", "open_image" },
            { notOnBatch,           save,                 false, bothSets,  "Save", "save" },
            { notOnBatch,           -1,                   false, bothSets,  "", "" },
            { paintingTab,          returnToSimpleLayout, true,  bothSets,  "Switch to simple layout", "beginner_layout" },
            { notOnPaintingOrBatch, undo,                 true,  bothSets,  "Undo", "undo" },
            { notOnPaintingOrBatch, undoHistory,          true,  bothSets,  "Undo history", "undo_history" },
            { notOnPaintingOrBatch, redo,                 true,  bothSets,  "Redo", "redo" },
            { notOnBatch,           -1,                   true,  bothSets,  "", "" },
            { compositingTab,       useRenderArea,        true,  bothSets,  "Render area", "render_rect" },
            { compositingTab,       render,               true,  bothSets,  "Render", "render" },
            { compositingTab,       -1,                   true,  bothSets,  "", "" },
            { compositingTab,       simpleLayout,         true,  bothSets,  "Switch to simple layout", "beginner_layout" },
            { compositingTab,       classicLayout,        true,  bothSets,  "Switch to classic layout", "classic_layout" },
            { compositingTab,       advancedLayout,       true,  bothSets,  "Switch to advanced layout", "advanced_layout" },
            { compositingTab,       -1,                   false, bothSets,  "", "" },
            { compositingTab,       freehandPainting,     true,  simpleSet, "Freehand Painting", "paint_brush" },
            { compositingTab,       -1,                   true,  simpleSet, "", "" },
            { notOnPainting,        quickStartGuide,      false, bothSets,  "Quick Start Guide", "help" },
        };

        juce::Image embeddedImage (const juce::String& name)
        {
            const void* data = nullptr;
            int size = 0;
            return findEmbeddedResource (name, data, size) ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
        }

        /** An image button that invokes its command through the command manager; greyed out while
            the command is inactive, as desktop toolbars show it. */
        std::unique_ptr<juce::Component> makeCommandButton (const Entry& e)
        {
            // The icon name is the stem of three resources: "save" reads save.png, save_hover.png
            // and save_on.png. The greyed picture is made from the normal one and needs no
            // resource.
            const juce::String base (e.icon);
            const auto normal = embeddedImage (base + ".png");
            auto button = createImageButton3 (normal, embeddedImage (base + "_hover.png"),
                                              embeddedImage (base + "_on.png"), nullptr, base, TRANS (e.tooltip),
                                              false, juce::DrawableButton::ImageFitted, 0.7f, createDimmedImage (normal));
            if (auto* commands = AppCommandManager::get())
                button->setCommandToTrigger (commands, e.commandID, true);
            button->setTooltip (TRANS (e.tooltip));
            button->setSize (32, 32);
            return button;
        }
    }

    int ToolbarController::getNumEntries()
    {
        return (int) std::size (entries);
    }

    ToolbarController::ToolbarController (ToolbarComponent* t, IToolbarContentSetController& c)
        : toolbar (t), controller (c)
    {
        // One null slot for each row: OwnedArray::set() past the end appends, so without them a
        // button for row 3 made first would land in slot 0.
        for (int i = 0; i < getNumEntries(); ++i)
            made.add (nullptr);
    }

    ToolbarController::~ToolbarController()
    {
        // Unbound buttons no longer listen to the command manager. Separators and empty slots fail
        // the cast.
        for (auto* item : made)
            if (auto* button = dynamic_cast<juce::Button*> (item))
                button->setCommandToTrigger (nullptr, 0, false);
        // The toolbar was given components owned here, which are deleted once this body ends. A
        // toolbar that is not null must therefore outlive this object.
        if (toolbar != nullptr)
            toolbar->clearItems();
    }

    void ToolbarController::update()
    {
        if (toolbar != nullptr)
            rebuild();
    }

    juce::Component* ToolbarController::getItem (int index)
    {
        if (index < 0 || index >= getNumEntries())
            return nullptr;
        const auto& e = entries[index];
        const int tab = controller.getCurrentToolbarTab();
        if ((e.contentSets & controller.getToolbarContentSet()) == 0)
            return nullptr;
        // A negative tab skips this test, so rows of any tab pass; it must not reach the shift,
        // which would be undefined.
        if (tab >= 0 && (e.tabMask & (1 << tab)) == 0)
            return nullptr;
        if (isPluginMode() && ! e.inPluginMode)
            return nullptr;
        if (e.commandID >= 0 && ! controller.isToolbarCommandAllowed (e.commandID))
            return nullptr;

        // Only a row that is to be shown gets this far, so a component is not made before it is
        // first needed.
        if (made[index] == nullptr)
        {
            std::unique_ptr<juce::Component> item;
            if (e.commandID < 0)
            {
                item = std::make_unique<ToolbarSeparator>();
                item->setSize (10, 32);
            }
            else
                item = makeCommandButton (e);
            made.set (index, item.release(), true);
        }
        return made[index];
    }

    // Looks through the made components without applying the filters, so a button made for an
    // earlier tab is found even when the toolbar does not show it now.
    juce::Component* ToolbarController::findItem (int commandID) const
    {
        for (int i = 0; i < getNumEntries(); ++i)
            if (entries[i].commandID == commandID && made[i] != nullptr)
                return made[i];
        return nullptr;
    }

    void ToolbarController::rebuild()
    {
        toolbar->clearItems();
        auto* commands = AppCommandManager::get();
        for (int i = 0; i < getNumEntries(); ++i)
            if (auto* item = getItem (i))
            {
                // Binding again reads the command's state now, not at the next message loop turn.
                if (auto* button = dynamic_cast<juce::Button*> (item); button != nullptr && commands != nullptr)
                    button->setCommandToTrigger (commands, entries[i].commandID, true);
                toolbar->addItem (item, true);
            }

        // The indicator follows the last row. It is neither in the table nor in `made`, so
        // getItem() and findItem() do not know it.
        if (isPluginMode())
        {
            if (indicator == nullptr)
            {
                indicator = std::make_unique<juce::ImageComponent>();
                indicator->setImage (embeddedImage ("plugin_mode_indicator.png"));
                indicator->setInterceptsMouseClicks (false, false);
                indicator->setSize (133, 26);
            }
            toolbar->addItem (indicator.get(), true);
        }
    }
}
