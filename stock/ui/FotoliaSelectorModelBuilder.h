#pragma once

#include "ui/graphicselector/GraphicSelectorImageFactory.h"

namespace quill::fotolia
{
    /** Turns the items of a search answer into selector items. */
    namespace FotoliaSelectorModelBuilder
    {
        /** Adds one SearchResultItem per result member of the answer to the model: the struct's
            first member (the count) is passed over, then `skip` members, and at most `count`
            are taken. Returns how many were added. */
        int buildFromSearchResult (const juce::XmlElement* response, GraphicSelectorModel& model, int skip, int count);
    }
}
