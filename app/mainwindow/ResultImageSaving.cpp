/*
 * Saves a rendered image either as a plain image file or through the PSD exporter. Both routes
 * settle on an object and then share one preparation step, which fills the information record,
 * picks a target profile and converts the caller's pixels in place before anything is written. A
 * profile that cannot be used or a cancelled conversion ends the save with false, and no file is
 * written. The saving function holds the transform itself, so it lives until the writer returns.
 */
#include "app/mainwindow/ResultImageSaving.h"
#include "shell/dialogs/WaitDialog.h"
#include "shell/dialogs/WaitForRxAbortListener.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/ImageFile.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    namespace
    {
        // Falls back through project, current variation and first object. The result is still null
        // when one of these is missing, so prepare tests it again.
        Object* objectOrFirst (Object* object)
        {
            if (object != nullptr)
                return object;
            auto* project = CurrentDocument::getProject();
            auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
            return variation != nullptr ? variation->getFirstObject() : nullptr;
        }

        /** The common part: the information record and the colour conversion. False when the
            save cannot go on. */
        bool prepare (Object* object, SaveOptions& options, XImage* image, const juce::String& path,
                      const char* label, juce::Component* parent, ImageFileInfo& info,
                      CMM::ICCProfileImpl::Ptr& target, bool& converted)
        {
            converted = false;
            if (object != nullptr)
                object->fillSavedImageInfo (info);

            auto* cmm = CMM::ColorManager::getInstance();
            if (cmm != nullptr && cmm->isEnabled())
            {
                if (options.useSourceProfile)
                {
                    // Saving in the source's own profile needs an object, a source filter and an
                    // input profile; when one is missing the save is refused.
                    auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
                    auto* profile = source != nullptr ? source->getInputProfile() : nullptr;
                    if (profile == nullptr)
                        return false;
                    target = cmm->createDisplayToProfileTransform (profile, options.renderingIntent);
                }
                else if (options.profileName.isNotEmpty())
                {
                    target = cmm->createOutputTransform (options.profileName, options.renderingIntent);
                    // The record names the profile even when the conversion below is skipped
                    // because the names match.
                    info.profileName = options.profileName;
                    info.flags |= ImageFileInfo::profileNameSet;
                }

                // A profile with the display profile's name needs no conversion. The test ignores
                // case, so "sRGB" matches "srgb"; converted then stays false although target is
                // set.
                if (target != nullptr && ! options.profileName.equalsIgnoreCase (cmm->getDisplayProfileName()))
                {
                    if (! CMM::ColorManager::isRGBProfile (*target))
                        return false;
                    if (! convertImageWithProgress (image, target.get(), TRANS (label), parent))
                        return false;
                    converted = true;
                }
            }
            // Looked up before the writer runs, because afterwards the file would exist either
            // way.
            options.fileExisted = juce::File (path).existsAsFile();
            return true;
        }
    }

    bool saveResultImage (juce::Component* mainComponent, Object* object, const juce::String& path,
                          SaveOptions& options, XImage* image, bool)
    {
        if (image == nullptr)
            return false;
        object = objectOrFirst (object);
        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr target;
        bool converted = false;
        if (! prepare (object, options, image, path, "Image", mainComponent, info, target, converted))
            return false;

        juce::MouseCursor::showWaitCursor();
        const int result = saveImageFile (image, path, &info, &options.image);
        juce::MouseCursor::hideWaitCursor();
        return result == 0;
    }

    bool saveResultAsPsd (juce::Component* mainComponent, Object* object, const juce::String& path,
                          SaveOptions& options, XImage* image, bool extraChoice)
    {
        auto* psd = PsdFiles::get();
        if (psd == nullptr || image == nullptr)
            return false;
        object = objectOrFirst (object);
        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr target;
        bool converted = false;
        if (! prepare (object, options, image, path, "Merge Result", mainComponent, info, target, converted))
            return false;
        // The request carries a pointer to these options, so the flag has to be in place before
        // exportFile is called.
        options.mergedImageConverted = converted;

        auto* project = CurrentDocument::getProject();
        PsdExportRequest request;
        request.path = path;
        request.variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        request.currentObject = request.variation != nullptr ? request.variation->getActiveObject() : nullptr;
        request.image = image;
        request.extraFlag = ! extraChoice;
        // A bare pointer: the local Ptr above keeps the transform alive during the export. It is
        // null with colour management off.
        request.profile = target.get();
        request.options = &options;
        request.mainComponent = mainComponent;
        return psd->exportFile (request) == 0;
    }

    bool convertImageWithProgress (XImage* image, CMM::ICCProfileImpl* target, const juce::String& label, juce::Component* parent)
    {
        auto* cmm = CMM::ColorManager::getInstance();
        if (target == nullptr || cmm == nullptr || ! cmm->isEnabled())
            return true;

        RenderContext context;
        // Declaration order matters: the listener points at the context and the dialog at the
        // listener, and locals are destroyed in reverse.
        WaitForRxAbortListener listener (&context);
        context.setProgressListener (&listener);
        std::unique_ptr<WaitDialog> dialog;
        if (label.isNotEmpty())
        {
            dialog = std::make_unique<WaitDialog> (TRANS ("Please wait while converting the {0}").replace ("{0}", label),
                                                   parent, &listener);
            // Runs the message loop for 100 ms so that the dialog can be drawn before the
            // conversion occupies this thread.
            if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
                mm->runDispatchLoopUntil (100);
        }
        listener.attach (dialog.get(), image != nullptr ? image->getHeight() : 0);
        cmm->convertImage (image, target, &context, true, true);
        // Detached first, so that the listener no longer refers to the dialog when the next line
        // destroys it.
        listener.attach (nullptr, 0);
        dialog = nullptr;
        return ! RenderContext::isCancelled (&context);
    }
}
