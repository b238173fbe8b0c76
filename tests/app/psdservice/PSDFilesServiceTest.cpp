// The PSD import and export behind the main window's file commands.
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/psdproject/PsdProjectTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "app/psdservice/PSDFilesService.h"
#include "psd/PSDFileLoader.h"
#include "psdproject/PSDFileImportDialog.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "graph/RenderExecutionThread.h"

namespace quill::test
{
    TEST_F (MainWindowTest, PsdFilesOpenAsObjectsAndSaveThroughTheCommands)
    {
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
        RenderExecutionThread::getInstance();   // sources size their output only with a pipeline
        open();
        PSDFilesService service (content());
        PsdFiles::Scoped installed (service);

        // A file with layers asks how; "Layers as objects" gives one object per layer.
        auto path = writeFixture ("Shell", 60, 40, 0xff808080,
                                  { { "Back", 0, 0, 0xff204080, 30, 20 }, { "Front", 10, 5, 0xffe0e0e0, 10, 10 } });
        ScriptedDialogService::Answer choose;
        choose.result = 1;
        choose.action = [&dialogs]
        {
            auto* dialog = dynamic_cast<PSDFileImportDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            dialog->selectStoredMode();
            dialog->layersButton.setToggleState (true, juce::dontSendNotification);
        };
        dialogs.addAnswer (choose);

        auto* first = content().openImage (path.getFullPathName(), true, {}, nullptr, {}, 0);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getName(), path.getFileNameWithoutExtension() + " [Back]");
        EXPECT_EQ (content().getActiveObject()->getName(), path.getFileNameWithoutExtension() + " [Front]");

        // Saving the merged result as PSD: the page's mode and the request's image reach the file.
        auto merged = solid (60, 40, 0xff102030);
        SaveOptions options;
        options.psdMode = 0;
        PsdExportRequest request;
        request.path = makeTempFolder ("psdshell").getChildFile ("saved.psd").getFullPathName();
        request.variation = content().getProject()->getCurrentVariation();
        request.currentObject = content().getActiveObject();
        request.image = merged.get();
        request.options = &options;
        ASSERT_EQ (service.exportFile (request), 0);

        PSDFileLoader loader (request.path, 0);
        auto file = loader.load (1, {});
        ASSERT_FALSE (loader.wasLoadFailed());
        EXPECT_EQ (file->getWidth(), 60);
        EXPECT_EQ (file->getMergedImage()->getPixelWord (1, 1), 0xff102030u);

        // Layers from the objects' results: one layer per object (the exporter's own tests
        // cover an object without a result).
        options.psdMode = 1;
        dialogs.clear();
        EXPECT_EQ (service.exportFile (request), 0);
        EXPECT_TRUE (dialogs.getCalls().empty());
        PSDFileLoader layered (request.path, 0);
        auto layeredFile = layered.load (1, {});
        ASSERT_FALSE (layered.wasLoadFailed());
        EXPECT_EQ (layeredFile->getLayerCount(), 2);

        options.psdMode = 9;
        EXPECT_EQ (service.exportFile (request), 8);
    }
}
