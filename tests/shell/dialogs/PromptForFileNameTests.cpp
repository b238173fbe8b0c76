/*
 * Checks the prompt that asks for the folder of a missing file, the finder that opens this prompt,
 * and the drive search it offers. Since the prompt blocks its caller, a test first registers what
 * to do, either with whenModalShows or as an answer of a ScriptedDialogService, and then makes the
 * call. The user's choices come back through the out parameters, which the tests compare with the
 * values they started with. Searches run over temporary folders handed in as roots, so their
 * results do not depend on the machine.
 */
#include "shell/dialogs/PromptForFileName.h"
#include "tests/kit/ScriptedDialogService.h"
#include "shell/dialogs/DriveSearchTask.h"
#include "tests/foundation/FileFinderFixture.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    // Looks at direct children and returns the first match, or null. Most parts of the prompt have
    // an empty name, so this suits the few that are named.
    juce::Component* findByName (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    // Finds a direct child by its visible text. Labels and buttons keep their text in different
    // places, so T decides which of the two tests can match: a search for a button passes over a
    // label with the same words.
    template <typename T>
    T* findWithText (juce::Component& parent, const juce::String& text)
    {
        for (auto* c : parent.getChildren())
        {
            // The type test is an ordinary condition, so both branches are compiled for every T.
            // The dynamic_cast in the return keeps them valid even where the branch cannot be
            // taken.
            if (auto* l = dynamic_cast<juce::Label*> (c); l != nullptr && std::is_same_v<T, juce::Label> && l->getText() == text)
                return dynamic_cast<T*> (c);
            if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && ! std::is_same_v<T, juce::Label> && b->getButtonText() == text)
                return dynamic_cast<T*> (c);
        }
        return nullptr;
    }

    PromptForFileName* promptIn (juce::Component& modal)
    {
        return test::findChildOfType<PromptForFileName> (modal);
    }

    // Makes an event for calling a component's mouse handlers directly, so that hovering can be
    // tested without moving the real pointer. The component is both the target and the origin of
    // the event.
    juce::MouseEvent mouseEventFor (juce::Component& c)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> p (3.0f, 3.0f);
        return juce::MouseEvent (source, p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }

    // Writes a snapshot beside the test program, for a person to look at; the checks are on layout.
    juce::File saveSnapshot (juce::Component& c, const juce::String& fileName)
    {
        auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (fileName);
        // A FileOutputStream opens an existing file at its end, so without the deletion a second
        // run would append another picture to the first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    // Distinct colours in an image: a blank or unpainted window has one or two.
    int countColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        // Every second pixel in each direction is enough to tell a painted window from a blank one
        // and reads about a quarter of the image.
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }
}

