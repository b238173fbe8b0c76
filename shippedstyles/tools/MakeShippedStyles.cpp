// Builds the shipped style database: the styles, their files and the database envelope.
//
//   quill_make_shipped_styles <output folder> [<preview folder>]
//
// With a preview folder, every thumbnail is also written there as PNG, to look at the looks.
//
// Every style is a chain of built-in filters from the program's own filter factory (image source,
// the chain, the result filter), written with the style database's own writers. Its thumbnail is
// the chain rendered through the graph from the sample photograph (resources/data/000-startup)
// at a small preview scale. The envelope "StyleDatabase.xml" holds "User" with "My Styles" and
// "Favorites", "Photo" with the shipped categories, and every built-in filter of the catalogue.
//
// Identifiers are derived from names, so a rerun writes the same items and nodes and the merge
// with a user's database recognises them. Raise databaseVersion whenever the set of looks or the
// filters they use change, so that installed databases take the new ones over.

#include "filters/BuiltInFilters.h"
#include "foundation/BlendModes.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/XImage.h"
#include "graph/EngineServices.h"
#include "graph/GraphManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/Property.h"
#include "model/pins/OutputPin.h"
#include "platform/PlatformFolders.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

using namespace quill;

#ifndef EQK
#define EQK 24
#define EQM 3
#endif
namespace
{
    constexpr int databaseVersion = 17;

    // The sample photograph is 960 x 640, rendered at half its size: the filters' lengths are in
    // canvas pixels, so at a smaller scale strokes and lines shrink below a pixel and the looks
    // lose what makes them. The style writer scales the picture down to the thumbnail's 200.
    constexpr float previewScale = 0.5f;

    /** A property of a step set by its name: ints, floats, doubles, bools (0 / 1) and
        enumerations (the item's index) take the number; colours take it as 0xAARRGGBB. */
    struct Setting
    {
        const char* property;
        double value;
    };

    constexpr int previousStep = -1, imageSource = -2, noStep = -3;

    /** One filter of a look, fed by the step before it, by the image source or by an earlier step;
        a filter of two inputs has its second fed by `secondInput`, and one more input pin (a
        brush's detail map) may be fed by `extraInput`. */
    struct Step
    {
        int type;
        std::vector<Setting> settings = {};
        int input = previousStep;
        int secondInput = noStep;
        int extraPin = -1;
        int extraInput = noStep;
        bool exported = true;   // its properties are offered on the look's properties page
        std::vector<const char*> notOffered = {};   // those of its properties that are not, though
        std::vector<std::pair<const char*, const char*>> offeredAs = {};   // property, the name the page shows
    };

    /** The step with some of its properties offered under names of their own: a page that lists
        two properties of one name leaves the user to guess which is which. */
    Step offeredAs (Step step, std::vector<std::pair<const char*, const char*>> names)
    {
        step.offeredAs = std::move (names);
        return step;
    }

    // The sketch multiplied over a drawing shows its lines alike on opaque or on transparent
    // paper, so the page does not offer the choice there.
    const std::vector<const char*> multipliedSketch { "Brush type" };
    // The paper of a painter that paints over the picture.
    const std::vector<const char*> paintsOverThePicture { "Use paper color", "Paper color" };

    /** A layer of the result filter: the step it shows (or the photograph, imageSource), its
        blend mode and opacity. */
    struct Layer
    {
        int step;
        int blendMode = blendNormal;
        int opacity = 100;
    };

    struct Look
    {
        const char* category;
        const char* name;
        const char* description;
        std::vector<Step> steps;
        std::vector<Layer> layers = {};   // top first; none: the last step alone
    };

    // A palette of a few colours follows the picture's large regions: a small region of strong
    // colour takes the colour of the nearest large one (a cat's yellow-green eyes went orange-brown,
    // blond hair mauve) and a dark blue sky the palette's nearest violet. The palette looks lay the
    // smoothed photograph over their colours in Colour mode, its hue and saturation over their own
    // lightness, so their patches stay flat in tone. In Hue mode alone (the watercolours and
    // Cartoon took it so) a grey took the look's own saturation with the hue of the grey's noise:
    // 61 to 85 % of a photograph's greys came out pink or violet (a grey tyre of 89, 84, 84 went
    // to 94, 71, 93), and the palettes gave a night sky a grey. The photograph's near-black parts,
    // whose saturation is noise, take the photograph's own lightness from the look's darks layer
    // (below), so that it cannot show there. Where the look has no smoothed picture of its own
    // and takes the colour alone, a box blur smooths it (an edge-preserving blur of a
    // 24-megapixel photo cost Cutout several times its own render). That blur only carries the
    // colour, so the look's properties page does not offer it.
    /** The photograph smoothed for the hue layer, by a blur of a type (12 box, 13 edge-preserving). */
    Step smoothedPhotograph (int type, double radius)
    {
        return { type, { { "Radius", radius } }, imageSource, noStep, -1, noStep, false };
    }

    // Under the key a black helmet or a night sky's dark corner kept the palette's nearest colour,
    // often a light violet. The photograph's darks lie over such a look: the smoothed photograph,
    // opaque up to 10 levels from black and gone by 53 (its distance from black as a mask, made
    // steep), so the darks stay dark and neutral and meet the look's colours without a seam. Under
    // them the hue layer need key nothing out, so the night sky's dark blue takes its hue.
    // These steps only carry the darks, so the look's properties page does not offer them either.
    Step distanceFromBlack (int smoothed)
    {
        return { 62, { { "Key color", 0xff000000u }, { "Tolerance range", 100 }, { "Return alpha", 1 } }, smoothed, noStep, -1, noStep, false };
    }

