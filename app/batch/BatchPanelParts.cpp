/*
 * Gives the batch panels their common row layout, start checks, questions to the user and wait for
 * a thread. The functions keep no state of their own: results go back as return values, through
 * the area reference, or into the editor and the settings.
 */
#include "app/batch/BatchPanelParts.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    void BatchPanelRows::place (int w, int y, juce::Component& label, juce::Component* field, juce::Component* browse)
    {
        label.setBounds (5, y, 150, 21);
        // With w = 400 the field is 180 wide and ends at 340, 5 pixels before the browse button at
        // 345. Below w = 230 it stays 10 wide.
        if (field != nullptr)
            field->setBounds (160, y, juce::jmax (10, w - 55 - 5 - 160), 21);
        if (browse != nullptr)
            browse->setBounds (w - 55, y, 50, 21);
    }

    namespace BatchPanelParts
    {
        bool isFolder (const juce::String& text)
        {
            // The absolute test comes first because juce::File asserts on a relative path in debug
            // builds.
            return juce::File::isAbsolutePath (text) && juce::File (text).isDirectory();
        }

        void browseForFolder (const juce::String& title, juce::TextEditor& editor, const juce::String& key)
        {
            juce::File chosen;
            if (! getDialogService().chooseFolder (title, {}, chosen))
                return;
            editor.setText (chosen.getFullPathName(), true);
            AppSettings::set (key, chosen.getFullPathName());
            if (auto* store = getAppProperties())
                store->saveIfNeeded();
        }

        bool acceptOrExplain (const juce::String& reasons)
        {
            if (reasons.isEmpty())
                return true;
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("Batch processing cannot be started because:\n") + reasons);
            return false;
        }

        // Without an active object or with an empty area there is nothing to ask, and the batch
        // goes on with area unchanged.
        bool chooseRenderArea (std::optional<juce::Rectangle<int>>& area)
        {
            auto* active = ActiveObjectStyle::get();
            if (active == nullptr)
                return true;
            const auto renderArea = active->getRenderArea();
            if (renderArea.isEmpty())
                return true;

            const int answer = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                                   TRANS ("There is an active render area. Do you want to use it or render the whole image?"),
                                                   TRANS ("Render the render area"), TRANS ("Render the whole image"), TRANS ("Cancel"));
            if (answer == 0)
                return false;
            // Any answer other than 0 and 1 means the whole image and leaves area as the caller
            // passed it.
            if (answer == 1)
                area = renderArea;
            return true;
        }

        bool waitForThreadEnd (juce::Thread& thread, int ms)
        {
            // The worker hands its document work to the message thread: the loop keeps running meanwhile.
            for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
                 thread.isThreadRunning() && juce::Time::getMillisecondCounter() < end;)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            // The thread's state decides, not the clock, so a thread that ends right at the limit
            // still counts as ended.
            return ! thread.isThreadRunning();
        }
    }
}
