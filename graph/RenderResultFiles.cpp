#include "graph/RenderResultFiles.h"
#include "graph/RenderExecutionThread.h"
#include "graph/GraphManager.h"
#include "foundation/ImageFile.h"
#include "platform/PlatformFolders.h"
#include "core/AppFlags.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        constexpr const char* resultsFolderName = "RenderResults";

        void writeResult (std::unique_ptr<XImage> image, const juce::String& folderPath, const juce::String& name)
        {
            const auto path = folderPath + "/" + name;

            if (image == nullptr)
            {
                writeToLog ("Render result \"" + path + "\" not written: no image");
                return;
            }

            if (saveImageFile (image.get(), path) != imageFileOk)
                writeToLog ("Render result \"" + path + "\" could not be written");
        }

        IRenderSceneObject* findById (const juce::Array<IRenderSceneObject*>& objects, const juce::Uuid& id)
        {
            for (auto* object : objects)
                if (object != nullptr && object->getGlobalId() == id)
                    return object;

            return nullptr;
        }

        GenericFilter* resultFilterOf (IRenderSceneObject* object)
        {
            auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
            return graph != nullptr ? graph->getResultFilter() : nullptr;
        }
    }

    juce::String getRenderResultsFolder()
    {
        auto userData = platform::getUserDataFolder();

        if (! userData.isDirectory())
            userData.createDirectory();

        auto folder = userData.getChildFile (resultsFolderName);

        if (! folder.isDirectory())
            if (! folder.createDirectory())
                writeToLog ("Cannot create the render results folder \"" + folder.getFullPathName() + "\"");

        return userData.getFullPathName() + "/" + resultsFolderName;
    }

    void clearRenderResults()
    {
        const juce::File folder (getRenderResultsFolder());

        for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.bin"))
            if (! file.deleteFile())
                writeToLog ("Cannot delete the render result \"" + file.getFullPathName() + "\"");
    }

    void saveFinalRenderResults (IRenderVariation& variation)
    {
        variation.saveFinalRenderResultFiles (getRenderResultsFolder());
    }

    juce::String getRenderResultFileName (const juce::Uuid& objectId, int layerIndex)
    {
        auto name = objectId.toString();

        if (layerIndex >= 0)
            name << "_" << layerIndex;

        return name + ".bin";
    }

    void writeFinalRenderResultFiles (IRenderVariation& variation, const juce::String& folderPath)
    {
        if (isPluginMode())
            return;

        const auto started = juce::Time::getMillisecondCounterHiRes();

        juce::Array<IRenderSceneObject*> collected, kept;
        variation.collectFinalRenderObjects (collected);

        for (int i = collected.size(); --i >= 0;)
            if (auto* object = collected.getUnchecked (i))
                if ((object->getCategory() & 7) != 0 && object->isVisible())
                    kept.add (object);

        for (auto* object : kept)
        {
            auto* result = resultFilterOf (object);

            if (result == nullptr)
                continue;

            const auto id = object->getGlobalId();
            object->setFinalRenderPosition (object->getX(), object->getY(), object->getZ());

            if (auto* output = result->getOutputPin (0))
                writeResult (output->getPreviewImage(), folderPath, getRenderResultFileName (id, -1));

            for (int k = 0; k < result->getNumInputPins(); ++k)
            {
                auto* input = result->getInputPin (k);

                if (input == nullptr || ! input->isConnected())
                    continue;

                if (auto* source = input->getConnectedOutputPin())
                    writeResult (source->getPreviewImage(), folderPath, getRenderResultFileName (id, k));
            }
        }

        writeToLogIfTracing ("Variation::saveFinalRenderResultFiles: "
                             + juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1) + " ms");
    }

    std::unique_ptr<XImage> readRenderResultFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        {
            juce::FileInputStream in (file);

            if (! in.openedOk() || in.getTotalLength() < 8)
            {
                writeToLog ("Render result \"" + file.getFullPathName() + "\" cannot be read");
                return {};
            }

            const juce::int64 w = in.readInt(), h = in.readInt();

            // The sizes come from a file: only a file exactly as long as they say is taken.
            if (w < 1 || h < 1 || w > 1000000 || h > 1000000 || 8 + w * h * 4 != in.getTotalLength())
            {
                writeToLog ("Render result \"" + file.getFullPathName() + "\" declares " + juce::String (w) + " x "
                            + juce::String (h) + " pixels for " + juce::String (in.getTotalLength()) + " bytes");
                return {};
            }
        }

        std::unique_ptr<XImage> image;

        if (loadImageFile (file.getFullPathName(), image) != imageFileOk)
            return {};

        return image;
    }

    std::unique_ptr<XImage> loadRenderResult (const juce::Uuid& objectId, juce::uint8 layerIndex, bool whole,
                                              float& x, float& y, float& z)
    {
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();

        if (thread == nullptr || ! thread->lastJobCompleted())
            return {};

        auto* variation = RenderDocument::getCurrentVariation();

        if (thread->isFinalRender())
        {
            const juce::File file (getRenderResultsFolder() + "/" + getRenderResultFileName (objectId, whole ? -1 : (int) layerIndex));

            if (! file.existsAsFile())
                return {};

            auto image = readRenderResultFile (file);

            if (image == nullptr)
                return {};

            if (variation != nullptr)
            {
                juce::Array<IRenderSceneObject*> imageObjects;
                variation->collectImageObjects (imageObjects);

                if (auto* object = findById (imageObjects, objectId))
                    if (resultFilterOf (object) != nullptr)
                        object->getFinalRenderPosition (x, y, z);
            }

            return image;
        }

        if (variation == nullptr)
            return {};

        juce::Array<IRenderSceneObject*> objects;

        for (int i = 0; i < variation->getNumObjects(); ++i)
            objects.add (variation->getObject (i));

        auto* object = findById (objects, objectId);

        if (object == nullptr)
        {
            objects.clearQuick();
            variation->collectImageObjects (objects);
            object = findById (objects, objectId);
        }

        auto* result = resultFilterOf (object);

        if (result == nullptr)
            return {};

        std::unique_ptr<XImage> image;

        if (whole)
        {
            if (auto* output = result->getOutputPin (0))
                image = output->getImage();
        }
        else if (auto* input = result->getInputPin ((int) layerIndex))
        {
            if (auto* source = input->getConnectedOutputPin())
                image = source->getImage();
        }

        if (image != nullptr)
        {
            x = object->getX();
            y = object->getY();
            z = object->getZ();
        }

        return image;
    }
}
