#include "foundation/DialogService.h"
#include <utility>

namespace quill
{
    DialogService& getDialogService()
    {
        if (auto* s = InstalledDialogService::get())
            return *s;

        return *JuceDialogService::getInstance();
    }

    juce::Component* getMainWindow()
    {
        auto* lookup = MainWindowLookup::get();
        return lookup != nullptr && *lookup ? (*lookup)() : nullptr;
    }

    //==============================================================================
    namespace
    {
        void repaintNow (juce::Component* window, bool all)
        {
            if (! all)
            {
                if (window != nullptr)
                    window->repaint();
                return;
            }
            auto& desktop = juce::Desktop::getInstance();
            for (int i = desktop.getNumComponents(); --i >= 0;)
                if (auto* w = desktop.getComponent (i))
                    w->repaint();
        }

        /** The repaint a moment later: one timer for the whole program, which (unlike a delayed
            call of the class library's) leaves nothing behind when the program ends first. */
        struct LaterRepaint : private juce::Timer
        {
            static LaterRepaint& get()
            {
                static auto* instance = new LaterRepaint();   // never destroyed: it may outlive the message loop
                return *instance;
            }

            void add (juce::Component* window)
            {
                if (window == nullptr)
                    all = true;
                else
                    windows.add (window);
                startTimer (100);
            }

        private:
            void timerCallback() override
            {
                stopTimer();
                const bool everyWindow = std::exchange (all, false);
                auto pending = std::move (windows);
                windows.clear();
                if (everyWindow)
                    repaintNow (nullptr, true);
                else
                    for (auto& w : pending)
                        repaintNow (w.getComponent(), false);
            }

            bool all = false;
            juce::Array<juce::Component::SafePointer<juce::Component>> windows;
        };
    }

    void repaintWindowsSoon (juce::Component* window)
    {
        juce::Component::SafePointer<juce::Component> safe (window);
        const bool all = window == nullptr;
        repaintNow (window, all);
        juce::MessageManager::callAsync ([safe, all] { repaintNow (safe.getComponent(), all); });
        LaterRepaint::get().add (window);
    }

    namespace
    {
        /** Paints every window of the program anew once a modal box or dialog is gone (see
            repaintWindowsSoon): the dialog's picture would stay on the screen. */
        struct RepaintWindowsAfterwards
        {
            RepaintWindowsAfterwards() = default;
            ~RepaintWindowsAfterwards()     { repaintWindowsSoon(); }
            JUCE_DECLARE_NON_COPYABLE (RepaintWindowsAfterwards)
        };
    }