TEST (PromptForFileName, LayoutTextsAndNames)
{
    PromptForFileName prompt ("brush_Chalk_01-01.jpg", {});
    ASSERT_EQ (prompt.getWidth(), 550);
    ASSERT_EQ (prompt.getHeight(), 230);
    const int w = prompt.getWidth();

    // One visible part of the prompt: the text it is found by, its expected component name and
    // place, and whether to look among the buttons or the labels.
    struct Row { const char* text; const char* name; juce::Rectangle<int> bounds; bool isButton; };
    // Parts at the right are given relative to the width. With w = 550, Cancel starts at 495 and
    // ends at 545, and OK starts at 443, which leaves 2 between them. The search label is 415 wide
    // and so ends at 420, before OK.
    const Row rows[] = {
        { "There is no context information",                         "",                  { 5, 5, 450, 21 }, false },
        { "Name of the file being searched: brush_Chalk_01-01.jpg",  "",                  { 5, 28, 450, 21 }, false },
        { "Please, choose the directory where the file is located",  "infolabel",         { 5, 53, 300, 21 }, false },
        { "Directory path:",                                         "label",             { 5, 76, 150, 21 }, false },
        { "...",                                                     "",                  { w - 55, 76, 50, 21 }, true },
        { "Add to the directory list",                               "",                  { 5, 101, 450, 21 }, true },
        { "Add to the directory list with subdirectories enabled",   "",                  { 5, 126, 450, 21 }, true },
        { "I don't know, search everywhere on my drives (this may take a long time)",
                                                                     "searchonalldrives", { 5, 172, w - 135, 21 }, false },
        { "OK",                                                      "",                  { w - 107, 172, 50, 21 }, true },
        { "Cancel",                                                  "",                  { w - 55, 172, 50, 21 }, true },
        { "Don't display this dialog again",                         "",                  { 5, 197, 450, 21 }, true },
    };

    for (auto& r : rows)
    {
        // Both results are cast to the common base, because the two sides of the conditional would
        // otherwise be unrelated pointer types.
        juce::Component* c = r.isButton ? (juce::Component*) findWithText<juce::Button> (prompt, r.text)
                                        : (juce::Component*) findWithText<juce::Label> (prompt, r.text);
        ASSERT_NE (c, nullptr) << r.text;
        EXPECT_EQ (c->getBounds(), r.bounds) << r.text;
        EXPECT_EQ (c->getName(), juce::String (r.name)) << r.text;
        EXPECT_TRUE (c->isVisible()) << r.text;
    }

    // The text field is neither a label nor a button, so it is looked up by name.
    auto* editor = dynamic_cast<juce::TextEditor*> (findByName (prompt, "filename"));
    ASSERT_NE (editor, nullptr);
    // It fills the space between the label and the "..." button: 157 + 333 = 490, which is 5
    // before the button at 495.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (157, 76, w - 217, 21));
    EXPECT_EQ (editor->getText(), "");
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // passed on to the window

    // All toggles start off; the two "Add" toggles are one radio group.
    auto* add = findWithText<juce::Button> (prompt, "Add to the directory list");
    auto* addSub = findWithText<juce::Button> (prompt, "Add to the directory list with subdirectories enabled");
    auto* dontAsk = findWithText<juce::Button> (prompt, "Don't display this dialog again");
    EXPECT_FALSE (add->getToggleState());
    EXPECT_FALSE (addSub->getToggleState());
    EXPECT_FALSE (dontAsk->getToggleState());
    // Both are switched on one after the other, since the grouping shows only when the second one
    // turns the first one off.
    add->setToggleState (true, juce::sendNotificationSync);
    addSub->setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (add->getToggleState());
    EXPECT_TRUE (addSub->getToggleState());

    // The search label is a link.
    auto* link = dynamic_cast<juce::Label*> (findByName (prompt, "searchonalldrives"));
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // The underline follows the pointer, so entering and leaving are both needed: a font that
    // stays underlined would pass the first check alone.
    link->mouseEnter (mouseEventFor (*link));
    EXPECT_TRUE (link->getFont().isUnderlined());
    link->mouseExit (mouseEventFor (*link));
    EXPECT_FALSE (link->getFont().isUnderlined());

    // A context text replaces the placeholder.
    PromptForFileName withContext ("a.jpg", "Loading the style \"Ink\"");
    EXPECT_NE (findWithText<juce::Label> (withContext, "Loading the style \"Ink\""), nullptr);

    auto snapshot = prompt.createComponentSnapshot (prompt.getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 550);
    EXPECT_GT (countColours (snapshot), 3);
}

