/*
 * Checks what the save dialog remembers between runs, and the small widgets it is built from.
 * Folder entries go into one persistence singleton, are written to the application settings, read
 * back after a clear, turned into a folder list and shown in a combo box. The singleton and the
 * settings outlive a single test, so those tests rely on the fixture to empty them first. The
 * widget tests run the message loop wherever an effect arrives later than the call that causes it.
 */
#include "tests/app/savedialog/SaveDialogTestSupport.h"
#include <cstdlib>
#include "app/savedialog/SaveFileBrowserComponent.h"
#include "ui/viewports/RenderingControlEventSource.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using PersistenceTest = SaveDialogTest;

    /** The folder list entry of a remembered folder. */
    SaveFolderEntry recent (const juce::String& path)
    {
        // The kind keeps its default, which addRecentFolders takes as a remembered folder; the
        // desktop entry in the first test sets another kind and is not counted.
        SaveFolderEntry e;
        e.path = path;
        e.label = folderLabel (path);
        return e;
    }
}

TEST_F (PersistenceTest, RememberedFoldersAndFilesSurviveARestart)
{
    auto& p = *SaveDialogExPersistence::getInstance();

    // An earlier run left seven folders, more than are kept.
    for (int i = 0; i < 7; ++i)
        AppSettings::set ("savedialog.recentfolder." + juce::String (i), "/stale/" + juce::String (i));

    SaveFolderList list;
    for (int i = 0; i < 7; ++i)
        list.add (recent ("/photos/f" + juce::String (i)));
    list.add (SaveFolderEntry { SaveFolderEntry::desktopFolder, "/desktop", "Desktop" });   // not a remembered kind
    p.addRecentFolders (list);
    p.addRecentFolders (list);   // no duplicates
    // The limit on kept folders does not show here: all seven are still in memory, and five are
    // left only after saving and loading.
    EXPECT_EQ (p.getRecentFolders().size(), 7);

    p.setLastFile (".jpg", "/photos/a.jpg");
    p.setLastFile (".tif", "/photos/b.tif");
    p.setLastSelected ("/photos/f3");
    p.saveSettings();

    // Stands in for the restart: the state in memory is dropped, so what is checked below has come
    // back from the settings.
    p.clear();
    p.loadSettings();
    // The newest five of f0 to f6 stay, in the order they were added.
    EXPECT_EQ (p.getRecentFolders(), juce::StringArray ({ "/photos/f2", "/photos/f3", "/photos/f4", "/photos/f5", "/photos/f6" }));
    // Saving five folders fills indices 0 to 4, so the stale entries 5 and 6 must be removed, not
    // just left unwritten.
    EXPECT_FALSE (AppSettings::contains ("savedialog.recentfolder.5"));
    EXPECT_FALSE (AppSettings::contains ("savedialog.recentfolder.6"));
    EXPECT_EQ (p.getLastFile (".jpg"), "/photos/a.jpg");
    EXPECT_EQ (p.getLastFile (".tif"), "/photos/b.tif");
    EXPECT_EQ (AppSettings::getString ("savedialog.extensionlastfile.0.extension"), ".jpg");
    EXPECT_EQ (p.getLastSelected(), "/photos/f3");

    SaveFolderList folders;
    buildFolderList (folders);
    // Three fixed entries come first, then the five remembered ones: 3 + 5 = 8, which puts f2 at
    // index 3.
    ASSERT_EQ (folders.size(), 8);
    EXPECT_EQ (folders[3].label, "f2");
    EXPECT_EQ (folders[3].kind, SaveFolderEntry::recentFolder);

    juce::ComboBox combo;
    fillFolderCombo (folders, combo, true, false);
    EXPECT_EQ (combo.getNumItems(), 8);
    EXPECT_EQ (combo.getText(), "f3");
    // The combo still shows f3 from the call before, so this also checks that refilling drops an
    // old selection; id 0 means nothing is selected.
    fillFolderCombo (folders, combo, false, false);
    EXPECT_EQ (combo.getSelectedId(), 0);
}

