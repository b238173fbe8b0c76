// The merges into the user's style database. "Copy data files from prior version": its activity
// follows the older installation, the question comes first, and an older style database is merged
// into the user's under the merging window and written back at once. "Merge Style Database": the
// question, and a merge that fails is said so. "Install New Styles..." in the simple layout.

#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/StyleDatabaseMerges.h"
#include "app/mainwindow/PriorVersionData.h"
#include "styledb/CategoryTreeItem.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBLoader.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

namespace quill::test
{
    namespace
    {
        /** An older installation as the application would report it. */
        struct FakePriorData : IPriorVersionData
        {
            bool hasPriorVersionData() override         { return present; }
            bool copyPriorVersionDataFiles() override   { ++copies; return copyWorks; }
            juce::File getPriorStyleDatabaseFile() override  { return database; }

            bool present = true, copyWorks = true;
            int copies = 0;
            juce::File database;
        };

        /** The user's database as a file: a "User" folder holding the named built-in filters. */
        juce::File writeDatabase (const juce::File& file, const juce::StringArray& filters)
        {
            StyleDB::deleteInstance();
            auto& db = *StyleDB::getInstance();
            auto* user = db.addCategory (nullptr, "User", nullptr);
            user->setSystemFlagOnly (false);
            user->setUuid (juce::Uuid ("5a000000-0000-0000-0000-000000000001"));   // the same folder in every version
            for (const auto& name : filters)
            {
                StyleDBBuiltInFilter::Ptr filter (new StyleDBBuiltInFilter (name));
                filter->setFilterType (2);
                filter->setSystem (false);
                db.addItem (filter.get(), false);
                user->addChild (new CategoryTreeItem (filter.get()));
            }
            db.setFileName ("StyleDatabase.xml");
            EXPECT_EQ (0, StyleDBLoader().saveDatabase());
            const auto saved = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml");
            if (file != saved)
                EXPECT_TRUE (saved.moveFileTo (file));
            StyleDB::deleteInstance();
            return file;
        }

        MergingWindow* findMergingWindow()
        {
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
                    if (auto* merging = dynamic_cast<MergingWindow*> (window->getContentComponent()))
                        return merging;
            return nullptr;
        }

        bool hasItemNamed (const juce::String& name)
        {
            juce::Array<StyleDBItem*> all;
            StyleDB::getInstance()->getAllItems (all, false, true);
            for (auto* item : all)
                if (item->getNameCopy() == name)
                    return true;
            return false;
        }

    }

    struct StyleDatabaseMergeTest : MainWindowTest
    {
        ~StyleDatabaseMergeTest() override
        {
            if (auto* merging = findMergingWindow())
                delete merging->getTopLevelComponent();
            window = nullptr;
            StyleThumbnailLoaderThread::resetInstanceForTests();   // the one a Styles tab started
            StyleDB::deleteInstance();
        }

