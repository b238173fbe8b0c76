/*
 * Checks the text of an error report and how reportError shows it, both from the message thread
 * and from a worker. A scripted dialog service records each box instead of showing it, so the
 * tests can read its icon, title, text and buttons. The first test fixes the text layout with
 * literal strings, and later ones use makeErrorReportText itself for the expected message.
 */
#include "shell/services/ReportError.h"
#include "foundation/MessageBoxes.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace quill;
using quill::test::ScriptedDialogService;

TEST (ReportError, BoxTextLayout)
{
    struct Case { int severity, code; const char* message; const char* expected; };
    // A full stop is added whatever the message ends with: "Bad file" becomes "Bad file.", a
    // message with its own stop ends in two, and an empty one leaves a lone stop.
    const Case cases[] = {
        { 0, 5, "The specified file does not exist. Please choose another file.",
          "\nAn error occurred\nSeverity: #0\nThe specified file does not exist. Please choose another file..\n\nError:#5" },
        { 0, 1, "", "\nAn error occurred\nSeverity: #0\n.\n\nError:#1" },
        { 3, -16, "Bad file", "\nAn error occurred\nSeverity: #3\nBad file.\n\nError:#-16" },
    };

    for (auto& c : cases)
        EXPECT_EQ (makeErrorReportText (c.severity, c.code, c.message), c.expected) << c.message;
}

TEST (ReportError, WarningBoxOnTheMessageThread)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    reportError (0, &script, 5, "Gone");

    ASSERT_EQ (script.getCalls().size(), 1u);
    const auto& call = script.getCalls()[0];
    EXPECT_EQ (call.kind, ScriptedDialogService::Kind::messageBox);
    EXPECT_EQ (call.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (call.title, "Quillmont");
    EXPECT_EQ (call.message, makeErrorReportText (0, 5, "Gone"));
    EXPECT_EQ (call.buttons, juce::StringArray ({ "OK" }));
}

TEST (ReportError, TranslatedTexts)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    // JUCE takes ownership of the new object. The doubled backslashes reach the table parser as
    // \n, which it turns into line breaks, so the key matches the text with real ones.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: German\n"
        "\"An error occurred\\nSeverity: #%d\\n\" = \"Ein Fehler ist aufgetreten\\nSchwere: #%d\\n\"\n"
        "\"Error:#\" = \"Fehler:#\"\n"
        "\"OK\" = \"Gut\"\n", false));

    reportError (2, nullptr, 13, "Kein Name");
    // Restored before the checks, because a failing ASSERT leaves the test at once and would keep
    // the German texts for later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    ASSERT_EQ (script.getCalls().size(), 1u);
    EXPECT_EQ (script.getCalls()[0].message, "\nEin Fehler ist aufgetreten\nSchwere: #2\nKein Name.\n\nFehler:#13");
    EXPECT_EQ (script.getCalls()[0].buttons, juce::StringArray ({ "Gut" }));
}

// A worker reports while the message thread waits for that worker (as it does when it joins a render
// or loader thread): the worker must go on at once, and the box comes up once the loop runs again.
TEST (ReportError, WorkerReturnsWhileTheMessageThreadWaitsForIt)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    juce::WaitableEvent returned;
    std::thread worker ([&]
    {
        reportError (0, nullptr, 1, "Render failed");
        returned.signal();
    });

    const bool wentOn = returned.wait (5000);   // not pumping messages: a waiting report would hang here
    EXPECT_TRUE (wentOn);
    // The message thread has not run its loop yet, so a box recorded by now would have come from
    // the worker itself.
    EXPECT_TRUE (script.getCalls().empty());

    // Running the loop delivers the posted report; the time limit turns a lost one into a failure
    // and not a hang.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! script.getCalls().empty(); }, 5000));
    worker.join();

    ASSERT_EQ (script.getCalls().size(), 1u);
    EXPECT_EQ (script.getCalls()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (script.getCalls()[0].message, makeErrorReportText (0, 1, "Render failed"));
}