    Step steepenedToDarksMask()
    {
        return { 10, { { "Brightness", 38 }, { "Contrast", 500 } }, previousStep, noStep, -1, noStep, false };
    }

    Step darksOf (int smoothed)
    {
        return { 31, { { "Invert", 1 } }, smoothed, previousStep, -1, noStep, false };
    }

    // A palette spends few of its colours on a night sky, whose washes then stepped down it in
    // bands (soft concentric arcs) that 40 % of the photograph's lightness only softened. The
    // smoothed photograph with its own darkness as its alpha, in a second lightness layer, grades
    // the darks as the photograph does and leaves the lights to the washes: a mask of the smooth
    // parts did the same but took four more whole-picture stages, and a 24-megapixel render on
    // eight workers 0.4 GB more.
    Step darknessAsAlpha (int smoothed)
    {
        return { 31, { { "Invert", 1 } }, smoothed, smoothed, -1, noStep, false };
    }

    // Six to eight flat colours broke a night sky's gradient into a few wide bands, large
    // concentric arcs across the frame (their edges 15 to 27 levels off the sky's own gradient).
    // The cutouts and the cartoons lay the smoothed photograph over their darks: its own lightness,
    // made steep by this step (a neutral grey is black up to level 80 and white from 150), is the
    // alpha of darksOf the smoothed photograph, so a dark gradient grades as the photograph does
    // while the mid-tones and lights keep their flat patches. The darkness itself as the alpha
    // (the watercolours' layer) softened every mid-tone patch a cutout is made of. The near-black
    // takes the photograph's own colour from that layer, so the colour layer over it needs no key:
    // under the key a black helmet or sweater kept the palette's violet.
    Step lightnessSteepenedToDarks (int smoothed)
    {
        return { 10, { { "Brightness", 5 }, { "Contrast", 264 } }, smoothed, noStep, -1, noStep, false };
    }

    // Equalized's steps: the photograph's grey (step 0, or a copy raised by a few levels) in
    // sixteen levels, spread evenly.
    Step sixteenLevels()
    {
        return { 9, { { "Number of colors", 16 }, { "Palette method", 3 } }, previousStep, noStep, -1, noStep, false };
    }

    Step spread()
    {
        return { 61, {}, previousStep, noStep, -1, noStep, false };
    }

    Step greyRaisedBy (double percent)
    {
        return { 10, { { "Brightness", percent } }, 0, noStep, -1, noStep, false };
    }

    // A palette spends none of its colours on a few small bright points in a dark picture, and a
    // smoothed picture spreads them into the dark around them: on a night sky the stars' cores
    // (grey 219) came out at 35 to 80, the largest a dark patch inside a coloured rim. The
    // photograph itself lies over such a look in Pin Light mode: where it is lighter than the
    // middle grey the look takes the lighter of its own colour and the photograph darkened by
    // twice its distance from white (white stays white, 219 goes to 183), where it is darker the
    // darker of its own and the photograph at twice its level. So only what is far lighter or
    // far darker than the look shows through, the bright points and glints and the darkest fine
    // lines (a pupil, a tower's lattice), and the patches keep their tone. The layer shows the
    // image source's own picture, so it costs no stage: the photograph darkened in a step of its
    // own, in Lighten mode, took a 24-megapixel render on eight workers 90 MB higher (Impasto
    // over 1 GB).
    constexpr int photographsLights = imageSource;

    // The washes lie under three quarters of the smoothed photograph's colour and under its
    // lightness in the darks, so what moves only their edges by a pixel or two does not show: the
    // turbulence's roughness (0.4 % of a photograph 1500 pixels wide by more than 8 levels), the
    // simplification and the blur of its edges (0.2 and 0.3 % of the sample photograph at 240
    // pixels by more than 12; Crisp Watercolour's sharpened picture shows them) and the darkened
    // edges' radius (0.1 %, none in Crisp Watercolour). In Watercolour a quarter of the colour is
    // the underpaint's and its edges are darkened at 50 (from 35), so its underpaint colours and
    // the darkening switch act; Crisp Watercolour's sharpened washes darkened at 40 do not show the
    // switch (0.01 %), though their level acts.
    const std::vector<const char*> washesNotOffered { "Turbulence Roughness", "Simplification level", "Blur edges",
                                                      "Edge darkening radius" };
    const std::vector<const char*> crispWashesNotOffered { "Turbulence Roughness", "Edge darkening radius", "Use edge darkening" };

    // Smooth Cutout's picture is smoothed before it is cut, so its forms are simple already: their
    // simplification from one end to the other moved 0.7 % of the sample photograph at 240 pixels
    // (its edges' simplification acts).
    const std::vector<const char*> smoothedFormsNotOffered { "Form simplification" };

    // The dab looks' sketch is only their detail map, read at one point a cell to choose where the
    // small brushes go: its lines' width, strength, threshold, colour, sharpening and mending of
    // artefacts move 0.2 to 0.9 % of the sample photograph's pixels at 240 (Brush Strokes' longer
    // strokes show its strength). Its level of details, on the painter's page, acts.
    const std::vector<const char*> dabbedDetailMapNotOffered { "Line width", "Effect strength", "Threshold", "Fix artefacts",
                                                               "Brush color", "Sharpen" };
    const std::vector<const char*> strokesDetailMapNotOffered { "Line width", "Threshold", "Fix artefacts", "Brush color", "Sharpen" };

