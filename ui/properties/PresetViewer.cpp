/*
 * Shows a style's presets as clickable thumbnails in a collapsible header, and as rows in a
 * separate table panel. In the viewer, rebuilding the thumbnails arms a one-shot timer; when it
 * fires, a source picture is fetched and handed to the model, whose images come back through
 * setThumbnailImage. A left click applies a preset to the container and a right click leads to its
 * deletion, which stops rendering first and defers the header refresh. The triangle's open state
 * decides the viewer's height and whether thumbnails are laid out. The table panel reads its
 * presets from the style database under the database lock and applies a clicked one through the
 * page's active container.
 */
#include "ui/properties/PresetViewer.h"
#include "shell/widgets/EtchedFrame.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "graph/GraphManager.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "ui/properties/PresetMenuRunner.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/PropertyPage.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    namespace
    {
        /** The active object's source picture, at most 300 pixels on either side. */
        std::unique_ptr<XImage> activeObjectPicture()
        {
            return getActiveObjectSourcePicture (PropertyContainerPresetViewer::sourcePictureSize);
        }
    }

    //==============================================================================
    ToggleTriangleButton::ToggleTriangleButton()
        : juce::ShapeButton ({}, juce::Colours::black, juce::Colour (0xffffa500), juce::Colours::black)
    {
        // The button is its own click listener, so buttonClicked runs first and passes the toggle
        // on to the separate listeners list.
        juce::Button::addListener (this);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setOpen (true);
    }

    void ToggleTriangleButton::setOpen (bool shouldBeOpen)
    {
        open = shouldBeOpen;
        rebuildShape();
    }

    void ToggleTriangleButton::rebuildShape()
    {
        juce::Path p;
        const float s = (float) size;
        // With s = 8 the corners are (2,2), (6,4) and (2,6), so the tip points right. The quarter
        // turn about the centre moves the tip to (4,6), pointing down for the open state.
        p.addTriangle (2.0f, 2.0f, s - 2.0f, s / 2.0f, 2.0f, s - 2.0f);

        if (open)
            p.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, s / 2.0f, s / 2.0f));

        // The shape keeps its place in the 8-pixel box: two invisible corners pin the bounds.
        p.startNewSubPath (0.0f, 0.0f);
        p.startNewSubPath (s, s);
        // The second argument keeps the button's size as it is; the third keeps the shape's
        // proportions when it is fitted into the bounds.
        setShape (p, false, true, false);
    }

    void ToggleTriangleButton::buttonClicked (juce::Button*)
    {
        // The state flips before the listeners are told, because triangleToggled reads isOpen() to
        // work out the new height. Calling setOpen directly notifies nobody.
        setOpen (! open);

        for (auto* l : listeners)
            l->triangleToggled (this);
    }

    //==============================================================================
    PropertyContainerPresetViewer::PropertyContainerPresetViewer (PropertyContainerPresetModel& m, PropertyContainer* c)
        : model (m), modelRef (&m), container (c)
    {
        title.setJustificationType (juce::Justification::centred);
        // Presses on the two labels fall through to the viewer behind them.
        title.setInterceptsMouseClicks (false, false);
        infoLabel.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (title);
        addAndMakeVisible (infoLabel);
        addAndMakeVisible (triangle);
        triangle.addListener (this);
    }

    PropertyContainerPresetViewer::~PropertyContainerPresetViewer()
    {
        // The timer goes first, since its callback could start a new run after the model has been
        // stopped. Rendering is then stopped before the thumbnails go, as this object is the
        // receiver of the images.
        stopTimer();
        model.stopRendering();

        for (auto* t : thumbnails)
            t->removeMouseListener (this);
    }

    // Returns the height needed at that width, with 0 meaning the current width, and stores the
    // row count in rows on the way. The division rounds up: 10 presets in 3 columns give (10 + 2)
    // / 3 = 4 rows and 80 * 4 + 30 = 350 pixels. A width too small for one column counts as one
    // row, which also avoids dividing by zero.
    int PropertyContainerPresetViewer::getHeightForWidth (int width)
    {
        if (! triangle.isOpen())
            return closedHeight;

        const int w = width != 0 ? width : getWidth();
        const int columns = (w - 6) / pitch;
        rows = columns > 0 ? (model.size() + columns - 1) / columns : 1;
        return PropertyContainerPresetThumbnail::size * rows + 30;
    }

    // Replaces the thumbnails with one per preset in the model, in model order, so that index i
    // means the same preset in both until the model's list changes.
    void PropertyContainerPresetViewer::rebuildThumbnails()
    {
        const int n = model.size();
        infoLabel.setText (formatString (n == 1 ? TRANS ("{0} Preset") : TRANS ("{0} Presets"), juce::String (n)),
                           juce::dontSendNotification);

        for (auto* t : thumbnails)
            t->removeMouseListener (this);

        // The array owns the thumbnails, so this deletes them; pointers taken from it earlier are
        // dead from here on.
        thumbnails.clear();

        for (int i = 0; i < n; ++i)
        {
            auto* preset = model.getPreset (i);
            auto* t = thumbnails.add (new PropertyContainerPresetThumbnail (preset, this));
            // Z-order 0 puts the thumbnail behind the other children, so it can't cover the labels
            // or the triangle.
            addAndMakeVisible (t, 0);

            if (preset != nullptr && preset == model.getCurrentPreset())
                t->setSelected (true);

            // Presses on a thumbnail reach mouseDown through this listener, with the thumbnail as
            // originalComponent.
            t->addMouseListener (this, false);
        }

        layoutThumbnails (getWidth());
        // Restarting a running timer begins the wait anew, so several rebuilds in quick succession
        // lead to a single render start.
        startTimer (renderDelayMs);
    }

    void PropertyContainerPresetViewer::timerCallback()
    {
        // Stopping here makes the timer fire once per rebuild.
        stopTimer();

        std::unique_ptr<XImage> picture;

        // A source that is set replaces the active object entirely: if it returns null, the active
        // object isn't tried and no run starts.
        if (auto* source = SourcePicture::get())
            picture = (*source)();
        else
            picture = activeObjectPicture();

        if (picture != nullptr)
            model.startStaticRendering (std::move (picture), this);
    }

    void PropertyContainerPresetViewer::layoutThumbnails (int width)
    {
        if (! triangle.isOpen() || thumbnails.isEmpty())
            return;

        // The column count is capped at the number of thumbnails so that a short row is centred as
        // a block: 2 thumbnails where 5 would fit give 2 columns. The lower limit of 1 keeps the
        // modulo below valid at tiny widths.
        const int columns = juce::jlimit (1, juce::jmax (1, thumbnails.size()), (width - 6) / pitch);
        // The last column needs no gap after it, hence the 4 pixels taken off.
        const int block = columns * pitch - 4;
        const int x0 = (width - block) / 2;
        int x = x0, y = 20;

        for (int i = 0; i < thumbnails.size(); ++i)
        {
            if (i > 0 && i % columns == 0)
            {
                y += pitch;
                x = x0;
            }

            thumbnails[i]->setBounds (x, y, PropertyContainerPresetThumbnail::size, PropertyContainerPresetThumbnail::size);
            x += pitch;
        }
    }

    void PropertyContainerPresetViewer::setThumbnailImage (StyleDBPreset* preset, const XImage* image)
    {
        // Presets are matched by pointer, so an image for a preset that is no longer shown is
        // dropped.
        for (auto* t : thumbnails)
            if (t->getPreset() == preset)
                t->setImage (image);
    }

    void PropertyContainerPresetViewer::setInfoText (const juce::String& text)
    {
        infoLabel.setText (text, juce::dontSendNotification);
    }

    void PropertyContainerPresetViewer::triangleToggled (ToggleTriangleButton*)
    {
        // A changed height makes JUCE call resized() at once, which lays out the thumbnails if the
        // triangle is open. The container is told afterwards, when the new height is already in
        // place.
        setBounds (getX(), getY(), getWidth(), getHeightForWidth (getWidth()));

        if (container != nullptr)
            container->headerResized();

        repaint();
    }

    void PropertyContainerPresetViewer::paint (juce::Graphics& g)
    {
        // Half-transparent white over 0x80 grey comes out near 0xbf. The dark line above a light
        // one then draws an etched top edge.
        g.fillAll (juce::Colour (0xff808080).overlaidWith (juce::Colours::white.withAlpha (0.5f)));
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRect (0, 0, getWidth(), 1);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.fillRect (0, 1, getWidth(), 1);
    }

    void PropertyContainerPresetViewer::resized()
    {
        const int w = getWidth();
        const int titleWidth = title.getFont().getStringWidth (title.getText());
        title.setBounds (2, 1, titleWidth, 20);
        // The triangle is centred on the title's middle: the title spans 1 to 21, so its centre is
        // 11, and an 8-pixel triangle starts at 7.
        triangle.setBounds (titleWidth + 4, title.getY() + 10 - ToggleTriangleButton::size / 2,
                            ToggleTriangleButton::size, ToggleTriangleButton::size);
        const int x = titleWidth + 4 + ToggleTriangleButton::size + 6;
        infoLabel.setBounds (x, 1, w - x - 2, 20);
        layoutThumbnails (w);
    }

    void PropertyContainerPresetViewer::mouseDown (const juce::MouseEvent& e)
    {
        // Presses on the viewer itself also arrive here; the cast fails for those and they are
        // ignored.
        if (auto* t = dynamic_cast<PropertyContainerPresetThumbnail*> (e.originalComponent))
            if (thumbnails.contains (t))
                thumbnailPressed (t, e.mods.isPopupMenu());
    }

    void PropertyContainerPresetViewer::thumbnailPressed (PropertyContainerPresetThumbnail* t, bool rightButton)
    {
        if (! rightButton)
        {
            // Pressing the selected thumbnail again doesn't apply its preset a second time.
            if (t->isSelected())
                return;

            for (auto* other : thumbnails)
                if (other != t && other->isSelected())
                    other->setSelected (false);

            t->setSelected (true);

            if (container != nullptr)
                container->applyPreset (t->getPreset());

            // rebuildThumbnails selects the model's current preset, so this carries the selection
            // over to the next set of thumbnails.
            model.setCurrentPreset (t->getPreset());
            return;
        }

        juce::PopupMenu menu;
        menu.addItem (1, TRANS ("Delete"));

        if (runPresetMenu (menu, t) != 1)
            return;

        // The counted pointer keeps the preset alive while the question is open, even if its
        // thumbnail is deleted meanwhile.
        StyleDBPreset::Ptr preset (t->getPreset());
        const auto question = formatString (TRANS ("Are you sure you want to delete the {0} preset?"), preset->getNameCopy());

        // Only result 1 goes on, so No and Cancel have the same effect.
        if (getDialogService().showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Quillmont", question,
                                                   TRANS ("Yes"), TRANS ("No"), TRANS ("Cancel"), this) != 1)
            return;

        deletePreset (preset.get());
    }

    void PropertyContainerPresetViewer::deletePreset (StyleDBPreset* presetToDelete)
    {
        // Held for the whole method, because the steps below drop other references to the preset
        // while its file name is still needed.
        StyleDBPreset::Ptr preset (presetToDelete);
        model.stopRendering();

        auto* db = StyleDB::getInstance();
        CategoryTreeItem::Ptr node;
        {
            // The lock covers just the lookup; the counted node pointer stays valid after it is
            // released.
            const juce::ScopedLock sl (StyleDB::getLock());
            node = db->findCategoryOfItem (preset.get());
        }

        if (node == nullptr)
            return;

        db->removeItem (preset.get());

        // Only a plain file name inside the styles folder is deleted; anything else is logged.
        if (StyleDBLoader::resolveFileInFolder (StyleDBLoader::getStylesFolder(), preset->getFileName()) == juce::File())
            writeToLog ("Preset file not deleted, its name leads out of the styles folder: " + preset->getFileName());
        else
            preset->deleteFile();

        model.removeRenderer (preset.get());
        model.forgetPreset (preset.get());

        if (auto* parent = node->getParent())
            parent->removeChild (node.get());

        // Saved after the removals, so that the stored database matches the one in memory.
        StyleDBLoader loader;
        loader.saveDatabase();

        // The header is refreshed after this event: the refresh may delete this viewer.
        juce::Component::SafePointer<PropertyContainer> target (container);
        juce::MessageManager::callAsync ([target]
        {
            if (auto* c = target.getComponent())
                c->refreshHeader();
        });
    }

    //==============================================================================
    PresetPanel::PresetPanel()
    {
        setName ("Container");
        setOpaque (false);
        titleLabel.setFont (font);
        titleWidth = font.getStringWidth (titleLabel.getText());
        addAndMakeVisible (titleLabel);
        addAndMakeVisible (table);

        auto& header = table.getHeader();
        // The image column is fixed at 40 pixels; the name column has no upper limit and takes the
        // rest when stretched to fit. paintCell relies on the ids 1 and 2.
        header.addColumn ("Image", 1, 40, 40, 40, juce::TableHeaderComponent::visible);
        header.addColumn ("Name", 2, 80, 80, -1, juce::TableHeaderComponent::visible);
        header.setStretchToFitActive (true);
        table.setHeaderHeight (0);
        table.setRowHeight (rowHeight);
        table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        table.setOutlineThickness (0);
        table.addMouseListener (this, true);
    }

    PresetPanel::~PresetPanel()
    {
        table.removeMouseListener (this);
    }

    void PresetPanel::setSource (StyleDBItem* item)
    {
        // A null item empties the table. The preset list is read under the database lock and is
        // not refreshed until the next call.
        source = item;
        presets.clearQuick();

        if (item != nullptr)
        {
            const juce::ScopedLock sl (StyleDB::getLock());
            StyleDB::getInstance()->getPresetsOfStyle (item, presets);
        }

        table.updateContent();
        repaint();
    }

    int PresetPanel::getNumRows()
    {
        return source != nullptr ? presets.size() : 0;
    }

    void PresetPanel::paintRowBackground (juce::Graphics& g, int, int width, int height, bool selected)
    {
        g.setColour (selected ? juce::Colours::white.withAlpha (0.5f) : juce::Colour (0xffd3d3d3).withAlpha (0.5f));
        // The 3 pixels left unpainted at the bottom separate the rows.
        g.fillRect (0, 0, width, height - 3);
    }

    void PresetPanel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
    {
        // An index outside the list gives null, which covers a row painted after the list has
        // shrunk.
        auto* preset = presets[row];

        if (preset == nullptr)
            return;

        if (column == 1)
        {
            g.setColour (juce::Colours::grey.withAlpha (0.5f));
            g.drawRect (1, 1, height - 5, height - 5, 1);

            // The size test also keeps the divisions below from dividing by zero.
            if (auto* image = preset->getThumbnail(); image != nullptr && image->getWidth() > 0 && image->getHeight() > 0)
            {
                const int c = image->getWidth(), d = image->getHeight(), b = height - 7;
                const int bw = d < c ? b : b * (d / c);
                const int bh = d < c ? b * (c / d) : b;
                g.drawImage (image->getImage(), juce::Rectangle<float> (2.0f, 2.0f, (float) bw, (float) bh),
                             juce::RectanglePlacement::centred);
            }
        }
        else if (column == 2)
        {
            g.setColour (juce::Colours::black);
            g.setFont (font);
            g.drawText (preset->getNameCopy(), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        }
    }

    void PresetPanel::cellClicked (int row, int, const juce::MouseEvent& e)
    {
        auto* preset = presets[row];

        if (e.mods.isPopupMenu())
        {
            juce::PopupMenu menu;
            menu.addItem (1, TRANS ("Delete the selected Preset"));
            runPresetMenu (menu, this);   // the choice has no effect
            return;
        }

        if (preset == nullptr)
            return;

        // Without a page or an active container nothing is applied, yet the click is still
        // remembered in lastClicked.
        if (page != nullptr)
            if (auto* container = page->getActiveContainer())
                container->applyPreset (preset);

        lastClicked = preset;
    }

    void PresetPanel::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        g.setColour (juce::Colour (0xfffffff0).withAlpha (0.3f));
        g.fillRect (0, 24, w - 2, h - 26);
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillRect (0, 0, w - 2, 24);
        drawPanelEdges (g, w, h);
    }

    void PresetPanel::resized()
    {
        table.setBounds (1, 25, getWidth() - 3, getHeight() - 27);

        if (page != nullptr)
        {
            const auto corner = page->getTopLevelComponent() != nullptr
                                    ? page->getTopLevelComponent()->getLocalPoint (page, juce::Point<int>())
                                    : page->getPosition();
            // Places the panel left of the page with a 2-pixel gap, at most 200 high: a page 150
            // high at (500, 100) gives (298, 94, 200, 150). If this changes the size, resized()
            // runs again from inside the call and fits the table to the new size; that inner pass
            // sets the same bounds, so the recursion ends there.
            juce::Component::setBounds (corner.x - 202, corner.y - 6, 200, juce::jmin (page->getHeight(), 200));
        }

        titleLabel.setBounds (5, 4, titleWidth, (int) font.getHeight());
        table.updateContent();
        repaint();
    }
}
