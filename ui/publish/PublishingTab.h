/*
 * Declares the publishing page and the reference-image grid it contains. A grid cell owns its
 * picture and the grid owns its cells, while the tab holds the grid by value, so all of them go
 * when the tab goes. Pictures come in through setStyleInfo or applyStyleToReferenceImage, are
 * shown in the viewer, and leave as a framed copy through captureThumbnail. The tab listens to its
 * own buttons, sliders and viewer, and its text fields are the storage for what the user typed:
 * the getters read the widgets directly.
 */
#pragma once

#include "ui/publish/PublishStyleTab.h"
#include "ui/editor/ImageViewer.h"
#include "shell/widgets/ImageComponent.h"
#include "styledb/StyleVendorInfo.h"
#include "foundation/XImage.h"

namespace quill
{
    class CategoryTreeItem;
    class StyleDBItem;
    // Declared ahead because the grid keeps a reference to the tab, while the tab contains the
    // grid by value and so needs its full definition first.
    class PublishingTab;

    /** A cell of the reference-image grid: the picture drawn square, orange when selected. */
    class ThumbnailGridCell : public juce::Component
    {
    public:
        ThumbnailGridCell (const juce::String& name, const XImage& image);
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;

        const juce::String& getCellName() const noexcept    { return name; }
        // The cell keeps ownership. The pointer is good only as long as the cell lives, which ends
        // with the grid at the latest.
        XImage* getImage() const noexcept                   { return image.get(); }
        bool selected = false;

    private:
        juce::String name;
        std::unique_ptr<XImage> image;
        juce::Image square;
    };

    /** The reference images: rows x columns of cells with a gap between them. */
    class ThumbnailGrid : public juce::Component
    {
    public:
        ThumbnailGrid (int rows, int columns, int gap, PublishingTab& owner);
        // Cells must be allocated with new and owned by nobody else, because every child still
        // attached here is deleted.
        ~ThumbnailGrid() override                           { deleteAllChildren(); }   // the grid owns its cells
        void addImage (const juce::String& name, const XImage& image);
        void select (ThumbnailGridCell* cell);
        ThumbnailGridCell* getSelectedCell() const;
        // Counts all child components, so this equals the number of cells only while nothing but
        // cells is added to the grid.
        int getNumCells() const noexcept                    { return getNumChildComponents(); }
        // Null for an index out of range, since getChildComponent answers null there and the cast
        // passes it on. A child of another type also gives null.
        ThumbnailGridCell* getCell (int index) const        { return dynamic_cast<ThumbnailGridCell*> (getChildComponent (index)); }
        void resized() override;

    private:
        int rows, columns, gap;
        PublishingTab& tab;
    };

