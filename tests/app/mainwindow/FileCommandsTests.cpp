/*
 * Drives the main window's file work end to end: loading, saving, dropping, pasting, command-line
 * and recent files, project changes, styles from the browsers and the switch between the two
 * layouts. A real window is opened by the fixture, while message boxes, file choosers and the save
 * dialog are replaced by scripted ones. Answers are queued before an action and used up in order,
 * and the recorded calls are read after it. Settings, undo history, recent lists and the style
 * database are shared by the whole process, so tests set or clear what they depend on, and the
 * window has to go before the services it uses. Pointers into a project last only until undo,
 * redo, New Project or opening a file replaces it.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "ui/browsers/LayerBrowser.h"
#include "app/mainwindow/CommandLineFiles.h"
#include "shell/ClipboardImages.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "ui/viewports/Viewport2D.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/sources/SVGSourceFilter.h"
#include "graph/GraphManager.h"
#include "foundation/ScopedWaitCursor.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/ImageFile.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "model/sources/SourceFilter.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/ScriptedDialogService.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "stock/StockServices.h"
#include <string_view>
#include <functional>
#include <sys/stat.h>

namespace quill::test
{
    namespace
    {
        using Kind = ScriptedDialogService::Kind;

        // Gives a path in the test folder with a common prefix and deletes what is there; it does
        // not create the file. So "work.prj" becomes filecommands-work.prj, which is where the
        // project name "filecommands-work" below comes from. Asking for the same name again
        // deletes a file written in the meantime, so the call has to come before the writing.
        juce::File tempFile (const juce::String& name)
        {
            auto file = testTempFolder().getChildFile ("filecommands-" + name);
            file.deleteFile();
            return file;
        }

        /** A save dialog that records what it was shown and answers from its fields. */
        struct ScriptedSaveDialog
        {
            // The fields down to writeTheResult are set by the test and steer the answer. With
            // confirm false the dialog is cancelled, and the colour and size count only when the
            // result handed in is not written.
            bool confirm = true;
            juce::String path;
            int typeIndex = 1;
            juce::Colour colour = juce::Colours::red;
            // These sizes come back in the tests: a saved file measures 40 by 30 whatever the
            // photo's size, and the PSD exporter sees a width of 40.
            int width = 40, height = 30;
            SaveOptions options;
            bool writeTheResult = false;    ///< answer the result the dialog was handed, as its Save does
            juce::Point<int> handedSize;

            // From here on the fields are records of the last call, apart from calls, which adds
            // up over the test. The type index starts at -2, which no test expects, so reading it
            // before a save shows as a failure.
            int calls = 0;
            juce::String proposedName;
            int proposedIndex = -2, sourceFlags = -1, imageKind = -1;

            // Takes the place of the save dialog. The request is recorded before confirm is looked
            // at, so a cancelled save still counts as a call and still shows what was proposed. On
            // a cancel the answer is left untouched.
            bool run (SaveDialogRequest& request, SaveDialogAnswer& answer)
            {
                ++calls;
                proposedName = request.proposedName;
                proposedIndex = request.typeIndex;
                sourceFlags = request.sourceFlags;
                imageKind = request.imageKind;
                // Has to be read before the image is moved out below. A request without an image
                // is recorded as a size of 0 by 0.
                handedSize = request.image != nullptr ? juce::Point<int> (request.image->getWidth(), request.image->getHeight()) : juce::Point<int>();
                if (! confirm)
                    return false;
                if (writeTheResult)
                {
                    // Ownership passes from the request to the answer, and the request's pointer
                    // is empty afterwards. If the request held no image, the answer gets none
                    // either.
                    answer.image = std::move (request.image);
                }
                else
                {
                    // The dialog renders the result when it was handed none.
                    juce::Image picture (juce::Image::ARGB, width, height, true);
                    // One flat colour over the whole picture lets a test read back a single pixel
                    // and know the file came from this dialog.
                    picture.clear (picture.getBounds(), colour);
                    answer.image = std::make_unique<XImage> (picture);
                }
                answer.path = path;
                answer.typeIndex = typeIndex;
                answer.options = options;
                return true;
            }
        };

        struct FileCommandsTest : MainWindowTest
        {
            FileCommandsTest()
            {
                registerObjectFactories();
                if (auto* undo = ProjectLevelUndo::getInstance())
                    undo->clearHistory();
            }

            ~FileCommandsTest() override
            {
                // The body of this destructor runs before the members below are destroyed. Letting
                // the window go here means that it closes while the scripted dialog service and
                // the save dialog are still installed; left to the base class, it would outlive
                // them.
                window = nullptr;
                if (auto* undo = ProjectLevelUndo::getInstance())
                    undo->clearHistory();
            }

            // Looks the variation up on each call. Undo, New Project and opening a file replace
            // the project, and a reference kept in a test would then point into the old one.
            Variation& variation()          { return *content().getProject()->getCurrentVariation(); }
            int objectCount()               { return variation().getNumObjects(); }
            juce::String undoText()         { return ProjectLevelUndo::getInstance()->getUndoDescription(); }

            // Runs a command as a menu would and returns whether the content handled it. For
            // several commands that is true even if nothing came of it, so tests look at the
            // objects, messages or files too.
            bool perform (int id)
            {
                juce::ApplicationCommandTarget::InvocationInfo invocation (id);
                return content().perform (invocation);
            }

            /** The messages of the boxes shown so far, in order. */
            juce::StringArray messages() const
            {
                // Only message boxes and yes/no/cancel questions are collected. File choosers,
                // windows and dialogs are left out, so an empty list does not mean that nothing
                // was shown; tests that need that look at getCalls().
                juce::StringArray texts;
                for (const auto& c : dialogs.getCalls())
                    if (c.kind == Kind::messageBox || c.kind == Kind::yesNoCancel)
                        texts.add (c.message);
                return texts;
            }

            // The order of these members matters. The scopes refer to the objects declared before
            // them, and C++ destroys members in reverse, so each scope ends before the service it
            // has installed goes away.
            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
            ScriptedSaveDialog saveDialog;
            SaveDialogRunner::Scoped saveScope { std::function<bool (SaveDialogRequest&, SaveDialogAnswer&)> (
                [this] (SaveDialogRequest& r, SaveDialogAnswer& a) { return saveDialog.run (r, a); }) };
        };

        // The answer of a file chooser left with OK: result 1 and the chosen file. The file need
        // not exist, which one test uses to reach the error box.
        ScriptedDialogService::Answer pick (const juce::File& file)
        {
            ScriptedDialogService::Answer a;
            a.result = 1;
            a.file = file;
            return a;
        }
    }

    //==============================================================================
    TEST (ImageFileTypes, EachCallerGetsItsEntriesWithTheAllEntryFirstAndProjectsLast)
    {
        // The first three members are the arguments of buildImageFileTypes(), and the list holds
        // the descriptions expected back, in their order.
        struct Case { int flags; bool extras, projects; std::vector<const char*> descriptions; };
        const std::vector<const char*> six { "JPEG files(.jpg, .jpeg)", "PNG files(.png)", "Bitmap files(.bmp)",
                                             "TGA files(.tga)", "GIF files(.gif)", "TIF files(.tif, .tiff)" };
        // Puts the six common types between a front and a back part, since they appear in that
        // order for every row. With one entry in front and two at the back, the list has nine
        // entries. The front vector is taken by value, so extending it changes no caller's list.
        auto with = [&six] (std::vector<const char*> front, std::vector<const char*> back)
        {
            front.insert (front.end(), six.begin(), six.end());
            front.insert (front.end(), back.begin(), back.end());
            return front;
        };
        // Bit 2 has the value 4 and works the opposite way for brushes: 0xffffb and 0x1 have it
        // clear and list the brush files, 0xffff and 0xfff have it set and do not. The extras
        // argument has to be true as well. The lowest bit does not bring the PSD entry, which 0x1
        // lacks and 0xffe has.
        const Case cases[] = {
            // Load Image: PSD, SVG and brushes (bit 2 clear), projects after "All".
            { 0xffffb, true, true, with ({ "All graphics file formats" }, { "PSD files(*.psd)", "SVG files(.svg)", "Photoshop brush files(.abr)",
                                                                        "Quillmont project files(.prj)" }) },
            // Drops: bit 2 set too, no projects.
            { 0xffff, true, false, with ({ "All graphics file formats" }, { "PSD files(*.psd)", "SVG files(.svg)" }) },
            // Command line: the same types.
            { 0xfff, true, false, with ({ "All graphics file formats" }, { "PSD files(*.psd)", "SVG files(.svg)" }) },
            // The save side: no extras, so neither "All" nor SVG nor brushes.
            { 0xffe, false, true, with ({}, { "PSD files(*.psd)", "Quillmont project files(.prj)" }) },
            // Bit 2 clear with extras offers the brush files.
            { 0x1, true, false, with ({ "All graphics file formats" }, { "SVG files(.svg)", "Photoshop brush files(.abr)" }) },
        };
        for (const auto& c : cases)
        {
            const auto types = QuillContentComponent::buildImageFileTypes (c.flags, c.extras, c.projects);
            // An assertion, not an expectation, because the loop below indexes the expected
            // descriptions with the position in the real list.
            ASSERT_EQ (types.size(), (int) c.descriptions.size()) << std::hex << c.flags;
            for (int i = 0; i < types.size(); ++i)
                EXPECT_EQ (types[i].description, juce::String (c.descriptions[(size_t) i])) << std::hex << c.flags << " " << i;
        }

        const auto load = QuillContentComponent::buildImageFileTypes (0xffffb, true, true);
        // The entry for all formats joins the patterns of the others, the projects excepted,
        // although a project entry is in the list. The joined text ends with a semicolon.
        const auto all = load[0].getJoinedPatterns (";");
        EXPECT_EQ (all, "*.jpg;*.jpeg;*.png;*.bmp;*.tga;*.gif;*.tif;*.tiff;*.psd;*.svg;*.abr;");
        EXPECT_FALSE (all.contains ("prj"));
        EXPECT_TRUE (load.getFilterString (true).startsWith ("All graphics file formats|*.jpg;"));
        EXPECT_TRUE (load.getFilterString (true).endsWith ("|Quillmont project files(.prj)|*.prj"));
    }

    //==============================================================================
    TEST_F (FileCommandsTest, LoadImagePreselectsTheStoredTypeAsWrittenAndLoopsOnMissingFiles)
    {
        open();
        struct Case { const char* ext; bool always; const char* preselected; };
        const Case cases[] = {
            { ".png", false, "PNG files(.png)" },
            { ".PNG", false, "All graphics file formats" },     // compared as written
            { "", false, "All graphics file formats" },
            { ".png", true, "All graphics file formats" },
            { ".tiff", false, "TIF files(.tif, .tiff)" },
        };
        for (const auto& c : cases)
        {
            dialogs.clear();
            // The stored extension decides the preselected entry only if it equals a listed one
            // letter by letter. ".tiff" finds the TIF entry, ".PNG" and an empty text fall back to
            // the entry for all formats, and so does ".png" once the second setting asks for that
            // entry.
            AppSettings::set ("imageext", c.ext);
            AppSettings::set ("alwaysuseallfileformats", c.always);
            // No answer is queued, and the scripted chooser then comes back as cancelled. So
            // loadImage() returns false after a single call. For a file chooser the recorded
            // message is the description of the preselected type.
            EXPECT_FALSE (content().loadImage());
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].message, c.preselected) << c.ext;
            EXPECT_EQ (dialogs.getCalls()[0].title, "Choose an image file");
        }

        // A file that does not exist: the error box, then the dialog again until cancel.
        dialogs.clear();
        // Three calls follow from two answers: the chooser returns the file that is not there, the
        // 1 closes the error box, and the second chooser finds no answer left, which cancels it
        // and ends the loop.
        dialogs.addAnswer (pick (tempFile ("missing.png")));
        dialogs.addAnswer (1);    // the error box
        EXPECT_FALSE (content().loadImage());
        ASSERT_EQ (dialogs.getCalls().size(), 3u);
        EXPECT_EQ (dialogs.getCalls()[0].kind, Kind::chooseFile);
        EXPECT_EQ (dialogs.getCalls()[1].kind, Kind::messageBox);
        EXPECT_TRUE (dialogs.getCalls()[1].message.contains ("The specified file does not exist. Please choose another file."));
        EXPECT_EQ (dialogs.getCalls()[2].kind, Kind::chooseFile);
        EXPECT_EQ (objectCount(), 0);
    }

    TEST_F (FileCommandsTest, LoadImageAddsTheImageInOneStepAndRemembersItsFolderAndType)
    {
        open();
        const auto photo = writePhotoFile ("filecommands-beach.png", 32, 24);
        dialogs.addAnswer (pick (photo));
        ASSERT_TRUE (perform (CommandIds::loadImage));

        ASSERT_EQ (objectCount(), 1);
        auto* object = variation().getObject (0);
        EXPECT_EQ (object->getName(), "filecommands-beach");
        // The name is taken from the file without its extension, yet it counts as given by the
        // user.
        EXPECT_TRUE (object->isNameUserSupplied());
        EXPECT_EQ (content().getActiveObject(), object);
        EXPECT_EQ (undoText(), "Add New Image");
        // The setting holds the full path of the file, not just its folder, whatever its name
        // says.
        EXPECT_EQ (AppSettings::getString ("imagedirectory"), photo.getFullPathName());
        EXPECT_EQ (AppSettings::getString ("imageext"), ".png");
        EXPECT_EQ (QuillContentComponent::getRecentImages().getFile (0), photo);
        EXPECT_TRUE (AppSettings::getString ("LastUsedObjects").contains (photo.getFullPathName()));

        // Undo takes the image out again.
        ASSERT_TRUE (perform (CommandIds::undo));
        EXPECT_EQ (objectCount(), 0);
    }

    TEST_F (FileCommandsTest, LoadImageNamesADownloadedStockImageByItsTitle)
    {
        open();
        // A folder of its own, so that the information saved for the stock item lies beside this
        // one picture and can be deleted with it.
        const auto folder = testTempFolder().getChildFile ("stock-title");
        folder.createDirectory();
        const auto photo = writePhotoFile ("stock-title-source.png", 32, 24);
        // The number 1234 and the size M in the name are the same values that the item and its
        // saved information carry below. The bytes are those of a PNG under a .jpg name, and the
        // file still loads.
        const auto stockFile = folder.getChildFile ("Fotolia_1234_M.jpg");
        ASSERT_TRUE (photo.copyFileTo (stockFile));
        fotolia::SearchResultItem::Ptr item (new fotolia::SearchResultItem (1234, 1));
        item->setTitle ("Harbour at dawn");
        item->setLocalFolder (folder.getFullPathName());
        ASSERT_TRUE (fotolia::saveStockImageInfo (*item, true, "M", true, juce::Time::getCurrentTime()));

        const fotolia::StockServices stockServices;
        dialogs.addAnswer (pick (stockFile));
        ASSERT_TRUE (perform (CommandIds::loadImage));
        ASSERT_EQ (objectCount(), 1);
        EXPECT_EQ (variation().getObject (0)->getName(), "Harbour at dawn");
        folder.deleteRecursively();
    }

    // Both directions replace the project; the preview must show the replacement, not the old picture.
    TEST_F (FileCommandsTest, UndoAndRedoRenderTheRestoredProject)
    {
        // Two loads make two undo steps. One undo leaves one object and the following redo brings
        // back the second, which are the counts paired with the commands below.
        open();
        for (const auto* name : { "filecommands-first.png", "filecommands-second.png" })
        {
            dialogs.addAnswer (pick (writePhotoFile (name, 32, 24)));
            ASSERT_TRUE (perform (CommandIds::loadImage));
        }
        auto* manager = RenderManager::getInstance();

        for (auto [id, objects] : { std::pair { (int) CommandIds::undo, 1 }, std::pair { (int) CommandIds::redo, 2 } })
        {
            // The loads have queued renders of their own. After this the queue can only be filled
            // by the undo or redo that follows.
            manager->clearQueue();
            RenderSuspendGuard holdBack (true, true);   // nothing starts: the queue can be read
            ASSERT_TRUE (perform (id));
            EXPECT_EQ (objectCount(), objects) << id;
            EXPECT_FALSE (manager->getQueuedRequests().empty()) << id;
        }
    }

    TEST_F (FileCommandsTest, AnImageThatCannotBeReadAddsNothingAndSaysSo)
    {
        open();
        auto broken = tempFile ("broken.jpg");
        broken.replaceWithText ("not a picture");
        // SVG text whose only picture is a PNG cut off after its signature: it draws nothing.
        auto drawing = tempFile ("nothing-drawn.svg");
        drawing.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                                 "<image width=\"9\" height=\"9\" xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>");
        // After the error, a line names the file and the cause the log has.
        const std::pair<juce::File, juce::String> cases[] = {
            { broken, "it is not an image (its format is not known)" },
            { drawing, "it draws nothing (a picture in it that is damaged or linked from another file is left out)" },
        };
        for (const auto& [file, cause] : cases)
        {
            dialogs.clear();
            // The first answer picks the file, and the 1 after it closes the error box.
            dialogs.addAnswer (pick (file));
            dialogs.addAnswer (1);
            EXPECT_FALSE (content().loadImage()) << file.getFileName();
            EXPECT_EQ (objectCount(), 0) << file.getFileName();
            // The whole list is compared, so the test fails on a second box as well as on a
            // changed text.
            EXPECT_EQ (messages(), juce::StringArray ("There was an error while loading the selected image.\n"
                                                      + file.getFullPathName() + " was not loaded: " + cause + "."));
            EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo()) << file.getFileName();
        }
    }

    TEST_F (FileCommandsTest, ADroppedDrawingOfAHundredThousandShapesOpensAndOneOfTooManyElementsIsRefusedSayingWhy)
    {
        open();
        // 100 000 rectangles in one group (read twice, to check it and by its object: over a
        // minute before, when each shape went over all before it), opened with nothing said.
        auto many = tempFile ("many.svg");
        {
            juce::MemoryOutputStream svg;
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"1000\"><g>";
            // The shapes stand in 400 columns and 250 rows, 4 units apart. Number 401, for
            // example, goes to column 1 and row 1, at 4, 4.
            for (int i = 0; i < 100000; ++i)
                svg << "<rect x=\"" << i % 400 * 4 << "\" y=\"" << i / 400 * 4 << "\" width=\"3\" height=\"3\" fill=\"#3060a0\"/>";
            svg << "</g></svg>";
            ASSERT_TRUE (many.replaceWithData (svg.getData(), svg.getDataSize()));
        }
        content().filesDropped ({ many.getFullPathName() });
        ASSERT_EQ (objectCount(), 1);
        EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString (" / ");
        auto* source = dynamic_cast<SVGSourceFilter*> (variation().getObject (0)->getGraphManager()->getSourceFilter());
        ASSERT_NE (source, nullptr);
        // The last rectangle begins at x = 399 * 4 = 1596 and y = 249 * 4 = 996. It is 3 wide and
        // 3 high, so the drawing ends at 1599 by 999 and not at the 1600 by 1000 of the svg
        // element.
        const auto bounds = source->getDrawingBounds();
        EXPECT_NEAR (bounds.getWidth(), 1599.0f, 0.01f);
        EXPECT_NEAR (bounds.getHeight(), 999.0f, 0.01f);

        // One element more than a drawing may have: refused before it is read, and said so.
        auto tooMany = tempFile ("too-many.svg");
        {
            juce::MemoryOutputStream svg;
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"9\" height=\"9\"/>";
            // The svg element and the rectangle already make two, and starting at 2 adds
            // mostElements - 1 groups. The total is mostElements + 1, the smallest number that has
            // to be refused.
            for (int i = 2; i <= SVGSourceFilter::mostElements; ++i)
                svg << "<g/>";
            svg << "</svg>";
            ASSERT_TRUE (tooMany.replaceWithData (svg.getData(), svg.getDataSize()));
        }
        // The wait cursor shows while the drawing is read (its refusal is logged then), and is
        // gone by the message.
        struct CursorWhenRefused : juce::Logger
        {
            CursorWhenRefused()             { juce::Logger::setCurrentLogger (this); }
            ~CursorWhenRefused() override   { juce::Logger::setCurrentLogger (previous); }
            // Notes the depth of the wait cursor at the moment the refusal is logged, which is the
            // one point where the test can look in while the file is being read.
            void logMessage (const juce::String& message) override
            {
                if (message.contains ("elements, more than a drawing may have"))
                    nesting = ScopedWaitCursor::getNestingCount();
            }
            // Member initialisers run before the constructor's body, so this holds the former
            // logger and not the object itself, and the destructor can put it back.
            juce::Logger* previous = juce::Logger::getCurrentLogger();
            // Stays at -1 if the refusal is never logged, so the check for a value above 0 covers
            // that case too.
            int nesting = -1;
        } cursor;
        dialogs.clear();
        content().filesDropped ({ tooMany.getFullPathName() });
        EXPECT_GT (cursor.nesting, 0);
        EXPECT_EQ (ScopedWaitCursor::getNestingCount(), 0);
        // The first drawing is still there and the refused one added nothing.
        EXPECT_EQ (objectCount(), 1);
        EXPECT_EQ (messages(), juce::StringArray ("There was an error while loading the selected image.\n" + tooMany.getFullPathName()
                                                  + " was not loaded: it has more than 500000 elements, more than a drawing may have."));
    }

    //==============================================================================
    TEST_F (FileCommandsTest, SaveWritesTheImageTheDialogChoseAndRemembersTheChoice)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);

        struct Case { const char* name; int typeIndex; };
        // The second name has its extension in capitals, so writing must recognise the format
        // without regard to case.
        const Case cases[] = { { "result.png", 1 }, { "result.JPG", 0 } };
        for (const auto& c : cases)
        {
            const auto target = tempFile (c.name);
            saveDialog.path = target.getFullPathName();
            saveDialog.typeIndex = c.typeIndex;
            saveDialog.colour = juce::Colours::blue;
            // The dialog's blue picture is what gets written, not the opened photo, so the file
            // read back must be 40 by 30 and blue.
            ASSERT_TRUE (perform (CommandIds::save));
            ASSERT_TRUE (target.existsAsFile()) << c.name;

            std::unique_ptr<XImage> back;
            ImageFileInfo info;
            ASSERT_EQ (loadImageFile (target.getFullPathName(), back, &info), 0) << c.name;
            ASSERT_NE (back, nullptr);
            EXPECT_EQ (back->getWidth(), 40);
            EXPECT_EQ (back->getHeight(), 30);
            const auto pixel = back->getPixelAt (20, 15);
            // The limits are loose because JPEG is lossy: pure blue need not come back as exactly
            // 0 and 255.
            EXPECT_LT (pixel.getRed(), 30) << c.name;
            EXPECT_GT (pixel.getBlue(), 220) << c.name;
            // The metadata names the program.
            juce::MemoryBlock bytes;
            ASSERT_TRUE (target.loadFileAsData (bytes));
            // The raw bytes are searched, so the test does not depend on how either format stores
            // its metadata.
            const std::string_view needle ("Marvek Quillmont 3"), data (static_cast<const char*> (bytes.getData()), bytes.getSize());
            EXPECT_NE (data.find (needle), std::string_view::npos) << c.name;

            EXPECT_EQ (AppSettings::getString ("saveimage.filename"), target.getFullPathName());
            EXPECT_EQ (AppSettings::getString ("saveimage.directory"), target.getParentDirectory().getFullPathName());
            EXPECT_EQ (AppSettings::getInt ("saveimage.extension", -1), c.typeIndex);
            target.deleteFile();
        }
        EXPECT_TRUE (messages().isEmpty());

        // The next save proposes the stored name and type.
        saveDialog.confirm = false;
        perform (CommandIds::save);
        // Two saves in the loop and this cancelled one. The proposal is recorded before the
        // cancel, so it can still be compared.
        EXPECT_EQ (saveDialog.calls, 3);
        EXPECT_EQ (saveDialog.proposedName, tempFile ("result.JPG").getFullPathName());
        EXPECT_EQ (saveDialog.proposedIndex, 0);
        // No flag is set for a photo opened from inside the program. The next test shows bit 0 set
        // for one that came from the command line.
        EXPECT_EQ (saveDialog.sourceFlags, 0);
    }

    TEST_F (FileCommandsTest, ACommandLineImageProposesItsOwnPathAndAFailedWriteSaysSo)
    {
        open();
        const auto photo = writePhotoFile ("filecommands-cli.png", 20, 10);
        CommandLineFiles files (content());
        // The quotes around the path are part of the text and have to be taken off before the file
        // is looked for. The second argument says whether several files are being opened.
        ASSERT_TRUE (files.openFileFromCommandLine ("\"" + photo.getFullPathName() + "\"", false));
        ASSERT_EQ (objectCount(), 1);
        EXPECT_TRUE (variation().getObject (0)->isOpenedFromCommandLine());

        // The two settings are treated differently: the stored name gives way to the path of the
        // command-line image, while the stored type index 3 is still proposed.
        AppSettings::set ("saveimage.filename", "/elsewhere/ignored.png");
        AppSettings::set ("saveimage.extension", 3);
        // The folder does not exist, so the write fails after the dialog has been confirmed.
        saveDialog.path = "/no/such/folder/out.png";
        EXPECT_FALSE (content().saveWithExtension ({}));
        EXPECT_EQ (saveDialog.proposedName, photo.getFullPathName());
        EXPECT_EQ (saveDialog.proposedIndex, 3);
        EXPECT_EQ (saveDialog.sourceFlags & 1, 1);
        EXPECT_TRUE (messages().contains ("Saving failed."));
        // The choice is remembered even so.
        EXPECT_EQ (AppSettings::getString ("saveimage.filename"), "/no/such/folder/out.png");
    }

    TEST_F (FileCommandsTest, WithoutASaveDialogSaveSaysSoPlainly)
    {
        open();
        // Covers the fixture's scripted dialog with an empty service until the test ends. The cast
        // picks the constructor that takes a service pointer instead of the one taking a function.
        SaveDialogRunner::Scoped none (static_cast<SaveDialogRunner::ServiceType*> (nullptr));
        perform (CommandIds::save);
        ASSERT_EQ (messages().size(), 1);
        EXPECT_TRUE (messages()[0].contains ("no save dialog"));
        EXPECT_EQ (saveDialog.calls, 0);
    }

    TEST_F (FileCommandsTest, SavingAProjectRecordsItAmongTheRecentProjectsAndClearsTheChangeCount)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        {
            // The braces end the saver's life, and with it the step, before the history is asked
            // for steps.
            ProjectStateSaver step ("Change");
            variation().getObject (0)->setPosX (5.0f);
        }
        ASSERT_TRUE (ProjectLevelUndo::getInstance()->hasSteps());

        const auto target = tempFile ("work.prj");
        saveDialog.path = target.getFullPathName();
        // In the save side's list the six common types take the places 0 to 5, PSD files 6 and
        // projects 7.
        saveDialog.typeIndex = 7;
        ASSERT_TRUE (content().saveWithExtension (".prj"));
        EXPECT_EQ (saveDialog.proposedIndex, 7);     // the project entry of the save side's list
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (content().getProject()->getName(), "filecommands-work");
        EXPECT_EQ (window->getName(), "Quillmont 3 - filecommands-work");
        EXPECT_TRUE (AppSettings::getString ("LastUsedProjects").contains (target.getFullPathName()));
        // Saving settles the change count, so closing straight after it has nothing to ask about.
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->hasSteps());

        // Opened again it comes back with its object; the stored save name is forgotten.
        AppSettings::set ("saveimage.filename", "/x/y.png");
        content().openProject (target, true);
        EXPECT_EQ (objectCount(), 1);
        EXPECT_FLOAT_EQ (variation().getObject (0)->getX(), 5.0f);
        // The stored name belonged to the project that was open before. Were it kept, the next
        // save would propose another project's file.
        EXPECT_EQ (AppSettings::getString ("saveimage.filename"), "");
        target.deleteFile();
    }

    //==============================================================================
    TEST_F (FileCommandsTest, TheCloseQuestionAsksOnlyAboutChangedImageProjects)
    {
        open();
        // No image: nothing to ask.
        EXPECT_TRUE (content().askSaveChanges());
        // Opening directly through the content records no undo step, unlike the Load Image
        // command. The project therefore has an image but counts as unchanged.
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        // An image but no recorded step.
        EXPECT_TRUE (content().askSaveChanges());
        EXPECT_TRUE (dialogs.getCalls().empty());

        {
            ProjectStateSaver step ("Change");
            variation().getObject (0)->setPosX (3.0f);
        }
        struct Case { int answer; bool result; };
        // 0 is Cancel and stops the closing, 2 is No and lets it go on without a save. Yes, the
        // value 1, needs the save dialog and is tried further down.
        const Case cases[] = { { 0, false }, { 2, true } };
        for (const auto& c : cases)
        {
            dialogs.clear();
            dialogs.addAnswer (c.answer);
            EXPECT_EQ (content().askSaveChanges(), c.result) << c.answer;
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].message, "The current Project has been changed. Save it before closing?");
            EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::QuestionIcon);
        }

        // The window's close button asks the same question; Cancel keeps the window.
        dialogs.clear();
        dialogs.addAnswer (0);
        // The window is still visible afterwards because the queued 0 is Cancel. With No it would
        // be closed here, and the rest of the test needs it.
        window->closeButtonPressed();
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "The current Project has been changed. Save it before closing?");
        EXPECT_TRUE (window->isVisible());

        // Yes for a never-saved project: the save dialog with the project type; cancelling it
        // keeps the project open.
        dialogs.clear();
        dialogs.addAnswer (1);
        saveDialog.confirm = false;
        // Yes leads to the save dialog with the project type, place 7 of its list. Cancelling that
        // dialog counts as cancelling the question, so the answer is false and no work is lost.
        EXPECT_FALSE (content().askSaveChanges());
        EXPECT_EQ (saveDialog.calls, 1);
        EXPECT_EQ (saveDialog.proposedIndex, 7);

        // In plug-in mode closing never asks.
        dialogs.clear();
        // Placed last, since whatever runs after it runs in plug-in mode.
        AppFlags::pluginMode = true;
        EXPECT_TRUE (content().askSaveChanges());
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (FileCommandsTest, NewProjectStartsEmptyOrWithItsStartImage)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        // Kept for comparing addresses only. The project it points to is replaced by the next call
        // and must not be used through this pointer.
        auto* before = content().getProject();
        AppSettings::set ("saveimage.filename", "/x/y.png");

        // The second argument asks for the start image, a placeholder object without a picture. It
        // does not become an undo step, so the user cannot undo past the start of the project.
        ASSERT_TRUE (content().newProject (false, true));
        EXPECT_NE (content().getProject(), before);
        EXPECT_EQ (CurrentDocument::getProject(), content().getProject());
        ASSERT_EQ (objectCount(), 1);
        EXPECT_EQ (variation().getObject (0)->getName(), "New Image");
        EXPECT_TRUE (variation().getObject (0)->isEmptyImagePlaceholder());
        EXPECT_EQ (AppSettings::getString ("saveimage.filename"), "");
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());
        EXPECT_TRUE (messages().isEmpty());      // the empty start image leaves the canvas alone

        ASSERT_TRUE (content().newProject (false, false));
        EXPECT_EQ (objectCount(), 0);

        AppFlags::pluginMode = true;
        // The start image is asked for again, but plug-in mode leaves the project empty.
        ASSERT_TRUE (content().newProject (false, true));
        EXPECT_EQ (objectCount(), 0);
    }

    TEST_F (FileCommandsTest, AProjectThatCannotBeReadLeavesTheCurrentProjectAndLeavesTheRecentList)
    {
        open();
        content().getProject()->setName ("Kept");
        auto* before = content().getProject();
        const int objectsBefore = objectCount();
        auto bad = tempFile ("bad.prj");
        bad.replaceWithText ("<notaproject");
        auto good = tempFile ("good.prj");
        QuillContentComponent::getRecentProjects().clear();
        QuillContentComponent::getRecentProjects().addFile (bad);
        // This file is not written, only named. It just has to stay in the list, which shows that
        // the failed load removes the one entry and not the others.
        QuillContentComponent::getRecentProjects().addFile (good);
        QuillContentComponent::saveRecentProjects();

        for (int i = 0; i < 3; ++i)
            dialogs.addAnswer (1);   // whatever boxes the failed load shows
        dialogs.clear();
        for (int i = 0; i < 3; ++i)
            dialogs.addAnswer (1);
        content().openProject (bad, true);
        // Compared by address: the file has to be read successfully before the current project is
        // let go.
        EXPECT_EQ (content().getProject(), before) << "nothing is put aside for a file that cannot be read";
        EXPECT_EQ (objectCount(), objectsBefore);
        EXPECT_EQ (content().getProject()->getName(), "Kept");
        bool named = false;
        for (auto& call : dialogs.getCalls())
            named = named || call.message.contains ("bad.prj");
        EXPECT_TRUE (named) << "the message names the file";
        // The stored setting is checked and not just the list in memory, so the removal has to be
        // saved as well.
        EXPECT_FALSE (AppSettings::getString ("LastUsedProjects").contains (bad.getFullPathName()));
        EXPECT_TRUE (AppSettings::getString ("LastUsedProjects").contains (good.getFullPathName()));
    }

    //==============================================================================
    // A project whose picture file was replaced by something that is not an image (a text file,
    // a pipe, a device) opens with its object at the saved size and says so once, naming the file;
    // nothing blocks on the pipe or reads the device.
    TEST_F (FileCommandsTest, AProjectWhosePictureIsNoImageOpensAndNamesTheFileOnce)
    {
        open();
        const auto photo = writePhotoFile ("filecommands-replaced.png", 64, 48);
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        const auto target = tempFile ("replaced.prj");
        saveDialog.path = target.getFullPathName();
        saveDialog.typeIndex = 7;
        ASSERT_TRUE (content().saveWithExtension (".prj"));

        // Opens the project and returns how many boxes report the picture, counting only those
        // that carry both the text and the full path. Three answers are queued so that the boxes
        // are closed whatever their number; the count then shows one too many.
        auto openAndCount = [&]
        {
            dialogs.clear();
            for (int i = 0; i < 3; ++i)
                dialogs.addAnswer (1);
            content().openProject (target, true);
            int told = 0;
            for (const auto& call : dialogs.getCalls())
                if (call.message.contains ("Cannot load image.") && call.message.contains (photo.getFullPathName()))
                    ++told;
            return told;
        };

        EXPECT_EQ (openAndCount(), 0) << "a picture that loads is not mentioned";

        using Replace = std::function<void()>;
        // These files fail in different ways when read without a check. Opening a pipe that has no
        // writer blocks, and reading /dev/zero never comes to an end. Both have to be refused by
        // what kind of file they are, before their content is read.
        const std::pair<const char*, Replace> cases[] = {
            { "a text file", [&] { photo.replaceWithText ("root:x:0:0:root:/root:/bin/bash\n"); } },
            { "a pipe",      [&] { ASSERT_EQ (mkfifo (photo.getFullPathName().toRawUTF8(), 0600), 0); } },
            { "a device",    [&] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (photo, true)); } },
        };
        for (const auto& [what, replace] : cases)
        {
            SCOPED_TRACE (what);
            // The former file has to go first, as mkfifo() fails on a path that exists.
            photo.deleteFile();
            replace();
            EXPECT_EQ (openAndCount(), 1);
            ASSERT_EQ (objectCount(), 1);
            auto* object = dynamic_cast<Object2D*> (variation().getObject (0));
            ASSERT_NE (object, nullptr);
            auto* source = object->getImageSource();
            ASSERT_NE (source, nullptr);
            EXPECT_EQ (source->getImagePath(), photo.getFullPathName());
            // The size cannot come from the file any more. It is the 64 by 48 that the project
            // stored when the photo was still readable.
            EXPECT_EQ (source->getOriginalWidth(), 64);
            EXPECT_EQ (source->getOriginalHeight(), 48);
            const auto& call = dialogs.getCalls().back();
            EXPECT_EQ (call.icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (call.title, "Quillmont");
        }
        photo.deleteFile();
        target.deleteFile();
    }

    //==============================================================================
    TEST_F (FileCommandsTest, DropsOpenAProjectAloneOrAddTheImagesAmongOtherFiles)
    {
        open();
        const auto a = writePhotoFile ("filecommands-a.png", 10, 10);
        const auto b = writePhotoFile ("filecommands-b.png", 12, 12);
        auto brush = tempFile ("brushes.abr");
        brush.replaceWithText ("x");
        auto partial = tempFile ("partial.jp");     // names only part of a listed extension
        partial.replaceWithText ("x");
        // Only a path at this point; the project is written further down. In the mixed drop it
        // plays the project among other files.
        auto saved = tempFile ("dropped.prj");
        saveDialog.path = saved.getFullPathName();

        // Of the five paths the two images are added. The project is passed over because it is not
        // alone, the brush file and the partial extension because drops do not take them, and none
        // of this brings a message.
        content().filesDropped ({ a.getFullPathName(), saved.getFullPathName(), b.getFullPathName(), brush.getFullPathName(),
                                  partial.getFullPathName() });
        ASSERT_EQ (objectCount(), 2);
        juce::StringArray names { variation().getObject (0)->getName(), variation().getObject (1)->getName() };
        // Sorted first, so the test does not prescribe the order in which the dropped images are
        // added.
        names.sort (false);
        EXPECT_EQ (names, juce::StringArray ({ "filecommands-a", "filecommands-b" }));
        EXPECT_EQ (undoText(), "Add Objects from dropped Files");
        EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString (" / ");
        ASSERT_TRUE (content().saveProjectAs (saved.getFullPathName()));

        ASSERT_TRUE (content().newProject (false, false));
        EXPECT_EQ (objectCount(), 0);
        // Dropped alone, the same project path is opened instead of being passed over.
        content().filesDropped ({ saved.getFullPathName() });
        EXPECT_EQ (objectCount(), 2);
        EXPECT_EQ (content().getProject()->getFileName(), saved.getFullPathName());

        AppFlags::pluginMode = true;
        // In plug-in mode the drop does nothing: the count stays at the two objects of the opened
        // project.
        content().filesDropped ({ a.getFullPathName() });
        EXPECT_EQ (objectCount(), 2);
        saved.deleteFile();
    }

    TEST_F (FileCommandsTest, PasteAddsTheClipboardPictureAsAnImageObject)
    {
        open();
        InMemoryClipboard clipboard;
        ClipboardPlatform::Scoped installed (clipboard);
        // Asks for the command's state afresh on each call, because it depends on what the
        // clipboard holds at that moment.
        auto pasteActive = [this]
        {
            juce::ApplicationCommandInfo info (CommandIds::paste);
            content().getCommandInfo (CommandIds::paste, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        };
        EXPECT_FALSE (pasteActive()) << "nothing on the clipboard";
        // Paste can be called while its command is disabled. With an empty clipboard it has to do
        // nothing.
        content().pasteImage();
        EXPECT_EQ (objectCount(), 0);

        juce::Image picture (juce::Image::RGB, 16, 8, true);
        // Writes straight into the clipboard's memory block; false means that former content is
        // overwritten and not added to.
        juce::MemoryOutputStream png (clipboard.image, false);
        juce::PNGImageFormat().writeImageToStream (picture, png);
        // The block grows in larger steps than needed while it is written, and flushing trims it
        // to the real length. Without it the clipboard would hold bytes after the end of the PNG.
        png.flush();
        EXPECT_TRUE (pasteActive()) << "a picture on the clipboard";
        content().pasteImage();
        ASSERT_EQ (objectCount(), 1);
        auto* object = variation().getObject (0);
        EXPECT_EQ (object->getName(), "Clipboard Image");
        EXPECT_EQ (object->getSourcePixelSize(), juce::Point<int> (16, 8));
        EXPECT_FALSE (QuillContentComponent::hasNoImageToRender (object));
    }

    TEST_F (FileCommandsTest, CommandLineFilesIgnoreTheExtensionsCaseAndReloadWhatTheyOpenedBefore)
    {
        open();
        // The path is taken before the photo is written to it, because tempFile() deletes what it
        // finds.
        auto upper = tempFile ("HOLIDAY.PNG");
        writePhotoFile ("filecommands-HOLIDAY.PNG", 8, 8);
        CommandLineFiles files (content());

        // A path without a file and a file of an unlisted type are both refused with false, and
        // neither becomes an object.
        EXPECT_FALSE (files.openFileFromCommandLine ("/no/such/file.png", false));
        auto text = tempFile ("notes.txt");
        text.replaceWithText ("x");
        EXPECT_FALSE (files.openFileFromCommandLine (text.getFullPathName(), false));

        ASSERT_TRUE (files.openFileFromCommandLine (upper.getFullPathName(), false));
        ASSERT_EQ (objectCount(), 1);
        EXPECT_EQ (undoText(), "Add New Image");
        // Its preview is on its way (asked for once the queue was no longer blocked).
        {
            auto* manager = RenderManager::getInstance();
            // The render may have started already and left the queue, so the current item counts
            // as well as a waiting request.
            bool queued = manager->hasCurrentItem();
            for (const auto& request : manager->getQueuedRequests())
                queued = queued || request.callbacks == content().getViewport2D();
            EXPECT_TRUE (queued);
        }

        // The same file again reloads the object instead of adding another.
        ASSERT_TRUE (files.openFileFromCommandLine (upper.getFullPathName(), false));
        EXPECT_EQ (objectCount(), 1);

        // Several files are all added; pending texts are opened once.
        const auto a = writePhotoFile ("filecommands-p1.png", 8, 8);
        const auto b = writePhotoFile ("filecommands-p2.png", 8, 8);
        // One path is plain and one quoted, the two forms in which a command line brings them.
        files.addPendingFile (a.getFullPathName());
        files.addPendingFile ("\"" + b.getFullPathName() + "\"");
        EXPECT_TRUE (files.openPendingFiles());
        // One object from before and two from the pending list, which is emptied by the opening.
        // The second call therefore finds nothing to do and returns false.
        EXPECT_EQ (objectCount(), 3);
        EXPECT_TRUE (files.getPendingFiles().isEmpty());
        EXPECT_FALSE (files.openPendingFiles());
    }

    //==============================================================================
    TEST_F (FileCommandsTest, SavedImageInformationCarriesTheRealOffsetAndANewIdentifierEachTime)
    {
        open();
        auto* object = content().openImage (writePhotoFile ("filecommands-info.png", 30, 20).getFullPathName());
        ASSERT_NE (object, nullptr);
        // Filled twice from one object, so that the identifiers at the end can be compared: they
        // differ although nothing about the image has changed.
        ImageFileInfo first, second;
        object->fillSavedImageInfo (first);
        object->fillSavedImageInfo (second);

        EXPECT_TRUE (first.hasFlag (ImageFileInfo::dateTextValid));
        // The offset in minutes is turned into a sign and two padded numbers. An offset of -330
        // minutes gives "-", then 330 / 60 = 5 as "05" and 330 % 60 = 30, together "-05:30". The
        // sign is taken off before dividing, or both parts would carry it.
        const int offset = juce::Time::getCurrentTime().getUTCOffsetSeconds() / 60;
        const auto expectedOffset = juce::String (offset < 0 ? "-" : "+") + juce::String (std::abs (offset) / 60).paddedLeft ('0', 2)
                                    + ":" + juce::String (std::abs (offset) % 60).paddedLeft ('0', 2);
        EXPECT_TRUE (first.dateText.endsWith (expectedOffset)) << first.dateText;
        // Ten characters for the date, the T, eight for the time and six for the offset.
        EXPECT_EQ (first.dateText.length(), 25) << first.dateText;    // "2026-12-31T19:45:41+00:00"
        EXPECT_EQ (first.dateText[10], 'T');
        EXPECT_EQ (first.creatorTool, "Marvek Quillmont 3");
        EXPECT_EQ (first.mode, 0x10000);
        EXPECT_EQ (first.orientation, 1);
        EXPECT_EQ (first.colourMode, 3);
        EXPECT_EQ (first.width, 30);
        EXPECT_EQ (first.height, 20);
        EXPECT_TRUE (first.hasFlag (ImageFileInfo::resolutionUnitSet));
        // Both flags are asked for in one call, joined into a single mask.
        EXPECT_TRUE (first.hasFlag (ImageFileInfo::widthSet | ImageFileInfo::heightSet));
        EXPECT_EQ (first.profileToEmbed, nullptr);     // no profile: the source's fields stay
        EXPECT_EQ (first.documentId.length(), 32);
        EXPECT_NE (first.documentId, second.documentId);
    }
}

