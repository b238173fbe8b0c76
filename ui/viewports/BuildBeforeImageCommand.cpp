/*
 * Composes the before picture in two stages. The constructor copies the background and turns the
 * objects into layers; execute later blends those copies, fits the result to the main viewport's
 * picture and gives it to the before viewport. The last step, copying the view and repainting, is
 * posted to the message thread. Both viewports are held by safe pointers, since they may be gone
 * by the time a stage runs.
 */
#include "ui/viewports/BuildBeforeImageCommand.h"
#include "ui/viewports/Viewport2D.h"
#include "document/CanvasSetup.h"
#include "document/Object2D.h"
#include "document/ObjectVisitors.h"
#include "document/Variation.h"
#include "foundation/BlendModes.h"
#include "model/pins/OutputPin.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    namespace
    {
        /** The object's unstyled picture: what its source filter puts out (a photo on file is
            never held by the filter, it is served through the output pin), else the held picture. */
        std::unique_ptr<XImage> unstyledPicture (SourceFilter& source)
        {
            if (auto* pin = source.getOutputPin (0))
                if (auto area = pin->getOutputArea(); area.has_value() && ! area->isEmpty())
                    if (auto picture = pin->getResult (*area))
                        return picture;
            return source.getImageCopy();
        }
    }

    BuildBeforeImageCommand::BuildBeforeImageCommand (CanvasSetup& canvas, Variation& variation, Viewport2D& b,
                                                      Viewport2D& m, int modeFlags)
        : before (&b), main (&m), mode (modeFlags)
    {
        if (auto* image = canvas.getBackgroundImage())
            background = XImage::copy (image, nullptr);

        juce::Array<Object2D*> objects;
        variation.gatherObjects2D (objects, ObjectKind::everything);
        for (auto* object : objects)
        {
            auto* source = object->getSourceFilter();
            auto picture = source != nullptr ? unstyledPicture (*source) : nullptr;
            if (picture == nullptr)
                continue;   // an object without a picture is left out
            // The sign of y is flipped for the picture's coordinates: an object at (30, 40)
            // becomes a layer at (30, -40).
            layers.push_back ({ std::move (picture), (int) object->getX(), (int) -object->getY(),
                                object->getBlendingMode(), object->getOpacity() });
        }
    }

    BuildBeforeImageCommand::BuildBeforeImageCommand (std::unique_ptr<XImage> bg, std::vector<Layer> l,
                                                      Viewport2D& b, Viewport2D& m, int modeFlags)
        : background (std::move (bg)), layers (std::move (l)), before (&b), main (&m), mode (modeFlags)
    {
    }

    // Maps 1 to 25, 3 to 28, 4 to 24 and 7 to 29; a mode such as 5 comes back as it is.
    int BuildBeforeImageCommand::getViewBlendMode (int blendingMode) noexcept
    {
        switch (blendingMode)
        {
            case 1:  return 25;
            case 3:  return 28;
            case 4:  return 24;
            case 7:  return 29;
            default: return blendingMode;
        }
    }

    std::unique_ptr<XImage> BuildBeforeImageCommand::compose (const std::function<bool()>& shouldStop) const
    {
        if (background == nullptr)
            return nullptr;
        auto composition = XImage::copy (background.get(), nullptr);
        // Blended from the last layer to the first, so the first object gathered ends up on top.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        {
            // Stopping early returns the layers blended so far, not null; null means there was no
            // background.
            if (shouldStop != nullptr && shouldStop())
                break;
            // blendImages gets the opacity as a percentage: 0.5 is passed as 50.
            blendImages (composition.get(), layer->source.get(), layer->x, layer->y,
                         getViewBlendMode (layer->blendingMode), layer->opacity * 100.0f);
        }
        return composition;
    }

    void BuildBeforeImageCommand::execute (const std::function<bool()>& shouldStop)
    {
        auto composition = compose (shouldStop);
        if (composition == nullptr || before == nullptr || main == nullptr)
            return;

        // The before picture is shown at the size of the after picture.
        const auto size = main->getPreviewImageSize();
        // A 4000 x 3000 composition is scaled to 1000 x 750 if that is the main picture's size. If
        // the main viewport has no picture yet, the size is zero and the composition keeps its
        // own.
        if (size.x > 0 && size.y > 0 && (size.x != composition->getWidth() || size.y != composition->getHeight()))
            composition = composition->createCopy (size.x, size.y, juce::Graphics::highResamplingQuality, nullptr);

        before->setPreviewImage (std::move (composition));

        // The safe pointers are copied into the lambda, so the message still works after this
        // command has been deleted.
        juce::MessageManager::callAsync ([b = before, m = main, copy = (mode & copyView) != 0]
        {
            if (b == nullptr)
                return;
            if (copy && m != nullptr)
                b->setViewState (m->getViewState());
            b->repaint (b->getContentArea());
        });
    }
}
