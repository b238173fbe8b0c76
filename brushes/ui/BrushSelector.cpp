/*
 * Lets the user pick a brush family, choose which of its tips are active, hide or delete families
 * and install new brushes from files. Brush file names are grouped into families, which a browser
 * lists; picking one there runs selectFamily, which fills the tip strip, the caption and the
 * preview together. Active, hidden and deleted states live in the shared BrushStateMgr, so edits
 * take effect there at once, are saved by confirm and are reloaded by cancel. The selection and
 * the strip's cells point into the family list, so rebuilding that list must be followed by a new
 * selection.
 */
#include "brushes/ui/BrushSelector.h"
#include "brushes/ui/BrushFileSaving.h"
#include <cstring>
#include "brushes/library/BrushSelectorModels.h"
#include "brushes/ui/ABRImport.h"
#include "brushes/ui/BrushDialogRunner.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/FileTypeFilterList.h"
#include "foundation/FolderHelpers.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"
#include "io/SafeFileWriter.h"
#include "shell/widgets/Frame.h"
#include "ui/editor/ImageViewer.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"

namespace quill
{
    //==============================================================================
    BrushMemberThumbnail::BrushMemberThumbnail (BrushFamilyMember& m, std::function<void (BrushFamilyMember&)> select)
        : member (m), onSelect (std::move (select))
    {
        // The picture is 12 smaller than the cell, which matches the margin of 6 on each side left
        // by paint.
        thumbnail = member.createThumbnail (cellSize - 12, cellSize - 12);
        // Set silently, so that building a cell does not count as a click and write a state.
        toggle.setToggleState (member.isActive(), juce::dontSendNotification);
        toggle.setTooltip (TRANS ("Active"));
        toggle.addListener (this);
        addAndMakeVisible (toggle);
        setSize (cellSize, cellSize);
    }

    void BrushMemberThumbnail::resized()
    {
        toggle.setBounds (getWidth() - 25, 0, 25, 25);
    }