TEST (PromptForFileName, WindowOnTheDisplay)
{
    juce::String title;
    juce::Rectangle<int> contentBounds;
    bool resizable = true;
    int colours = 0;
    juce::File shot;

    // Registered before the prompt is opened, because showPromptForFileName does not return until
    // the window closes. What the checks need is copied to locals, as the window is gone by then.
    test::whenModalShows ([&] (juce::Component& modal)
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (&modal);
        ASSERT_NE (window, nullptr);
        title = window->getName();
        resizable = window->isResizable();
        if (auto* p = promptIn (modal))
            contentBounds = p->getBounds();

        auto image = modal.createComponentSnapshot (modal.getLocalBounds());
        colours = countColours (image);
        shot = saveSnapshot (modal, "prompt-file-not-found.png");

        // The key goes to the window itself. In real use it gets there because the path field does
        // not handle Escape.
        modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));   // Escape closes it
    });

    // The starting values are chosen so that a write would be noticed: a folder text that is no
    // path, and a flag that is already true.
    juce::String folder ("unchanged");
    bool add = true, sub = true, dontAsk = false;
    EXPECT_FALSE (showPromptForFileName ("brush_Chalk_01-01.jpg", folder, add, sub, &dontAsk, "Loading brush tips"));

    EXPECT_EQ (title, "File not found");
    EXPECT_EQ (contentBounds.getWidth(), 550);
    EXPECT_EQ (contentBounds.getHeight(), 230);
    EXPECT_FALSE (resizable);
    // More than three colours means that the window was really painted.
    EXPECT_GT (colours, 3);
    EXPECT_TRUE (shot.existsAsFile());

    // Nothing is set when the user leaves without OK.
    EXPECT_EQ (folder, "unchanged");
    EXPECT_TRUE (add);
    EXPECT_FALSE (dontAsk);
}

TEST (PromptForFileName, OkOnlyWhenTheFolderHoldsTheFile)
{
    auto dir = test::makeTempFolder ("prompt");
    // The name on disk and the name asked for below differ in case, so OK is accepted only if the
    // folder check ignores case.
    dir.getChildFile ("Tip_01.JPG").replaceWithText ("x");
    auto wrong = test::makeTempFolder ("wrong");

    bool stayedOpenOnWrongFolder = false;

    test::whenModalShows ([&] (juce::Component& modal)
    {
        auto* p = promptIn (modal);
        ASSERT_NE (p, nullptr);

        p->getPathEditor().setText (wrong.getFullPathName());
        p->pressOk();
        // Read straight after OK on a folder without the file: the window must still be modal, so
        // that the user can correct the path.
        stayedOpenOnWrongFolder = modal.isCurrentlyModal();

        p->getPathEditor().setText (dir.getFullPathName());
        findWithText<juce::Button> (*p, "Add to the directory list with subdirectories enabled")->setToggleState (true, juce::sendNotificationSync);
        findWithText<juce::Button> (*p, "Don't display this dialog again")->setToggleState (true, juce::sendNotificationSync);
        // The click is posted and handled after this callback has returned, whereas pressOk acts
        // at once. Both ways of confirming are covered in this test.
        findWithText<juce::Button> (*p, "OK")->triggerClick();
    });

    juce::String folder;
    bool add = false, sub = false, dontAsk = false;
    ASSERT_TRUE (showPromptForFileName ("tip_01.jpg", folder, add, sub, &dontAsk, {}));
    EXPECT_TRUE (stayedOpenOnWrongFolder);
    EXPECT_EQ (folder, dir.getFullPathName());
    // Choosing the variant with subdirectories sets both flags, because it is a kind of adding and
    // not an alternative to it.
    EXPECT_TRUE (add);
    EXPECT_TRUE (sub);
    EXPECT_TRUE (dontAsk);

    // Plain "Add", no don't-ask flag given.
    test::whenModalShows ([&] (juce::Component& modal)
    {
        // The window is a new one with its toggles off again, so the folder and the choice have to
        // be entered afresh.
        auto* p = promptIn (modal);
        p->getPathEditor().setText (dir.getFullPathName());
        findWithText<juce::Button> (*p, "Add to the directory list")->setToggleState (true, juce::sendNotificationSync);
        p->pressOk();
    });
    // The flags still hold true from the run before, so the false in sub below shows that it is
    // written on OK and not merely left alone. A null pointer for the last flag is allowed.
    ASSERT_TRUE (showPromptForFileName ("Tip_01.JPG", folder, add, sub, nullptr, {}));
    EXPECT_TRUE (add);
    EXPECT_FALSE (sub);

    // Cancel.
    test::whenModalShows ([&] (juce::Component& modal) { findWithText<juce::Button> (*promptIn (modal), "Cancel")->triggerClick(); });
    EXPECT_FALSE (showPromptForFileName ("Tip_01.JPG", folder, add, sub, nullptr, {}));
}

