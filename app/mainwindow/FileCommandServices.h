#pragma once

#include "foundation/FileTypeFilterList.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileInfo.h"
#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include "model/LoadingExceptions.h"
#include <functional>
#include <memory>
#include <stdexcept>

namespace quill
{
    class Object;
    class Variation;

    //==============================================================================
    /** What the save dialog hands back besides the path: how the file is to be written. */
    struct SaveOptions
    {
        ImageSaveOptions image;             ///< the image writer's own options
        bool useSourceProfile = false;      ///< convert to the object's own source profile
        juce::String profileName;           ///< else the target profile by name (empty: none)
        int renderingIntent = 0;
        int psdMode = 0;                    ///< the PSD export page's mode, 0 to 3
        bool fileExisted = false;           ///< set by the save: the file was there before
        bool mergedImageConverted = false;  ///< set by the PSD save: the merged image was converted
    };

    /** What the save dialog is shown with. */
    struct SaveDialogRequest
    {
        juce::String proposedName;
        const FileTypeFilterList* types = nullptr;
        int typeIndex = -1;
        std::unique_ptr<XImage> image;      ///< a full-size copy of the result, or null
        int imageKind = 0;                  ///< 0 none, 1 the preview, 2 the full-size result
        int sourceFlags = 0;                ///< bit 0 always, bit 1 another size, bit 3 a profile
        juce::Point<int> sourceSize;
        Object* object = nullptr;
    };

    /** What a confirmed save dialog answers. */
    struct SaveDialogAnswer
    {
        juce::String path;
        SaveOptions options;
        std::unique_ptr<XImage> image;      ///< the image to write (the dialog may render one)
        int typeIndex = -1;
        bool extraChoice = false;
    };

    /** Runs the modal save dialog: true with the answer filled in, false when cancelled. Without
        one installed "Save" tells the user that saving is not available. */
    struct SaveDialogRunner : ServiceSlot<SaveDialogRunner, std::function<bool (SaveDialogRequest&, SaveDialogAnswer&)>> {};

    //==============================================================================
    /** What the PSD exporter writes: the current variation with its current object. */
    struct PsdExportRequest
    {
        juce::String path;
        Variation* variation = nullptr;
        Object* currentObject = nullptr;
        const XImage* image = nullptr;      ///< the merged result
        bool extraFlag = false;             ///< the dialog's extra choice, inverted
        CMM::ICCProfileImpl* profile = nullptr;
        const SaveOptions* options = nullptr;
        juce::Component* mainComponent = nullptr;
    };

    /** The PSD importer and exporter as the file commands reach them. */
    class IPsdFiles
    {
    public:
        virtual ~IPsdFiles() = default;

        /** Imports the file into the current variation: 0 with the new objects in `imported`
            (in order), non-zero when the file is unreadable or the user cancelled. */
        virtual int importFile (const juce::String& path, bool addAsNew, juce::Array<Object*>& imported) = 0;

        /** Writes the PSD file: 0 on success. */
        virtual int exportFile (const PsdExportRequest& request) = 0;
    };

    /** The installed PSD importer and exporter; without one PSD files are neither read nor written. */
    struct PsdFiles : ServiceSlot<PsdFiles, IPsdFiles> {};
}

namespace quill
{
    class GenericFilter;
    class GraphManager;

    /** The style browser's style-update flow: updates the database style `applied` from the graph
        whose result is `resultFilter`; true with the updated style's identifier in `newId`. Without
        one installed "Update last loaded style" is inactive. */
    struct StyleUpdateFlow : ServiceSlot<StyleUpdateFlow, std::function<bool (GenericFilter* resultFilter, GraphManager* graph,
                                                                               const juce::Uuid& applied, juce::Uuid& newId)>> {};
}
