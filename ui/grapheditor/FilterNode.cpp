#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"

namespace quill
{
    namespace
    {
        int sharedPinSize = 10;
    }

    //==============================================================================
    int FilterNode::getPinSize() noexcept              { return sharedPinSize; }
    void FilterNode::setSharedPinSize (int s) noexcept { sharedPinSize = s == 20 ? 20 : 10; }

    juce::String FilterNode::shortenName (const juce::String& n)
    {
        return n.length() > 25 ? n.substring (0, 22) + "..." : n;
    }

    FilterNode::FilterNode (GenericFilter* f, const juce::String& n, GraphEditor* e)
        : editor (e), name (n), filter (f)
    {
        setName ("FilterNode");
        lastPinSize = getPinSize();
        baseWidth = 2 * lastPinSize + 140;
        if (filter != nullptr)
            filter->addFilterListener (this);
    }

    FilterNode::FilterNode (juce::ReferenceCountedObject* ctx, GenericFilter* f, const juce::String& n,
                            float z, float xFraction, float yFraction, GraphEditor* e)
        : FilterNode (f, n, e)
    {
        context = ctx;
        zoom = z;
        collapsed = f != nullptr && f->isCollapsed();
        if (editor != nullptr)
            setTopLeftPosition ((int) ((float) editor->getWidth() * xFraction), (int) ((float) editor->getHeight() * yFraction));
        setStoredPosition (xFraction, yFraction);
        if (filter != nullptr && filter->getNumOutputPins() > 0)
            requestPreview (filter->getOutputPin (0));
        else
        {
            const int side = (int) (zoom * magnification * 100.0f);
            preview = std::make_unique<XImage> (juce::jmax (1, side), juce::jmax (1, side), true);
        }
    }

    FilterNode::~FilterNode()
    {
        stopTimer();
        if (filter != nullptr)
            filter->removeFilterListener (this);
        const juce::ScopedLock sl (previewLock);
        preview.reset();
    }

    bool FilterNode::isSourceNode() const  { return filter != nullptr && filter->getKind() == GenericFilter::sourceKind; }
    bool FilterNode::isResultNode() const  { return filter != nullptr && filter->getKind() == GenericFilter::resultKind; }

    bool FilterNode::isDuplicate (const juce::MouseEvent& e)
    {
        if (e.eventTime <= lastEventTime)
            return true;
        lastEventTime = e.eventTime;
        return false;
    }

    //==============================================================================
    void FilterNode::createPinRecords()
    {
        inputPins.clear();
        outputPins.clear();
        for (int i = 0; i < filter->getNumInputPins(); ++i)
            if (auto* p = filter->getInputPin (i))
                addInputPinRecord (p, p->getName());
        for (int i = 0; i < filter->getNumOutputPins(); ++i)
            if (auto* p = filter->getOutputPin (i))
                addOutputPinRecord (p, p->getName());
        updatePinRects();
    }

    FilterNodePin* FilterNode::addInputPinRecord (Pin* pin, const juce::String&)   { return inputPins.add (new FilterNodePin (pin)); }
    FilterNodePin* FilterNode::addOutputPinRecord (Pin* pin, const juce::String&)  { return outputPins.add (new FilterNodePin (pin)); }

    FilterNodePin* FilterNode::findInputRecord (const Pin* pin, int* index) const
    {
        for (int i = 0; i < inputPins.size(); ++i)
            if (inputPins.getUnchecked (i)->getPin() == pin)
            {
                if (index != nullptr) *index = i;
                return inputPins.getUnchecked (i);
            }
        return nullptr;
    }

    FilterNodePin* FilterNode::findOutputRecord (const Pin* pin, int* index) const
    {
        for (int i = 0; i < outputPins.size(); ++i)
            if (outputPins.getUnchecked (i)->getPin() == pin)
            {
                if (index != nullptr) *index = i;
                return outputPins.getUnchecked (i);
            }
        return nullptr;
    }