TEST (PromptForFileName, BrowseButtonUsesTheNamesExtension)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    auto dir = test::makeTempFolder ("browse");

    ScriptedDialogService::Answer pick;
    pick.result = 1;
    // The file was never created: browsing uses only the folder of whatever is picked, as the text
    // in the path field shows.
    pick.file = dir.getChildFile ("whatever.jpg");
    script.addAnswer (pick);

    PromptForFileName withDot ("texture_Paper_14.jpg", {});
    findWithText<juce::Button> (withDot, "...")->triggerClick();
    // The click is posted, so the loop runs until the service has recorded the call, for two
    // seconds at most.
    test::runMessageLoopUntil ([&] { return script.getCalls().size() == 1; }, 2000);
    withDot.browseForFolder();   // the scripted service has no more answers: nothing changes

    // The request without an answer is recorded as well, which makes two.
    ASSERT_EQ (script.getCalls().size(), 2u);
    EXPECT_EQ (script.getCalls()[0].kind, ScriptedDialogService::Kind::chooseFile);
    EXPECT_EQ (script.getCalls()[0].title, "Choose the directory where the file is located");
    // The pattern comes from the extension of the missing file: "texture_Paper_14.jpg" gives
    // "*.jpg". A name without a dot, such as "README" below, gives no pattern.
    EXPECT_EQ (script.getCalls()[0].text, "*.jpg");
    EXPECT_EQ (withDot.getPathEditor().getText(), dir.getFullPathName());

    PromptForFileName noDot ("README", {});
    noDot.browseForFolder();
    ASSERT_EQ (script.getCalls().size(), 3u);
    EXPECT_EQ (script.getCalls()[2].text, "");
    EXPECT_EQ (noDot.getPathEditor().getText(), "");
}

TEST (PromptForFileName, DriveSearchFillsThePathOrGivesUp)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    // A temporary folder takes the place of a drive. The file lies three folders deep, so the
    // search has to descend to reach it.
    auto drive = test::makeTempFolder ("drive");
    drive.getChildFile ("photos/2021/holiday").createDirectory();
    auto target = drive.getChildFile ("photos/2021/holiday/refimage_07.jpg");
    target.replaceWithText ("x");

    // The prompt itself runs for real; the message boxes are answered by the script.
    ScriptedDialogService::Answer realWindow;
    // Without this the scripted service would answer the prompt itself and the code inside the
    // window would not run.
    realWindow.showDialog = true;

    // Found: the box tells where, the path field takes the folder, OK then succeeds.
    script.addAnswer (realWindow);
    juce::String pathAfterSearch;
    test::whenModalShows ([&] (juce::Component& modal)
    {
        auto* p = promptIn (modal);
        // The roots must be replaced before the search starts, or it would walk the real drives of
        // the machine.
        p->setDriveSearchRoots ({ drive.getFullPathName() });
        p->searchAllDrives();
        // Can be read at once, since searchAllDrives returns after the search and its message box
        // are done.
        pathAfterSearch = p->getPathEditor().getText();
        p->pressOk();
    });

    juce::String folder;
    bool add = false, sub = false;
    ASSERT_TRUE (showPromptForFileName ("refimage_07.jpg", folder, add, sub, nullptr, {}));
    EXPECT_EQ (pathAfterSearch, target.getParentDirectory().getFullPathName());
    EXPECT_EQ (folder, target.getParentDirectory().getFullPathName());
    // The prompt is the first call and the message box the second. The run below adds another two,
    // so its box is found at index 3.
    ASSERT_EQ (script.getCalls().size(), 2u);
    EXPECT_EQ (script.getCalls()[0].kind, ScriptedDialogService::Kind::dialog);
    EXPECT_EQ (script.getCalls()[1].title, "File Finder");
    EXPECT_EQ (script.getCalls()[1].message, "The file has been found in " + target.getFullPathName());
    EXPECT_EQ (script.getCalls()[1].icon, juce::MessageBoxIconType::InfoIcon);

    // Not found: the box says so and the prompt closes with no answer.
    script.addAnswer (realWindow);
    // Nothing here presses OK or Cancel. The failed search closes the prompt itself; otherwise the
    // call below would not return.
    test::whenModalShows ([&] (juce::Component& modal)
    {
        auto* p = promptIn (modal);
        p->setDriveSearchRoots ({ drive.getFullPathName() });
        p->searchAllDrives();
    });

    EXPECT_FALSE (showPromptForFileName ("not_anywhere.jpg", folder, add, sub, nullptr, {}));
    ASSERT_EQ (script.getCalls().size(), 4u);
    EXPECT_EQ (script.getCalls()[3].message, "The file has not been found on any drives.");
    EXPECT_EQ (script.getCalls()[3].title, "File Finder");
}

