/*
 * Runs a ProjectBrowser against a recording host and real project files in a temporary folder,
 * then checks its tiles, its dialogs and the stored settings. A test usually saves projects
 * through project(), which also enters them in the host's recent list, and then has loaded() build
 * a browser and wait for its background load. Captions, host counters, queued dialog answers and
 * AppSettings show the outcome. A sort setting has to be stored before the browser is built, and a
 * dialog answer has to be queued before the call that asks.
 */
#include "ui/thumbnails/ProjectBrowser.h"
#include "document/Project.h"
#include "core/AppProperties.h"
#include "tests/kit/ShellTestEnvironment.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    // Stands in for the application: requests to start or open a project are recorded, while the
    // recent list is a real one. Saving also writes the list to AppSettings, so a test can check
    // both how often it was saved and what was stored.
    struct Host : ProjectBrowserHost
    {
        void startNewProject() override                               { ++newProjects; }
        void openProjectFile (const juce::File& f) override           { opened.add (f); }
        juce::RecentlyOpenedFilesList& getRecentProjectList() override { return list; }
        void saveRecentProjectList() override                         { ++saves; AppSettings::set ("LastUsedProjects", list.toString()); }

        juce::RecentlyOpenedFilesList list;
        juce::Array<juce::File> opened;
        int newProjects = 0, saves = 0;
    };

    class ProjectBrowserTest : public ::testing::Test, public ShellTestEnvironment
    {
    protected:
        // The list is raised above its class library default of ten, so the limit drops none of
        // the projects a test adds. The members already exist when this body runs, so host can be
        // used here.
        ProjectBrowserTest() : ShellTestEnvironment (ScopedSettingsStore::clearAtBothEnds) { host.list.setMaxNumberOfItems (50); }

        ScopedPinnedDefaultTypeface typeface;   // the "+" tile's glyphs are then the screenshot's
        juce::File folder = makeTempFolder ("projects");
        Host host;

        /** A saved project file named after the project; listed as the newest recent project. */
        juce::File project (const juce::String& name)
        {
            Project p;
            p.setName (name);
            p.setThumbnail (std::make_unique<XImage> (20, 20, true));
            const auto file = folder.getChildFile (name + ".prj");
            EXPECT_EQ (0, p.saveToFile (file.getFullPathName()));
            // The class library list puts an added file at the front, so the order of project()
            // calls fixes the time order: the last call is the newest. The save is checked with
            // EXPECT because ASSERT cannot be used in a function that returns a value.
            host.list.addFile (file);
            return file;
        }

        // Loading goes on after reload() returns, so the wait comes before anyone reads tiles. A
        // timeout is recorded as a failure, but the browser is still returned and the test goes
        // on.
        std::unique_ptr<ProjectBrowser> loaded()
        {
            auto browser = std::make_unique<ProjectBrowser> (host);
            browser->setSize (500, 400);
            browser->reload();
            EXPECT_TRUE (browser->waitUntilLoaded (20000));
            return browser;
        }

        // Captions come in grid order, with the "New project" tile at index 0, so an index here is
        // also the one to pass to selectThumbnail.
        static juce::StringArray captions (ProjectBrowser& b)
        {
            juce::StringArray names;
            for (int i = 0; i < b.getGrid().getNumThumbnails(); ++i)
                names.add (b.getGrid().getThumbnail (i)->getCaption());
            return names;
        }

        // Looks through direct children only and compares the component name; the result is null
        // when no button matches.
        static juce::Button* button (ProjectBrowser& b, const juce::String& name)
        {
            for (auto* c : b.getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && button->getName() == name)
                    return button;
            return nullptr;
        }
    };
}

TEST_F (ProjectBrowserTest, AnEmptyListShowsTheNewProjectTileAlone)
{
    auto browser = loaded();
    EXPECT_EQ (juce::StringArray ("New project"), captions (*browser));
    const auto* image = browser->getGrid().getThumbnail (0)->getImage();
    ASSERT_NE (nullptr, image);
    EXPECT_EQ (200, image->getWidth());
    // The corner is transparent and the middle is painted, so the tile's picture is a glyph on a
    // clear background, not a filled square.
    EXPECT_EQ (0, image->getPixelAt (2, 2).getAlpha());
    EXPECT_GT (image->getPixelAt (100, 100).getAlpha(), 0);   // the "+"
}

