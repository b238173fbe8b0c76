// The preset commands of a property container and the reset of its properties.

#include "ui/properties/PropertyContainer.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "model/FilterInfo.h"
#include "model/ProjectStateSaver.h"
#include "model/PropertyTypeNotExpectedException.h"
#include "model/filter/GenericFilter.h"
#include "model/pins/ImageOutputPin.h"
#include "graph/RenderManager.h"
#include "model/presets/Preset.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "shell/StateSaverFactories.h"
#include "ui/properties/PresetMenuRunner.h"
#include "ui/properties/PropertyWrappers.h"
#include "shell/services/Editors.h"
#include "model/PreviewRendering.h"

namespace quill
{
    namespace
    {
        // Saves, updates and applies presets for the container's target, and sets the target's
        // properties back to their defaults. Saving and the menu first pass checkAcceptsPresets
        // and then look up the owning style with findStyleOf, while an update needs a preset that
        // is already applied. Preset values travel as XML between the target and StyleDB. Applying
        // creates a ProjectStateSaver before it touches the target, writes the XML and then
        // reports through propertiesApplied with a change context. The reset edits copies of the
        // properties and hands them to the target in one update.
        void inform (const juce::String& text, const juce::String& title = productName)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, title, text);
        }

        /** The presets-only-for-styles checks of save and apply; false when the command ends here. */
        bool checkAcceptsPresets (HasProperties* set, bool translateButtons)
        {
            // A group of a scene object answers as the object does.
            auto* presets = dynamic_cast<ICanAcceptPresets*> (set);
            // The owner is asked only when the set does not implement the interface itself, so a
            // set that does answers for itself even if it also has an owner.
            if (auto* wrapper = dynamic_cast<IHasOwner*> (set); presets == nullptr && wrapper != nullptr)
                presets = dynamic_cast<ICanAcceptPresets*> (wrapper->getOwner());
            if (presets == nullptr)
            {
                inform (TRANS ("Presets can only be added to styles."));
                return false;
            }
            // The interface is there, but this object does not accept presets at present. Either
            // button ends the command: the second one only opens the Style Editor tab, and the
            // user has to start the command again from there.
            if (! presets->canAcceptPresets())
            {
                juce::AlertWindow box (productName,
                                       TRANS ("Presets can only be added to styles. Presets can only be created for styles selected in the Style Editor."),
                                       juce::MessageBoxIconType::InfoIcon, getMainWindow());
                // Return and Escape both belong to this button, so neither key can switch the tab
                // by accident.
                box.addButton (translateButtons ? TRANS ("OK") : juce::String ("OK"), 1,
                               juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
                box.addButton (translateButtons ? TRANS ("Switch to Style Editor") : juce::String ("Switch to Style Editor"), 2);
                if (getDialogService().runModalWindow (box, productName, &box) == 2)
                    if (auto* editors = Editors::get())
                        editors->showStyleEditorTab();
                return false;
            }
            return true;
        }

        /** The style a preset of the set belongs to: that of its applied preset, else the applied style. */
        StyleDBItem* findStyleOf (HasProperties* set)
        {
            // One id serves for both kinds, so it is tried as a preset first and as a graphics
            // style after that. With nothing applied the result is null, and callers test for it
            // before they use the style.
            const auto id = set->getAppliedPresetOrStyleId();
            if (id.isNull())
                return nullptr;
            auto* db = StyleDB::getInstance();
            if (auto* preset = db->findPreset (id))
                return preset->getStyle (db);
            return db->findGraphicsStyle (id);
        }

        /** A 200-pixel picture of the filter's image output 0, or null when it has none. */
        std::unique_ptr<XImage> renderOutputThumbnail (HasProperties* set)
        {
            // A null set, a set that is no GenericFilter and a filter whose output 0 is not an
            // image pin all end as a null pin, so the one test below covers them.
            auto* filter = dynamic_cast<GenericFilter*> (set);
            auto* pin = filter != nullptr ? dynamic_cast<ImageOutputPin*> (filter->getOutputPin (0)) : nullptr;
            if (pin == nullptr)
                return nullptr;
            // The area and the result are read straight afterwards, so the rendering must be
            // finished when this call returns.
            renderPinSynchronously (pin, nullptr);
            const auto area = pin->getOutputArea();
            if (! area.has_value() || area->isEmpty())
                return nullptr;
            auto image = pin->getResult (area);
            return image != nullptr ? scaleImageToFit (image.get(), 200, 200) : nullptr;
        }

        // A new rendering is preferred. The fallback is a copy of the style's thumbnail, so that
        // preset and style each own their picture. When neither exists the result is null, and
        // saveAsNewPreset passes that on as it is.
        std::unique_ptr<XImage> thumbnailOf (HasProperties* set, StyleDBItem* style)
        {
            if (auto rendered = renderOutputThumbnail (set))
                return rendered;
            if (style != nullptr && style->getThumbnail() != nullptr)
                return XImage::copy (style->getThumbnail(), nullptr);
            return nullptr;
        }
    }

    //==============================================================================
    void PropertyContainer::saveAsNewPreset()
    {
        if (target == nullptr || ! checkAcceptsPresets (target, false))
            return;

        // The XML is made before the name is asked for, so a target with nothing to save is turned
        // down without the user typing a name first.
        std::unique_ptr<juce::XmlElement> element;
        if (target->savePresetToXml (element, {}, 90) == 19 || element == nullptr)
        {
            inform (TRANS ("Preset cannot be created, probably because the selected style has no properties."));
            return;
        }

        auto* style = findStyleOf (target);
        if (style == nullptr)
            return;

        FilterInfo descriptor;
        target->getDescriptor (&descriptor);
        // Declared outside the loop so that a rejected name appears again in the next box for
        // correction. A name of blanks only is trimmed to empty and asked for again without a
        // message. Cancelling leaves nothing behind, because the preset is built only after the
        // loop.
        juce::String name;
        for (;;)
        {
            juce::AlertWindow box ("Preset Name Editor",
                                   TRANS ("Please enter the name of the new preset for the style ") + descriptor.name,
                                   juce::MessageBoxIconType::NoIcon, getMainWindow());
            box.addTextEditor ("presetname", name, TRANS ("Name of the new preset"));
            box.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
            box.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
            if (getDialogService().runModalWindow (box, "Preset Name Editor", &box) != 1)
                return;
            name = box.getTextEditorContents ("presetname").trim();
            if (name.isEmpty())
                continue;
            // Names have to be unique within one style only: two styles may each have a preset
            // called "Soft".
            if (StyleDB::getInstance()->findPresetByName (style->getUuid(), name) == nullptr)
                break;
            inform (TRANS ("The preset name is not unique. Please enter another name."), "Preset Editor");
        }

        Preset::Ptr preset (new Preset (std::move (element), name, thumbnailOf (target, style)));
        StyleDB::getInstance()->addPreset (preset.get(), style->getUuid(), {});
        refreshHeader();
    }

    void PropertyContainer::updateAppliedPreset()
    {
        // The cast also fails for a null target, so the id is never read through a null pointer.
        if (dynamic_cast<GenericFilter*> (target) == nullptr || target->getAppliedPresetOrStyleId().isNull())
            return;

        auto* item = StyleDB::getInstance()->findPreset (target->getAppliedPresetOrStyleId());
        if (item == nullptr || item->getPreset() == nullptr)
        {
            inform (TRANS ("The currently applied preset is not found"));
            return;
        }
        if (! target->isAppliedPresetOrStyleModified())
        {
            inform (TRANS ("Preset values are unchanged"));
            return;
        }

        std::unique_ptr<juce::XmlElement> element;
        target->savePresetToXml (element, {}, 90);
        item->getPreset()->setXml (std::move (element));
        // Without a new rendering the item keeps the thumbnail it had. XML and thumbnail are both
        // set before saveFile is called.
        if (auto thumbnail = renderOutputThumbnail (target))
            item->setThumbnail (thumbnail.get(), true);
        item->saveFile();
        inform (TRANS ("Preset values have been updated."));
        // From here on a second call stops at the "unchanged" message until the target is modified
        // again.
        target->setAppliedPresetOrStyleModified (false);
    }

    void PropertyContainer::showPresetMenu (juce::Component* anchor)
    {
        if (target == nullptr || ! checkAcceptsPresets (target, true))
            return;
        auto* style = findStyleOf (target);
        if (style == nullptr)
            return;

        juce::StringArray names;
        StyleDB::getInstance()->getPresetNames (style->getUuid(), names);
        if (names.isEmpty())
        {
            inform (TRANS ("The current filter or style has no presets."));
            return;
        }

        juce::PopupMenu menu;
        // Ids start at 1 because JUCE menus use 0 for "nothing chosen". The third name, index 2,
        // gets id 3 and is found again as names[3 - 1].
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
        const int chosen = runPresetMenu (menu, anchor);
        if (chosen <= 0)
            return;

        // The menu knows only names, so the preset is looked up again within the style. A failed
        // lookup or a preset without XML ends the command before a state saver exists.
        auto* preset = StyleDB::getInstance()->findPresetByName (style->getUuid(), names[chosen - 1]);
        if (preset == nullptr || preset->getXml() == nullptr)
            return;

        ProjectStateSaver saver (TRANS ("Applying preset"));
        target->applyPresetXml (preset->getXml());
        build (false);
        repaint();
        // Declared before the context that it may create, so that it is destroyed after it.
        // applyPreset and resetProperties keep the same order.
        PropertyChangeContextFactoryImpl fallback;
        auto context = (changeContextFactory != nullptr ? changeContextFactory : &fallback)->createContext (target);
        target->propertiesApplied (context.get());
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    // Applies a given database item without a menu or a style check. It returns false, with the
    // target untouched, when the item is no preset, has no content or there is no target. The rows
    // are not rebuilt at once, as showPresetMenu does, but through scheduleRebuild.
    bool PropertyContainer::applyPreset (StyleDBItem* presetItem)
    {
        auto* item = dynamic_cast<StyleDBPreset*> (presetItem);
        if (item == nullptr || item->getPreset() == nullptr || target == nullptr)
            return false;

        ProjectStateSaver saver (TRANS ("Applying preset"));
        target->applyPresetXml (item->getPreset()->getXml());
        const auto size = getCurrentCanvasSize();
        // Must follow applyPresetXml, which would otherwise write over the adapted values, and
        // come before propertiesApplied, so that the adapted values are the ones reported.
        target->adaptToCanvasSize (size.x, size.y);
        PropertyChangeContextFactoryImpl fallback;
        auto context = (changeContextFactory != nullptr ? changeContextFactory : &fallback)->createContext (target);
        target->propertiesApplied (context.get());
        if (page != nullptr)
        {
            page->setPreviewBusy (false);
            page->refreshPreviews ((target->getObjectTraits() & HasProperties::keepsPanePreviewTrait) == 0);
        }
        scheduleRebuild();
        if (page != nullptr)
            page->enableBottomBarButtons();
        return true;
    }

    //==============================================================================
    void PropertyContainer::resetProperties()
    {
        if (target == nullptr)
            return;

        FilterInfo descriptor;
        target->getDescriptor (&descriptor);
        auto* item = descriptor.typeGuid.isNull() ? nullptr : StyleDB::getInstance()->findItem (descriptor.typeGuid);

        // Stays null when the type id is null, the database has no such item or the item gives no
        // factory. The reset then uses each value's own default instead of a new filter's values.
        GenericFilter::Ptr fresh;
        if (item != nullptr)
            if (auto factory = item->createStyleFactory())
                factory->createFilter (fresh, nullptr);

        juce::OwnedArray<Property> copies;
        // The changes below are made to these copies. The target sees none of them until
        // updatePropertiesFrom.
        target->getPropertiesLocked (&copies, false);
        PropertyChangeContextFactoryImpl fallback;
        auto context = (changeContextFactory != nullptr ? changeContextFactory : &fallback)->createContext (target);

        // One undo step, so a reset can be taken back like any other edit.
        std::unique_ptr<ProjectStateSaver> transaction;
        if (page != nullptr && page->getTransactionFactory() != nullptr)
            transaction = page->getTransactionFactory()->beginTransaction (TRANS ("Reset properties"));

        if (fresh != nullptr)
        {
            juce::OwnedArray<Property> defaults;
            fresh->getPropertiesLocked (&defaults, false);
            // Matched by name, not by position: lists of other versions differ in order and
            // length, and a value of another kind is left alone rather than thrown over.
            for (auto* copy : copies)
            {
                // A property without a counterpart keeps its present value in the copy.
                const int j = Property::findPropertyIndexByName (defaults, copy->getAltName(), Property::byAltName | Property::byName);
                if (j < 0 || defaults[j]->getTypeId() != copy->getTypeId())
                    continue;
                try
                {
                    copy->getValue()->assignFrom (defaults[j]->getValue());
                }
                catch (const PropertyTypeNotExpectedException&)
                {
                    writeToLog ("PropertyContainer::resetProperties: skipped " + copy->getName());
                }
            }
        }
        else
        {
            for (auto* copy : copies)
                if (copy->getValue() != nullptr)
                    copy->getValue()->resetToDefault();
            // File properties are kept out of the update in this branch only; with a new filter
            // they are matched and assigned like the others.
            context->addExcludedType (Property::fileType);
        }

        target->updatePropertiesFrom (&copies, context.get());
        target->propertiesApplied (context.get());
        // Ends the undo step here, so that it covers the change of the target but not the
        // rebuilding of the rows.
        transaction = nullptr;
        rebuildRows();
    }
}
