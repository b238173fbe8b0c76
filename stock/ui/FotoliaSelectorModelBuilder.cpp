/*
 * Walks the XML answer of a stock search and turns each result struct into a selector item,
 * reading its fields by member name and handing the finished item straight to the model.
 */
#include "stock/ui/FotoliaSelectorModelBuilder.h"
#include "stock/SearchResultItem.h"
#include "stock/XmlTools.h"
#include "foundation/ScopedPerformanceTimer.h"

namespace quill::fotolia::FotoliaSelectorModelBuilder
{
    using namespace XmlTools;

    int buildFromSearchResult (const juce::XmlElement* response, GraphicSelectorModel& model, int skip, int count)
    {
        const ScopedPerformanceTimer timer ("FotoliaSelectorModelBuilder::buildFromSearchResult");
        // A null response, or one in which the range is not found, gives 0 and leaves the model as
        // it was, so a caller may pass the pointer unchecked.
        ElementList results;
        if (response == nullptr || ! findElementsRange (response, "params/param/value/struct/member", results, skip, count, true))
            return 0;

        for (auto* result : results)
        {
            // Declared inside the loop so that a field absent from one result stays 0 or empty
            // instead of keeping the previous result's value.
            int id = 0, creatorId = 0, thumbnailWidth = 0, thumbnailHeight = 0, mediaTypeId = 0;
            juce::String title, creatorName, thumbnailUrl;
            juce::OwnedArray<LicenseInfo> licences;

            ElementList fields;
            findElements (result, "value/struct/member", fields);
            for (auto* field : fields)
            {
                const auto name = getMemberName (*field);
                // Names match without regard to case and in whatever order the members come; a
                // member with another name is ignored.
                if (name.equalsIgnoreCase ("id"))                    id = getIntMember (*field, name);
                else if (name.equalsIgnoreCase ("title"))            title = getStringMember (*field, name);
                else if (name.equalsIgnoreCase ("creator_name"))     creatorName = getStringMember (*field, name);
                else if (name.equalsIgnoreCase ("creator_id"))       creatorId = getIntMember (*field, name);
                else if (name.equalsIgnoreCase ("thumbnail_url"))    thumbnailUrl = getStringMember (*field, name);
                else if (name.equalsIgnoreCase ("thumbnail_width"))  thumbnailWidth = getIntMember (*field, name);
                else if (name.equalsIgnoreCase ("thumbnail_height")) thumbnailHeight = getIntMember (*field, name);
                else if (name.equalsIgnoreCase ("media_type_id"))    mediaTypeId = getIntMember (*field, name);
                else if (name.equalsIgnoreCase ("licenses"))         readLicenses (*field, licences);
            }
            // The licences are moved because an OwnedArray cannot be copied; the local array must
            // not be read after this.
            model.addItem (new SearchResultItem (id, title, thumbnailWidth, thumbnailHeight, thumbnailUrl,
                                                 creatorName, creatorId, mediaTypeId, std::move (licences)));
        }
        return (int) results.size();
    }
}