    void BrushMemberThumbnail::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::white);

        if (thumbnail != nullptr)
            g.drawImage (thumbnail->getImage(), getLocalBounds().reduced (6).toFloat(), juce::RectanglePlacement::centred);

        // Painted last, so the selection mark lies over the picture.
        paintSelection (g, 2);
    }

    void BrushMemberThumbnail::mouseDown (const juce::MouseEvent& e)
    {
        SelectableComponent::mouseDown (e);

        if (onSelect)
            onSelect (member);
    }

    // The state goes to BrushStateMgr under the tip's name. The changed flag is flipped rather
    // than set, because a second click restores the first state: one click gives true, two give
    // false again.
    void BrushMemberThumbnail::buttonClicked (juce::Button*)
    {
        BrushStateMgr::getInstance().setActive (member.getName(), toggle.getToggleState());
        member.setActiveChanged (! member.hasActiveChanged());
    }

    //==============================================================================
    BrushThumbnailViewer::BrushThumbnailViewer()
    {
        addAndMakeVisible (leftArrow);
        addAndMakeVisible (rightArrow);
    }

    BrushThumbnailViewer::~BrushThumbnailViewer() = default;

    // The cells keep references to the family's members, so they must be replaced before their
    // family is used no more. A null family empties the strip.
    void BrushThumbnailViewer::setFamily (BrushFamily* family, std::function<void (BrushFamilyMember&)> onSelect)
    {
        cells.clear();
        firstVisible = 0;

        if (family != nullptr)
            for (auto& m : family->getMembers())
                addAndMakeVisible (cells.add (new BrushMemberThumbnail (*m, onSelect)));

        resized();
    }

    int BrushThumbnailViewer::visibleCells() const
    {
        // Counts whole cells between the two arrows. The minimum of 1 keeps a tip in view even
        // when the strip is too narrow or has no size yet.
        return juce::jmax (1, (getWidth() - 2 * arrowWidth) / BrushMemberThumbnail::cellSize);
    }

    bool BrushThumbnailViewer::canScroll (ContentScroller* scroller)
    {
        // Any scroller other than the left arrow is taken for the right one, which can scroll
        // while cells remain beyond the last visible slot.
        return scroller == &leftArrow ? firstVisible > 0 : firstVisible + visibleCells() < cells.size();
    }

    void BrushThumbnailViewer::scrollBy (int steps)
    {
        // With 10 cells and 7 visible, the first one ranges from 0 to 3. The inner jmax keeps the
        // upper limit at 0 when all cells fit.
        firstVisible = juce::jlimit (0, juce::jmax (0, cells.size() - visibleCells()), firstVisible + steps);
        resized();
    }

    void BrushThumbnailViewer::updateScrollers()
    {
        leftArrow.setVisible (canScroll (&leftArrow));
        rightArrow.setVisible (canScroll (&rightArrow));
    }

    void BrushThumbnailViewer::resized()
    {
        leftArrow.setBounds (0, 0, arrowWidth, getHeight());
        rightArrow.setBounds (getWidth() - arrowWidth, 0, arrowWidth, getHeight());

        for (int i = 0; i < cells.size(); ++i)
        {
            // The slot is the cell's place counted from the left arrow. With firstVisible at 3,
            // cell 3 gets slot 0 and cell 1 gets slot -2, so the latter is hidden.
            const int slot = i - firstVisible;
            cells[i]->setVisible (slot >= 0 && slot < visibleCells());
            cells[i]->setBounds (arrowWidth + slot * BrushMemberThumbnail::cellSize, 0, BrushMemberThumbnail::cellSize,
                                 BrushMemberThumbnail::cellSize);
        }

        // The arrows depend on both the width and the scroll position, so they are updated after
        // every layout.
        updateScrollers();
    }

    //==============================================================================
    int roundToTens (int value) noexcept
    {
        // A rest of 5 goes down: 14 and 15 give 10, while 16 gives 20.
        const int rest = value % 10;
        return rest > 5 ? value - rest + 10 : value - rest;
    }

    juce::String describeBrushFamily (BrushFamily& family)
    {
        // The sums are 64-bit, so many large tips cannot overflow them before the division.
        juce::int64 w = 0, h = 0;
        int n = 0;

        for (auto& m : family.getMembers())
        {
            ++n;

            if (auto* image = m->getImage())
            {
                w += image->getWidth();
                h += image->getHeight();
            }
        }

        // An empty family gives 0 instead of dividing by zero. Widths of 100 and 57 average to 78
        // by whole-number division and are shown as 80.
        const int averageW = n > 0 ? (int) (w / n) : 0, averageH = n > 0 ? (int) (h / n) : 0;
        return juce::String (family.getKind() == 1 ? TRANS ("Algorithmic") : TRANS ("Bitmap"))
             + juce::String::formatted (TRANS (" brush, Average size: %dx%d pixels, %d brush variations"),
                                        roundToTens (averageW), roundToTens (averageH), n);
    }

    // Copies the file's bytes unchanged into the brushes folder and returns the name they were
    // stored under, or an empty string when reading or writing fails. The extension is put in
    // lower case, so "Leaf.PNG" is stored with ".png".
    juce::String installBrushImage (const juce::File& image)
    {
        const auto folder = getBrushesFolder();
        const auto base = image.getFileNameWithoutExtension();
        const auto extension = image.getFileExtension().toLowerCase();
        juce::String name;

        if (isBrushFileName (base) && ! folder.getChildFile (base + extension).exists() && isEmbeddedBrush (base + extension))
        {
            name = base + extension;
        }
        else
        {
            // The family's first free number: never another tip's file.
            const auto family = sanitizeBrushName (isBrushFileName (base) ? parseFamilyName (base + extension) : base);
            juce::StringArray names, embedded;
            collectBrushFileNames ({}, false, names, embedded, "brush_" + family);
            std::vector<std::unique_ptr<BrushFamily>> found;
            buildFamilies (names, embedded, {}, found);
            // Numbering starts at 1 unless a family with exactly this name, ignoring case, is
            // found; then its own first free number is used.
            int number = 1;

            for (auto& f : found)
                if (f->getName().equalsIgnoreCase (family))
                    number = f->getFirstFreeNumber();

            // Each pass tries the next number, padded to at least two digits: family "Leaf" with
            // number 3 and ".png" gives "brush_Leaf-03.png".
            do
                name = "brush_" + family + "-" + juce::String (number++).paddedLeft ('0', 2) + extension;
            while (folder.getChildFile (name).exists() || ! isEmbeddedBrush (name));
        }

        juce::MemoryBlock bytes;

        // The write is tried only after the whole image has been read, so an unreadable source
        // leaves no file behind.
        if (! image.loadFileAsData (bytes) || ! SafeFileWriter::writeFile (folder.getChildFile (name), bytes))
            return {};

        return name;
    }

    // Works in two passes: the first checks all entries and collects those wanted, the second
    // unpacks and writes them. The second stops at the first failure and returns false, with the
    // files written before it left in place.
    bool installBrushPackage (const juce::File& package)
    {
        juce::ZipFile zip (package);
        const int n = zip.getNumEntries();

        // A file that cannot be read as a zip also has no entries and ends here.
        if (n == 0)
            return false;

        // Every entry is checked first: one that leads out of "Brushes", a link or an oversized
        // entry refuses the whole package, so a hostile one writes nothing.
        struct Wanted { int index; juce::String name; };
        std::vector<Wanted> wanted;

        for (int i = 0; i < n; ++i)
        {
            auto* entry = zip.getEntry (i);
            // An entry name is the package's bytes: text that is not UTF-8 is refused before
            // anything walks it.
            const char* rawName = entry->filename.toRawUTF8();
            if (! juce::CharPointer_UTF8::isValidString (rawName, (int) std::strlen (rawName)))
                return false;
            // Backslashes become slashes, so "Brushes\leaf.png" and "Brushes/leaf.png" are checked
            // and split alike.
            const auto path = entry->filename.replaceCharacter ('\\', '/');

            // The test for ".." covers the whole path, so even a name such as "a..b.png" refuses
            // the package. The colon rules out drive letters.
            if (entry->isSymbolicLink || path.startsWithChar ('/') || path.contains ("..") || path.contains (":")
                 || entry->uncompressedSize > BrushSelector::maxEntryBytes)
                return false;

            if (path.endsWithChar ('/'))
                continue;   // a folder

            // "Brushes/leaf.png" splits into "Brushes" and "leaf.png". "Brushes/old/leaf.png"
            // gives the folder "Brushes/old", so it is passed over without refusing the package.
            const auto folder = path.upToLastOccurrenceOf ("/", false, false);
            const auto name = path.fromLastOccurrenceOf ("/", false, false);

            // A name that createLegalFileName would alter is skipped rather than stored under
            // another name.
            if (folder.equalsIgnoreCase ("Brushes") && name.isNotEmpty() && name == juce::File::createLegalFileName (name))
                wanted.push_back ({ i, name });
        }

        // A readable package with nothing usable directly in "Brushes" counts as failed, so the
        // user is not told that it was installed.
        if (wanted.empty())
            return false;

        const auto target = getBrushesFolder();

        for (auto& w : wanted)
        {
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (w.index));
            juce::MemoryBlock bytes;

            if (in == nullptr)
                return false;

            // The size checked earlier is only what the package states. Reading one byte past the
            // limit tells an entry of exactly the limit from a longer one, without unpacking all
            // of it.
            in->readIntoMemoryBlock (bytes, BrushSelector::maxEntryBytes + 1);

            if (bytes.getSize() > (size_t) BrushSelector::maxEntryBytes
                 || ! SafeFileWriter::writeFile (target.getChildFile (w.name), bytes))
                return false;
        }

        return true;
    }

    //==============================================================================
    bool BrushSelector::showBrushManager()
    {
        BrushSelector selector;
        // The value 1 is what the OK button passes to exitParentDialog; Cancel passes 0.
        return runBrushDialog (TRANS ("Brush Selector"), selector) == 1;
    }

    BrushSelector::BrushSelector (const juce::String& familyToSelect, BrushFamily::DemoRenderer demo)
        : initialFamily (familyToSelect), demoRenderer (std::move (demo))
    {
        browser.setStyleFlags (120);
        addAndMakeVisible (browser);
        // With true, clicks on the browser's nested children also reach mouseDown here, which the
        // family menu needs.
        browser.addMouseListener (this, true);
        addAndMakeVisible (strip);

        // The frame takes a reference to the viewer, so the viewer has to exist first.
        viewer = std::make_unique<ImageViewer>();
        viewerFrame = std::make_unique<Frame<ImageViewer>> (*viewer, 2, true, false);
        addAndMakeVisible (*viewerFrame);

        okButton.setButtonText (TRANS ("OK"));
        cancelButton.setButtonText (TRANS ("Cancel"));
        importButton.setButtonText (TRANS ("Import..."));
        activeButton.setButtonText (TRANS ("Select active brushes..."));
        showBrushButton.setButtonText (TRANS ("Show brush"));
        renderButton.setButtonText (TRANS ("Render preview"));
        // The shared group makes the two buttons exclusive: switching one on switches the other
        // off.
        showBrushButton.setRadioGroupId (1);
        renderButton.setRadioGroupId (1);
        showBrushButton.setClickingTogglesState (true);
        renderButton.setClickingTogglesState (true);
        showBrushButton.setToggleState (true, juce::dontSendNotification);

        for (auto* b : { &okButton, &cancelButton, &importButton, &activeButton, &showBrushButton })
        {
            addAndMakeVisible (b);
            b->addListener (this);
        }

        addChildComponent (renderButton);   // only with a demo renderer
        renderButton.setVisible (demoRenderer != nullptr);
        renderButton.addListener (this);
        // Must come before any selection is made, since selectFamily is what enables the button.
        okButton.setEnabled (false);
        rebuildFamilies();
        browser.setStyleFlags (150);   // its own controls are built
        setSize (926, 552);

        // Done last, when the families, the strip and the viewer it fills are all in place.
        if (initialFamily.isNotEmpty())
            selectFamily (initialFamily);
    }

    // The browser and the model both hold this dialog as a listener and must drop it before it
    // goes.
    BrushSelector::~BrushSelector()
    {
        browser.removeMouseListener (this);

        if (model != nullptr)
            model->removeListener (this);
    }

    // Reads the brush files again and replaces both the families and the browser's model. It runs
    // at construction, after an import and after a deletion.
    void BrushSelector::rebuildFamilies()
    {
        // The selection is a family of the list about to be rebuilt: its name is taken first.
        const auto selectedName = selected != nullptr ? selected->getName() : juce::String();
        selected = nullptr;

        juce::StringArray names, embedded;
        collectBrushFileNames ({}, false, names, embedded, "brush_");
        families.clear();
        buildFamilies (names, embedded, demoRenderer, families);

        // The old model must forget this dialog before the pointer to it is replaced below.
        if (model != nullptr)
            model->removeListener (this);

        if (auto* catalog = BrushCatalog::getInstance())
            catalog->reloadType (BrushCatalogEntry::family);

        BrushSelectorFamilyModelBuilder builder (0);
        model = builder.build();
        model->addListener (this);
        // The added flag lets a double click accept the dialog, subject to validateSelection.
        browser.setModel (builder.getMode() | GraphicSelector::doubleClickAccepts, 150, model.get());
        browser.refreshGridAndLayout();

        // The name now finds the newly built family object. If that family is gone, the lookup
        // fails and the selection is cleared.
        if (selectedName.isNotEmpty())
            selectFamily (selectedName);
    }

    // Spaces count as underscores and case is ignored, so the caption "Oak Leaf" finds "oak_leaf".
    // The pointer returned is good only until the next rebuildFamilies.
    BrushFamily* BrushSelector::findFamily (const juce::String& name) const
    {
        const auto wanted = name.replaceCharacter (' ', '_');

        for (auto& f : families)
            if (f->getName().equalsIgnoreCase (wanted))
                return f.get();

        return nullptr;
    }

    juce::StringArray BrushSelector::getListedFamilies() const
    {
        juce::StringArray listed;

        for (auto& f : families)
        {
            const int state = BrushStateMgr::getInstance().getState (f->getName());

            // Uses the same mask as acceptItem, so this list and the browser's filter follow one
            // rule.
            if ((state & stateMask) != 0)
                listed.add (f->getName());
        }

        return listed;
    }

    // Brings the OK button, strip, caption and preview in line with one family. An empty or
    // unknown name clears them all.
    void BrushSelector::selectFamily (const juce::String& name)
    {
        selected = findFamily (name);
        okButton.setEnabled (selected != nullptr);
        // The callback changes only the preview. Selecting the family again from it would destroy
        // the cell whose mouseDown is still running.
        strip.setFamily (selected, [this] (BrushFamilyMember& m) { showPreview (m.getImage()); });

        if (selected != nullptr)
        {
            infoTitle = selected->getName().replaceCharacter ('_', ' ');
            infoText = describeBrushFamily (*selected);
            // The first member may have no image; showPreview then empties the viewer.
            showPreview (selected->getFirstMemberImage());
        }
        else
        {
            infoTitle = infoText = {};
            showPreview (nullptr);
        }

        repaint();
    }

    XImage* BrushSelector::getPreviewImage() const
    {
        return viewer->getBackgroundImage();
    }

    void BrushSelector::showPreview (const XImage* image)
    {
        if (image == nullptr)
        {
            viewer->setBackgroundImage (nullptr, false, 0, false);
            return;
        }

        // The viewer is handed a copy of its own, so the preview does not depend on a family image
        // that a rebuild may destroy.
        viewer->setBackgroundImage (XImage::copy (image, nullptr).release(), true, 0, true);
    }

    void BrushSelector::itemSelected (GraphicSelectorModel*, GraphicSelectorItem* item, const XImage*)
    {
        // Without an item the present selection is kept, not cleared.
        if (item != nullptr)
            selectFamily (item->getName());
    }

    bool BrushSelector::validateSelection (GraphicSelectorModel*, juce::String&)
    {
        // A double click takes the family and closes the dialog, without OK's checks.
        return okButton.getButtonText() != TRANS ("Close") && selected != nullptr;
    }

    void BrushSelector::acceptItem (GraphicSelectorModel*, GraphicSelectorItem* item, bool& accept)
    {
        // Item names may have spaces where the states are kept under names with underscores, so
        // the name is converted first. A null item is let through.
        accept = item == nullptr || (BrushStateMgr::getInstance().getState (item->getName().replaceCharacter (' ', '_')) & stateMask) != 0;
    }

    void BrushSelector::resized()
    {
        // Positions are fixed for the 926 x 552 size set in the constructor: the strip, for
        // instance, runs from 5 to 921 and leaves 5 on each side.
        browser.setBounds (5, 5, 560, 385);
        viewerFrame->setBounds (570, 80, 351, 280);
        showBrushButton.setBounds (570, 365, 110, 24);
        renderButton.setBounds (685, 365, 110, 24);
        strip.setBounds (5, 395, 916, BrushMemberThumbnail::cellSize);
        importButton.setBounds (5, 520, 100, 26);
        activeButton.setBounds (110, 520, 170, 26);
        okButton.setBounds (716, 520, 100, 26);
        cancelButton.setBounds (821, 520, 100, 26);
    }

    void BrushSelector::paint (juce::Graphics& g)
    {
        // The family's caption (two thirds of the line) and its description in 12 points.
        const juce::Rectangle<int> info (570, 5, 351, 70);
        g.setColour (juce::Colours::black);
        // Two thirds of 70 is 46 in whole numbers; less 4 and times 0.6 this gives a font height
        // of 25.2. The description gets the remaining 24.
        g.setFont (juce::Font ((float) (info.getHeight() * 2 / 3 - 4) * 0.6f, juce::Font::bold));
        g.drawFittedText (infoTitle, info.withHeight (info.getHeight() * 2 / 3), juce::Justification::centredLeft, 1);
        g.setFont (12.0f);
        g.drawFittedText (infoText, info.withTrimmedTop (info.getHeight() * 2 / 3), juce::Justification::centredLeft, 2);
    }

    void BrushSelector::mouseDown (const juce::MouseEvent& e)
    {
        // A right click on the family list (or beside it) offers the chosen family's entries.
        if (e.mods.isPopupMenu() && selected != nullptr)
            showFamilyMenu (selected->getName());
    }

    void BrushSelector::showFamilyMenu (const juce::String& name)
    {
        auto* family = findFamily (name);

        if (family == nullptr)
            return;

        const int state = BrushStateMgr::getInstance().getState (family->getName());
        bool anyHidden = false;

        // One hidden family anywhere in the list is enough to offer the entry that shows them.
        for (auto& f : families)
            anyHidden = anyHidden || BrushStateMgr::getInstance().getState (f->getName()) == BrushStateMgr::hidden;

        juce::PopupMenu menu;
        bool onDisk = false;

        // Deleting is offered when at least one member is not an embedded brush.
        for (auto& m : family->getMembers())
            onDisk = onDisk || ! isEmbeddedBrush (m->getName());

        if (onDisk)
            menu.addItem (1, TRANS ("Delete brush family"));

        if (state == BrushStateMgr::hidden)
            menu.addItem (3, TRANS ("Unhide brush family"));
        else
            menu.addItem (2, TRANS ("Hide brush family"));

        // While hidden families are shown the entry stays in the menu, ticked, even if none is
        // hidden any more, so the mode can be switched off.
        const bool showingHidden = (stateMask & BrushStateMgr::hidden) != 0;

        if (showingHidden || anyHidden)
            menu.addItem (4, TRANS ("Show hidden brush families"), true, showingHidden);

        // The menu answers later, when the dialog may be closed; the safe pointer is then null.
        // The family is captured by name, because its object may have been replaced by a rebuild.
        juce::Component::SafePointer<BrushSelector> self (this);
        menu.showMenuAsync ({}, [self, name, showingHidden] (int result)
        {
            if (auto* s = self.getComponent())
            {
                switch (result)
                {
                    case 1: s->deleteFamily (name); break;
                    case 2: s->hideFamily (name, true); break;
                    case 3: s->hideFamily (name, false); break;
                    case 4: s->showHiddenFamilies (! showingHidden); break;
                    default: break;
                }
            }
        });
    }

    void BrushSelector::deleteFamily (const juce::String& name)
    {
        auto* family = findFamily (name);

        if (family == nullptr)
            return;

        // Taken as a copy for the question, with underscores shown as spaces.
        const auto caption = family->getName().replaceCharacter ('_', ' ');

        // Only 1 goes on; the other answers leave the family as it is.
        if (showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                TRANS ("Are you sure to delete ") + caption + " ?") != 1)
            return;

        // The family's name is read here for the last time: the rebuild below destroys the object
        // that `family` points to.
        BrushStateMgr::getInstance().markDeleted (family->getName());
        rebuildFamilies();
        // Clears the selection whichever family was deleted, also when rebuildFamilies has just
        // restored another one.
        selectFamily ({});
    }

    // Changes the state only. A selected family stays selected when it is hidden, and an unknown
    // name just refreshes the browser.
    void BrushSelector::hideFamily (const juce::String& name, bool hide)
    {
        if (auto* family = findFamily (name))
            BrushStateMgr::getInstance().setState (family->getName(), hide ? BrushStateMgr::hidden : BrushStateMgr::normal);

        browser.refreshGridAndLayout();
    }

    void BrushSelector::showHiddenFamilies (bool show)
    {
        // The states are bits, so showing hidden families widens the mask without losing the
        // normal ones.
        stateMask = show ? (BrushStateMgr::normal | BrushStateMgr::hidden) : BrushStateMgr::normal;
        browser.refreshGridAndLayout();
    }

    // The choices are made on a separate tips model and carried over only when that dialog is
    // accepted, so leaving it otherwise changes nothing.
    void BrushSelector::editActiveMembers()
    {
        if (selected == nullptr)
            return;

        auto tips = BrushFamilyEditorAsGroupDecorator::buildTipsModel (selected->getName());
        GraphicSelectorSelection selection;

        if (! runGraphicSelectorModal ("brushselectordialog.graphicselector", tips.get(), 23, 100, nullptr, &selection,
                                       TRANS ("Edit ") + selected->getName().replaceCharacter ('_', ' '), this, 570, 400))
            return;

        // Items and members are matched by name, ignoring case, and only those whose state differs
        // are written. Hence the changed flag is set outright here, not flipped as in a
        // thumbnail's toggle.
        if (auto* category = tips->getDefaultCategory())
            for (auto* item : category->getItems())
                for (auto& m : selected->getMembers())
                    if (m->getName().equalsIgnoreCase (item->getName()) && m->isActive() != item->getState())
                    {
                        BrushStateMgr::getInstance().setActive (m->getName(), item->getState());
                        m->setActiveChanged (true);
                    }

        // A cell reads its active state only when it is built, so the strip is built again to show
        // the new ticks.
        strip.setFamily (selected, [this] (BrushFamilyMember& m) { showPreview (m.getImage()); });
    }

    // Returns false to keep the dialog open. The checks cover every listed family and not just the
    // chosen one, since the states of all of them are saved together.
    bool BrushSelector::confirm()
    {
        // A button reading "Close" skips the checks but still saves. The text is compared after
        // translation, so whoever renames the button must use the same translated word.
        if (okButton.getButtonText() != TRANS ("Close"))
        {
            if (selected == nullptr || ! selected->hasActiveMember())
            {
                showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                TRANS ("The selected brush family should have at least one active member."));
                return false;
            }

            juce::StringArray inactive;

            // Hidden families are checked too; a family without any members is passed over, as
            // nothing in it could be made active.
            for (auto& f : families)
                if (! f->getMembers().empty() && ! f->hasActiveMember())
                    inactive.add (f->getName().replaceCharacter ('_', ' '));

            // A single name fits into the sentence, while several are listed one per line below.
            if (inactive.size() == 1)
            {
                showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                formatString (TRANS ("{0} has no active member. Please be sure that there is at least 1 active member before leaving this window."),
                                              inactive[0]));
                return false;
            }

            if (inactive.size() > 1)
            {
                showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                TRANS ("The following brush families have no active member:\n") + inactive.joinIntoString ("\n") + "\n"
                                + TRANS ("Please be sure that there is at least 1 active member before leaving this window."));
                return false;
            }
        }

        saveBrushStatesOrWarn();   // the choice is kept in memory, written by the next save that succeeds
        return true;
    }

    void BrushSelector::cancel()
    {
        // One reload replaces the states held in memory. Brush files installed meanwhile are not
        // touched and stay in the folder.
        BrushStateMgr::getInstance().reload();
    }

    // Returns 0 for success and 1 for failure, while an ABR file passes on the importer's own
    // result. Anything that is neither a package nor an ABR file is treated as an image.
    int BrushSelector::installBrushFile (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();

        if (extension == ".brush")
            return installBrushPackage (file) ? 0 : 1;

        if (extension == ".abr")
            return importABRFile (file);

        return installBrushImage (file).isNotEmpty() ? 0 : 1;
    }

    // Returns 17 when no file was chosen, otherwise the result of installBrushFile. Results other
    // than 0 and 1 are passed back without a message or a rebuild here.
    int BrushSelector::importBrushes()
    {
        FileTypeFilterList types;
        types.add (TRANS ("All known brush files"), "*.brush;*.abr;*.jpg;*.jpeg;*.png;*.bmp;*.tga;*.gif;*.tif;*.tiff");
        types.add (TRANS ("Photoshop brush files (.abr)"), "*.abr");
        types.add (TRANS ("Quillmont brush package (.brush)"), "*.brush");
        types.add (TRANS ("Quillmont brush files (all image formats)"), "*.jpg;*.jpeg;*.png;*.bmp;*.tga;*.gif;*.tif;*.tiff");

        const juce::File start (AppSettings::getString ("brushlib.importdir", juce::File::getCurrentWorkingDirectory().getFullPathName()));
        juce::File chosen;

        if (! getDialogService().chooseFileToOpenFromTypes (TRANS ("Select a file to install brush(es) from"), start, types, 0, chosen))
            return 17;

        // Stored before installing, so the folder is remembered even when the installation fails.
        AppSettings::set ("brushlib.importdir", chosen.getParentDirectory().getFullPathName());
        const int result = installBrushFile (chosen);

        if (result == 1)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Failed to install brush."));
        }
        else if (result == 0)
        {
            // Done before the message, so the new brushes are already listed while it is shown.
            rebuildFamilies();
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, TRANS ("Installation finished."));
        }

        return result;
    }

    void BrushSelector::buttonClicked (juce::Button* b)
    {
        if (b == &okButton)
        {
            // When confirm refuses, it has already told the user why, and the dialog simply stays
            // open.
            if (confirm())
                exitParentDialog (*this, 1);
        }
        else if (b == &cancelButton)
        {
            // The states are put back before the dialog closes, as they are shared and would
            // otherwise keep the dropped edits.
            cancel();
            exitParentDialog (*this, 0);
        }
        else if (b == &importButton)
        {
            importBrushes();
        }
        else if (b == &activeButton)
        {
            editActiveMembers();
        }
        else if (b == &showBrushButton && selected != nullptr)
        {
            // Goes back to the first tip's image, even if another tip was clicked before. With no
            // family chosen, both preview buttons do nothing.
            showPreview (selected->getFirstMemberImage());
        }
        else if (b == &renderButton && selected != nullptr)
        {
            // The demonstration of the chosen family, or its own demo picture, or the placeholder.
            renderedDemo = selected->renderDemo();
            // The member keeps the rendered picture alive, while the viewer gets its own copy. If
            // there is no demo picture either, the null pointer empties the viewer.
            const XImage* shown = renderedDemo != nullptr ? renderedDemo.get() : selected->getDemoImage();
            showPreview (shown);
        }
    }
}
