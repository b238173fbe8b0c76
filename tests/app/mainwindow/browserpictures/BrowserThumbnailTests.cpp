// The pictures in the rows of the "Objects" and "Style Layers" panels, in the real main window
// with the shipped looks, as a new user sees them: a photograph opened, a look applied, the
// advanced layout, a render. The object's row shows its photograph, the layer's row the layer's
// output, and both follow a change of the picture or of the look.

#include "tests/app/mainwindow/ShippedLooksWindowTest.h"
#include "tests/kit/TestSupport.h"
#include "core/AppProperties.h"
#include <map>
#include "app/mainwindow/CommandIds.h"
#include "document/Object2D.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "foundation/Premultiply.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/browsers/ObjectBrowserRows.h"
#include "ui/browsers/ObjectBrowserWidget.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/stylebrowser/SimpleStyleBrowser.h"
#include "ui/stylebrowser/StyleFolderContentComponent.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/viewports/ViewportState.h"

namespace quill::test
{
    namespace
    {
        // python3-skimage's photographs (512 x 512 and 451 x 300).
        const juce::File astronaut ("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
        const juce::File cat ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");

        /** The mean colour and the spread of the grey levels of an image (opaque over white). */
        struct Measure { double red = 0, green = 0, blue = 0, spread = 0; };

        Measure measure (const XImage& image)
        {
            Measure m;
            double sum = 0, squares = 0, n = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto c = juce::Colour (unpremultiplyARGB (image.getPixelWord (x, y)));
                    const double a = c.getFloatAlpha();
                    const double r = c.getRed() * a + 255.0 * (1.0 - a), g = c.getGreen() * a + 255.0 * (1.0 - a),
                                 b = c.getBlue() * a + 255.0 * (1.0 - a);
                    m.red += r; m.green += g; m.blue += b;
                    const double grey = (r + g + b) / 3.0;
                    sum += grey; squares += grey * grey; n += 1;
                }
            if (n > 0)
            {
                m.red /= n; m.green /= n; m.blue /= n;
                m.spread = std::sqrt (juce::jmax (0.0, squares / n - (sum / n) * (sum / n)));
            }
            return m;
        }

        /** The painted row cropped to its first thumbnail's square. */
        std::unique_ptr<XImage> paintedThumbnail (ObjectVisual& row)
        {
            auto shot = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
            if (row.thumbRects.isEmpty())
                return nullptr;
            auto square = shot.getClippedImage (row.thumbRects.getFirst().reduced (1));
            auto copy = std::make_unique<XImage> (square.getWidth(), square.getHeight(), true);
            juce::Graphics g (copy->getImage());
            g.drawImageAt (square, 0, 0);
            return copy;
        }

        struct BrowserThumbnailTest : ShippedLooksWindowTest
        {
            void apply (const juce::String& look)
            {
                auto* node = findLook (look);
                ASSERT_NE (node, nullptr) << look;
                auto factory = node->getItem()->createStyleFactory();
                ASSERT_NE (factory, nullptr);
                content().applyStyle (factory.get());
            }

            /** The render button, then the message loop until the viewport is done and idle. */
            bool render()
            {
                content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::render));
                return settle();
            }

