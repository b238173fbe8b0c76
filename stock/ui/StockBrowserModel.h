#pragma once

#include "stock/FotoliaStock.h"
#include "ui/graphicselector/GraphicSelectorModel.h"

namespace quill::fotolia
{
    /** The browser's graphic selector model, handed to the hub to keep: a switch of the data
        source gives its results the local files' thumbnails, or leaves the service's to the
        browser's address-based factory (installBrowserImageFactory). */
    class StockBrowserModel : public IStockBrowserModel
    {
    public:
        explicit StockBrowserModel (GraphicSelectorModel::Ptr model);

        GraphicSelectorModel& getModel() const noexcept    { return *model; }

        void useThumbnailsOf (int dataSource) override;

    private:
        const GraphicSelectorModel::Ptr model;
    };

    /** The selector model of the hub's browser model; null while the browser has not built one. */
    GraphicSelectorModel* getStockBrowserModel();
}
