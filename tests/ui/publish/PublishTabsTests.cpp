/*
 * Drives the publish dialog's pages and compares what they show with what ends up in the settings,
 * the info records and the graph. A typical test extends the fixture's chain, calls open(), edits
 * rows or fields and calls the page's apply(), then asks the real filters, pins or properties for
 * the new values. Graph changes come before open(), because the rows are looked up right after it.
 * Texts are set without notification, so apply() has to read the fields themselves, while clicks
 * and keys act through posted messages and need a short run of the message loop.
 */
#include "tests/ui/publish/PublishTestSupport.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

using namespace quill;
using namespace quill::test;

TEST_F (PublishTest, PublishingTabShowsRememberedVendorTextsAndVersionDefaults)
{
    {
        // The first dialog lives in a scope of its own: it is destroyed before the second opens,
        // so the texts the second shows cannot come from a live field.
        auto d = open();
        auto& tab = d->getPublishingTab();
        EXPECT_EQ (tab.getMajorField().getText(), "1");
        EXPECT_EQ (tab.getMinorField().getText(), "0");
        tab.getVendorNameField().setText ("Ada", false);
        tab.getMajorField().setText ("3", false);
        tab.getMinorField().setText ("x", false);
        StyleVendorInfo info;
        // With true the values go from the fields to the record: "3" becomes 3 and "x" becomes 0.
        // The same call stores the vendor name, which is why the settings are checked right after
        // it.
        tab.exchangeVendorInfo (info, true);
        EXPECT_EQ (info.majorVersion, 3);
        EXPECT_EQ (info.minorVersion, 0) << "text that is no number reads 0";
        EXPECT_EQ (AppSettings::getString ("publishing.vendorinfo.vendorName"), "Ada");
    }
    // The next dialog of the run starts from what the last one remembered.
    auto d = open();
    EXPECT_EQ (d->getPublishingTab().getVendorNameField().getText(), "Ada");
    EXPECT_EQ (d->getPublishingTab().getMajorField().getText(), "3");
}

// Without a remembered category that is still there, a style goes into "My Styles", where the
// user's own styles are looked for.
TEST_F (PublishTest, CategoriesAreTheUserTreeAndAStaleCaptionLeavesMyStylesSelected)
{
    // A category beside the user tree. It must not turn up in the box, whose expected list has no
    // "Photo".
    db().addCategory (nullptr, "Photo", nullptr);
    AppSettings::set ("publishing.category.caption", "No Longer There");
    auto d = open();
    auto& box = d->getPublishingTab().getCategoryBox();
    juce::StringArray captions;
    // Captions are trimmed, so white space around an entry does not count in the comparison.
    for (int i = 0; i < box.getNumItems(); ++i)
        captions.add (box.getItemText (i).trim());
    EXPECT_EQ (captions, juce::StringArray ({ "User", "My Styles", "Favorites" }));
    // No entry matches the stale caption, so the choice falls on index 1, "My Styles", and not on
    // the first entry, "User".
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    // The caption is stored in lower case while the box shows "Favorites". It must still be found,
    // and the selection must be the category node itself, not just an equal text.
    AppSettings::set ("publishing.category.caption", "favorites");
    auto again = open();
    EXPECT_EQ (again->getPublishingTab().getSelectedCategory(), favorites);
}