            /** The message loop until the viewport has no render to do or running. */
            bool settle()
            {
                auto* viewport = content().getViewport2D();
                int calm = 0;
                return runMessageLoopUntil ([&]
                {
                    bool idle = ! viewport->hasPendingRenders() && RenderManager::getInstance()->getQueuedRequests().empty()
                                && ! RenderExecutionThread::getInstance()->isRenderRunning();
                    calm = idle ? calm + 1 : 0;
                    return calm >= 10;
                }, 120000);
            }

            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
        };
    }

    TEST_F (BrowserThumbnailTest, TheObjectAndLayerRowsShowThePhotographAndTheLooksOutputAndFollowChanges)
    {
        ASSERT_TRUE (astronaut.existsAsFile() && cat.existsAsFile()) << "python3-skimage's photographs are needed";
        ASSERT_EQ (loaded, 0);
        ASSERT_EQ (filtersInstalled, 0);
        // A new user's road: the simple layout's style strip, then Options > Advanced layout.
        AppSettings::remove ("layout.gui.mode");
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::simple, content().getLayoutMode());
        auto* object = dynamic_cast<Object2D*> (content().openImage (astronaut.getFullPathName()));
        ASSERT_NE (object, nullptr);
        apply ("Pencil Sketch");
        ASSERT_TRUE (settle());   // the look's preview
        content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::advancedLayout));
        ASSERT_EQ (QuillContentComponent::LayoutMode::standard, content().getLayoutMode());
        auto* objects = content().getObjectBrowser();
        auto* layers = content().getLayerBrowser();
        ASSERT_NE (objects, nullptr);
        ASSERT_NE (layers, nullptr);
        ASSERT_TRUE (render());
        ASSERT_GE (object->getNumLayers(), 1);

        struct Row { const char* what; ObjectBrowserWidget& list; IObjectBrowserElement* element; };
        std::map<juce::String, Measure> seen;
        for (auto& row : std::vector<Row> { { "object", objects->getList(), object }, { "layer", layers->getList(), object->getLayer (0) } })
        {
            SCOPED_TRACE (row.what);
            auto picture = row.element->getThumbnail (0);
            ASSERT_NE (picture, nullptr);
            EXPECT_LE (juce::jmax (picture->getWidth(), picture->getHeight()), 256) << "a thumbnail, not the picture itself";
            seen[row.what] = measure (*picture);
            EXPECT_GT (seen[row.what].spread, 20.0) << "the picture, not a blank square";

            auto* visual = row.list.findRow (row.element);
            ASSERT_NE (visual, nullptr) << "the row shows an element the object no longer has";
            ASSERT_TRUE (visual->isShowing());
            auto painted = paintedThumbnail (*visual);
            ASSERT_NE (painted, nullptr) << "the row drew no thumbnail";
            EXPECT_GT (measure (*painted).spread, 20.0);
        }
        // The object shows its photograph in colour, the layer the pencil look in grey.
        auto colourfulness = [] (const Measure& m) { return std::abs (m.red - m.blue) + std::abs (m.green - m.blue); };
        EXPECT_GT (colourfulness (seen["object"]), 10.0);
        EXPECT_LT (colourfulness (seen["layer"]), 6.0);

        // Another look: the layer's picture follows, the object's stays its photograph.
        apply ("Cartoon");
        EXPECT_TRUE (layers->listsCurrentLayers()) << "the rows are the new layers before the render";
        ASSERT_TRUE (settle());
        auto layerNow = object->getLayer (0)->getThumbnail (0);
        ASSERT_NE (layerNow, nullptr);
        EXPECT_GT (colourfulness (measure (*layerNow)), 10.0) << "still the pencil sketch";
        auto objectNow = object->getThumbnail (0);
        ASSERT_NE (objectNow, nullptr);
        EXPECT_NEAR (measure (*objectNow).red, seen["object"].red, 3.0);

        // Another photograph for the object (451 x 300, wider than high): its row shows it.
        EXPECT_EQ (objectNow->getWidth(), objectNow->getHeight());
        dialogs.addFileAnswer (cat);
        objects->changeObjectImage (object);
        ASSERT_TRUE (settle());
        objectNow = object->getThumbnail (0);
        ASSERT_NE (objectNow, nullptr);
        EXPECT_GT (objectNow->getWidth(), objectNow->getHeight());

        // Undone, the row shows the astronaut again.
        content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::undo));
        ASSERT_TRUE (settle());
        auto* restored = content().getActiveObject();
        ASSERT_NE (restored, nullptr);
        ASSERT_NE (objects->getList().findRow (restored), nullptr);
        objectNow = restored->getThumbnail (0);
        ASSERT_NE (objectNow, nullptr);
        EXPECT_EQ (objectNow->getWidth(), objectNow->getHeight());
    }
}

namespace quill::test
{
    TEST_F (ShippedLooksWindowTest, AFirstStartOpensTheStyleStripOnThePhotoFolderWithEveryShippedLook)
    {
        ASSERT_EQ (loaded, 0);
        AppSettings::remove ("layout.gui.mode");   // a new user's first start: the simple layout
        open();
        ASSERT_EQ (QuillContentComponent::LayoutMode::simple, content().getLayoutMode());
        auto& browser = content().getSimpleGUI()->getStyleBrowser();
        ASSERT_GE (browser.getCurrentIndex(), 0);
        auto* strip = browser.getStrip (browser.getCurrentIndex());
        ASSERT_NE (strip, nullptr);
        EXPECT_EQ (strip->getFolderNode()->getCaption(), "Photo");

        // The strip lists the looks of the folders under it, not an empty "My styles".
        int looks = 0;
        std::function<void (CategoryTreeItem&)> count = [&] (CategoryTreeItem& node)
        {
            for (int i = 0; i < node.getNumChildren(); ++i)
            {
                looks += node.getChild (i)->getItem() != nullptr ? 1 : 0;
                count (*node.getChild (i));
            }
        };
        count (*strip->getFolderNode());
        EXPECT_GE (looks, 20);
        ASSERT_TRUE (runMessageLoopUntil ([strip] { return strip->getPanel (0) != nullptr; }, 10000));
        EXPECT_EQ (strip->getModelCount(), looks);
    }
}
