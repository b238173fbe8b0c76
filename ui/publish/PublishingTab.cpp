/*
 * Fills and reads the form for a style's name, category, version, vendor texts and thumbnail, and
 * previews the style on embedded reference pictures. initialise prepares what the rest relies on:
 * the category list, the picture grid and an XML copy of the graph. A click on a picture goes
 * through the grid to applyStyleToReferenceImage, which renders that copy on it and hands the
 * result to the viewer. captureThumbnail then takes whatever the viewer shows, with the user's
 * zoom. Vendor texts pass between dialogs through one remembered record, backed by the settings.
 */
#include "ui/publish/PublishingTab.h"
#include "ui/publish/PublishStyleDialog.h"
#include "ui/publish/StyleRendering.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/xml/ComplexFilterXml.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/stylebrowser/StyleBrowser.h"

namespace quill
{
    namespace
    {
        const juce::Colour grey (0xFF808080);

        constexpr const char* vendorNameKey = "publishing.vendorinfo.vendorName";
        constexpr const char* vendorContactKey = "publishing.vendorinfo.vendorContact";
        constexpr const char* vendorCommentKey = "publishing.vendorinfo.vendorComment";
        constexpr const char* vendorCopyrightKey = "publishing.vendorinfo.vendorCopyright";
        constexpr const char* categoryIdKey = "publishing.category.id";
        constexpr const char* categoryCaptionKey = "publishing.category.caption";
        constexpr const char* publishingPathKey = "publishing.publishingpath";

        // Lives as long as the program, not the dialog: only the first initialise finds 0 here and
        // reads the vendor texts from the settings.
        int initialiseCount = 0;

        // Gives null when the resource is missing, empty or not a picture JUCE can decode.
        // initialise skips a reference picture that fails this way.
        std::unique_ptr<XImage> loadResourceImage (const juce::String& name)
        {
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource (name, data, size) || size <= 0)
                return nullptr;
            auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            return image.isValid() ? copyToXImage (image) : nullptr;
        }