    // Where two steps of a look have a property of one name, the page offers each under a name
    // that says which step it sets. The pencils' tone is set before drawing (the picture) and
    // after it (the drawing, in two passes); the pencil's strokes have their own contrast and
    // width besides the drawing's contrast step and the sketch's outlines. The one-ink screens
    // set their tone in two passes.
    const std::vector<std::pair<const char*, const char*>> pictureTone { { "Required Luminosity", "Required Luminosity (picture)" } };
    const std::vector<std::pair<const char*, const char*>> drawingTone { { "Required Luminosity", "Required Luminosity (drawing)" } };
    const std::vector<std::pair<const char*, const char*>> drawingToneSecondPass { { "Required Luminosity", "Required Luminosity (drawing 2)" } };
    const std::vector<std::pair<const char*, const char*>> pencilStrokes { { "Contrast", "Contrast (pencil strokes)" },
                                                                           { "Line width", "Line width (pencil strokes)" } };
    const std::vector<std::pair<const char*, const char*>> drawingContrast { { "Contrast", "Contrast (drawing)" } };
    const std::vector<std::pair<const char*, const char*>> outlines { { "Line width", "Line width (outlines)" } };
    const std::vector<std::pair<const char*, const char*>> toneFirstPass { { "Required Luminosity", "Required Luminosity (first pass)" } };
    const std::vector<std::pair<const char*, const char*>> toneSecondPass { { "Required Luminosity", "Required Luminosity (second pass)" } };

