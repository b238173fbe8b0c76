// One look on one photograph, through every way the user sees or keeps it: the style strip's
// thumbnail, the viewport's preview, Render > Render, Save, a PSD file's composite and the project
// saved as ".prj", put aside by New Project and opened again. Scaled to one size they agree.
#include "tests/app/mainwindow/ShippedLooksWindowTest.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include <map>
#include "app/psdservice/PSDFilesService.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/FileCommandServices.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/ImageFile.h"
#include "foundation/Premultiply.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "document/undo/ProjectLevelUndo.h"
#include "psd/PSDFileLoader.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewportState.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill::test
{
    namespace
    {
        // python3-skimage's photograph of a cat (451 x 300).
        const juce::File photo ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");

        // Every path is compared as a grid of this many cells, each the mean of its pixels over
        // white as the canvas shows them: strokes that land a pixel or two elsewhere at another
        // size average out, a photograph seen through the gaps, white gaps, another scale or
        // other colours do not.
        constexpr int cellsAcross = 30, cellsDown = 20;

        // Mean difference of the cells' channels (0 to 255) from the final render. The saved file,
        // the PSD composite and a final render after reopening are the same picture; the preview
        // is made at the preview scale (here about 0.88) and the strip's thumbnail from a
        // 300-pixel copy, where a look's strokes and shapes come out at another size. Before the
        // reopened project measured its source at its own scale, its thumbnails differed by 45
        // to 55.
        constexpr double samePictureTolerance = 1.0, previewTolerance = 8.0, thumbnailTolerance = 14.0;

        std::vector<double> cells (const XImage& image)
        {
            std::vector<double> sums ((size_t) (cellsAcross * cellsDown * 3), 0.0), counts ((size_t) (cellsAcross * cellsDown), 0.0);
            const int w = image.getWidth(), h = image.getHeight();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto c = juce::Colour (unpremultiplyARGB (image.getPixelWord (x, y)));
                    const double a = c.getFloatAlpha();
                    const auto cell = (size_t) ((y * cellsDown / h) * cellsAcross + x * cellsAcross / w);
                    const juce::uint8 channels[] = { c.getRed(), c.getGreen(), c.getBlue() };
                    for (size_t k = 0; k < 3; ++k)
                        sums[cell * 3 + k] += (double) channels[k] * a + 255.0 * (1.0 - a);
                    counts[cell] += 1.0;
                }
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] /= juce::jmax (1.0, counts[i / 3]);
            return sums;
        }

        double difference (const XImage& a, const XImage& b)
        {
            const auto ca = cells (a), cb = cells (b);
            double sum = 0;
            for (size_t i = 0; i < ca.size(); ++i)
                sum += std::abs (ca[i] - cb[i]);
            return sum / (double) ca.size();
        }

        struct OnePictureTest : ShippedLooksWindowTest
        {
            /** Waits until the viewport's last render ended with that state and nothing more is
                queued for it. */
            bool waitForViewport (int status, int ms = 120000)
            {
                auto* viewport = content().getViewport2D();
                auto idle = [&]
                {
                    if (viewport->getRenderStatus() != status || viewport->hasPendingRenders())
                        return false;
                    for (const auto& r : RenderManager::getInstance()->getQueuedRequests())
                        if (r.callbacks == viewport)
                            return false;
                    return true;
                };
                int calm = 0;
                return runMessageLoopUntil ([&] { calm = idle() ? calm + 1 : 0; return calm >= 3; }, ms);
            }

            std::unique_ptr<XImage> preview()
            {
                content().renderPreview();
                if (! waitForViewport (ViewportState::previewFinished))
                    return nullptr;
                return content().getViewport2D()->copyPreviewImage();
            }

            std::unique_ptr<XImage> finalRender()
            {
                dialogs.addAnswer (1);
                if (! content().startFinalRender() || ! waitForViewport (ViewportState::finalFinished))
                    return nullptr;
                return content().getViewport2D()->copyPreviewImage();
            }

            /** The strip's thumbnail of the look: a private object of the active object's source
                fitted into the strip's square. */
            std::unique_ptr<XImage> thumbnail (CategoryTreeItem* node)
            {
                SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, nullptr, 0));
                auto source = getActiveObjectSourcePicture (300);
                if (source == nullptr)
                    return nullptr;
                model->startRender (source.get());
                if (! runMessageLoopUntil ([&] { return model->getRenderState() == SimpleGUIThumbnailModel::finished; }, 120000))
                    return nullptr;
                auto image = model->getFinishedImage();
                model->resetRender();
                return image;
            }

            /** Save through the save dialog, which writes the result it was handed. */
            bool save (const juce::File& file)
            {
                savedPath = file.getFullPathName();
                juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::save);
                return content().perform (invocation) && file.existsAsFile();
            }

            juce::String savedPath;
            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
            SaveDialogRunner::Scoped saveScope { std::function<bool (SaveDialogRequest&, SaveDialogAnswer&)> (
                [this] (SaveDialogRequest& request, SaveDialogAnswer& answer)
                {
                    answer.image = std::move (request.image);
                    answer.path = savedPath;
                    answer.typeIndex = 1;
                    answer.options.psdMode = 0;   // the merged image
                    return true;
                }) };
        };
    }

    TEST_F (OnePictureTest, ALookIsTheSamePictureOnEveryPathAndAfterTheProjectIsOpenedAgain)
    {
        ASSERT_TRUE (photo.existsAsFile()) << "python3-skimage's photographs are needed";
        ASSERT_EQ (loaded, 0);
        ASSERT_EQ (filtersInstalled, 0);
        open();
        PSDFilesService psd (content());
        PsdFiles::Scoped psdInstalled (psd);
        const auto folder = makeTempFolder ("onepicture");

        for (const juce::String name : { "Pencil Sketch", "Cartoon", "Smooth Cutout" })
        {
            SCOPED_TRACE (name.toStdString());
            auto* node = findLook (name);
            ASSERT_NE (node, nullptr);
            ASSERT_TRUE (content().newProject (false, false));
            ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
            ASSERT_LT (content().getProject()->getCanvasSetup().getPreviewScale(), 1.0f) << "the preview is smaller than the photo";
            auto factory = node->getItem()->createStyleFactory();
            ASSERT_NE (factory, nullptr);
            content().applyStyle (factory.get());
            ASSERT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Replace the entire style with " + name);

            std::map<juce::String, std::unique_ptr<XImage>> seen;
            seen["thumbnail"] = thumbnail (node);
            seen["preview"] = preview();
            seen["final render"] = finalRender();
            ASSERT_NE (seen["final render"], nullptr);
            EXPECT_EQ (seen["final render"]->getWidth(), 451);

            const auto png = folder.getChildFile (name + ".png");
            ASSERT_TRUE (save (png));
            ASSERT_EQ (loadImageFile (png.getFullPathName(), seen["saved image"]), 0);

            const auto psdFile = folder.getChildFile (name + ".psd");
            ASSERT_TRUE (save (psdFile));
            PSDFileLoader loader (psdFile.getFullPathName(), 0);
            auto psdRead = loader.load (1, {});
            ASSERT_FALSE (loader.wasLoadFailed());
            seen["PSD composite"] = XImage::copy (psdRead->getMergedImage(), nullptr);

            const auto prj = folder.getChildFile (name + ".prj");
            ASSERT_TRUE (content().saveProjectAs (prj.getFullPathName()));
            ASSERT_TRUE (content().newProject (false, false));
            content().openProject (prj, false);
            ASSERT_EQ (content().getProject()->getCurrentVariation()->getNumObjects(), 1);
            seen["reopened preview"] = preview();
            seen["reopened thumbnail"] = thumbnail (node);
            seen["reopened final render"] = finalRender();

            const auto& reference = *seen["final render"];
            for (auto& [path, image] : seen)
            {
                ASSERT_NE (image, nullptr) << path;
                const bool small = path.contains ("thumbnail");
                const double d = difference (reference, *image);
                EXPECT_LE (d, small ? thumbnailTolerance : path.contains ("preview") ? previewTolerance : samePictureTolerance)
                    << path << " (" << image->getWidth() << " x " << image->getHeight() << ") against the final render";
                if (small)
                    EXPECT_EQ (juce::jmax (image->getWidth(), image->getHeight()), 300) << path << ": the whole card";
            }
            // The strip shows the same thumbnails before and after the project was reopened.
            EXPECT_LE (difference (*seen["thumbnail"], *seen["reopened thumbnail"]), samePictureTolerance);
            EXPECT_LE (difference (*seen["preview"], *seen["reopened preview"]), samePictureTolerance);
        }
    }
}
