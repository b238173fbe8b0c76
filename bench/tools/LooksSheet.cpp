// The shipped looks on real photographs, beside the free tools' nearest commands.
//
//   looks_sheet [--sizes W,W,...] [--looks REGEX] PHOTO... OUT.png
//
// Every shipped style of the database is taken through the style factory onto an image object of
// each photograph and rendered twice: by the final render of the project at the photograph's
// full size, and as the style strip renders its thumbnails (the picture fitted into 300 x 300,
// rendered at once, shown at the strip's panel width). Below them come G'MIC's and ImageMagick's
// nearest commands on the same photographs, where those programs are installed. OUT.png is the
// labelled sheet; the full-size renders also go into the folder OUT-full beside it, one PNG each.
//
// With --sizes, each look gets a size row below its own: the photograph scaled to each of those
// widths and rendered by the final render, shown side by side at one width, each with its mean
// grey over white (printed too; the renders go into OUT-sizes), so that a look whose tone follows the picture's size shows it.
// --looks keeps the looks whose names the regular expression finds.

#include "document/CanvasResizer.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "filters/BuiltInFilters.h"
#include "foundation/ImageFile.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetContext.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/RenderVirtualTarget.h"
#include "platform/PlatformFolders.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>

using namespace quill;

namespace
{
    // Cell sizes of the sheet in pixels. The heights of cells are not fixed: they follow from each
    // picture's proportions in onWhite().
    constexpr int fullCellWidth = 384, stripCellWidth = 130, labelWidth = 190, captionHeight = 18;

    struct Look
    {
        // category is the caption of the root the look was found under, even when the look sits in
        // a deeper branch; name is its own caption.
        juce::String category, name;
        // Borrowed from the tree of the style database, so it may be used only until run() deletes
        // the database.
        CategoryTreeItem* node = nullptr;
    };

    struct FreeTool
    {
        const char* label;
        juce::StringArray command;   // "IN" and "OUT" stand for the files
    };

    const std::vector<FreeTool>& freeTools()
    {
        // Built on the first call and kept, so run() can ask for the list repeatedly and index it
        // by row. Each argument is an element of its own and no shell reads it, so paths with
        // spaces need no quoting.
        static const std::vector<FreeTool> tools {
            { "G'MIC cartoon",      { "gmic", "-v", "-1", "IN", "cartoon", ",", "-o", "OUT" } },
            { "G'MIC pencilbw",     { "gmic", "-v", "-1", "IN", "pencilbw", ",", "-o", "OUT" } },
            { "G'MIC sketchbw",     { "gmic", "-v", "-1", "IN", "sketchbw", ",", "-o", "OUT" } },
            { "G'MIC halftone",     { "gmic", "-v", "-1", "IN", "halftone", ",", "-o", "OUT" } },
            { "G'MIC fx_painting",  { "gmic", "-v", "-1", "IN", "fx_painting", "10,1.5,1.5,0,50,50", "-o", "OUT" } },
            { "IM -paint 4",        { "convert", "IN", "-paint", "4", "OUT" } },
            { "IM -charcoal 2",     { "convert", "IN", "-charcoal", "2", "OUT" } },
            { "IM -sketch",         { "convert", "IN", "-colorspace", "gray", "-sketch", "0x20+120", "OUT" } },
        };
        return tools;
    }

    /** Final render of the current variation (an object of the photo with the look applied). */
    struct FinalTarget : RenderVirtualTarget
    {
        // Sets a flag and does nothing more; the picture is fetched by renderFinal() with
        // takeImage(). The flag is atomic because the callback may come on another thread than the
        // one that polls it.
        void renderFinished (bool, OutputPin*) override  { done = true; }
        std::atomic<bool> done { false };
    };

