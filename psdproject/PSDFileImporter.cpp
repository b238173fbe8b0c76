/*
 * Turns a loaded PSD file into objects of the current variation, or into a single picture for
 * callers without a project. The base class loads the file into `internals`, sets `settings` and
 * then calls one of the three import methods. The embedded and layer imports create objects that
 * load their content from the file's path, while the calculated import hands over finished pixels.
 * The object importer records what it made in `created`.
 */
#include "psdproject/PSDFileImporter.h"
#include "psd/PSDBlendModeTable.h"
#include "psd/PSDLayerComposer.h"
#include "document/CanvasResizer.h"
#include "document/CanvasSetup.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/sources/PSDFileLoadingStrategy.h"

namespace quill
{
    namespace
    {
        /** The computed merged image, or (no layer with area) a copy of the embedded one. */
        std::unique_ptr<XImage> computeOrEmbedded (PSDFile& file)
        {
            // A null result means there was nothing to compute from, so the embedded picture
            // stands in.
            if (auto computed = PSDLayerComposer::computeMergedImage (file, nullptr))
                return computed;

            return XImage::copy (file.getMergedImage(), nullptr);
        }

        /** A new image object on the file (merged image, or one layer record); null with the
            load's code on failure. */
        Object2D::Ptr createImageObject (const juce::String& path, const juce::String& selector, const juce::String& displayName,
                                         bool forceAlpha, int& result)
        {
            // An empty selector stands for the merged image; a layer's block name picks that
            // layer. Content is loaded only if the file could be set, and the first non-zero code
            // is left in `result`. On failure the reference held here is dropped with the return.
            Object2D::Ptr object (new Object2D());
            object->declarePropertiesNow();
            result = object->setImageFile (path, selector, displayName, forceAlpha ? 1 : 0);

            if (result == 0)
                result = object->loadContent();

            if (result != 0)
                return nullptr;

            return object;
        }
    }

    //==============================================================================
    PSDFileImporter::PSDFileImporter (IPSDImportTarget& t) : PSDFileImporterBase (&t) {}

    int PSDFileImporter::importEmbedded (bool adapt)
    {
        auto* variation = target->getCurrentVariation();

        if (variation == nullptr)
            return PSDResult::failed;

        // Counted before the new object is added; afterwards the test for an empty variation at
        // the end could not succeed.
        const int before = variation->getNumObjects();
        const auto path = internals->getPath();
        int result = 0;
        auto object = createImageObject (path, {}, {}, settings.forceAlpha, result);

        if (object == nullptr)
            return result;

        object->setName (juce::File (path).getFileNameWithoutExtension());
        // The list holds plain pointers and does not keep the objects alive.
        created.add (object.get());

        if (adapt)
            object->centreOnCanvas();

        object->rebuildLayers();
        variation->addObject (object.get());

        if (adapt)
            variation->adaptToNewObject (object.get(), nullptr);

        target->selectImportedObject (object.get());

        // The first object of an empty variation determines the canvas size.
        if (before == 0)
            CanvasResizer (object.get(), variation, false).setCanvasToObjectSize (true, false);

        return PSDResult::ok;
    }

