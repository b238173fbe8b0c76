/*
 * Wraps the browser's selector model so that the stock hub can keep it, and changes the default
 * category's image factory with the data source. A data source other than the two tested leaves
 * the factory as it is.
 */
#include "stock/ui/StockBrowserModel.h"
#include "stock/ui/FotoliaFromLocalFileFactory.h"

namespace quill::fotolia
{
    StockBrowserModel::StockBrowserModel (GraphicSelectorModel::Ptr m) : model (std::move (m))
    {
        jassert (model != nullptr);
    }

    void StockBrowserModel::useThumbnailsOf (int dataSource)
    {
        // The online thumbnails come from the browser's URL factory, which it sets itself.
        if (dataSource == FotoliaStock::Fotolia)
            model->getDefaultCategory()->setImageFactory (nullptr);
        else if (dataSource == FotoliaStock::Local)
            model->getDefaultCategory()->setImageFactory (new FotoliaFromLocalFileFactory());
    }

    GraphicSelectorModel* getStockBrowserModel()
    {
        auto* stock = FotoliaStock::getInstance();
        // Gives null when there is no hub, when it keeps no model, or when the kept one is of
        // another type.
        auto* kept = stock != nullptr ? dynamic_cast<StockBrowserModel*> (stock->getBrowserModel()) : nullptr;
        return kept != nullptr ? &kept->getModel() : nullptr;
    }
}
