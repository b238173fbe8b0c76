/*
 * Holds the built-in filter types as three constant row tables, for sources, generic filters and
 * generators, and answers questions about them by type id. The first request for a table converts
 * its rows into descriptors, decoding the icons on the way, and closes the array with a terminator
 * entry that walkers use as their stop sign. Lookups go through the tables in a fixed order and
 * return pointers into these arrays, which keep their size and place once built. Releasing icons
 * empties the pictures but leaves the descriptors usable. A separate group of functions works out
 * the same kind of masks from the pins of a live filter.
 */
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "foundation/EmbeddedResources.h"
#include "model/filter/GenericFilter.h"
#include "model/pins/Pin.h"
#include <atomic>
#include <mutex>
#include <vector>

namespace quill
{
    namespace
    {
        /** One row of a table as written below: type id, name, GUID text, input and output masks,
            partial rendering, bypass input, icon file name (after "FilterPreview "), description. */
        struct RawEntry
        {
            // Each id stands in just one row across the three tables, so the order in which they
            // are searched does not change the answer. Keep it that way when adding rows.
            int typeId;
            const char* name;
            // Thirty-two hex digits in either case. Braces are allowed, as in the rows for 86 and
            // 88, because the parser skips whatever is not a hex digit.
            const char* guid;
            // Data kinds combined as bits, so 37 is 32 + 4 + 1 and stands for three kinds. A mask
            // says which kinds occur, not how many pins there are: Blend has an input mask of 1
            // although its bypass input is 1, which means a second input pin.
            int inputMask, outputMask;
            bool partialRendering;
            // An input pin index, or -1 or -2. createFilter treats it as a proposal and lowers it
            // to -1 when the pins of the new filter do not fit.
            int bypassInput;
            // Null for a type without a picture, as in the rows for 26 and 71. Otherwise the name
            // must match an embedded resource once the prefix is added, or the type ends up
            // without an icon.
            const char* icon;
            const char* description;
        };

        // The built-in types, in table order.
        const RawEntry sourceRows[] =
        {
            {   0, "Secondary Image Source", "10000000000000000000000000000001",  0,  1, true , -1, "Original Image.jpg",
              "Inserts a secondary Image Source file" },
            {   1, "3D Source Filter", "10000000000000000000000000000002",  0, 17, false, -1, "Original Image.jpg",
              "Inserts a secondary 3D Source file" },
            {  82, "SVG Source Filter", "882B9E60AE0E4ca8BF144245041E7A8C",  0,  1, false, -1, "Original Image.jpg",
              "Inserts an SVG file as secondary Source Image" },
            {  81, "Compositing Guide Source Filter", "882B9E60AE0E4ca8BF144245041E7A8D",  0,  1, false, -1, "Original Image.jpg",
              "Inserts an Compositing guide file as secondary Source Image" },
            {  87, "Text Source Filter", "2D1F7F24E56347188DFDD2D13CD9EBF1",  0,  1, false, -1, "Original Image.jpg",
              "Inserts a Text object as secondary Source Image" },
            {  96, "ABR Source Filter", "9EA653B5A2B9414EBABC4435A1504CB4",  0,  1, false, -1, "Original Image.jpg",
              "Inserts a Photoshop brush as secondary Source Image" },
            { 101, "Image Source Filter For Plug-in Mode", "467C29F1FC664c5bA4E91B10D8586F14",  0,  1, false, -1, "Original Image.jpg",
              "Image Source Filter For Plugin Mode" },
        };
    
