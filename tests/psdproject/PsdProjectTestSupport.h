/*
 * Builds small PSD files from flat-coloured layers and records what an import hands back.
 * writeFixture turns each FixtureLayer into a PSDLayer over a solid image, serialises the whole
 * through PSDFile into memory and saves the bytes to a temp file. TestImportTarget is the
 * receiving side: it adds opened images to the project's current variation and keeps what was
 * opened and selected.
 */
#pragma once

#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "psd/PSDFile.h"
#include "psd/PSDImportSettings.h"
#include "psdproject/IPSDImportTarget.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "core/AppProperties.h"
#include "tests/kit/ShellTestEnvironment.h"

namespace quill::test
{
    /** One layer of a fixture written by our own PSD model. */
    struct FixtureLayer
    {
        juce::String name;
        int left = 0, top = 0;
        // Reaches the pixels unchanged, so the channels must already be scaled by alpha: half
        // transparent red is 0x80800000, not 0x80ff0000.
        juce::uint32 colour = 0xff000000;   // premultiplied, the whole layer
        int width = 10, height = 10;
        const char* key = "norm";
        int opacity = 255;
    };

    inline std::unique_ptr<XImage> solid (int w, int h, juce::uint32 argb)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, argb);
        return image;
    }

    /** Writes a PSD file (merged image of the given size and colour, the layers, a resolution
        resource when `resolution` > 0) and answers it. */
    inline juce::File writeFixture (const juce::String& name, int w, int h, juce::uint32 mergedColour,
                                    const std::vector<FixtureLayer>& layers, int resolution = 0, int resolutionUnit = 1,
                                    int widthUnit = 1, bool declareAlpha = true)
    {
        auto merged = solid (w, h, mergedColour);
        // The layers get raw pointers to these images, so the vector keeps them alive until write
        // has run. Its growth moves the unique_ptrs, not the images.
        std::vector<std::unique_ptr<XImage>> images;
        PSDFile file (name);
        file.initialiseForExport();

        if (resolution > 0)
            file.addResource (std::make_unique<PSDResolutionData> (resolution, resolutionUnit, widthUnit, resolution, resolutionUnit, widthUnit));

        if (declareAlpha)
            file.addChannelDisplayInfo (std::make_unique<PSDChannelDisplayInfo> (0, 65535, 0, 0, 0, 100, 1));

        file.setMergedImage (merged.get(), 0);

        for (const auto& l : layers)
        {
            images.push_back (solid (l.width, l.height, l.colour));
            auto layer = std::make_unique<PSDLayer> (l.name);
            layer->setTop (l.top);
            layer->setLeft (l.left);
            // Bottom and right lie one past the last pixel: top 5 and height 10 give bottom 15,
            // covering rows 5 to 14.
            layer->setBottom (l.top + l.height);
            layer->setRight (l.left + l.width);
            layer->setChannelCount (4);
            // PSD channel ids: -1 is the transparency mask, 0 to 2 are red, green and blue.
            const int ids[] = { -1, 0, 1, 2 };
            for (int k = 0; k < 4; ++k)
                layer->addChannel (std::make_unique<PSDLayerChannelInfo> (ids[k], k));
            layer->setImage (images.back().get(), 0);
            layer->setBlendModeKey (l.key);
            layer->setOpacity (l.opacity);
            layer->setName (l.name);
            file.addLayer (std::move (layer));
        }

        juce::MemoryBlock bytes;
        {
            // While writing, the block may be larger than its content. Flushing or destroying the
            // stream trims it to the bytes written, which getSize() below relies on.
            juce::MemoryOutputStream out (bytes, false);
            PSDWriteContext context (out);
            file.write (out, context);
            out.flush();
        }

        // One counter serves every name, so two fixtures called "a" in one run get different file
        // names, such as a1.psd and a2.psd.
        static int counter = 0;
        auto target = makeTempFolder ("psdfixture").getChildFile (name + juce::String (++counter) + ".psd");
        target.replaceWithData (bytes.getData(), bytes.getSize());
        return target;
    }

    /** The import target over a DocumentTest's project. */
    struct TestImportTarget : IPSDImportTarget
    {
        explicit TestImportTarget (Project& p) : project (p) {}
        Project* getProject() override                 { return &project; }
        Variation* getCurrentVariation() override      { return project.getCurrentVariation(); }
        bool isSimpleLayout() const override           { return simple; }
        void selectImportedObject (Object* o) override { selected.add (o); }
        Object* openImageAsObject (std::unique_ptr<XImage> image, const juce::String& name) override
        {
            // The test keeps this image and the object gets a copy. A second call frees the image
            // kept by the first.
            opened = std::move (image);
            openedName = name;
            auto o = makeImageObject (XImage::copy (opened.get(), nullptr), 0, 0, name);
            project.getCurrentVariation()->addObject (o.get());
            return o.get();
        }

        Project& project;
        bool simple = false;
        juce::Array<Object*> selected;
        std::unique_ptr<XImage> opened;
        juce::String openedName;
    };
}
