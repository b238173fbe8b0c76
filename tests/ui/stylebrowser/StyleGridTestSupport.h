#pragma once

// Items and events for the style grid's tests: an item whose pins and thumbnail the test sets,
// whose file thumbnail goes through the loading thread's request, and a listener that records.

#include "ui/stylebrowser/StyleThumbnailBrowser.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** An item with chosen pin masks; its thumbnail comes through a request until one is set. */
    struct GridItem : StyleDBItem
    {
        explicit GridItem (const juce::String& name, int in = 0, int out = 0) : StyleDBItem (name), inputs (in), outputs (out) {}

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            if (hasThumbnail)
            {
                // At hand: handed over inside the call, as the style items do.
                if (listener != nullptr)
                    listener->thumbnailLoaded (loadFileThumbnail().get(), nullptr);
                return {};
            }
            return std::make_unique<ThumbnailRequest> (this, listener);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override
        {
            auto image = std::make_unique<XImage> (40, 30, false);
            image->getImage().clear (image->getImage().getBounds(), juce::Colours::darkseagreen);
            return image;
        }
        void setThumbnail (const XImage* image, bool) override    { hasThumbnail = image != nullptr; }
        void getItemInfo (StyleItemInfo&) override                {}
        int getInputPinMask() override                            { return inputs; }
        int getOutputPinMask() override                           { return outputs; }

        int inputs, outputs;
        std::atomic<bool> hasThumbnail { false };
    };

    /** Records the grid's events. */
    struct GridEvents : StyleThumbnailBrowserListener
    {
        void contextMenuRequested (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, int, int) override { menus.add (cell); }
        void cellSelected (StyleThumbnailBrowser*, StyleThumbnailComponent* cell, bool byMouse) override     { selected.add (cell); mouse.add (byMouse); }
        void filesDropped (StyleThumbnailComponent* cell, const juce::StringArray& files) override          { dropCells.add (cell); drops.add (files); }
        void deleteRequested (StyleThumbnailBrowser*, StyleThumbnailComponent* cell) override               { deletes.add (cell); }

        juce::Array<StyleThumbnailComponent*> menus, selected, dropCells, deletes;
        juce::Array<bool> mouse;
        juce::Array<juce::StringArray> drops;
    };
}
