/*
 * Turns rendered images into a PSD file model and writes it to disk. An export first builds the
 * model according to the request's mode, then checks the target, attaches the colour profile and
 * writes through a temporary file. The model refers to images by plain pointer: those made here
 * belong to the keep array, the request's merged image to the caller, and both must live until
 * writing has ended. A failed or cancelled build returns before the target is looked at.
 */
#include "psdproject/PSDExporter.h"
#include "psd/PSDBlendModeTable.h"
#include "psd/PSDFileException.h"
#include "psd/PSDImportSettings.h"
#include "document/Object.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/CanvasSetup.h"
#include "graph/RenderResultFiles.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "model/sources/SourceFilter.h"
#include "model/result/AlphaMap.h"
#include "foundation/MessageBoxes.h"
#include "foundation/cmm/ColorManager.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace quill
{
    namespace
    {
        constexpr const char* noObjectsText = "There is no objects to be rendered.";
        constexpr const char* noResultText = "Render result for object is not found.";
        constexpr const char* layerImageTitle = "Layer Image";

        void inform (const juce::String& text)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, text);
        }

        void warn (const juce::String& text)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text);
        }

        // An image with its position in document coordinates, where y runs opposite to the rows of
        // the file. A null image means that none was found.
        struct Placed
        {
            std::unique_ptr<XImage> image;
            int x = 0, y = 0;
        };

        /** The builder of one request's file. */
        struct Builder
        {
            const PSDExportRequest& request;
            PSDFile& file;
            // Owns the images and masks that the file's layers point to; it has to outlive the
            // writing of the file, not just the builder.
            juce::OwnedArray<XImage>& keep;

            bool colourManagementOn() const
            {
                // The request's own answer wins. Otherwise an existing manager is asked, and none
                // is created just for the question: no manager counts as switched off.
                if (request.isColourManagementOn)
                    return request.isColourManagementOn();

                auto* cm = CMM::ColorManager::getInstanceWithoutCreating();
                return cm != nullptr && cm->isEnabled();
            }

            bool convertsLayers() const
            {
                // All three conditions must hold. With formatExtra 1 the merged image already has
                // the output profile's colours, so the layers have to follow to match it.
                return colourManagementOn() && request.outputProfile != nullptr && request.formatExtra == 1;
            }

            /** 0, or 17 when the user aborted. */
            int convert (XImage& image) const
            {
                if (! convertsLayers() || ! request.convertImage)
                    return PSDResult::ok;

                // Only the abort is passed on; every other answer of the callback counts as done
                // and the export goes on with the image as it then is.
                return request.convertImage (image, layerImageTitle) == PSDResult::cancelled ? PSDResult::cancelled : PSDResult::ok;
            }

            const XImage* kept (std::unique_ptr<XImage> image)
            {
                // The array stores pointers, so the returned address stays valid when more images
                // are added and the array grows.
                return keep.add (image.release());
            }

            /** The object's final render result (whole, or of one style layer) at its rounded
                final position; else (or with the use-current-images flag) the current image of its
                result filter (its output, or the image at the layer's input) at its own position. */
            Placed placedImage (Object& object, bool whole, int layerIndex) const
            {
                Placed p;

                if (! request.useCurrentImages)
                {
                    float x = 0, y = 0, z = 0;
                    p.image = loadRenderResult (object.getGlobalId(), (juce::uint8) juce::jmax (0, layerIndex), whole, x, y, z);
                    p.x = juce::roundToInt (x);
                    p.y = juce::roundToInt (y);
                }

                // Reached with the use-current-images flag and also when no final result could be
                // loaded. The position is replaced together with the image, so that both come from
                // the same source.
                if (p.image == nullptr)
                {
                    p.x = (int) object.getX();
                    p.y = (int) object.getY();

                    if (auto* result = object.getResultFilter())
                    {
                        if (whole)
                        {
                            if (auto* out = result->getOutputPin (0))
                                p.image = out->getImage();
                        }
                        else if (auto* in = result->getInputPin (layerIndex))
                        {
                            // A layer's own picture is whatever feeds its input pin; an
                            // unconnected pin leaves the image null.
                            if (auto* source = in->getConnectedOutputPin())
                                p.image = source->getImage();
                        }
                    }
                }

                return p;
            }

            Placed objectImage (Object& object) const             { return placedImage (object, true, 0); }
            Placed layerImage (Object& object, int index) const   { return placedImage (object, false, index); }

            void addLayerRecord (const XImage* image, int x, int y, int dx, int dy, const juce::String& name,
                                 int blendMode, int opacityByte, const XImage* alphaMask)
            {
                auto layer = std::make_unique<PSDLayer> (name);
                // The sign of y is flipped because rows count downwards in the file. With no
                // offsets, a 100 x 50 image at x 30, y -20 gets top 20, left 30, bottom 70 and
                // right 130; bottom and right are exclusive.
                const int top = -(y + dy), left = x - dx;
                layer->setTop (top);
                layer->setLeft (left);
                layer->setBottom (top + image->getHeight());
                layer->setRight (left + image->getWidth());
                layer->setChannelCount (4);
                // In PSD files channel -1 is the transparency and 0, 1, 2 are red, green and blue.
                // The transparency comes first, and k is the channel's place in this order.
                const int ids[] = { -1, 0, 1, 2 };

                for (int k = 0; k < 4; ++k)
                {
                    std::unique_ptr<PSDLayerChannelImageSource> source;

                    // Only the transparency channel gets a source of its own, and only when there
                    // is a mask, so that it can name both the image and the mask. The other
                    // channels pass a null source.
                    if (ids[k] < 0 && alphaMask != nullptr)
                        source.reset (new PSDLayerChannelImageSource { image, -1, alphaMask });

                    layer->addChannel (std::make_unique<PSDLayerChannelInfo> (ids[k], k, std::move (source)));
                }

                layer->setImage (image, 0);
                layer->setBlendModeKey (PSDBlendModeTable::getKeyForMode (blendMode));
                // The callers compute this from opacity factors, so it is limited to the range of
                // one byte.
                layer->setOpacity (juce::jlimit (0, 255, opacityByte));
                layer->setFlags (0);
                layer->setName (name);
                file.addLayer (std::move (layer));
            }

            void addResolution (Object* object)
            {
                SizeSpec spec;
                bool found = false;

                if (object != nullptr)
                    if (auto* source = object->getSourceFilter())
                    {
                        spec = source->getSizeSpec();
                        found = true;
                    }

                // Without an object (or one without a source) the canvas gives the resolution.
                if (! found && request.variation != nullptr && request.variation->getProject() != nullptr)
                    spec = request.variation->getProject()->getCanvasSetup().getSize();

                // The record takes a whole number, and the same value and unit serve for both
                // axes. If neither an object's source nor a canvas was found, the values of a
                // default SizeSpec are used.
                const int resolution = (int) spec.getResolution();
                const int unit = getResolutionUnitCode (spec.getUnit());
                file.addResource (std::make_unique<PSDResolutionData> (resolution, 1, unit, resolution, 1, unit));
            }

            juce::Array<Object*> collectObjects() const
            {
                juce::Array<Object*> objects;

                // Without a variation the list stays empty, which startWithObjects treats like a
                // variation with nothing to render.
                if (request.variation != nullptr)
                    request.variation->collectObjectsToRender (SceneRenderMode::allObjects, ! request.useCurrentImages, objects);

                return objects;
            }

            /** The object's style layers, last to first; a conversion abort is ignored here. */
            void addStyleLayers (Object& object, int dx, int dy)
            {
                if (object.getGraphManager() == nullptr || object.getResultFilter() == nullptr)
                    return;

                // Layers are blended in file order, so a later record lies above an earlier one;
                // counting down puts style layer 0 on top.
                for (int i = object.getNumLayers() - 1; i >= 0; --i)
                {
                    auto* styleLayer = object.getLayer (i);
                    auto placed = layerImage (object, i);

                    // A style layer without a picture is left out silently, while a missing
                    // picture of a whole object fails the export in the build modes.
                    if (styleLayer == nullptr || placed.image == nullptr)
                        continue;

                    convert (*placed.image);
                    const XImage* mask = nullptr;

                    // The map counts only when it is switched on for this layer. Its image belongs
                    // to the map, so the file gets a copy that lives as long as the other kept
                    // images.
                    if (auto* map = styleLayer->getAlphaMap(); map != nullptr && styleLayer->getUseAlphaMap())
                        if (auto* maskImage = map->getImage())
                            mask = kept (XImage::copy (maskImage, nullptr));

                    const auto* image = kept (std::move (placed.image));
                    // A style layer has no parent in the file to carry the object's opacity, so
                    // both factors are multiplied in: 0.5 for the object and 0.8 for the layer
                    // give 0.4 x 255 = 102.
                    addLayerRecord (image, placed.x, placed.y, dx, dy, styleLayer->getName(), styleLayer->getBlendMode(),
                                    (int) std::lround (object.getOpacity() * styleLayer->getOpacity() * 255.0f), mask);
                }
            }

            /** The request's merged image and the objects to render (none: the message). */
            bool startWithObjects (juce::Array<Object*>& objects)
            {
                // The file gets the caller's pointer, not a copy, so the request's image has to
                // stay alive until the file is written.
                file.setMergedImage (request.mergedImage, 0);
                objects = collectObjects();

                if (objects.isEmpty())
                    inform (noObjectsText);

                return ! objects.isEmpty();
            }

            int buildMode1()
            {
                juce::Array<Object*> objects;

                if (! startWithObjects (objects))
                    return PSDResult::failed;

                // Each object becomes one layer, in the order of the collected list. The first
                // object without an image ends the build, and the layers already added are of no
                // use then, because the caller writes nothing after a failure.
                for (auto* object : objects)
                {
                    auto placed = objectImage (*object);

                    if (placed.image == nullptr)
                    {
                        inform (noResultText);
                        return PSDResult::failed;
                    }

                    // Conversion changes the image in place, so it comes before the image is
                    // handed to the keep array, which gives back a const pointer.
                    if (convert (*placed.image) == PSDResult::cancelled)
                        return PSDResult::cancelled;

                    auto name = request.getAppliedStyleName ? request.getAppliedStyleName (*object) : juce::String();

                    // An empty style name means that no style is applied, and the layer then bears
                    // the object's name.
                    if (name.isEmpty())
                        name = object->getName();

                    const auto* image = kept (std::move (placed.image));
                    // Rounded to the nearest byte, halves upwards: opacity 0.5 gives 127.5 and is
                    // stored as 128.
                    addLayerRecord (image, placed.x, placed.y, 0, 0, name, object->getBlendingMode(),
                                    (int) std::lround (object->getOpacity() * 255.0f), nullptr);
                }

                return PSDResult::ok;
            }

            int buildMode2()
            {
                if (request.activeObject == nullptr)
                {
                    inform (noResultText);
                    return PSDResult::failed;
                }

                auto placed = objectImage (*request.activeObject);

                if (placed.image == nullptr)
                {
                    inform (noResultText);
                    return PSDResult::failed;
                }

                if (convert (*placed.image) == PSDResult::cancelled)
                    return PSDResult::cancelled;

                // The object's own picture is the merged image here, so its top left corner
                // becomes the origin. For an object at x 30, y -20, a style layer at x 35, y -25
                // gets left 35 - 30 = 5 and top -(-25 + 20) = 5. The y offset is passed negated
                // because addLayerRecord adds it, whereas it subtracts the x offset.
                const int x0 = placed.x, y0 = placed.y;
                file.setMergedImage (kept (std::move (placed.image)), 0);
                addStyleLayers (*request.activeObject, x0, -y0);
                return PSDResult::ok;
            }

            int buildMode3()
            {
                juce::Array<Object*> objects;

                if (! startWithObjects (objects))
                    return PSDResult::failed;

                // All objects are checked before any layer is added or converted, as
                // addStyleLayers would pass over missing pictures without a message. The images
                // loaded for this check are dropped again.
                for (auto* object : objects)
                    if (objectImage (*object).image == nullptr)
                    {
                        inform (noResultText);
                        return PSDResult::failed;
                    }

                for (auto* object : objects)
                    addStyleLayers (*object, 0, 0);

                return PSDResult::ok;
            }

            int run()
            {
                const int mode = request.exportMode;

                if (mode < 0 || mode > 3)
                    return PSDResult::modeOutOfRange;

                // Mode 2 makes its merged image from the active object and does not need the
                // request's.
                if (mode != 2 && request.mergedImage == nullptr)
                    return PSDResult::failed;

                file.initialiseForExport();
                Object* resolutionObject = request.variation != nullptr ? request.variation->getFirstObject() : nullptr;

                // When no object is active, this is null and the canvas gives the resolution;
                // buildMode2 then reports the failure.
                if (mode == 2)
                    resolutionObject = request.activeObject;

                addResolution (resolutionObject);
                file.addChannelDisplayInfo (std::make_unique<PSDChannelDisplayInfo> (0, 65535, 0, 0, 0, 100, 1));

                switch (mode)
                {
                    case 0:  file.setMergedImage (request.mergedImage, 0); return PSDResult::ok;
                    case 1:  return buildMode1();
                    case 2:  return buildMode2();
                    default: return buildMode3();
                }
            }
        };

        /** True when the file exists and is write-protected (for every user, root included, the
            missing write permission counts). */
        bool isWriteProtected (const juce::File& target)
        {
            struct stat info {};

            // A target that cannot be queried, such as one that does not exist yet, does not count
            // as protected.
            if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
                return false;

            // Both tests are needed: root passes the access check even on a file with mode 0444,
            // which the owner's write bit reveals, while another user's file with mode 0644 has
            // that bit set and is caught by the access check.
            return (info.st_mode & S_IWUSR) == 0 || ::access (target.getFullPathName().toRawUTF8(), W_OK) != 0;
        }
    }

    //==============================================================================
    int PSDExporter::build (const PSDExportRequest& request, PSDFile& file, juce::OwnedArray<XImage>& keep)
    {
        Builder builder { request, file, keep };
        return builder.run();
    }

    bool PSDExporter::writeFile (PSDFile& file, const juce::File& target, CMM::ICCProfileImpl::Ptr profile, juce::String& error)
    {
        // The bytes go to the transaction's temporary file, and every failure below returns before
        // the commit.
        SafeFileWriter::Transaction transaction (target);
        juce::int64 size = 0;

        try
        {
            // The stream lives only inside the try block, so it is closed before the commit.
            juce::FileOutputStream out (transaction.getTemporaryFile(), 32768);

            if (! out.openedOk())
            {
                error = "cannot create " + transaction.getTemporaryFile().getFullPathName() + ": " + out.getStatus().getErrorMessage();
                return false;
            }

            PSDWriteContext context (out, profile);
            file.write (out, context);
            // Buffered bytes may fail only when they reach the disk, so the status is checked
            // after the flush.
            out.flush();
            size = out.getPosition();

            if (out.getStatus().failed())
            {
                error = "cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage();
                return false;
            }
        }
        catch (const PSDFileException& e)
        {
            // This handler stands before the general one because it reports the exception's kind
            // instead of its text.
            error = juce::String ("cannot write the file: ") + e.getKind();
            return false;
        }
        catch (const std::exception& e)
        {
            error = juce::String ("cannot write the file: ") + e.what();
            return false;
        }

        return transaction.commit (size, &error);
    }

    int PSDExporter::exportFile (const PSDExportRequest& request)
    {
        PSDFile file (request.outputPath.getFullPathName());
        juce::OwnedArray<XImage> keep;
        int result = PSDResult::failed;

        try
        {
            result = build (request, file, keep);
        }
        catch (const std::exception& e)
        {
            // An exception while building becomes an ordinary failure, so this call answers with a
            // result code.
            writeToLog ("PSD export of " + request.outputPath.getFullPathName() + " failed: " + e.what());
            result = PSDResult::failed;
        }

        // Nothing is written after a failed build: the previous file stays as it was.
        if (result != PSDResult::ok)
            return result;

        const auto& target = request.outputPath;

        // Writing to a temporary file would not notice that the target itself is read-only, so the
        // question is asked here.
        if (target.exists() && (target.isDirectory() || isWriteProtected (target)))
        {
            warn ("Output file exists but cannot be overwritten.");
            return PSDResult::failed;
        }

        // Missing folders are not created.
        if (! target.getParentDirectory().isDirectory())
        {
            warn ("Output file cannot be created.");
            return PSDResult::failed;
        }

        if (request.outputProfile != nullptr)
        {
            auto* cm = CMM::ColorManager::getInstanceWithoutCreating();
            const bool cmOn = request.isColourManagementOn ? request.isColourManagementOn() : (cm != nullptr && cm->isEnabled());
            // The profile is attached even when colour management is off; the untagged flag then
            // records that state. Without an output profile neither is set.
            file.setICCProfile (request.outputProfile);
            file.setICCUntagged (! cmOn);
        }

        juce::String error;

        if (! writeFile (file, target, request.outputProfile, error))
        {
            // The details go to the log, while the user sees a general message.
            writeToLog ("PSD export: " + error);
            warn ("Output file cannot be created.");
            return PSDResult::failed;
        }

        return PSDResult::ok;
    }
}