    // Polls the condition between short slices of the message loop. Returns true as soon as the
    // condition holds, at once and without dispatching if it holds already, and false when the
    // time has run out.
    bool runMessageLoopUntil (const std::function<bool()>& ready, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! ready())
        {
            // The time is looked at only after ready() has said no, so a condition that comes true
            // during the last slice still counts.
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            // Dispatching in slices of 5 ms, rather than sleeping, lets messages posted to this
            // thread be handled while it waits.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    // Puts a new object of the photograph into the project's current variation, applies the look,
    // waits for the queued render and takes the object out again. Null means that the photograph
    // did not load, the look could not be applied, the render was not accepted, or it did not
    // finish in time. Must be called on the message thread, since it runs the message loop.
    std::unique_ptr<XImage> renderFinal (Project& project, const juce::File& photo, CategoryTreeItem& node)
    {
        auto& variation = *project.getCurrentVariation();
        Object2D::Ptr object (new Object2D());
        object->declarePropertiesNow();
        // Both calls give 0 on success. Leaving here needs no tidying up, as the object has not
        // yet joined the variation.
        if (object->setImageFile (photo.getFullPathName()) != 0 || object->loadContent() != 0)
            return nullptr;
        variation.addObject (object.get());
        object->centreOnCanvas();
        // The project is reused from photograph to photograph, so the canvas has to be fitted to
        // each new object; run() later compares the render's size with the photograph's.
        CanvasResizer (object.get(), &variation, false).setCanvasToObjectSize (true, false);

        auto factory = node.createStyleFactory();
        std::unique_ptr<XImage> image;
        if (factory != nullptr && object->applyStyle (factory.get(), nullptr, {}) == 0)
        {
            object->rebuildLayers();
            object->invalidateSource();
            // The target lives in this block, so the request must be finished or withdrawn before
            // the block ends.
            FinalTarget target;
            auto* manager = RenderManager::getInstance();
            if (manager->enqueueFinalRender (&variation, &target, nullptr, nullptr) == 0)
            {
                manager->enableRendering();
                // Waits up to ten minutes; after that the image stays null and the look is
                // reported as having no final render.
                if (runMessageLoopUntil ([&] { return target.done.load(); }, 600000))
                    image = target.takeImage();
            }
            // Withdraws what the manager still holds for the target before the target is
            // destroyed. The call is repeated while it returns true, at most 100 times; it also
            // runs after a timeout or a refused request.
            for (int i = 0; i < 100 && manager->cancelRequestsFor (&target); ++i) {}
        }
        // Reached whether or not the look was rendered, so that the next call does not find this
        // object in the variation as well.
        variation.removeObject (object.get());
        return image;
    }

    /** As the style strip renders a thumbnail: the look on the small picture, at once. */
    std::unique_ptr<XImage> renderStrip (const XImage& picture, CategoryTreeItem& node)
    {
        // The context and its registration for this thread are declared before the object and the
        // factory, so they are destroyed after both.
        RenderTargetContextFixedImpl context (picture.getWidth(), picture.getHeight(), 1.0f);
        const ThreadRenderTargetRegistry::Scope scope (&context);
        Object2D::Ptr object (new Object2D());
        object->declarePropertiesNow();
        // The object gets a copy, because the caller uses the same small picture for the next look
        // too.
        object->getImageSource()->setSourceImage (XImage::copy (&picture, nullptr), true);
        object->invalidateSource();
        object->rebuildLayers();
        object->getGraphManager()->setRenderTargetContext (&context);
        auto factory = node.createStyleFactory();
        if (factory == nullptr)
            return nullptr;
        // The factory is given the context before the style is taken from it, the same one that
        // the object's graph got above.
        factory->setRenderTargetContext (&context);
        if (object->getGraphManager()->applyStyleFromFactory (factory.get(), nullptr, {}) != 0)
            return nullptr;
        // Asks the result filter's first output for the whole picture directly. No request goes
        // through the render manager, so there is nothing to wait for or to cancel.
        auto* pin = object->getGraphManager()->getResultFilter()->getOutputPin (0);
        return pin->getResult (juce::Rectangle<int> (picture.getWidth(), picture.getHeight()));
    }

    // Runs one command on the input and reads back the file it wrote. A program that is missing,
    // fails or needs more than ten minutes gives a null image, which leaves its place on the sheet
    // empty.
    juce::Image runFreeTool (const FreeTool& tool, const juce::File& input)
    {
        const auto out = juce::File::createTempFile (".png");
        juce::StringArray args;
        // A placeholder is replaced only where it is the whole argument; the other arguments pass
        // through unchanged.
        for (auto& a : tool.command)
            args.add (a == "IN" ? input.getFullPathName() : a == "OUT" ? out.getFullPathName() : a);
        juce::ChildProcess process;
        juce::Image image;
        // The order matters: the exit code means something only once the process has ended, and
        // the file is read only after an exit code of 0.
        if (process.start (args, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0)
            image = juce::ImageFileFormat::loadFrom (out);
        // The picture is already decoded into memory, so the file can go whether or not the
        // command worked.
        out.deleteFile();
        return image;
    }

    /** The photograph scaled to the width by ImageMagick (as a user's camera or export would
        give it), or by the class library's resampling when ImageMagick is missing. */
    bool scalePhoto (const juce::File& photo, int width, const juce::File& out)
    {
        // The geometry "800x" names the width alone, and ImageMagick derives the height from the
        // proportions.
        juce::ChildProcess process;
        if (process.start (juce::StringArray { "convert", photo.getFullPathName(), "-resize", juce::String (width) + "x",
                                               out.getFullPathName() }, 0)
            && process.waitForProcessToFinish (120000) && process.getExitCode() == 0 && out.getSize() > 0)
            return true;
        // Any failure above leads here, not just a missing program: a non-zero exit code, a
        // timeout or an empty file does too.
        const auto image = juce::ImageFileFormat::loadFrom (photo);
        if (! image.isValid())
            return false;
        // Rounded to the nearest pixel and never below 1: a 4000 x 3000 photograph at width 1001
        // gives 750.75, so 751.
        const int height = juce::jmax (1, (int) std::lround ((double) image.getHeight() * width / image.getWidth()));
        juce::Image sized (juce::Image::ARGB, width, height, true);
        {
            // The drawing context has a block of its own, so that it is finished with the image
            // before the image is written.
            juce::Graphics g (sized);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
        }
        // juce::FileOutputStream opens an existing file at its end, so anything the failed command
        // left there has to be removed first.
        out.deleteFile();
        juce::FileOutputStream stream (out);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (sized, stream);
    }

    /** A look's image over white, as it would show on a white canvas. */
    juce::Image onWhite (const juce::Image& image, int width)
    {
        // A null image passes through as null. Callers still store it as a cell, because a cell's
        // place in its row tells which photograph it belongs to.
        if (! image.isValid())
            return {};
        // Whole-number division rounds down: 4000 x 3000 at width 384 is 288 high, and 300 x 225
        // at width 130 is 97 high (from 97.5). The inner jmax keeps the divisor above zero.
        const int height = juce::jmax (1, image.getHeight() * width / juce::jmax (1, image.getWidth()));
        juce::Image cell (juce::Image::RGB, width, height, true);
        juce::Graphics g (cell);
        // The cell has no alpha channel, so the white must be there before the picture is blended
        // onto it.
        g.fillAll (juce::Colours::white);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
        return cell;
    }

    /** The mean grey of the image over white (Rec. 601 weights). */
    double meanGrey (const XImage& image)
    {
        const auto picture = image.getImage();
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                const double a = c.getFloatAlpha();
                // Blends one component with white by the pixel's alpha: an opaque pixel counts as
                // it is, a fully transparent one as 255, and black at alpha 0.5 as 127.5.
                auto over = [a] (juce::uint8 v) { return (double) v * a + 255.0 * (1.0 - a); };
                sum += 0.299 * over (c.getRed()) + 0.587 * over (c.getGreen()) + 0.114 * over (c.getBlue());
            }
        // The weights add up to 1, so the result runs from 0 for black to 255 for white. An image
        // without pixels gives 0.
        return data.width * data.height > 0 ? sum / (data.width * data.height) : 0.0;
    }

    struct Row
    {
        juce::String label;
        std::vector<juce::Image> cells;   // per photo: full, strip; or, in a size row, one per size
        // Tells writeSheet() how to read the index of a cell: pairs of full and strip, or groups
        // of one cell per size.
        bool sizes = false;
    };

    // 384 + 130 + 12 = 526: a gap of 6 between the two cells and another 6 before the next
    // photograph. Size rows divide the same width, so with three sizes a cell is (526 - 12) / 3 =
    // 171 wide.
    constexpr int columnWidth = fullCellWidth + stripCellWidth + 12;

    /** The width of a size row's cell, with n sizes to a photograph. */
    int sizeCellWidth (int n)   { return (columnWidth - 6 * (n - 1)) / juce::jmax (1, n); }

    // Goes over the rows twice: first to find their heights, from which the sheet's size follows,
    // then to draw labels and cells. numSizes must be the number of sizes with which the size rows
    // were filled.
    void writeSheet (const std::vector<Row>& rows, const juce::StringArray& photoNames, int numSizes, const juce::File& file)
    {
        std::vector<int> heights;
        for (auto& r : rows)
        {
            // A row is as high as its tallest cell; null images count as 0.
            int h = 0;
            for (auto& c : r.cells)
                h = juce::jmax (h, c.getHeight());
            heights.push_back (h);
        }
        const int width = labelWidth + columnWidth * photoNames.size();
        int height = captionHeight;
        // The gap of 6 below each row must match the step of y in the drawing loop, or the last
        // rows would run off the sheet.
        for (auto h : heights)
            height += h + 6;
        juce::Image sheet (juce::Image::RGB, width, height, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xffd8d8d8));
        g.setFont (13.0f);
        g.setColour (juce::Colours::black);
        for (int p = 0; p < photoNames.size(); ++p)
            g.drawText (photoNames[p] + ": full size | strip", labelWidth + p * columnWidth, 0, columnWidth, captionHeight,
                        juce::Justification::centredLeft);
        int y = captionHeight;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            g.setColour (juce::Colours::black);
            g.drawFittedText (rows[r].label, 4, y, labelWidth - 8, heights[r], juce::Justification::centredLeft, 3);
            for (size_t c = 0; c < rows[r].cells.size(); ++c)
            {
                // At least 1, so that the division and remainder below are defined when no sizes
                // were given.
                const int n = juce::jmax (1, numSizes);
                // The index gives the photograph and the place within it. With three sizes, cell 4
                // is photograph 1, size 1: 190 + 526 + 177 = 893. In an ordinary row, cell 3 is
                // the strip of photograph 1: 190 + 526 + 390 = 1106.
                const int x = rows[r].sizes ? labelWidth + (int) c / n * columnWidth + (int) c % n * (sizeCellWidth (n) + 6)
                                            : labelWidth + (int) (c / 2) * columnWidth + (c % 2 == 0 ? 0 : fullCellWidth + 6);
                // A missing render is skipped but keeps its place, so the cells after it do not
                // move up.
                if (rows[r].cells[c].isValid())
                    g.drawImageAt (rows[r].cells[c], x, y);
            }
            y += heights[r] + 6;
        }
        // Removed first for the same reason as in scalePhoto(): the stream would add to an old
        // sheet instead of replacing it.
        file.deleteFile();
        juce::FileOutputStream png (file);
        juce::PNGImageFormat().writeImageToStream (sheet, png);
    }

    // Walks the tree depth first and appends the looks in tree order, which becomes the order of
    // the rows. The category is handed down unchanged.
    void collectLooks (CategoryTreeItem& node, const juce::String& category, std::vector<Look>& looks)
    {
        for (int i = 0; i < node.getNumChildren(); ++i)
        {
            auto* child = node.getChild (i);
            // A child that holds a style is a leaf here and is not searched further; a child with
            // any other item, or none, is treated as a branch.
            if (dynamic_cast<StyleDBGraphicsStyle*> (child->getItem()) != nullptr)
                looks.push_back ({ category, child->getCaption(), child });
            else
                collectLooks (*child, category, looks);
        }
    }

    /** A size row's cell: the render at one width, its width and mean grey written over it. */
    juce::Image sizeCell (const XImage* image, int sourceWidth, int width)
    {
        auto cell = onWhite (image != nullptr ? image->getImage() : juce::Image(), width);
        // A null render ends here, which is what allows *image to be used below.
        if (! cell.isValid())
            return {};
        juce::Graphics g (cell);
        // The mean is taken from the render at its own size, not from the scaled cell, so the
        // shrinking for the sheet does not affect the number.
        const auto text = juce::String (sourceWidth) + " px: " + juce::String (meanGrey (*image), 1);
        g.setFont (11.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        // A mostly opaque white band keeps the text readable on dark renders; it hides the top 13
        // pixels of the cell.
        g.fillRect (0, 0, width, 13);
        g.setColour (juce::Colours::black);
        g.drawText (text, 2, 0, width - 4, 13, juce::Justification::centredLeft);
        return cell;
    }

    // Sets up the engine, opens the style database, lays out the rows, fills them photograph by
    // photograph and writes the sheet at the end. Returns 0 on success and 1 when the database or
    // a photograph cannot be read or scaled; in those cases no sheet is written.
    int run (const juce::StringArray& photoPaths, const juce::File& out, const std::vector<int>& sizes, const std::regex& only)
    {
        // Held in a local so that the services last for the whole run.
        const auto engine = installEngineServices();
        installBuiltInFilters();
        registerObjectFactories();
        RenderExecutionThread::getInstance();
        DocumentServices services;
        Project project;
        CurrentDocument::setProject (&project);
        // A display's budget, as the program's window has: the full-size renders are the
        // photograph's size, not reduced to the headless 800 pixels.
        RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::defaultDisplayBudget);
        RenderManager::getInstance()->startThread();

        if (StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml") != 0)
        {
            std::fprintf (stderr, "looks_sheet: the shipped style database cannot be read\n");
            return 1;
        }
        std::vector<Look> looks;
        juce::Array<CategoryTreeItem*> roots;
        StyleDB::getInstance()->getRootCategories (roots);
        // Two root categories are left out; whatever lies below the others is collected.
        for (auto* root : roots)
            if (root->getCaption() != "User" && root->getCaption() != "Filters")
                collectLooks (*root, root->getCaption(), looks);
        // The expression may match anywhere in the name, so it needs ^ and $ to pin it to the
        // ends. The category is not searched. If no look is left, the sheet still gets the rows of
        // the free tools.
        looks.erase (std::remove_if (looks.begin(), looks.end(), [&] (const Look& look)
                                     { return ! std::regex_search (look.name.toStdString(), only); }),
                     looks.end());

        // For sheet.png this is the folder sheet-full in the same place.
        const auto fullFolder = out.getSiblingFile (out.getFileNameWithoutExtension() + "-full");
        fullFolder.createDirectory();
        const auto sizesFolder = out.getSiblingFile (out.getFileNameWithoutExtension() + "-sizes");
        if (! sizes.empty())
            sizesFolder.createDirectory();

        // With sizes, each look's row is followed by its size row.
        const size_t perLook = sizes.empty() ? 1 : 2;
        // The rows are made before anything is rendered, so that cells can be added by index: look
        // i is at i * perLook, its size row right after it, and tool t at looks.size() * perLook +
        // t. With 10 looks and sizes given, look 3 has rows 6 and 7 and the tools start at row 20.
        std::vector<Row> rows;
        for (auto& look : looks)
        {
            rows.push_back ({ look.category + " / " + look.name, {} });
            if (! sizes.empty())
                rows.push_back ({ look.name + ": sizes", {}, true });
        }
        for (auto& tool : freeTools())
            rows.push_back ({ tool.label, {} });

        juce::StringArray names;
        for (auto& path : photoPaths)
        {
            const juce::File photo (path);
            // The current photograph's name is the last one in the list, which is why
            // names.end()[-1] is used below.
            names.add (photo.getFileNameWithoutExtension());
            std::unique_ptr<XImage> picture;
            if (loadImageFile (photo.getFullPathName(), picture) != 0 || picture == nullptr)
            {
                std::fprintf (stderr, "looks_sheet: cannot read %s\n", path.toRawUTF8());
                return 1;
            }
            // One small picture serves both sides: renderStrip() takes it from memory, the free
            // tools from the file.
            auto small = scaleImageToFit (picture.get(), 300, 300);
            const auto smallFile = juce::File::createTempFile (".png");
            saveImageFile (small.get(), smallFile.getFullPathName());

            // The photograph at each width, written once for all the looks.
            juce::Array<juce::File> sizedFiles;
            for (auto w : sizes)
            {
                // The files are added in the order of the sizes, so sizedFiles[k] always belongs
                // to sizes[k].
                sizedFiles.add (juce::File::createTempFile (".png"));
                if (! scalePhoto (photo, w, sizedFiles.getLast()))
                {
                    std::fprintf (stderr, "looks_sheet: cannot scale %s to %d px\n", path.toRawUTF8(), w);
                    return 1;
                }
            }

            for (size_t i = 0; i < looks.size(); ++i)
            {
                // The time covers the whole of renderFinal(), with loading the photograph and
                // applying the look, not the rendering alone. The strip render is not timed.
                const auto started = juce::Time::getMillisecondCounterHiRes();
                auto full = renderFinal (project, photo, *looks[i].node);
                const auto finalMs = juce::Time::getMillisecondCounterHiRes() - started;
                auto strip = renderStrip (*small, *looks[i].node);
                // The final render is the photograph's size; a smaller one is said.
                const bool ownSize = full == nullptr || (full->getWidth() == picture->getWidth() && full->getHeight() == picture->getHeight());
                std::printf ("%-14s %-22s %-16s final %7.0f ms %dx%d%s%s%s\n", names.end()[-1].toRawUTF8(), looks[i].name.toRawUTF8(),
                             looks[i].category.toRawUTF8(), finalMs, full != nullptr ? full->getWidth() : 0,
                             full != nullptr ? full->getHeight() : 0, ownSize ? "" : " (NOT THE PHOTOGRAPH'S SIZE)",
                             full == nullptr ? " (no final render)" : "", strip == nullptr ? " (no strip render)" : "");
                // Shows the progress at once even when the output goes to a file or a pipe, which
                // is useful as a single look may take minutes.
                std::fflush (stdout);
                if (full != nullptr)
                    saveImageFile (full.get(), fullFolder.getChildFile (names.end()[-1] + " " + looks[i].name + ".png").getFullPathName());
                auto& row = rows[i * perLook];
                // Two cells are added for each photograph even when a render failed, because
                // writeSheet() finds the photograph as the index divided by 2.
                row.cells.push_back (onWhite (full != nullptr ? full->getImage() : juce::Image(), fullCellWidth));
                row.cells.push_back (onWhite (strip != nullptr ? strip->getImage() : juce::Image(), stripCellWidth));

                for (size_t k = 0; k < sizes.size(); ++k)
                {
                    // The same path as the full-size render, with just the input file changed, so
                    // differences between the cells come from the picture's size.
                    auto sized = renderFinal (project, sizedFiles[(int) k], *looks[i].node);
                    if (sized != nullptr)
                        saveImageFile (sized.get(), sizesFolder.getChildFile (names.end()[-1] + " " + looks[i].name + " "
                                                                              + juce::String (sizes[k]) + ".png").getFullPathName());
                    if (sized != nullptr)
                        std::printf ("%-14s %-22s %5d px  mean grey %6.1f\n", names.end()[-1].toRawUTF8(), looks[i].name.toRawUTF8(),
                                     sized->getWidth(), meanGrey (*sized));
                    else
                        std::printf ("%-14s %-22s %5d px  (no final render)\n", names.end()[-1].toRawUTF8(), looks[i].name.toRawUTF8(), sizes[k]);
                    std::fflush (stdout);
                    // One cell for each size, null or not, in the order of the sizes; the sheet's
                    // layout counts on it.
                    rows[i * perLook + 1].cells.push_back (sizeCell (sized.get(), sizes[k], sizeCellWidth ((int) sizes.size())));
                }
            }
            // Deleted only now, as the loop over the looks reads them again for each look.
            for (auto& f : sizedFiles)
                f.deleteFile();
            for (size_t t = 0; t < freeTools().size(); ++t)
            {
                // The tool rows follow the rows of the looks, and get the same pair of cells: the
                // photograph itself, then the small picture.
                auto& row = rows[looks.size() * perLook + t];
                row.cells.push_back (onWhite (runFreeTool (freeTools()[t], photo), fullCellWidth));
                row.cells.push_back (onWhite (runFreeTool (freeTools()[t], smallFile), stripCellWidth));
            }
            smallFile.deleteFile();
        }

        writeSheet (rows, names, (int) sizes.size(), out);
        // The render thread is stopped first, with up to 5 seconds to end, because the project and
        // the style database it may be working with go next. The project is a local, so it must
        // not stay the current one after this function.
        RenderManager::getInstance()->stopThread (5000);
        CurrentDocument::setProject (nullptr);
        StyleDB::deleteInstance();
        return 0;
    }
}

