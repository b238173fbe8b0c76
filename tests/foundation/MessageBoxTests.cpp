/*
 * Drives the message box functions twice: against a ScriptedDialogService, which records calls and
 * hands back queued answers, and against the real JUCE windows. In the scripted tests a
 * ScopedDialogService puts the script in place for the test's scope, and the assertions read the
 * recorded calls afterwards. The real boxes block their caller, so whatever is to press a key or a
 * button has to be armed before the box is opened. The last tests go straight to
 * JuceDialogService, for the repaint after a modal window and for paths typed into the file
 * choosers.
 */
#include "foundation/MessageBoxes.h"
#include "foundation/FunctionScheduler.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using quill::test::ScriptedDialogService;
using Kind = ScriptedDialogService::Kind;

// Seven calls go in first and are checked by index afterwards, so a new call in the middle shifts
// the indexes below. The order is three message boxes (0 to 2), two yes/no/cancel boxes (3, 4) and
// two OK/cancel boxes (5, 6).
TEST (MessageBoxes, DefaultTextsTitleAndParent)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    juce::Component mainWindow, other;
    // Held by pointer so that the lookup can be ended before the checks. The recorded parents are
    // only compared as addresses after that.
    auto lookup = std::make_unique<MainWindowLookup::Scoped> ([&] { return &mainWindow; });

    showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, "hello");
    showMessageBoxWithParent (juce::MessageBoxIconType::WarningIcon, "T", "m", "Close", &other);
    showMessageBoxWithParent (juce::MessageBoxIconType::WarningIcon, "T", "m", {}, nullptr);

    // One queued answer serves one question. The first box takes the 2, the second finds the queue
    // empty and gets 0, the cancel result. The OK/cancel pair below works the same way: 1 reads as
    // true, the missing answer as false.
    script.addAnswer (2);
    EXPECT_EQ (showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, "save?"), 2);
    EXPECT_EQ (showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, "save?", "Save", "Discard", "Back"), 0);

    script.addAnswer (1);
    EXPECT_TRUE (showOkCancelBox (juce::MessageBoxIconType::NoIcon, productName, "go?"));
    EXPECT_FALSE (showOkCancelBox (juce::MessageBoxIconType::NoIcon, productName, "go?", "Go"));

    lookup.reset();

    const auto& calls = script.getCalls();
    ASSERT_EQ (calls.size(), 7u);

    EXPECT_EQ (calls[0].kind, Kind::messageBox);
    EXPECT_EQ (calls[0].title, "Quillmont");
    EXPECT_EQ (calls[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (calls[0].buttons, juce::StringArray ({ "OK" }));
    EXPECT_EQ (calls[0].parent, &mainWindow);

    EXPECT_EQ (calls[1].buttons, juce::StringArray ({ "Close" }));
    EXPECT_EQ (calls[1].parent, &other);
    EXPECT_EQ (calls[2].parent, &mainWindow);   // a null parent means the main window

    EXPECT_EQ (calls[3].buttons, juce::StringArray ({ "Yes", "No", "Cancel" }));
    EXPECT_EQ (calls[4].buttons, juce::StringArray ({ "Save", "Discard", "Back" }));
    EXPECT_EQ (calls[5].buttons, juce::StringArray ({ "OK", "Cancel" }));
    // Giving only the first text replaces "OK" and leaves the default "Cancel" in place.
    EXPECT_EQ (calls[6].buttons, juce::StringArray ({ "Go", "Cancel" }));
}

TEST (MessageBoxes, DefaultButtonTextsAreTranslated)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    // setCurrentMappings takes ownership of the object, so it is created with a plain new and must
    // not be deleted here.
    auto* strings = new juce::LocalisedStrings ("language: Test\n\"OK\" = \"Jawohl\"\n\"Cancel\" = \"Abbrechen\"\n", false);
    juce::LocalisedStrings::setCurrentMappings (strings);

    juce::String text ("x");
    askForText (productName, "Category Name", text);
    showMessageBox (juce::MessageBoxIconType::NoIcon, productName, "m");

    // Clears the mappings before the first ASSERT, which could leave the test early and let the
    // German texts leak into later tests. This also deletes the strings object.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    ASSERT_EQ (script.getCalls().size(), 2u);
    // For a text question the script records the field's label ahead of the buttons. The label has
    // no entry in the mappings and comes through as it was given.
    EXPECT_EQ (script.getCalls()[0].buttons, juce::StringArray ({ "Category Name", "Jawohl", "Abbrechen" }));
    EXPECT_EQ (script.getCalls()[1].buttons, juce::StringArray ({ "Jawohl" }));
}

