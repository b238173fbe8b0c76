/*
 * Drives the dialog that saves a graph as a style: its tabs are filled in, the input is checked,
 * and the style goes to the database, to a file in the styles folder and, when asked, to an export
 * folder. Message boxes and dialogs are answered from a script, so answers must be added before
 * the call that asks, and the recorded calls are compared afterwards. The later tests cover the
 * layout, the keys and the picture on which the graph is previewed.
 */
#include "tests/ui/publish/PublishTestSupport.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "tests/shell/services/FakeContentRoles.h"
#include "tests/kit/DocumentObjects.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using Kind = ScriptedDialogService::Kind;

    // Looks up a row by the name of its property copy; null when the tab has no such row.
    ExportedPropertyRow* rowOf (PublishStyleDialog& d, const juce::String& propertyName)
    {
        for (auto* r : d.getPropertiesTab().getRows())
            if (r->copy->getName() == propertyName)
                return r;
        return nullptr;
    }

    // Sets both the toggle and the copy's flag, then the name, which goes in without a change
    // message. A failed ASSERT here leaves this helper but not the test that called it.
    void exportProperty (PublishStyleDialog& d, const juce::String& propertyName, const juce::String& exportedName)
    {
        auto* r = rowOf (d, propertyName);
        ASSERT_NE (r, nullptr) << propertyName;
        r->exportedBox->setToggleState (true, juce::sendNotificationSync);
        r->copy->setExported (true);
        r->nameField->setText (exportedName, false);
    }
}

TEST_F (PublishTest, ValidationListsEveryErrorInOneBoxInOrder)
{
    auto d = open();
    auto& tab = d->getPublishingTab();
    tab.getNameField().setText ("   ", false);
    tab.getMajorField().setText ("0", false);
    tab.setExportEnabled (true);
    // A folder that does not exist: nothing creates gone inside the export folder.
    tab.getExportFolderField().setText (exportFolder.getChildFile ("gone").getFullPathName(), false);
    exportProperty (*d, "Amount", "x");
    exportProperty (*d, "Flag", "x");

    // Four faults make one box, not four. Two properties share the name x, and that is reported
    // once.
    EXPECT_FALSE (d->validateInput());
    ASSERT_EQ (boxMessages().size(), 1);
    EXPECT_EQ (boxMessages()[0], "The following errors have been detected:\n"
                                 "Style name is not specified.\n"
                                 "Major version cannot be 0.\n"
                                 "The specified directory does not exist.\n"
                                 "Exported name x is duplicated.\n");
    EXPECT_EQ (dialogs.getCalls()[0].title, "Save Style");
}

TEST_F (PublishTest, AStaleExportFolderOnlyCountsWhileExportIsOn)
{
    auto d = open();
    auto& tab = d->getPublishingTab();
    tab.getNameField().setText ("Ink", false);
    // The folder does not exist, but export is not switched on here, so it does not matter.
    tab.getExportFolderField().setText (exportFolder.getChildFile ("gone").getFullPathName(), false);
    EXPECT_TRUE (d->validateInput());

    // The same name on a property that is not exported is no duplicate.
    auto* flag = rowOf (*d, "Flag");
    ASSERT_NE (flag, nullptr);
    exportProperty (*d, "Amount", "x");
    flag->nameField->setText ("x", false);
    EXPECT_TRUE (d->validateInput());
    EXPECT_TRUE (boxMessages().isEmpty());
}