TEST_F (PublishTest, TheZoomRangeEndsAtAThousandPixelsOnTheLongerSide)
{
    struct Case { int w, h; float maximum; };
    // The limit is 1000 divided by the longer side, but never below 1. 100 x 50 gives 1000 / 100 =
    // 10; 2000 x 10 would give 0.5 and 1500 x 1500 about 0.67, and both are raised to 1.
    for (auto c : { Case { 2000, 10, 1.0f }, Case { 100, 50, 10.0f }, Case { 50, 1000, 1.0f }, Case { 1500, 1500, 1.0f } })
        EXPECT_FLOAT_EQ (maximumThumbnailZoom (c.w, c.h), c.maximum) << c.w << "x" << c.h;

    auto d = open();
    auto& tab = d->getPublishingTab();
    // An image handed in with the style becomes the thumbnail source, state 1. Its longer side is
    // 100, so the page must report the same 10 as the table above.
    tab.setStyleInfo ("Ink", {}, {}, makeImage (100, 50, 0xff336699));
    EXPECT_EQ (tab.getThumbnailSourceState(), 1);
    EXPECT_FLOAT_EQ (tab.getMaximumZoom(), 10.0f);
    auto thumbnail = tab.captureThumbnail();
    ASSERT_NE (thumbnail, nullptr);
    // The captured thumbnail stays within 200 pixels on both sides, whatever the zoom range
    // allows.
    EXPECT_LE (thumbnail->getWidth(), 200);
    EXPECT_LE (thumbnail->getHeight(), 200);
    // Without a selected reference image the scale slider renders nothing.
    XImage* reference = nullptr;
    juce::String referenceName;
    EXPECT_FALSE (tab.getSelectedReferenceImage (reference, referenceName));
    // The synchronous notification runs the slider's callbacks before setValue() returns, so the
    // state can be checked at once. It stays 1; a selected reference image would make it 3.
    tab.getScaleSlider().setValue (1.5, juce::sendNotificationSync);
    EXPECT_EQ (tab.getThumbnailSourceState(), 1);
}

TEST_F (PublishTest, SourcesTabListsForeignSourcesAndGeneratorsAndWritesTheirModes)
{
    // The chain's own source is not listed as a foreign one, so the untouched graph gives an empty
    // page with its label showing.
    auto none = open();
    EXPECT_EQ (none->getSourcesTab().getNumRows(), 0);
    EXPECT_TRUE (none->getSourcesTab().getEmptyLabel().isVisible());

    // Added before the next open(), in this order: row 0 belongs to "Sky" and row 1 to "Sea".
    auto first = make (79), second = make (79);
    first->setName ("Sky");
    second->setName ("Sea");
    graph->addFilter (first.get());
    graph->addFilter (second.get());
    auto d = open();
    auto& tab = d->getSourcesTab();
    ASSERT_EQ (tab.getNumRows(), 2);
    EXPECT_FALSE (tab.getEmptyLabel().isVisible());

    // A control the table hands back for another row edits that row.
    auto* control = tab.refreshComponentForCell (0, SourcesAndGeneratorsTab::exportColumn, false, nullptr);
    ASSERT_NE (control, nullptr);
    // Passing the existing control back must return the same object, now bound to row 1. If it
    // kept its old binding, the click below would change row 0.
    EXPECT_EQ (tab.refreshComponentForCell (1, SourcesAndGeneratorsTab::exportColumn, false, control), control);
    dynamic_cast<juce::Button*> (control)->triggerClick();
    // triggerClick() only posts the click; without running the loop neither row would have changed
    // yet.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (tab.getRow (0)->exportAsPin);
    EXPECT_TRUE (tab.getRow (1)->exportAsPin);
    // No table holds the control here, so the test has to delete it itself.
    delete control;

    // Until now just the rows were edited. apply() writes them to the filters: row 0 without a pin
    // gives mode 4, row 1 with one gives 5.
    tab.apply();
    EXPECT_EQ (first->getSourceOrGeneratorExportMode(), 4);
    EXPECT_EQ (second->getSourceOrGeneratorExportMode(), 5);
    EXPECT_EQ (first->getSourceOrGeneratorExportedName(), "Sky") << "the name the field shows";
}