TEST (MessageBoxes, AskForTextKeepsTextUnlessOk)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    juce::String text ("old");
    // No answer is queued yet, so the question counts as cancelled and the caller's string must
    // not be touched.
    EXPECT_FALSE (askForText (productName, "Category Name", text));
    EXPECT_EQ (text, "old");

    ScriptedDialogService::Answer ok;
    ok.result = 1;
    ok.text = "new";
    script.addAnswer (ok);
    EXPECT_TRUE (askForText (productName, "Category Name", text));
    EXPECT_EQ (text, "new");

    ASSERT_EQ (script.getCalls().size(), 2u);
    // The recorded text is the one the box was opened with. The first call saw "old", although the
    // variable holds "new" by now.
    EXPECT_EQ (script.getCalls()[0].text, "old");
    EXPECT_EQ (script.getCalls()[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (script.getCalls()[0].message, "");
}

TEST (MessageBoxes, OtherThreadsPostBoxesAndGetCancelAnswers)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    script.addAnswer (1);   // would say yes, but no question may be asked off the message thread

    // The start values are the opposite of what is expected, so a function that never returned its
    // cancel answer would be noticed.
    int yesNo = -1;
    bool okCancel = true, asked = true;

    std::thread worker ([&]
    {
        showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, "from a worker");
        yesNo = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, "q");
        okCancel = showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, "q");
        juce::String t;
        asked = askForText (productName, "l", t);
    });
    // The join makes the worker's results readable here. It also blocks the message thread, so the
    // posted box cannot appear before the check for an empty call list below. A message box that
    // waited for its answer on the worker would hang at this point.
    worker.join();

    EXPECT_EQ (yesNo, 0);
    EXPECT_FALSE (okCancel);
    EXPECT_FALSE (asked);
    EXPECT_TRUE (script.getCalls().empty());   // nothing shown on the worker

    // Only now does the message loop run and deliver the box posted by the worker.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! script.getCalls().empty(); }, 2000));
    EXPECT_EQ (script.getCalls()[0].message, "from a worker");
    // The three questions leave no call behind: they were answered on the worker and not posted
    // for later.
    EXPECT_EQ (script.getCalls().size(), 1u);
}

//==============================================================================
// The real JUCE boxes, on the virtual display.

TEST (MessageBoxes, RealYesNoCancelBoxAnswers)
{
    struct Case { const char* name; std::function<void (juce::Component&)> act; int expected; };

    // Escape and the Cancel button must agree on 0, and the letter keys must give the same results
    // as their buttons: 1 for yes, 2 for no.
    const Case cases[] = {
        { "escape", [] (juce::Component& box) { box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
        { "yes",    [] (juce::Component& box) { test::findButton (box, "Yes")->triggerClick(); }, 1 },
        { "no",     [] (juce::Component& box) { test::findButton (box, "No")->triggerClick(); }, 2 },
        { "cancel", [] (juce::Component& box) { test::findButton (box, "Cancel")->triggerClick(); }, 0 },
        { "y key",  [] (juce::Component& box) { box.keyPressed (juce::KeyPress ('y')); }, 1 },
        { "n key",  [] (juce::Component& box) { box.keyPressed (juce::KeyPress ('n')); }, 2 },
    };

    for (auto& c : cases)
    {
        juce::String seenTitle;
        // Armed first because showYesNoCancelBox does not return until the box is closed, and this
        // callback is what closes it.
        test::whenModalShows ([&] (juce::Component& box)
        {
            // If the modal component were not an AlertWindow, the title would stay empty and the
            // title check below would fail.
            if (auto* w = dynamic_cast<juce::AlertWindow*> (&box))
                seenTitle = w->getName();
            c.act (box);
        });

        EXPECT_EQ (showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName, "Save the project?"), c.expected)
            << c.name;
        EXPECT_EQ (seenTitle, "Quillmont") << c.name;
    }
}

TEST (MessageBoxes, RealAskForTextBox)
{
    // OK through the Return key takes the editor's content.
    {
        juce::String text ("Brushes");
        juce::String label;
        test::whenModalShows ([&] (juce::Component& box)
        {
            auto* w = dynamic_cast<juce::AlertWindow*> (&box);
            ASSERT_NE (w, nullptr);
            // The service has to register its text field under this name, or the editor is not
            // found.
            auto* editor = w->getTextEditor ("key");
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getText(), "Brushes");
            editor->setText ("Pencils");
            box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        });

        EXPECT_TRUE (askForText (productName, "Category Name", text));
        EXPECT_EQ (text, "Pencils");
    }

    // Escape leaves the text as it was.
    {
        juce::String text ("Brushes");
        test::whenModalShows ([&] (juce::Component& box)
        {
            // The edit comes before Escape on purpose: it shows that typed text is dropped on
            // cancel, not merely that nothing was typed.
            if (auto* w = dynamic_cast<juce::AlertWindow*> (&box))
                if (auto* editor = w->getTextEditor ("key"))
                    editor->setText ("changed");
            box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        });

        EXPECT_FALSE (askForText (productName, "Category Name", text));
        EXPECT_EQ (text, "Brushes");
    }
}