        // The lists show these rows in the order written here, which is not the order of the ids:
        // 43 comes before 37. Blend and Gradient name input 1 as their bypass and Replicator names
        // input 2, so the pin order of those classes must stay in step with their rows.
        const RawEntry genericRows[] =
        {
            {   2, "Invert", "10000000000000000000000000000003",  1,  1, true ,  0, "Invert.jpg",
              "Inverts the image's color tones" },
            {   3, "Blend", "10000000000000000000000000000004",  1,  1, true ,  1, "Blend.jpg",
              "Blends two filters/styles together to generate a result image" },
            {   4, "Offset", "10000000000000000000000000000005",  1,  1, true ,  0, "Offset.jpg",
              "Offsets the image as regards to itself" },
            {   5, "Hatch", "10000000000000000000000000000006",  1,  1, true ,  0, "Hatch.jpg",
              "Hatches the image with black and white horizontal or diagonal lines" },
            {   7, "Sketch", "10000000000000000000000000000008",  1,  1, true ,  0, "Sketch.jpg",
              "Draws a Sketch from the image" },
            {   8, "Pencil Sketch", "10000000000000000000000000000009",  1,  1, false,  0, "Pencil Sketch.jpg",
              "Draws a Pencil Sketch based on the strokes direction of the Source Image" },
            {   9, "Map to Palette", "10000000000000000000000000000010",  5,  1, true ,  0, "Map to Palette.jpg",
              "Converts pixel colors of the image to the most similar ones found in the Color Palette" },
            {  10, "Brightness Contrast", "10000000000000000000000000000011",  1,  1, true ,  0, "Brightness Contrast.jpg",
              "Changes Brightness and Contrast" },
            {  11, "Hue Saturation Lightness", "10000000000000000000000000000012",  1,  1, true ,  0, "Hue Saturation Lightness.jpg",
              "Changes Hue, Saturation and Lightness" },
            {  12, "Blur", "10000000000000000000000000000013",  1,  1, true ,  0, "Blur.jpg",
              "Blurs the image" },
            {  13, "Edge Preserving Blur", "10000000000000000000000000000014",  1,  1, true ,  0, "Edge Preserving Blur.jpg",
              "Blurs the image, keeping edges visible" },
            {  14, "Dot Based Halftone", "10000000000000000000000000000015",  1,  1, false,  0, "Dot Based Halftone.jpg",
              "Simulates black and white newspaper halftone printing" },
            {  19, "Simple Strokes", "10000000000000000000000000000017", 37,  1, true ,  0, "Simple Strokes.jpg",
              "Uses scanned brush samples with adaptive size and orientation to reproduce the image" },
            {  20, "Simple Watercolor", "10000000000000000000000000000018",  5,  1, true ,  0, "Simple Watercolor.jpg",
              "A simple watercolor style, not based on actual physical simulation" },
            {  21, "Crosshatch", "10000000000000000000000000000019",  1,  1, true ,  0, "Crosshatch.jpg",
              "Crosshatches the image" },
            {  22, "Bitmap Editor", "10000000000000000000000000000020",  1,  1, true ,  0, "Bitmap editor.jpg",
              "Bitmap Editor" },
            {  23, "Luminance Key", "10000000000000000000000000000021",  1,  1, true ,  0, "Luminance Key.jpg",
              "Keeps only the pixels in the given luminosity range, all other pixels become transparent" },
            {  25, "Palette Extractor", "10000000000000000000000000000022",  1,  4, false, -1, "Palette Extractor.jpg",
              "Extracts the palette from the given input image" },
            {  26, "Hatch Strokes Extractor", "10000000000000000000000000000023",  1,  8, false, -1, nullptr,
              "Extracts the hatch strokes from the given input image" },
            {  27, "Edge Detector", "10000000000000000000000000000024",  1,  8, false, -1, "Edge Detector.jpg",
              "Creates vectorial strokes from contours detected in a 2D image" },
            {  29, "Generic Stroke Renderer", "10000000000000000000000000000026",  8,  1, true , -1, "Generic Stroke Renderer.png",
              "Configurable stroke renderer" },
            {  30, "Stroke Directions", "10000000000000000000000000000027",  1, 32, true , -1, "Stroke directions.png",
              "Generates stroke directions from an image" },
            {  31, "Set Alpha", "10000000000000000000000000003001",  1,  1, true ,  0, "Set Alpha.jpg",
              "Replaces the alpha channel by the intensity or the alpha channel of the secondary input" },
            {  43, "Tone Mapping", "46565465465465465231321548795432",  3,  1, true ,  0, "Tone Mapping.jpg",
              "Using a curve input, remaps the intensity levels of an image" },
            {  37, "Threshold", "4DBE65CCE9F048919E648A046515A3C7",  1,  1, true ,  0, "Threshold.jpg",
              "Threshold Filter" },
            {  38, "Switch", "8B0707C243574594AA2099AF463CD13D",  1,  1, true , -1, "Switch.png",
              "Forwards one of its inputs to the output" },
            {  39, "Extract RGB", "C78C7C2A35F34d47B580C4EC667D56BA",  1,  1, true ,  0, "Extract RGB.jpg",
              "Extracts RGB component from image" },
            {  40, "Assemble RGB", "3475024B4D4F4365BC8278687FA5588B",  1,  1, true , -1, "Assemble RGB.jpg",
              "Assembles RGB components" },
            {  54, "Gradient", "19FBC87CB5114524A6314A6B157C7AC2",  7,  1, true ,  1, "Gradient.jpg",
              "Creates a gradient fill based on a color palette, with an optional image map to modulate the output" },
            {  55, "Grayscale", "66D7EDE1057147899BE5C07C73F1D4A2",  1,  1, true ,  0, "Desaturate.jpg",
              "Converts image to grayscale" },
            {  56, "Average Color", "F96BC32032914a2a961BDABDC8D51F89",  1,  1, true ,  0, "Average Color.jpg",
              "Replaces all pixels with the average color of the image" },
            {  57, "Mirror", "406B859514C94a37B4685A60658DE2F3",  1,  1, true ,  0, "Mirror.jpg",
              "Mirrors the image horizontally" },
            {  58, "Flip", "954B30124E3A44ed97FE14FA06C5C347",  1,  1, true ,  0, "Flip.jpg",
              "Flips the image vertically" },
            {  59, "Resize", "B53D00F57DDB46d1B8C8A30C28E70644",  1,  1, false,  0, "Resize.jpg",
              "Resizes the image" },
            {  60, "Gamma", "2B4C735B5F1048389B7F0B57665635D7",  1,  1, true ,  0, "Gamma.jpg",
              "Changes gamma of the image" },
            {  61, "Equalize", "87CC70EEAFA24a74B1FAE602BFF8726B",  1,  1, false,  0, "Histogram Equalize.jpg",
              "Equalizes the histogram of the image" },
            {  62, "Chroma key", "EFF401B1A89A4d1d85490DCCE08B5B91",  1,  1, true ,  0, "Chroma Key.jpg",
              "Based on a key color, changes the alpha channel of the image, or returns the alpha map" },
            {  63, "Min Value", "7239DB95FA734df985678DE082CC001F",  1,  1, true ,  0, "Min Value.jpg",
              "Replaces every pixel with the darkest pixel color in a given neighborhood" },
            {  64, "Max Value", "DDD23DCCCCA940bcB3EAA79D1BFBA03B",  1,  1, true ,  0, "Max Value.jpg",
              "Replaces every pixel with the brightest pixel color in a given neighborhood" },
            {  65, "Majority", "FB51BCCDCFAC4fffAAC8B5FF93F92A53",  1,  1, true ,  0, "Majority.jpg",
              "Replaces every pixel with the most frequent pixel color in a given neighborhood" },
            {  67, "Color halftone", "4B807CC701064ce189DEE134E1EC07A2",  1,  1, false,  0, "Color Halftone.jpg",
              "Creates a CMYK-dotted image from the original image" },
            {  68, "Noise distortion", "C7F979D5C65B43ca99954C9404A2B753",  1,  1, true ,  0, "Noise distortion.jpg",
              "Randomly distorts the image" },
            {  69, "Mosaic", "13342A8F362D42faB635121389972002",  1,  1, true ,  0, "Mosaic.jpg",
              "Makes the image as if it was made of mosaics" },
            {  70, "Curved Strokes", "2C6D72407F7B49039E990AA48BE76AD2",  8,  1, true , -1, "Curved Strokes.jpg",
              "Bends brush strokes to bezier curves" },
            {  71, "Priority", "CEF053FDD386413982633DCEF48AA6DA",  1,  1, true ,  0, nullptr,
              "Forwards main input's data, or if no valid data found, forwards the secondary input's data" },
            {  72, "High Pass", "306C4BB17BF14062A50125AEE017A44C",  1,  1, true ,  0, "High pass.jpg",
              "Blocks low image frequencies" },
            {  73, "Frame", "FC4D1E4610B94c31B40AC9C02373A122",  1,  1, true ,  0, "Frame.jpg",
              "Creates a frame with a given width" },
            {  76, "Directed Curves", "4265B9FD35CE4569BAB998CF6DF74577", 33,  8, false, -1, "Directed curves.jpg",
              "Creates curves based on the stroke directions found in the image" },
            {  77, "Emboss", "1C60068FCB2046a49C2BE1F8A7D2FBCE",  1,  1, true ,  0, "Emboss.jpg",
              "Makes the picture look like if it was carved into stone" },
            {  78, "Show / Hide", "E6E1A745612141c69A97E38FAB41E430",  1,  1, true ,  0, "Show Hide.jpg",
              "Shows the image, or an image of the same size filled with transparent pixels" },
            {  80, "Sharpen", "6AE3EA396592458fACCB65C7E6615F79",  1,  1, true ,  0, "Sharpen.jpg",
              "Sharpens the image" },
            {  83, "Tile", "14D2E9474472469894FBA6D14409DA65",  1,  1, false,  0, "Tile.jpg",
              "Repeats the image throughout the canvas" },
            {  85, "Manga dots", "1D215509417245558EED093E9D47B0C2",  1,  1, false,  0, "Manga Dots.jpg",
              "Dot based texture for black & white manga styles" },
            {  86, "Manga lines", "{DB5B985A678F445f85EEB495A5F212F7}",  1,  1, false,  0, "Manga Lines.jpg",
              "Line based texture for black & white manga styles. May work for engravings, too." },
            {  88, "Set Average Luminosity", "{{B6D5327663DE4695B6137C008739DABF}}",  1,  1, false,  0, "Gamma.jpg",
              "Lightens or darkens the image until has the required average luminosity" },
            {  89, "Random Painter", "881997ADF7B74080834077C102CC4D2E",  1,  1, true ,  0, "Random Painter.jpg",
              "Paints in two layers with randomly distributed brush strokes" },
            {  94, "Replicator", "9F042DBAFA1211DEA91D3E1756D89593",  1,  1, true ,  2, "Replicator.jpg",
              "Creates random instances of the source image" },
            {  95, "Motion Blur", "EEA12C28705D4CE69D55ECC25D376F49",  1,  1, true ,  0, "Blur.jpg",
              "Blurs the image" },
            {  98, "Median", "F4915D0F98C34989BF9E02D720f8AA1D",  1,  1, true ,  0, "Original Image.jpg",
              "Filters noise from the image" },
            {  99, "Cutout", "61AA9803C1FC4290B8F43388DBEFB363",  1,  1, false,  0, "Cutout.jpg",
              "Creates a paper cut version of the image" },
            { 100, "Sketch 2", "8440E471CE9A4027A4D6CDC9B9B831E3",  1,  1, true ,  0, "Sketch.jpg",
              "Draws a Sketch from the image" },
        };
    