    /** The "Publishing" page: name, description, category, version, vendor texts, the export
        folder and the thumbnail, framed in a zoomable viewer or rendered on a reference image. */
    class PublishingTab : public PublishStyleTab,
                          private juce::Button::Listener,
                          private juce::Slider::Listener,
                          private ImageViewerListener
    {
    public:
        explicit PublishingTab (PublishStyleDialog& owner);
        ~PublishingTab() override;

        void initialise() override;
        void layoutContent() override;
        juce::String getExplanationText() const override;
        void tabSelected() override;

        // The picture is handed over: the caller's pointer is empty after the call. Name,
        // description and category caption are only read.
        void setStyleInfo (const juce::String& name, const juce::String& description, const juce::String& categoryCaption,
                           std::unique_ptr<XImage> image);
        juce::String getStyleName() const                   { return nameField.getText(); }
        juce::String getDescription() const                 { return descriptionField.getText(); }
        // The text as it stands in the field. Nothing here checks that the folder exists, and it
        // is answered whether or not the export toggle is on, so ask isExportEnabled as well.
        juce::String getExportDirectory() const             { return exportFolderField.getText(); }
        bool isExportEnabled() const                        { return exportToggle.getToggleState(); }
        CategoryTreeItem* getSelectedCategory() const;

        /** Fills the fields from info, or (toInfo) reads them into info and remembers it. */
        void exchangeVendorInfo (StyleVendorInfo& info, bool toInfo);

        /** What the user framed: the viewer's top-left 200 x 200 pixels. */
        std::unique_ptr<XImage> captureThumbnail();
        // The image comes back as a raw pointer, so the caller must not delete it; use it and the
        // name only when the answer is true.
        bool getSelectedReferenceImage (XImage*& image, juce::String& name) const;
        /** The style rendered on the image (a preset of it applied when given); null when it cannot
            be rendered. */
        std::unique_ptr<XImage> renderStyleOnImage (const XImage& image, const juce::String& name, StyleDBItem* historyEntry);
        void applyStyleToReferenceImage (const XImage& image, const juce::String& name);

        int getThumbnailSourceState() const noexcept        { return thumbnailSourceState; }
        float getMinimumZoom() const noexcept               { return minZoom; }
        float getMaximumZoom() const noexcept               { return maxZoom; }
        void setExportEnabled (bool enabled);
        void browseForExportDirectory();

        juce::TextEditor& getNameField() noexcept           { return nameField; }
        juce::TextEditor& getDescriptionField() noexcept    { return descriptionField; }
        juce::TextEditor& getMajorField() noexcept          { return majorField; }
        juce::TextEditor& getMinorField() noexcept          { return minorField; }
        // The vendor's name lives in authorField; that field's component name is "vendorName",
        // which is what a search by component name has to use.
        juce::TextEditor& getVendorNameField() noexcept     { return authorField; }
        juce::TextEditor& getExportFolderField() noexcept   { return exportFolderField; }
        juce::ComboBox& getCategoryBox() noexcept           { return categoryBox; }
        juce::Slider& getZoomSlider() noexcept              { return zoomSlider; }
        juce::Slider& getScaleSlider() noexcept             { return scaleSlider; }
        ThumbnailGrid& getReferenceGrid() noexcept          { return referenceGrid; }
        ImageViewer& getViewer() noexcept                   { return viewer; }

        void paint (juce::Graphics& g) override;

    private:
        // Takes the picture over, so callers that still need theirs must pass a copy. The state
        // given here is of the same kind as the number getThumbnailSourceState reports.
        void showThumbnailSource (std::unique_ptr<XImage> image, bool zoomEnabled, bool fit, int state);
        void buttonClicked (juce::Button*) override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        bool canZoomTo (ImageViewer*, float zoom) override;
        void viewChanged (ImageViewer*) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void rerenderSelectedReference();

        juce::TextEditor nameField { "stylename" }, descriptionField { "description" };
        juce::ComboBox categoryBox { "category" };
        // Plain pointers: the array does not delete the categories, so their owner must outlive
        // their use here.
        juce::Array<CategoryTreeItem*> categories;
        // Declared before the viewer and therefore destroyed after it, so a viewer that still
        // refers to this picture never outlasts it during destruction. Keep this order.
        std::unique_ptr<XImage> thumbnailSource;
        ImageViewer viewer;
        juce::Component viewerInnerFrame, viewerOuterFrame;
        juce::Slider zoomSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
        juce::Slider scaleSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
        juce::Label thumbnailLabel, referenceLabel, versionLabel, dotLabel, authorLabel, siteLabel, copyrightLabel,
                    commentLabel, exportLabel, nameLabel { "stylenamelabel" }, descriptionLabel { "descriptionlabel" },
                    categoryLabel { "categorylabel" };
        juce::TextEditor majorField { "majorversion" }, minorField { "minorversion" };
        juce::TextEditor authorField { "vendorName" }, siteField { "vendorContact" }, copyrightField { "vendorCopyright" },
                         commentField { "vendorComment" };
        juce::ToggleButton exportToggle;
        juce::TextEditor exportFolderField { "exportfolder" };
        juce::TextButton browseButton;
        ImageComponent zoomIcon { true, 0 }, brushIcon { true, 0 };
        // Three rows of five make 15 places, 3 pixels apart. The tab is still being constructed
        // when it passes itself, and the members below have no values yet, so the grid's
        // constructor may store the reference but must not call into the tab.
        ThumbnailGrid referenceGrid { 3, 5, 3, *this };
        std::unique_ptr<juce::XmlElement> graphXml;
        int thumbnailSourceState = 0;
        float minZoom = 0, maxZoom = 1;
        // Points at one of the tab's own sliders and owns nothing; null at the start.
        juce::Slider* draggedSlider = nullptr;
        bool ready = false, firstPaint = true;
    };

    /** 1000 / the longer side for pictures of at most 1000 pixels, else 1. */
    float maximumThumbnailZoom (int width, int height) noexcept;
}
