#pragma once

#include "app/mainwindow/FileCommandServices.h"
#include "psdproject/IPSDImportTarget.h"

namespace quill
{
    class QuillContentComponent;

    /** The PSD importer and exporter as the content component's file commands reach them
        (install it in the PsdFiles slot). Imports go into the content's current variation: the
        adapt flag is the commands' add-as-new flag, a computed merged image opens through the
        content's image opening, and the last created object becomes the active one. */
    class PSDFilesService : public IPsdFiles,
                            private IPSDImportTarget
    {
    public:
        explicit PSDFilesService (QuillContentComponent& content);

        int importFile (const juce::String& path, bool addAsNew, juce::Array<Object*>& imported) override;

        /** Mode from the save options' PSD mode, the extra value 1 when the merged image was
            converted, the objects' final render results where they exist. */
        int exportFile (const PsdExportRequest& request) override;

    private:
        Project* getProject() override;
        Variation* getCurrentVariation() override;
        bool isSimpleLayout() const override;
        void selectImportedObject (Object* object) override;
        Object* openImageAsObject (std::unique_ptr<XImage> image, const juce::String& name) override;

        QuillContentComponent& content;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDFilesService)
    };
}