TEST_F (PublishTest, SaveDecidesByTheItemThatHasTheName)
{
    struct Case
    {
        const char* what;
        const char* name;
        int answer;                 // of the one question, -1 when none is expected
        bool referenceInk, update;
        bool saved;
        const char* message;        // the one box, empty when none
    };
    const Case cases[] = {
        { "a preset's name", "Soft", -1, false, false, false, "Style name is duplicated but it must be unique." },
        { "another style, declined", "Ink", 0, false, false, false, "This style already exists. Do you want to overwrite it?" },
        { "another style, confirmed", "Ink", 1, false, false, true, "This style already exists. Do you want to overwrite it?" },
        { "its own name", "Ink", -1, true, true, true, "" },
        { "a shipped style's name", "Shipped", 1, false, false, false, "System styles cannot be overwritten. Please choose another name." },
        { "a new name", "Fresh", -1, false, false, true, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a new database with the same two styles and one preset, because a
        // confirmed save changes Ink and would otherwise reach the next case.
        StyleDB::deleteInstance();
        makeUserRoot();
        dialogs.clear();
        auto* ink = addStyle ("Ink");
        addStyle ("Shipped", true);
        auto preset = makePreset ("Soft", "Soft.preset", ink);
        db().addItem (preset.get(), false);
        // Kept from before the save, to tell a style updated in place from a new one with the same
        // name.
        const auto inkId = ink->getUuid();

        // Ink is opened as the reference in one case, its own name. There the name raises no
        // question, while without the reference it does.
        auto d = open (c.referenceInk ? ink : nullptr, c.update);
        d->getPublishingTab().getNameField().setText (c.name, false);
        // An answer is queued just for the cases that expect a box: 1 confirms and 0 declines. For
        // Shipped even a 1 does not lead to a save.
        if (c.answer >= 0)
            dialogs.addAnswer (c.answer);

        EXPECT_EQ (d->saveStyle(), c.saved);
        const auto messages = boxMessages();
        if (juce::String (c.message).isEmpty())
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("|");
        else
            EXPECT_EQ (messages, juce::StringArray (c.message));

        auto* named = db().findStyleByName (c.name);
        if (c.saved)
        {
            ASSERT_NE (named, nullptr);
            EXPECT_FALSE (named->isSystem());
            EXPECT_TRUE (stylesFolder.getChildFile (juce::String (c.name) + ".style").existsAsFile());
            if (juce::String (c.name) == "Ink")
                EXPECT_EQ (named->getUuid(), inkId) << "updated in place";
        }
        if (juce::String (c.name) == "Shipped")
            EXPECT_TRUE (named->isSystem());
    }
}

TEST_F (PublishTest, AReferencedShippedStyleIsNotSavedUnderItsOwnName)
{
    auto* shipped = addStyle ("Shipped", true);
    auto d = open (shipped, false);
    // The field starts with the name of the referenced style, so saving without a change would
    // overwrite the shipped one.
    ASSERT_EQ (d->getPublishingTab().getStyleName(), "Shipped");
    dialogs.addAnswer (1);
    EXPECT_FALSE (d->saveStyle());
    EXPECT_EQ (boxMessages(), juce::StringArray ("System styles cannot be overwritten. Please choose another name."));
    EXPECT_TRUE (shipped->isSystem());

    // Under a new name it becomes a new style; the shipped one keeps its name and flag.
    d->getPublishingTab().getNameField().setText ("My Shipped", false);
    ASSERT_TRUE (d->saveStyle());
    auto* saved = db().findStyleByName ("My Shipped");
    ASSERT_NE (saved, nullptr);
    EXPECT_NE (saved, shipped);
    EXPECT_EQ (shipped->getName(), "Shipped");
    EXPECT_TRUE (shipped->isSystem());
}

TEST_F (PublishTest, SavingWritesMasksVendorTextsAndTheExportFolderOnlyWhenAsked)
{
    // Both rounds work on the same graph. Export is off first, so the file that is installed
    // further down comes from the second round.
    for (bool exportOn : { false, true })
    {
        SCOPED_TRACE (exportOn ? "export on" : "export off");
        const juce::String name = exportOn ? "Exported" : "Kept";
        auto d = open();
        auto& tab = d->getPublishingTab();
        tab.getNameField().setText (name, false);
        tab.getVendorNameField().setText ("Ada", false);
        tab.setExportEnabled (exportOn);
        // The folder is filled in both times; the switch alone decides whether a file lands there.
        tab.getExportFolderField().setText (exportFolder.getFullPathName(), false);
        exportProperty (*d, "Amount", "Strength");
        // Finds the record of the invert filter's first output pin among all rows. A record may
        // have no toggle, and such a one is passed over.
        for (auto* row : d->getPinsTab().getRows())
            for (auto* r : row->records)
                if (r->pin == invert->getOutputPin (0) && r->toggle != nullptr)
                {
                    r->toggle->setToggleState (true, juce::dontSendNotification);
                    r->editor->setText ("Inverted", false);
                }

        ASSERT_TRUE (d->validateInput());
        ASSERT_TRUE (d->saveStyle());
        EXPECT_TRUE (stylesFolder.getChildFile (name + ".style").existsAsFile());
        EXPECT_EQ (exportFolder.getChildFile (name + ".style").existsAsFile(), exportOn);
        EXPECT_EQ (AppSettings::getString ("publishing.vendorinfo.vendorName"), "Ada");

        auto* style = db().findStyleByName (name);
        ASSERT_NE (style, nullptr);
        ASSERT_NE (style->getGraphicsStyle(), nullptr);
        auto* element = style->getGraphicsStyle()->getGraphElement();
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getStringAttribute ("vendorName"), "Ada");
        EXPECT_EQ (element->getIntAttribute ("processingtime"), 4);
        EXPECT_EQ (element->getIntAttribute ("majorVersion"), 1);
        EXPECT_TRUE (element->toString().contains ("Strength"));
        // The rows edit copies. That the exported name now finds the filter's own first property
        // shows that saving carried the copy's settings over to the graph; the two pin checks
        // below do the same for the pin.
        EXPECT_EQ (invert->getPropertyByName ("Strength"), invert->getProperty (0));
        EXPECT_TRUE (invert->getOutputPin (0)->isExported());
        EXPECT_EQ (invert->getOutputPin (0)->getExportedName(), "Inverted");
    }

    // The exported file installs into a fresh database with the same graph and publishing data.
    const auto published = db().findStyleByName ("Exported")->getGraphicsStyle()->getGraphElement()->createDocument ({}, false, false);
    // The graph was put into text first, since its elements belong to the database deleted here.
    // The styles folder is emptied too, so that the installed style can come from nowhere but the
    // exported file.
    StyleDB::deleteInstance();
    stylesFolder.deleteRecursively();
    stylesFolder.createDirectory();
    makeUserRoot();
    juce::String newName;
    juce::Array<CategoryTreeItem*> touched;
    ASSERT_EQ (StyleCommands::installStyleFile (exportFolder.getChildFile ("Exported.style"), myStyles, 0, newName, touched), 0);
    auto* installed = db().findStyleByName ("Exported");
    ASSERT_NE (installed, nullptr);
    ASSERT_NE (installed->getGraphicsStyle(), nullptr);
    auto* element = installed->getGraphicsStyle()->getGraphElement();
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->createDocument ({}, false, false), published);
    // Equal texts could both lack the names, so their presence is checked apart.
    EXPECT_TRUE (published.contains ("Strength") && published.contains ("Inverted")) << "the exported property and pin";
    StyleVendorInfo vendor;
    ASSERT_TRUE (installed->readVendorInfo (vendor));
    EXPECT_EQ (vendor.vendorName, "Ada");
    EXPECT_EQ (vendor.majorVersion, 1);
}

