#pragma once

#include "colourmanagement/ColourSettingsHost.h"
#include "colourmanagement/DisplayTileTransform.h"
#include "colour/palettes/PaletteDetailEditor.h"
#include "shell/dialogs/PromptForFileName.h"
#include "ui/graphicselector/GraphicSelectorBasedPropertyEditor.h"
#include "styledb/StyleDBLoader.h"
#include "foundation/DialogService.h"
#include "foundation/QLMChooseColor.h"
#include "graph/RenderExecutionThread.h"
#include "graph/sources/ImageSourceServices.h"
#include "stock/ui/FotoliaLoginScreen.h"
#include "stock/ui/StockWaitDialogs.h"
#include "ui/grapheditor/LayerFilterMenuService.h"
#include "ui/publish/PublishServices.h"
#include "app/mainwindow/FileCommandServices.h"
#include <functional>

namespace quill
{
    /** The shell's answers to the libraries below it that are not the content component's own:
        the image sources' canvas-size question, global source events and colour conversions (the
        shell's part of IImageSourceServices, handed to the document's services), how to find the
        main window, the render pipeline's display conversion, the colour page's host, the colour
        chooser, and the dialogs the engine's libraries open: the file finder's prompt, the palette
        filters' editor the style database's merge log and the publish-style dialog (with the style-update flow),
        and the graph editor's filter sub-menus in the layer menu.
        Start-up installs them after the engine's and the document's services; shut-down removes
        them first, while no render runs. Message thread. */
    class ShellHooks : public IImageSourceServices,
                       public CMM::IColourSettingsHost
    {
    public:
        /** The main window getter answers the application's window (null before and after it). */
        explicit ShellHooks (std::function<juce::Component*()> mainWindowGetter);
        ~ShellHooks() override;

        /** Installs the main-window lookup, the display conversion, the colour host, the colour
            chooser and the dialogs. */
        void install();

        /** Removes them again, in the reverse order. */
        void remove();

        // IImageSourceServices: the shell's part
        void askCanvasSizeQuestion (CanvasSizeOptions& options) override;
        bool setCanvasSizeQuestionEnabled (bool enabled) override;
        void rescaleStyle (BaseImageSourceFilter&, int, int, int, int) override {}
        void broadcastSourceChange (BaseImageSourceFilter& source, Property* property) override;
        juce::String getProjectFolder() override                        { return {}; }
        std::optional<juce::String> getActiveObjectName() override      { return std::nullopt; }
        int getMaximumImageSide() override                              { return 0; }
        void convertImage (XImage& image, CMM::ICCProfileImpl& profile, RenderContext* context) override;
        juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> createProfileByName (const juce::String& name) override;

        // CMM::IColourSettingsHost
        void invalidateImageSources() override;

    private:
        std::function<juce::Component*()> mainWindowGetter;
        CMM::DisplayTileTransform displayTransform;
        std::unique_ptr<MainWindowLookup::Scoped> mainWindowLookup;
        std::unique_ptr<RenderExecutionThread::DisplayTransform::Scoped> displayTransformInstallation;
        std::unique_ptr<CMM::ColourSettingsHost::Scoped> colourHostInstallation;
        std::unique_ptr<QLMChooseColor::Chooser::Scoped> colourChooserInstallation;
        std::unique_ptr<ScopedFileNamePrompt> fileNamePrompt;
        std::unique_ptr<ScopedPaletteEditor> paletteEditor;
        std::unique_ptr<MergeLogDisplay::Scoped> mergeLogDisplay;
        std::unique_ptr<ScopedResourceSelectorModels> resourceSelectorModels;
        std::unique_ptr<fotolia::ScopedStockLoginScreen> stockLoginScreen;
        std::unique_ptr<fotolia::ScopedStockWaitDialogs> stockWaitDialogs;
        std::unique_ptr<ScopedPublishServices> publishServices;
        std::unique_ptr<ScopedLayerFilterMenus> layerFilterMenus;
        std::unique_ptr<StyleUpdateFlow::Scoped> styleUpdateFlow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShellHooks)
    };
}
