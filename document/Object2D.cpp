/*
 * Keeps an object's canvas position and its source filter in step, in both directions. Moves made
 * on the object go through the position setters to the source, while the source's moves, property
 * changes and new pictures come back through the listener callbacks. Those callbacks reuse the
 * same setters or pass the event on to the object's own listeners. The graph's source filter is
 * the shared state: nearly every method looks it up afresh and has its own answer when there is
 * none. Vertical positions grow upwards here, whereas canvas rectangles grow downwards, hence the
 * flipped signs.
 */
#include "document/Object2D.h"
#include "document/ObjectResizing.h"
#include "model/LoadingExceptions.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/StockImageTitles.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/RenderTargetRegistry.h"
#include "model/FilterInfo.h"
#include "model/PropertyChangeContext.h"
#include "foundation/ImageFile.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    // If the source cannot be made, the constructor still succeeds and leaves an object without
    // one, which is why the accessors below test for null.
    Object2D::Object2D (bool makeSource, IRenderTargetContext* context)
        : Object (context)
    {
        setCategory (1);

        if (makeSource)
            createSource (0, "Image Source");
    }

    // The source is reference counted and may outlive this object, so the listener pointer has to
    // be withdrawn before it dangles.
    Object2D::~Object2D()
    {
        if (auto* source = getGraphManager()->getSourceFilter())
            source->removeFilterListener (this);
    }

    // The local reference keeps the new filter alive until the graph has taken it. A failed
    // creation leaves the graph untouched.
    void Object2D::createSource (int typeId, const juce::String& graphName)
    {
        GenericFilter::Ptr source;

        if (createFilter (typeId, &source) != 0 || source == nullptr)
            return;

        auto* graph = getGraphManager();
        graph->addFilter (source.get(), graphName);
        graph->connectSourceToResult (0);
        source->addFilterListener (this);
    }

    // Filters of a kind other than 0 are ignored both when attaching and when detaching, so the
    // two calls stay symmetrical.
    void Object2D::listenToSource (GenericFilter* filter, bool on)
    {
        if (filter == nullptr || filter->getKind() != 0)
            return;

        if (on)
            filter->addFilterListener (this);
        else
            filter->removeFilterListener (this);
    }

    BaseImageSourceFilter* Object2D::getImageSource() const
    {
        return dynamic_cast<BaseImageSourceFilter*> (getSourceFilter());
    }

    void Object2D::ensureLayers()
    {
        if (getNumLayers() == 0)
            insertLayerAtFront (new Layer());
        else
            for (int i = 0; i < getNumLayers(); ++i)
                getLayer (i)->setOwner (this);
    }

    int Object2D::loadContent()
    {
        // An empty path marks a placeholder, which gets a blank picture instead of a failed load.
        const auto path = getFilePath();
        std::unique_ptr<XImage> image;

        if (path.isEmpty())
        {
            auto* registry = ThreadRenderTargetRegistry::getInstance();
            auto* target = registry != nullptr ? registry->getForCurrentThread() : nullptr;
            int w = 1, h = 1;
            float s = 1.0f;

            // Without a target the picture is 1 x 1 at scale 1. A scale of zero or less counts as
            // 1, which keeps the division below valid.
            if (target != nullptr)
            {
                target->getTargetSize (w, h);
                s = target->getScale() > 0 ? target->getScale() : 1.0f;
            }

            // A target 800 wide at scale 2 gives 400. The lower bound of 1 stops a tiny or empty
            // target from asking for an image without pixels.
            const int iw = juce::jmax (1, juce::roundToInt ((float) w / s));
            const int ih = juce::jmax (1, juce::roundToInt ((float) h / s));
            image = std::make_unique<XImage> (iw, ih, true);
            fillImage (*image, juce::Colour (0x00FFFFFFu), nullptr);

            if (auto* source = getImageSource())
            {
                source->invalidate();
                getGraphManager()->updateSizeDependents();

                // A picture the source already holds is kept. Otherwise it receives a copy, since
                // the local image is destroyed on return.
                if (source->getSourceImage() == nullptr)
                {
                    source->setSourceImage (XImage::copy (image.get(), nullptr), false);
                    source->refreshInfoLabels();
                }
            }
        }
        else
        {
            // In this branch the loaded picture serves as a test: a null result ends the load
            // before any layer is made or given an owner.
            if (auto* source = getImageSource())
                image = source->loadPreviewImage (false);
            else
                image = loadImageFile (path);

            if (image == nullptr)
                return ResultCode::failed;
        }

        ensureLayers();
        return 0;
    }

    // Just the render target context is shared with the new object; picture, position and layers
    // are not carried over.
    Object::Ptr Object2D::clone()
    {
        Object::Ptr copy (new Object2D (true, getGraphManager()->getRenderTargetContext()));
        copy->declarePropertiesNow();
        return copy;
    }

    // Halves are taken in whole numbers, and y is negated because it grows upwards. A 400 x 301
    // object on a 1000 x 800 canvas lands at x = 500 - 200 = 300 and y = -(400 - 150) = -250.
    // Without a canvas both canvas sizes are 0, which centres the object on the origin: -200 and
    // 150.
    void Object2D::centreOnCanvas()
    {
        auto* canvas = getCurrentCanvasSetup();
        const int W = canvas != nullptr ? (int) canvas->getScaledWidth() : 0;
        const int H = canvas != nullptr ? (int) canvas->getScaledHeight() : 0;
        const int w = (int) getDisplayWidth(), h = (int) getDisplayHeight();
        setPosX ((float) (W / 2 - w / 2));
        setPosY ((float) -(H / 2 - h / 2));
    }

    std::unique_ptr<XImage> Object2D::loadImageFile (const juce::String& path)
    {
        std::unique_ptr<XImage> image;
        // The namespace qualifier is needed because the member of the same name hides the free
        // function. Zero means success there.
        return quill::loadImageFile (path, image) == 0 ? std::move (image) : nullptr;
    }

    int Object2D::setImageFile (const juce::String& path, const juce::String& itemName,
                                const juce::String& itemDisplayName, int mode)
    {
        auto* source = getSourceFilter();
        return source != nullptr ? source->setImageFile (path, itemName, itemDisplayName, mode, nullptr) : ResultCode::nullArgument;
    }

    // The base class stores the value first, then the source gets the same number with the same
    // sign. Code that writes posX directly would leave the source's translation behind.
    void Object2D::setPosX (float x)
    {
        Object::setPosX (x);
        if (auto* source = getSourceFilter())
            source->setTransX (x);
    }

    void Object2D::setPosY (float y)
    {
        Object::setPosY (y);
        if (auto* source = getSourceFilter())
            source->setTransY (y);
    }

    // Null comes back at whichever step is missing: the source, its pin 0 or an output area.
    std::unique_ptr<XImage> Object2D::getSourceImage()
    {
        if (auto* source = getGraphManager()->getSourceFilter())
            if (auto* pin = source->getOutputPin (0))
                if (auto area = pin->getOutputArea())
                    return pin->getResult (*area);

        return nullptr;
    }

    int Object2D::getSourceWidth()  { auto* s = getSourceFilter(); return s != nullptr ? s->getSourceWidth() : 0; }
    int Object2D::getSourceHeight() { auto* s = getSourceFilter(); return s != nullptr ? s->getSourceHeight() : 0; }

    float Object2D::getDisplayWidth()
    {
        // A source 800 pixels wide at an effective scale of 0.5 shows as 400. The fallback below
        // uses the image's own width, unscaled.
        if (auto* s = getSourceFilter())
            return (float) s->getSourceWidth() * s->getEffectiveScale();

        auto image = getSourceImage();
        return image != nullptr ? (float) image->getWidth() : 0.0f;
    }

    float Object2D::getDisplayHeight()
    {
        if (auto* s = getSourceFilter())
            return (float) s->getSourceHeight() * s->getEffectiveScale();

        auto image = getSourceImage();
        return image != nullptr ? (float) image->getHeight() : 0.0f;
    }

    int Object2D::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return ResultCode::nullArgument;

        descriptor->name = descriptor->description = "Image properties";
        return 0;
    }

    void Object2D::propertiesChanged (PropertyChangeContext*)
    {
        if (auto* source = getGraphManager()->getSourceFilter())
            source->invalidate();
    }

    // Listeners hear the general change first and the specific one after it. A change without a
    // property ends after the general event.
    void Object2D::filterPropertyChanged (GenericFilter* filter, Property* property, PropertyChangeContext* context)
    {
        if (dynamic_cast<SourceFilter*> (filter) == nullptr)
            return;

        // The change's kind and its canvas choice travel on to the variation, which refits the
        // canvas of a sole object to a newly chosen picture.
        SourceChangeRecord record;
        if (context != nullptr)
            record = { context->getEditorCode(), context->mayResizeCanvas() };
        // Null tells listeners that no context came with the change. The record lives on this
        // stack frame, so the pointer is valid only during the calls.
        const auto* r = context != nullptr ? &record : nullptr;

        notifySourceChanged (filter, r);

        if (property == nullptr)
            return;

        // Properties are recognised by their exact names, so renaming one at the source silently
        // stops its event here.
        const auto propertyName = property->getName();

        if (propertyName == "Image Path")
            notifyImagePathChanged (filter, r);
        else if (propertyName == "Resolution")
            notifyResolutionChanged();
        else if (propertyName == "Rotation" || propertyName == "Resize (%)")
            notifySizeChanged();
    }

    // The offset is subtracted in x but added in y: from (100, 50), a move by (10, 5) leads to
    // (90, 55).
    void Object2D::filterMovedBy (GenericFilter*, float dx, float dy)
    {
        setPosX (posX - dx);
        setPosY (posY + dy);
    }

    void Object2D::filterMovedTo (GenericFilter*, float x, float y)
    {
        setPosX (x);
        setPosY (y);
    }

    void Object2D::filterImageNeedsSizing (GenericFilter* filter)
    {
        // With no dialog installed this returns true before any centring, and the object just
        // takes its name. The exception skips the naming.
        if (! resizeObject (this, dynamic_cast<SourceFilter*> (filter), ResizeObjectOptions::dialogOption | ResizeObjectOptions::centreObject))
            throw LoadingAbortedException();
        takeNameFromSource();
    }

    void Object2D::takeNameFromSource()
    {
        const auto path = getFilePath();

        if (path.isEmpty())
            return;

        // A file "tree.png" without a stock title gives the derived name "tree.png", extension
        // included.
        const juce::File file (path);
        const auto title = StockImageTitles::titleOf (file);

        if (title.isNotEmpty())
            setUserSuppliedName (title);
        else
            setDerivedName (file.getFileName());
    }

    void Object2D::cropToRect (juce::Rectangle<int> R)
    {
        auto* source = getImageSource();

        if (source == nullptr)
            return;

        const float b = (float) source->getResizePercent() / 100.0f;

        // The scale is a divisor further down, so zero must not get past this point.
        if (b <= 0)
            return;

        const auto C = source->getCropRect();
        const int ix = (int) posX, iy = (int) posY;
        juce::Rectangle<int> frame;

        // For an uncropped 800 x 600 source at 50 %, placed at (100, -50), the frame on the canvas
        // is (100, 50, 400, 300).
        if (C.isEmpty())
            frame = { ix, -iy, (int) ((float) source->getSourceWidth() * b), (int) ((float) source->getSourceHeight() * b) };
        else
            frame = { C.getX() + ix, C.getY() - iy, C.getWidth(), C.getHeight() };

        const auto I = frame.getIntersection (R);

        if (I.isEmpty())
            return;

        // These offsets use the position as it was on entry, so the moves below do not disturb
        // them. Cropping that frame to (200, 100, 100, 100) gives dx = 100 and dy = 100 - 50 = 50,
        // and the object moves to (200, -100).
        const int dx = I.getX() - ix, dy = I.getY() + iy;

        if (C.isEmpty())
        {
            setPosX (posX + (float) dx);
            setPosY (posY - (float) dy);
        }
        else
        {
            setPosX (posX + (float) (I.getX() - frame.getX()));
            setPosY (posY - (float) (I.getY() - frame.getY()));
        }

        // Dividing by the scale turns canvas lengths into source pixels, cut to whole numbers: the
        // example stores (200, 100, 200, 200).
        source->setCropRect ((int) ((float) dx / b), (int) ((float) dy / b), (int) ((float) I.getWidth() / b), (int) ((float) I.getHeight() / b));
        invalidateSource();
    }
}
