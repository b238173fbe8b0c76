/*
 * Saves the image source's crop, position, sizes, matrix, names and retouch to XML and restores
 * them. In both directions the base class goes first, and a nonzero code from it ends the call.
 * After that, loading is lenient: absent attributes take fallbacks, a missing file is searched for
 * or replaced by a blank picture, and an unreadable retouch is only logged. Saving and loading the
 * retouch share the side file that retouchSideFile names.
 */
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/PropertyText.h"
#include "foundation/FileFinder.h"
#include "foundation/XmlHelpers.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include "model/sources/SourceFilterServices.h"

namespace quill
{
    //==============================================================================
    // XML

    int BaseImageSourceFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        // The base class has to create the element: after a 0 from it, out is used without a null
        // test.
        if (auto code = SourceFilter::saveToXml (out); code != 0)
            return code;

        out->setAttribute ("croprect_x", cropRect.getX());
        out->setAttribute ("croprect_y", cropRect.getY());
        out->setAttribute ("croprect_width", cropRect.getWidth());
        out->setAttribute ("croprect_height", cropRect.getHeight());
        out->setAttribute ("transX", PropertyText::formatDouble (transX));
        out->setAttribute ("transY", PropertyText::formatDouble (transY));
        out->setAttribute ("originalWidth", originalWidth);
        out->setAttribute ("originalHeight", originalHeight);
        out->setAttribute ("enablefindingfile", enableFindingFile ? 1 : 0);

        // Six entries are enough for an affine transform, whose third row is fixed at 0, 0, 1;
        // mat02 and mat12 hold the translation.
        auto* matrix = out->createNewChildElement ("rotationMatrix");
        matrix->setAttribute ("mat00", PropertyText::formatDouble (rotation.mat00));
        matrix->setAttribute ("mat01", PropertyText::formatDouble (rotation.mat01));
        matrix->setAttribute ("mat02", PropertyText::formatDouble (rotation.mat02));
        matrix->setAttribute ("mat10", PropertyText::formatDouble (rotation.mat10));
        matrix->setAttribute ("mat11", PropertyText::formatDouble (rotation.mat11));
        matrix->setAttribute ("mat12", PropertyText::formatDouble (rotation.mat12));

        out->setAttribute ("itemname", itemName);
        out->setAttribute ("itemdisplayname", itemDisplayName);