    // The looks are tuned by their filters' own properties, in the terms of the 960 x 640 canvas
    // a style is made for (lengths are adapted to the picture's size when it is applied).
    const std::vector<Look>& looks()
    {
        static const std::vector<Look> all {
            // Watercolour keeps the photograph's hues: enough colours for a face and its
            // surroundings, little simplification, a wash of underpaint in more colours. The
            // watercolours take 40 % of the smoothed photograph's lightness, and more of it the
            // darker it is, so that the bands a gradient breaks into grade into each other (a
            // night sky went to large arcs). Their colour is three quarters the smoothed
            // photograph's (a Colour layer at 75 %) and a quarter the washes' own, which add no
            // saturation: added to every pixel alike it gave a grey the saturation of a colour
            // with the hue of the grey's noise (or red, a grey's hue), pink under the layer.
            { "Painted", "Watercolour", "Soft washes of colour that bleed into each other.",
              { { 20, { { "Number of colors", 10 }, { "Underpaint colors", 6 }, { "Simplification level", 3 },
                        { "Extra saturation", 0 }, { "Edge darkening level", 50 } },
                  previousStep, noStep, -1, noStep, true, washesNotOffered },
                smoothedPhotograph (13, 4), darknessAsAlpha (1), distanceFromBlack (1), steepenedToDarksMask(), darksOf (1) },
              { { 5 }, { 1, blendColor, 75 }, { 2, blendLuminosity, 100 }, { 1, blendLuminosity, 40 }, { 0 } } },
            { "Painted", "Crisp Watercolour", "Watercolour washes over a sharpened picture.",
              { { 80, { { "Effect strength", 60 } } },
                { 20, { { "Number of colors", 10 }, { "Underpaint colors", 4 }, { "Simplification level", 2 },
                        { "Use paint turbulence", 0 }, { "Edge darkening level", 40 }, { "Extra saturation", 0 } },
                  previousStep, noStep, -1, noStep, true, crispWashesNotOffered },
                smoothedPhotograph (13, 4), darknessAsAlpha (2), distanceFromBlack (2), steepenedToDarksMask(), darksOf (2) },
              { { 6 }, { 2, blendColor, 75 }, { 3, blendLuminosity, 100 }, { 2, blendLuminosity, 40 }, { 1 } } },
            // Cutout's palette, like Smooth Cutout's below, gave a night sky a blue-grey that a hue
            // alone left grey, so it takes the smoothed photograph's saturation too; its darks grade
            // as the photograph's, and the photograph's lights lie over it (as over Smooth Cutout,
            // Impasto and the cartoons).
            { "Painted", "Cutout", "Flat shapes of cut paper.",
              { { 99, { { "Number of colors", 8 }, { "Form simplification", 2 }, { "Edge simplification", 6 } } },
                smoothedPhotograph (12, 3), lightnessSteepenedToDarks (1), darksOf (1) },
              { { photographsLights, blendPinLight }, { 1, blendColor }, { 3 }, { 0 } } },
            // Smooth Cutout, a poster, takes less of the photograph's lightness than the watercolours
            // (30 %, and all of it in the darks). Its palette gave a night sky's patches a blue-grey that a hue
            // alone left grey, so it takes the smoothed photograph's saturation too (a Colour layer).
            { "Painted", "Smooth Cutout", "Cut paper shapes over a picture smoothed first.",
              { { 13, { { "Radius", 6 } } },
                { 99, { { "Number of colors", 6 }, { "Form simplification", 5 }, { "Edge simplification", 24 } },
                  previousStep, noStep, -1, noStep, true, smoothedFormsNotOffered },
                lightnessSteepenedToDarks (0), darksOf (0) },
              { { photographsLights, blendPinLight }, { 0, blendColor }, { 3 }, { 0, blendLuminosity, 30 }, { 1 } } },
            // They paint over the picture, so a paper colour would show only in the few gaps
            // between strokes (the light frame that painting on white paper left): the page offers
            // neither the paper nor its colour (on the sample photograph at 240 pixels the paper
            // on changed 0.3 and 0.9 % of the pixels, its colour none).
            // The dab looks go down to small brushes in a fourth pass where the picture has
            // detail (the sketch's lines as their detail map, and the level of details): with
            // the largest brushes alone a face dissolved into patches without eyes or mouth.
            // The map is drawn opaque: the painter reads its brightness alone, and the clear
            // paper of the sketch's transparent ink is black to it, so every cell took the
            // detail strokes and the map told nothing. The finest brushes are what a face keeps
            // (each cell's detail strokes lie under the next cells' dabs of the same pass), so
            // they are small enough for eyes and a mouth at 512 pixels; flat parts keep the
            // first passes' large dabs, which the level of details leaves alone. They paint over
            // the picture, not white paper: a cell centred outside the picture has no colour and
            // paints nothing, and the small strokes of the last row inside left the edge's
            // outer pixels light.
            // Dabbed takes each dab's colour from the picture, not from a palette: fourteen
            // colours broke a night sky into wide concentric bands and mottled skin with grey
            // patches (more colours kept the bands, and the smoothed photograph's lightness over
            // them blurred the dabs), and the overlapping dabs merge nearby colours themselves.
            { "Painted", "Dabbed", "Short dabs of paint that merge nearby colours.",
              { { 7, { { "Brush type", 0 } }, imageSource, noStep, -1, noStep, true, dabbedDetailMapNotOffered },
                { 19, { { "Brush width", 8 }, { "Brush length", 6 }, { "Brush opacity", 1.0 }, { "Number of passes", 4 },
                        { "Coverage", 8 }, { "Use palette", 0 }, { "Use level of details", 1 },
                        { "Level of details", 3 }, { "Use paper color", 0 } }, imageSource, noStep, 3, 0, true,
                  paintsOverThePicture } },
              { { 1 } } },
            // Brush Strokes likewise, with strokes about three times as long as wide: at 35 long
            // the finest strokes ran across eyes and mouth.
            { "Painted", "Brush Strokes", "Long strokes of a loaded brush following the picture.",
              { { 30 }, { 7, { { "Brush type", 0 } }, imageSource, noStep, -1, noStep, true, strokesDetailMapNotOffered },
                { 19, { { "Brush width", 6 }, { "Brush length", 18 }, { "Brush opacity", 0.9 }, { "Number of passes", 4 },
                        { "Coverage", 8 }, { "Use level of details", 1 }, { "Level of details", 3 }, { "Use paper color", 0 } },
                imageSource, 0, 3, 1, true, paintsOverThePicture } } },
            // The painter leaves its canvas clear where no stroke lands, and fewer land at the
            // picture's edges (a stroke centred outside has no colour to take): over white that
            // was a light frame a few pixels wide, and light specks inside. A smoothed picture
            // under the strokes fills those gaps with the picture's own colours; it shows only in
            // them, so the page does not offer its radius. The strokes, 24 pixels and more, paint a
            // small bright point over with the dark around it: the photograph's lights lie over them.
            { "Painted", "Impasto", "Thick random strokes of paint in layers from large to small.",
              { { 89, { { "Min Brush Size", 24 }, { "Max Brush Size", 120 }, { "Number of strokes", 8000 }, { "Brush opacity", 100 } } },
                smoothedPhotograph (13, 4) },
              { { photographsLights, blendPinLight }, { 0 }, { 1 } } },
            { "Painted", "Mosaic", "Small square tiles of colour.", { { 69 } } },

            // The pencils span the whole tonal range: dark lines in the shadows, paper in the lights.
            // The pencil's grid cannot pack closer than a pixel while its lines thin with the
            // picture, so the drawing's tone follows the size (light at the strip's, dark charcoal
            // at a camera's): two average-luminosity steps bring every size to one tone (one
            // step's gamma moves in strides that overshoot; the second starts close). A dark
            // picture is lifted to a middle tone before it is drawn, so a night sky is drawn
            // lighter than what stands against it (a lighter target left more bare paper in the
            // strip than the last steps can darken, so the small sizes came out lighter). The
            // stroke directions follow the picture closely (little direction filtering): over
            // the wider blur the lines crossed eyes and mouth and a face lost them.
            // On a night scene the lifted sky is a middle grey that the pencil filled with dense
            // scribble, and its strokes, on a grid a stroke apart, could not draw the thin lattice
            // of a tower standing in it: the pencil now draws only where its drawing so far is more
            // than 80 levels lighter than the picture (from 50), a milder contrast step leaves its lines
            // soft, and the photograph's sketch lines (unthresholded: softer, and a third cheaper)
            // multiplied at 45 % draw the outlines the strokes cannot. Grey Pencil's grey step
            // went: the pencil draws in grey whatever its input, and the sketch's layer needs the
            // memory the step's picture took.
            // Light lines go only where the picture is 80 levels lighter than paper that is still
            // bare, so they had almost nowhere to go: even opaque white on a grey paper changed
            // half a percent of the sample photograph. The page offers neither them nor their ink.
            { "Drawn", "Pencil Sketch", "A pencil drawing of the picture.",
              { { 61 }, offeredAs ({ 88, { { "Required Luminosity", 100 } } }, pictureTone),
                offeredAs ({ 8, { { "Number of passes", 8 }, { "Line width", 0.1 }, { "Direction filtering", 10 }, { "Contrast", 80 } },
                             previousStep, noStep, -1, noStep, true, { "Use Light Ink", "Light ink" } }, pencilStrokes),
                offeredAs ({ 10, { { "Contrast", 20 } } }, drawingContrast),
                offeredAs ({ 88, { { "Required Luminosity", 175 } } }, drawingTone), offeredAs ({ 88, { { "Required Luminosity", 170 } } }, drawingToneSecondPass),
                offeredAs ({ 7, { { "Threshold", 0 } }, imageSource, noStep, -1, noStep, true, multipliedSketch }, outlines) },
              { { 6, blendMultiply, 45 }, { 5 } } },
            { "Drawn", "Sketch", "Loose sketched lines.", { { 7 } } },
            { "Drawn", "Grey Pencil", "A pencil drawing of the picture in grey.",
              { { 61 }, offeredAs ({ 88, { { "Required Luminosity", 100 } } }, pictureTone),
                offeredAs ({ 8, { { "Number of passes", 8 }, { "Line width", 0.1 }, { "Direction filtering", 10 }, { "Contrast", 80 } },
                             previousStep, noStep, -1, noStep, true, { "Use Light Ink", "Light ink" } }, pencilStrokes),
                offeredAs ({ 10, { { "Contrast", 15 } } }, drawingContrast),
                offeredAs ({ 88, { { "Required Luminosity", 150 } } }, drawingTone), offeredAs ({ 88, { { "Required Luminosity", 145 } } }, drawingToneSecondPass),
                offeredAs ({ 7, { { "Threshold", 0 } }, imageSource, noStep, -1, noStep, true, multipliedSketch }, outlines) },
              { { 6, blendMultiply, 45 }, { 5 } } },
            // Hatch distance and thickness are whole pixels scaled with the picture, each rounded
            // on its own: 8 and 4 keep the lines half their spacing wherever the scaled spacing
            // comes out even (the factory 3 and 1 rounded to solid black below 500 pixels); where it
            // comes out odd the lines are wider than half (3 and 2 at 400 pixels, a darker drawing),
            // which no pair of whole pixels up to the limit of 10 avoids at every size. Lighter
            // thresholds give back the paper.
            { "Drawn", "Pen and Ink", "Pen outlines over crossed hatch strokes.",
              { { 21, { { "Wobble", 15 }, { "Line distance", 8 }, { "Line thickness", 4 }, { "Threshold 1", 20 }, { "Threshold 2", 45 } } },
                { 7, { { "Line width", 1 } }, imageSource, noStep, -1, noStep, true, multipliedSketch } },
              { { 1, blendMultiply }, { 0 } } },

            { "Inked", "Hatching", "Parallel strokes of ink.", { { 5 } } },
            { "Inked", "Cross-Hatching", "Crossing strokes of ink.",
              { { 21, { { "Line distance", 8 }, { "Line thickness", 4 }, { "Threshold 1", 25 }, { "Threshold 2", 50 } } } } },
            { "Inked", "Etched", "Only the fine detail of the picture, etched into grey.", { { 72 } } },
            { "Inked", "Black and White", "Ink on white: every tone either black or white.", { { 55 }, { 37 } } },

            // A screen of 12 (scaled with the picture) still shows its dots in the strip's
            // thumbnail, where the factory 6 came to 2 pixels and read as a plain photograph.
            { "Halftoned", "Colour Halftone", "Printed in dots of four inks.", { { 67, { { "Grid Size", 12 } } } } },
            // The one-ink screens print every tone darker than the middle solid, so a dark
            // photograph came out near black (a night scene lost its subject, also under a fixed
            // gamma): two average-luminosity steps bring every picture's tones about the middle
            // first. One step alone moves its gamma in strides, and one stride more or less gave a
            // picture two tones at two sizes; the second starts close and moves in small ones.
            { "Halftoned", "Dot Halftone", "Printed in dots of one ink.",
              { offeredAs ({ 88, { { "Required Luminosity", 158 } } }, toneFirstPass), offeredAs ({ 88, { { "Required Luminosity", 154 } } }, toneSecondPass), { 14 } } },
            // The raster blackens every other pixel at or below its threshold, so a dark picture
            // was one flat grey: an average-luminosity step places the picture's tones about it
            // (a fixed gamma left a night sky below it and washed the cat out).
            { "Halftoned", "Raster", "A coarse printing raster.", { { 88, { { "Required Luminosity", 110 } } }, { 6 } } },
            // The screens take their dots' and lines' sizes from the picture, so their output has
            // its size and the density is the picture's: the page offers neither the image size nor
            // the density the filters hide when a picture feeds them (they change nothing then),
            // and no moves of the dots, which their filter does not pass on.
            { "Halftoned", "Manga Dots", "The dot screens of comic books.",
              { { 85, {}, previousStep, noStep, -1, noStep, true, { "Image size", "Move elements - X", "Move elements - Y" } } } },
            { "Halftoned", "Manga Lines", "The line screens of comic books.",
              { offeredAs ({ 88, { { "Required Luminosity", 158 } } }, toneFirstPass), offeredAs ({ 88, { { "Required Luminosity", 154 } } }, toneSecondPass),
                { 86, {}, previousStep, noStep, -1, noStep, true, { "Image size", "Density" } } } },

            // Cartoons: flat colours from a smoothed picture under dark outlines of its edges, their
            // darks graded as the smoothed picture's, the photograph's lights over them. The
            // outlines lie over the picture in Multiply mode, where their white paper and clear
            // paper are one, so the page does not offer the sketch's "Brush type".
            // Cartoon's colour is its hue, saturation and lightness step's, the page's "Hue",
            // "Saturation", "Lightness" and "Colorize": the cutout, the darks and the Colour layer
            // all take that step's picture. Under a Hue layer of the unshifted smoothed picture the
            // step's hue could not show (a "Hue" from 0 to 120 moved 345 of 240 000 pixels, and a
            // colorized picture stayed orange), and the step's 20 % more saturation, added to every
            // pixel alike, gave a grey the saturation of a colour (so it saturates nothing now).
            // The photograph's lights lie under that layer, so that a changed hue tints them too
            // (over it they gave a colorized picture back the photograph's brightest channels).
            { "Cartoon", "Cartoon", "Flat cartoon colours under dark outlines.",
              { { 13, { { "Radius", 4 } } },
                { 11 },
                { 99, { { "Number of colors", 8 }, { "Form simplification", 3 }, { "Edge simplification", 8 } } },
                { 7, {}, imageSource, noStep, -1, noStep, true, multipliedSketch },
                lightnessSteepenedToDarks (1), darksOf (1) },
              { { 3, blendMultiply }, { 1, blendColor }, { photographsLights, blendPinLight }, { 5 }, { 2 } } },
            // Bold Cartoon's four colours left a night sky blue-grey under a hue alone; it takes the
            // saturation too.
            { "Cartoon", "Bold Cartoon", "Few bold colours and heavy ink outlines.",
              { { 13, { { "Radius", 8 } } },
                { 99, { { "Number of colors", 4 }, { "Form simplification", 6 }, { "Edge simplification", 16 } } },
                { 7, { { "Line width", 4 } }, imageSource, noStep, -1, noStep, true, { "Brush type" } },
                lightnessSteepenedToDarks (0), darksOf (0) },
              { { 2, blendMultiply }, { photographsLights, blendPinLight }, { 0, blendColor }, { 4 }, { 1 } } },
            // Comic Print's inks left a night sky grey under a hue alone; it takes the saturation too.
            // Its dots' filter places its grid without the moves and makes its screen the size of
            // its density picture whatever its "Image size", and at the look's cell size a
            // rectangle prints as an ellipse does (0.6 % of a photograph 1500 pixels wide moved by
            // more than 8 levels): the page offers none of them. Nor the dots' shape and angles:
            // in cells of a few pixels, under the inks' colour, an aspect ratio from one end to the
            // other moved 0.2 % of the sample photograph at 240 pixels, the screen turned by 45
            // degrees 0.4 %, and a dot of the look's round shape looks the same at every angle.
            { "Cartoon", "Comic Print", "A coloured comic page: flat inks, dot screens and outlines.",
              { { 13, { { "Radius", 4 } } },
                { 99, { { "Number of colors", 7 }, { "Form simplification", 3 }, { "Edge simplification", 10 } } },
                { 85, { { "Cell size", 6 } }, 0, noStep, -1, noStep, true,
                  { "Image size", "Dot type", "Aspect ratio", "Element rotation", "Rotation", "Move elements - X", "Move elements - Y" } },
                { 7, {}, imageSource, noStep, -1, noStep, true, multipliedSketch },
                lightnessSteepenedToDarks (0), darksOf (0) },
              { { 3, blendMultiply }, { photographsLights, blendPinLight }, { 2, blendMultiply, 45 }, { 0, blendColor }, { 5 }, { 1 } } },

            { "Toned", "Grey", "The picture in shades of grey.", { { 55 } } },
            // The equaliser spreads the levels a picture uses evenly, not its pixels, so a photograph
            // that uses every level passed it unchanged (0.7 to 1.5 levels on most photographs).
            // Its grey brought to sixteen levels by median cut (which splits the most crowded range
            // of levels first, so crowded tones get more of them) holds about as many pixels in
            // each level, and those levels spread evenly spread the pixels; the photograph's colours
            // take that lightness. Alone, the sixteen levels stepped down a night sky in bands:
            // three such greys, raised by 0, 2 and 5 levels first so that their steps fall in
            // different places, are laid over each other at a third each and grade it. (24 or 32
            // levels spread a crowded picture less, the median cut's finest range being eight
            // levels wide; four greys grade a little better but took a 24-megapixel render to
            // 1.4 GB.) The look offers nothing on its page: the equaliser's stretch only undoes it.
            { "Toned", "Equalized", "Tones spread over the whole range.",
              { { 55, { { "Grayscale mode", 3 } }, previousStep, noStep, -1, noStep, false }, sixteenLevels(), spread(),
                greyRaisedBy (1), sixteenLevels(), spread(), greyRaisedBy (2), sixteenLevels(), spread() },
              { { 8, blendLuminosity, 33 }, { 5, blendLuminosity, 50 }, { 2, blendLuminosity }, { imageSource } } },
            { "Toned", "Negative", "Every colour turned into its opposite.", { { 2 } } },
            { "Toned", "Soft Focus", "A gentle blur.", { { 12 } } },
            // Wrapping round takes the far edge's colours into the near one, which makes a texture
            // tile but only smears a photograph's edges (0.8 % of the sample photograph's pixels at
            // the longest streaks): the page does not offer it.
            { "Toned", "Motion", "The picture moving past.", { { 95, {}, previousStep, noStep, -1, noStep, true, { "Wrap around" } } } },
        };
        return all;
    }

