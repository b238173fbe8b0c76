/*
 * Presents a built-in filter type as an item of the style database, drawing on the filter type
 * catalogue instead of a style file. The filter type number decides the icon, the pin masks and
 * whether the browser hides the item. Icon and masks are fetched at first use and then kept, so
 * loading an item from XML needs no catalogue lookup. updateFrom takes over the type, masks,
 * version and thumbnail of another item and notes a version change in the merge log.
 */
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBOperation.h"
#include "styledb/StyleDBVisitor.h"
#include "styledb/StyleFactories.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill
{
    StyleDBBuiltInFilter::StyleDBBuiltInFilter()                        { setSystem (true); }
    StyleDBBuiltInFilter::StyleDBBuiltInFilter (const juce::String& n) : StyleDBItem (n)  { setSystem (true); }

    XImage* StyleDBBuiltInFilter::getThumbnail()
    {
        const juce::ScopedLock sl (thumbnailLock);

        // An image of the item's own, such as the copy made by updateFrom, wins over the
        // catalogue's icon. The caller owns neither.
        if (thumbnail != nullptr)
            return thumbnail.get();

        if (icon == nullptr)
            icon = getFilterTypeIcon (filterType);

        return icon;
    }

    std::unique_ptr<IThumbnailRequest> StyleDBBuiltInFilter::requestThumbnail (IThumbnailLoaderListener* listener)
    {
        auto* image = getThumbnail();

        // The answer comes inside this call, with a null request, so the empty return value means
        // there is nothing to wait for or cancel.
        if (listener != nullptr)
            listener->thumbnailLoaded (image, nullptr);

        return {};
    }

    void StyleDBBuiltInFilter::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("class", "builtinfilter");
        StyleDBItem::saveToXml (e);
        e.setAttribute ("filterid", filterType);
        e.setAttribute ("majorversion", majorVersion);
        e.setAttribute ("minorversion", minorVersion);
    }

    void StyleDBBuiltInFilter::loadFromXml (const juce::XmlElement& e)
    {
        StyleDBItem::loadFromXml (e);
        filterType = e.getIntAttribute ("filterid", 0);
        majorVersion = e.getIntAttribute ("majorversion", 0);
        minorVersion = e.getIntAttribute ("minorversion", 0);

        const juce::ScopedLock sl (thumbnailLock);
        icon = nullptr;   // the type may have changed
    }

    std::unique_ptr<StyleDBStyleFactory> StyleDBBuiltInFilter::createStyleFactory()
    {
        return std::make_unique<StyleFactoryForBuiltInFilter> (this);
    }

    int StyleDBBuiltInFilter::getPermittedOperations (bool shortcut)
    {
        using namespace StyleDBOperation;
        auto bits = StyleDBItem::getPermittedOperations (shortcut);

        // A shortcut offers its own removal in place of deleting the filter it points to.
        if (shortcut)
            bits = (bits & ~DeleteBuiltInFilter) | DeleteShortcut;

        return (bits & ~(MoveTo | SaveStyleToFile)) | Apply;
    }

    void StyleDBBuiltInFilter::accept (StyleDBVisitor& visitor)  { visitor.visitBuiltInFilter (this); }

    void StyleDBBuiltInFilter::fetchMasks()
    {
        // Both start at 1, which is what remains for a mask the catalogue leaves alone.
        int in = 1, out = 1;
        getFilterTypeMasks (filterType, in, out);
        inputPinMask = in;
        outputPinMask = out;
    }

    int StyleDBBuiltInFilter::getInputPinMask()
    {
        // Zero stands for "not fetched yet", so a type whose mask really is 0 is looked up again
        // on each call. One fetch fills both masks.
        if (inputPinMask.load() == 0)
            fetchMasks();

        return inputPinMask.load();
    }

    int StyleDBBuiltInFilter::getOutputPinMask()
    {
        if (outputPinMask.load() == 0)
            fetchMasks();

        return outputPinMask.load();
    }

    juce::String StyleDBBuiltInFilter::getNoPresetsText() const  { return "This style does not have any presets"; }
    juce::String StyleDBBuiltInFilter::getKindText() const       { return "Style from StyleDB"; }

    bool StyleDBBuiltInFilter::isHiddenFromBrowser() const       { return isHiddenFilterType (filterType); }

    void StyleDBBuiltInFilter::updateFrom (StyleDBItem& other, MergeLog& log)
    {
        StyleDBItem::updateFrom (other, log);

        if (auto* image = other.getThumbnail())
            replaceCachedThumbnail (XImage::copy (image, nullptr));

        if (auto* filter = dynamic_cast<StyleDBBuiltInFilter*> (&other))
        {
            // The masks are read through the other item's getters, not its fields, so they are
            // fetched there first if they are still 0.
            filterType = filter->filterType;
            inputPinMask = filter->getInputPinMask();
            outputPinMask = filter->getOutputPinMask();

            // Compared before the fields below are overwritten. Going from 1.0 to 1.2 logs the
            // name followed by ": Updated to 1.2"; equal versions log nothing.
            if (filter->majorVersion != majorVersion || filter->minorVersion != minorVersion)
                log.addLine (getNameCopy() + ": Updated to " + juce::String (filter->majorVersion)
                             + "." + juce::String (filter->minorVersion));

            majorVersion = filter->majorVersion;
            minorVersion = filter->minorVersion;
        }
    }

    void StyleDBBuiltInFilter::getItemInfo (StyleItemInfo& info)
    {
        info.canBeDropped = isImageToImageFilterType (filterType);
        info.name = getNameCopy();
        info.author = "the Quillmont Team";
        info.description = getDescription();
        info.link = vendorContact;
        info.thumbnail = getThumbnail();
    }
}
