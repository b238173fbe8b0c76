/*
 * Lists the properties of a graph's filters so that the user can mark them as exported, rename
 * them and limit their ranges. As the property page builds its rows, buildRowDecoration() adds the
 * export controls and an ExportedPropertyRow holding a clone of the property; hideValueEditors()
 * then hides the page's own editors. The controls change the clone alone, and apply() commits the
 * fields before it writes to the real properties. findDuplicateExportedName() reads the name
 * fields directly, so it needs no commit first.
 */
#include "ui/publish/PropertiesTab.h"
#include "ui/publish/PublishStyleDialog.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/FilterProperty.h"
#include "model/PropertyChangeContext.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    namespace
    {
        bool hasNumericLimits (const Property& p)
        {
            return p.asIntProperty() != nullptr || p.asUIntProperty() != nullptr || p.asFloatProperty() != nullptr
                   || p.asDoubleProperty() != nullptr;
        }

        bool isExportControl (const juce::String& name)
        {
            // Matching by contains() is needed because the text fields put the property's key
            // before the marker, as in key#MinValue.
            return name.contains ("#Exported") || name.contains ("#ExportedName") || name.contains ("#MinValue")
                   || name.contains ("#MaxValue");
        }

        // The page's own value editors go; the labels that name the properties and the export
        // controls stay.
        void showOnlyExportControls (juce::Component& c)
        {
            if (c.getName().containsIgnoreCase ("header"))
                return;
            if (c.isEnabled() && dynamic_cast<juce::Label*> (&c) == nullptr)
                c.setVisible (isExportControl (c.getName()));
            for (auto* child : c.getChildren())
                showOnlyExportControls (*child);
        }
    }

    PropertiesTab::PropertiesTab (PublishStyleDialog& owner) : PublishStyleTab (owner)
    {
        page.setChangeContextFactory (std::make_unique<PropertyChangeContextFactory2Impl>());
        page.addListener (this);
        page.setRowWidth (330);
        page.setFixedWidthEditors (true);
        contentArea.addAndMakeVisible (page);

        struct Column { const char* title; int width; };
        // The widths match the controls placed by buildRowDecoration(): the columns begin at 0,
        // 330, 351, 521 and 567, and the two limit fields sit 5 pixels into theirs, at 526 and
        // 572. Change both places together.
        const Column columns[] = { { "Property", 330 }, { "E", 21 }, { "Exported Name", 170 }, { "Min. value", 46 }, { "Max. value", 46 } };
        // Column ids start at 1 because TableHeaderComponent doesn't accept 0. Equal minimum and
        // maximum widths keep the columns from being resized.
        for (int i = 0; i < 5; ++i)
            header.addColumn (TRANS (columns[i].title), i + 1, columns[i].width, columns[i].width, columns[i].width,
                              juce::TableHeaderComponent::visible);
        // Added after the page so that it is drawn in front: layoutContent() puts the header at y
        // 5 to 26 and the page from 18, an overlap of 8 pixels.
        contentArea.addAndMakeVisible (header);
    }

    PropertiesTab::~PropertiesTab()
    {
        page.removeListener (this);
    }

    juce::String PropertiesTab::getExplanationText() const
    {
        static const juce::String text =
            TRANS ("Select the properties that will be accessible from outside of the style.\n\n")
            + TRANS ("You can give them more descriptive names based on their role in the style. You can also limit the range ")
            + TRANS ("of acceptable values to preserve the intended character of the style.\n\n")
            + TRANS ("Any non-exported properties will keep their current values, which will define the specific look of the style.");
        return text;
    }

    void PropertiesTab::initialise()
    {
        juce::Array<HasProperties*> targets;
        if (auto* graph = dialog.getGraph())
        {
            juce::ReferenceCountedArray<GenericFilter> all;
            graph->getAllFilters (all);
            for (auto* f : all)
                if (dynamic_cast<SourceFilter*> (f) == nullptr && dynamic_cast<ResultFilter*> (f) == nullptr
                     && f->getKind() != GenericFilter::sourceKind)
                    targets.add (f);
        }
        if (! targets.isEmpty())
        {
            page.buildContainers (targets, nullptr, nullptr);
            page.expandAllExcept (nullptr);
        }
        resized();
        // Has to come last: it walks rowPanels, which stays empty until the page has called
        // buildRowDecoration().
        hideValueEditors();
    }

    juce::String PropertiesTab::limitText (const Property& p, bool maximum)
    {
        // Float and double limits are shown with two decimals, so 0.5 becomes 0.50; a property
        // without numeric limits gives an empty string.
        if (auto* v = p.asIntProperty())
            return juce::String (maximum ? v->getMaximum() : v->getMinimum());
        if (auto* v = p.asUIntProperty())
            return juce::String (maximum ? v->getMaximum() : v->getMinimum());
        if (auto* v = p.asFloatProperty())
            return juce::String::formatted ("%.2f", (double) (maximum ? v->getMaximum() : v->getMinimum()));
        if (auto* v = p.asDoubleProperty())
            return juce::String::formatted ("%.2f", maximum ? v->getMaximum() : v->getMinimum());
        return {};
    }

    void PropertiesTab::setLimitFromText (Property& p, bool maximum, const juce::String& text)
    {
        // setRange() takes both ends, so the end not being edited is read back from the property:
        // for a range of 0 to 100 and a maximum text of 50 it gets (0, 50). Text that doesn't
        // start with a number parses as 0.
        auto set = [maximum] (auto* v, auto x)
        {
            if (maximum)
                v->setRange (v->getMinimum(), x);
            else
                v->setRange (x, v->getMaximum());
        };
        // The unsigned case reads 64 bits first, because a value such as 3000000000 doesn't fit a
        // signed int.
        if (auto* v = p.asIntProperty())
            set (v, text.getIntValue());
        else if (auto* v = p.asUIntProperty())
            set (v, (juce::uint32) text.getLargeIntValue());
        else if (auto* v = p.asFloatProperty())
            set (v, text.getFloatValue());
        else if (auto* v = p.asDoubleProperty())
            set (v, text.getDoubleValue());
    }

    void PropertiesTab::buildRowDecoration (juce::Component& rowPanel, juce::Component* row, Property& property, HasProperties* target)
    {
        if (! rowPanels.contains (&rowPanel))
            rowPanels.add (&rowPanel);

        const int y = row != nullptr ? row->getY() : 0;
        // The alternative name of the page's property is the key that finds the real one in the
        // target. Without a target or a match real stays null: the row starts unticked, shows the
        // key as its name, and is skipped by apply().
        const auto key = property.getAltName();
        auto* real = target != nullptr ? target->getPropertyByName (key) : nullptr;
        const bool exportedFlag = real != nullptr && real->isExported();
        const auto exportedName = real != nullptr ? real->getAltName() : key;

        auto* entry = rows.add (new ExportedPropertyRow());
        entry->real = real;
        // Edits go to this clone, so the real property is unchanged until apply(). The lambdas
        // below keep the raw copy pointer, so the entry in rows must live as long as the controls.
        entry->copy = property.clone();
        entry->copy->setExported (exportedFlag);
        auto* copy = entry->copy.get();

        auto insert = [&rowPanel] (juce::Component* c)
        {
            // Inserts before the last two children, so those two stay last: with 5 children the
            // new one gets index 3. jmax covers a panel with fewer than two.
            rowPanel.addChildComponent (c, juce::jmax (0, rowPanel.getNumChildComponents() - 2));
            c->setVisible (true);
        };

        auto* box = new juce::ToggleButton ("#Exported");
        box->setName ("#Exported");
        box->setClickingTogglesState (true);
        box->setToggleState (exportedFlag, juce::dontSendNotification);
        box->setBounds (330, y, 21, 20);
        box->onClick = [box, copy] { copy->setExported (box->getToggleState()); };
        insert (box);
        entry->exportedBox = box;

        auto* name = new CommittingTextEditor (key + "#ExportedName");
        name->setText (exportedName, false);
        name->setBounds (351, y, 170, 20);
        name->onCommit = [copy] (const juce::String& text) { copy->setAltName (text); };
        name->storedText = [copy] { return copy->getAltName(); };
        // Replaces the name the clone brought along, so that it agrees with the field even if the
        // user doesn't edit it.
        copy->setAltName (exportedName);
        insert (name);
        entry->nameField = name;

        auto makeLimit = [&] (bool maximum, int x) -> CommittingTextEditor*
        {
            auto* field = new CommittingTextEditor (key + (maximum ? "#MaxValue" : "#MinValue"));
            field->setBounds (x, y, 41, 20);
            field->setText (limitText (*copy, maximum), false);
            // The commit loop in apply() passes over disabled fields, so the text of a non-numeric
            // property's limits isn't parsed there.
            field->setEnabled (hasNumericLimits (*copy));
            field->setCaretPosition (0);
            field->setCaretVisible (true);
            field->onCommit = [copy, maximum] (const juce::String& text) { setLimitFromText (*copy, maximum, text); };
            insert (field);
            return field;
        };
        entry->minField = makeLimit (false, 526);
        entry->maxField = makeLimit (true, 572);
    }

    void PropertiesTab::hideValueEditors()
    {
        for (auto* panel : rowPanels)
            for (auto* child : panel->getChildren())
                showOnlyExportControls (*child);
    }

    bool PropertiesTab::findDuplicateExportedName (juce::String& nameOut) const
    {
        // Compares the names shown in the ticked rows, committed or not. Case counts: two rows
        // named Size report Size, while Size and size pass. nameOut is left alone when no
        // duplicate is found.
        juce::StringArray seen;
        for (auto* r : rows)
        {
            if (r->exportedBox == nullptr || ! r->exportedBox->getToggleState())
                continue;
            const auto name = r->nameField != nullptr ? r->nameField->getText() : r->copy->getAltName();
            if (seen.contains (name))
            {
                nameOut = name;
                return true;
            }
            seen.add (name);
        }
        return false;
    }

    // The commit pass must finish before the others, because they read the clones, which typed
    // text reaches only through the fields' onCommit.
    void PropertiesTab::apply()
    {
        // What the fields show is what is saved, committed or not.
        for (auto* r : rows)
            for (auto* field : { r->nameField, r->minField, r->maxField })
                if (field != nullptr && field->isEnabled())
                    field->commit();

        for (auto* r : rows)
        {
            if (r->real == nullptr)
                continue;
            r->real->setExported (r->copy->isExported());
            if (hasNumericLimits (*r->copy))
            {
                // The real property has to be of the same type as the clone; otherwise this step
                // leaves its range as it is.
                if (auto* v = r->copy->asIntProperty(); v != nullptr && r->real->asIntProperty() != nullptr)
                    r->real->asIntProperty()->setRange (v->getMinimum(), v->getMaximum());
                if (auto* v = r->copy->asFloatProperty(); v != nullptr && r->real->asFloatProperty() != nullptr)
                    r->real->asFloatProperty()->setRange (v->getMinimum(), v->getMaximum());
                if (auto* v = r->copy->asDoubleProperty(); v != nullptr && r->real->asDoubleProperty() != nullptr)
                    r->real->asDoubleProperty()->setRange (v->getMinimum(), v->getMaximum());
            }
        }
        // Names last: each row holds its own property, so the order cannot mix them up.
        for (auto* r : rows)
            if (r->real != nullptr)
                r->real->setAltName (r->copy->getAltName());
    }

    void PropertiesTab::containerActivated (PropertyPage*, PropertyContainer* container)
    {
        if (container != nullptr)
            dialog.highlightFilter (container->getTarget());
    }

    void PropertiesTab::tabSelected()
    {
        // Falls back to the first container when none is active; an empty page leaves the
        // highlight unchanged.
        auto* container = page.getActiveContainer();
        if (container == nullptr && page.getNumContainers() > 0)
            container = page.getContainer (0);
        if (container != nullptr)
            dialog.highlightFilter (container->getTarget());
    }

    void PropertiesTab::layoutContent()
    {
        const int W = contentArea.getWidth(), H = contentArea.getHeight();
        header.setBounds (6, 5, 614, 21);
        page.setBounds (5, 18, W - 8, H - 28);
    }
}
