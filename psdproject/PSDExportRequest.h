#pragma once

#include "foundation/XImage.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include <functional>

namespace quill
{
    class Object;
    class Variation;

    /** One export of the rendered result as a ".psd" file, filled by the caller (the save
        dialog's command or the quick save). */
    struct PSDExportRequest
    {
        /** The export mode of the option page: 0 flattened, 1 one layer per object, 2 the active
            object only, 3 layer by layer. */
        int exportMode = 0;
        /** 1 when the caller converted the merged image to the output profile (then the layer
            images are converted too), else 0. */
        int formatExtra = 0;
        juce::File outputPath;
        Variation* variation = nullptr;
        Object* activeObject = nullptr;
        /** The rendered result of the whole canvas (not owned). */
        const XImage* mergedImage = nullptr;
        /** True when no final render results exist: the objects' current outputs are used. */
        bool useCurrentImages = false;
        CMM::ICCProfileImpl::Ptr outputProfile;
        /** The parent of the conversion progress windows. */
        juce::Component* parentComponent = nullptr;

        /** Converts a layer image to the output profile with a progress window of the title
            ("Layer Image"): 0 done, 17 the user aborted. Unset: images stay as they are. */
        std::function<int (XImage& image, const juce::String& title)> convertImage;
        /** Whether colour management is switched on (the colour manager's state when unset). */
        std::function<bool()> isColourManagementOn;
        /** The name of the style item applied to an object (empty: none); unset: none. */
        std::function<juce::String (Object& object)> getAppliedStyleName;
    };
}
