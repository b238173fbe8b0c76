#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class Object;
    class Project;
    class Variation;

    /** What the PSD importer needs of the main window's content; the content component answers
        it (tests answer with a stand-in). Message thread. */
    class IPSDImportTarget
    {
    public:
        virtual ~IPSDImportTarget() = default;

        /** The current project, or null. */
        virtual Project* getProject() = 0;

        /** The current variation of the current project, or null. */
        virtual Variation* getCurrentVariation() = 0;

        /** True while the simple layout is shown. */
        virtual bool isSimpleLayout() const = 0;

        /** Makes the imported object the selected one: in the standard layout the object browser
            is rebuilt and selects it and the graph editor shows its graph (arranged); in the
            simple layout it becomes the active object. */
        virtual void selectImportedObject (Object* object) = 0;

        /** Opens a picture as a new image object named `name` (the content's image opening);
            the new object, or null. */
        virtual Object* openImageAsObject (std::unique_ptr<XImage> image, const juce::String& name) = 0;
    };
}