TEST_F (PublishTest, AnExportTheUserDeclinesKeepsTheDialogOpenSilently)
{
    exportFolder.getChildFile ("Twice.style").replaceWithText ("old");
    auto d = open();
    auto& tab = d->getPublishingTab();
    tab.getNameField().setText ("Twice", false);
    tab.setExportEnabled (true);
    tab.getExportFolderField().setText (exportFolder.getFullPathName(), false);
    dialogs.addAnswer (2);   // "File already exists": No
    // The style goes to the database before the file is exported. A declined overwrite therefore
    // returns false with the style already stored and the old file untouched, and no further box
    // appears.
    EXPECT_FALSE (d->saveStyle());
    EXPECT_EQ (boxMessages(), juce::StringArray ("File already exists. Do you want to overwrite it?"));
    EXPECT_EQ (exportFolder.getChildFile ("Twice.style").loadFileAsString(), "old");
    EXPECT_NE (db().findStyleByName ("Twice"), nullptr) << "the database already holds it";
}

TEST_F (PublishTest, EditStylePropertiesOpensTheDialogTheIdentifierCallsFor)
{
    auto* user = addStyle ("Ink");
    auto* shipped = addStyle ("Shipped", true);
    struct Case { const char* what; juce::Uuid id; int question; const char* title; };
    // A null identifier means no style at all, whereas juce::Uuid() makes a random one that the
    // database does not know. The unknown ones raise the question; a shipped style leads to the
    // properties dialog, a user style to the save dialog.
    const Case cases[] = {
        { "no style", juce::Uuid::null(), -1, "Style Properties" },
        { "an unknown style, cancelled", juce::Uuid(), 0, "" },
        { "an unknown style, continued", juce::Uuid(), 1, "Style Properties" },
        { "a shipped style", shipped->getUuid(), -1, "Style Properties" },
        { "a user style", user->getUuid(), -1, "Save Style" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogs.clear();
        if (c.question >= 0)
            dialogs.addAnswer (c.question);
        // Answers are used in the order they are added, so the one for the question has to come
        // before this one.
        dialogs.addAnswer (0);   // the dialog itself: closed
        auto* result = graph->getResultFilter();
        // False in each case: the dialog is closed without saving or, when the question is
        // cancelled, does not open.
        EXPECT_FALSE (editStyleProperties (result->getOutputPin (0), graph.get(), c.id, nullptr, nullptr));
        juce::StringArray titles;
        for (auto& call : dialogs.getCalls())
            if (call.kind == Kind::dialog)
                titles.add (call.title);
        EXPECT_EQ (titles, juce::String (c.title).isEmpty() ? juce::StringArray() : juce::StringArray (c.title));
        if (c.question >= 0)
            EXPECT_EQ (dialogs.getCalls()[0].message,
                       "The referenced style does not exist in the style database. Continue to create a new style?");
    }
    // Rendering comes back when the dialog goes.
    EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);
}

