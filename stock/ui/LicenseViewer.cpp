/*
 * Shows an image's licences as rows of a PropertyViewer under its own header labels. The column
 * mask fixes at construction which headers show, how many text cells a row has and whether rows
 * end in a toggle. Toggle clicks come back from the table and go on to the listeners as licence
 * selections.
 */
#include "stock/ui/LicenseViewer.h"

namespace quill::fotolia
{
    namespace
    {
        int countTextColumns (int mask)
        {
            int n = 0;
            for (int bit = 0; bit < 4; ++bit)
                n += (mask >> bit) & 1;
            return n;
        }
    }

    // The table is declared before `columns` and so is built first, which is why its arguments
    // read `mask` and not the member.
    LicenseViewer::LicenseViewer (int mask, const juce::Array<int>& given)
        : viewer ("licenceviewer", countTextColumns (mask), (mask & buyColumn) != 0), columns (mask)
    {
        for (int i = 0; i < juce::jmin (5, given.size()); ++i)
            widths[i] = given[i];
        const char* texts[] = { "Size", "License", "Prices", "Resolution & Dimensions", "Buy" };
        juce::Array<int> used;
        for (int i = 0; i < 5; ++i)
        {
            // Hidden columns get a label too, so that a header's index stays equal to its column's
            // bit number.
            auto* label = headers.add (new juce::Label ({}, TRANS (texts[i])));
            addChildComponent (label);
            label->setVisible ((columns & (1 << i)) != 0);
            // The Buy width stays out because the table adds its own toggle width: mask 21 passes
            // 42 and 180, giving a content width of 42 + 180 + 30 = 252.
            if (i < 4 && (columns & (1 << i)) != 0)
                used.add (widths[i]);
        }
        viewer.setColumnWidths (used);
        viewer.addListener (this);
        addAndMakeVisible (viewer);
    }

    LicenseViewer::~LicenseViewer() = default;

    void LicenseViewer::setLicences (const juce::OwnedArray<LicenseInfo>& licences)
    {
        viewer.clearRows();
        const LicenseInfo* previous = nullptr;
        for (auto* licence : licences)
        {
            // Only a step from subscription to non-subscription makes a gap, so the licences
            // should arrive grouped.
            if (previous != nullptr && previous->subscription && ! licence->subscription)
                viewer.addSpacerRow();
            juce::StringArray cells;
            if (columns & sizeColumn)        cells.add (licence->getAbbreviation());
            if (columns & licenceColumn)     cells.add (licence->getLicenceTypeText());
            if (columns & pricesColumn)      cells.add (licence->getPriceText());
            if (columns & resolutionColumn)  cells.add (licence->phrase);
            viewer.addRow (cells);
            previous = licence;
        }
    }

    void LicenseViewer::toggleClicked (PropertyViewer&, int row, juce::Button& toggle)
    {
        // Spacers are not counted in `row`, so it is also the licence's index in the list given to
        // setLicences.
        const bool state = toggle.getToggleState();
        for (auto* l : juce::Array<FotoliaLicenseViewerListener*> (listeners))
            l->licenceSelected (*this, row, state);
    }

    void LicenseViewer::resized()
    {
        int x = 0;
        for (int i = 0; i < 4; ++i)
            if (headers[i]->isVisible())
            {
                headers[i]->setBounds (x - 4, 0, widths[i], headerHeight);
                x += widths[i];
            }
        if (headers[4]->isVisible())
            headers[4]->setBounds (x - 6, 0, widths[4], headerHeight);
        viewer.setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight);
    }
}