#include "graph/GraphManager.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/GraphXmlTestSupport.h"
#include "styledb/IStyleFactoryProvider.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "tests/kit/TestSupport.h"

namespace quill::test
{
    namespace
    {
        /** A style database holding one built-in style "Inverted" for the tests' clicks. */
        struct StyleClickTest : FileCommandsTest
        {
            // Registers the filter class before a style uses it. The 2 in the registration and the
            // 2 handed to addBuiltInFilter() have to agree, because that number leads from the
            // style to its class. The database is thrown away first, so it starts without styles
            // from earlier tests.
            StyleClickTest()
            {
                static const FilterClassRegistration classes[] = { { 2, "InvertTransFilter", makeStyleFilter<StyleInvert> } };
                registerFilterClasses (classes, 1);
                StyleDB::deleteInstance();
                auto& db = *StyleDB::getInstance();
                auto thumbnail = std::make_unique<XImage> (40, 30, false);
                style = db.addBuiltInFilter ("Inverted", "about it", 2, thumbnail.get(), db.addCategory (nullptr, "Photo", nullptr), juce::Uuid());
            }

            ~StyleClickTest() override
            {
                // Taken down in the reverse order of use: the window first, then the database
                // whose styles it may be showing, then the class those styles are made from. The
                // base destructor clears the window again, which does nothing by then.
                window = nullptr;
                StyleDB::deleteInstance();
                unregisterFilterClass (2);
            }