TEST_F (PublishTest, TheDialogLaysOutItsTabsAndKeys)
{
    auto d = open();
    auto& tabs = d->getTabControl();
    ASSERT_EQ (tabs.getNumTabs(), 4);
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Publishing", "Properties", "Sources and Generators", "Pins" }));
    const int t = tabs.getTabBarDepth();
    // The dialog is 540 high; the tab bar and 35 pixels for the keys come off, and the label takes
    // three quarters of the rest. With a bar of 30 that is 475 * 0.75 = 356.25, rounded to 356.
    const int dd = juce::roundToInt ((540 - t - 35) * 0.75);
    EXPECT_EQ (d->getInfoLabel().getBounds(), juce::Rectangle<int> (5, t + 1, 170, dd));
    EXPECT_EQ (d->getOkButton().getBounds(), juce::Rectangle<int> (630, 510, 100, 25));
    EXPECT_EQ (d->getCancelButton().getBounds(), juce::Rectangle<int> (740, 510, 100, 25));
    EXPECT_FALSE (d->getMiniGraphFrame().isVisible());

    for (int i = 0; i < 4; ++i)
    {
        // One label serves all four tabs, so its text must follow each change.
        tabs.setCurrentTabIndex (i);
        auto* tab = dynamic_cast<PublishStyleTab*> (tabs.getTabContentComponent (i));
        ASSERT_NE (tab, nullptr);
        EXPECT_EQ (d->getInfoLabel().getText(), tab->getExplanationText());
        EXPECT_TRUE (tab->getExplanationText().isNotEmpty());
    }
}

TEST_F (PublishTest, ReturnPressesOkFromAFieldButStartsALineInTheDescription)
{
    auto d = open();
    auto& tab = d->getPublishingTab();
    // With the name empty, pressing OK shows itself as an error box.
    tab.getNameField().setText ({}, false);
    const juce::KeyPress enter (juce::KeyPress::returnKey);
    // False leaves the key to the field, which starts a new line with it.
    EXPECT_FALSE (d->keyPressed (enter, &tab.getDescriptionField()));
    EXPECT_TRUE (boxMessages().isEmpty());
    EXPECT_TRUE (d->keyPressed (enter, &tab.getNameField()));
    // The click comes through the message loop, so the loop has to run before the box can appear.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (boxMessages(), juce::StringArray ("The following errors have been detected:\nStyle name is not specified.\n"));
    EXPECT_TRUE (d->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &tab.getNameField()));
    EXPECT_FALSE (d->hasSaved());
}