TEST (PromptForFileName, FinderAsksOnTheMessageThread)
{
    // Connects the finder to the prompt for the length of this test; the finder does not open the
    // window on its own account.
    ScopedFileNamePrompt installedPrompt;
    auto* finder = FileFinder::getInstance();
    // The finder is a shared instance, and the exact path lists expected below hold only if it
    // starts without paths from earlier tests. The same call at the end keeps this test's folder
    // away from later ones.
    finder->shutDown();

    auto dir = test::makeTempFolder ("asked");
    // With a subfolder present, the single user path expected below shows that the option is
    // stored as a flag and subfolders are not listed one by one.
    dir.getChildFile ("nested").createDirectory();
    dir.getChildFile ("mesh_lamp.obj").replaceWithText ("o lamp");

    juce::String seenName;
    test::whenModalShows ([&] (juce::Component& modal)
    {
        auto* p = promptIn (modal);
        for (auto* c : p->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (c); l != nullptr && l->getText().startsWith ("Name of the file"))
                seenName = l->getText();
        p->getPathEditor().setText (dir.getFullPathName());
        findWithText<juce::Button> (*p, "Add to the directory list with subdirectories enabled")->setToggleState (true, juce::sendNotificationSync);
        findWithText<juce::Button> (*p, "Don't display this dialog again")->setToggleState (true, juce::sendNotificationSync);
        p->pressOk();
    });

    bool dontAsk = false;
    // The file is not in any known folder yet, so the finder opens the prompt, waits for it, and
    // then finds the file in the folder just entered.
    auto found = finder->findFile ("mesh_lamp.obj", &dontAsk, "Loading a 3D light");
    ASSERT_TRUE (found.isFoundOnDisk());
    EXPECT_EQ (found.getFile(), dir.getChildFile ("mesh_lamp.obj"));
    EXPECT_EQ (seenName, "Name of the file being searched: mesh_lamp.obj");
    EXPECT_TRUE (dontAsk);

    const auto paths = finder->getUserPaths();
    ASSERT_EQ (paths.size(), 1);
    EXPECT_EQ (paths[0].path, dir.getFullPathName());
    EXPECT_TRUE (paths[0].searchInSubFolders);   // as chosen in the prompt; findFile adds nothing more
    // A folder that led to a file is also remembered among the recent ones, apart from the user's
    // own list.
    EXPECT_EQ (finder->getRecentPaths(), juce::StringArray (dir.getFullPathName()));

    // The caller's flag now stops the prompt for the rest of its series.
    EXPECT_TRUE (finder->findFile ("still_missing.obj", &dontAsk).isMissing());
    // A prompt opened by the second search would block the test or still be modal here.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    finder->shutDown();
}

//==============================================================================
using test::FileFinderTest;