    void JuceDialogService::showMessageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                            const juce::String& message, const juce::String& buttonText,
                                            juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        juce::AlertWindow::showMessageBox (icon, title, message, buttonText, parent);
    }

    int JuceDialogService::showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                               const juce::String& message, const juce::String& yesText,
                                               const juce::String& noText, const juce::String& cancelText,
                                               juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        return juce::AlertWindow::showYesNoCancelBox (icon, title, message, yesText, noText, cancelText, parent, nullptr);
    }

    int JuceDialogService::showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                           const juce::String& message, const juce::String& checkBoxText,
                                                           bool& ticked, bool checkBoxEnabled, const juce::String& yesText,
                                                           const juce::String& noText, const juce::String& cancelText,
                                                           juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        juce::AlertWindow window (title, message, icon, parent);
        juce::ToggleButton box (checkBoxText);
        box.setSize (250, 21);
        box.setToggleState (ticked, juce::dontSendNotification);
        box.setEnabled (checkBoxEnabled);
        window.addCustomComponent (&box);
        window.addButton (yesText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        if (noText.isNotEmpty())
            window.addButton (noText, 2);
        window.addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        const int result = window.runModalLoop();
        window.removeCustomComponent (0);
        ticked = box.getToggleState();
        return result;
    }

    bool JuceDialogService::showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                             const juce::String& message, const juce::String& okText,
                                             const juce::String& cancelText, juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        return juce::AlertWindow::showOkCancelBox (icon, title, message, okText, cancelText, parent, nullptr);
    }

    int JuceDialogService::showChoiceBox (juce::MessageBoxIconType icon, const juce::String& title,
                                          const juce::String& message, const juce::StringArray& buttons,
                                          juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        juce::AlertWindow window (title, message, icon, parent);
        for (int i = 0; i < buttons.size(); ++i)
            window.addButton (buttons[i], i + 1);
        return window.runModalLoop() - 1;
    }

    bool JuceDialogService::askForText (const juce::String& title, const juce::String& label, const juce::String& okText,
                                        const juce::String& cancelText, juce::String& text, juce::Component* parent)
    {
        const RepaintWindowsAfterwards repaint;
        juce::AlertWindow window (title, {}, juce::MessageBoxIconType::NoIcon, parent);
        window.addTextEditor ("key", text, label);
        window.addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));

        if (window.runModalLoop() != 1)
            return false;

        text = window.getTextEditorContents ("key");
        return true;
    }

    namespace
    {
        /** The class library's own chooser box, as its FileChooser builds it, except for a full
            path typed into the name box: Return there chooses that file at once. (The library
            only moves to the file's folder, and the list's selection, which comes back when the
            folder is read, then takes the name box's place: a second Return opened another file.) */
        bool runFileChooser (const juce::String& title, const juce::File& initialLocation, const juce::String& filePatterns,
                             int flags, juce::File& result)
        {
            const bool warnAboutOverwriting = (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0;
            juce::WildcardFileFilter filter (filePatterns.containsNonWhitespaceChars() ? filePatterns : juce::String ("*"), {}, {});
            juce::FileBrowserComponent browser (flags, initialLocation, &filter, nullptr);
            juce::FileChooserDialogBox box (title, {}, browser, warnAboutOverwriting,
                                            browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);

            for (auto* child : browser.getChildren())
                if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child))
                {
                    auto libraryReturn = nameBox->onReturnKey;
                    nameBox->onReturnKey = [&browser, nameBox, libraryReturn, flags]
                    {
                        const auto typed = nameBox->getText().trim().unquoted();
                        if (juce::File::isAbsolutePath (typed))
                        {
                            const juce::File file (typed);
                            const bool saving = (flags & juce::FileBrowserComponent::saveMode) != 0;
                            if (file.existsAsFile() || (saving && ! file.isDirectory() && file.getParentDirectory().isDirectory()))
                            {
                                // The name box keeps the full path, which the box then takes as chosen.
                                nameBox->setText (typed, false);
                                browser.fileDoubleClicked (file);
                                return;
                            }
                        }
                        if (libraryReturn)
                            libraryReturn();
                    };
                }

            if (! box.show())
                return false;

            result = browser.getSelectedFile (0);
            return result != juce::File();
        }
    }

    bool JuceDialogService::chooseFileToOpen (const juce::String& title, const juce::File& initialLocation,
                                              const juce::String& filePatterns, juce::File& result)
    {
        const RepaintWindowsAfterwards repaint;
        return runFileChooser (title, initialLocation, filePatterns,
                               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, result);
    }

    bool JuceDialogService::chooseFileToSave (const juce::String& title, const juce::File& initialLocation,
                                              const juce::String&, const juce::String& filePatterns,
                                              bool warnAboutOverwriting, juce::File& result)
    {
        const RepaintWindowsAfterwards repaint;
        // The class library's chooser shows patterns only; the description has no place in it.
        return runFileChooser (title, initialLocation, filePatterns,
                               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                   | (warnAboutOverwriting ? juce::FileBrowserComponent::warnAboutOverwriting : 0),
                               result);
    }

    bool JuceDialogService::chooseFolder (const juce::String& title, const juce::File& initialLocation, juce::File& result)
    {
        const RepaintWindowsAfterwards repaint;
        juce::FileChooser chooser (title, initialLocation, {}, false);

        if (! chooser.browseForDirectory())
            return false;

        result = chooser.getResult();
        return result != juce::File();
    }

    int JuceDialogService::runModalDialog (juce::DialogWindow::LaunchOptions& options)
    {
        const RepaintWindowsAfterwards repaint;
        return options.runModal();
    }

    int JuceDialogService::runModalWindow (juce::Component& window, const juce::String&, juce::Component*)
    {
        const RepaintWindowsAfterwards repaint;
        window.setVisible (true);
        return window.runModalLoop();
    }

    int runContentDialog (const juce::String& title, juce::Component* content)
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = title;
        options.content.setOwned (content);
        options.componentToCentreAround = getMainWindow();
        options.useNativeTitleBar = true;
        options.resizable = false;
        return getDialogService().runModalDialog (options);
    }

    void exitParentDialog (juce::Component& content, int result)
    {
        if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }
}
