/*
 * Connects the shell to the hooks that lower libraries offer. install() creates one scoped
 * registration per service and remove() destroys them; two of them refer to this object or its
 * displayTransform member, so the object must outlive its registrations. The other methods forward
 * calls from the image sources and the colour host. Those that need the application environment,
 * the colour manager or a current project do nothing, or return null, while it is absent.
 */
#include "app/startup/ShellHooks.h"
#include "shell/services/AppEnvironment.h"
#include "shell/CanvasSizeAndStyleScaleOptions.h"
#include "colourmanagement/SetImageSourceDirtyIfHasEmbeddedProfile.h"
#include "colour/widgets/QLMChooseColorDialog.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/cmm/ColorManager.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "ui/stylebrowser/MergingWindow.h"

namespace quill
{
    ShellHooks::ShellHooks (std::function<juce::Component*()> getter) : mainWindowGetter (std::move (getter)) {}

    ShellHooks::~ShellHooks()
    {
        // Runs while all members still exist, so the registrations go in the order of remove() and
        // not in that of the member declarations.
        remove();
    }

    void ShellHooks::install()
    {
        // The lookup is the first registration made and the last one cleared, so it doubles as the
        // installed flag: a second install() changes nothing, and one after remove() installs
        // everything again.
        if (mainWindowLookup != nullptr)
            return;
        // Passes a copy, so the getter is still there for a later install().
        mainWindowLookup = std::make_unique<MainWindowLookup::Scoped> (std::function<juce::Component*()> (mainWindowGetter));
        displayTransformInstallation = std::make_unique<RenderExecutionThread::DisplayTransform::Scoped> (displayTransform);
        colourHostInstallation = std::make_unique<CMM::ColourSettingsHost::Scoped> (static_cast<CMM::IColourSettingsHost&> (*this));
        colourChooserInstallation = QLMChooseColorDialog::install();
        fileNamePrompt = std::make_unique<ScopedFileNamePrompt>();
        paletteEditor = std::make_unique<ScopedPaletteEditor>();
        mergeLogDisplay = std::make_unique<MergeLogDisplay::Scoped> (MergeLogDisplay::ServiceType (showMergeLog));
        resourceSelectorModels = std::make_unique<ScopedResourceSelectorModels>();
        stockLoginScreen = std::make_unique<fotolia::ScopedStockLoginScreen>();
        stockWaitDialogs = std::make_unique<fotolia::ScopedStockWaitDialogs>();
        publishServices = std::make_unique<ScopedPublishServices>();
        styleUpdateFlow = std::make_unique<StyleUpdateFlow::Scoped> (StyleUpdateFlow::ServiceType (runStyleUpdateFlow));
        layerFilterMenus = std::make_unique<ScopedLayerFilterMenus>();
    }

    void ShellHooks::remove()
    {
        layerFilterMenus = nullptr;
        styleUpdateFlow = nullptr;
        publishServices = nullptr;
        resourceSelectorModels = nullptr;
        stockWaitDialogs = nullptr;
        stockLoginScreen = nullptr;
        mergeLogDisplay = nullptr;
        paletteEditor = nullptr;
        fileNamePrompt = nullptr;
        colourChooserInstallation = nullptr;
        colourHostInstallation = nullptr;
        displayTransformInstallation = nullptr;
        mainWindowLookup = nullptr;
    }

    void ShellHooks::askCanvasSizeQuestion (CanvasSizeOptions& options)
    {
        CanvasSizeAndStyleScaleOptions::askFor (options);
    }

    bool ShellHooks::setCanvasSizeQuestionEnabled (bool enabled)
    {
        // The quill:: prefix picks the free function; without it the method would call itself
        // without end.
        return quill::setCanvasSizeQuestionEnabled (enabled);
    }

    void ShellHooks::broadcastSourceChange (BaseImageSourceFilter& source, Property* property)
    {
        GlobalEvent event;
        event.filter = &source;
        event.property = property;
        event.object = CurrentDocument::getActiveObject();
        // Without an environment the event is dropped.
        if (auto* hub = AppEnvironment::getInstance())
            hub->notifySourcePropertyChanged (event);
    }

    void ShellHooks::convertImage (XImage& image, CMM::ICCProfileImpl& profile, RenderContext* context)
    {
        if (auto* cmm = CMM::ColorManager::getInstance())
            cmm->convertImage (&image, &profile, context, true, false);
    }

    juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> ShellHooks::createProfileByName (const juce::String& name)
    {
        auto* cmm = CMM::ColorManager::getInstance();
        return cmm != nullptr ? cmm->createInputTransform (name) : nullptr;
    }

    void ShellHooks::invalidateImageSources()
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return;
        // One visitor serves the whole walk over the current variation; empty slots are skipped
        // and other variations are not walked.
        CMM::SetImageSourceDirtyIfHasEmbeddedProfile visitor;
        for (int i = 0; i < variation->getNumObjects(); ++i)
            if (auto* object = variation->getObject (i))
                object->accept (visitor, true);
    }
}