    //==============================================================================
    void FilterNode::updateSize()
    {
        const int p = getPinSize();
        const int n = juce::jmax (inputPins.size(), outputPins.size());
        baseHeight = collapsed ? (5 * n + 5) * 2 + (n + 4) * p
                               : (20 - p) * (n + 1) + (n + 4) * p + 100;
        baseHeight = juce::jmax (40, baseHeight);
        const float s = getScale();
        const int extra = s < 1.0f ? 1 : 0;
        setSize ((int) ((float) baseWidth * s) + extra, (int) ((float) baseHeight * s) + extra);
        rebuildDrawing (true);
    }

    void FilterNode::setZoom (float z)
    {
        const juce::ScopedLock sl (previewLock);
        zoom = z;
        --previewVersion;
        const float s = getScale();
        const int extra = s < 1.0f ? 1 : 0;
        const int w = (int) ((float) baseWidth * s) + extra, h = (int) ((float) baseHeight * s) + extra;
        setBounds (getX() - (w - getWidth()) / 2, getY() - (h - getHeight()) / 2, w, h);
        storePosition();
        updatePinRects();
    }

    void FilterNode::changeMagnification (float step)
    {
        if (step > 0 && magnification < 5.0f)
            magnification += 0.5f;
        else if (step < 0 && magnification > 1.0f)
            magnification -= 0.5f;
    }

    void FilterNode::setLargePins (bool large)
    {
        setSharedPinSize (large ? 20 : 10);
        if (isOrdinaryNode())
        {
            const int p = getPinSize();
            baseWidth = 2 * p + 140;
            updateSize();
            // The pin column grows to the left, so that the body keeps its place.
            setTopLeftPosition (getX() + lastPinSize - p, getY());
            storePosition();
            lastPinSize = p;
        }
        repaint();
    }

    void FilterNode::collapse()
    {
        collapsed = true;
        if (filter != nullptr) filter->setCollapsed (true);
        updateSize();
        if (editor != nullptr) editor->repaint();
    }

    void FilterNode::expand()
    {
        collapsed = false;
        if (filter != nullptr) filter->setCollapsed (false);
        updateSize();
        if (editor != nullptr) editor->repaint();
    }

    int FilterNode::layoutPinRow (int count, int index) const
    {
        const int p = getPinSize();
        const int d = collapsed ? (baseHeight - count * p) / (count + 1) : (baseHeight - count * p - 100) / (count + 1);
        return d * (index + 1) + p * index + 5;
    }

    void FilterNode::updatePinRects()
    {
        const int p = getPinSize();
        const float s = getScale();
        auto place = [&] (juce::OwnedArray<FilterNodePin>& pins, int x)
        {
            for (int i = 0; i < pins.size(); ++i)
            {
                auto* r = pins.getUnchecked (i);
                r->getBaseRectangle() = { x, layoutPinRow (pins.size(), i), p, p };
                auto b = r->getBaseRectangle().toFloat();
                r->getBounds() = juce::Rectangle<int>::leftTopRightBottom ((int) (b.getX() * s), (int) (b.getY() * s),
                                                                            (int) (b.getRight() * s), (int) (b.getBottom() * s));
            }
        };
        place (inputPins, p / 2);
        place (outputPins, baseWidth - (int) (1.5f * (float) p));
    }

    juce::Rectangle<int> FilterNode::getBypassIconBounds() const
    {
        if (filter == nullptr || ! filter->canBeBypassed() || ! isOrdinaryNode())
            return {};
        const float s = getScale();
        const auto base = juce::Rectangle<float> ((float) (baseWidth - 24 - getPinSize()), 3.0f, 20.0f, 11.0f);
        return (base * s).toNearestInt();
    }


    void FilterNode::setStoredPosition (float xf, float yf)
    {
        if (filter != nullptr)
            filter->setPosition (xf, yf);
    }

    void FilterNode::storePosition()
    {
        if (editor != nullptr && editor->getWidth() > 0 && editor->getHeight() > 0 && isOrdinaryNode())
            setStoredPosition ((float) getX() / (float) editor->getWidth(), (float) getY() / (float) editor->getHeight());
    }
}