TEST_F (PublishTest, EmbedAndReferenceOnlyExcludeEachOther)
{
    SourceAndGeneratorInfo row;
    struct Step { bool embed; bool on; bool wantEmbed, wantReference; };
    // One row is carried through the steps, so their order matters: the second starts with embed
    // on from the first, and the third with reference-only on from the second.
    const Step steps[] = {
        { true, true, true, false },      // embed after reference-only clears it
        { false, true, false, true },     // and the reverse
        { false, false, false, false },   // ticking the active one again leaves both off
    };
    for (auto& s : steps)
    {
        if (s.embed)
            SourcesAndGeneratorsTab::setEmbed (row, s.on);
        else
            SourcesAndGeneratorsTab::setReferenceOnly (row, s.on);
        EXPECT_EQ (row.embed, s.wantEmbed);
        EXPECT_EQ (row.referenceOnly, s.wantReference);
    }
    // The last step left embed off, so a row that still reads off shows that the call was ignored.
    row.embedAllowed = false;
    SourcesAndGeneratorsTab::setEmbed (row, true);
    EXPECT_FALSE (row.embed) << "a disabled toggle changes nothing";

    struct Mode { bool pin, embed; int mode; };
    // The pin adds 1 to a base of 4 without embedding or 2 with it: 4 and 5, or 2 and 3.
    for (auto m : { Mode { false, false, 4 }, Mode { true, false, 5 }, Mode { false, true, 2 }, Mode { true, true, 3 } })
    {
        SourceAndGeneratorInfo r;
        r.exportAsPin = m.pin;
        r.embed = m.embed;
        EXPECT_EQ (SourcesAndGeneratorsTab::exportModeOf (r), m.mode);
    }
}

TEST_F (PublishTest, PinsTabListsUnconnectedInputsAndAllOutputs)
{
    {
        auto d = open();
        auto& pins = d->getPinsTab();
        EXPECT_TRUE (pins.getNoInputLabel().isVisible()) << "every input of the chain is connected";
        // Records are counted on the output side alone; a row can hold several, so counting rows
        // would not do.
        int outputs = 0;
        for (auto* row : pins.getRows())
            outputs += row->isInputSide() ? 0 : row->records.size();
        EXPECT_EQ (outputs, 2) << "the source's and the invert's; none for the result";
    }

    // The blend's input 0 is wired to the source and input 1 is left open, which makes input 1 the
    // pin the page has to offer. The exported flags are set beforehand to see whether the dialog
    // takes them over.
    auto blend = make (3);
    graph->addFilter (blend.get());
    ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), blend->getInputPin (0)));
    blend->getInputPin (1)->setExported (true);
    blend->getInputPin (1)->setExportedName ("Texture");
    invert->getOutputPin (0)->setExported (true);

    // A new style starts with nothing ticked although the pins are flagged as exported; an update
    // takes the flags over. The stored name "Texture" is shown in both cases.
    for (bool update : { false, true })
    {
        SCOPED_TRACE (update ? "update" : "new style");
        auto d = open (nullptr, update);
        auto& pins = d->getPinsTab();
        EXPECT_FALSE (pins.getNoInputLabel().isVisible());
        // The loop keeps the last input record it meets; the comparison with input 1 below makes
        // sure it is the right one.
        PinExportRecord* texture = nullptr;
        for (auto* row : pins.getRows())
            if (row->isInputSide())
                for (auto* r : row->records)
                    texture = r;
        ASSERT_NE (texture, nullptr);
        EXPECT_EQ (texture->pin, blend->getInputPin (1));
        EXPECT_EQ (texture->exported, update);
        EXPECT_EQ (texture->exportedName, "Texture");
        EXPECT_EQ (pins.getShowOutputToggle().getToggleState(), update);

        // Escape restores the stored name; a typed name counts when the page applies.
        ASSERT_NE (texture->editor, nullptr);
        texture->editor->setText ("Typed", false);
        texture->editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The editor's reaction to Escape arrives through the message loop, so the old text is
        // back only after it has run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (texture->editor->getText(), "Texture");
        texture->editor->setText ("Paper", false);
        pins.apply();
        EXPECT_EQ (blend->getInputPin (1)->isExported(), update);
        EXPECT_EQ (blend->getInputPin (1)->getExportedName(), "Paper");
        EXPECT_EQ (invert->getOutputPin (0)->isExported(), update) << "a new style clears what it did not tick";
        // apply() has renamed the pin to "Paper" and, for a new style, cleared both flags. They
        // are put back because the update pass expects to find them set.
        blend->getInputPin (1)->setExported (true);
        blend->getInputPin (1)->setExportedName ("Texture");
        invert->getOutputPin (0)->setExported (true);
    }
}

