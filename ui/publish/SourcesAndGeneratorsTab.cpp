/*
 * Fills a table with one row per source or generator filter of the style's graph and writes the
 * user's choices back into those filters. The rows array is the single state: initialise rebuilds
 * it, refreshComponentForCell creates controls that show it and write to it, and apply copies it
 * into the filters. Controls remember only a row number and look the row up when used, because the
 * table recycles controls and the rows can be rebuilt. Since rows hold plain filter pointers, the
 * graph must stay alive between initialise and apply.
 */
#include "ui/publish/SourcesAndGeneratorsTab.h"
#include "ui/publish/PublishStyleDialog.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "graph/GraphManager.h"
#include "model/generators/GeneratorFilter.h"
#include "model/pins/OutputPin.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    namespace
    {
        /** A cell control: remembers the row it stands for (rebound on every refresh). */
        struct RowControl
        {
            // With -1 the lookup rows[-1] answers null, so a control not yet bound to a row does
            // nothing when used.
            int row = -1;
        };

        // The second base lets mouseDown find the row number from a plain component pointer by a
        // cast, whichever kind of control was pressed.
        struct RowToggle : juce::ToggleButton, RowControl {};
        struct RowNameEditor : CommittingTextEditor, RowControl {};

        // Judges by the first output pin alone: it must exist, accept the image type and have an
        // area. A ThreeDSourceFilter is refused even if its pin qualifies.
        bool canEmbed (GenericFilter& f)
        {
            auto* out = f.getNumOutputPins() > 0 ? f.getOutputPin (0) : nullptr;
            PinType image;
            image.kind = PinType::image;
            return out != nullptr && out->isTypeCompatible (image, false) && out->hasArea()
                   && dynamic_cast<ThreeDSourceFilter*> (&f) == nullptr;
        }

        // Only a source filter with an existing file can be referred to, so a filter that is just
        // a generator always gets false.
        bool canReferenceOnly (GenericFilter& f)
        {
            auto* source = dynamic_cast<SourceFilter*> (&f);
            if (source == nullptr || dynamic_cast<ThreeDSourceFilter*> (&f) != nullptr)
                return false;
            const auto path = source->getImagePath();
            // The absolute-path test must come before the File is built, because juce::File
            // expects an absolute path and asserts on a relative one in debug builds. The file is
            // looked up when the rows are built, not again at apply.
            return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
        }
    }

    SourcesAndGeneratorsTab::SourcesAndGeneratorsTab (PublishStyleDialog& owner) : PublishStyleTab (owner)
    {
        auto& header = table.getHeader();
        const char* titles[] = { "Name", "Export as Pin", "Exported Name", "Embed", "Reference Only" };
        // Ids run from 1 because the table header does not accept 0 as a column id. They must
        // match the Columns enum: id 3, for instance, is "Exported Name" and exportedNameColumn.
        for (int id = 1; id <= 5; ++id)
            header.addColumn (TRANS (titles[id - 1]), id, 120, 30, -1, juce::TableHeaderComponent::defaultFlags);
        table.setOutlineThickness (1);
        table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF808080));
        tableHolder.addAndMakeVisible (table);
        // Added hidden, like the label below; initialise shows exactly one of the two.
        contentArea.addChildComponent (tableHolder);
        emptyLabel.setText (TRANS ("The style does not contain any source filters or generators."), juce::dontSendNotification);
        emptyLabel.setJustificationType (juce::Justification::topLeft);
        contentArea.addChildComponent (emptyLabel);
    }

    SourcesAndGeneratorsTab::~SourcesAndGeneratorsTab()
    {
        // The tab is the table's model but its own part is gone before its members are destroyed,
        // so the table is detached while the model is still whole.
        table.setModel (nullptr);
    }

    juce::String SourcesAndGeneratorsTab::getExplanationText() const
    {
        // Translated on the first call and kept, so the text stays in the language that was active
        // then.
        static const juce::String text =
            TRANS ("Your style may contain source filters (e.g. an image used as a texture) and generators ")
            + TRANS ("(a palette, a texture, etc.).\n\n")
            + TRANS ("You can embed these sources and generators in your style or you can ")
            + TRANS ("let other users provide their own. In the latter case, they will appear as input pins on your style.\n\n")
            + TRANS ("You can also embed and export at the same time. If the other user leaves the pin unconnected, ")
            + TRANS ("your embedded version will become the default choice.\n\n");
        return text;
    }

    void SourcesAndGeneratorsTab::initialise()
    {
        // Deletes the row objects, so earlier choices are lost and pointers obtained from getRow
        // become invalid. Each new row starts from the defaults: no pin, not embedded, reference
        // only.
        rows.clear();
        if (auto* graph = dialog.getGraph())
        {
            // This array holds its references only until the end of the block; afterwards the rows
            // depend on the graph to keep the filters alive.
            juce::ReferenceCountedArray<GenericFilter> all;
            graph->getAllFilters (all);
            auto* own = graph->getSourceFilter();
            for (int i = 0; i < all.size(); ++i)
            {
                auto* f = all.getUnchecked (i).get();
                // The graph's own source filter and the CompGuideSourceFilter ones get no row,
                // although both would otherwise be candidates as sources.
                if (f == own || dynamic_cast<CompGuideSourceFilter*> (f) != nullptr)
                    continue;
                if (dynamic_cast<SourceFilter*> (f) == nullptr && dynamic_cast<GeneratorFilter*> (f) == nullptr)
                    continue;
                auto* row = rows.add (new SourceAndGeneratorInfo());
                row->filter = f;
                // The position in the full filter list, not the row number. If filters 1 and 3
                // qualify, rows 0 and 1 carry the indices 1 and 3.
                row->index = i;
                row->name = f->getName();
                row->embedAllowed = canEmbed (*f);
                row->referenceAllowed = canReferenceOnly (*f);
                if (! row->embedAllowed)
                    row->embed = false;
                // Matters because reference only is on by default. A generator therefore starts
                // with neither choice set, which exportModeOf turns into 4.
                if (! row->referenceAllowed)
                    row->referenceOnly = false;
            }
        }
        emptyLabel.setVisible (rows.isEmpty());
        tableHolder.setVisible (! rows.isEmpty());
        // Has to follow the changes to rows: the table asks for the row count again here and has
        // its cells rebound to the new rows.
        table.updateContent();
    }

    void SourcesAndGeneratorsTab::setEmbed (SourceAndGeneratorInfo& row, bool on)
    {
        // Switching on a row that does not allow it leaves it off, and then the other choice is
        // kept. Switching off does not turn reference only on, so a row may have neither.
        row.embed = on && row.embedAllowed;
        if (row.embed)
            row.referenceOnly = false;
    }

    void SourcesAndGeneratorsTab::setReferenceOnly (SourceAndGeneratorInfo& row, bool on)
    {
        row.referenceOnly = on && row.referenceAllowed;
        if (row.referenceOnly)
            row.embed = false;
    }

    int SourcesAndGeneratorsTab::exportModeOf (const SourceAndGeneratorInfo& row) noexcept
    {
        return (row.exportAsPin ? 1 : 0) + (row.embed ? 2 : 4);
    }

    void SourcesAndGeneratorsTab::apply()
    {
        // A name typed but not yet committed counts: the field shows what will be saved.
        for (int r = 0; r < rows.size(); ++r)
            if (auto* editor = dynamic_cast<RowNameEditor*> (table.getCellComponent (exportedNameColumn, r)))
                editor->commit();

        for (auto* row : rows)
        {
            row->filter->setSourceOrGeneratorExportMode (exportModeOf (*row));
            // An empty exported name falls back to the filter's own name, the same fallback the
            // editor displays.
            row->filter->setSourceOrGeneratorExportedName (row->exportedName.isNotEmpty() ? row->exportedName : row->name);
        }
    }

    // The table gives up the existing component and takes over the returned one. So each path
    // either returns the component it was given or deletes it first; anything else would leak it
    // or leave two in play.
    juce::Component* SourcesAndGeneratorsTab::refreshComponentForCell (int rowNumber, int column, bool, juce::Component* existing)
    {
        auto* row = rows[rowNumber];
        if (column == nameColumn || row == nullptr)
        {
            // Name cells are drawn by paintCell and need no control. Deleting null is harmless.
            delete existing;
            return nullptr;
        }

        // A control the table hands back may have stood for another row: it is bound to this
        // row again, state included.
        if (column == exportedNameColumn)
        {
            auto* editor = dynamic_cast<RowNameEditor*> (existing);
            if (editor == nullptr)
            {
                delete existing;
                editor = new RowNameEditor();
                // Registered only on creation, so a recycled editor does not report the same press
                // twice. It lets a press on the control highlight the filter, as a click on the
                // name does.
                editor->addMouseListener (this, false);
            }
            editor->row = rowNumber;
            // Looks the row up through editor->row at the moment of the commit. Capturing the row
            // pointer would leave it dangling after initialise clears the rows.
            editor->onCommit = [this, editor] (const juce::String& text)
            {
                if (auto* r = rows[editor->row])
                    r->exportedName = text;
            };
            editor->storedText = [this, editor]
            {
                auto* r = rows[editor->row];
                return r == nullptr ? juce::String() : (r->exportedName.isNotEmpty() ? r->exportedName : r->name);
            };
            // No change message is sent, since this only displays what the row already holds.
            editor->setText (row->exportedName.isNotEmpty() ? row->exportedName : row->name, false);
            return editor;
        }

        auto* toggle = dynamic_cast<RowToggle*> (existing);
        if (toggle == nullptr)
        {
            delete existing;
            toggle = new RowToggle();
            // The button flips its state before onClick runs, so the handler reads the new state.
            toggle->setClickingTogglesState (true);
            toggle->addMouseListener (this, false);
        }
        toggle->row = rowNumber;
        // Set again on every refresh, because the same toggle type serves three columns and the
        // captured column has to be the current one.
        toggle->onClick = [this, toggle, column]
        {
            auto* r = rows[toggle->row];
            if (r == nullptr)
                return;
            const bool on = toggle->getToggleState();
            if (column == exportColumn)
                r->exportAsPin = on;
            else if (column == embedColumn)
                setEmbed (*r, on);
            else
                setReferenceOnly (*r, on);
            // The setters may refuse the click or clear the opposite choice, so both toggles are
            // brought back in line with the row.
            refreshToggles (toggle->row);
        };
        bool state = false, enabled = true;
        switch (column)
        {
            case exportColumn:   state = row->exportAsPin; break;
            case embedColumn:    state = row->embed; enabled = row->embedAllowed; break;
            default:             state = row->referenceOnly; enabled = row->referenceAllowed; break;
        }
        // With a notification JUCE would treat this as a click and run onClick, writing to the row
        // while it is merely being displayed.
        toggle->setToggleState (state, juce::dontSendNotification);
        toggle->setEnabled (enabled);
        return toggle;
    }

    void SourcesAndGeneratorsTab::refreshToggles (int rowNumber)
    {
        auto* row = rows[rowNumber];
        if (row == nullptr)
            return;
        // The cell is null when the row is out of view; it is then set correctly by
        // refreshComponentForCell once it appears. The pin toggle is left out since neither setter
        // changes it.
        if (auto* t = dynamic_cast<juce::ToggleButton*> (table.getCellComponent (embedColumn, rowNumber)))
            t->setToggleState (row->embed, juce::dontSendNotification);
        if (auto* t = dynamic_cast<juce::ToggleButton*> (table.getCellComponent (referenceColumn, rowNumber)))
            t->setToggleState (row->referenceOnly, juce::dontSendNotification);
    }

    void SourcesAndGeneratorsTab::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
    {
        if (selected)
            g.fillAll (juce::Colour (0xFFADD8E6));
    }

    void SourcesAndGeneratorsTab::paintCell (juce::Graphics& g, int rowNumber, int column, int width, int height, bool)
    {
        auto* row = rows[rowNumber];
        if (column != nameColumn || row == nullptr)
            return;
        g.setColour (juce::Colours::black);
        g.setFont (font);
        // Two pixels are kept free on either side: in a column 120 wide the text spans 2 to 118
        // and the separator below sits at 119.
        g.drawText (row->name, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRect (width - 1, 0, 1, height);
    }

    void SourcesAndGeneratorsTab::cellClicked (int rowNumber, int, const juce::MouseEvent&)
    {
        if (auto* row = rows[rowNumber])
            dialog.highlightFilter (row->filter);
    }

    void SourcesAndGeneratorsTab::mouseDown (const juce::MouseEvent& e)
    {
        // The pressed component is cast sideways to RowControl. Presses on anything else, the tab
        // itself included, fail the cast and are ignored.
        if (auto* control = dynamic_cast<RowControl*> (e.eventComponent))
            if (auto* row = rows[control->row])
                dialog.highlightFilter (row->filter);
    }

    int SourcesAndGeneratorsTab::getColumnAutoSizeWidth (int column)
    {
        return column == nameColumn || column == exportedNameColumn ? 200 : 50;
    }

    void SourcesAndGeneratorsTab::layoutContent()
    {
        // The holder is sized before the table, whose bounds are taken from it. Holder and label
        // share the same area because only one is visible.
        tableHolder.setBounds (contentArea.getLocalBounds());
        emptyLabel.setBounds (contentArea.getLocalBounds());
        table.setBounds (tableHolder.getLocalBounds().reduced (8));
    }
}