TEST_F (ProjectBrowserTest, TilesFollowTheSortSettingAndASwitchWritesItAtOnce)
{
    // Adding c, A, b makes the two sort orders differ: A, b, c by name and b, A, c by time, newest
    // first. A switch that did nothing would therefore show in the captions.
    project ("c");
    project ("A");
    project ("b");   // used last

    auto browser = loaded();
    EXPECT_EQ (juce::StringArray ({ "New project", "A", "b", "c" }), captions (*browser));

    auto* byTime = button (*browser, "Sort by time");
    ASSERT_NE (nullptr, byTime);
    byTime->triggerClick();
    // triggerClick posts its click as a message, so the loop has to run before the setting and the
    // toggle states can change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The fallback is 1, so a setting that was never written fails here; 0 is sorting by time.
    EXPECT_EQ (0, AppSettings::getInt ("projectbrowser.sort", 1));
    EXPECT_TRUE (byTime->getToggleState());
    EXPECT_FALSE (button (*browser, "Sort by name")->getToggleState());
    // The switch loads the tiles again, so the new order is read after another wait.
    ASSERT_TRUE (browser->waitUntilLoaded (20000));
    EXPECT_EQ (juce::StringArray ({ "New project", "b", "A", "c" }), captions (*browser));

    // A new browser starts with the stored choice.
    auto second = loaded();
    EXPECT_EQ (juce::StringArray ({ "New project", "b", "A", "c" }), captions (*second));
}

TEST_F (ProjectBrowserTest, DeletingAskAndTakesTheProjectOffTheListAndOnRequestTheDisk)
{
    const auto one = project ("one");
    const auto two = project ("two");
    const auto three = project ("three");
    // By time the tiles are "New project", "three", "two", "one" at 0 to 3. The count of 4
    // includes the "New project" tile.
    AppSettings::set ("projectbrowser.sort", 0);
    auto browser = loaded();
    ASSERT_EQ (4, browser->getNumProjects());

    // Cancel: nothing changes.
    browser->getGrid().selectThumbnail (2);   // "two"
    dialogs.addAnswer (0);
    browser->deleteSelectedProject();
    ASSERT_EQ (1u, callsOf (ScriptedDialogService::Kind::yesNoCancelWithCheckBox).size());
    const auto question = callsOf (ScriptedDialogService::Kind::yesNoCancelWithCheckBox)[0];
    EXPECT_EQ ("Delete Project", question.title);
    EXPECT_EQ ("Are you sure to delete two?", question.message);
    EXPECT_EQ ("I also want to delete the project from the hard disk.", question.text);
    // The last two entries describe the check box, which must start unticked so that deleting from
    // the disk takes a deliberate choice.
    EXPECT_EQ (juce::StringArray ({ "Yes", "", "Cancel", "unticked", "enabled" }), question.buttons);
    EXPECT_EQ (4, browser->getNumProjects());

    ScriptedDialogService::Answer yesAndDisk;
    // Result 1 is "Yes" and checkBox 1 is ticked. The earlier answer of 0 was the cancel.
    yesAndDisk.result = 1;
    yesAndDisk.checkBox = 1;
    dialogs.addAnswer (yesAndDisk);
    browser->deleteSelectedProject();
    EXPECT_FALSE (two.exists());
    EXPECT_EQ (juce::StringArray (three.getFullPathName(), one.getFullPathName()), host.list.getAllFilenames());
    // The host stores the list when it is told to save, so these lines prove that the browser
    // asked for a save after removing the entry.
    EXPECT_TRUE (AppSettings::getString ("LastUsedProjects").contains (one.getFullPathName()));
    EXPECT_FALSE (AppSettings::getString ("LastUsedProjects").contains (two.getFullPathName()));
    EXPECT_EQ (juce::StringArray ({ "New project", "three", "one" }), captions (*browser));

    // Off the list only: the file stays.
    browser->getGrid().selectThumbnail (1);
    // "Yes" without the tick. With "two" gone, index 1 is "three".
    dialogs.addAnswer (1);
    browser->deleteSelectedProject();
    EXPECT_TRUE (three.existsAsFile());
    EXPECT_EQ (juce::StringArray (one.getFullPathName()), host.list.getAllFilenames());
}

TEST_F (ProjectBrowserTest, TheDefaultTileCannotBeDeletedAndAFolderIsNeverDeleted)
{
    const auto file = project ("kept");
    auto browser = loaded();
    browser->getGrid().selectThumbnail (0);
    // No answer is queued, since tile 0 leads to a message box and not to a question.
    browser->deleteSelectedProject();
    EXPECT_EQ (juce::StringArray ("This is the Default Project, therefore it cannot be removed."), boxTexts());
    EXPECT_EQ (2, browser->getNumProjects());

    // The file was replaced by a folder of that name since loading.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory());
    browser->getGrid().selectThumbnail (1);
    ScriptedDialogService::Answer yesAndDisk;
    yesAndDisk.result = 1;
    yesAndDisk.checkBox = 1;
    // Even with the disk box ticked, the folder now at that path must survive. The entry still
    // goes, which leaves the "New project" tile as the one counted below.
    dialogs.addAnswer (yesAndDisk);
    browser->deleteSelectedProject();
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (1, browser->getNumProjects());
}

