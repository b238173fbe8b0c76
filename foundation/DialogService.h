#pragma once

#include "foundation/FileTypeFilterList.h"
#include "base/ServiceSlot.h"
#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** The one place through which the program shows modal boxes and file choosers.

        The message-box helpers and the file prompt call the installed service; the program runs with
        the JUCE one, and another service (one that answers from a script, say) can be installed in
        its place. All calls are made on the message thread. Texts arrive final (translated, default
        button texts filled in).
    */
    class DialogService
    {
    public:
        virtual ~DialogService() = default;

        /** A box with one button. */
        virtual void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                     const juce::String& buttonText, juce::Component* parent) = 0;

        /** 1 yes, 2 no, 0 cancel (also when the box is closed). */
        virtual int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                        const juce::String& yesText, const juce::String& noText,
                                        const juce::String& cancelText, juce::Component* parent) = 0;

        /** A yes/no/cancel box with a check box (250 x 21) under the message: 1 yes, 2 no, 0 cancel;
            an empty `noText` leaves that button out (a yes/cancel question).
            `ticked` gives the check box's first state and receives its last; a disabled check box
            cannot be changed. This base form shows the plain box and leaves `ticked` as it was. */
        virtual int showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                    const juce::String& message, const juce::String& checkBoxText,
                                                    bool& ticked, bool checkBoxEnabled, const juce::String& yesText,
                                                    const juce::String& noText, const juce::String& cancelText,
                                                    juce::Component* parent)
        {
            juce::ignoreUnused (checkBoxText, ticked, checkBoxEnabled);
            return showYesNoCancelBox (icon, title, message, yesText, noText, cancelText, parent);
        }

        /** True for OK. */
        virtual bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                      const juce::String& okText, const juce::String& cancelText, juce::Component* parent) = 0;

        /** A box with several buttons in the given order: the index of the one pressed, -1 when
            the box is closed otherwise. */
        virtual int showChoiceBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                   const juce::StringArray& buttons, juce::Component* parent) = 0;

        /** A box with a text editor named "key" labelled `label`; true with the new text on OK. */
        virtual bool askForText (const juce::String& title, const juce::String& label, const juce::String& okText,
                                 const juce::String& cancelText, juce::String& text, juce::Component* parent) = 0;

        /** The platform's file-open chooser; true with the picked file. An empty pattern means all files. */
        virtual bool chooseFileToOpen (const juce::String& title, const juce::File& initialLocation,
                                       const juce::String& filePatterns, juce::File& result) = 0;

        /** The file-open chooser over a type list with one entry preselected; true with the
            picked file. This base form offers every listed type at once. */
        virtual bool chooseFileToOpenFromTypes (const juce::String& title, const juce::File& initialLocation,
                                                const FileTypeFilterList& types, int preselected, juce::File& result)
        {
            juce::ignoreUnused (preselected);
            return chooseFileToOpen (title, initialLocation, types.joinAllPatterns (";"), result);
        }

        /** The platform's file-save chooser offering one type (`filterDescription`, matched by
            `filePatterns`); true with the chosen file, as typed (no extension is added). With
            `warnAboutOverwriting` the chooser asks before an existing file is chosen. This base
            form has no chooser and answers as cancelled. */
        virtual bool chooseFileToSave (const juce::String& title, const juce::File& initialLocation,
                                       const juce::String& filterDescription, const juce::String& filePatterns,
                                       bool warnAboutOverwriting, juce::File& result)
        {
            juce::ignoreUnused (title, initialLocation, filterDescription, filePatterns, warnAboutOverwriting, result);
            return false;
        }

        /** The platform's folder chooser; true with the picked folder. This base form has no
            chooser and answers as cancelled. */
        virtual bool chooseFolder (const juce::String& title, const juce::File& initialLocation, juce::File& result)
        {
            juce::ignoreUnused (title, initialLocation, result);
            return false;
        }

        /** Runs a dialog window of the program (the options name its content) modally; the result
            is the code its content exits with, 0 when it is closed. */
        virtual int runModalDialog (juce::DialogWindow::LaunchOptions& options) = 0;

        /** Shows a window the program has built (a modal frame around `content`, titled `title`)
            and runs it modally; the result is the code it exits with. */
        virtual int runModalWindow (juce::Component& window, const juce::String& title, juce::Component* content) = 0;
    };

    //==============================================================================
    /** A service installed in place of the JUCE one. */
    struct InstalledDialogService : ServiceSlot<InstalledDialogService, DialogService> {};

    /** Installs a service for the lifetime of the scope. */
    using ScopedDialogService = InstalledDialogService::Scoped;

    /** The installed service (the JUCE one unless another was installed). */
    DialogService& getDialogService();

    /** Installed by the application shell: how to find its main window. */
    struct MainWindowLookup : ServiceSlot<MainWindowLookup, std::function<juce::Component*()>> {};

    /** The main window, over which boxes and dialogs are centred; null until the application shell
        installs its lookup, and whenever it answers null. */
    juce::Component* getMainWindow();

    /** Paints a window (null: every window of the program) anew now, at the next turn of the
        message loop and a moment later. After a menu closed over a window, or a window changed its
        size, the X server's expose event for what came to light may already sit in the library's
        queue, where it waits until some other event arrives: the old picture would stay. */
    void repaintWindowsSoon (juce::Component* window = nullptr);

    /** Runs a content component (owned) as a fixed-size modal dialog titled `title`, centred over
        the main window, through the installed service; the code its content exits with. */
    int runContentDialog (const juce::String& title, juce::Component* content);

    /** Closes the dialog window that holds the component with the result (nothing outside one);
        for a content's OK and Cancel buttons. */
    void exitParentDialog (juce::Component& content, int result);

    //==============================================================================
    /** Shows real JUCE alert windows and choosers, modally. */
    class JuceDialogService : public DialogService,
                              public Singleton<JuceDialogService>
    {
    public:
        void showMessageBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                             const juce::String&, juce::Component*) override;
        int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                                const juce::String&, const juce::String&, juce::Component*) override;
        int showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                                            const juce::String&, bool&, bool, const juce::String&, const juce::String&,
                                            const juce::String&, juce::Component*) override;
        int showChoiceBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                           const juce::StringArray&, juce::Component*) override;
        bool showOkCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                              const juce::String&, juce::Component*) override;
        bool askForText (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         juce::String&, juce::Component*) override;
        bool chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, juce::File&) override;
        bool chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, const juce::String&,
                               bool, juce::File&) override;
        bool chooseFolder (const juce::String&, const juce::File&, juce::File&) override;
        int runModalDialog (juce::DialogWindow::LaunchOptions&) override;
        int runModalWindow (juce::Component&, const juce::String&, juce::Component*) override;
    };
}