// Reads the options, prepares the configuration folder and hands over to run(). Returns 2 for a
// wrong command line, otherwise the result of run().
int main (int argc, char** argv)
{
    std::vector<int> sizes;
    std::regex only (".*");
    int first = 1;
    // Options come in pairs of name and value, hence the step of 2 and the test that a value
    // follows. An unknown option stops the loop and, still starting with "--", is caught by the
    // usage test below.
    for (; first + 1 < argc && juce::String (argv[first]).startsWith ("--"); first += 2)
    {
        const juce::String option (argv[first]);
        if (option == "--sizes")
        {
            // Text that is not a number reads as 0 and is dropped: "800,x,1600" gives 800 and
            // 1600. Order and repeats are kept.
            for (auto& w : juce::StringArray::fromTokens (argv[first + 1], ",", {}))
                if (w.getIntValue() > 0)
                    sizes.push_back (w.getIntValue());
        }
        else if (option == "--looks")
        {
            try { only = std::regex (argv[first + 1]); }
            catch (const std::regex_error&) { std::fprintf (stderr, "looks_sheet: not a regular expression: %s\n", argv[first + 1]); return 2; }
        }
        else
            break;
    }
    // At least one photograph and the output must remain: "looks_sheet a.jpg out.png" has argc 3
    // and first 1, which leaves exactly 2.
    if (argc - first < 2 || juce::String (argv[first]).startsWith ("--"))
    {
        std::fprintf (stderr, "usage: looks_sheet [--sizes W,W,...] [--looks REGEX] PHOTO... OUT.png\n");
        return 2;
    }

    // A private configuration folder: the database is written there on first use.
    const auto scratch = juce::File::createTempFile ("quillmont-looks-sheet");
    scratch.createDirectory();
    // Must come before run(), which loads the database and thereby creates it in this folder.
    setenv (platform::configRootVariable, scratch.getFullPathName().toRawUTF8(), 1);

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::StringArray photos;
    // The last argument is the output and is left out. Relative paths are resolved against the
    // working directory; absolute ones stay as they are.
    for (int i = first; i < argc - 1; ++i)
        photos.add (cwd.getChildFile (argv[i]).getFullPathName());

    int result = 1;
    {
        // JUCE is shut down at the end of this block, before the configuration folder is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (photos, cwd.getChildFile (argv[argc - 1]), sizes, only);
    }
    scratch.deleteRecursively();
    return result;
}