            struct Entry : IStyleFactoryProvider
            {
                // Borrowed from the database and not owned. It has to be set before the entry is
                // clicked, since getStyleFactory() uses it without a check.
                StyleDBItem* item = nullptr;
                std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override  { return item->createStyleFactory(); }
            };

            StyleDBItem* style = nullptr;
        };
    }

    // Applies the same style once for each combination of keys, reads the undo caption, the layers
    // and the filters, and undoes it, so that each row starts from the same object.
    TEST_F (StyleClickTest, EachModifierPlacesTheStyleInItsOwnNamedStep)
    {
        ASSERT_NE (style, nullptr);
        open();
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        Entry entry;
        entry.item = style;

        using M = juce::ModifierKeys;
        struct Case { int modifiers; const char* caption; int layersAdded; };
        // Shift adds a layer, Alt adds to the active one, and Ctrl changes the meaning only when
        // it is pressed alone. Alt with Shift stands for nothing: the null caption marks the row
        // where neither a step nor a change may appear.
        const Case cases[] = {
            { 0, "Replace the entire style with Inverted", 0 },
            { M::ctrlModifier, "Replace the selected layer content with Inverted", 0 },
            { M::shiftModifier, "Add layer with Inverted", 1 },
            { M::shiftModifier | M::ctrlModifier, "Add layer with Inverted", 1 },
            { M::altModifier, "Add Inverted to the active layer", 0 },
            { M::altModifier | M::ctrlModifier, "Add Inverted to the active layer", 0 },
            { M::altModifier | M::shiftModifier, nullptr, 0 },
        };
        for (const auto& c : cases)
        {
            // Cleared for each row, so that canUndo() and the caption speak of this click alone.
            ProjectLevelUndo::getInstance()->clearHistory();
            auto* active = content().getActiveObject();
            ASSERT_NE (active, nullptr);
            // The count of the graph as it stands, not of the list the undo's restore built.
            active->rebuildLayers();
            const int layers = active->getNumLayers();
            const int filters = active->getGraphManager()->getNumFilters();
            content().applyStyleFromBrowser (nullptr, &entry, M (c.modifiers));

            // Asked for again, since applying a style is free to change which object is active.
            active = content().getActiveObject();
            if (c.caption == nullptr)
            {
                EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo()) << c.modifiers;
                EXPECT_EQ (active->getGraphManager()->getNumFilters(), filters);
                continue;
            }
            EXPECT_EQ (undoText(), c.caption) << c.modifiers;
            EXPECT_EQ (active->getNumLayers(), layers + c.layersAdded) << c.modifiers;
            EXPECT_TRUE (content().getLayerBrowser()->listsCurrentLayers()) << c.modifiers << ": the panel's rows are the new layers";
            // Undo puts the object back.
            ASSERT_TRUE (perform (CommandIds::undo));
            // Undo has put another project in place, so the pointer from before it is not used.
            // The filter count is what shows that the object is back as it was.
            EXPECT_EQ (content().getActiveObject()->getGraphManager()->getNumFilters(), filters) << c.modifiers;
        }