        bool invoke()
        {
            return content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::copyPriorData));
        }

        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
        FakePriorData prior;
    };

    TEST_F (StyleDatabaseMergeTest, TheCommandIsActiveOnlyWithAnOlderInstallationAndCancelCopiesNothing)
    {
        open();
        juce::ApplicationCommandInfo info (CommandIds::copyPriorData);
        content().getCommandInfo (CommandIds::copyPriorData, info);
        EXPECT_EQ ("Copy data files from prior version", info.shortName);
        EXPECT_FALSE (isCommandActive (CommandIds::copyPriorData));   // nothing installed reaches the older data
        EXPECT_TRUE (invoke());
        EXPECT_TRUE (dialogs.getCalls().empty());

        PriorVersionData::Scoped installed (prior);
        prior.present = false;
        EXPECT_FALSE (isCommandActive (CommandIds::copyPriorData));
        EXPECT_EQ (StyleDatabaseMerges::unavailable, StyleDatabaseMerges::importPriorVersionData (&content()));
        EXPECT_TRUE (dialogs.getCalls().empty());

        prior.present = true;
        EXPECT_TRUE (isCommandActive (CommandIds::copyPriorData));
        dialogs.addAnswer (0);
        EXPECT_TRUE (invoke());
        ASSERT_EQ (1u, dialogs.getCalls().size());
        const auto& asked = dialogs.getCalls().front();
        EXPECT_EQ (ScriptedDialogService::Kind::okCancel, asked.kind);
        EXPECT_EQ ("Quillmont", asked.title);
        EXPECT_EQ ("Are you sure to copy data files from prior version?", asked.message);
        EXPECT_EQ (0, prior.copies);
        EXPECT_EQ (nullptr, findMergingWindow());

        // A copy that fails merges nothing and shows no window.
        prior.copyWorks = false;
        dialogs.addAnswer (1);
        EXPECT_EQ (StyleDatabaseMerges::notCopied, StyleDatabaseMerges::importPriorVersionData (&content()));
        EXPECT_EQ (1, prior.copies);
        EXPECT_EQ (nullptr, findMergingWindow());
    }

    TEST_F (StyleDatabaseMergeTest, TheOlderDatabaseIsMergedIntoTheUsersAndSavedAtOnce)
    {
        open();
        PriorVersionData::Scoped installed (prior);
        const auto folder = testTempFolder().getChildFile ("older");
        folder.createDirectory();
        prior.database = writeDatabase (folder.getChildFile ("StyleDatabase.xml"), { "Older Blur" });

        // The user's own database, loaded as at start-up.
        const auto ours = writeDatabase (juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml"), { "Mine" });
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase (ours.getFileName()));

        dialogs.addAnswer (1);
        EXPECT_EQ (StyleDatabaseMerges::merged, StyleDatabaseMerges::importPriorVersionData (&content()));
        EXPECT_EQ (1, prior.copies);
        auto* merging = findMergingWindow();
        ASSERT_NE (nullptr, merging);
        EXPECT_TRUE (merging->isFinished());
        EXPECT_EQ ("The Style Database has been merged with database used by the prior version. "
                   "For more information, please see the merge log.", merging->getMessageLabel().getText());
        EXPECT_TRUE (hasItemNamed ("Older Blur"));
        EXPECT_TRUE (hasItemNamed ("Mine"));

        // On disk at once: the file read again holds both the user's item and the older one.
        StyleDB::deleteInstance();
        ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase (ours.getFileName()));
        EXPECT_TRUE (hasItemNamed ("Older Blur"));
        EXPECT_TRUE (hasItemNamed ("Mine"));

        // The same again changes nothing: the window goes without a word.
        delete merging->getTopLevelComponent();
        dialogs.addAnswer (1);
        EXPECT_EQ (StyleDatabaseMerges::copied, StyleDatabaseMerges::importPriorVersionData (&content()));
        if (auto* again = findMergingWindow())
            EXPECT_FALSE (again->isFinished());
        runMessageLoopUntil ([] { return findMergingWindow() == nullptr; }, 3000);
        EXPECT_EQ (nullptr, findMergingWindow());
    }

    TEST_F (StyleDatabaseMergeTest, MergingTheShippedDatabaseAsksFirstAndAFailedMergeIsNotAnnouncedAsDone)
    {
        open();
        EXPECT_TRUE (isCommandActive (CommandIds::mergeStyleDatabase));

        dialogs.addAnswer (0);
        EXPECT_FALSE (StyleDatabaseMerges::mergeShippedDatabase (&content()));
        ASSERT_EQ (1u, dialogs.getCalls().size());
        EXPECT_EQ ("Are you sure to merge the style database?", dialogs.getCalls()[0].message);
        EXPECT_EQ ("Quillmont", dialogs.getCalls()[0].title);
        EXPECT_EQ (nullptr, findMergingWindow());

        // This build ships no database: OK ends in the failure box, the window going by itself.
        dialogs.clear();
        dialogs.addAnswer (1);
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::mergeStyleDatabase)));
        ASSERT_EQ (2u, dialogs.getCalls().size());
        EXPECT_EQ (ScriptedDialogService::Kind::messageBox, dialogs.getCalls()[1].kind);
        EXPECT_EQ ("Database merging failed", dialogs.getCalls()[1].message);
        if (auto* window = findMergingWindow())
            EXPECT_FALSE (window->isFinished());
        runMessageLoopUntil ([] { return findMergingWindow() == nullptr; }, 3000);
        EXPECT_EQ (nullptr, findMergingWindow());
    }

    TEST_F (StyleDatabaseMergeTest, TheSimpleLayoutInstallsStylesIntoMyStyles)
    {
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        db.addCategory (db.addCategory (nullptr, "User", nullptr), "My Styles", nullptr);
        open();
        // The standard layout installs through the Styles tab's frame, which the command brings
        // forward: the tree shows "User/My Styles" and the chooser is asked (cancelled here).
        EXPECT_TRUE (isCommandActive (CommandIds::installStyles));
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::installStyles)));
        auto* frame = StyleBrowserFrame::getInstance();
        ASSERT_NE (nullptr, frame);
        EXPECT_TRUE (frame->isBuilt());
        EXPECT_TRUE (frame->getHierarchicalBrowser().isVisible());
        EXPECT_NE (nullptr, frame->getHierarchicalBrowser().findColumnShowing (db.findCategoryByPath ("User/My Styles")));
        ASSERT_EQ (1u, dialogs.getCalls().size());
        EXPECT_EQ ("Select a style to be loaded", dialogs.getCalls()[0].title);
        dialogs.clear();

        window = nullptr;
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::simple, content().getLayoutMode());
        EXPECT_TRUE (isCommandActive (CommandIds::installStyles));
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::installStyles)));
        ASSERT_EQ (1u, dialogs.getCalls().size());   // cancelled: nothing installed, nothing said
        EXPECT_EQ (ScriptedDialogService::Kind::chooseFile, dialogs.getCalls()[0].kind);
        EXPECT_EQ ("Select a style to be loaded", dialogs.getCalls()[0].title);
    }
}