TEST (MessageBoxes, EveryWindowIsPaintedAnewOnceAModalWindowIsGone)
{
    struct CountingWindow : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override { ++paints; g.fillAll (juce::Colours::grey); }
    };
    CountingWindow window;
    window.setBounds (0, 0, 120, 80);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&] { return window.paints > 0; }, 3000));
    // Lets paints that are still due after the first one arrive now. Otherwise one of them could
    // come after the count is taken and pass for the service's repaint.
    quill::test::runMessageLoopUntil ({}, 200);

    // Beside the window, not over it: the display uncovers nothing when it goes, so only the
    // service's own repaint can paint the window again.
    juce::Component dialog;
    dialog.setBounds (400, 300, 60, 40);
    dialog.addToDesktop (0);
    const int before = window.paints;
    // Queued before the modal run starts, since that call blocks. The message is delivered inside
    // the modal loop and ends it with 1, the value expected from runModalWindow.
    juce::MessageManager::callAsync ([&dialog] { dialog.exitModalState (1); });
    EXPECT_EQ (JuceDialogService::getInstance()->runModalWindow (dialog, "Dialog", nullptr), 1);
    EXPECT_TRUE (quill::test::runMessageLoopUntil ([&] { return window.paints > before; }, 3000));
}

namespace
{
    /** Waits for the chooser box to be up, types into its name box and presses Return there. */
    struct ChooserTypist : juce::Timer
    {
        explicit ChooserTypist (juce::String t) : typed (std::move (t))     { startTimer (20); }

        void timerCallback() override
        {
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            if (box == nullptr)
            {
                // Gives up on the 251st tick without a box, about five seconds at 20 ms a tick.
                if (++waited > 250)
                    stopTimer();
                return;
            }
            // Let the folder's list be read and its selection come back first.
            if (++settled < 10)
                return;
            // Reached on the tenth tick that sees the box. The timer stops before the typing so
            // that the path is entered only once.
            stopTimer();
            // The name box is no member one can ask for, so it is searched by type: the browser
            // sits two levels below the dialog box, and the text editor is a direct child of the
            // browser.
            for (auto* browser : box->getChildren())
                for (auto* inner : browser->getChildren())
                    if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (inner))
                        for (auto* child : b->getChildren())
                            if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child))
                            {
                                nameBox->setText (typed, true);
                                nameBox->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                                typedIt = true;
                            }
            // A box the Return did not close is closed as cancelled.
            quill::FunctionScheduler::callAfterDelay (2000, [] {
                // The lambda captures nothing and looks up the modal component afresh, because the
                // typist may be gone when it runs.
                if (auto* still = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
                    still->exitModalState (0);
            });
        }

        juce::String typed;
        int waited = 0, settled = 0;
        // Turns true only when a name box was really found, which tells a failed search from a
        // path the chooser refused.
        bool typedIt = false;
    };
}

TEST (JuceChoosers, AFullPathTypedIntoTheNameBoxWithReturnChoosesThatFile)
{
    auto folder = quill::test::makeTempFolder ("typedpath");
    auto here = folder.getChildFile ("here");
    auto there = folder.getChildFile ("there");
    here.createDirectory();
    there.createDirectory();
    // The file selected at the start and the file wanted lie in different folders, so a chooser
    // that kept its selection or its folder would return the wrong path.
    const auto selected = here.getChildFile ("cat.png");
    const auto wanted = there.getChildFile ("portrait.png");
    selected.replaceWithText ("x");
    here.getChildFile ("coffee.png").replaceWithText ("x");
    wanted.replaceWithText ("x");

    {
        // The chooser starts on another file of another folder, which the list selects.
        ChooserTypist typist (wanted.getFullPathName());
        juce::File chosen;
        EXPECT_TRUE (JuceDialogService::getInstance()->chooseFileToOpen ("Open", selected, "*.png", chosen));
        EXPECT_TRUE (typist.typedIt);
        EXPECT_EQ (chosen.getFullPathName(), wanted.getFullPathName());
    }
    {
        // A new file's full path in the save box is the file saved to.
        const auto target = there.getChildFile ("new picture.png");
        // The target is not created beforehand: unlike opening, saving must accept a path that
        // does not exist yet.
        ChooserTypist typist (target.getFullPathName());
        juce::File chosen;
        EXPECT_TRUE (JuceDialogService::getInstance()->chooseFileToSave ("Save", selected, "PNG", "*.png", false, chosen));
        EXPECT_EQ (chosen.getFullPathName(), target.getFullPathName());
    }
    {
        // A path that names no file is the library's as before: the box stays, and is cancelled here.
        ChooserTypist typist (there.getChildFile ("missing.png").getFullPathName());
        juce::File chosen;
        // The Return leaves the box open, so the false comes from it being closed with result 0.
        EXPECT_FALSE (JuceDialogService::getInstance()->chooseFileToOpen ("Open", selected, "*.png", chosen));
    }
    folder.deleteRecursively();
}