    // A stable identifier from a text (two FNV-1a hashes).
    juce::Uuid stableUuid (const juce::String& text)
    {
        juce::uint8 bytes[16];
        auto hash = [&] (juce::uint64 h)
        {
            for (auto* p = text.toRawUTF8(); *p != 0; ++p)
            {
                h ^= (juce::uint8) *p;
                h *= 1099511628211ull;
            }
            return h;
        };
        const juce::uint64 a = hash (1469598103934665603ull), b = hash (0x9e3779b97f4a7c15ull);
        for (int i = 0; i < 8; ++i)
        {
            bytes[i] = (juce::uint8) (a >> (8 * i));
            bytes[8 + i] = (juce::uint8) (b >> (8 * i));
        }
        return juce::Uuid (bytes);
    }

    void giveStableNodeIds (CategoryTreeItem& node)
    {
        node.setUuid (stableUuid ("shipped node " + node.getPath()
                                  + (node.getItem() != nullptr ? "#" + node.getItem()->getUuid().toString() : juce::String())));
        for (int i = 0; i < node.getNumChildren(); ++i)
            giveStableNodeIds (*node.getChild (i));
    }

    struct Target : public IRenderTargetContext
    {
        void getTargetSize (int& w, int& h) override    { w = 960; h = 640; }
        float getScale() override                       { return previewScale; }
    };