        // The legacy layout replaces the whole style whatever the keys.
        gui().setLayoutMode (StandardGUI::modeLegacy);
        ProjectLevelUndo::getInstance()->clearHistory();
        content().applyStyleFromBrowser (nullptr, &entry, M (M::shiftModifier));
        EXPECT_EQ (undoText(), "Replace the entire style with Inverted");
        gui().setLayoutMode (StandardGUI::modeAdvanced);

        // Clicks on the painting tab do nothing.
        ProjectLevelUndo::getInstance()->clearHistory();
        gui().getEditorTabs().setCurrentTab (EditorTab::batchProcessing);
        // A click without keys would replace the style on Compositing. On this tab it leaves no
        // step behind.
        content().applyStyleFromBrowser (nullptr, &entry, M());
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());
    }

    // Drops on the main viewer: files are opened as dropped files, a style goes onto the object
    // it was dropped on, which becomes the active one.
    TEST_F (StyleClickTest, DropsOnTheMainViewerReachTheContent)
    {
        ASSERT_NE (style, nullptr);
        open();
        // Dropping on the viewport itself tests the whole way from the viewer to the content, not
        // just the content's own method.
        auto* viewport = content().getViewportFrame()->getViewport();
        ASSERT_NE (viewport, nullptr);
        viewport->filesDropped ({ writePhotoFile ("filecommands-v1.png", 10, 10).getFullPathName(),
                                  writePhotoFile ("filecommands-v2.png", 12, 12).getFullPathName() }, 5, 5);
        ASSERT_EQ (objectCount(), 2);
        EXPECT_EQ (undoText(), "Add Objects from dropped Files");

        // Takes whichever of the two objects is not active, so that becoming active through the
        // drop can be seen.
        auto* target = variation().getObject (0) == content().getActiveObject() ? variation().getObject (1) : variation().getObject (0);
        const int filters = target->getGraphManager()->getNumFilters();
        Entry entry;
        entry.item = style;
        content().applyDroppedStyle (target, &entry);
        EXPECT_EQ (content().getActiveObject(), target);
        EXPECT_EQ (undoText(), "Replace the entire style with Inverted");
        // Only a difference is asked for, as the number of filters depends on how the style is
        // built.
        EXPECT_NE (target->getGraphManager()->getNumFilters(), filters);
    }

    TEST_F (StyleClickTest, TheStyleBrowsersDoubleClickAppliesAndASingleClickDoesNothing)
    {
        ASSERT_NE (style, nullptr);
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        Entry entry;
        entry.item = style;
        // Called through the interface that the browsers use, so the test covers the content's
        // role as their listener.
        StyleBrowserCallbacks& callbacks = content();

        ProjectLevelUndo::getInstance()->clearHistory();
        callbacks.styleClicked (nullptr, &entry);
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());
        callbacks.styleDoubleClicked (nullptr, &entry, nullptr);
        EXPECT_EQ (undoText(), "Replace the entire style with Inverted");
    }

    TEST_F (StyleClickTest, TheSimpleLayoutRefusesAStyleForAnObjectWithoutAnImage)
    {
        ASSERT_NE (style, nullptr);
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_TRUE (content().isSimpleLayout());
        // The start image gives an active object that has no picture yet, which is the case to be
        // refused. Without an active object the test would show something else, hence the
        // assertion after it.
        ASSERT_TRUE (content().newProject (false, true));
        ASSERT_NE (content().getActiveObject(), nullptr);
        // Made once and used for both attempts: a refusal leaves the factory usable.
        auto factory = style->createStyleFactory();

        content().applyStyle (factory.get());
        ASSERT_EQ (messages().size(), 1) << messages().joinIntoString (" / ");
        EXPECT_EQ (messages()[0], "There is no image to render. Please load an image first.");
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());

        // With an image the style is applied as one step.
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        ProjectLevelUndo::getInstance()->clearHistory();
        content().applyStyle (factory.get());
        // Still the one message from the first attempt, so the second was applied without a word.
        EXPECT_EQ (messages().size(), 1);
        EXPECT_EQ (undoText(), "Replace the entire style with Inverted");
        EXPECT_EQ (content().getActiveObject()->getAppliedPresetOrStyleId(), style->getUuid());
    }

    //==============================================================================
    TEST_F (FileCommandsTest, TheSimpleLayoutOpensAPictureWithItsEmbeddedProfileAfterCheckingIt)
    {
        // The check before the project is put aside decodes the picture; what the new object
        // loads is that picture, with the profile the file embeds.
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_TRUE (content().isSimpleLayout());

        const auto bytes = IccProfiles::makeRGB ("Quill Opened RGB");
        XImage picture (40, 30, true);
        ImageFileInfo toEmbed;
        // Built from the same bytes that the file will embed, so the description read back at the
        // end has to come out of the file. Saving returns 0 when it worked.
        toEmbed.profileToEmbed = CMM::ICCProfileImpl::createFromData (bytes.getData(), bytes.getSize());
        const auto file = testTempFolder().getChildFile ("filecommands-profiled.png");
        ASSERT_EQ (saveImageFile (&picture, file.getFullPathName(), &toEmbed), 0);

        auto* object = content().openImage (file.getFullPathName());
        ASSERT_NE (object, nullptr);
        auto* source = object->getSourceFilter();
        ASSERT_NE (source, nullptr);
        // The picture is decoded once for the check and handed on. A profile lost on that way
        // would show here as null or with another description.
        auto* profile = source->getInputProfile();
        ASSERT_NE (profile, nullptr);
        EXPECT_TRUE (profile->hasIccInformation());
        EXPECT_EQ (profile->getDescription(), juce::String ("Quill Opened RGB"));
    }

    //==============================================================================
    TEST_F (FileCommandsTest, TheSimpleLayoutFitsTheCanvasToTheActiveImageAndTheStandardOneBringsTheCompositionBack)
    {
        open();
        auto* big = content().openImage (writePhotoFile ("filecommands-big.png", 64, 48).getFullPathName());
        ASSERT_NE (big, nullptr);
        auto& canvas = content().getProject()->getCanvasSetup();
        // The canvas size as the standard layout composed it. Both switches below are measured
        // against this copy, because canvas itself changes with the layout.
        const juce::Point<int> composed (canvas.getWidth(), canvas.getHeight());

        // One object: the canvas stays as it is both ways.
        content().showSimpleLayout();
        ASSERT_TRUE (content().isSimpleLayout());
        EXPECT_EQ (juce::Point<int> (canvas.getWidth(), canvas.getHeight()), composed);
        content().showStandardLayout();
        ASSERT_FALSE (content().isSimpleLayout());
        EXPECT_EQ (juce::Point<int> (canvas.getWidth(), canvas.getHeight()), composed);

        auto* small = content().openImage (writePhotoFile ("filecommands-small.png", 20, 10).getFullPathName());
        ASSERT_NE (small, nullptr);
        // Moved away from where loading put it, so that a position lost in the switch cannot pass
        // for a restored one.
        big->setPosX (7.0f);
        big->setPosY (-3.0f);
        // The simple layout fits the canvas to the active object, so the choice made here gives 20
        // by 10 and not 64 by 48.
        content().setActiveObject (small);

        content().showSimpleLayout();
        EXPECT_EQ (juce::Point<int> (canvas.getWidth(), canvas.getHeight()), juce::Point<int> (20, 10));
        // There is one viewport frame, and it moves from layout to layout. Being a child of the
        // shown layout proves that it was handed over, which is checked again on the way back.
        EXPECT_TRUE (content().getSimpleGUI()->isParentOf (content().getViewportFrame()));

        auto* standard = content().getStandardGUI();
        content().showStandardLayout();
        EXPECT_EQ (content().getStandardGUI(), standard);     // the same layout comes back
        EXPECT_EQ (juce::Point<int> (canvas.getWidth(), canvas.getHeight()), composed);
        EXPECT_FLOAT_EQ (big->getX(), 7.0f);
        EXPECT_FLOAT_EQ (big->getY(), -3.0f);
        EXPECT_TRUE (standard->isVisible());
        EXPECT_TRUE (standard->isParentOf (content().getViewportFrame()));

        // Asking for the layout that is shown changes nothing.
        content().showStandardLayout();
        EXPECT_EQ (content().getStandardGUI(), standard);
        EXPECT_EQ (content().getLayoutMode(), QuillContentComponent::LayoutMode::standard);
    }
}

#include "document/DocumentAlphaMap.h"

namespace quill::test
{
    // Puts an automatic mask on a layer while the simple layout is shown and then leaves that
    // layout. An untouched mask is taken away again, one whose strength was set stays.
    TEST_F (FileCommandsTest, MasksAddedInTheSimpleLayoutGoUnlessTheUserChangedThem)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("filecommands-m1.png", 30, 20).getFullPathName()), nullptr);
        auto* active = content().openImage (writePhotoFile ("filecommands-m2.png", 20, 10).getFullPathName());
        ASSERT_NE (active, nullptr);
        ASSERT_GE (active->getNumLayers(), 1);

        struct Case { bool changed; bool kept; };
        for (const Case c : { Case { false, false }, Case { true, true } })
        {
            content().showSimpleLayout();
            ASSERT_TRUE (content().isSimpleLayout());
            auto map = DocumentAlphaMap::createMap();
            map->setSourceKind (AlphaMap::automatic);
            // Setting the strength makes the mask count as the user's own, and that is the one
            // difference between the two passes.
            if (c.changed)
                map->getProperty (DocumentAlphaMap::strength)->asIntProperty()->setValue (50);
            auto* layer = active->getLayer (0);
            layer->setAlphaMap (map.get());

            content().showStandardLayout();
            ASSERT_FALSE (content().isSimpleLayout());
            EXPECT_EQ (active->getLayer (0)->getAlphaMap() != nullptr, c.kept) << c.changed;
            // The mask that was kept would otherwise still be there when the layout is entered
            // again.
            active->getLayer (0)->setAlphaMap (nullptr);
        }
    }
}

namespace quill::test
{
    namespace
    {
        /** A PSD importer and exporter that record their calls; the import makes one image object. */
        struct ScriptedPsdFiles : IPsdFiles
        {
            // Records the request and adds one object named "Layer 1" to the current variation. A
            // result other than 0 returns before anything is added, as a cancelled or failed
            // import would.
            int importFile (const juce::String& path, bool addAsNew, juce::Array<Object*>& imported) override
            {
                importedPath = path;
                importedAsNew = addAsNew;
                if (importResult != 0)
                    return importResult;
                auto* project = CurrentDocument::getProject();
                Object::Ptr layer (new Object2D());
                layer->declarePropertiesNow();
                layer->setName ("Layer 1");
                project->getCurrentVariation()->addObject (layer.get());
                // The array takes plain pointers, and the local Ptr ends with this method. The
                // object lives on because the variation has it, so it has to be added there first.
                imported.add (layer.get());
                return 0;
            }

            int exportFile (const PsdExportRequest& request) override
            {
                exported = request.path;
                extraFlag = request.extraFlag;
                // A request without an image is recorded as width 0 and not dereferenced.
                exportedWidth = request.image != nullptr ? request.image->getWidth() : 0;
                return exportResult;
            }

            int importResult = 0, exportResult = 0;
            juce::String importedPath, exported;
            bool importedAsNew = false, extraFlag = false;
            int exportedWidth = 0;
        };
    }

    TEST_F (FileCommandsTest, PsdFilesGoThroughTheInstalledImporterAndExporter)
    {
        open();
        auto file = tempFile ("layers.psd");
        // The four characters are no complete PSD file. That is enough, since the scripted
        // importer does not read it.
        file.replaceWithText ("8BPS");
        // Without an importer the file cannot be loaded, and the user is told.
        EXPECT_EQ (content().openImage (file.getFullPathName(), true, "layers", nullptr, {}, 0), nullptr);
        EXPECT_EQ (messages(), juce::StringArray ("The selected file cannot be loaded. Please choose another file."));
        dialogs.clear();

        ScriptedPsdFiles psd;
        PsdFiles::Scoped installed (psd);
        auto* first = content().openImage (file.getFullPathName(), true, "layers", nullptr, {}, 0);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getName(), "Layer 1");
        EXPECT_EQ (psd.importedPath, file.getFullPathName());
        EXPECT_TRUE (psd.importedAsNew);
        EXPECT_EQ (QuillContentComponent::getRecentImages().getFile (0), file);