        // Every row has an input mask of 0, so no bypass index could refer to a pin. They use -2
        // instead, except Palette Generator: checkBypassInput accepts -2 for image and curve
        // outputs only, and its output is a palette.
        const RawEntry generatorRows[] =
        {
            {  15, "Bias Curve", "6677D8E3E32A4173AE43AA22CB6E7616",  0,  2, false, -2, "Curve Bias.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  24, "Palette Generator", "C76F9F7229EE4727A567933EC2F199CA",  0,  4, false, -1, "Palette Generator.jpg",
              "Generates a color palette" },
            {  32, "Cloud Texture", "184CCC9866924f79957752E77AF634C1",  0,  1, true , -2, "Cloud Texture.jpg",
              "Creates a black and white Cloud Texture" },
            {  33, "Wood Texture", "CF580AE92E1F4871944AAB6306FA86E9",  0,  1, true , -2, "Wood Texture.jpg",
              "Creates a Wood annual ring effect Texture" },
            {  44, "Circular Arc Curve", "25CCE67E6EB34329A565EA115ACBF327",  0,  2, false, -2, "Curve Circular Arc.jpg",
              "Implements a transform function according to the name of the curve" },
            {  45, "Gain Curve", "AAB76E2F39D544278A385DBD29EE4268",  0,  2, false, -2, "Curve Gain.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  46, "Gamma Curve", "34D0E2DB194B4107BD9A94234BAD5833",  0,  2, false, -2, "Curve Gamma.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  47, "Gaussian Curve", "AF27C895DABD4567B08D980DEE128864",  0,  2, false, -2, "Curve Gaussian.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  48, "Impulse Curve", "3B0C8D8EB4114380B027F9A2AA8DF216",  0,  2, false, -2, "Curve Impulse.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  49, "Linear Curve", "7494C20215574719A127D103EDB888C2",  0,  2, false, -2, "Curve Linear.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  50, "Stairs Curve", "105F591225FF425396BCCAE43C848507",  0,  2, false, -2, "Curve Stairs.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  51, "Step Curve", "A8988233BC544158915FFCC992D705D7",  0,  2, false, -2, "Curve Step.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  52, "Wave Curve", "87D80F11D1DC4846B372CA30F46009AD",  0,  2, false, -2, "Curve Wave.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  53, "Noise Curve", "09543374FE07449084623627DB1D85E7",  0,  2, false, -2, "Curve Noise.jpg",
              "Implements a  transform function according to the name of the curve" },
            {  34, "Marble Texture", "E397E84796F14309986510A83C827703",  0,  1, true , -2, "Marble Texture.jpg",
              "Creates a Marble Texture" },
            {  35, "Textile Texture", "EA65EF5A0ED246708021569FCFBFD711",  0,  1, true , -2, "Textile Texture.jpg",
              "Creates a Textile Texture" },
            {  36, "Noise", "4C4F08A088D24054B8A254F6F90EF545",  0,  1, true , -2, "Noise.jpg",
              "Creates a Noise texture" },
            {  66, "Plasma Cloud", "46FEA99B0AC2432f8C069FF381730EE5",  0,  1, true , -2, "Plasma Cloud.jpg",
              "Creates a coloured Plasma Cloud texture" },
            {  74, "Craquelure", "6B1F33D7A2904a338C028F6C7D43CB2C",  0,  1, false, -2, "Craquelure.jpg",
              "Creates cracked lines" },
            {  79, "Color Generator", "B58D85C092B146fa9F44B9902C4A9C8F",  0,  1, true , -2, "Color.jpg",
              "Creates an image filled with the chosen color" },
            {  84, "Lighting Effects Generator", "94B9459831AB48ef859D6FED803C328E",  0,  1, true , -2, "Lighting Effects.jpg",
              "Creates lighting effect" },
            {  90, "Rectangle", "5B5E7A10D9AE44888FA28DD8C24CE853",  0,  1, true , -2, "Shape Gen Rectangle.jpg",
              "Creates rectangle shape" },
            {  91, "Ellipse", "751EC8C9C7B44ed098F396FE8F26425A",  0,  1, true , -2, "Shape Gen Ellipse.jpg",
              "Creates ellipse shape" },
            {  92, "Star", "5597D00C41EE46b39EAD43673D7E9EF2",  0,  1, true , -2, "Shape Gen Star.jpg",
              "Creates star shape" },
            {  93, "Triangle", "79802C90EEA74708A631AAA1DA73F5FC",  0,  1, true , -2, "Shape Gen Triangle.jpg",
              "Creates triangle shape" },
            {  97, "Texture Source", "182E4DC64ECF41A0B841505620DF0FB4",  0,  1, true , -2, "Cloud Texture.jpg",
              "Inserts a built-in texture as source" },
        };
    