    // Renders on the calling thread for a target at the preview scale, as for an open project.
    struct Environment : public IFilterRenderEnvironment
    {
        IRenderTargetContext* getTargetContextForCurrentThread() override { return &target; }
        bool isFinalRenderRunning() override    { return false; }
        bool hasCurrentProject() override       { return true; }
        void renderPinSynchronously (OutputPin& pin) override
        {
            if (auto area = pin.getOutputArea())
                pin.getResult (*area);
        }

        Target target;
    };

    bool fail (const juce::String& text)
    {
        std::fprintf (stderr, "quill_make_shipped_styles: %s\n", text.toRawUTF8());
        return false;
    }

    bool applySetting (GenericFilter& filter, const Setting& setting)
    {
        auto* p = filter.getPropertyByName (setting.property);
        if (p == nullptr)
            return false;
        if (auto* i = p->asIntProperty())
            i->setValue ((int) setting.value);
        else if (auto* f = p->asFloatProperty())
            f->setValue ((float) setting.value);
        else if (auto* d = p->asDoubleProperty())
            d->setValue (setting.value);
        else if (auto* b = p->asBoolProperty())
            b->setValue (setting.value != 0.0);
        else if (auto* c = p->asColourProperty())
            c->setValue (juce::Colour ((juce::uint32) setting.value));
        else if (auto* e = p->asEnumProperty())
        {
            auto items = e->getValue();
            items.setSelected ((int) setting.value);
            e->setValue (items);
        }
        else
            return false;
        return true;
    }