TEST_F (FileFinderTest, PromptGoesThroughTheDialogService)
{
    ScopedFileNamePrompt installedPrompt;   // as start-up installs it
    ScriptedDialogService script;
    ScopedDialogService scope (script);

    // On the message thread a miss asks; the scripted service closes the prompt.
    juce::String shownName;
    ScriptedDialogService::Answer close;
    // Reads the prompt while the recorded call still refers to it. It presses nothing, so the
    // prompt ends without an answer and the file counts as missing.
    close.action = [&]
    {
        if (auto* p = dynamic_cast<PromptForFileName*> (script.getCalls().back().parent))
            for (auto* c : p->getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (c); l != nullptr && l->getText().startsWith ("Name of"))
                    shownName = l->getText();
    };
    script.addAnswer (close);

    bool dontAsk = false;
    EXPECT_TRUE (finder->findFile ("asked-for.png", &dontAsk, "Loading a texture").isMissing());
    ASSERT_EQ (script.getCalls().size(), 1u);
    EXPECT_EQ (script.getCalls()[0].kind, ScriptedDialogService::Kind::dialog);
    EXPECT_EQ (script.getCalls()[0].title, "File not found");
    EXPECT_EQ (shownName, "Name of the file being searched: asked-for.png");
    // Leaving the prompt without OK must not switch off later questions.
    EXPECT_FALSE (dontAsk);

    // No flag given: it asks every time; a set flag stops it.
    EXPECT_TRUE (finder->findFile ("asked-for.png").isMissing());
    // No answer is queued for this second question, but the call is recorded all the same, so the
    // number of calls tells how often the user was asked.
    EXPECT_EQ (script.getCalls().size(), 2u);
    dontAsk = true;
    EXPECT_TRUE (finder->findFile ("asked-for.png", &dontAsk).isMissing());
    // The count is unchanged, so the set flag prevented the prompt; the result alone could not
    // show this, since the file is missing either way.
    EXPECT_EQ (script.getCalls().size(), 2u);
}