namespace
{
    /** An installed content whose active object a test sets; removed again at the test's end. */
    struct ActiveObjectContent : quill::test::FakeContentRoles
    {
        ActiveObjectContent()           { install(); }
        quill::Object* getActiveObject() const override  { return active; }
        quill::Object* active = nullptr;
    };
}

TEST_F (PublishTest, AWorkingCopyIsPreviewedOnTheActiveObjectsPicture)
{
    ActiveObjectContent content;
    ScopedProject project;
    auto object = makeImageObject (makeImage (120, 80, 0xff204060));
    content.active = object.get();

    PublishStyleDialog d;
    d.setSize (PublishStyleDialog::width, PublishStyleDialog::height);
    // The flag is set before setUp(), which picks the picture for the preview.
    d.setGraphIsWorkingCopy (true);
    d.setUp (nullptr, graph.get(), nullptr, nullptr, false);
    auto* shown = d.getPublishingTab().getViewer().getBackgroundImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getWidth(), 120);
    // The chain inverts the picture.
    EXPECT_EQ (shown->getPixelWord (5, 5) & 0xffffff, ~0xff204060u & 0xffffff);
}

TEST_F (PublishTest, AWorkingCopyIsPreviewedOnAStandInThatReadsTheActiveObjectsFile)
{
    ActiveObjectContent content;
    ScopedProject project;

    // The active object reads a file (it holds no picture of its own): the stand-in reads it too.
    const auto file = exportFolder.getChildFile ("photo.png");
    {
        // The stream is closed at the end of this block, so the file is complete before the object
        // reads it.
        juce::Image picture (juce::Image::ARGB, 120, 80, false);
        picture.clear (picture.getBounds(), juce::Colour (0xff204060));
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    Object2D::Ptr object (new Object2D());
    object->declarePropertiesNow();
    ASSERT_EQ (object->setImageFile (file.getFullPathName()), 0);
    // A position of its own, which the check at the end would find changed if the preview touched
    // the object itself.
    object->setPosX (30);
    object->invalidateSource();
    object->rebuildLayers();
    content.active = object.get();

    PublishStyleDialog d;
    d.setSize (PublishStyleDialog::width, PublishStyleDialog::height);
    d.setGraphIsWorkingCopy (true);
    d.setUp (nullptr, graph.get(), nullptr, nullptr, false);
    auto* shown = d.getPublishingTab().getViewer().getBackgroundImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getWidth(), 120);
    EXPECT_EQ (shown->getHeight(), 80);
    // Inverting turns the hex bytes 20, 40, 60 into df, bf, 9f. The mask drops the alpha byte,
    // which ~ flips along with the colours.
    EXPECT_EQ (shown->getPixelWord (5, 5) & 0xffffff, ~0xff204060u & 0xffffff);
    // The active object itself is left as it was.
    EXPECT_EQ (object->getX(), 30.0f);
    EXPECT_EQ (object->getFilePath(), file.getFullPathName());
}

TEST_F (PublishTest, AWorkingCopyWithoutAnActiveObjectStartsWithoutAPicture)
{
    PublishStyleDialog d;
    d.setSize (PublishStyleDialog::width, PublishStyleDialog::height);
    d.setGraphIsWorkingCopy (true);
    // No content is installed, so there is no active object, and the output pin given here does
    // not supply a picture in its place.
    d.setUp (graph->getResultFilter()->getOutputPin (0), graph.get(), nullptr, nullptr, false);
    EXPECT_EQ (d.getPublishingTab().getViewer().getBackgroundImage(), nullptr);
    EXPECT_EQ (d.getPublishingTab().getThumbnailSourceState(), 1);
}