        //==============================================================================
        struct Table
        {
            // Points at one of the constant arrays above and is not owned.
            const RawEntry* rows;
            size_t numRows;
            std::vector<FilterTypeDescriptor> entries;   // the rows, then the terminator
            // Set as the last step of fill and not reset afterwards. Once it is true, entries can
            // be read without taking buildLock.
            std::atomic<bool> built { false };
            // Set when a caller asks for the table through access, but not when
            // releaseFilterTypeIcons merely builds it. clearFilterTypeTables uses it to pass over
            // tables that nobody has asked for.
            std::atomic<bool> requested { false };
        };

        // The row counts come from std::size, so a new row is picked up without a second edit.
        Table sourceTable    { sourceRows,    std::size (sourceRows),    {} };
        Table genericTable   { genericRows,   std::size (genericRows),   {} };
        Table generatorTable { generatorRows, std::size (generatorRows), {} };

        // Building runs once per table; the lock only keeps two early callers from building at once.
        std::mutex buildLock;

        // Returns null when there is no picture to show: no name, no such resource, too little
        // data, or data that no image format can read. Callers treat all of these alike, so a bad
        // icon does not keep the type out of the catalogue.
        std::unique_ptr<XImage> decodeIcon (const char* iconName)
        {
            if (iconName == nullptr)
                return {};

            const void* data = nullptr;
            int size = 0;

            // The resource lookup must come first, because it fills in size. Data of fewer than
            // five bytes is turned away before any decoder sees it.
            if (! findEmbeddedResource (juce::String ("FilterPreview ") + iconName, data, size) || size < 5)
                return {};

            // The format is detected from the data itself, so the .jpg or .png ending matters only
            // for finding the resource.
            auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

            if (! image.isValid())
                return {};

            return std::make_unique<XImage> (image);
        }

