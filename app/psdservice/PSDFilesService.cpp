/*
 * Connects the file commands to the PSD importer and exporter. For an import the service passes
 * itself as the target, and the importer calls back through the private overrides, which forward
 * to the content component. For an export it translates the command's request into the exporter's
 * own.
 */
#include "app/psdservice/PSDFilesService.h"
#include "psdproject/PSDFileImporter.h"
#include "psdproject/PSDShellEntryPoints.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "document/Project.h"

namespace quill
{
    PSDFilesService::PSDFilesService (QuillContentComponent& c) : content (c) {}

    int PSDFilesService::importFile (const juce::String& path, bool addAsNew, juce::Array<Object*>& imported)
    {
        PSDFileImporter importer (*this);
        const int result = importer.importFile (path, addAsNew);

        // Objects are handed over only on result 0, and they are appended, so whatever the
        // caller's array already held stays.
        if (result == 0)
            imported.addArray (importer.getCreatedObjects());

        return result;
    }

    int PSDFilesService::exportFile (const PsdExportRequest& request)
    {
        PSDExportRequest r;
        // Without save options the export runs in mode 0.
        r.exportMode = request.options != nullptr ? request.options->psdMode : 0;
        r.formatExtra = request.extraFlag ? 1 : 0;
        r.outputPath = juce::File (request.path);
        r.variation = request.variation;
        r.activeObject = request.currentObject;
        r.mergedImage = request.image;
        r.outputProfile = request.profile;
        r.parentComponent = request.mainComponent;
        return saveAsPSD (r);
    }

    Project* PSDFilesService::getProject()                { return content.getProject(); }
    bool PSDFilesService::isSimpleLayout() const          { return content.isSimpleLayout(); }
    void PSDFilesService::selectImportedObject (Object* o) { content.setActiveObject (o); }

    Variation* PSDFilesService::getCurrentVariation()
    {
        auto* project = content.getProject();
        // Null without a project, so callers need to allow for having no variation.
        return project != nullptr ? project->getCurrentVariation() : nullptr;
    }

    // The picture is taken over by value, so the caller no longer owns it even when null comes
    // back. Standard exceptions from the opening end here and become that null.
    Object* PSDFilesService::openImageAsObject (std::unique_ptr<XImage> image, const juce::String& name)
    {
        // An empty path with a picture makes that picture the new object's source; a declined
        // resize question ends the opening.
        try
        {
            return content.addImageObject ({}, true, name, std::move (image), {}, 0);
        }
        catch (const std::exception&)
        {
            return nullptr;
        }
    }
}
