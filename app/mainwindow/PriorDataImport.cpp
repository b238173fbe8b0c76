#include "app/mainwindow/PriorDataImport.h"
#include "app/mainwindow/PriorVersionData.h"
#include "app/core/Log.h"
#include "foundation/MessageBoxes.h"
#include "styledb/MergingWindow.h"
#include "styledb/StyleDBLoader.h"

namespace quill
{
    PriorDataImport::Outcome PriorDataImport::run (juce::Component* parent)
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

        juce::Component::SafePointer<MergingWindow> window (showMergingWindow (parent));
        if (window != nullptr)
            window->setMessage (TRANS ("Please wait while Quillmont copies your styles from the prior version."));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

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
}