        // The caller must hold buildLock and must have seen built as false, since the rows are
        // appended to whatever entries already holds.
        void fill (Table& table)
        {

            // Room for the rows and the terminator, so seven source rows reserve eight places.
            // Nothing is added after fill, so the descriptor pointers handed out later stay valid.
            table.entries.reserve (table.numRows + 1);

            for (size_t i = 0; i < table.numRows; ++i)
            {
                const auto& row = table.rows[i];
                FilterTypeDescriptor entry;
                entry.guid = parseFilterTypeGuid (row.guid);
                entry.typeId = row.typeId;
                // The row texts are read explicitly as UTF-8, because a juce::String made from a
                // plain char pointer expects ASCII.
                entry.name = juce::String (juce::CharPointer_UTF8 (row.name));
                entry.description = juce::String (juce::CharPointer_UTF8 (row.description));
                // Decoding happens here and not when an icon is asked for, so the first access to
                // a table pays for all of its pictures.
                entry.icon = decodeIcon (row.icon);
                entry.inputMask = row.inputMask;
                entry.outputMask = row.outputMask;
                entry.partialRendering = row.partialRendering;
                entry.bypassInput = row.bypassInput;
                // Moved so that the strings and the decoded picture are handed over instead of
                // copied.
                table.entries.push_back (std::move (entry));
            }

            // The array is handed out as a bare pointer without a count, so this last entry is
            // what ends every walk. Without it findIn and listTable would run past the end.
            FilterTypeDescriptor terminator;
            terminator.typeId = filterListTerminatorId;
            terminator.name = terminator.description = "Filter list terminator";
            table.entries.push_back (std::move (terminator));

            // Must stay last. A thread that reads true in build skips the lock and uses entries at
            // once, so they have to be complete by then.
            table.built = true;
        }