        // The importer's result decides the outcome: with anything but 0 no object comes back from
        // openImage().
        psd.importResult = 18;    // cancelled
        EXPECT_EQ (content().openImage (file.getFullPathName(), true, "layers", nullptr, {}, 0), nullptr);

        // A name in capitals still writes a PSD file, with the extra choice inverted.
        saveDialog.path = tempFile ("OUT.PSD").getFullPathName();
        ASSERT_TRUE (content().saveWithExtension ({}));
        EXPECT_EQ (psd.exported, saveDialog.path);
        EXPECT_TRUE (psd.extraFlag);
        // The width of the picture made by the scripted save dialog, so it is the dialog's image
        // that reaches the exporter.
        EXPECT_EQ (psd.exportedWidth, 40);

        psd.exportResult = 1;
        EXPECT_FALSE (content().saveWithExtension ({}));
        EXPECT_TRUE (messages().contains ("Saving failed."));
    }

    TEST_F (FileCommandsTest, ACommandLineImageBesideOtherImagesOffersANewProjectOrAdding)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("filecommands-open.png", 10, 10).getFullPathName()), nullptr);
        const auto next = writePhotoFile ("filecommands-next.png", 12, 12);
        CommandLineFiles files (content());

        // Cancel: nothing more happens.
        dialogs.addAnswer (0);
        // True although the user cancelled: the file has been dealt with and must not be reported
        // as unreadable.
        EXPECT_TRUE (files.openFileFromCommandLine (next.getFullPathName(), false));
        EXPECT_EQ (objectCount(), 1);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].kind, Kind::window);

        // OK with the preselected first option: a new project named after the file, holding it.
        dialogs.addAnswer (1);
        EXPECT_TRUE (files.openFileFromCommandLine (next.getFullPathName(), false));
        // One object and not two: the image has gone into a new project instead of joining the
        // open one.
        ASSERT_EQ (objectCount(), 1);
        EXPECT_EQ (variation().getObject (0)->getFilePath(), next.getFullPathName());
        EXPECT_EQ (content().getProject()->getName(), "filecommands-next");

        // With several files nothing is asked: the image is added.
        dialogs.clear();
        // The true tells that several files are being opened. Asking about each of them would stop
        // the series, so the image is added unasked.
        EXPECT_TRUE (files.openFileFromCommandLine (writePhotoFile ("filecommands-third.png", 8, 8).getFullPathName(), true));
        EXPECT_EQ (objectCount(), 2);
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (FileCommandsTest, LoadImageOpensAProjectFileAndRecordsIt)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        const auto saved = tempFile ("chosen.prj");
        ASSERT_TRUE (content().saveProjectAs (saved.getFullPathName()));
        // Saving may have entered the project in the list. Emptying it makes sure that the entry
        // found at the end comes from loading.
        QuillContentComponent::getRecentProjects().clear();
        ASSERT_TRUE (content().newProject (false, false));

        dialogs.addAnswer (pick (saved));
        EXPECT_TRUE (content().loadImage());
        EXPECT_EQ (objectCount(), 1);
        EXPECT_EQ (content().getProject()->getFileName(), saved.getFullPathName());
        EXPECT_EQ (QuillContentComponent::getRecentProjects().getFile (0), saved);
        saved.deleteFile();
    }
}

#include "foundation/cmm/ColorManager.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, AskingForTheSourceProfileOfASourceWithoutOneIsAFailedSave)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto* cmm = CMM::ColorManager::getInstance();
        // Colour management is switched for the whole process, so its state is noted here and put
        // back at the end. The checks in between are expectations, which do not leave the test
        // early and skip that.
        const bool wasEnabled = cmm->isEnabled();
        cmm->setEnabled (true);

        const auto target = tempFile ("profiled.png");
        saveDialog.path = target.getFullPathName();
        // The photo embeds no profile, so this wish cannot be met. The save has to fail before a
        // file is made, and not fall back to another profile unnoticed.
        saveDialog.options.useSourceProfile = true;
        EXPECT_FALSE (content().saveWithExtension ({}));
        EXPECT_FALSE (target.existsAsFile());
        EXPECT_TRUE (messages().contains ("Saving failed."));

        // Without that wish the file is written.
        saveDialog.options.useSourceProfile = false;
        EXPECT_TRUE (content().saveWithExtension ({}));
        EXPECT_TRUE (target.existsAsFile());
        cmm->setEnabled (wasEnabled);
        target.deleteFile();
    }
}

#include "document/ObjectResizing.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, TheResizeQuestionGetsItsModeBitsAndARefusalUndoesTheLoad)
    {
        open();
        // Copies of the requests, because the dialog gets each one by reference and it may be gone
        // when the test reads it.
        std::vector<ObjectResizeRequest> asked;
        bool accept = true;
        ObjectResizeDialog::Scoped dialog (std::function<bool (ObjectResizeRequest&)> ([&] (ObjectResizeRequest& r)
        {
            asked.push_back (r);
            return accept;
        }));

        // Load Image: bits 1 and 2; a command-line file adds bit 4, handed on inverted.
        dialogs.addAnswer (pick (writePhotoFile ("filecommands-r1.png", 16, 16)));
        // The question is put after the file has been chosen and read, so the chooser's answer is
        // the only one to queue here.
        ASSERT_TRUE (content().loadImage());
        ASSERT_EQ (asked.size(), 1u);
        EXPECT_TRUE (asked[0].option);
        EXPECT_TRUE (asked[0].lastArgument);
        EXPECT_EQ (objectCount(), 1);

        CommandLineFiles files (content());
        ASSERT_TRUE (files.openFileFromCommandLine (writePhotoFile ("filecommands-r2.png", 16, 16).getFullPathName(), true));
        ASSERT_EQ (asked.size(), 2u);
        EXPECT_FALSE (asked[1].lastArgument);
        EXPECT_EQ (objectCount(), 2);

        // Declined: the whole load is undone.
        accept = false;
        dialogs.addAnswer (pick (writePhotoFile ("filecommands-r3.png", 16, 16)));
        content().loadImage();
        EXPECT_EQ (asked.size(), 3u);
        EXPECT_EQ (objectCount(), 2);
        // Two files make one question: asked has three entries before the drop and four at the end
        // of the test, with nothing asked in between. Declining takes both images out.
        content().filesDropped ({ writePhotoFile ("filecommands-r4.png", 8, 8).getFullPathName(),
                                  writePhotoFile ("filecommands-r5.png", 8, 8).getFullPathName() });
        EXPECT_EQ (objectCount(), 2);

        // With "resizecanvaswheninsert" off nothing is asked.
        AppSettings::set ("resizecanvaswheninsert", false);
        dialogs.addAnswer (pick (writePhotoFile ("filecommands-r6.png", 16, 16)));
        ASSERT_TRUE (content().loadImage());
        // Unchanged by this load, which adds its image without the question.
        EXPECT_EQ (asked.size(), 4u);
        EXPECT_EQ (objectCount(), 3);
    }
}

#include "styledb/StyleHistoryMgr.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, EveryConfirmedSaveAddsTheStyleToTheHistoryEvenWhenTheWriteFails)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto* history = StyleHistoryMgr::getInstance();
        ASSERT_NE (history, nullptr);
        // Loaded and installed before the first count, so that the differences below come from the
        // saves alone.
        history->loadHistory();
        history->installHistoryFolder (*StyleDB::getInstance());
        const int before = history->getEntries().size();

        saveDialog.path = tempFile ("history.png").getFullPathName();
        ASSERT_TRUE (content().saveWithExtension ({}));
        EXPECT_EQ (history->getEntries().size(), before + 1);

        saveDialog.path = "/no/such/folder/history.png";
        // The entry is made on the dialog's confirmation. A failed write raises the count too,
        // while the cancelled dialog further down does not.
        EXPECT_FALSE (content().saveWithExtension ({}));
        EXPECT_EQ (history->getEntries().size(), before + 2);

        saveDialog.confirm = false;
        EXPECT_FALSE (content().saveWithExtension ({}));
        EXPECT_EQ (history->getEntries().size(), before + 2);

        // The window goes first, then the history, whose folder is installed in the style
        // database, and the database last.
        window = nullptr;
        StyleHistoryMgr::resetForTesting();
        StyleDB::deleteInstance();
        tempFile ("history.png").deleteFile();
    }
}

namespace quill::test
{
    TEST_F (StyleClickTest, AReplaceThatFailsLeavesTheObjectAndTheHistoryAsTheyWere)
    {
        open();
        auto& db = *StyleDB::getInstance();
        auto thumbnail = std::make_unique<XImage> (40, 30, false);
        // A filter type that no class answers: its factory cannot make the style.
        auto* broken = db.addBuiltInFilter ("Broken", "", 977, thumbnail.get(), db.addCategory (nullptr, "Other", nullptr), juce::Uuid());
        ASSERT_NE (broken, nullptr);
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        ProjectLevelUndo::getInstance()->clearHistory();
        const int filters = object->getGraphManager()->getNumFilters();

        Entry entry;
        entry.item = broken;
        content().applyStyleFromBrowser (nullptr, &entry, juce::ModifierKeys());
        // The step is started before the style is made, so a failure must also take back what was
        // recorded. Otherwise the user would have an undo that changes nothing.
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());
        EXPECT_EQ (content().getActiveObject(), object);
        EXPECT_EQ (object->getGraphManager()->getNumFilters(), filters);
        EXPECT_TRUE (object->getAppliedPresetOrStyleId().isNull());
    }
}

namespace quill::test
{
    TEST_F (StyleClickTest, UpdateLastLoadedStyleHandsTheAppliedStyleToTheUpdateFlow)
    {
        open();
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        auto enabled = [this]
        {
            juce::ApplicationCommandInfo info (CommandIds::updateStyle);
            content().getCommandInfo (CommandIds::updateStyle, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        };

        // A default-made Uuid is a new random one. That makes it different from the style's own,
        // so finding it on the object later shows that it came from the flow.
        const juce::Uuid replacement;
        // The null Uuid serves as the sign that the flow has not been called.
        juce::Uuid seen (juce::Uuid::null());
        GraphManager* seenGraph = nullptr;
        StyleUpdateFlow::Scoped flow (std::function<bool (GenericFilter*, GraphManager*, const juce::Uuid&, juce::Uuid&)> (
            [&] (GenericFilter* result, GraphManager* graph, const juce::Uuid& applied, juce::Uuid& newId)
            {
                EXPECT_NE (result, nullptr);
                seen = applied;
                seenGraph = graph;
                newId = replacement;
                return true;
            }));

        // Nothing applied yet: nothing to update.
        EXPECT_FALSE (enabled());
        // The command counts as handled even while it is disabled, but without an applied style
        // the flow is not called and seen stays null.
        ASSERT_TRUE (perform (CommandIds::updateStyle));
        EXPECT_TRUE (seen.isNull());

        Entry entry;
        entry.item = style;
        content().applyStyleFromBrowser (nullptr, &entry, juce::ModifierKeys());
        ASSERT_EQ (object->getAppliedPresetOrStyleId(), style->getUuid());
        EXPECT_FALSE (enabled());   // a built-in filter is no style of the user's to update
        ASSERT_TRUE (perform (CommandIds::updateStyle));
        EXPECT_EQ (seen, style->getUuid());
        EXPECT_NE (seenGraph, nullptr);
        // The object has taken over the identifier that the flow returned, so a later update goes
        // to the new style.
        EXPECT_EQ (object->getAppliedPresetOrStyleId(), replacement);
    }
}

#include "app/mainwindow/PropertiesPageFilling.h"
#include "foundation/FileFinder.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "graph/Layer.h"
#include "graph/RenderTargetRegistry.h"

namespace quill::test
{
    namespace
    {
        /** An image object that takes no styles. */
        struct StyleRefusingImage : Object2D
        {
            bool canAcceptStyles() override     { return false; }
        };

        /** A page that keeps every list it was filled with. */
        struct RecordingPage : IPropertiesPage
        {
            // Stores a copy of each list, so a test can tell how often the page was filled and
            // compare the last filling with the ones before.
            void rebuildContainers (const juce::Array<PropertyHolderEntry>& holders) override  { fills.add (holders); }
            juce::Array<juce::Array<PropertyHolderEntry>> fills;
        };

        /** The target the message thread had registered when the last such filter was made. */
        struct SeenTarget { bool registered = false; int width = 0, height = 0; float scale = 0; };
        // Global because the filters that write it are made deep inside the command, where a test
        // cannot hand them anything. It has to be reset before each use.
        SeenTarget seenTarget;

        struct TargetRecordingInvert : StyleInvert
        {
            // Looks for the render target in the constructor, as that is the moment when a style
            // may ask for it. Later it has been released again.
            TargetRecordingInvert (const juce::String& name, const juce::String& description) : StyleInvert (name, description)
            {
                // Only the style the command makes: preview and thumbnail renders make theirs elsewhere.
                if (! juce::MessageManager::existsAndIsCurrentThread())
                    return;
                seenTarget = {};
                if (auto* target = ThreadRenderTargetRegistry::getInstance()->findForCurrentThread())
                {
                    seenTarget.registered = true;
                    target->getTargetSize (seenTarget.width, seenTarget.height);
                    seenTarget.scale = target->getScale();
                }
            }
        };

        /** What the page is to list for the object: itself, then per layer its filters and mask. */
        juce::Array<PropertyHolderEntry> expectedHolders (Object& object, bool withFlags)
        {
            juce::Array<PropertyHolderEntry> list { { &object, false } };
            for (int i = 0; i < object.getNumLayers(); ++i)
            {
                for (auto* filter : object.getLayer (i)->getFilters())
                    list.add ({ filter, withFlags });
                if (auto* map = object.getLayer (i)->getAlphaMap())
                    list.add ({ map, withFlags });
            }
            if (withFlags && list.size() == 1)
                list.getReference (0).flag = true;
            return list;
        }
    }

    // Runs the same clicks and the folder route on two objects that differ only in
    // canAcceptStyles(). The accepting one shows that the clicks would have worked, so a missing
    // step on the other means a refusal.
    TEST_F (StyleClickTest, AnObjectThatRefusesStylesTakesNoneFromTheBrowsersOrTheFolders)
    {
        ASSERT_NE (style, nullptr);
        open();
        auto* accepting = content().openImage (writePhotoFile().getFullPathName());
        auto* refusing = content().openImage (writePhotoFile ("filecommands-refusing.png").getFullPathName(), true, "Refusing", nullptr,
                                              [] { return Object::Ptr (new StyleRefusingImage()); });
        ASSERT_NE (accepting, nullptr);
        ASSERT_NE (dynamic_cast<StyleRefusingImage*> (refusing), nullptr);
        Entry entry;
        entry.item = style;
        auto factory = style->createStyleFactory();

        using M = juce::ModifierKeys;
        struct Case { Object* active; bool takes; };
        for (const Case c : { Case { refusing, false }, Case { accepting, true } })
        {
            content().setActiveObject (c.active);
            const int filters = c.active->getGraphManager()->getNumFilters();
            for (const int modifiers : { 0, (int) M::ctrlModifier, (int) M::shiftModifier, (int) M::altModifier })
            {
                // The steps are cleared but the styles are not undone, so on the accepting object
                // each click builds on the one before.
                ProjectLevelUndo::getInstance()->clearHistory();
                content().applyStyleFromBrowser (nullptr, &entry, M (modifiers));
                EXPECT_EQ (ProjectLevelUndo::getInstance()->canUndo(), c.takes) << modifiers;
            }
            ProjectLevelUndo::getInstance()->clearHistory();
            content().applyStyleFromFolder (factory.get(), {});
            EXPECT_EQ (ProjectLevelUndo::getInstance()->canUndo(), c.takes);
            if (! c.takes)
                EXPECT_EQ (c.active->getGraphManager()->getNumFilters(), filters);
        }
        EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString (" / ");
    }