TEST_F (PublishTest, PropertiesTabShowsLimitsByType)
{
    // The flag picks the limit: false for the minimum, true for the maximum. Floats are written
    // with two decimals and ints without any; colours and bools have no limit text.
    struct Case { Property* property; bool maximum; const char* text; };
    Property real (Property::floatType, new FilterProperty<float> (2.5f, 10.0f, 3.0f, "Radius"), true);
    Property whole (Property::intType, new FilterProperty<int> (0, 100, 10, "Amount"), true);
    Property colour (Property::colourType, new FilterProperty<juce::Colour> (juce::Colour(), juce::Colour (0xffffffffu), juce::Colour(), "Color"), true);
    Property yes (Property::boolType, new FilterProperty<bool> (false, true, false, "Flag"), true);
    for (auto c : { Case { &real, false, "2.50" }, Case { &real, true, "10.00" }, Case { &whole, true, "100" },
                    Case { &colour, false, "" }, Case { &yes, true, "" } })
        EXPECT_EQ (PropertiesTab::limitText (*c.property, c.maximum), c.text) << c.property->getName();

    // Text for an int is cut at the decimal point, so "7.5" gives 7. A bool still has true as its
    // maximum after a number is entered.
    PropertiesTab::setLimitFromText (whole, false, "7.5");
    EXPECT_EQ (whole.asIntProperty()->getMinimum(), 7);
    PropertiesTab::setLimitFromText (yes, true, "5");
    EXPECT_TRUE (yes.asBoolProperty()->getMaximum());

    auto d = open();
    ASSERT_FALSE (d->getPropertiesTab().getRows().isEmpty());
    for (auto* r : d->getPropertiesTab().getRows())
    {
        // A bool has no range to edit, so its limit field has to be disabled as well as empty.
        if (r->copy->asBoolProperty() != nullptr)
        {
            EXPECT_FALSE (r->minField->isEnabled());
            EXPECT_TRUE (r->minField->getText().isEmpty());
        }
        // The page's own value editors are hidden: a row shows its label and the four controls.
        auto* panel = r->exportedBox->getParentComponent();
        ASSERT_NE (panel, nullptr);
        // Labels and the header are passed over. Any other visible child must carry "#" in its
        // name, which tells the row's controls from the page's value editors.
        for (auto* child : panel->getChildren())
            if (child->isVisible() && dynamic_cast<juce::Label*> (child) == nullptr && ! child->getName().contains ("header"))
                EXPECT_TRUE (child->getName().contains ("#")) << child->getName();
    }
}

TEST_F (PublishTest, PropertiesTabRenamesAndLimitsTheRealPropertiesEvenWhenNamesSwap)
{
    auto d = open();
    auto& tab = d->getPropertiesTab();
    ExportedPropertyRow* amount = nullptr;
    ExportedPropertyRow* flag = nullptr;
    // Both rows are looked up before a name is edited, by the names of their property copies.
    for (auto* r : tab.getRows())
    {
        if (r->copy->getName() == "Amount")
            amount = r;
        if (r->copy->getName() == "Flag")
            flag = r;
    }
    ASSERT_NE (amount, nullptr);
    ASSERT_NE (flag, nullptr);
    amount->exportedBox->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The two names are exchanged. If apply() found the real properties by name while renaming,
    // the first rename would make two of them "Flag", and the second could hit the wrong one.
    amount->nameField->setText ("Flag", false);
    flag->nameField->setText ("Amount", false);
    amount->maxField->setText ("50", false);
    tab.apply();

    // Property 0 was "Amount" and property 1 "Flag". Name, export flag and limit must all reach
    // the property the row was made for, so the tick and the 50 belong to property 0.
    EXPECT_EQ (invert->getProperty (0)->getAltName(), "Flag");
    EXPECT_EQ (invert->getProperty (1)->getAltName(), "Amount");
    EXPECT_TRUE (invert->getProperty (0)->isExported());
    EXPECT_FALSE (invert->getProperty (1)->isExported());
    EXPECT_EQ (invert->amount()->getMaximum(), 50);
}