        void build (Table& table)
        {
            // The usual path after the first call, which avoids the lock.
            if (table.built.load())
                return;

            const std::lock_guard<std::mutex> sl (buildLock);

            // Tested again under the lock, because another thread may have filled the table while
            // this one waited. Without the second test the source table would get its seven rows
            // and terminator twice, giving sixteen entries.
            if (! table.built)
                fill (table);
        }

        // Every reader gets its table through here, so none can see one that is not built. The
        // result is not null even for a table without rows, since the terminator is present.
        const FilterTypeDescriptor* access (Table& table)
        {
            build (table);
            table.requested = true;
            return table.entries.data();
        }

        // Expects the first entry of a terminated array. The terminator is tested before the id is
        // compared, so a search for the terminator's own id gives null and not that entry.
        const FilterTypeDescriptor* findIn (const FilterTypeDescriptor* first, int typeId)
        {
            for (auto* e = first; e->typeId != filterListTerminatorId; ++e)
                if (e->typeId == typeId)
                    return e;

            return nullptr;
        }

        // Appends to the array without clearing it, so calling it for several tables with the same
        // array collects them all. The terminator is left out, and the pointers still belong to
        // the table.
        int listTable (const FilterTypeDescriptor* first, juce::Array<const FilterTypeDescriptor*>* entries)
        {
            if (entries == nullptr)
                return ResultCode::nullArgument;

            for (auto* e = first; e->typeId != filterListTerminatorId; ++e)
                entries->add (e);

            return 0;
        }

