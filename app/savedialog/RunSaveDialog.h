#pragma once

#include "foundation/FileTypeFilterList.h"
#include "foundation/ImageFileInfo.h"
#include "foundation/XImage.h"

namespace quill
{
    class Object;
    class Variation;
    class IOutputRenderService;

    /** Runs the modal "Save" dialog of the save-as command and hands the user's choices back; the
        caller writes the file.

        @param fileName        in: a proposed file (its folder and type are selected, its name
                               without extension fills the name field), or empty; out: folder +
                               "/" + name + the type's extension
        @param options         out: filled by the chosen type's option page
        @param image           out: a copy of the rendered image to write; none for a type that
                               needs no rendered image (projects)
        @param typeIndex       in: the type to select when fileName is empty (-1: the first);
                               out: the chosen type
        @param fullSizeChosen  out: the full-size output was chosen (and the type needs one)
        @param fileTypes       the types to offer; null: the application's save list (JPEG, PNG,
                               BMP, TGA, GIF, TIF, PSD, project)
        @param sourceImage     the image the caller has (the dialog owns it), or none
        @param mode            what sourceImage is: 0 nothing usable (the dialog renders a preview
                               itself), 1 the preview, 2 the full-size render
        @param flags           SaveDialogEx::Flags: 1 an object is saved, 2 the image is smaller
                               than the object's input, 8 the object's image has its own profile
                               (4 is added here for mode 1)
        @param inputSize       the object's input image size (for rendering at that size)
        @param object          the object being saved, or none (not owned)
        @param variation       the variation rendered for output (not owned)
        @param renderService   how to render (null: the render queue)
        @returns true when the user saved; the outputs are set only then. The remembered folders
                 are updated, and with mode 0 the application's preview is refreshed afterwards.
    */
    bool runSaveDialog (juce::String& fileName, ImageSaveOptions& options, std::unique_ptr<XImage>& image,
                        int& typeIndex, bool& fullSizeChosen, const FileTypeFilterList* fileTypes,
                        std::unique_ptr<XImage> sourceImage, int mode, int flags, juce::Point<int> inputSize,
                        Object* object, Variation* variation, IOutputRenderService* renderService = nullptr);

    /** The application's list of types to save (getImageFileFilters for saving: PSD and projects,
        no extras), read back from its filter text. */
    FileTypeFilterList getSaveFileTypes();

    /** The entries of a filter text ("description|pattern;pattern|..."); an entry without a
        description is its patterns alone. */
    FileTypeFilterList parseFileTypeFilterText (const juce::String& text);
}
