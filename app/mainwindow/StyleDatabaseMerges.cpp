#include "app/mainwindow/StyleDatabaseMerges.h"
#include "app/mainwindow/PriorVersionData.h"
#include "core/Log.h"
#include "foundation/MessageBoxes.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "ui/stylebrowser/StyleBrowser.h"
#include "styledb/StyleDBLoader.h"

namespace quill
{
    namespace
    {
        /** The merging window with the message, after the message loop had half a second to show
            it. */
        juce::Component::SafePointer<MergingWindow> openMergingWindow (juce::Component* parent, const juce::String& message)
        {
            juce::Component::SafePointer<MergingWindow> window (showMergingWindow (parent));
            if (window != nullptr && message.isNotEmpty())
                window->setMessage (message);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
            return window;
        }
    }

    StyleDatabaseMerges::Outcome StyleDatabaseMerges::importPriorVersionData (juce::Component* parent)
    {
        auto* source = PriorVersionData::get();
        if (source == nullptr || ! source->hasPriorVersionData())
            return unavailable;
        if (! showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, TRANS ("Are you sure to copy data files from prior version?")))
            return declined;
        if (! source->copyPriorVersionDataFiles())
            return notCopied;

        auto* db = StyleDB::getInstance();
        if (db == nullptr)
            return copied;

        auto window = openMergingWindow (parent, TRANS ("Please wait while Quillmont copies your styles from the prior version."));

        // The log keeps what earlier merges of this run changed: only new lines tell this merge's.
        const int linesBefore = db->getMergeLog().getLines().size();
        StyleDBLoader loader;
        const int result = loader.mergeWithDBFile (window.getComponent(), source->getPriorStyleDatabaseFile(), false, true, true);
        const bool changed = result == 0 && db->getMergeLog().getLines().size() > linesBefore;
        if (result != 0)
            writeToLog ("Merging the prior version's style database failed [result=" + juce::String (result) + "]");

        // The copy put the older database file in place of the user's: the database in memory (the
        // user's, merged or not) goes back to disk now rather than at shut-down.
        if (const int saved = loader.saveDatabase(); saved != 0)
            writeToLog ("Saving the style database after the prior version's copy failed [result=" + juce::String (saved) + "]");

        if (window != nullptr)
        {
            if (changed)
                window->showMergeFinished (TRANS ("The Style Database has been merged with database used by the prior version. "
                                                  "For more information, please see the merge log."));
            else
                window->scheduleDelete();
        }
        return changed ? merged : copied;
    }

    bool StyleDatabaseMerges::mergeShippedDatabase (juce::Component* parent)
    {
        if (! showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, TRANS ("Are you sure to merge the style database?")))
            return false;

        // Once the Styles tab hosts the browser, the merge goes through it: closing the window
        // rebuilds the tree.
        if (auto* browser = StyleBrowser::getInstance())
        {
            const int result = StyleBrowser::mergeWithSystemDatabase (browser, true);
            if (result == 0)
                return true;
            writeToLog ("Merging the shipped style database failed [result=" + juce::String (result) + "]");
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS ("Database merging failed"));
            return false;
        }

        auto window = openMergingWindow (parent, {});
        const int result = StyleDBLoader().mergeWithDBInResource (window.getComponent(), false, false, true);
        if (result != 0)
        {
            // A merge that did not happen is not announced as done.
            if (window != nullptr)
                window->scheduleDelete();
            writeToLog ("Merging the shipped style database failed [result=" + juce::String (result) + "]");
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS ("Database merging failed"));
            return false;
        }
        if (window != nullptr)
            window->showMergeFinished ({});
        return true;
    }
}