        // The table stays marked as built, so the pictures are not decoded again: from then on
        // getFilterTypeIcon gives null for these types. Icon pointers fetched earlier must no
        // longer be used.
        void releaseIcons (Table& table)
        {
            for (auto& e : table.entries)
                e.icon.reset();
        }

        // Gives 0 to 15 for a digit in either case, so 'c' and 'C' are both 12. The -1 for other
        // characters tells the parser to skip them.
        int hexValue (char c) noexcept
        {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        }

        // Joins the kinds of a filter's pins into one mask. Two image inputs and one palette input
        // give the image and palette bits once each; a filter without matching pins gives 0.
        int maskOfPins (GenericFilter& filter, bool outputs, bool connectedOnly)
        {
            juce::Array<Pin*> pins;

            if (outputs)
                filter.getOutputPins (pins);
            else
                filter.getInputPins (pins);

            int mask = 0;

            for (auto* pin : pins)
                if (pin != nullptr && (! connectedOnly || pin->isConnected()))
                    mask |= pinKindToMask (pin->getType());

            return mask;
        }
    }

    //==============================================================================
    juce::Uuid parseFilterTypeGuid (const char* text)
    {
        // Starts out as zeros, so text with too few digits leaves the remaining bytes zero, and
        // null text yields the null Uuid.
        juce::uint8 bytes[16] = {};
        // high holds the first digit of a pair until the second arrives; -1 means that none is
        // waiting.
        int count = 0, high = -1;

        // Stops after sixteen bytes, so further digits are ignored.
        for (auto* p = text; p != nullptr && *p != 0 && count < 16; ++p)
        {
            auto v = hexValue (*p);

            // Skipping does not disturb a waiting digit, so a dash or brace may even stand between
            // the two halves of a byte.
            if (v < 0)
                continue;

            if (high < 0)
            {
                high = v;
            }
            else
            {
                // The first digit supplies the upper four bits: "4c" gives 4 << 4 | 12, which is
                // 76. A single digit left at the end is dropped, because this step needs a pair.
                bytes[count++] = (juce::uint8) ((high << 4) | v);
                high = -1;
            }
        }

        // The bytes keep the order of the text. The Windows GUID structure in memory differs, as
        // it stores its first three fields with the low byte first.
        return juce::Uuid (bytes);
    }

    // These three return the first entry of a terminated array. Callers step forward until they
    // meet filterListTerminatorId and must not free or keep a count of their own.
    const FilterTypeDescriptor* builtInSourceFilters()    { return access (sourceTable); }
    const FilterTypeDescriptor* builtInGenericFilters()   { return access (genericTable); }
    const FilterTypeDescriptor* builtInGeneratorFilters() { return access (generatorTable); }

    // A later table is built only when the earlier ones do not have the id. Looking up 0 therefore
    // decodes just the source icons, while an unknown id such as 75 builds all three tables before
    // it gives null.
    const FilterTypeDescriptor* findFilterTypeById (int typeId)
    {
        if (auto* e = findIn (builtInSourceFilters(), typeId))
            return e;

        if (auto* e = findIn (builtInGenericFilters(), typeId))
            return e;

        return findIn (builtInGeneratorFilters(), typeId);
    }

