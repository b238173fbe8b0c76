/*
 * Sets up an Object2D as a compositing guide drawn by a guide source filter, and centres it on the
 * canvas when that filter asks for fitting. Methods fetch the filter through one typed getter and
 * do without it when it is null.
 */
#include "document/CompositingGuideObject.h"
#include "document/DocumentState.h"
#include "document/CanvasSetup.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "filters/guides/GuideFilterClasses.h"
#include "model/FilterInfo.h"
#include <mutex>

namespace quill
{
    namespace
    {
        /** The guide's source class lives with the filters; the object makes sure the factory has
            it, whoever made the object first (the program, a project reader, a test). */
        void ensureGuideSourceClass()
        {
            static std::once_flag once;
            // Registers once per process, even if several threads create guides at the same time.
            std::call_once (once, [] { registerGuideFilterClasses(); });
        }
    }

    CompositingGuideObject::CompositingGuideObject()
        : Object2D (false, nullptr)
    {
        // Must come before createSource, which asks for the class by its type index.
        ensureGuideSourceClass();
        setCategory (guideCategory);
        createSource (CompGuideSourceFilter::typeIndex, "Compositing Guide");
        setBlendingMode (1);
        clearPropertyGroups();
    }

    CompositingGuideObject::~CompositingGuideObject() = default;

    // Starts from the constructor's defaults; no values of this object are transferred here.
    Object::Ptr CompositingGuideObject::clone()
    {
        Object::Ptr copy (new CompositingGuideObject());
        copy->declarePropertiesNow();
        return copy;
    }

    CompGuideSourceFilter* CompositingGuideObject::getGuideSource() const
    {
        return dynamic_cast<CompGuideSourceFilter*> (getSourceFilter());
    }

    int CompositingGuideObject::loadFromXml (const juce::XmlElement& element)
    {
        const int result = Object2D::loadFromXml (element);

        // Added after the base class has read the element, even when that reported an error.
        if (auto* source = getGuideSource())
            source->addFilterListener (this);

        return result;
    }

    void CompositingGuideObject::centreOnCanvas()
    {
        auto* source = getGuideSource();

        if (source == nullptr || ! source->isFitToCanvas())
            return;

        auto* canvas = getCurrentCanvasSetup();
        const int cw = canvas != nullptr ? juce::roundToInt (canvas->getScaledWidth()) : 0;
        const int ch = canvas != nullptr ? juce::roundToInt (canvas->getScaledHeight()) : 0;

        juce::AffineTransform transform;
        float w = 0, h = 0;

        if (! source->computeGuideTransform (transform, w, h))
            return;

        // An 800 x 600 canvas with a 400 x 300 guide gives x = 400 - 200 = 200 and y = -(300 -
        // 150) = -150; the vertical position is stored negated.
        setPosX ((float) cw * 0.5f - w * 0.5f);
        setPosY (-((float) ch * 0.5f - h * 0.5f));
    }

    int CompositingGuideObject::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return ResultCode::nullArgument;

        descriptor->name = descriptor->description = "Compositing Guide properties";
        return 0;
    }

    // The sizes are ignored because the source filter does its own reset.
    void CompositingGuideObject::resetResize (float, float)
    {
        if (auto* source = getGuideSource())
            source->resetResize();
    }
}