    // The look's graph as a style element, and its thumbnail rendered from the photograph. The
    // element carries the look's name, description and identifier (an applied look is a filter of
    // that name, and its presets are found by the identifier), and every property its filters list
    // is exported, so that an applied look is tuned on the properties page.
    bool buildLook (const Look& look, const juce::Uuid& uuid, const juce::File& photo, Environment& env,
                    std::unique_ptr<juce::XmlElement>& element, std::unique_ptr<XImage>& thumbnail)
    {
        GraphManager::Ptr graph (new GraphManager());
        graph->setRenderTargetContext (&env.target);
        GenericFilter::Ptr source;

        if (createFilter (0, &source) != 0)
            return fail ("no image source");

        graph->addFilter (source.get());
        juce::Array<GenericFilter::Ptr> steps;

        for (auto& step : look.steps)
        {
            GenericFilter::Ptr next;
            if (createFilter (step.type, &next) != 0)
                return fail (juce::String (look.name) + ": the factory has no filter of type " + juce::String (step.type));
            graph->addFilter (next.get());
            for (auto& setting : step.settings)
                if (! applySetting (*next, setting))
                    return fail (juce::String (look.name) + ": type " + juce::String (step.type) + " has no property \""
                                 + setting.property + "\" of that kind");
            next->propertiesChanged (nullptr);

            juce::Array<Property*> listed;
            next->getProperties (&listed, true);
            for (auto* property : listed)
                property->setExported (step.exported
                                       && std::none_of (step.notOffered.begin(), step.notOffered.end(),
                                                        [property] (const char* name) { return property->getName() == name; }));
            for (auto* name : step.notOffered)
                if (std::none_of (listed.begin(), listed.end(), [name] (Property* p) { return p->getName() == name; }))
                    return fail (juce::String (look.name) + ": type " + juce::String (step.type) + " lists no property \"" + name + "\"");
            for (const auto& offered : step.offeredAs)
            {
                const char* const name = offered.first;
                auto found = std::find_if (listed.begin(), listed.end(), [name] (Property* p) { return p->getName() == name; });
                if (found == listed.end() || ! (*found)->isExported())
                    return fail (juce::String (look.name) + ": type " + juce::String (step.type) + " offers no property \"" + name + "\"");
                (*found)->setAltName (offered.second);
            }

            for (auto [pin, input] : { std::pair { 0, step.input }, std::pair { 1, step.secondInput },
                                       std::pair { step.extraPin, step.extraPin < 0 ? noStep : step.extraInput } })
            {
                if (input == noStep)
                    continue;
                if (input == previousStep)
                    input = steps.size() - 1;
                auto* from = input < 0 ? source.get() : steps[input].get();
                if (input >= steps.size() || graph->connectPins (from->getOutputPin (0), next->getInputPin (pin)) != 0)
                    return fail (juce::String (look.name) + ": cannot feed type " + juce::String (step.type));
            }
            steps.add (next);
        }

        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        if (result == nullptr)
            return fail (juce::String (look.name) + ": the graph has no result");
        auto layers = look.layers;
        if (layers.empty())
            layers.push_back ({ (int) look.steps.size() - 1 });
        for (size_t i = 0; i < layers.size(); ++i)
        {
            // Each new layer goes below the ones before it: the list is top first.
            auto* step = layers[i].step == imageSource ? source.get() : steps[layers[i].step].get();
            if (step == nullptr || result->getInputPinForInsert (step->getOutputPin (0), 1, 0) == nullptr)
                return fail (juce::String (look.name) + ": cannot reach the result");
            result->setLayerBlendMode ((int) i, layers[i].blendMode);
            result->setLayerOpacity ((int) i, layers[i].opacity);
        }

        // The style file keeps the graph without the photograph's path.
        FilterInfo info;
        info.name = look.name;
        info.description = look.description;
        info.typeGuid = uuid;
        if (createComplexFilterXml (*graph, element, true, &info, nullptr) != 0 || element == nullptr)
            return fail (juce::String (look.name) + ": cannot write the graph");

        if (dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr) != 0)
            return fail ("cannot read the sample photograph");

        auto* pin = result->getOutputPin (0);
        const auto area = pin->getOutputArea();
        if (! area.has_value() || area->isEmpty())
            return fail (juce::String (look.name) + ": the result has no area");

