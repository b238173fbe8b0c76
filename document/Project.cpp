/*
 * Builds, searches, reads and writes the project document. A file passes through
 * readProjectElement, which yields a checked "project" element or an error code, and then through
 * loadFromXml, which fills this project in place. loadFromElement offers the second half alone to
 * callers that have already checked the file. The project owns its variations, and the current one
 * is a plain pointer into that list, so the two must change together.
 */
#include "document/Project.h"
#include <utility>
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "foundation/ImageXml.h"
#include "foundation/InformationFile.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"

namespace quill
{
    // The canvas setup receives the project while it is still under construction: there is no
    // variation yet, and renderArea, declared later, does not exist. The first variation is added
    // only when all members are ready.
    Project::Project()
        : canvasSetup (std::make_unique<CanvasSetup> (this))
    {
        currentVariation = addVariation ("Default");
    }

    Project::~Project()
    {
        // The order matters: by declaration order alone the canvas setup would be destroyed before
        // the variations. Here the variations and their objects go while it still exists.
        thumbnail.reset();
        clearVariations();
        canvasSetup.reset();
    }

    void Project::clearVariations()
    {
        // Cleared first so that nothing running during the removal finds a pointer to a deleted
        // variation. The caller has to set a new current variation if the project lives on.
        currentVariation = nullptr;

        // Front to back, each variation's objects are released with it.
        while (! variations.isEmpty())
            variations.remove (0);
    }

    Variation* Project::addVariation (const juce::String& variationName)
    {
        // The list owns the variation; the returned pointer is valid until clearVariations runs.
        auto* v = variations.add (new Variation (this));
        v->setName (variationName);
        return v;
    }

    Object* Project::findObjectByGlobalId (const juce::Uuid& id)
    {
        if (currentVariation == nullptr)
            return nullptr;

        // The tree is flattened for each search, so the cost grows with the number of objects.
        // Other variations are not searched.
        juce::Array<Object*> all;
        currentVariation->gatherAllObjects (all);

        for (auto* o : all)
            if (o->getGlobalId() == id)
                return o;

        return nullptr;
    }

    //==============================================================================
    int Project::saveToXml (juce::XmlElement& e, bool withThumbnail)
    {
        e.setAttribute ("name", name);
        e.setAttribute ("projectversion", currentVersion);
        e.setAttribute ("canvassizesetbyuser", canvasSizeSetByUser ? 1 : 0);
        canvasSetup->saveToXml (e);

        if (withThumbnail)
        {
            auto* element = e.createNewChildElement ("thumbnail");
            std::unique_ptr<XImage> preview;

            // With neither a preview nor a stored thumbnail, the child element created above stays
            // empty.
            if (auto* shell = DocumentShell::get())
                preview = shell->getPreviewImage();

            // Without a viewport the thumbnail the project was read with is kept.
            if (preview != nullptr)
                ImageXml::writeThumbnail (element, preview.get());
            else if (thumbnail != nullptr)
                ImageXml::writeImage (element, thumbnail.get());
        }

        for (auto* v : variations)
            v->saveToXml (*e.createNewChildElement ("variation"));

        renderArea.writeXml (e);
        return 0;
    }

    namespace
    {
        // One value per thread, so a project being read on one thread does not change the answer
        // on another.
        thread_local int versionBeingRead = Project::currentVersion;
    }

    // Keeps the old value while setting the new one, so scopes can nest: reading a version 4
    // project sets 4, and leaving restores 7.
    Project::ScopedVersionBeingRead::ScopedVersionBeingRead (int version) noexcept
        : previous (std::exchange (versionBeingRead, version))
    {
    }

    // Also runs when an exception leaves loadFromXml, so a failed read does not leave its version
    // behind. The scope must end on the thread that opened it.
    Project::ScopedVersionBeingRead::~ScopedVersionBeingRead()
    {
        versionBeingRead = previous;
    }

    int Project::getVersionBeingRead() noexcept
    {
        return versionBeingRead;
    }