        // Walks from the node up through its parents, so a node also counts as inside itself. A
        // null node or a null ancestor gives false, because the loop ends at null before it
        // compares.
        bool isInside (CategoryTreeItem* node, CategoryTreeItem* ancestor)
        {
            for (auto* n = node; n != nullptr; n = n->getParent())
                if (n == ancestor)
                    return true;
            return false;
        }
    }

    // The record is built on the first call, but it is PublishingTab::initialise that fills it
    // from the settings; an earlier caller sees a default record. exchangeVendorInfo replaces it
    // as a whole when it reads the fields.
    StyleVendorInfo& getRememberedVendorInfo()
    {
        static StyleVendorInfo remembered;
        return remembered;
    }

    // Lets the longer side grow to 1000 pixels: a picture of 500 by 250 gives 1000 / 500 = 2. A
    // longer side above 1000 gives 1, and so does an empty picture, which keeps the division away
    // from zero.
    float maximumThumbnailZoom (int width, int height) noexcept
    {
        const int side = juce::jmax (width, height);
        return side > 0 && side <= 1000 ? 1000.0f / (float) side : 1.0f;
    }

    //==============================================================================
    ThumbnailGridCell::ThumbnailGridCell (const juce::String& n, const XImage& picture)
        : name (n), image (XImage::copy (&picture, nullptr))
    {
    }

    void ThumbnailGridCell::paint (juce::Graphics& g)
    {
        if (image == nullptr)
            return;
        // The picture becomes a centred square of at most 100 pixels: a cell of 120 by 107 gives a
        // side of 100, drawn at x 10 and y 3.
        const int side = juce::jmin (getWidth(), 100, getHeight());
        if (side <= 0)
            return;
        // The scaled picture is kept and rebuilt only when the side changes, so a repaint for a
        // new selection does not scale it again. The whole source is stretched to the square,
        // whatever its proportions.
        if (square.isNull() || square.getWidth() != side)
        {
            square = juce::Image (juce::Image::ARGB, side, side, true);
            juce::Graphics sg (square);
            sg.drawImage (image->getImage(), 0, 0, side, side, 0, 0, image->getWidth(), image->getHeight());
        }
        g.drawImageAt (square, (getWidth() - side) / 2, (getHeight() - side) / 2);
        const auto area = juce::Rectangle<float> (1, 1, (float) getWidth() - 2, (float) getHeight() - 2);
        if (selected)
        {
            g.setColour (juce::Colour (0xFFFFA500));
            g.drawRoundedRectangle (area, 5, 2);
        }
        if (auto* p = getParentComponent(); p != nullptr && ! p->isEnabled())
        {
            g.setColour (grey.withAlpha (0.5f));
            g.fillRoundedRectangle (area, 5);
        }
    }

    void ThumbnailGridCell::mouseUp (const juce::MouseEvent&)
    {
        if (auto* grid = dynamic_cast<ThumbnailGrid*> (getParentComponent()); grid != nullptr && grid->isEnabled())
            grid->select (this);
    }

    //==============================================================================
    ThumbnailGrid::ThumbnailGrid (int r, int c, int g, PublishingTab& owner) : rows (r), columns (c), gap (g), tab (owner) {}

    // The cell makes its own copy of the picture, so the caller may drop the one it passed. Adding
    // a child does not place it, hence the call to resized.
    void ThumbnailGrid::addImage (const juce::String& name, const XImage& image)
    {
        addAndMakeVisible (new ThumbnailGridCell (name, image));
        resized();
    }

    ThumbnailGridCell* ThumbnailGrid::getSelectedCell() const
    {
        for (int i = 0; i < getNumCells(); ++i)
            if (auto* c = getCell (i); c != nullptr && c->selected)
                return c;
        return nullptr;
    }

    // Marks the given cell, unmarks the others and has the tab render the style on its picture.
    // Null only clears the marks. A click on the cell that is already selected renders again.
    void ThumbnailGrid::select (ThumbnailGridCell* cell)
    {
        ScopedWaitCursor wait;
        for (int i = 0; i < getNumCells(); ++i)
            if (auto* c = getCell (i))
            {
                c->selected = c == cell;
                c->repaint();
            }
        // Let the selection show before the render takes the message thread.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread() && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        if (cell != nullptr && cell->getImage() != nullptr)
            tab.applyStyleToReferenceImage (*cell->getImage(), cell->getCellName());
    }

    void ThumbnailGrid::resized()
    {
        // Cells fill the grid row by row. With a width of 310, 3 columns and a gap of 5, a cell is
        // (310 - 10) / 3 = 100 wide, and cell 4 lands in column 1 of row 1, at x 105.
        const int cw = (getWidth() - gap * (columns - 1)) / columns;
        const int ch = (getHeight() - gap * (rows - 1)) / rows;
        for (int i = 0; i < getNumCells(); ++i)
            getChildComponent (i)->setBounds ((i % columns) * (cw + gap), (i / columns) * (ch + gap), cw, ch);
    }

    //==============================================================================
    PublishingTab::PublishingTab (PublishStyleDialog& owner) : PublishStyleTab (owner)
    {
        auto& c = contentArea;
        auto label = [&] (juce::Label& l, const char* text)
        {
            l.setText (TRANS (text), juce::dontSendNotification);
            c.addAndMakeVisible (l);
        };
        label (thumbnailLabel, "Thumbnail");
        label (referenceLabel, "Reference Images");
        label (versionLabel, "Version");
        label (dotLabel, ".");
        label (authorLabel, "Author Name");
        label (siteLabel, "Author Web Site");
        label (copyrightLabel, "Copyright Notice");
        label (commentLabel, "Comment");
        label (exportLabel, "Export style file to");
        label (nameLabel, "Name");
        label (descriptionLabel, "Description");
        label (categoryLabel, "Category");
        // An attached label follows its field, above it for false and to its left for true, so
        // layoutContent places just the fields. The thumbnail and reference captions have no field
        // and get their own bounds there.
        nameLabel.attachToComponent (&nameField, false);
        descriptionLabel.attachToComponent (&descriptionField, false);
        categoryLabel.attachToComponent (&categoryBox, false);
        versionLabel.attachToComponent (&majorField, false);
        dotLabel.attachToComponent (&minorField, true);
        authorLabel.attachToComponent (&authorField, true);
        siteLabel.attachToComponent (&siteField, true);
        copyrightLabel.attachToComponent (&copyrightField, true);
        commentLabel.attachToComponent (&commentField, true);
        exportLabel.attachToComponent (&exportFolderField, true);

        descriptionField.setMultiLine (true, true);
        // Return belongs to the description's own lines, not to the dialog's OK.
        descriptionField.setReturnKeyStartsNewLine (true);
        for (auto* e : { &nameField, &descriptionField, &majorField, &minorField, &authorField, &siteField,
                         &copyrightField, &commentField, &exportFolderField })
            c.addAndMakeVisible (*e);
        c.addAndMakeVisible (categoryBox);

        c.addAndMakeVisible (viewerOuterFrame);
        viewerOuterFrame.addAndMakeVisible (viewerInnerFrame);
        viewerInnerFrame.addAndMakeVisible (viewer);
        viewer.addListener (this);

        zoomSlider.setTooltip (TRANS ("Zoom thumbnail"));
        scaleSlider.setTooltip (TRANS ("Scale style"));
        scaleSlider.setRange (1.0, 2.0);
        // There is nothing to render again until a reference picture has been chosen;
        // applyStyleToReferenceImage then enables the slider.
        scaleSlider.setEnabled (false);
        for (auto* s : { &zoomSlider, &scaleSlider })
        {
            s->addListener (this);
            c.addAndMakeVisible (*s);
        }

        exportToggle.setClickingTogglesState (true);
        exportToggle.addListener (this);
        browseButton.setButtonText (TRANS ("Browse for directory"));
        browseButton.addListener (this);
        c.addAndMakeVisible (exportToggle);
        c.addAndMakeVisible (browseButton);
        // Export starts switched off in every new tab, although initialise restores the last
        // folder.
        setExportEnabled (false);

        zoomIcon.setImage (loadResourceImage ("icon Camera Zoom N.png").release(), true);
        brushIcon.setImage (loadResourceImage ("icon Paint Brush N.png").release(), true);
        zoomIcon.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        zoomIcon.addMouseListener (this, false);
        c.addAndMakeVisible (zoomIcon);
        c.addAndMakeVisible (brushIcon);
        c.addAndMakeVisible (referenceGrid);
    }

    PublishingTab::~PublishingTab()
    {
        // This body runs before the members are destroyed, so the viewer cannot call into a tab
        // that is already partly gone.
        viewer.removeListener (this);
    }

    juce::String PublishingTab::getExplanationText() const
    {
        // Translated once, on the first call, and then kept: a change of language during the run
        // does not reach this text.
        static const juce::String text = TRANS ("You can simply save the style for your own use and/or you can publish it ")
                                       + TRANS ("if you want to share or sell it.\n\n");
        return text;
    }

    void PublishingTab::tabSelected()
    {
        nameField.grabKeyboardFocus();
    }

    // Expects one call per tab: the categories are cleared and rebuilt, but the reference pictures
    // would be added a second time.
    void PublishingTab::initialise()
    {
        auto& remembered = getRememberedVendorInfo();
        if (initialiseCount++ == 0)
        {
            remembered.vendorName = AppSettings::getString (vendorNameKey);
            remembered.vendorContact = AppSettings::getString (vendorContactKey);
            remembered.vendorComment = AppSettings::getString (vendorCommentKey);
            remembered.vendorCopyright = AppSettings::getString (vendorCopyrightKey);
        }

        // Works on a copy, so that a style's own texts can fill the fields without changing the
        // remembered ones. They are read into a separate record; when that read fails, the
        // remembered texts are used whole rather than a mixture.
        StyleVendorInfo info = remembered;
        if (auto* style = dialog.getReferencedStyle())
        {
            StyleVendorInfo own;
            if (style->readVendorInfo (own))
                info = own;
        }
        exchangeVendorInfo (info, false);

        categories.clear();
        categoryBox.clear (juce::dontSendNotification);
        if (auto* user = StyleDB::getInstance()->findCategoryByPath ("User"))
        {
            juce::OwnedArray<CategoryTreeEntry> entries;
            user->collectTree (entries, 0, false, false, nullptr);
            // The history folder and everything below it are kept out of the list. Asking without
            // creating avoids starting the history manager just for this check.
            auto* history = StyleHistoryMgr::getInstanceWithoutCreating() != nullptr
                                ? StyleHistoryMgr::getInstanceWithoutCreating()->getHistoryNode() : nullptr;
            for (auto* e : entries)
                if (e->node != nullptr && (history == nullptr || ! isInside (e->node, history)))
                {
                    // The id is the list's size after adding, so ids start at 1, because a JUCE
                    // combo box keeps 0 for no selection. The third entry has id 3 and sits at
                    // categories[2]; getSelectedCategory depends on this match.
                    categories.add (e->node);
                    categoryBox.addItem (e->caption, categories.size());
                }
        }
        // A style the user saves goes, unless a category is remembered, where the user's own
        // styles are kept and where the browsers and the installers look for them: "My Styles"
        // (not loose in "User", beside the user's folders). Without one, the first.
        if (categoryBox.getNumItems() > 0)
        {
            // indexOf gives -1 when the category is not in the list, and jmax turns that into 0,
            // the first entry.
            const int myStyles = categories.indexOf (StyleDB::getInstance()->findCategoryByPath (StyleBrowser::myStylesPath));
            categoryBox.setSelectedItemIndex (juce::jmax (0, myStyles), juce::dontSendNotification);
        }

        juce::StringArray names;
        listEmbeddedResources ("refimage", names);
        for (auto& n : names)
            if (auto image = loadResourceImage (n))
                referenceGrid.addImage (n, *image);

        // The reference pictures are rendered from this copy, so later changes to the graph do not
        // show in them until it is written again. Without a graph the pointer stays null.
        graphXml.reset();
        if (auto* graph = dialog.getGraph())
            createComplexFilterXml (*graph, graphXml, true, nullptr, nullptr);

        exportFolderField.setText (AppSettings::getString (publishingPathKey), false);
        layoutContent();
    }

    // Needs the category list from initialise, since it can only choose among the entries already
    // in the box. A null image leaves the viewer's picture as it is.
    void PublishingTab::setStyleInfo (const juce::String& name, const juce::String& description, const juce::String& categoryCaption,
                                      std::unique_ptr<XImage> image)
    {
        if (image != nullptr)
        {
            thumbnailSource = std::move (image);
            // showThumbnailSource gives its picture away to the viewer, so it gets a copy and the
            // tab keeps the source.
            showThumbnailSource (XImage::copy (thumbnailSource.get(), nullptr), true, true, 1);
        }
        nameField.setText (name, false);
        descriptionField.setText (description, false);

        auto selectCaption = [this] (const juce::String& caption)
        {
            // Case is ignored, and the first match wins when several folders share a caption.
            for (int i = 0; i < categoryBox.getNumItems(); ++i)
                if (categoryBox.getItemText (i).equalsIgnoreCase (caption))
                {
                    categoryBox.setSelectedItemIndex (i, juce::dontSendNotification);
                    return true;
                }
            return false;
        };
        // The stored caption steps in when the style has none or its category is not in the list.
        // If that fails too, the choice made by initialise stays.
        if (categoryCaption.isEmpty() || ! selectCaption (categoryCaption))
            if (auto stored = AppSettings::getString (categoryCaptionKey); stored.isNotEmpty())
                selectCaption (stored);
        thumbnailSourceState = 1;
    }

    CategoryTreeItem* PublishingTab::getSelectedCategory() const
    {
        const int id = categoryBox.getSelectedId();
        return id > 0 ? categories[id - 1] : nullptr;
    }

    // False fills the fields from info; true reads them back and also remembers them and writes
    // them to the settings, with the category. The version numbers are remembered for this run but
    // not written to the settings.
    void PublishingTab::exchangeVendorInfo (StyleVendorInfo& info, bool toInfo)
    {
        if (! toInfo)
        {
            majorField.setText (juce::String (info.majorVersion), false);
            minorField.setText (juce::String (info.minorVersion), false);
            authorField.setText (info.vendorName, false);
            siteField.setText (info.vendorContact, false);
            copyrightField.setText (info.vendorCopyright, false);
            commentField.setText (info.vendorComment, false);
            // A major version of 0 is shown as 1, so a record with 0 and 0 appears as 1.0.
            if (majorField.getText().trim().isEmpty() || majorField.getText().trim() == "0")
                majorField.setText ("1", false);
            if (minorField.getText().trim().isEmpty())
                minorField.setText ("0", false);
            return;
        }

        // getIntValue reads the leading digits: "2b" becomes 2, and an empty field or one with
        // only letters becomes 0.
        info.majorVersion = majorField.getText().trim().getIntValue();
        info.minorVersion = minorField.getText().trim().getIntValue();
        info.vendorName = authorField.getText();
        info.vendorContact = siteField.getText();
        info.vendorCopyright = copyrightField.getText();
        info.vendorComment = commentField.getText();
        getRememberedVendorInfo() = info;
        AppSettings::set (vendorNameKey, info.vendorName);
        AppSettings::set (vendorContactKey, info.vendorContact);
        AppSettings::set (vendorCommentKey, info.vendorComment);
        AppSettings::set (vendorCopyrightKey, info.vendorCopyright);
        if (auto* category = getSelectedCategory())
        {
            AppSettings::set (categoryIdKey, category->getUuid().toString());
            AppSettings::set (categoryCaptionKey, category->getCaption());
        }
    }

    void PublishingTab::showThumbnailSource (std::unique_ptr<XImage> image, bool zoomEnabled, bool fit, int state)
    {
        // While ready is false, canZoomTo accepts every zoom and viewChanged leaves the slider
        // alone. Otherwise the previous picture's limits could refuse the zoom that fits the new
        // one.
        ready = false;
        // The size has to be read before release(), which leaves image null. A missing picture
        // counts as 0 by 0.
        const int w = image != nullptr ? image->getWidth() : 0, h = image != nullptr ? image->getHeight() : 0;
        viewer.setBackgroundImage (image.release(), true, 0, false);
        if (fit)
            viewer.fitToWindow();
        else
            viewer.zoomToFill();
        zoomSlider.setEnabled (zoomEnabled);
        // The zoom just set becomes the lower limit. A picture of 400 by 400 that fits at 0.5 can
        // be zoomed from 0.5 to 1000 / 400 = 2.5.
        minZoom = (float) viewer.getZoom();
        maxZoom = maximumThumbnailZoom (w, h);
        // When the fitted zoom already reaches the maximum there is no range to offer, and the
        // slider keeps its old one.
        if (maxZoom > minZoom)
            zoomSlider.setRange (minZoom, maxZoom);
        zoomSlider.setValue (viewer.getZoom(), juce::dontSendNotification);
        thumbnailSourceState = state;
        ready = true;
    }

    bool PublishingTab::canZoomTo (ImageViewer*, float zoom)
    {
        return ! ready || (zoom >= minZoom && zoom <= maxZoom);
    }

    void PublishingTab::viewChanged (ImageViewer*)
    {
        // Sent without notification, because a slider message would come back through
        // sliderValueChanged and set the viewer's zoom again.
        if (ready)
            zoomSlider.setValue (viewer.getZoom(), juce::dontSendNotification);
    }

    void PublishingTab::mouseUp (const juce::MouseEvent& e)
    {
        // The tab's own mouse events arrive here along with those of the icon it listens to, so
        // the source must be checked.
        if (e.eventComponent == &zoomIcon)
            viewer.zoomToFill();
    }

    std::unique_ptr<XImage> PublishingTab::captureThumbnail()
    {
        // At most 200 by 200 pixels from the viewer's top left corner; the viewer's laid-out size
        // of 198 by 198 is taken whole. Before any layout the area is empty and the result is
        // null.
        const auto area = juce::Rectangle<int> (0, 0, 200, 200).getIntersection (viewer.getLocalBounds());
        if (area.isEmpty())
            return nullptr;
        return copyToXImage (viewer.createComponentSnapshot (area, false));
    }

    // The image handed out still belongs to the cell, so the caller must not delete it. On false
    // both outputs are left untouched.
    bool PublishingTab::getSelectedReferenceImage (XImage*& image, juce::String& name) const
    {
        auto* cell = referenceGrid.getSelectedCell();
        if (cell == nullptr || cell->getImage() == nullptr)
            return false;
        image = cell->getImage();
        name = cell->getCellName();
        return true;
    }

    std::unique_ptr<XImage> PublishingTab::renderStyleOnImage (const XImage& image, const juce::String&, StyleDBItem* historyEntry)
    {
        // The picture goes straight into a private object's source: no file is written for it.
        return renderStyleXmlOnImage (graphXml.get(), image, historyEntry);
    }

    void PublishingTab::applyStyleToReferenceImage (const XImage& image, const juce::String& name)
    {
        // Only the viewer's picture is replaced; thumbnailSource keeps the one from setStyleInfo.
        showThumbnailSource (renderStyleOnImage (image, name, nullptr), true, true, 3);
        scaleSlider.setEnabled (true);
    }

    void PublishingTab::rerenderSelectedReference()
    {
        XImage* image = nullptr;
        juce::String name;
        if (getSelectedReferenceImage (image, name))
            applyStyleToReferenceImage (*image, name);
    }

    // Zooming follows the slider live. Rendering is costlier, so a drag of the scale slider waits
    // for sliderDragEnded and renders once, while a change without a drag, such as a mouse wheel
    // step, renders at once.
    void PublishingTab::sliderValueChanged (juce::Slider* s)
    {
        if (s == &zoomSlider)
            viewer.setZoom (zoomSlider.getValue(), false);
        else if (s == &scaleSlider && draggedSlider != s)
            rerenderSelectedReference();
    }

    void PublishingTab::sliderDragStarted (juce::Slider* s)  { draggedSlider = s; }

    void PublishingTab::sliderDragEnded (juce::Slider* s)
    {
        draggedSlider = nullptr;
        if (s == &scaleSlider)
            rerenderSelectedReference();
    }

    // Keeps the toggle and the three controls that depend on it in step. The toggle is set without
    // notification, so a call from code does not come back through buttonClicked.
    void PublishingTab::setExportEnabled (bool enabled)
    {
        exportToggle.setToggleState (enabled, juce::dontSendNotification);
        exportLabel.setEnabled (enabled);
        exportFolderField.setEnabled (enabled);
        browseButton.setEnabled (enabled);
    }

    void PublishingTab::browseForExportDirectory()
    {
        const auto typed = exportFolderField.getText();
        // juce::File expects an absolute path, so an empty or relative entry is replaced by an
        // empty File.
        const juce::File start (juce::File::isAbsolutePath (typed) ? juce::File (typed) : juce::File());
        juce::File chosen;
        if (getDialogService().chooseFolder ("Select a directory to export the style to", start, chosen))
        {
            // A chosen folder is stored at once, even if the dialog is cancelled later. Cancelling
            // the chooser changes neither the setting nor the field.
            AppSettings::set (publishingPathKey, chosen.getFullPathName());
            exportFolderField.setText (chosen.getFullPathName(), false);
        }
    }

    void PublishingTab::buttonClicked (juce::Button* b)
    {
        if (b == &exportToggle)
            setExportEnabled (exportToggle.getToggleState());
        else if (b == &browseButton)
            browseForExportDirectory();
    }

    void PublishingTab::paint (juce::Graphics& g)
    {
        // Focus can only be taken by a component that is on screen, which the first paint is the
        // earliest sure sign of here. The flag keeps later repaints from pulling the focus back to
        // the name.
        if (firstPaint)
        {
            firstPaint = false;
            if (isShowing())
                nameField.grabKeyboardFocus();
        }
        g.setColour (grey);
        // The lines are drawn on the tab, not on the content area, so its position is added: with
        // the inset of 5 the first line runs from x 90 to 280 at y 114.
        const auto o = contentArea.getPosition();
        g.drawLine ((float) o.x + 85, (float) o.y + 109, (float) o.x + 275, (float) o.y + 109);
        g.drawLine ((float) o.x + 405, (float) o.y + 109, (float) o.x + 650, (float) o.y + 109);
    }

    // Positions are fixed except for those that use w. With a content width of 800 the folder
    // field ends at 145 + 545 = 690, and the browse button runs from 695 to 795. The 15 pixels
    // between the two version fields hold the dot.
    void PublishingTab::layoutContent()
    {
        const int w = contentArea.getWidth();
        nameField.setBounds (5, 26, 266, 21);
        categoryBox.setBounds (5, 68, 140, 21);
        majorField.setBounds (155, 68, 50, 21);
        minorField.setBounds (220, 68, 50, 21);
        descriptionField.setBounds (279, 26, 366, 63);
        thumbnailLabel.setBounds (5, 94, 220, 21);
        referenceLabel.setBounds (280, 94, 200, 21);
        viewerOuterFrame.setBounds (15, 125, 198, 198);
        viewerInnerFrame.setBounds (viewerOuterFrame.getLocalBounds());
        viewer.setBounds (viewerInnerFrame.getLocalBounds());
        zoomSlider.setBounds (226, 150, 22, 177);
        zoomIcon.setBounds (227, 125, 21, 21);
        scaleSlider.setBounds (249, 150, 22, 177);
        brushIcon.setBounds (250, 125, 21, 21);
        referenceGrid.setBounds (280, 115, w - 270, 220);
        authorField.setBounds (145, 385, 150, 21);
        copyrightField.setBounds (445, 385, 200, 21);
        siteField.setBounds (145, 409, 150, 21);
        commentField.setBounds (445, 409, 200, 21);
        exportToggle.setBounds (5, 439, 20, 21);
        exportFolderField.setBounds (145, 439, w - 255, 21);
        browseButton.setBounds (w - 105, 439, 100, 21);
    }
}
