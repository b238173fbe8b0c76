/*
 * Loads a PSD file through the program's own loader, hands back its merged picture and, on
 * request, fills the caller's colour profile from the file.
 */
#include "psd/PSDPictureReader.h"
#include "psd/PSDFileLoader.h"
#include "foundation/cmm/ColorManager.h"
#include "core/Log.h"

namespace quill
{
    std::unique_ptr<XImage> PSDPictureReader::readMergedPicture (const juce::String& path, CMM::ICCProfileImpl* profile)
    {
        PSDFileLoader loader (path, 0);
        auto psd = loader.load (1, {});

        if (loader.wasLoadFailed() || psd == nullptr || psd->getMergedImage() == nullptr)
        {
            writeToLog ("Cannot load image file \"" + path + "\": the PSD file cannot be read");
            return nullptr;
        }

        // Only the first embedded profile is taken; without one the caller's profile is not
        // touched here.
        if (profile != nullptr)
            if (auto* own = psd->getICCProfile(); own != nullptr && own->getNumProfiles() > 0)
            {
                const auto& bytes = own->getProfileData (0);
                CMM::ColorManager::getInstance()->loadProfileFromData (profile, 0, bytes.getData(), bytes.getSize());
            }

        // The caller owns this copy, which does not depend on the local file object.
        return XImage::copy (psd->getMergedImage(), nullptr);
    }
}