TEST_F (PublishTest, AReferenceImageRendersTheStyleIntoTheThumbnail)
{
    auto d = open();
    // Selecting a reference image renders the style, which needs a current project and the render
    // pipeline, so this has to exist before select().
    ScopedProject project;
    auto& tab = d->getPublishingTab();
    auto& grid = tab.getReferenceGrid();
    ASSERT_GT (grid.getNumCells(), 0) << "the shipped reference images";
    EXPECT_TRUE (grid.getCell (0)->getCellName().startsWith ("refimage"));

    // The selection makes the page render at once: state, slider and viewer are checked without
    // running the message loop.
    grid.select (grid.getCell (1));
    XImage* reference = nullptr;
    juce::String name;
    ASSERT_TRUE (tab.getSelectedReferenceImage (reference, name));
    EXPECT_EQ (name, grid.getCell (1)->getCellName());
    EXPECT_EQ (tab.getThumbnailSourceState(), 3);
    EXPECT_TRUE (tab.getScaleSlider().isEnabled());
    ASSERT_NE (tab.getViewer().getBackgroundImage(), nullptr);
    // The chain inverts: the rendered thumbnail is the reference picture inverted.
    auto* shown = tab.getViewer().getBackgroundImage();
    // Equal sizes make position (10, 10) the same spot in both pictures.
    EXPECT_EQ (shown->getWidth(), reference->getWidth());
    const auto a = reference->getPixelWord (10, 10), b = shown->getPixelWord (10, 10);
    // The mask drops the top byte, so a difference there does not count. An inverted channel
    // always differs from its origin, since 255 - v = v has no whole solution.
    EXPECT_NE (a & 0xffffff, b & 0xffffff);
}

TEST_F (PublishTest, ReferenceOnlyNeedsTheSourcesFileAndEmbedAPicture)
{
    // Comes first because it registers the real image source under type 0, which the make() calls
    // below ask for.
    ScopedProject project;
    auto photo = exportFolder.getChildFile ("texture.png");
    {
        // The stream has its own scope so that the file is written out and closed before the
        // filter loads it.
        juce::FileOutputStream out (photo);
        juce::Image picture (juce::Image::RGB, 32, 24, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    auto onDisk = make<BaseImageSourceFilter> (0);
    // This source never gets an image file, so it has neither a path to refer to nor a picture to
    // embed.
    auto gone = make<BaseImageSourceFilter> (0);
    ASSERT_NE (onDisk, nullptr);
    ASSERT_EQ (onDisk->setImageFile (photo.getFullPathName(), "texture", "texture", 16, nullptr), 0);
    onDisk->setName ("On disk");
    gone->setName ("Gone");
    graph->addFilter (onDisk.get());
    graph->addFilter (gone.get());

    auto d = open();
    auto& tab = d->getSourcesTab();
    ASSERT_EQ (tab.getNumRows(), 2);
    auto* kept = tab.getRow (0);
    auto* missing = tab.getRow (1);
    EXPECT_TRUE (kept->referenceAllowed);
    EXPECT_TRUE (kept->referenceOnly);
    EXPECT_FALSE (missing->referenceAllowed);
    EXPECT_FALSE (missing->referenceOnly) << "a source without its file cannot be referred to";
    EXPECT_FALSE (missing->embedAllowed) << "nor embedded without a picture";

    // Export as a pin stays possible without a picture, giving mode 5. The reference-only row
    // without a pin writes 4.
    missing->exportAsPin = true;
    tab.apply();
    EXPECT_EQ (gone->getSourceOrGeneratorExportMode(), 5);
    EXPECT_EQ (onDisk->getSourceOrGeneratorExportMode(), 4);
}