    TEST_F (StyleClickTest, AFolderStyleIsMadeForThePreviewOfTheCanvasAsItIsNow)
    {
        ASSERT_NE (style, nullptr);
        // The fixture has already given the number 2 to the plain filter, so it has to be freed
        // before the recording one can take it. The fixture's destructor removes whichever is
        // registered.
        unregisterFilterClass (2);
        static const FilterClassRegistration recording[] = { { 2, "InvertTransFilter", makeStyleFilter<TargetRecordingInvert> } };
        ASSERT_EQ (registerFilterClasses (recording, 1), 0);
        // The setting is static and would override the scale of 0.5 used below. It is noted here
        // and put back in the last line.
        const bool forced = CanvasSetup::isPreviewScaleForced1to1();
        CanvasSetup::setPreviewScaleForced1to1 (false);

        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_TRUE (content().isSimpleLayout());
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        content().getProject()->getCanvasSetup().setSizeAndPreviewScale ({ 0, 0, 64, 48 }, 0.5f);
        auto factory = style->createStyleFactory();

        // Opening the image may already have made such a filter, so the record is cleared right
        // before the command.
        seenTarget = {};
        content().applyStyle (factory.get());
        EXPECT_EQ (undoText(), "Replace the entire style with Inverted");
        EXPECT_TRUE (seenTarget.registered);
        // The canvas of 64 by 48 at a preview scale of 0.5 gives 32 by 24. The target has to
        // follow the canvas as just changed, not the 0, 0 start or the size the photo had brought.
        EXPECT_EQ (seenTarget.width, 32);
        EXPECT_EQ (seenTarget.height, 24);
        EXPECT_FLOAT_EQ (seenTarget.scale, 0.5f);
        EXPECT_EQ (ThreadRenderTargetRegistry::getInstance()->findForCurrentThread(), nullptr) << "released with the step";
        CanvasSetup::setPreviewScaleForced1to1 (forced);
    }

    TEST_F (StyleClickTest, ThePropertiesPageListsTheObjectThenEachLayersFiltersAndMasks)
    {
        ASSERT_NE (style, nullptr);
        open();
        auto* object = content().openImage (writePhotoFile ("filecommands-page1.png", 30, 20).getFullPathName());
        ASSERT_NE (object, nullptr);
        ASSERT_NE (content().openImage (writePhotoFile ("filecommands-page2.png", 20, 10).getFullPathName()), nullptr);
        content().setActiveObject (object);
        RecordingPage page;

        // A plain image is shown alone, flagged when asked; nothing without an object or a page.
        fillPropertiesPage (nullptr, &page, true);
        fillPropertiesPage (object, nullptr, true);
        EXPECT_TRUE (page.fills.isEmpty());
        fillPropertiesPage (object, &page, true);
        ASSERT_EQ (page.fills.size(), 1);
        EXPECT_EQ (page.fills[0], (juce::Array<PropertyHolderEntry> { { object, true } }));

        Entry entry;
        entry.item = style;
        // Shift adds a layer, giving the two layers that the rest of the test works with.
        content().applyStyleFromBrowser (nullptr, &entry, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        object->rebuildLayers();
        ASSERT_EQ (object->getNumLayers(), 2);

        for (const bool withFlags : { true, false })
        {
            page.fills.clear();
            fillPropertiesPage (object, &page, withFlags);
            ASSERT_EQ (page.fills.size(), 1);
            EXPECT_EQ (page.fills[0], expectedHolders (*object, withFlags)) << withFlags;
            // Makes sure that the comparison was not between two lists holding nothing but the
            // object.
            EXPECT_GT (page.fills[0].size(), 1);
        }
        EXPECT_EQ (object->getLayer (0)->getAlphaMap(), nullptr) << "no layer had a mask, none was added";

        // One layer's mask gives the others an automatic one; the simple layout fills the
        // installed page, and a mask made for it that the user left alone goes with the layout.
        auto mine = DocumentAlphaMap::createMap();
        mine->setSourceKind (AlphaMap::automatic);
        mine->getProperty (DocumentAlphaMap::strength)->asIntProperty()->setValue (50);
        object->getLayer (1)->setAlphaMap (mine.get());
        juce::Thread::sleep (2);    // the user's mask is older than the switch
        page.fills.clear();
        {
            // The page is installed for the length of this block, so the simple layout fills it on
            // being shown and leaves it alone afterwards.
            PropertiesPageSlot::Scoped installed (page);
            content().showSimpleLayout();
            ASSERT_TRUE (content().isSimpleLayout());
            ASSERT_EQ (page.fills.size(), 1);
            auto* added = dynamic_cast<DocumentAlphaMap*> (object->getLayer (0)->getAlphaMap());
            ASSERT_NE (added, nullptr);
            EXPECT_TRUE (added->isUnchangedAutoMask());
            EXPECT_TRUE (object->getLayer (0)->getUseAlphaMap());
            EXPECT_EQ (page.fills[0], expectedHolders (*object, true));

            content().showStandardLayout();
        }
        // The mask made for the layout has gone with it, while the one the test put on layer 1 is
        // still the same object.
        EXPECT_EQ (object->getLayer (0)->getAlphaMap(), nullptr);
        EXPECT_EQ (object->getLayer (1)->getAlphaMap(), mine.get());

        // A folder style refills the page for the object it went on.
        PropertiesPageSlot::Scoped installed (page);
        content().showSimpleLayout();
        page.fills.clear();
        auto factory = style->createStyleFactory();
        content().applyStyle (factory.get());
        ASSERT_FALSE (page.fills.isEmpty());
        // The cast turns the object into the base that the page's entries point to, so that the
        // addresses compared are of the same kind.
        EXPECT_EQ (page.fills.getLast()[0].holder, static_cast<HasProperties*> (object));
    }

    //==============================================================================
    TEST_F (FileCommandsTest, TheSimpleLayoutKeepsItsGeometryAndTellsTheViewportWhichLayoutShows)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto* viewport = content().getViewportFrame()->getViewport();
        EXPECT_TRUE (viewport->isStandardLayout());

        content().showSimpleLayout();
        ASSERT_TRUE (content().isSimpleLayout());
        EXPECT_FALSE (viewport->isStandardLayout());
        auto* simple = content().getSimpleGUI();
        auto& container = simple->getSplitContainer();
        auto& split = container.getLayout();
        // Item 1 is the bar between the two parts. Its place as first built is the reference for
        // the dragging and for the moment of coming back.
        const int built = split.getItemCurrentPosition (1);
        struct Item { double minimum = 0, maximum = 0, preferred = 0; };
        // The limits of the three items are kept so that the layout can be put back to its first
        // state without building it anew.
        Item items[3];
        for (int i = 0; i < 3; ++i)
            split.getItemLayout (i, items[i].minimum, items[i].maximum, items[i].preferred);

        // The user drags the bar well to the left; leaving writes the geometry.
        split.setItemPosition (1, built - 150);
        // Setting the position moves the item but does not tell the container, which a real drag
        // does through the bar.
        container.layoutChanged (1);   // as the moved bar tells it
        const int dragged = split.getItemCurrentPosition (1);
        ASSERT_LT (dragged, built - 100) << "the bar moves freely between a quarter and three quarters";
        content().showStandardLayout();
        EXPECT_TRUE (viewport->isStandardLayout());
        for (const char* key : { "dummy.layout.0.valid", "dummy.layout.1.valid", "dummy.layout.2.valid" })
            EXPECT_TRUE (AppSettings::getBool (key, false)) << key;
        // The stored value is the bar's place in pixels, the same number that the layout reported
        // after the drag.
        EXPECT_EQ (AppSettings::getInt ("dummy.layout.1.position", -1), dragged);
        EXPECT_FALSE (AppSettings::getBool ("dummy.layout.splitter.collapsed", true));

        // Coming back, the stored geometry returns a second later.
        for (int i = 0; i < 3; ++i)
            split.setItemLayout (i, items[i].minimum, items[i].maximum, items[i].preferred);
        content().showSimpleLayout();
        container.resized();
        EXPECT_EQ (split.getItemCurrentPosition (1), built) << "not yet";
        // Lets the message loop run in slices of 100 ms, three seconds at most, and stops as soon
        // as the bar has moved.
        for (int i = 0; i < 30 && split.getItemCurrentPosition (1) != dragged; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (split.getItemCurrentPosition (1), dragged);
        // The property editor begins 5 pixels to the right of the bar's left edge, so the contents
        // have been laid out again and not just the bar.
        EXPECT_EQ (simple->getPropertyEditor().getX(), dragged + 5);
    }

    TEST_F (FileCommandsTest, OpeningOrStartingAProjectAsksAgainWhereMovedImagesAre)
    {
        open();
        auto saved = tempFile ("asks-again.prj");
        ASSERT_TRUE (content().saveProjectAs (saved.getFullPathName()));
        // A random name, so that nothing remembered about an earlier search can match it.
        const auto missing = "/nowhere/moved-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".png";

        int prompts = 0;
        // Counts from zero over the whole record on each call. The numbers expected below are
        // therefore totals since the last clear().
        auto countPrompts = [&]
        {
            prompts = 0;
            for (const auto& c : dialogs.getCalls())
                prompts += c.kind == Kind::dialog && c.title == "File not found" ? 1 : 0;
            return prompts;
        };
        auto loadMissing = [&]
        {
            // The user ticks "Don't display this dialog again" and gives up.
            ScriptedDialogService::Answer dontAsk;
            dontAsk.result = 1;
            // Runs while the prompt is up, so its component is the parent of the latest call. The
            // tick box is found by its text among the direct children, and its state is set
            // without a notification, as the prompt reads it on closing.
            dontAsk.action = [this]
            {
                if (auto* prompt = dialogs.getCalls().back().parent)
                    for (auto* child : prompt->getChildren())
                        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child); toggle != nullptr
                                && toggle->getButtonText() == "Don't display this dialog again")
                            toggle->setToggleState (true, juce::dontSendNotification);
            };
            dialogs.addAnswer (dontAsk);
            std::unique_ptr<XImage> image;
            // 1 is the failure: the user has given up and there is no image.
            EXPECT_EQ (loadImageFileByName (missing, image), 1);
        };

        const std::pair<const char*, std::function<void()>> cases[] {
            { "open", [&] { content().openProject (saved, false); } },
            { "new", [&] { ASSERT_TRUE (content().newProject (false, false)); } },
        };
        for (const auto& [name, replaceProject] : cases)
        {
            // The wish not to be asked outlives a test, so each case starts by forgetting it.
            FreeImageLoader::resetDontAskFlag();
            dialogs.clear();
            loadMissing();
            ASSERT_EQ (countPrompts(), 1) << name;
            loadMissing();
            EXPECT_EQ (countPrompts(), 1) << name << ": told not to ask";
            replaceProject();
            loadMissing();
            // The totals run 1, 1, 2: asked once, silent after the tick, and asked again because
            // the project was replaced.
            EXPECT_EQ (countPrompts(), 2) << name << ": asks again for the other project";
        }
        saved.deleteFile();
    }

    TEST_F (FileCommandsTest, FilesDroppedOnTheSimpleLayoutReplaceItsImage)
    {
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_TRUE (content().isSimpleLayout());
        ASSERT_NE (content().openImage (writePhotoFile ("filecommands-s0.png", 14, 14).getFullPathName()), nullptr);
        auto* viewport = content().getViewportFrame()->getViewport();
        const auto s1 = writePhotoFile ("filecommands-s1.png", 10, 10).getFullPathName();
        // Gives the object's name if there is exactly one, and otherwise the number of objects. A
        // failed comparison then shows at once whether the image was wrong or one was added.
        auto name = [this] { return objectCount() == 1 ? variation().getObject (0)->getName() : juce::String (objectCount()); };

        viewport->filesDropped ({ s1 }, 5, 5);
        EXPECT_EQ (name(), "filecommands-s1");
        EXPECT_EQ (content().getActiveObject(), variation().getObject (0));
        EXPECT_TRUE (content().isSimpleLayout());
        EXPECT_EQ (undoText(), "Add Objects from dropped Files");
        EXPECT_TRUE (messages().isEmpty()) << "the image opened directly was no change";

        // Now the image is a change and is asked about first; Cancel keeps it.
        const juce::StringArray twoImages { writePhotoFile ("filecommands-s2.png", 10, 10).getFullPathName(),
                                            writePhotoFile ("filecommands-s3.png", 12, 12).getFullPathName() };
        // No answer is queued, so the save question comes back as cancelled and the drop is given
        // up.
        viewport->filesDropped ({ twoImages[0] }, 5, 5);
        EXPECT_EQ (messages(), juce::StringArray ({ "The current Project has been changed. Save it before closing?" }));
        EXPECT_EQ (name(), "filecommands-s1");

        // The simple layout works on one image: each dropped image starts a new project, so the
        // last one stays, after one question.
        dialogs.clear();
        dialogs.addAnswer (2);      // do not save
        // The first image replaces the project after the question and the second replaces the
        // first. The 2 is used up by the first, so a second question would show in the message
        // count.
        viewport->filesDropped (twoImages, 5, 5);
        EXPECT_EQ (name(), "filecommands-s3");
        EXPECT_EQ (messages().size(), 1);

        // A project dropped alone is opened.
        auto saved = tempFile ("simple-dropped.prj");
        ASSERT_TRUE (content().saveProjectAs (saved.getFullPathName()));
        ASSERT_TRUE (content().newProject (false, false));
        viewport->filesDropped ({ saved.getFullPathName() }, 5, 5);
        EXPECT_EQ (content().getProject()->getFileName(), saved.getFullPathName());
        EXPECT_EQ (name(), "filecommands-s3");
        EXPECT_TRUE (content().isSimpleLayout());
        saved.deleteFile();
    }
}

namespace quill::test
{
    TEST_F (FileCommandsTest, AMovedRecentImageIsSearchedForAndGivingUpChangesNothing)
    {
        open();
        // A new random name on each run, so that the search cannot succeed through a file or an
        // answer from an earlier one.
        const auto stem = "filecommands-moved-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        auto movedTo = testTempFolder().getChildFile ("moved-images");
        movedTo.createDirectory();
        const auto there = writePhotoFile ("moved-images/" + stem + ".png", 16, 12);
        ASSERT_TRUE (there.existsAsFile());
        auto& recent = QuillContentComponent::getRecentImages();

        struct Case { bool findable; bool opened; };
        // The order counts: the search folder added for the second case stays with the shared
        // finder, so the case in which nothing can be found has to run first.
        for (const Case c : { Case { false, false }, Case { true, true } })
        {
            if (c.findable)
                FileFinder::getInstance()->addSearchFolder (movedTo.getFullPathName(), false);
            recent.clear();
            // The path names a folder that does not exist. The picture itself lies in the folder
            // prepared above, and only its file name links the two.
            recent.addFile (juce::File ("/nowhere-any-more/" + stem + ".png"));
            dialogs.clear();
            const int before = objectCount();

            EXPECT_EQ (content().openRecentImage (0), c.opened) << c.findable;
            EXPECT_EQ (objectCount(), before + (c.opened ? 1 : 0));
            int prompts = 0;
            for (const auto& call : dialogs.getCalls())
                prompts += call.kind == Kind::dialog && call.title == "File not found" ? 1 : 0;
            EXPECT_EQ (prompts, c.findable ? 0 : 1) << "the user is asked where it went only when it is nowhere";
            // The object carries the place where the picture was found and not the one from the
            // list.
            if (c.opened)
                EXPECT_EQ (content().getActiveObject()->getFilePath(), there.getFullPathName());
        }
        recent.clear();
    }
}