TEST_F (ProjectBrowserTest, ADoubleClickStartsANewProjectOrOpensOneThatStillExists)
{
    const auto file = project ("open me");
    const auto gone = project ("gone");
    AppSettings::set ("projectbrowser.sort", 0);
    auto browser = loaded();
    ASSERT_EQ (juce::StringArray ({ "New project", "gone", "open me" }), captions (*browser));

    // The second argument is the tile index: 0 is "New project", 1 is "gone", which was added
    // last, and 2 is "open me".
    browser->thumbnailDoubleClicked (0, 0, &browser->getGrid());
    EXPECT_EQ (1, host.newProjects);
    browser->thumbnailDoubleClicked (0, 2, &browser->getGrid());
    EXPECT_EQ (juce::Array<juce::File> ({ file }), host.opened);

    // Deleted after loading, so its tile is still there and the check has to happen at the double
    // click.
    gone.deleteFile();
    browser->thumbnailDoubleClicked (0, 1, &browser->getGrid());
    EXPECT_EQ (juce::StringArray ("Project file does not exist."), boxTexts());
    EXPECT_EQ (1, host.opened.size());
    EXPECT_EQ (2, host.list.getNumFiles());   // the list is left alone then
}

TEST_F (ProjectBrowserTest, FilesThatFailToLoadGetNoTileStayUntouchedAndLeaveTheList)
{
    const auto good = project ("good");
    const auto truncated = folder.getChildFile ("truncated.prj");
    {
        juce::MemoryBlock whole;
        ASSERT_TRUE (good.loadFileAsData (whole));
        // The first half of a valid project file: it begins correctly and breaks off.
        truncated.replaceWithData (whole.getData(), whole.getSize() / 2);
    }
    const auto hostile = folder.getChildFile ("hostile.prj");
    // Well-formed XML with nested entities: b stands for six copies of the ten-character a, so the
    // body would expand to 180 characters. The name attribute holds path parts.
    hostile.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>\n"
                             "<project name=\"../../evil\">&b;&b;&b;</project>");
    const auto notAProject = folder.getChildFile ("picture.prj");
    notAProject.replaceWithText ("<image/>");
    for (auto& f : { truncated, hostile, notAProject })
        host.list.addFile (f);

    // The contents and size are noted before the load, so the checks at the end can tell a file
    // that was left alone from one that was rewritten.
    juce::MemoryBlock before;
    ASSERT_TRUE (hostile.loadFileAsData (before));
    const auto truncatedSize = truncated.getSize();

    auto browser = loaded();
    EXPECT_EQ (juce::StringArray ({ "New project", "good" }), captions (*browser));
    EXPECT_EQ (juce::StringArray (good.getFullPathName()), host.list.getAllFilenames());
    // Three entries leave the list, but it is saved once.
    EXPECT_EQ (1, host.saves);
    EXPECT_FALSE (AppSettings::getString ("LastUsedProjects").contains ("truncated"));
    EXPECT_TRUE (dialogs.getCalls().empty());   // a background load opens no window

    juce::MemoryBlock after;
    ASSERT_TRUE (hostile.loadFileAsData (after));
    EXPECT_EQ (before, after);
    EXPECT_EQ (truncatedSize, truncated.getSize());
    EXPECT_TRUE (notAProject.existsAsFile());
}

TEST_F (ProjectBrowserTest, PostsOfAnEarlierRunOrADestroyedBrowserAreDropped)
{
    for (int i = 0; i < 6; ++i)
        project ("p" + juce::String (i));

    auto browser = std::make_unique<ProjectBrowser> (host);
    browser->setSize (500, 400);
    // Each reload replaces the run before it. If posts from the first two runs were still
    // accepted, tiles would be added twice and the counts would pass 7, which is six projects and
    // the "New project" tile.
    browser->reload();
    browser->reload();
    browser->reload();
    ASSERT_TRUE (browser->waitUntilLoaded (20000));
    // Gives late posts time to arrive before the tiles are counted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (7, browser->getNumProjects());
    EXPECT_EQ (7, browser->getGrid().getNumThumbnails());

    browser->reload();
    browser.reset();   // its loader stopped, its posts find no browser
    // Delivers whatever the loader had already posted. The test passes by getting through this
    // loop with the browser gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    SUCCEED();
}