    int Project::loadFromXml (const juce::XmlElement& e, bool headerOnly)
    {
        name = getAttributeIgnoringCase (&e, "name", "Corrupted project");
        // A missing version counts as 0, not as the current one. It must be known before the scope
        // below opens, and that scope must cover the variations.
        projectVersion = getIntAttributeIgnoringCase (&e, "projectversion", 0);
        const ScopedVersionBeingRead reading (projectVersion);

        // A missing attribute keeps the present flag, whereas a missing name or version gets a
        // fallback.
        if (hasAttributeIgnoringCase (&e, "canvassizesetbyuser"))
            canvasSizeSetByUser = getIntAttributeIgnoringCase (&e, "canvassizesetbyuser", 0) != 0;

        canvasSetup->loadFromXml (e);

        if (auto* element = getChildByNameIgnoringCase (&e, "thumbnail"))
            thumbnail = ImageXml::readImage (element);

        // A header-only read leaves the variations and the current pointer alone, though name,
        // canvas and render area are still replaced.
        if (! headerOnly)
        {
            // Pointers to earlier variations and their objects are invalid from here on.
            clearVariations();

            for (auto* child : e.getChildIterator())
            {
                if (! tagNameIs (child, "variation"))
                    continue;

                auto* v = addVariation ({});
                // Made current before it loads, so findObjectByGlobalId searches the variation
                // being built. After the loop the last one read stays current.
                currentVariation = v;
                v->loadFromXml (*child);
            }

            // A project always has a current variation.
            if (variations.isEmpty())
                currentVariation = addVariation ("Default");
        }

        renderArea.readXml (e);
        return 0;
    }

    int Project::readProjectElement (const juce::String& path, std::unique_ptr<juce::XmlElement>& element, bool quiet)
    {
        // Emptied at the start and again on any error, so code 0 goes with a "project" element and
        // every other code with null.
        element.reset();
        int code = 0;

        try
        {
            code = readInformationElement (path, element, quiet);

            if (code == 0 && element != nullptr && ! tagNameIs (element.get(), "project"))
                code = ResultCode::wrongKind;
            else if (code == 0 && element == nullptr)
                code = ResultCode::parseError;
        }
        catch (...)
        {
            writeToLog ("Project: reading " + path + " failed with an exception");
            code = ResultCode::parseError;
        }

        if (code != 0)
        {
            element.reset();

            if (! quiet)
            {
                if (code == ResultCode::failed)
                    reportDocumentError (0, 1, "Internal error");
                else if (code == ResultCode::doesNotExist)
                    reportDocumentError (0, ResultCode::wrongKind, "The specified file does not exist.");
                else if (code == ResultCode::wrongKind)
                    reportDocumentError (0, ResultCode::wrongKind, "The specified file is not a Quillmont project.\nPlease choose another file.");
                else
                    reportDocumentError (0, code, "The project file \"" + juce::File (path).getFileName()
                                                    + "\" cannot be read: it is damaged or not a project file.");
            }
        }

        return code;
    }

    int Project::loadFromElement (const juce::XmlElement& element, const juce::String& path)
    {
        // Set before loading so that the project already answers the new path while its content is
        // read; an exception empties it.
        fileName = path;

        try
        {
            loadFromXml (element, false);
        }
        catch (...)
        {
            writeToLog ("Project: loading " + path + " failed with an exception");
            fileName = {};
            return ResultCode::doesNotExist;
        }

        return 0;
    }

    int Project::loadFromFile (const juce::String& path, bool headerOnly, bool quiet)
    {
        fileName = path;
        std::unique_ptr<juce::XmlElement> element;

        if (const int code = readProjectElement (path, element, quiet); code != 0)
        {
            fileName = {};
            return code;
        }

        try
        {
            loadFromXml (*element, headerOnly);
        }
        catch (...)
        {
            writeToLog ("Project: loading " + path + " failed with an exception");
            fileName = {};
            return ResultCode::doesNotExist;
        }

        return 0;
    }

    int Project::saveToFile (const juce::String& path)
    {
        // The whole tree is built in memory before the file is written. The project's own file
        // name is not changed by saving.
        juce::XmlElement element ("project");
        saveToXml (element, true);
        return writeInformationFile (path, &element, InformationFileKind::project);
    }
}
