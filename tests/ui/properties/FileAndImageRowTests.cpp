// The file-name row (fields, chooser, stock information of a downloaded image, a file that cannot
// be loaded) and the row of pictures (layout, selection, enabled state).

#include "tests/kit/ComponentPictures.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/PinnedTypeface.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "core/AppProperties.h"
#include "foundation/ImageFileExceptions.h"
#include "stock/StockFiles.h"
#include "ui/properties/FileNamePropertyEditor.h"
#include "ui/properties/ImageListPropertyEditor.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // Bought, but not with the highest licence, which is the combination that makes the row
        // offer an upgrade. The side-cars in the cases further down change these two attributes to
        // get no button or the one for buying.
        const char* const sideCarPurchasedNotHighest =
            "<fotoliainfo mediaid=\"12345\" mediatypeid=\"1\" purchasedlicense=\"M\" isthehighestlicense=\"0\""
            " purchased=\"1\" creator=\"Ann Lee\" creatorid=\"7\" title=\"Harbour at dusk\"/>";

        // Gives each test a folder, scripted dialogs, app properties and the two stock functions,
        // which are put into a slot instead of being passed to the editor.
        struct FileRowTest : ::testing::Test
        {
            void SetUp() override
            {
                createAppProperties();
                StockFileInfo info;
                info.parseFileName = [] (const juce::File& f, int& id, juce::String& size) { return fotolia::parseStockFileName (f, id, size); };
                info.readSideCar = [] (const juce::File& f, juce::StringPairArray& v) { return fotolia::readStockInfoProperties (f, v); };
                stock = std::make_unique<StockFileInfoSlot::Scoped> (std::move (info));
            }

            void TearDown() override
            {
                // The reverse of SetUp(): the stock functions leave their slot while the app
                // properties still exist.
                stock = nullptr;
                destroyAppProperties();
            }

            /** A downloaded image in a folder of the name with its side-car of the text. */
            juce::File downloaded (const juce::String& folderName, const char* sideCar)
            {
                // The image and its side-car carry the same number, 12345, in their names, and the
                // side-car lies in a metadata folder beside the image.
                auto dir = folder.getChildFile (folderName);
                dir.getChildFile ("QLM_Metadata").createDirectory();
                dir.getChildFile ("QLM_Metadata/12345.fotoliainfo.xml").replaceWithText (sideCar);
                auto image = dir.getChildFile ("Fotolia_12345_M.jpg");
                // This is no picture, and needn't be one: the stock rows are filled from the
                // file's name and its side-car.
                image.replaceWithText ("x");
                return image;
            }

            std::unique_ptr<FileNamePropertyEditor> make (const juce::String& path, const juce::String& wildcard = {})
            {
                auto e = std::make_unique<FileNamePropertyEditor> ("File", 150, 20, 5, path, wildcard, true);
                // The preferred height depends on the path, since stock rows add to it, so it can
                // be asked only once the editor is made. Setting the size gives the children the
                // bounds that the tests check.
                e->setSize (400, e->getPreferredHeight());
                return e;
            }

            static juce::StringArray texts (const juce::Array<juce::Component*>& rows)
            {
                juce::StringArray out;
                // Keeps the order of the rows but skips whatever is neither a label nor a button,
                // so an index into the result is also an index into the rows only if nothing was
                // skipped.
                for (auto* c : rows)
                    if (auto* label = dynamic_cast<juce::Label*> (c))
                        out.add (label->getText());
                    else if (auto* button = dynamic_cast<juce::Button*> (c))
                        out.add (button->getButtonText());
                return out;
            }

            juce::File folder = makeTempFolder ("filerow");
            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
            // Held by pointer so that it can be filled after the app properties are created and
            // emptied before they are destroyed, which a plain member could not do.
            std::unique_ptr<StockFileInfoSlot::Scoped> stock;
        };

        struct Recorder : IFilePropertyEditorListener
        {
            void filePropertyChanged (FileNamePropertyEditor* e, bool resizeCanvas) override
            {
                // Recorded before the throw, so a rejected file still leaves its entry. An entry
                // holds the path, the change source and, if the canvas is to be resized, the word
                // resize.
                calls.add (e->getFileName() + " " + juce::String (e->getChangeSource()) + (resizeCanvas ? " resize" : ""));
                if (fail)
                    throw InvalidFileException (e->getFileName());
            }
            juce::StringArray calls;
            bool fail = false;
        };
    }

    TEST_F (FileRowTest, AnEmptyNameShowsNothingAndOffersTheDefaultPatterns)
    {
        auto e = make ({});
        // Three rows of 20 with two gaps of 5 between them: 60 + 10 = 70.
        EXPECT_EQ (e->getPreferredHeight(), 70);
        EXPECT_TRUE (e->getStockRows().isEmpty());
        for (auto* f : { &e->getNameField(), &e->getFolderField(), &e->getTypeField() })
            EXPECT_TRUE (f->getText().isEmpty());
        // The button takes the last 25 of the 400 pixels that make() sets as the width: 400 - 25 =
        // 375.
        EXPECT_EQ (e->getBrowseButton().getBounds(), juce::Rectangle<int> (375, 0, 25, 20));
        // This editor was made without a wildcard, so the patterns recorded with the call are the
        // ones it falls back to.
        e->browse();
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Specify Filename...");
        EXPECT_EQ (dialogs.getCalls()[0].text, "*.jpg;*.png");
    }

    TEST_F (FileRowTest, TheFolderIsNamedAsTheSaveDialogListsItAndANewOneIsRemembered)
    {
        const auto pictures = folder.getChildFile ("Pictures");
        std::vector<juce::Array<FileEditorFolder>> remembered;
        FileEditorFolders list;
        list.build = [&] (juce::Array<FileEditorFolder>& out) { out.add ({ 0, pictures.getFullPathName(), "My Pictures" }); };
        list.remember = [&] (const juce::Array<FileEditorFolder>& in) { remembered.push_back (in); };
        // Declared after the locals that its two functions refer to, so it is uninstalled before
        // they are destroyed.
        FileEditorFoldersSlot::Scoped installed (std::move (list));

        // A folder in the list goes by its listed name, My Pictures, and not by the Pictures of
        // its path. As it is already known, nothing is remembered.
        EXPECT_EQ (make (pictures.getChildFile ("cat.jpg").getFullPathName())->getFolderField().getText(), "My Pictures");
        EXPECT_TRUE (remembered.empty());
        // The dot is part of the folder's name, so 2024 must not be cut off as if it were a file
        // extension.
        EXPECT_EQ (make (folder.getChildFile ("trip.2024/cat.jpg").getFullPathName())->getFolderField().getText(), "trip.2024");
        ASSERT_EQ (remembered.size(), 1u);
        // The list is handed over whole: first the entry that build supplied, then the new folder
        // at index 1.
        ASSERT_EQ (remembered[0].size(), 2);
        EXPECT_EQ (remembered[0][1].kind, 3);
        EXPECT_EQ (remembered[0][1].path, folder.getChildFile ("trip.2024").getFullPathName());
    }

    TEST_F (FileRowTest, AnotherTypeReopensTheChooserAndAnAcceptedFileIsTold)
    {
        const auto bmp = folder.getChildFile ("scan.bmp");
        const auto png = folder.getChildFile ("photos/beach.PNG");
        png.create();
        auto e = make ({});
        Recorder listener;
        e->addListener (&listener);
        // The answers are used in the order they are queued, one for each chooser. The .bmp is
        // outside the default patterns and brings up the chooser again; the .PNG matches in spite
        // of its capitals.
        dialogs.addFileAnswer (bmp);
        dialogs.addFileAnswer (png);
        e->browse();
        EXPECT_EQ (dialogs.getCalls().size(), 2u);
        // A single entry: the listener hears nothing of the file that was turned down.
        EXPECT_EQ (listener.calls, juce::StringArray (png.getFullPathName() + " 2 resize"));
        EXPECT_EQ (e->getNameField().getText(), "beach.PNG");
        EXPECT_EQ (e->getFolderField().getText(), "photos");
        EXPECT_EQ (e->getTypeField().getText(), ".PNG");
        EXPECT_FALSE (e->isFromPurchase());
    }

    TEST_F (FileRowTest, AFileTheLoadersRejectSaysSo)
    {
        const auto png = folder.getChildFile ("broken.png");
        png.create();
        auto e = make ({});
        Recorder listener;
        // Makes the listener throw from its callback, as it would for a file that can't be loaded.
        // The exception must not leave browse(), which has to turn it into a message for the user.
        listener.fail = true;
        e->addListener (&listener);
        dialogs.addFileAnswer (png);
        e->browse();
        // The first call is the chooser, the second the message box that follows from the
        // exception.
        ASSERT_EQ (dialogs.getCalls().size(), 2u);
        EXPECT_EQ (dialogs.getCalls()[1].title, "Quillmont");
        EXPECT_EQ (dialogs.getCalls()[1].message, "The selected file cannot be loaded. Please choose another file.");
    }

    TEST_F (FileRowTest, ADownloadedImageShowsItsStockInformation)
    {
        // Each stock row adds 20 + 5 to the 70 of a plain file: four rows give 70 + 100 = 170, and
        // a fifth one for the button gives 195. A null button means that none may be shown.
        struct Case { const char* folder; const char* sideCar; int height; const char* button; };
        const Case cases[] = {
            { "Downloads", sideCarPurchasedNotHighest, 195, "Upgrade License..." },
            { "Bought", "<fotoliainfo mediaid=\"12345\" purchased=\"1\" isthehighestlicense=\"1\" purchasedlicense=\"XXL\"/>", 170, nullptr },
            { "Previews", "<fotoliainfo mediaid=\"12345\" purchased=\"0\"/>", 195, "Buy..." },
        };
        for (auto& c : cases)
        {
            auto e = make (downloaded (c.folder, c.sideCar).getFullPathName());
            EXPECT_EQ (e->getPreferredHeight(), c.height) << c.folder;
            const auto shown = texts (e->getStockRows());
            ASSERT_GE (shown.size(), 8) << c.folder;
            // The four captions come first and their values after them, so text 4 is the value
            // that belongs to caption 0, and a ninth text is the button. A side-car without a
            // title or creator still gives all eight.
            EXPECT_EQ (shown[0], "Media ID");
            EXPECT_EQ (shown[4], "#12345");
            // Either side falls back to an empty string, so a missing button fails here just as an
            // unexpected one does.
            EXPECT_EQ (shown.size() == 9 ? shown[8] : juce::String(), c.button != nullptr ? juce::String (c.button) : juce::String());
            if (shown.size() == 9)
            {
                EXPECT_FALSE (e->getStockRows()[8]->isEnabled()) << "no purchase without the stock client";
                // Seven rows lie above the button, three for the file and four for the stock
                // values: 7 x 25 = 175.
                EXPECT_EQ (e->getStockRows()[8]->getBounds(), juce::Rectangle<int> (150, 175, 150, 20));
            }
        }
        auto e = make (downloaded ("Downloads2", sideCarPurchasedNotHighest).getFullPathName());
        EXPECT_EQ (texts (e->getStockRows()).joinIntoString ("|"), "Media ID|Title|Author|License|#12345|Harbour at dusk|Ann Lee|M|Upgrade License...");
    }

    TEST_F (FileRowTest, PictureOfADownloadedImagesRow)
    {
        auto e = make (downloaded ("Downloads", sideCarPurchasedNotHighest).getFullPathName());
        MarvekLookAndFeel look;
        // Done before the look is used, so the text in the picture doesn't depend on the fonts
        // installed on the machine.
        usePinnedTypeface (look);
        e->setLookAndFeel (&look);
        expectPicture (*e, "properties", "file-row-stock");
        // The look is declared after the editor and so destroyed before it. JUCE needs a look to
        // outlive its use by a component, so the editor has to let go of it here.
        e->setLookAndFeel (nullptr);
    }

    TEST_F (FileRowTest, ThumbnailsBrokenSideCarsAndOtherFilesGiveNoStockRows)
    {
        LogCapture log;
        // The first side-car is the same text that gives rows in the tests above, so it is the
        // folder name Thumbnails that rules it out. The second breaks off inside a tag, the third
        // declares an external entity, and the last image has no stock number in its name.
        const juce::String paths[] = {
            downloaded ("Thumbnails", sideCarPurchasedNotHighest).getFullPathName(),
            downloaded ("Truncated", "<fotoliainfo mediaid=\"12345\" purch").getFullPathName(),
            downloaded ("Hostile", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><fotoliainfo title=\"&e;\"/>").getFullPathName(),
            folder.getChildFile ("Downloads/holiday.jpg").getFullPathName(),
        };
        for (auto& path : paths)
        {
            auto e = make (path);
            EXPECT_TRUE (e->getStockRows().isEmpty()) << path;
            EXPECT_EQ (e->getPreferredHeight(), 70);
        }
        // Two of the four are reported, which fits the cut-off side-car and the one with the
        // entity; being left out for the folder or the file name is no error and isn't logged.
        EXPECT_EQ (log.count ("side-car cannot be read"), 2);
    }

    //==============================================================================
    namespace
    {
        // Three items with the ids 10, 11 and 12 at the indexes 0, 1 and 2. As no id equals an
        // index, a mix-up of the two shows in the tests.
        struct ImageRow
        {
            ImageRow()
            {
                provider->setThumbnailSize (64, 80);
                for (int i = 0; i < 3; ++i)
                {
                    XImage picture (64, 80, true);
                    provider->addImageListItem (new ImageListItem (10 + i, "tip" + juce::String (i), "Tip " + juce::String (i), &picture));
                }
            }
            // Initialised before the constructor's body runs, which then fills it.
            PropertyRegistryItem::Ptr provider { new PropertyRegistryItem (1, "Tips", PropertyRegistryItem::imageRow) };
        };

        struct OnlyEven : ImageListItemValidityQuery
        {
            // Of the ids 10, 11 and 12 this accepts 10 and 12 and refuses 11.
            bool isItemAvailable (const ImageListItem& item) override  { return item.getValue() % 2 == 0; }
        };

        struct Picks : ImageListPropertyEditorListener
        {
            // Asks for the id during the callback, so the editor has to have changed its selection
            // before it tells its listeners.
            void imageListSelectionChanged (ImageListPropertyEditor* e) override  { picks.add (e->getSelectedItemId()); }
            juce::Array<int> picks;
        };
    }

    TEST (ImageListRowTest, ThreeItemsSitInOneCentredRow)
    {
        ImageRow row;
        ImageListPropertyEditor editor (*row.provider, "Tips", nullptr);
        editor.setSize (300, editor.getPreferredHeight());
        // A cell is 82 high, 2 more than its thumbnail, and starts 2 below the top: 2 + 82 = 84.
        EXPECT_EQ (editor.getPreferredHeight(), 84);
        // Three cells of 66 take 198 of the 300 pixels. The other 102 are shared by four gaps, 25
        // each when rounded down, so the cells start at 25, 25 + 91 = 116 and 116 + 91 = 207.
        const int xs[] = { 25, 116, 207 };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (editor.getGridItem (i)->getBounds(), juce::Rectangle<int> (xs[i], 2, 66, 82)) << i;
    }

    TEST (ImageListRowTest, SelectionByIdKeepsTheLastOneForAnUnknownId)
    {
        ImageRow row;
        ImageListPropertyEditor editor (*row.provider, "Tips", nullptr);
        Picks picks;
        editor.addListener (&picks);
        // The same listener is added a second time, yet the one selection made at the end must be
        // told to it only once.
        editor.addListener (&picks);
        EXPECT_EQ (editor.getSelectedItemId(), -1);
        editor.selectItemById (11, false);
        EXPECT_EQ (editor.getSelectedItemId(), 11);
        // Even with the notification asked for, an id that no item has leaves 11 selected and
        // tells nobody.
        editor.selectItemById (99, true);
        EXPECT_EQ (editor.getSelectedItemId(), 11);
        EXPECT_TRUE (picks.picks.isEmpty());
        editor.selectItem (editor.getGridItem (2), true);
        EXPECT_EQ (picks.picks, juce::Array<int> (12));
        // Only one item is selected at a time: choosing index 2, which has the id 12, releases the
        // item with the id 11.
        EXPECT_FALSE (editor.getGridItem (1)->isSelected());
    }

    TEST (ImageListRowTest, TheEditorsEnabledStateOverridesTheQuery)
    {
        ImageRow row;
        OnlyEven query;
        ImageListPropertyEditor editor (*row.provider, "Tips", &query);
        // At first the query decides: index 0 has the id 10 and is available, index 1 has the id
        // 11 and is not.
        EXPECT_EQ (editor.getGridItem (0)->isEnabled(), true);
        EXPECT_EQ (editor.getGridItem (1)->isEnabled(), false);
        editor.setEnabled (false);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (editor.getGridItem (i)->isEnabled()) << i;
        // Enabling the editor again enables all three items, even the one with the id 11 that the
        // query refuses, so the state before setEnabled (false) is not restored.
        editor.setEnabled (true);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (editor.getGridItem (i)->isEnabled()) << i;
    }
}
