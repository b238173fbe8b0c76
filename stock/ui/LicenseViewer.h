#pragma once

#include "stock/ui/PropertyViewer.h"
#include "stock/LicenseInfo.h"

namespace quill::fotolia
{
    class LicenseViewer;

    class FotoliaLicenseViewerListener
    {
    public:
        virtual ~FotoliaLicenseViewerListener() = default;
        /** The user clicked a licence row's selection toggle. */
        virtual void licenceSelected (LicenseViewer& viewer, int row, bool selected) = 0;
    };

    /** The table of an image's licences under a header row: size, licence, price, resolution and
        dimensions, and a selection toggle, each column present as the mask asks. */
    class LicenseViewer : public juce::Component,
                          private PropertyViewerListener
    {
    public:
        enum Columns { sizeColumn = 1, licenceColumn = 2, pricesColumn = 4, resolutionColumn = 8, buyColumn = 16, allColumns = 31 };
        static constexpr int headerHeight = 21;

        /** `widths` (may be empty) replace the first of the default widths 42, 135, 180, 290, 50. */
        explicit LicenseViewer (int columnsMask, const juce::Array<int>& widths = {});
        ~LicenseViewer() override;

        /** The rows of the licences in order, a spacer between the subscription ones and the rest. */
        void setLicences (const juce::OwnedArray<LicenseInfo>& licences);
        void clearLicences()                              { viewer.clearRows(); }
        int getSelectedRow() const                        { return viewer.getSelectedRow(); }
        int getPreferredWidth() const                     { return viewer.getContentWidth() + 20; }
        void addListener (FotoliaLicenseViewerListener* l) { listeners.addIfNotAlreadyThere (l); }

        PropertyViewer& getPropertyViewer() noexcept      { return viewer; }
        juce::Label& getHeader (int column) noexcept      { return *headers[column]; }
        int getColumnWidth (int column) const noexcept    { return widths[column]; }

        void resized() override;

    private:
        void toggleClicked (PropertyViewer&, int row, juce::Button& toggle) override;

        juce::OwnedArray<juce::Label> headers;
        PropertyViewer viewer;
        int columns;
        int widths[5] { 42, 135, 180, 290, 50 };
        juce::Array<FotoliaLicenseViewerListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LicenseViewer)
    };

    /** Holds one licence viewer centred horizontally at full height. */
    class LicenseViewerContainer : public juce::Component
    {
    public:
        explicit LicenseViewerContainer (LicenseViewer& v) : viewer (v) { addAndMakeVisible (viewer); }
        void resized() override
        {
            const int w = juce::jmin (getWidth(), viewer.getPreferredWidth());
            viewer.setBounds ((getWidth() - w) / 2, 0, w, getHeight());
        }

    private:
        LicenseViewer& viewer;
    };
}