//==============================================================================
TEST (DriveSearchTask, WalksFoldersBelowEachRootOnly)
{
    // Five folders below the root, with one file in the root itself, one three levels down and one
    // two levels down.
    auto root = test::makeTempFolder ("walk");
    root.getChildFile ("a/b/c").createDirectory();
    root.getChildFile ("x/y").createDirectory();
    root.getChildFile ("root-level.txt").replaceWithText ("x");
    root.getChildFile ("a/b/c/Deep.TXT").replaceWithText ("x");
    root.getChildFile ("x/y/twice.txt").replaceWithText ("x");

    // A loop and a link out of the tree: neither is followed.
    auto outside = test::makeTempFolder ("outside");
    outside.getChildFile ("linked-only.txt").replaceWithText ("x");
    // The first link leads back to the root, so following it would walk the same folders again
    // without end. The second is the only way to linked-only.txt, so finding that file would mean
    // that links are followed.
    ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("a/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("x/out").getFullPathName().toRawUTF8()), 0);

    const juce::StringArray roots { root.getFullPathName() };
    std::vector<double> progress;
    auto record = [&] (double p) { progress.push_back (p); };

    // This is the call whose progress is examined below. As it finds nothing it visits all the
    // folders, and the three calls after it pass no recorder, so the list holds this walk alone.
    EXPECT_EQ (DriveSearchTask::searchRoots ("root-level.txt", roots, {}, record), juce::File());   // the root is not checked
    EXPECT_EQ (DriveSearchTask::searchRoots ("linked-only.txt", roots, {}, {}), juce::File());
    // The search ignores case: "deep.txt" finds "Deep.TXT".
    EXPECT_EQ (DriveSearchTask::searchRoots ("deep.txt", roots, {}, {}), root.getChildFile ("a/b/c/Deep.TXT"));
    // Any folders in the name are dropped first, so "../twice.txt" is searched for as "twice.txt"
    // and does not lead out of the root.
    EXPECT_EQ (DriveSearchTask::searchRoots ("../twice.txt", roots, {}, {}), root.getChildFile ("x/y/twice.txt"));

    // The root's folders: a, a/b, a/b/c, x, x/y: five steps of n / 1000.
    ASSERT_EQ (progress.size(), 5u);
    EXPECT_DOUBLE_EQ (progress[0], 1.0 / 1000.0);
    EXPECT_DOUBLE_EQ (progress[4], 5.0 / 1000.0);

    // A stop request ends the walk before anything is searched.
    int polls = 0;
    // The file does exist in this tree, as shown above, so the empty result comes from the stop
    // request and not from a failed search.
    EXPECT_EQ (DriveSearchTask::searchRoots ("deep.txt", roots, [&] { ++polls; return true; }, record), juce::File());
    EXPECT_GE (polls, 1);

    // Several roots in order; a missing root is skipped.
    auto second = test::makeTempFolder ("second");
    second.getChildFile ("s").createDirectory();
    second.getChildFile ("s/Deep.TXT").replaceWithText ("x");
    // Both existing roots hold a Deep.TXT, so the result tells which one was searched first: the
    // order of the list decides.
    const juce::StringArray both { "/no/such/root", second.getFullPathName(), root.getFullPathName() };
    EXPECT_EQ (DriveSearchTask::searchRoots ("deep.txt", both, {}, {}), second.getChildFile ("s/Deep.TXT"));
}

TEST (DriveSearchTask, ProgressDenominatorDoubles)
{
    auto root = test::makeTempFolder ("many");
    // More folders than the first denominator of 1000, so the walk has to pass the point where it
    // changes.
    for (int i = 0; i < 1100; ++i)
        root.getChildFile ("d" + juce::String (i)).createDirectory();

    std::vector<double> progress;
    // The name does not exist, which forces the walk through all 1100 folders, with one progress
    // report for each.
    DriveSearchTask::searchRoots ("none.txt", { root.getFullPathName() }, {}, [&] (double p) { progress.push_back (p); });

    ASSERT_EQ (progress.size(), 1100u);
    // Progress is folders visited over a guessed total, as the real number is not known in
    // advance. It climbs to 0.999, falls back to 0.5 when the guess doubles, and ends at 0.55, so
    // whoever shows it must accept a step backwards.
    EXPECT_DOUBLE_EQ (progress[998], 999.0 / 1000.0);
    EXPECT_DOUBLE_EQ (progress[999], 1000.0 / 2000.0);   // n reached d: d doubles
    EXPECT_DOUBLE_EQ (progress[1099], 1100.0 / 2000.0);
}

TEST (DriveSearchTask, MountTableLeavesOutPseudoFileSystems)
{
    // A stored table makes the parsing independent of the machine. In mount tables a space or a
    // backslash within a path is written as an octal escape, so two of the expected paths come out
    // right only if these are decoded.
    const auto table = test::fixtureFolder ("envelope").getChildFile ("mounts.txt").loadFileAsString();
    EXPECT_EQ (DriveSearchTask::getSearchRootsFromMountTable (table),
               juce::StringArray ({ "/", "/home", "/mnt/my disk", "/boot/efi", "/media/usb\\stick" }));

    // The real table differs between machines, so only general rules are checked here: there is at
    // least one root, paths are absolute, and kernel file systems are left out.
    const auto mine = DriveSearchTask::getMountedFileSystems();
    ASSERT_FALSE (mine.isEmpty());
    for (auto& m : mine)
    {
        EXPECT_TRUE (m.startsWithChar ('/')) << m;
        EXPECT_FALSE (m.startsWith ("/proc")) << m;
        EXPECT_FALSE (m.startsWith ("/sys")) << m;
    }
}

TEST (DriveSearchTask, RunsUnderItsProgressWindow)
{
    auto root = test::makeTempFolder ("run");
    root.getChildFile ("p/q").createDirectory();
    root.getChildFile ("p/q/found.me").replaceWithText ("x");

    DriveSearchTask task ("found.me", { root.getFullPathName() });
    // The thread does the walking while this call shows the progress window and waits for it. The
    // result may be read afterwards.
    EXPECT_TRUE (task.runThread());
    EXPECT_EQ (task.getFoundFile(), root.getChildFile ("p/q/found.me"));
    EXPECT_EQ (task.getAlertWindow()->getName(), "Please wait while searching on all drives...");

    DriveSearchTask none ("absent.me", { root.getFullPathName() });
    // A search that finds nothing still returns true, since it ran to its end. Whether the file
    // was found must be read from getFoundFile, which is then an empty file.
    EXPECT_TRUE (none.runThread());
    EXPECT_EQ (none.getFoundFile(), juce::File());
}