#include "document/AutoSaveMgr.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, ARecoveredAutosaveCountsAsAChangeWhenClosing)
    {
        // The manager is shared, so whatever an earlier test had recovered or timed is dropped
        // before the window is opened, and again at the end.
        AutoSaveMgr::resetForTesting();
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        EXPECT_TRUE (content().askSaveChanges()) << "an image but no step";
        EXPECT_TRUE (dialogs.getCalls().empty());

        auto& autosave = *AutoSaveMgr::getInstance();
        ASSERT_TRUE (autosave.writeAutosave());
        // Kept to compare the address: the recovery must put another project in place.
        const auto* written = content().getProject();
        dialogs.addAnswer (1);      // reload it
        ASSERT_TRUE (autosave.offerRecovery (true));
        EXPECT_NE (content().getProject(), written) << "the recovered project is the content's";
        ASSERT_EQ (objectCount(), 1);
        // With no step in the history the question below can only come from the recovered state,
        // which is the point of the test.
        ASSERT_FALSE (ProjectLevelUndo::getInstance()->hasSteps());

        dialogs.clear();
        dialogs.addAnswer (0);
        EXPECT_FALSE (content().askSaveChanges());
        EXPECT_EQ (messages(), juce::StringArray ({ "The current Project has been changed. Save it before closing?" }));

        // A second start hands over an image after 10 s; both ways of declining it end a step
        // that changed nothing, and that step's autosave write leaves the recovered work unsaved.
        juce::int64 clock = 1'000'000;
        // The function refers to the local variable, so moving the clock needs only an addition.
        // It must not be called once the test has ended, which the reset in the last line sees to.
        autosave.setClock ([&clock] { return clock; });
        const auto handed = writePhotoFile ("filecommands-handed-over.png", 12, 12);
        CommandLineFiles files (content());
        struct { const char* how; std::vector<int> answers; } declines[] = {
            { "the options' Cancel", { 0 } },
            { "a new project, then the save question's Cancel", { 1, 0 } } };
        for (auto& d : declines)
        {
            // In milliseconds, so 11 seconds pass in each round, more than the 10 mentioned above.
            clock += 11'000;
            dialogs.clear();
            for (auto a : d.answers)
                dialogs.addAnswer (a);
            // True in both cases: the handed-over file is dealt with although the user declined
            // it.
            EXPECT_TRUE (files.openFileFromCommandLine (handed.getFullPathName(), false)) << d.how;
            EXPECT_EQ (objectCount(), 1) << d.how;
            EXPECT_TRUE (autosave.getAutosaveFile().existsAsFile()) << d.how;
            EXPECT_TRUE (autosave.hasRecoveredUnsaved()) << d.how;

            dialogs.clear();
            dialogs.addAnswer (0);
            EXPECT_FALSE (content().askSaveChanges()) << "Ctrl+Q still asks after " << d.how;
            EXPECT_EQ (messages(), juce::StringArray ({ "The current Project has been changed. Save it before closing?" }));
        }
        autosave.removeAutosave();
        AutoSaveMgr::resetForTesting();
    }
}

#include "ui/viewports/DecoratedViewportFrame.h"
#include "tests/kit/TestSupport.h"

namespace quill::test
{
    // Before shows the unstyled work; after New Project that is not the old project's photo.
    TEST_F (FileCommandsTest, ANewProjectTakesTheOldPhotoOutOfTheBeforeView)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("filecommands-before.png", 40, 30).getFullPathName()), nullptr);
        auto& frame = *content().getViewportFrame();
        // Mode 0 brings up the Before viewport, which is fetched only after this. The last line
        // sets mode 3 again.
        frame.setCompareMode (0);
        auto* before = frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return before->getPreviewImageSize() != juce::Point<int>(); }, 5000));
        // A copy, because the viewport's own picture is replaced while the test still needs the
        // old one to compare with.
        const auto photo = before->copyPreviewImage();
        ASSERT_NE (photo, nullptr);

        ASSERT_TRUE (content().newProject (false, false));
        // The picture counts as the old photo if it has the same size and the same pixel in the
        // middle. No picture at all counts as gone.
        auto shownPhoto = [&]
        {
            const auto now = before->copyPreviewImage();
            return now != nullptr && now->getWidth() == photo->getWidth() && now->getHeight() == photo->getHeight()
                   && now->getPixelWord (photo->getWidth() / 2, photo->getHeight() / 2) == photo->getPixelWord (photo->getWidth() / 2, photo->getHeight() / 2);
        };
        // Waits for the photo to disappear, as the viewport is updated through the message loop
        // and may still show it right after the call.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! shownPhoto(); }, 3000));
        frame.setCompareMode (3);
    }
}

namespace quill::test
{
    namespace
    {
        /** The text of the label of that component name under the component, or empty. */
        juce::String labelText (juce::Component& parent, const juce::String& name)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == name)
                    return label->getText();
                if (auto text = labelText (*child, name); text.isNotEmpty())
                    return text;
            }
            return {};
        }
    }

    // A photo larger than the screen previews at the scale the viewport shows it at, whichever
    // way it is opened, and the status bar says so; the canvas, and with it the final render and
    // Save, keep the photo's full size.
    TEST_F (FileCommandsTest, EveryWayOfOpeningFitsThePreviewScaleToTheViewport)
    {
        open();
        const auto photo = writePhotoFile ("filecommands-large.png", 6000, 4000);
        auto* viewport = content().getViewport2D();
        ASSERT_NE (viewport, nullptr);
        const auto area = viewport->getContentArea();
        ASSERT_GT (area.getWidth(), 100);
        // The smaller ratio lets the whole photo fit. An area of 900 by 500, for example, gives
        // 0.15 for the width and 0.125 for the height, so 0.125. The assertion below makes sure
        // that the photo is really being shrunk.
        const float fitted = juce::jmin ((float) area.getWidth() / 6000.0f, (float) area.getHeight() / 4000.0f);
        ASSERT_LT (fitted, 0.3f);

        const auto project = tempFile ("large.prj");
        struct Way { const char* name; std::function<bool()> open; };
        // The order matters: the recent list relies on one of the earlier ways having entered the
        // photo, and the last way needs the project file that the first round writes.
        const Way ways[] = {
            { "Load Image", [&] { dialogs.addAnswer (pick (photo)); return perform (CommandIds::loadImage); } },
            { "command line", [&] { CommandLineFiles files (content()); return files.openFileFromCommandLine (photo.getFullPathName(), false); } },
            { "drop", [&] { content().filesDropped ({ photo.getFullPathName() }); return objectCount() == 1; } },
            { "recent list", [&] { return content().openRecentImage (0); } },
            { "project", [&] { content().openProject (project, true); return objectCount() == 1; } },
        };
        for (const auto& way : ways)
        {
            SCOPED_TRACE (way.name);
            ASSERT_TRUE (content().newProject (false, false));
            auto& before = content().getProject()->getCanvasSetup();
            // Starts at full scale, so that a fitted value afterwards comes from the opening and
            // is not left from the round before.
            before.setPreviewScale (1.0f);
            ASSERT_TRUE (way.open());
            ASSERT_EQ (objectCount(), 1);

            auto& canvas = content().getProject()->getCanvasSetup();
            EXPECT_EQ (canvas.getWidth(), 6000);
            EXPECT_EQ (canvas.getHeight(), 4000);
            // The fit to the viewport, or below it where the display's render budget caps it.
            EXPECT_GT (canvas.getPreviewScale(), 0.0f);
            // An upper limit with a small allowance for rounding, as the scale may lie below the
            // fit.
            EXPECT_LE (canvas.getPreviewScale(), fitted + 0.001f);
            content().getViewportFrame()->updateStatus (viewport);
            EXPECT_EQ (labelText (*content().getViewportFrame(), "previewscale"),
                       juce::String::formatted ("Preview scale: %2.2f", (double) canvas.getPreviewScale()));

            // Written once, in the first round, for the way that opens a project.
            if (! project.existsAsFile())
                ASSERT_TRUE (content().saveProjectAs (project.getFullPathName()));
        }
        project.deleteFile();
    }

    TEST_F (FileCommandsTest, AFileThatCannotBeReadLeavesTheProjectItWouldReplaceAsItWas)
    {
        open();
        auto* kept = content().openImage (writePhotoFile ("filecommands-kept.png", 30, 20).getFullPathName());
        ASSERT_NE (kept, nullptr);
        // In this layout an opened picture replaces the project, so a failed one could cost the
        // user the work. That is why the test runs here.
        content().showSimpleLayout();
        ASSERT_TRUE (content().isSimpleLayout());
        content().getProject()->setName ("Kept");
        // Compared by address after each attempt, which is stronger than comparing the content:
        // the project must not even be replaced by an equal one.
        auto* before = content().getProject();
        const auto undoBefore = undoText();

        // The hostile files a new user meets: a text named as a picture, a JPEG cut short, a
        // damaged PNG, an empty PSD file, a brush file and a drawing that draws nothing.
        auto text = tempFile ("notes.png");
        text.replaceWithText ("Shopping: milk, eggs.");
        auto cut = tempFile ("cut.jpg");
        {
            juce::Image picture (juce::Image::RGB, 64, 48, true);
            picture.clear ({ 0, 0, 32, 48 }, juce::Colours::teal);
            juce::MemoryOutputStream jpeg;
            juce::JPEGImageFormat().writeImageToStream (picture, jpeg);
            // Half the bytes: the header is there, and the picture data ends early.
            cut.replaceWithData (jpeg.getData(), jpeg.getDataSize() / 2);
        }
        // A PNG whose header reads well and whose pixel data is damaged.
        auto damaged = tempFile ("damaged.png");
        {
            juce::Image picture (juce::Image::RGB, 64, 48, true);
            picture.clear ({ 0, 0, 32, 48 }, juce::Colours::teal);
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (picture, png);
            juce::MemoryBlock bytes (png.getData(), png.getDataSize());
            // Spoils the second half but leaves the last 16 bytes, the checksum of the pixel data
            // and the 12 bytes of the end chunk. The file thus still looks complete from outside,
            // and the damage shows only on decoding.
            for (size_t i = bytes.getSize() / 2; i < bytes.getSize() - 16; ++i)
                bytes[i] = (char) 0x5a;
            damaged.replaceWithData (bytes.getData(), bytes.getSize());
        }
        auto psd = tempFile ("empty.psd");
        psd.create();
        auto brush = tempFile ("tips.abr");
        brush.replaceWithText ("8BIM");
        // A drawing that parses as SVG but draws nothing: its only picture is a PNG cut off
        // after the signature, which the drawing's reader leaves out.
        auto drawing = tempFile ("cut-picture.svg");
        drawing.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                                 "<image width=\"9\" height=\"9\" xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>");

        CommandLineFiles commandLine (content());
        struct Way { const char* name; std::function<void (const juce::File&)> open; };
        const Way ways[] = {
            { "Load Image", [&] (const juce::File&) { content().loadImage(); } },
            { "drop", [&] (const juce::File& f) { content().filesDropped ({ f.getFullPathName() }); } },
            { "recent image", [&] (const juce::File& f)
              {
                  // With the list emptied first, the file is certain to be entry 0.
                  QuillContentComponent::getRecentImages().clear();
                  QuillContentComponent::getRecentImages().addFile (f);
                  content().openRecentImage (0);
              } },
            { "second start", [&] (const juce::File& f) { commandLine.openFileFromCommandLine (f.getFullPathName(), false); } },
        };
        for (const auto& way : ways)
            for (const auto& file : { text, cut, damaged, psd, brush, drawing })
            {
                if (file == brush && (std::string_view (way.name) == "drop" || std::string_view (way.name) == "second start"))
                    continue;   // drops and the command line take no brush files at all
                dialogs.clear();
                // The chooser opens first, so its answer has to be queued ahead of the spare ones.
                if (std::string_view (way.name) == "Load Image")
                    dialogs.addAnswer (pick (file));
                // More answers than needed, so an unexpected box is closed and reported below
                // instead of changing the course of the test.
                for (int i = 0; i < 4; ++i)
                    dialogs.addAnswer (2);   // "No" to a save question, should one come
                way.open (file);
                const auto where = juce::String (way.name) + ", " + file.getFileName();
                EXPECT_EQ (content().getProject(), before) << where;
                ASSERT_EQ (objectCount(), 1) << where;
                EXPECT_EQ (variation().getObject (0), kept) << where;
                EXPECT_EQ (content().getProject()->getName(), "Kept") << where;
                EXPECT_EQ (undoText(), undoBefore) << where;
                // A save question would have the user decide about work that is not going to be
                // replaced. Its answer would even be harmless here, so its mere appearance is made
                // a failure.
                for (const auto& call : dialogs.getCalls())
                    if (call.kind == Kind::yesNoCancel || call.kind == Kind::yesNoCancelWithCheckBox)
                        ADD_FAILURE() << where << ": nothing is put aside, so nothing is asked: " << call.message;
                EXPECT_FALSE (messages().isEmpty()) << where << ": the user is told";
                if (file != psd)   // the PSD reader's own words say where it stopped
                    EXPECT_TRUE (messages().joinIntoString ("|").contains (file.getFullPathName() + " was not loaded: "))
                        << where << ": " << messages().joinIntoString ("|");
            }

        // A readable picture still replaces the project in this layout.
        dialogs.clear();
        // Answers the save question with No, so the old project can be let go.
        dialogs.addAnswer (2);
        auto* next = content().openImage (writePhotoFile ("filecommands-next.png", 20, 10).getFullPathName());
        ASSERT_NE (next, nullptr);
        EXPECT_NE (content().getProject(), before);
        ASSERT_EQ (objectCount(), 1);
        EXPECT_EQ (variation().getObject (0), next);
    }
}

