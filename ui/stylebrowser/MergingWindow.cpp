/*
 * Shows the progress of a style database merge, then its result, and offers a viewer for the merge
 * log. The merge drives the window by calling step, which moves the bar and lets pending messages
 * run; showMergeFinished then swaps the bar for two buttons. Either button runs the closing
 * callback and has the enclosing window deleted by a timer, since no owner is kept for it here.
 * The log viewer is a separate modal dialog that deletes its content itself.
 */
#include "ui/stylebrowser/MergingWindow.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    namespace
    {
        /** Deletes a window a moment after it asked for it, outside the click that asked. */
        class DeleteTimer : private juce::Timer
        {
        public:
            explicit DeleteTimer (juce::Component* window) : target (window)   { startTimer (500); }

        private:
            void timerCallback() override
            {
                // The timer is a one-shot that owns itself: it stops, deletes the window and then
                // itself, so nothing may follow the last delete.
                stopTimer();
                delete target.getComponent();
                delete this;
            }

            // Turns null when the window is deleted by other means within the 500 ms; the delete
            // then does nothing.
            juce::Component::SafePointer<juce::Component> target;
        };
    }

    MergingWindow::MergingWindow()
        : ok (TRANS ("OK")), log (TRANS ("Merge Log..."))
    {
        setSize (400, 100);
        message.setText (TRANS ("Please wait while Quillmont installs new system styles..."), juce::dontSendNotification);
        message.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (message);
        bar.setPercentageDisplay (false);
        addAndMakeVisible (bar);
        // Both buttons start hidden and without bounds; showMergeFinished reveals them and lays
        // them out.
        addChildComponent (ok);
        addChildComponent (log);
        ok.addListener (this);
        log.addListener (this);
    }

    MergingWindow::~MergingWindow()
    {
        ok.removeListener (this);
        log.removeListener (this);
    }

    void MergingWindow::setMessage (const juce::String& text)
    {
        message.setText (text, juce::dontSendNotification);
    }

    void MergingWindow::showMergeFinished (const juce::String& text)
    {
        finished = true;
        setMessage (text.isNotEmpty() ? text
                                      : TRANS ("The Style Database has been merged with the new system database. "
                                               "For more information, please see the merge log."));
        ok.setVisible (true);
        log.setVisible (true);
        bar.setVisible (false);
        // The size has not changed, so the layout must be asked for: it depends on the finished
        // flag as well.
        resized();
    }

    void MergingWindow::scheduleDelete()
    {
        // Without a parent the top-level component is this one itself, and then nothing is
        // deleted.
        if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        {
            // Ends the modal state at once, so that the rest of the program takes input again
            // before the timer fires.
            window->exitModalState (0);
            new DeleteTimer (window);
        }
    }

    void MergingWindow::step (double fraction)
    {
        if (++steps % 10 != 0)
            return;

        // The bar restarts instead of passing 1.0. With a fraction of 0.3 it shows 0.3, 0.6, 0.9
        // and then 0.3 again, as 0.9 is not below 0.7. The progress bar holds a reference to this
        // value and polls it.
        progress = progress < 1.0 - fraction ? progress + fraction : fraction;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    void MergingWindow::resized()
    {
        const int w = getWidth(), h = getHeight();
        message.setBounds (5, 5, w - 10, h - 35);

        if (finished)
        {
            // The two 80-pixel buttons and the 5-pixel gap make 165. At a width of 400 they start
            // at x 117 and 202.
            ok.setBounds ((w - 165) / 2, h - 25, 80, 20);
            log.setBounds ((w - 165) / 2 + 85, h - 25, 80, 20);
        }
        else
        {
            bar.setBounds (5, h - 30, w - 10, 20);
        }
    }

    void MergingWindow::buttonClicked (juce::Button* button)
    {
        if (button == &log)
        {
            // The window is hidden first, because showMergeLog returns only when the viewer is
            // closed. After that the log button goes the same way as "OK".
            if (auto* window = getTopLevelComponent())
                window->setVisible (false);

            showMergeLog (StyleDB::getInstance()->getMergeLog(), StyleDB::getInstance()->getVersion());
        }

        if (closingCallback != nullptr)
            closingCallback();

        scheduleDelete();
    }

    MergingWindow* showMergingWindow (juce::Component* parent)
    {
        // The window owns the content, so the returned pointer is valid only until the window is
        // deleted through scheduleDelete.
        auto* window = new juce::DocumentWindow (productName, juce::Colours::lightgrey, 0, true);
        auto* content = new MergingWindow();
        window->setContentOwned (content, true);
        window->setUsingNativeTitleBar (false);
        window->centreAroundComponent (parent, 400, 150);
        window->setVisible (true);
        window->enterModalState (false);
        window->toFront (true);
        return content;
    }

    //==============================================================================
    StyleDBMergeLogViewer::StyleDBMergeLogViewer (const MergeLog& mergeLog, int databaseVersion)
        : caption ("Merge log", TRANS ("Merge log")), ok (TRANS ("OK"))
    {
        setSize (400, 300);
        caption.attachToComponent (&editor, false);
        addAndMakeVisible (caption);

        const auto text = mergeLog.getSummary();
        summary.setText (text.isNotEmpty() ? text : juce::String::formatted (TRANS ("Current database version: %d."), databaseVersion),
                         juce::dontSendNotification);
        addAndMakeVisible (summary);

        editor.setMultiLine (true, true);
        editor.setReadOnly (true);
        editor.setText (mergeLog.getText(), false);
        addAndMakeVisible (editor);

        // Return closes the viewer as a click on "OK" does.
        ok.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        ok.addListener (this);
        addAndMakeVisible (ok);
    }

    void StyleDBMergeLogViewer::resized()
    {
        const int w = getWidth(), h = getHeight();
        summary.setBounds (5, 5, w - 10, 21);
        // The 21 pixels between the summary's end at 26 and the editor's top at 47 leave room for
        // the caption, which is attached above the editor.
        editor.setBounds (5, 47, w - 10, h - 78);
        ok.setBounds (w - 55, h - 26, 50, 21);
    }

    void StyleDBMergeLogViewer::buttonClicked (juce::Button*)
    {
        if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState (1);
    }

    void showMergeLog (const MergeLog& log, int databaseVersion)
    {
        juce::DialogWindow::LaunchOptions options;
        // The dialog takes ownership of the viewer and deletes it when it closes.
        options.content.setOwned (new StyleDBMergeLogViewer (log, databaseVersion));
        options.dialogTitle = TRANS ("Quillmont Merge Log Viewer");
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.resizable = true;
        options.useBottomRightCornerResizer = true;
        getDialogService().runModalDialog (options);
    }
}