    // The picture stays with the table, so the caller must not delete it. Null can mean an unknown
    // id, a type without a readable icon, or icons that have already been released.
    XImage* getFilterTypeIcon (int typeId)
    {
        auto* e = findFilterTypeById (typeId);
        return e != nullptr ? e->icon.get() : nullptr;
    }

    void getFilterTypeMasks (int typeId, int& inputMask, int& outputMask)
    {
        // Set before the lookup so that an unknown id, such as 6, reads as a filter from image to
        // image and both outputs have a value.
        inputMask = DataKindMask::image;
        outputMask = DataKindMask::image;

        if (auto* e = findFilterTypeById (typeId))
        {
            inputMask = e->inputMask;
            outputMask = e->outputMask;
        }
    }

    // guid is written in either case: an unknown id overwrites the caller's value with the null
    // Uuid.
    void getFilterTypeGuid (int typeId, juce::Uuid& guid)
    {
        auto* e = findFilterTypeById (typeId);
        guid = e != nullptr ? e->guid : juce::Uuid::null();
    }

    // An unknown id gives false here, although getFilterTypeMasks reports image on both sides for
    // it. Code that needs to tell the two apart should not feed those default masks to
    // isImageToImageMasks.
    bool isImageToImageFilterType (int typeId)
    {
        auto* e = findFilterTypeById (typeId);
        return e != nullptr && isImageToImageMasks (e->inputMask, e->outputMask);
    }

    // Tests single bits and not whole masks, so a type that takes a palette or a curve besides its
    // image still counts.
    bool isImageToImageMasks (int inputMask, int outputMask) noexcept
    {
        return (inputMask & DataKindMask::image) != 0 && (outputMask & DataKindMask::image) != 0;
    }

    // Looks at the id alone and needs no table. The list functions below do not apply it: type 1
    // has a row among the sources and is listed, so a caller that wants it left out must ask here.
    bool isHiddenFilterType (int typeId) noexcept
    {
        return typeId == 1 || typeId == 28;
    }

    // The argument is evaluated first, so even a call with a null array builds the table before
    // nullArgument is returned.
    int listSourceFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries)         { return listTable (builtInSourceFilters(), entries); }
    int listTransformationFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries) { return listTable (builtInGenericFilters(), entries); }
    int listGeneratorFilterTypes (juce::Array<const FilterTypeDescriptor*>* entries)      { return listTable (builtInGeneratorFilters(), entries); }

    // Drops the icons of all three tables for good, including those of tables that have not been
    // used yet.
    void releaseFilterTypeIcons()
    {
        for (auto* table : { &sourceTable, &genericTable, &generatorTable })
        {
            // Building first looks wasteful, but a table left unbuilt would decode its icons at
            // its first later access and so bring them back.
            build (*table);
            releaseIcons (*table);
        }
    }

    // Only the icons go; the descriptors stay, and pointers to them remain valid. In contrast to
    // releaseFilterTypeIcons, a table that was not requested is left alone and can still be built
    // with its icons later.
    void clearFilterTypeTables()
    {
        for (auto* table : { &sourceTable, &genericTable, &generatorTable })
            if (table->requested)
                releaseIcons (*table);
    }

    //==============================================================================
    int pinKindToMask (const PinType& type) noexcept
    {
        switch (type.kind)
        {
            case PinType::image:       return DataKindMask::image;
            case PinType::curve:       return DataKindMask::curve;
            case PinType::palette:     return DataKindMask::palette;
            case PinType::strokes:     return DataKindMask::strokes;
            case PinType::mesh:        return DataKindMask::mesh;
            case PinType::vectorField: return DataKindMask::vectorField;
            // No bit for other kinds, so or-ing the result into a mask leaves that mask unchanged.
            default:                   return 0;
        }
    }

    // These two describe an actual filter through its current pins, whereas getFilterTypeMasks
    // repeats what the catalogue row says about the type. The filter is not looked up in the
    // catalogue, so they also work for types without a row.
    int getFilterInputMask (GenericFilter& filter, bool connectedOnly)  { return maskOfPins (filter, false, connectedOnly); }
    int getFilterOutputMask (GenericFilter& filter, bool connectedOnly) { return maskOfPins (filter, true, connectedOnly); }
}