#include "graph/RenderManager.h"
#include "ui/viewports/ViewportState.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, APhotoLargerThanThePreviewIsSavedAtItsOwnSizeAfterTheFinalRender)
    {
        // A 24-megapixel photo: the preview is smaller, the final render and the file are not.
        auto photo = tempFile ("big.jpg");
        {
            juce::Image picture (juce::Image::RGB, 6000, 4000, true);
            juce::Graphics g (picture);
            g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy, 6000, 4000, false));
            g.fillAll();
            // The stream is closed at the end of this block, so the JPEG is complete on disk
            // before it is opened.
            juce::FileOutputStream out (photo);
            juce::JPEGImageFormat().writeImageToStream (picture, out);
        }
        open();
        for (int i = 0; i < 4; ++i)
            dialogs.addAnswer (1);
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        auto& canvas = content().getProject()->getCanvasSetup();
        ASSERT_EQ (juce::Point<int> (canvas.getWidth(), canvas.getHeight()), juce::Point<int> (6000, 4000));
        auto* viewport = content().getViewport2D();
        content().renderPreview();
        // The render runs on while the message loop turns, so the wait is for the viewport's
        // status. The limit of a minute allows for slow machines and ends the test if no preview
        // comes.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return viewport->getRenderStatus() == ViewportState::previewFinished; }, 60000));

        // The scripted dialog answers with the image it was handed. With its own 40 by 30 picture
        // the size of the file would say nothing about the render.
        saveDialog.writeTheResult = true;
        const auto target = tempFile ("big-result.png");
        saveDialog.path = target.getFullPathName();
        saveDialog.typeIndex = 1;
        // On a display large enough to show the photo at full size the preview is no smaller, and
        // then there is nothing to tell apart here.
        if (canvas.getPreviewScale() < 1.0f)
        {
            // The preview is what there is: the dialog is handed it as such.
            saveDialog.confirm = false;
            perform (CommandIds::save);
            EXPECT_EQ (saveDialog.imageKind, 1);
            EXPECT_LT (saveDialog.handedSize.x, 6000);
            saveDialog.confirm = true;
        }

        dialogs.clear();
        dialogs.addAnswer (1);
        ASSERT_TRUE (content().startFinalRender());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return viewport->getRenderStatus() == ViewportState::finalFinished; }, 120000));
        ASSERT_TRUE (perform (CommandIds::save));
        // The kind goes from 1 for a preview to 2 for the final result, which is how the dialog
        // knows that the image has its full size.
        EXPECT_EQ (saveDialog.imageKind, 2) << "the full-size result is proposed";
        EXPECT_EQ (saveDialog.handedSize, juce::Point<int> (6000, 4000));
        std::unique_ptr<XImage> back;
        // The file is read back, since the size handed to the dialog does not prove what was
        // written.
        ASSERT_EQ (loadImageFile (target.getFullPathName(), back), 0);
        EXPECT_EQ (juce::Point<int> (back->getWidth(), back->getHeight()), juce::Point<int> (6000, 4000));
        target.deleteFile();
        photo.deleteFile();
    }
}

#include "document/ABRObject.h"
#include "graph/sources/ABRSourceFilter.h"
#include "tests/tools/AbrWriter.h"

namespace quill::test
{
    TEST_F (FileCommandsTest, LoadImageOpensABrushFileAsAnABRObjectThatAProjectKeeps)
    {
        open();
        auto brush = tempFile ("tips.abr");
        // Two brushes of different sizes, 30 by 20 and 16 by 16, written as real bytes, so the
        // file passes through the actual reader.
        const auto bytes = writeAbrV1V2 (2, { AbrBrush::sampled (30, 20, 1, false), AbrBrush::sampled (16, 16, 2, true) });
        ASSERT_TRUE (brush.replaceWithData (bytes.data(), bytes.size()));
        const auto before = objectCount();

        dialogs.addAnswer (pick (brush));
        for (int i = 0; i < 4; ++i)
            dialogs.addAnswer (2);   // "No" to a save question, should one come
        EXPECT_TRUE (content().loadImage());
        EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString (" / ");
        ASSERT_GT (objectCount(), 0);
        // The object loaded last stands at the end of the variation.
        auto* object = dynamic_cast<ABRObject*> (variation().getObject (objectCount() - 1));
        ASSERT_NE (object, nullptr) << before;
        EXPECT_EQ (object->getCategory(), 129);
        ASSERT_NE (object->getSourceFilter(), nullptr);
        EXPECT_NE (dynamic_cast<ABRSourceFilter*> (object->getSourceFilter()), nullptr);

        const auto saved = tempFile ("brushes.prj");
        ASSERT_TRUE (content().saveProjectAs (saved.getFullPathName()));
        ASSERT_TRUE (content().newProject (false, false));
        content().openProject (saved, true);
        bool found = false;
        for (int i = 0; i < objectCount(); ++i)
            if (auto* back = dynamic_cast<ABRObject*> (variation().getObject (i)))
                found = back->getFilePath() == brush.getFullPathName() && dynamic_cast<ABRSourceFilter*> (back->getSourceFilter()) != nullptr;
        EXPECT_TRUE (found);
        saved.deleteFile();
    }
}

namespace quill::test
{
    TEST_F (StyleClickTest, SaveCurrentStyleOpensTheSaveStyleDialogOnTheActiveObjectsGraph)
    {
        open();
        auto enabled = [this]
        {
            juce::ApplicationCommandInfo info (CommandIds::saveCurrentStyle);
            content().getCommandInfo (CommandIds::saveCurrentStyle, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        };
        auto* object = content().openImage (writePhotoFile().getFullPathName());
        ASSERT_NE (object, nullptr);
        EXPECT_TRUE (enabled());

        bool sawDialog = false;
        // The helper's answer checks the dialog against the graph given here and reports through
        // sawDialog. The flag is read after the command, as a dialog that never opened would leave
        // no failed check behind.
        dialogs.addAnswer (expectSaveStyleDialogOn (dialogs, object->getGraphManager(), sawDialog));
        ASSERT_TRUE (perform (CommandIds::saveCurrentStyle));
        EXPECT_TRUE (sawDialog);
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ (dialogs.getCalls().back().title, "Save Style");
    }
}

#include "ui/browsers/ObjectResizeDialogBox.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "app/mainwindow/CommandLineFiles.h"

namespace quill::test
{
    namespace
    {
        /** The real "Object resize" frame as the user meets it: what it offers, then one way out. */
        struct ResizeQuestion
        {
            // The four ways a user can leave the frame. For escape and closeButton no button
            // inside the dialog is pressed.
            enum Way { ok, cancelButton, escape, closeButton };

            // Filled while the frame is up and read after the command has returned, when the frame
            // is gone. If seen is still false, the other three mean nothing, so tests assert it
            // first.
            bool offersCancel = false, hasCloseButton = false, escapeLeftItOpen = false, seen = false;

            /** The dialog answer that runs the real frame and leaves it the way given. */
            ScriptedDialogService::Answer answer (Way way)
            {
                ScriptedDialogService::Answer a;
                a.showDialog = true;
                // The work is posted, so that it runs once the frame is up and its modal loop is
                // turning. The object is captured by pointer and has to live until the command has
                // returned.
                a.action = [this, way]
                {
                    juce::MessageManager::callAsync ([this, way] { act (way); });
                };
                return a;
            }

            /** Escape as the window system delivers it: to the focused part, up through its parents. */
            static void typeEscape (juce::Component& frame)
            {
                // Goes through the window's peer and not to the dialog directly, so a key handled
                // by the focused part or by the frame is covered as well.
                if (auto* peer = frame.getPeer())
                    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
                else
                    ADD_FAILURE() << "the frame is not on the desktop";
            }

            void act (Way way)
            {
                // Finds the frame as whatever is modal now and the dialog as its content. Both
                // casts may give null, and then the test is failed below.
                auto* frame = dynamic_cast<AlwaysOnTopModalFrame*> (juce::Component::getCurrentlyModalComponent());
                auto* dialog = frame != nullptr ? dynamic_cast<ObjectResizeDialogBox*> (frame->getContentComponent()) : nullptr;
                if (dialog == nullptr)
                {
                    ADD_FAILURE() << "no Object resize frame is modal";
                    // An unexpected modal frame is closed, since nothing else would end its loop
                    // and the test would hang.
                    if (frame != nullptr)
                        frame->exitModalState (0);
                    return;
                }
                seen = true;
                EXPECT_EQ (frame->getName(), "Object resize");
                offersCancel = dialog->getCancelButton().isShowing();
                hasCloseButton = frame->getCloseButton() != nullptr;

                // Escape is tried first whatever the way: without Cancel the frame stays.
                if (! offersCancel)
                {
                    // Done only without Cancel, because with it Escape would close the frame
                    // before the chosen way could be tried.
                    typeEscape (*frame);
                    escapeLeftItOpen = frame->isCurrentlyModal();
                }
                switch (way)
                {
                    case ok:            dialog->getOkButton().triggerClick(); break;
                    case cancelButton:  dialog->getCancelButton().triggerClick(); break;
                    case escape:        typeEscape (*frame); break;
                    case closeButton:   frame->closeButtonPressed(); break;
                }
                // A click reaches its listener off this call: the loop ends after it.
            }
        };

        struct ResizeQuestionTest : FileCommandsTest
        {
            // Constructed after the members of the base fixture, so it is released before the
            // scripted dialog service is.
            ScopedObjectResizeDialog realDialog;   // as start-up installs it
        };
    }

    TEST_F (ResizeQuestionTest, FromTheCommandLineTheQuestionOffersOkOnly)
    {
        open();
        ResizeQuestion question;
        dialogs.addAnswer (question.answer (ResizeQuestion::ok));
        CommandLineFiles files (content());
        // The true stands for several files at once. Declining is not offered then, so the image
        // stays in the project.
        ASSERT_TRUE (files.openFileFromCommandLine (writePhotoFile ("resize-q-cmd.png", 30, 20).getFullPathName(), true));
        ASSERT_TRUE (question.seen);
        EXPECT_FALSE (question.offersCancel);
        EXPECT_FALSE (question.hasCloseButton);
        EXPECT_TRUE (question.escapeLeftItOpen);
        EXPECT_EQ (objectCount(), 1);
    }

    TEST_F (ResizeQuestionTest, LoadImageADropAndRecentImagesOfferEveryWayOutAndADeclineLeavesTheProject)
    {
        open();
        auto first = writePhotoFile ("resize-q-first.png", 40, 30);
        // Two answers in the order of their use: the file for the chooser, then the way out of the
        // resize question.
        dialogs.addAnswer (pick (first));
        ResizeQuestion accepted;
        dialogs.addAnswer (accepted.answer (ResizeQuestion::ok));
        ASSERT_TRUE (content().loadImage());
        ASSERT_TRUE (accepted.seen);
        EXPECT_TRUE (accepted.offersCancel);
        EXPECT_TRUE (accepted.hasCloseButton);
        ASSERT_EQ (objectCount(), 1);

        const auto stepsBefore = undoText();
        // Taken before the loop, as all the declined cases have to lead back to this same state.
        const int canvasWidth = content().getProject()->getCanvasSetup().getWidth();
        // The undo puts back a copy of the project: the objects are known by their identifiers.
        const auto activeBefore = content().getActiveObject()->getGlobalId();

        struct Case { const char* how; ResizeQuestion::Way way; std::function<void (const juce::File&)> open; };
        const Case cases[] = {
            { "Load Image, Cancel", ResizeQuestion::cancelButton, [this] (const juce::File& f) { dialogs.addAnswer (pick (f)); content().loadImage(); } },
            { "a drop, Escape",     ResizeQuestion::escape,       [this] (const juce::File& f) { content().filesDropped ({ f.getFullPathName() }); } },
            { "Recent Images, the close button", ResizeQuestion::closeButton, [this] (const juce::File& f)
                {
                    QuillContentComponent::addRecentObject (f.getFullPathName());
                    content().openRecentImage (0);
                } },
        };
        int n = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.how);
            ResizeQuestion declined;
            // At 90 by 60 the picture is larger than the first one of 40 by 30, so a canvas left
            // resized after a decline would show in the width.
            const auto file = writePhotoFile ("resize-q-" + juce::String (++n) + ".png", 90, 60);
            // Load Image asks for the file first: its answer is queued by the case.
            if (c.way != ResizeQuestion::cancelButton)
                dialogs.addAnswer (declined.answer (c.way));
            else
            {
                dialogs.addAnswer (pick (file));
                dialogs.addAnswer (declined.answer (c.way));
            }
            if (c.way == ResizeQuestion::cancelButton)
                content().loadImage();
            else
                c.open (file);
            ASSERT_TRUE (declined.seen);
            EXPECT_TRUE (declined.offersCancel);
            EXPECT_TRUE (declined.hasCloseButton);
            EXPECT_EQ (objectCount(), 1);
            ASSERT_NE (content().getActiveObject(), nullptr);
            EXPECT_EQ (content().getActiveObject()->getGlobalId(), activeBefore);
            EXPECT_EQ (variation().getObject (0)->getFilePath(), first.getFullPathName());
            EXPECT_EQ (undoText(), stepsBefore);
            EXPECT_EQ (content().getProject()->getCanvasSetup().getWidth(), canvasWidth);
        }
    }
}

#include "ui/browsers/ObjectResizeDialogBox.h"
#include "shell/services/AppEnvironment.h"

namespace quill::test
{
    // A resize through the "Object resize" box: the compositing viewport shows no render result
    // while it is asked, the window hears of the resized object, and Before shows the new size.
    TEST_F (FileCommandsTest, AResizeInTheBoxIsHeardAndBeforeShowsTheResizedPicture)
    {
        open();
        // Set before the image is opened. With it on, the load would put up a resize question of
        // its own and use up an answer.
        AppSettings::set ("resizecanvaswheninsert", false);   // the load asks nothing
        const ScopedObjectResizeDialog resizeBox;
        auto* object = content().openImage (writePhotoFile ("filecommands-resize.png", 40, 30).getFullPathName());
        ASSERT_NE (object, nullptr);
        auto& frame = *content().getViewportFrame();
        frame.setCompareMode (0);
        auto* before = frame.getBeforeViewport();
        ASSERT_NE (before, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return before->getPreviewImageSize() != juce::Point<int>(); }, 5000));
        // The size before the change, so that the 80 by 60 at the end cannot have been there from
        // the start.
        ASSERT_EQ (before->getPreviewImageSize(), juce::Point<int> (40, 30));

        // Keeps each object it hears of. The comparison below is with a list of one, so a second
        // notification for the same resize fails as well.
        struct Heard : IGlobalEventListener
        {
            void objectResized (const GlobalEvent& e) override  { objects.add (e.object); }
            juce::Array<Object*> objects;
        } heard;
        auto* hub = AppEnvironment::getInstance();
        ASSERT_NE (hub, nullptr);
        hub->addListener (&heard);

        auto* viewport = content().getViewport2D();
        bool resultsHidden = false;
        ScriptedDialogService::Answer answer;
        // showDialog is left at its default here: the action operates the box by itself and needs
        // no modal loop around it.
        answer.action = [&]
        {
            auto* box = dynamic_cast<ObjectResizeDialogBox*> (dialogs.getCalls().back().parent);
            ASSERT_NE (box, nullptr);
            // Read while the box is up, because the viewport shows its results again as soon as
            // the command is done.
            resultsHidden = ! viewport->isDisplayingRenderResults();
            box->typeInto (box->getWidthField(), "80");
            // Gives the typed width a short time to take effect in the box before OK reads its
            // fields.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            box->buttonClicked (&box->getOkButton());
        };
        dialogs.addAnswer (answer);
        ASSERT_TRUE (perform (CommandIds::resizeObject));
        // The listener is a local object and has to be removed before it goes out of scope. No
        // assertion stands between the command and this line.
        hub->removeListener (&heard);

        EXPECT_EQ (heard.objects, juce::Array<Object*> { object });
        EXPECT_TRUE (resultsHidden) << "the viewport showed render results while the box was up";
        EXPECT_TRUE (viewport->isDisplayingRenderResults());
        // The width was typed as 80, twice the 40, and the height follows in proportion from 30 to
        // 60. The Before view is rendered anew, so the test waits for it.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return before->getPreviewImageSize() == juce::Point<int> (80, 60); }, 5000))
            << before->getPreviewImageSize().toString();
        frame.setCompareMode (3);
    }
}
