// The Style Layers panel's styles on layers: connecting a made filter onto a layer or as a new
// one, drops of style-database items on rows, replacing the whole style, and the random style.

#include "ui/browsers/LayerBrowser.h"
#include "foundation/MessageBoxes.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/result/PaintingLayers.h"
#include "graph/result/ResultFilter.h"
#include "model/FilterInfo.h"
#include "shell/services/ReportError.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBVisitor.h"
#include "styledb/StyleFactories.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/MainViewports.h"

namespace quill
{
    namespace
    {
        // The answer of a style factory, or of replaceStyleBeneathPaint, when the user called the
        // operation off. The methods below test for it ahead of the general failure test, so that
        // cancelling shows no error box while another nonzero code does.
        constexpr int cancelledCode = 18;

        void inform (const juce::String& text)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", text);
        }

        /** Styles recommended for random selection, history entries left out. */
        class GatherStylesOnlyVisitor : public StyleDBVisitor
        {
        public:
            void visitStyle (StyleDBGraphicsStyle* style) override
            {
                if (style != nullptr && style->isRecommendedForRandomSelection() && ! style->isHistoryItem())
                    styles.add (style);
            }

            // Plain pointers that hold no reference: a collected style is good for as long as the
            // database keeps its item.
            juce::Array<StyleDBGraphicsStyle*> styles;
        };
    }

    //==============================================================================
    int LayerBrowser::connectStyleFilter (int a, GenericFilter* filter, int position, int side, bool forced)
    {
        // Position 0 puts the filter in place of layer a's content, 1 makes a new layer at a + 1,
        // and another nonzero value, such as the -1 used for random styles, makes one at a itself.
        // Returns 0 when the filter is linked and 1 when it is not. No undo step is opened here;
        // that is left to the outer caller.
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        auto* result = getResult();
        // With zero layers the range test rejects every index, so an empty object has to get a
        // layer before it comes here.
        if (graph == nullptr || result == nullptr || filter == nullptr || ! juce::isPositiveAndBelow (a, currentObject->getNumLayers()))
            return 1;
        // Holds the filter for the whole call, whatever references the graph takes or gives up
        // while it tries the link.
        const GenericFilter::Ptr keep (filter);
        // With a = 2, position 1 gives 3, position -1 gives 2 and moves the old layer 2 on to 3,
        // and position 0 gives 2 without a new layer.
        const int selectAt = position == 1 ? a + 1 : a;
        // Tells the clean-up after a refused link when to stop. With 3 pins before and 4 after, it
        // walks down from the last pin, removes one unconnected pin and ends there, even if an
        // earlier pin is unconnected too.
        const int inputsBefore = result->getNumInputPins();

        // The graph decides the insertion mode, refuses filters without image pins and takes a
        // filter it could not link out again, telling the user either way.
        if (graph->dropFilter (a, filter, nullptr, position, side, forced ? 1 : 0) != 0)
        {
            // A new layer input left unconnected by the refused link goes as well.
            for (int i = result->getNumInputPins(); --i >= 0 && result->getNumInputPins() > inputsBefore;)
                if (auto* in = result->getInputPin (i); in != nullptr && in->getSource() == nullptr)
                    result->removeInputPin (in);
            rebuild (false);
            return 1;
        }
        // dropFilter works on the graph, so the object's own layer list gets its matching entry
        // here.
        if (position != 0)
        {
            Layer::Ptr layer (new Layer());
            currentObject->insertLayerAtFront (layer.get());
            currentObject->moveLayer (layer.get(), selectAt);
        }
        // Layers and the result filter's input pins go one to one. Where the counts still differ,
        // the layer list is derived from the graph again.
        if (currentObject->getNumLayers() != result->getNumInputPins())
            currentObject->rebuildLayers();
        currentObject->refreshLayers();
        rebuild (false);
        selectLayerByIndex (selectAt, true);
        renderPreview();
        return 0;
    }

    // Makes the factory's filter and hands it to connectStyleFilter. Returns 0 on success,
    // otherwise the factory's own code, or 1 for a refusal. The optional outputs made, name and id
    // are written after a successful link, so on failure they keep the caller's values.
    int LayerBrowser::applyStyleFactoryToLayer (int a, IStyleFactory* factory, int position, int side, bool forced,
                                                GenericFilter::Ptr* made, juce::String* name, juce::Uuid* id)
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        if (graph == nullptr || factory == nullptr)
            return 1;
        // Only a database factory can hold a history style; for another kind the cast gives null
        // and the test is skipped.
        auto* dbFactory = dynamic_cast<StyleDBStyleFactory*> (factory);
        if (dbFactory != nullptr && dbFactory->isHistoryStyle())
        {
            inform (TRANS ("History style cannot apply to layer."));
            return 1;
        }
        // The context has to be in place before create runs, so that the filter is made for the
        // graph it will join.
        factory->setRenderTargetContext (graph->getRenderTargetContext());
        GenericFilter::Ptr filter;
        FilterInfo info;
        const int code = static_cast<IStyleFactory&> (*factory).create (filter, &info);
        if (code == cancelledCode)
            return code;   // the user cancelled: nothing to say
        // A factory that reports 0 but hands over no filter has failed as well. That case goes out
        // as 1, so a caller that tests for 0 does not take a null filter for success.
        if (code != 0 || filter == nullptr)
        {
            reportError (2, this, code != 0 ? code : 1, TRANS ("Unable to drop style"));
            return code != 0 ? code : 1;
        }
        // A refused link gets no second message, since dropFilter has already told the user.
        if (connectStyleFilter (a, filter.get(), position, side, forced) != 0)
            return 1;
        if (made != nullptr)
            *made = filter;
        // A database item supplies both name and uuid. Without one the factory supplies just an
        // identity, and name stays as the caller set it.
        if (dbFactory != nullptr && dbFactory->getItem() != nullptr)
        {
            if (name != nullptr)
                *name = dbFactory->getItem()->getName();
            if (id != nullptr)
                *id = dbFactory->getItem()->getUuid();
        }
        else if (id != nullptr)
        {
            *id = factory->getItemIdentity();
        }
        return 0;
    }

    int LayerBrowser::applyStyleFactoryToSelectedLayer (IStyleFactoryProvider* provider, int side, bool forced)
    {
        // A negative index means that no layer is selected. Position 0 below replaces that layer's
        // content and adds no layer.
        const int a = selectedIndex();
        if (provider == nullptr || a < 0)
            return 1;
        auto factory = provider->getStyleFactory();
        return applyStyleFactoryToLayer (a, factory.get(), 0, side, forced);
    }

    // Cancelling, a failed factory and a refused link all come back as false, so callers can mark
    // their undo step as unchanged on one test.
    bool LayerBrowser::applyStyleToSelectedLayer (StyleDBItem* item)
    {
        const int a = selectedIndex();
        if (item == nullptr || a < 0)
            return false;
        auto factory = item->createStyleFactory();
        return applyStyleFactoryToLayer (a, factory.get(), 0, 0, true) == 0;
    }

    GenericFilter::Ptr LayerBrowser::applyStyleAsNewLayer (StyleDBItem* item, int position)
    {
        if (item == nullptr || currentObject == nullptr)
            return {};
        // connectStyleFilter refuses an object without layers, so the first one is made here.
        if (currentObject->getNumLayers() == 0)
            newLayer (false);
        // Without a selection the index is negative and becomes 0: the new layer then goes beside
        // the first one.
        const int a = juce::jmax (0, selectedIndex());
        auto factory = item->createStyleFactory();
        GenericFilter::Ptr made;
        if (applyStyleFactoryToLayer (a, factory.get(), position, 0, true, &made) != 0)
            return {};
        return made;
    }

    GenericFilter::Ptr LayerBrowser::replaceWholeStyle (StyleDBItem* item)
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        if (item == nullptr || graph == nullptr || currentObject->getNumLayers() == 0)
            return {};
        // The item's filter is made first: a failure leaves every layer as it was.
        auto factory = item->createStyleFactory();
        if (factory == nullptr)
            return {};
        // Tested here as well, because neither way below goes through applyStyleFactoryToLayer,
        // which has the same test.
        if (auto* dbFactory = dynamic_cast<StyleDBStyleFactory*> (factory.get()); dbFactory != nullptr && dbFactory->isHistoryStyle())
        {
            inform (TRANS ("History style cannot apply to layer."));
            return {};
        }
        GenericFilter::Ptr filter;
        auto* result = currentObject->getResultFilter();
        int selected = 0;
        // The two ways differ in who runs the factory. With paint over the layer the object takes
        // the factory itself and hands back the filter; otherwise the filter is created here and
        // linked to layer 0.
        if (result != nullptr && findPaintingOverLayer (*result, 0) != nullptr)
        {
            // Over a painting layer the look beneath the paint is replaced: the user's paint stays.
            const int code = currentObject->replaceStyleBeneathPaint (factory.get(), &filter);
            if (code == cancelledCode)
                return {};
            if (code != 0 || filter == nullptr)
            {
                reportError (2, this, code != 0 ? code : 1, TRANS ("Unable to drop style"));
                return {};
            }
            // The layer that holds the new look is the one selected, as without paint.
            findPaintingOverLayer (*result, 0, &selected);
        }
        else
        {
            factory->setRenderTargetContext (graph->getRenderTargetContext());
            FilterInfo info;
            const int code = static_cast<IStyleFactory&> (*factory).create (filter, &info);
            if (code == cancelledCode)
                return {};
            if (code != 0 || filter == nullptr)
            {
                reportError (2, this, code != 0 ? code : 1, TRANS ("Unable to drop style"));
                return {};
            }
            // In place of the first layer's content (its visibility, name and mask stay), then the
            // other layers go; a refused link removes nothing.
            if (connectStyleFilter (0, filter.get(), 0, 0, true) != 0)
                return {};
            // Taken from the end, so that layer 0 keeps its index, and only once the new filter is
            // linked.
            while (currentObject->getNumLayers() > 1)
                currentObject->removeLayer (currentObject->getLayer (currentObject->getNumLayers() - 1));
            auto* layer = currentObject->getLayer (0);
            // Layer 0 survives with the opacity and blend mode set for the old style, and these
            // would alter the look of the new one.
            layer->setOpacity (1.0f);
            layer->setBlendMode (1);
            currentObject->setAppliedPresetOrStyle (item->getUuid());
        }
        currentObject->refreshLayers();
        rebuild (false);
        selectLayerByIndex (selected, true);
        updateCaption();
        renderPreview();
        return filter;
    }

    //==============================================================================
    void LayerBrowser::itemDropped (ObjectBrowserWidget*, const juce::String& description, juce::Component* source,
                                    IObjectBrowserElement* target, int position, int side)
    {
        if (description != "Preset from StyleDB" && description != "Style from StyleDB")
            return;
        auto* provider = dynamic_cast<IStyleFactoryProvider*> (source);
        const int a = currentObject != nullptr ? currentObject->indexOfLayer (dynamic_cast<Layer*> (target)) : -1;
        if (provider == nullptr || a < 0)
            return;
        // Opened before the factory runs, so that the step covers whatever the drop changes. Its
        // caption is provisional until the style's name is known.
        ProjectStateSaver step (TRANS ("Drop Style to Layer"));
        auto factory = provider->getStyleFactory();
        juce::String name;
        juce::Uuid id;
        const bool dropped = applyStyleFactoryToLayer (a, factory.get(), position, side, false, nullptr, &name, &id) == 0;
        if (dropped)
            step.setDescription (TRANS ("Drop {0} to Layer").replace ("{0}", name));
        else
            step.setNoChange();
        renderPreview();
        rebuild (false);
        if (selectedLayer != nullptr)
            list.selectElement (selectedLayer.get(), true);
        // The style is recorded as the object's own only where it alone makes the look: one layer,
        // with no filters in that layer's list.
        if (dropped && currentObject->getNumLayers() == 1 && currentObject->getLayer (0)->getFilters().isEmpty() && ! id.isNull())
            currentObject->setAppliedPresetOrStyle (id);
        updateCaption();
    }

    //==============================================================================
    StyleDBItem* LayerBrowser::pickRandomStyle()
    {
        // Null while the database does not exist yet. Both callers take a null style as nothing to
        // do.
        auto* db = StyleDB::getInstanceWithoutCreating();
        if (db == nullptr)
            return nullptr;
        juce::ReferenceCountedArray<CategoryTreeItem> nodes;
        db->collectItems (nodes, false, {}, true);
        GatherStylesOnlyVisitor visitor;
        for (auto* node : nodes)
            if (auto* item = node->getItem())
                item->accept (visitor);
        if (visitor.styles.isEmpty())
            return nullptr;

        juce::Random random (juce::Time::currentTimeMillis());
        StyleDBGraphicsStyle* picked = nullptr;
        // Draws until the name is not among the recent ones. If all candidates were recent, no
        // draw could end the loop, so the list is emptied first. With 3 styles of different names,
        // the fourth pick finds all three used, clears the list and may draw any of them.
        do
        {
            bool allUsed = true;
            for (auto* s : visitor.styles)
                allUsed = allUsed && lastRandomStyles.contains (s->getName());
            if (allUsed)
                lastRandomStyles.clear();
            picked = visitor.styles[random.nextInt (visitor.styles.size())];
        }
        while (lastRandomStyles.contains (picked->getName()));

        // Newest first, which is also the order of the drop-down menu. The eleventh name pushes
        // out the oldest, and that style can then be drawn again.
        lastRandomStyles.insert (0, picked->getName());
        while (lastRandomStyles.size() > 10)
            lastRandomStyles.remove (lastRandomStyles.size() - 1);
        return picked;
    }

    void LayerBrowser::applyRandomStyleByModifiers (StyleDBItem* item)
    {
        if (item == nullptr || currentObject == nullptr)
            return;
        // No modifier replaces the whole style, Ctrl replaces the selected layer's content, Shift
        // adds a layer, and both together do nothing.
        const auto mods = modifierKeys();
        const bool ctrl = mods.isCtrlDown(), shift = mods.isShiftDown();
        if (ctrl && shift)
            return;
        if (! ctrl && ! shift)
        {
            ProjectStateSaver step (TRANS ("Replace the whole style with a random style"));
            if (replaceWholeStyle (item) == nullptr)
                step.setNoChange();
        }
        else if (ctrl)
        {
            ProjectStateSaver step (TRANS ("Replace the selected layer with a random style"));
            if (! applyStyleToSelectedLayer (item))
                step.setNoChange();
        }
        else
        {
            ProjectStateSaver step (TRANS ("Add layer with a random style"));
            if (applyStyleAsNewLayer (item, -1) == nullptr)
                step.setNoChange();
            else if (currentObject->getNumLayers() == 1)
                currentObject->setAppliedPresetOrStyle (item->getUuid());
        }
        // The viewer's render first.
        if (auto* viewports = MainViewports::get())
            if (auto* manager = RenderManager::getInstanceWithoutCreating())
                if (auto* viewport = viewports->getViewport2D())
                    manager->raisePriority (viewport);
    }

    void LayerBrowser::mainPartPressed (DropButton2*)
    {
        if (currentObject != nullptr)
            applyRandomStyleByModifiers (pickRandomStyle());
    }

    void LayerBrowser::mainPartRightPressed (DropButton2*)
    {
        // runRandomMenuItem uses these ids both to pick the action and, less one, as an index into
        // its captions, so the three places have to change together.
        juce::PopupMenu menu;
        menu.addItem (1, TRANS ("Replace the whole style with a random style"));
        menu.addItem (2, TRANS ("Add layer with a random style"));
        menu.addItem (3, TRANS ("Replace the selected layer with a random style"));
        runRandomMenuItem (runMenu (menu));
    }

    void LayerBrowser::runRandomMenuItem (int id)
    {
        if (id < 1 || id > 3 || currentObject == nullptr)
            return;
        auto* item = pickRandomStyle();
        if (item == nullptr)
            return;
        // Untranslated keys: TRANS looks them up at the time of use, so the static array does not
        // freeze one language.
        static const char* captions[] = { "Replace the whole style with a random style", "Add layer with a random style",
                                          "Replace the selected layer with a random style" };
        ProjectStateSaver step (TRANS (captions[id - 1]));
        const bool done = id == 1 ? replaceWholeStyle (item) != nullptr
                        : id == 2 ? applyStyleAsNewLayer (item, -1) != nullptr
                                  : applyStyleToSelectedLayer (item);
        if (! done)
            step.setNoChange();
    }

    void LayerBrowser::dropArrowClicked (DropButton2*)
    {
        // Ids start at 1 because a dismissed menu returns 0. Id 3 stands for lastRandomStyles[2].
        juce::PopupMenu menu;
        for (int i = 0; i < lastRandomStyles.size(); ++i)
            menu.addItem (i + 1, lastRandomStyles[i]);
        runLastUsedMenuItem (runMenu (menu));
    }

    void LayerBrowser::runLastUsedMenuItem (int id)
    {
        // isPositiveAndNotGreaterThan lets 0 through, hence the extra test; id 0 would otherwise
        // read index -1.
        if (! juce::isPositiveAndNotGreaterThan (id, lastRandomStyles.size()) || id == 0)
            return;
        auto* db = StyleDB::getInstanceWithoutCreating();
        // The list keeps names, not items, so a style that has been deleted or renamed since is
        // not found here.
        auto* item = db != nullptr ? db->findStyleByName (lastRandomStyles[id - 1]) : nullptr;
        if (item == nullptr)
            inform (TRANS ("Style does not exist."));
        else
            applyRandomStyleByModifiers (item);
    }
}