        // Unlike in loadFromXml, a retouch error becomes the result here, although out is already
        // filled by then.
        return retouch->saveToXml (*out, retouchSideFile());
    }

    int BaseImageSourceFilter::loadFromXml (const juce::XmlElement* element)
    {
        if (auto code = SourceFilter::loadFromXml (element); code != 0)
            return code;

        auto number = [element] (const char* name, double fallback)
        {
            return hasAttributeIgnoringCase (element, name)
                       ? PropertyText::parseDouble (getAttributeIgnoringCase (element, name)) : fallback;
        };

        // 1.
        cropRect = { getIntAttributeIgnoringCase (element, "croprect_x", 0), getIntAttributeIgnoringCase (element, "croprect_y", 0),
                     getIntAttributeIgnoringCase (element, "croprect_width", 0), getIntAttributeIgnoringCase (element, "croprect_height", 0) };
        // An absent position keeps the value the object already has, while an absent crop or
        // original size becomes 0.
        transX = (float) number ("transX", transX);
        transY = (float) number ("transY", transY);
        originalWidth = (int) number ("originalWidth", 0);
        originalHeight = (int) number ("originalHeight", 0);
        enableFindingFile = PropertyText::parseBool (getAttributeIgnoringCase (element, "enablefindingfile", "1"));

        // 2. A missing matrix, or a missing entry of it, is the identity's.
        rotation = {};

        if (auto* m = getChildByNameIgnoringCase (element, "rotationMatrix"))
        {
            auto entry = [m] (const char* name, float identity)
            {
                return hasAttributeIgnoringCase (m, name)
                           ? (float) PropertyText::parseDouble (getAttributeIgnoringCase (m, name)) : identity;
            };

            rotation = juce::AffineTransform (entry ("mat00", 1), entry ("mat01", 0), entry ("mat02", 0),
                                              entry ("mat10", 0), entry ("mat11", 1), entry ("mat12", 0));
        }

        // 3.
        itemName = getAttributeIgnoringCase (element, "itemname");
        itemDisplayName = getAttributeIgnoringCase (element, "itemdisplayname");

        // 4. A file that moved is searched for once; one that cannot be found leaves a blank
        // picture of the saved size, and the source stops searching.
        const auto path = getImagePath();

        // A relative path counts as missing. The absolute test comes first because juce::File
        // expects an absolute path and asserts on others in debug builds.
        if (path.isNotEmpty() && ! (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()) && enableFindingFile)
        {
            juce::File found;

            if (auto* finder = FileFinder::getInstance())
            {
                juce::String folder;
                if (auto* services = ImageSourceServices::get())
                    folder = services->getProjectFolder();

                // The finder asks the user only on the message thread (elsewhere it only searches),
                // and never under the host's plug-in call.
                bool dontAsk = isPluginMode();
                // Only the file name is searched for, so "pics/logo.png" is looked up as
                // "logo.png". The unchecked construction is needed because the stored path may be
                // relative.
                auto result = finder->findFileIn (juce::File::createFileWithoutCheckingPath (path).getFileName(), folder,
                                                  &dontAsk, false, "Loading Image File");
                if (result.isFoundOnDisk())
                    found = result.getFile();
            }

            if (found.existsAsFile())
            {
                // Passes on the item names, so they must have been read before this step.
                setImageFile (found.getFullPathName(), itemName, itemDisplayName, transientFlagsMask, nullptr);
            }
            else
            {
                // The saved size comes from the file: a blank picture never exceeds the render budget.
                const int savedWidth = originalWidth, savedHeight = originalHeight;
                int w = savedWidth, h = savedHeight;
                const int budget = renderSizeBudget();

                if (w > 0 && h > 0 && juce::jmax (w, h) > budget)
                {
                    // Both sides shrink by the same factor: 4000 by 1000 with a budget of 800
                    // gives 0.2, so 800 by 200. The floor of 1 keeps a thin picture valid: 4000 by
                    // 2 would otherwise get a height of 0.
                    const double f = (double) budget / juce::jmax (w, h);
                    w = juce::jmax (1, (int) (w * f));
                    h = juce::jmax (1, (int) (h * f));
                }

                if (w > 0 && h > 0)
                {
                    setSourceImage (std::make_unique<XImage> (w, h, true), true);
                    // Set after the blank is installed, so that the next save writes the full
                    // saved size and not the reduced one, whatever setSourceImage leaves in these
                    // fields.
                    originalWidth = savedWidth;
                    originalHeight = savedHeight;
                }

                // Also reached when no usable size was saved and no blank was made. saveToXml
                // writes this as 0, so a later load of that XML skips the search step.
                enableFindingFile = false;
            }
        }

        // 5, 6. An unreadable retouch would, passed on, make the object drop its whole style; it
        // is kept as read instead (saved back unchanged) and the plain source renders.
        if (const int code = retouch->loadFromXml (*element, retouchSideFile()); code != 0)
            writeToLog ("The retouch of the image source \"" + getName() + "\" could not be read (error "
                        + juce::String (code) + "); the source is shown without it.");

        return 0;
    }

    // The file depends on the global id, so a retouch is found again only if the id is the same on
    // saving and loading. Without a document state the result is an empty juce::File.
    juce::File BaseImageSourceFilter::retouchSideFile()
    {
        auto* state = SourceDocumentState::get();
        return state != nullptr ? state->getSnapshotSideFile (getGlobalId(), "painting") : juce::File();
    }
}