        thumbnail = pin->getResult (*area);
        if (thumbnail == nullptr)
            return fail (juce::String (look.name) + ": nothing rendered");

        return true;
    }

    // The thumbnails side by side, six to a row, in the order of the looks.
    void writeContactSheet (const juce::Array<juce::Image>& images, const juce::File& file)
    {
        const int w = images[0].getWidth(), h = images[0].getHeight();
        juce::Image sheet (juce::Image::ARGB, w * 6, h * ((images.size() + 5) / 6), true);
        {
            juce::Graphics g (sheet);
            g.fillAll (juce::Colours::white);
            for (int i = 0; i < images.size(); ++i)
                g.drawImageAt (images[i], (i % 6) * w, (i / 6) * h);
        }
        file.deleteFile();
        juce::FileOutputStream png (file);
        juce::PNGImageFormat().writeImageToStream (sheet, png);
    }

    bool run (const juce::File& outFolder, const juce::File& previewFolder)
    {
        if (! outFolder.createDirectory())
            return fail ("cannot create " + outFolder.getFullPathName());

        for (auto& old : outFolder.findChildFiles (juce::File::findFiles, false, "*.style"))
            old.deleteFile();

        const void* photoData = nullptr;
        int photoSize = 0;
        if (! findEmbeddedResource ("sample.jpg", photoData, photoSize))
            return fail ("the sample photograph is not embedded");

        const auto photo = juce::File::createTempFile (".jpg");
        photo.replaceWithData (photoData, (size_t) photoSize);
        const auto removePhoto = [&] { photo.deleteFile(); };

        Environment env;
        const FilterRenderEnvironment::Scoped environment { env };

        auto* db = StyleDB::getInstance();
        db->clear();
        db->setVersion (databaseVersion);
        db->setFileName ("StyleDatabase.xml");

        auto* user = db->addCategory (nullptr, "User", nullptr);
        db->addCategory (user, "My Styles", nullptr);
        db->addCategory (user, "Favorites", nullptr);

        // The looks' folders sit under "Photo": the simple layout opens on that folder, so a first
        // start shows every look (its strip lists the whole folder).
        CategoryTreeItem::Ptr photoFolder (new CategoryTreeItem (juce::String ("Photo")));
        photoFolder->setSystem (true);
        db->addRootCategory (photoFolder.get());

        StyleDBLoader loader;
        std::map<juce::String, CategoryTreeItem*> categories;
        juce::Array<juce::Image> previews;

        for (auto& look : looks())
        {
            auto*& category = categories[look.category];
            if (category == nullptr)
            {
                auto* node = photoFolder->addChild (new CategoryTreeItem (juce::String (look.category)));
                node->setSystem (true);
                category = node;
            }

            const auto uuid = stableUuid (juce::String ("shipped style ") + look.name);
            std::unique_ptr<juce::XmlElement> element;
            std::unique_ptr<XImage> picture;
            if (! buildLook (look, uuid, photo, env, element, picture))
            {
                removePhoto();
                return false;
            }

            if (previewFolder != juce::File())
                previews.add (picture->getImage().createCopy());

            const auto fileName = StyleDBLoader::makeLegalFileName (look.name, ".style");
            StyleDBGraphicsStyle::Ptr style (new StyleDBGraphicsStyle (look.name, fileName, uuid));
            style->setSystem (true);
            style->setDescription (look.description);
            GraphicsStyle::Ptr record (new GraphicsStyle (look.name, look.description, nullptr, std::move (element),
                                                          uuid, 960, 640, true));
            style->setGraphicsStyle (record.get());
            db->addItem (style.get(), false);
            auto* node = category->addChild (new CategoryTreeItem (style.get()));

            if (const int r = loader.publishStyleFile (*style, picture.get(), outFolder.getChildFile (fileName).getFullPathName(),
                                                       node->getPath()); r != 0)
            {
                removePhoto();
                return fail (juce::String (look.name) + ": the style writer answered " + juce::String (r));
            }
        }

        removePhoto();

        if (! previews.isEmpty() && previewFolder.createDirectory())
            writeContactSheet (previews, previewFolder.getChildFile ("styles.png"));

        CategoryTreeItem::Ptr filters (new CategoryTreeItem (juce::String ("Filters")));
        filters->setSystem (true);
        db->addRootCategory (filters.get());
        loader.addAllBuiltInFilters (filters.get(), nullptr);

        juce::Array<CategoryTreeItem*> roots;
        db->getRootCategories (roots);
        for (auto* root : roots)
            giveStableNodeIds (*root);

        if (const int r = loader.saveToFile (outFolder.getChildFile ("StyleDatabase.xml")); r != 0)
            return fail ("the database writer answered " + juce::String (r));

        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: quill_make_shipped_styles <output folder> [<preview folder>]\n");
        return 2;
    }

    // The database code keeps its folders under the user's data folder: a private one here, so
    // the build never touches the user's files.
    const auto scratch = juce::File::createTempFile ("quillmont-shipped");
    scratch.createDirectory();
    setenv (platform::configRootVariable, scratch.getFullPathName().toRawUTF8(), 1);

    bool ok = false;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto engine = installEngineServices();

        if (installBuiltInFilters() != 0)
            std::fprintf (stderr, "quill_make_shipped_styles: the factory refused some filter classes\n");

        const auto cwd = juce::File::getCurrentWorkingDirectory();
        ok = run (cwd.getChildFile (argv[1]), argc == 3 ? cwd.getChildFile (argv[2]) : juce::File());
        StyleDB::deleteInstance();
    }
    scratch.deleteRecursively();
    return ok ? 0 : 1;
}