    int PSDFileImporter::importLayers (bool adapt)
    {
        auto* variation = target->getCurrentVariation();
        auto* project = target->getProject();
        auto* file = internals->getFile();

        if (variation == nullptr || project == nullptr || file == nullptr)
            return PSDResult::failed;

        auto& canvas = project->getCanvasSetup();
        // The counted reference keeps the old first object valid until it is compared and removed
        // after the loop.
        Object::Ptr oldFirst = variation->getFirstObject();
        // The import takes over the canvas when the variation is empty or starts with an empty
        // image placeholder; otherwise the layers join what is there.
        const bool replace = variation->getNumObjects() == 0 || (oldFirst != nullptr && oldFirst->isEmptyImagePlaceholder());
        const int psdWidth = file->getWidth(), psdHeight = file->getHeight();

        if (replace)
            canvas.setSize (psdWidth, psdHeight);

        // Centres the PSD canvas in the project's canvas, so this must follow setSize() above. A
        // 600 x 400 file in a 1000 x 800 canvas gives dx = 200 and dy = 200.
        const int dx = adapt ? (canvas.getWidth() - psdWidth) / 2 : 0;
        const int dy = adapt ? (canvas.getHeight() - psdHeight) / 2 : 0;
        const float scale = canvas.getPreviewScale();
        const auto path = internals->getPath();
        const auto stem = juce::File (path).getFileNameWithoutExtension();
        // Every layer's source would read the whole file again for its layer: the file is read
        // once here and the layers' pictures (masks applied) are served from a loading context.
        ImageLoadingCtx context;
        PSDFileLoader loader (path, settings.forceAlpha ? PSDFileLoader::forceAlpha : 0);
        // Without a registered context there is nowhere to keep the pictures, so the full read is
        // skipped.
        auto full = context.isRegistered() ? loader.load (0, {}) : nullptr;

        if (full != nullptr && ! loader.wasLoadFailed())
        {
            juce::Array<PSDLayer*> all;
            full->collectLayers (all);

            for (auto* layer : all)
                if (layer->hasArea() && layer->getImage() != nullptr)
                {
                    // Masking changes pixels, so it works on a copy. Layer and mask each pass
                    // their own position, because the two rectangles need not coincide.
                    auto image = XImage::copy (layer->getImage(), nullptr);
                    auto& mask = layer->getMask();

                    if (auto* maskImage = layer->getMaskImage().getImage())
                        PSDLayerLoadingStrategy::applyLayerMask (*image, { layer->getLeft(), layer->getTop(), image->getWidth(), image->getHeight() },
                                                                 *maskImage, { mask.getLeft(), mask.getTop(), maskImage->getWidth(), maskImage->getHeight() });

                    // Path and block name form the same pair that createImageObject() passes
                    // below, so each source can find its picture.
                    PSDFileLoadingStrategy::keepInContext (context, path, layer->getBlockName(), *image, *full);
                }

            // Frees the full read before the objects are made; the loop below takes its layer
            // records from the importer's own file.
            full.reset();
        }

        juce::Array<PSDLayer*> layers;
        file->collectLayers (layers);
        Object* last = nullptr;

        for (auto* layer : layers)
        {
            if (! layer->hasArea())
                continue;

            int result = 0;
            auto object = createImageObject (path, layer->getBlockName(), layer->getName(), settings.forceAlpha, result);

            // A layer that fails to load is left out, and the remaining ones are still imported.
            if (object == nullptr)
                continue;

            object->setBlendingMode (PSDBlendModeTable::getModeForKey (layer->getBlendModeKey()));
            // Maps 0 to 255 onto 0 to 1: 255 gives 1.0 and 128 about 0.5.
            object->setOpacity ((float) layer->getOpacity() / 255.0f);
            // The offset is in canvas pixels and the position in preview pixels: both are scaled.
            object->setPosX ((float) (int) (scale * (float) (layer->getLeft() + dx)));
            // The vertical axis is negated, and the cast cuts the fraction towards zero. With
            // scale 0.5, top 31 and dy 200, the value is -115.5 and the position -115.
            object->setPosY ((float) (int) -(scale * (float) (layer->getTop() + dy)));
            object->setName (stem + " [" + layer->getName() + "]");
            object->rebuildLayers();
            variation->addObject (object.get());
            created.add (object.get());
            last = object.get();
        }

        if (replace && oldFirst != nullptr && ! created.contains (oldFirst.get()))
            variation->removeObject (oldFirst.get());

        if (last != nullptr)
            target->selectImportedObject (last);

        // The rectangle uses the layers' offsets, with dy negated as in their positions, but in
        // unscaled canvas pixels.
        if (replace && last != nullptr)
            CanvasResizer (dynamic_cast<Object2D*> (last), variation, false)
                .setCanvasSize ({ (float) dx, (float) -dy, (float) psdWidth, (float) psdHeight }, true, false);

        return PSDResult::ok;
    }

    int PSDFileImporter::importCalculated (bool)
    {
        std::unique_ptr<XImage> merged;

        {
            const ScopedWaitCursor waitCursor;

            // The full read replaces the file held by `internals`, so pointers obtained from
            // getFile() earlier are no longer valid. The inner block ends the wait cursor before
            // the target opens the image.
            if (! internals->load (0))
                return PSDResult::failed;

            merged = computeOrEmbedded (*internals->getFile());
        }

        if (merged == nullptr)
            return PSDResult::failed;

        // The target takes ownership of the pixels and returns the object it made, or null if it
        // could not.
        auto* object = target->openImageAsObject (std::move (merged), juce::File (internals->getPath()).getFileNameWithoutExtension());

        if (object == nullptr)
            return PSDResult::failed;

        created.add (object);
        return PSDResult::ok;
    }

    //==============================================================================
    PSDImageImporter::PSDImageImporter() : PSDFileImporterBase (nullptr) {}

    std::unique_ptr<XImage> PSDImageImporter::getImageCopy() const
    {
        return XImage::copy (image.get(), nullptr);
    }

    int PSDImageImporter::importEmbedded (bool)
    {
        if (internals == nullptr || internals->getFile() == nullptr)
            return PSDResult::failed;

        if (settings.forceAlpha)
        {
            // The file in `internals` was read with flags 0, so forcing alpha needs a fresh read
            // of the merged image.
            PSDFileLoader loader (internals->getPath(), PSDFileLoader::forceAlpha);
            image = loader.reloadMergedImage (PSDFileLoader::forceAlpha);
        }
        else
        {
            image = XImage::copy (internals->getFile()->getMergedImage(), nullptr);
        }

        return image != nullptr ? PSDResult::ok : PSDResult::failed;
    }

    int PSDImageImporter::importLayers (bool)
    {
        // The import dialog cannot lead here because supportsLayers() is false; given settings or
        // a replaced `askUser` can.
        return PSDResult::modeNotSupported;
    }

    int PSDImageImporter::importCalculated (bool)
    {
        // The first read covers just the merged image, so the layers are read now.
        if (internals == nullptr || ! internals->load (0))
            return PSDResult::failed;

        image = computeOrEmbedded (*internals->getFile());
        return image != nullptr ? PSDResult::ok : PSDResult::failed;
    }
}