// A first save proposes the desktop folder only where there is one; otherwise the home folder,
// so that Save does not answer "The target folder does not exist."
TEST_F (PersistenceTest, TheFirstProposedFolderExists)
{
    const auto home = juce::File::createTempFile ("savedialog-home");
    ASSERT_TRUE (home.createDirectory());
    // Copied into a String before setenv, which may invalidate the pointer that getenv returned.
    const juce::String previousHome (std::getenv ("HOME"));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // The pass without a desktop must come first, because the folder created in the second pass
    // stays there.
    for (bool withDesktop : { false, true })
    {
        if (withDesktop)
            ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
        auto& p = *SaveDialogExPersistence::getInstance();
        // Without this the second pass would find the folder chosen in the first one and propose
        // that again.
        p.setLastSelected ({});
        SaveFolderList folders;
        buildFolderList (folders);
        juce::ComboBox combo;
        fillFolderCombo (folders, combo, true, false);
        EXPECT_TRUE (juce::File (p.getLastSelected()).isDirectory()) << withDesktop;
        EXPECT_EQ (combo.getText(), withDesktop ? "Desktop" : "Home");
    }

    // The environment belongs to the whole process, so later tests would otherwise look for their
    // home in the deleted folder.
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

TEST (FolderLabelTest, IsTheNameUpToTheLastDot)
{
    EXPECT_EQ (folderLabel ("/home/u/holiday.photos.2020"), "holiday.photos");
    EXPECT_EQ (folderLabel ("/home/u/plain"), "plain");
}

TEST (ExpanderButtonTest, ClicksToggleBetweenCollapsedAndExpanded)
{
    struct Listener : IExpanderButtonListener
    {
        void expanderStateChanged (ExpanderButton* b) override  { states.add (b->getState()); }
        juce::Array<int> states;
    } first, second;

    ExpanderButton button (ExpanderButton::collapsed, "e", juce::Colours::grey, juce::Colours::darkgrey, juce::Colours::black);
    button.addListener (&first);
    button.addListener (&second);
    // Added a second time on purpose: two clicks must still give this listener two states, not
    // four.
    button.addListener (&first);

    // triggerClick only posts the click, so the message loop has to run before the state can be
    // checked.
    auto click = [&button] { button.triggerClick(); juce::MessageManager::getInstance()->runDispatchLoopUntil (20); };
    click();
    EXPECT_TRUE (button.isExpanded());
    click();
    EXPECT_EQ (button.getState(), ExpanderButton::collapsed);
    // Each listener reads the state inside its callback, so 2 (expanded) then 1 (collapsed) shows
    // that the button changes before it tells anyone.
    EXPECT_EQ (first.states, juce::Array<int> ({ 2, 1 }));
    EXPECT_EQ (second.states, juce::Array<int> ({ 2, 1 }));

    // A button with no shape ignores clicks, and neither this call nor the click after it reaches
    // the listeners, whose count stays at 2.
    button.setState (ExpanderButton::noShape, false);
    click();
    EXPECT_EQ (button.getState(), ExpanderButton::noShape);
    EXPECT_EQ (first.states.size(), 2);
}

TEST (RenderingControlEventSourceTest, TellsListenersInOrderOnceEach)
{
    juce::StringArray heard;
    struct Listener : IRenderingControlListener
    {
        Listener (juce::StringArray& h, const char* n, RenderingControlEventSource* s = nullptr) : heard (h), name (n), source (s) {}
        void abortRequested() override
        {
            heard.add (name);
            // Leaves the list while the source is still going through it; the listener after this
            // one must not be skipped.
            if (source != nullptr)
                source->removeRenderingControlListener (this);
        }
        juce::StringArray& heard;
        const char* name;
        RenderingControlEventSource* source;
    };

    RenderingControlEventSource source;
    Listener a (heard, "a", &source), b (heard, "b"), c (heard, "c");
    source.addRenderingControlListener (&a);
    source.addRenderingControlListener (&b);
    source.addRenderingControlListener (&b);
    source.addRenderingControlListener (nullptr);
    source.addRenderingControlListener (&c);
    // The second b and the null pointer are not taken, which leaves a, b and c.
    EXPECT_EQ (source.getNumRenderingControlListeners(), 3);

    source.notifyAbortRequested();   // a leaves on the way
    source.notifyAbortRequested();
    // The first round gives a, b, c; a has then removed itself, so the second gives b, c.
    EXPECT_EQ (heard, juce::StringArray ({ "a", "b", "c", "b", "c" }));
}

TEST_F (PersistenceTest, TheBrowsersTypeListSwapsTheExtensionAfterAPause)
{
    const auto types = makeSaveTypes();
    SaveFileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                      folder, types, 0, nullptr);
    // Setting the size runs the layout, which the position checks below depend on.
    browser.setSize (500, 400);

    EXPECT_EQ (browser.getTypeList().getName(), "FilterList");
    EXPECT_EQ (browser.getTypeList().getNumItems(), 8);
    EXPECT_EQ (browser.getTypeList().getText(), "JPEG files(.jpg, .jpeg)");
    EXPECT_TRUE (browser.getFilter().getDescription().startsWith ("JPEG files(.jpg, .jpeg)"));
    EXPECT_TRUE (browser.getFilter().isFileSuitable (folder.getChildFile ("a.jpg")));
    EXPECT_FALSE (browser.getFilter().isFileSuitable (folder.getChildFile ("a.jpeg")));   // the first pattern only

    juce::Label* label = nullptr;
    for (auto* child : browser.getChildren())
        if (child->getName() == "FilterListLabel")
            label = dynamic_cast<juce::Label*> (child);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "file type:");
    EXPECT_EQ (label->getAttachedComponent(), &browser.getTypeList());

    auto* box = browser.getFileNameBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (browser.getTypeList().getY(), box->getBottom() + 2);
    EXPECT_EQ (browser.getTypeList().getX(), box->getX());

    struct Case { const char* typed; int type; const char* expected; };
    // Type 5 is TIF and type 1 is PNG. The cases replace an extension, add a missing one, and
    // leave a name alone that already fits; the last also keeps the type the second one selected.
    for (auto c : { Case { "photo.jpg", 5, "photo.tif" }, Case { "photo", 1, "photo.png" }, Case { "photo.png", 1, "photo.png" } })
    {
        box->setText (c.typed, false);
        // Combo ids are the type index plus one, since 0 stands for no selection. The synchronous
        // notification has been handled on return, so the next check proves that the name change
        // itself is delayed.
        browser.getTypeList().setSelectedId (c.type + 1, juce::sendNotificationSync);
        EXPECT_EQ (box->getText(), c.typed);   // not before the pause
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        EXPECT_EQ (box->getText(), c.expected) << c.typed;
        EXPECT_TRUE (browser.getFilter().getDescription().startsWith (types[c.type].description));
    }
}
