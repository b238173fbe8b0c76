/*
 * Moves styles and presets between their in-memory records and XML files. Writing builds a root
 * element from the item, resolves the target inside a folder and passes both to the envelope
 * writer, where 0 means success; reading finds a file on disk or among the embedded ones, parses
 * it and copies the wanted part into a new record. Plain file names go through resolveFileInFolder
 * before a write or a delete, and its empty File result means refusal. Thumbnails can be read or
 * replaced without building a record. A renamed style loses its old file only after the new one
 * has been written.
 */
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBPreset.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageXml.h"
#include "foundation/InformationFile.h"
#include "foundation/MessageBoxes.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        /** The root element of a found file's envelope or plain XML; null when unreadable. */
        std::unique_ptr<juce::XmlElement> readFoundRoot (const FoundFile& found)
        {
            // Reading the text and unpacking it can fail separately; both failures end as null, so
            // callers have one case to test.
            juce::String text;

            if (! found.readAsString (text))
                return {};

            std::unique_ptr<juce::XmlDocument> document;

            if (readInformationText (text, document) != 0 || document == nullptr)
                return {};

            return document->getDocumentElement();
        }

        std::unique_ptr<juce::XmlElement> readDocumentRoot (std::unique_ptr<juce::XmlDocument>& document)
        {
            return document != nullptr ? document->getDocumentElement() : nullptr;
        }

        // The element is added even without an image. A null image therefore leaves an empty
        // "thumbnail" element, not a missing one.
        void addThumbnail (juce::XmlElement& root, const XImage* image)
        {
            auto* element = root.createNewChildElement ("thumbnail");

            if (image != nullptr)
                ImageXml::writeThumbnail (element, image);
        }

        /** The first child that is an element, not text. */
        juce::XmlElement* firstElementChild (const juce::XmlElement* parent)
        {
            if (parent != nullptr)
                for (auto* child = parent->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                    if (! child->isTextElement())
                        return child;

            return nullptr;
        }

        // Passes the code through unchanged, so a caller can wrap the write and return in one
        // expression.
        int logWriteResult (int code, const juce::File& file)
        {
            if (code != 0)
                writeToLog ("StyleDBLoader: writing " + file.getFullPathName() + " failed [xr=" + juce::String (code) + "]");

            return code;
        }
    }

    // Gives 0 by 0 when no canvas provider is set, when the provider is an empty function, or when
    // it returns no element.
    juce::Point<int> getCurrentCanvasSize()
    {
        if (auto* current = CurrentCanvasXml::get(); current != nullptr && *current)
            if (auto canvas = (*current)())
                return { canvas->getIntAttribute ("width"), canvas->getIntAttribute ("height") };

        return {};
    }

    StyleDBLoader::StyleDBLoader() : content (std::make_unique<Content>()) {}
    StyleDBLoader::~StyleDBLoader() = default;

    StyleDBItem* StyleDBLoader::findLoadedItem (const juce::Uuid& uuid)
    {
        auto found = content->items.find (uuid);
        return found != content->items.end() ? found->second.get() : nullptr;
    }

    //==============================================================================
    juce::String StyleDBLoader::getStyleDBFolder()
    {
        const auto folder = getUserDataFolder().getChildFile ("StyleDB");
        // Creating the inner folder creates its parents too, and nothing happens when it exists.
        // As getStylesFolder comes through here, its callers can write without creating the folder
        // first.
        folder.getChildFile ("Styles").createDirectory();
        return folder.getFullPathName();
    }

    juce::File StyleDBLoader::getStylesFolder()
    {
        return juce::File (getStyleDBFolder()).getChildFile ("Styles");
    }

    juce::File StyleDBLoader::resolveFileInFolder (const juce::File& folder, const juce::String& fileName)
    {
        // An absolute name has to be refused before getChildFile, which would return that path
        // itself and ignore the folder.
        if (fileName.isEmpty() || folder == juce::File() || juce::File::isAbsolutePath (fileName))
            return {};

        // getChildFile resolves "..", so the parent test sees the real target: with folder /s,
        // "../a.style" has the parent / and "sub/a.style" has /s/sub, and both are refused, while
        // "a.style" passes.
        const auto file = folder.getChildFile (fileName);

        // Only a plain name directly inside the folder: anything else is a name from outside
        // trying to reach another place.
        if (file.getParentDirectory() != folder || file.getFileName() != fileName)
            return {};

        return file;
    }

    juce::String StyleDBLoader::makeLegalFileName (const juce::String& name, const juce::String& extension)
    {
        auto legal = juce::File::createLegalFileName (name + extension);

        if (legal.isEmpty() || legal == extension || legal.containsOnly ("."))
            legal = juce::File::createLegalFileName ("Unnamed" + extension);

        return legal;
    }

    bool StyleDBLoader::isResourceDatabaseNewer (int version)
    {
        FoundFile found ("StyleDatabase.xml");
        FileFinder::getInstance()->findEmbedded ("StyleDatabase.xml", found);

        if (found.isMissing())
            return false;

        auto root = readFoundRoot (found);
        // A root without "dbversion" counts as version 1: newer than 0, but not newer than 1. A
        // missing or unreadable resource is never newer.
        return root != nullptr && root->getIntAttribute ("dbversion", 1) > version;
    }

    //==============================================================================
    int StyleDBLoader::writeStyle (StyleDBGraphicsStyle& style, const juce::File& file, const juce::String& catalogName,
                                   const XImage* thumbnail, bool ownCanvas)
    {
        // Loads the record when it is not in memory yet. This has to come before the write,
        // because the target may be the very file the record is read from.
        auto* record = style.getGraphicsStyle();

        if (record == nullptr || record->getGraphElement() == nullptr)
        {
            writeToLog ("StyleDBLoader: the style " + style.getNameCopy() + " has no graph to write");
            return ResultCode::failed;
        }

        juce::XmlElement root ("Style");
        // The name comes from the target file, not from the item: writing to "Soft.style" stores
        // "Soft", whatever the item is called.
        root.setAttribute ("name", file.getFileNameWithoutExtension());
        root.setAttribute ("catalogName", catalogName);
        root.setAttribute ("description", style.getDescription());
        root.setAttribute ("id", style.getUuid().toString());

        addThumbnail (root, thumbnail);

        std::unique_ptr<juce::XmlElement> canvas;

        // With ownCanvas set, the current project is not asked, and the canvas comes from the
        // values kept in the record.
        if (! ownCanvas)
            if (auto* current = CurrentCanvasXml::get(); current != nullptr && *current)
                canvas = (*current)();

        if (canvas == nullptr)
        {
            // Without a current project the style keeps its own creation canvas.
            canvas = std::make_unique<juce::XmlElement> ("canvas");
            canvas->setAttribute ("width", record->getCreationWidth());
            canvas->setAttribute ("height", record->getCreationHeight());
            canvas->setAttribute ("type", record->getCanvasType());
            canvas->setAttribute ("version", record->getVersion());
        }

        root.addChildElement (canvas.release());

        // The record keeps its own graph, and the root deletes its children, so a copy goes in.
        // The identifier is set on that copy, which makes the graph and the root of the file agree
        // while the loaded record stays unchanged.
        auto graph = std::make_unique<juce::XmlElement> (*record->getGraphElement());
        graph->setAttribute ("id", style.getUuid().toString());
        root.createNewChildElement ("Functionality")->addChildElement (graph.release());

        const int result = logWriteResult (writeInformationFile (file.getFullPathName(), &root, InformationFileKind::style), file);

        const auto previous = style.getPreviousFileName();

        // Only the style's own file in the styles folder completes a rename: a copy written
        // elsewhere (an export, a published folder) must not take the old file away.
        const bool ownFile = file == resolveFileInFolder (getStylesFolder(), style.getFileName());

        // The old file goes only after a successful write; after a failure both it and the
        // previous name remain, so the next save can complete the rename. Names differing only in
        // case are left alone, since on a file system that ignores case "blur.style" and
        // "Blur.style" are one file, the one just written.
        if (result == 0 && ownFile && previous.isNotEmpty() && ! previous.equalsIgnoreCase (style.getFileName()))
        {
            if (deleteStyleFile (previous) != 0)
                showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                                TRANS ("The style with the previous name cannot be deleted."));

            // Cleared whether or not the deletion worked, so the user is told once and later saves
            // do not try again. The returned result speaks of the write alone.
            style.setPreviousFileName ({});
        }

        return result;
    }

    int StyleDBLoader::saveGraphicsStyle2File (StyleDBGraphicsStyle& style, const juce::String& path,
                                               const juce::String& catalogName, bool ownCanvas)
    {
        // Three forms of path: an absolute one is used as given, a plain name is looked up in the
        // styles folder, and an empty one stands for the style's own file name. Only the last two
        // are confined to the folder.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                            : resolveFileInFolder (getStylesFolder(), path.isNotEmpty() ? path : style.getFileName());

        if (file == juce::File())
        {
            writeToLog ("StyleDBLoader: refused to write the style file \"" + style.getFileName() + "\" outside the styles folder");
            return ResultCode::failed;
        }

        return writeStyle (style, file, catalogName, style.getThumbnail(), ownCanvas);
    }

    int StyleDBLoader::publishStyleFile (StyleDBGraphicsStyle& style, const XImage* image, const juce::String& path,
                                         const juce::String& catalogName)
    {
        // A relative path is turned down here, not resolved against the styles folder as
        // saveGraphicsStyle2File does.
        if (! juce::File::isAbsolutePath (path))
            return ResultCode::emptyPath;

        return writeStyle (style, juce::File (path), catalogName, image, true);
    }

    // Works in a fixed order: check the request, ask about an existing file, write the style, then
    // export the presets. Presets are not touched unless the style file was written.
    int StyleDBLoader::publishStyleToFolder (const StylePublishRequest* request, bool overwrite)
    {
        if (request == nullptr || request->style == nullptr)
            return ResultCode::nullArgument;

        if (request->folder.isEmpty() || ! juce::File::isAbsolutePath (request->folder))
            return ResultCode::emptyPath;

        const juce::File folder (request->folder);
        const auto file = resolveFileInFolder (folder, request->style->getFileName());

        if (file == juce::File())
        {
            writeToLog ("StyleDBLoader: refused to publish \"" + request->style->getFileName() + "\" outside " + request->folder);
            return ResultCode::failed;
        }

        // The box appears only when the file exists and overwriting was not agreed beforehand. An
        // answer other than 1 ends the call before anything is written.
        if (! overwrite && file.exists()
             && showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                    TRANS ("File already exists. Do you want to overwrite it?")) != 1)
            return ResultCode::declined;

        if (auto result = publishStyleFile (*request->style, request->thumbnail, file.getFullPathName(), request->catalogName))
            return result;

        if (request->exportPresets)
        {
            juce::Array<StyleDBPreset*> presets;
            StyleDB::getInstance()->getPresetsOfStyle (request->style, presets);

            for (auto* preset : presets)
            {
                // Holds a reference to the source until the preset is finished, so it outlives the
                // image made from it. Both callbacks are optional, and the image callback gets
                // null when there is no source.
                juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> source;

                if (request->makeThumbnailSource)
                    source = request->makeThumbnailSource (*preset);

                std::unique_ptr<XImage> image;

                if (request->makeThumbnailImage)
                    image = request->makeThumbnailImage (source.get());

                // A preset that cannot be exported does not stop the following ones, and the call
                // still returns 0. The overwrite question above covers the style file only.
                exportPresetFile (*preset, request->folder, image.get());
            }
        }

        return 0;
    }

    // Edits the stored XML instead of rebuilding it from the record, so the graph, canvas and
    // attributes stay as they were read. The cached thumbnail of the item is not changed here.
    int StyleDBLoader::replaceStyleThumbnail (StyleDBGraphicsStyle& style, const XImage* image, bool quiet)
    {
        const auto file = resolveFileInFolder (getStylesFolder(), style.getFileName());
        const juce::String title ("Style Inspector");

        // Returns the code as well as showing the text, so each check can leave in one statement.
        // Quiet suppresses only the box; the result is the same.
        auto fail = [&] (const char* text)
        {
            if (! quiet)
                showMessageBox (juce::MessageBoxIconType::InfoIcon, title, text);

            return ResultCode::failed;
        };

        if (file == juce::File())
            return fail ("Unable to load style");

        std::unique_ptr<juce::XmlElement> root;

        if (readInformationElement (file.getFullPathName(), root, false) != 0)
            return fail ("Unable to load style");

        if (root == nullptr)
            return fail ("Unable to load style: load returns null instead of a valid xmlelement.");

        // Checked before anything is changed, so a file that is not a complete style is never
        // rewritten.
        if (root->getChildByName ("Functionality") == nullptr)
            return fail ("Unable to load style: Functionality is missing.");

        // getChildByName gives the first match only, so the loop runs until none is left;
        // otherwise an older picture would be found before the new one, which is appended at the
        // end.
        while (auto* old = root->getChildByName ("thumbnail"))
            root->removeChildElement (old, true);

        addThumbnail (*root, image);

        // Callers see one failure code whatever the writer reported; the original number goes to
        // the log.
        return logWriteResult (writeInformationFile (file.getFullPathName(), root.get(), InformationFileKind::style), file) == 0
                   ? 0 : ResultCode::failed;
    }

    //==============================================================================
    GraphicsStyle::Ptr StyleDBLoader::loadStyleByName (const juce::String& fileName, bool systemStyle, const juce::String& folderText)
    {
        if (fileName.isEmpty())
            return {};

        const auto folder = folderText.isNotEmpty() ? folderText : getStylesFolder().getFullPathName();
        auto* finder = FileFinder::getInstance();

        // The embedded switch belongs to the shared finder, not to this search, so it is turned
        // back on after every lookup; left off, later searches elsewhere would miss embedded
        // files.
        auto find = [&] (bool embedded)
        {
            bool dontAsk = true;
            finder->setEmbeddedLookupEnabled (embedded);
            auto found = finder->findFileIn (fileName, folder, &dontAsk);
            finder->setEmbeddedLookupEnabled (true);
            return found;
        };

        // A system style is sought once with embedded files included. Other styles are sought
        // without them first, and with them only when that finds nothing.
        auto found = find (systemStyle);

        if (found.isMissing() && ! systemStyle)
            found = find (true);

        if (found.isMissing())
            return {};

        auto root = readFoundRoot (found);

        if (root == nullptr)
            return {};

        // Cuts at the last dot: "Soft.Glow.style" gives "Soft.Glow". The system flag then follows
        // where the file was really found, not the systemStyle argument, so a system style found
        // on disk is loaded as a non-system one.
        const auto dot = fileName.lastIndexOfChar ('.');
        return styleFromXml (*root, dot >= 0 ? fileName.substring (0, dot) : fileName, found.isFoundEmbedded());
    }

    GraphicsStyle::Ptr StyleDBLoader::loadStyleFromPath (const juce::String& path)
    {
        std::unique_ptr<juce::XmlElement> root;

        if (readInformationElement (path, root, false) != 0 || root == nullptr)
            return {};

        return styleFromXml (*root, juce::File (path).getFileNameWithoutExtension(), false);
    }

    // Changes the root it is given: a missing name is filled in and image paths are emptied. Both
    // callers pass a freshly parsed tree that they throw away afterwards.
    GraphicsStyle::Ptr StyleDBLoader::styleFromXml (juce::XmlElement& root, const juce::String& defaultName, bool system)
    {
        auto name = root.getStringAttribute ("name");

        if (name.isEmpty() && defaultName.isNotEmpty())
        {
            name = defaultName;
            root.setAttribute ("name", name);
        }

        const auto description = root.getStringAttribute ("description");
        auto thumbnail = ImageXml::readImage (root.getChildByName ("thumbnail"));

        int width = 0, height = 0, type = 0;
        juce::String version;

        if (auto* canvas = root.getChildByName ("canvas"))
        {
            width = canvas->getIntAttribute ("width", 0);
            height = canvas->getIntAttribute ("height", 0);
            type = canvas->getIntAttribute ("type", 0);
            version = canvas->getStringAttribute ("version");
        }

        auto* functionality = root.getChildByName ("Functionality");
        // The graph is the first child that is an element, whatever its tag, so line breaks and
        // other text before it do no harm. Without one there is no style.
        auto* graph = firstElementChild (functionality);

        if (graph == nullptr)
            return {};

        // Has to run before the graph is copied into the record, or the copy would keep the paths.
        clearImagePaths (graph);

        GraphicsStyle::Ptr style (new GraphicsStyle (name, description, std::move (thumbnail),
                                                     std::make_unique<juce::XmlElement> (*graph),
                                                     StyleDBItem::parseUuid (root.getStringAttribute ("id")),
                                                     width, height, system));
        style->setVersion (version);
        style->setCanvasType (type);
        style->setCanvasInfoSet (true);
        return style;
    }

    // Tells two failures apart: a file that is not found gives the embedded folder picture, while
    // one that is found but cannot be parsed gives null. outName is written only after a
    // successful parse, so the caller should set it beforehand.
    std::unique_ptr<XImage> StyleDBLoader::loadStyleThumbnail (const juce::String& fileName, juce::String* outName,
                                                               const juce::String& folderText)
    {
        const auto folder = folderText.isNotEmpty() ? folderText : getStylesFolder().getFullPathName();
        bool dontAsk = true;
        auto* finder = FileFinder::getInstance();
        auto found = fileName.isNotEmpty() ? finder->findFileIn (fileName, folder, &dontAsk) : FoundFile();

        if (found.isMissing())
        {
            FoundFile picture ("folder.png");
            finder->findEmbedded ("folder.png", picture);
            return picture.loadImage();
        }

        auto root = readFoundRoot (found);

        if (root == nullptr)
            return {};

        if (outName != nullptr)
            *outName = root->getStringAttribute ("name");

        return ImageXml::readImage (root->getChildByName ("thumbnail"));
    }

    // Asks the finder, which is not limited to the styles folder, so true does not promise that
    // deleteStyleFile will find the file.
    bool StyleDBLoader::styleFileExists (const juce::String& fileName)
    {
        bool dontAsk = true;
        return ! FileFinder::getInstance()->findFile (fileName, &dontAsk).isMissing();
    }

    // The silent form, which reports by code and is used to complete a rename. deleteItemFile does
    // the same work but tells the user when the file is missing.
    int StyleDBLoader::deleteStyleFile (const juce::String& fileName)
    {
        const auto file = resolveFileInFolder (getStylesFolder(), fileName);

        if (file == juce::File() || ! file.existsAsFile())
            return ResultCode::doesNotExist;

        return file.deleteFile() ? 0 : ResultCode::failed;
    }

    bool StyleDBLoader::deleteItemFile (const juce::String& fileName)
    {
        const auto file = resolveFileInFolder (getStylesFolder(), fileName);

        if (file == juce::File() || ! file.existsAsFile())
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, fileName + TRANS (" does not exist."));
            return false;
        }

        return file.deleteFile();
    }

    // Empties the first "Image Path" value of the second filter at each level, then descends into
    // nested graphs. A null element or another tag ends the descent, so the recursive call needs
    // no check of its own.
    void StyleDBLoader::clearImagePaths (juce::XmlElement* graph)
    {
        if (graph == nullptr || ! graph->getTagName().equalsIgnoreCase ("complexFilter"))
            return;

        auto* filters = graph->getChildByName ("filters");

        if (filters == nullptr)
            return;

        int index = 0;

        for (auto* filter : filters->getChildWithTagNameIterator ("filter"))
        {
            // The counter runs over "filter" children only. For three filters it reads 0, 1 and 2,
            // so just the middle one passes.
            if (index++ != 1)
                continue;

            bool done = false;

            if (auto* sets = filter->getChildByName ("propertySets"))
                for (auto* set : sets->getChildWithTagNameIterator ("propertySet"))
                {
                    for (auto* property : set->getChildWithTagNameIterator ("property"))
                    {
                        if (property->getStringAttribute ("name") == "Image Path")
                        {
                            property->setAttribute ("value", juce::String());
                            done = true;
                            break;
                        }
                    }

                    // Leaves the outer loop as well, so a later set holding the same property
                    // keeps its value.
                    if (done)
                        break;
                }
        }

        // Looks at every filter of the level, including the second one. A filter without a "type"
        // reads as -1 and is passed over.
        for (auto* filter : filters->getChildWithTagNameIterator ("filter"))
            if (filter->getIntAttribute ("type", -1) == 4)
                clearImagePaths (filter->getChildByName ("complexFilter"));
    }

    //==============================================================================
    std::unique_ptr<juce::XmlElement> StyleDBLoader::buildPresetElement (StyleDBPreset& preset, bool withId,
                                                                         bool alwaysThumbnail, const XImage* image)
    {
        // Returns null when the preset has no values, and both writers turn that into a failure
        // before touching the file.
        auto* record = preset.getPreset();

        if (record == nullptr || record->getXml() == nullptr)
            return {};

        auto root = std::make_unique<juce::XmlElement> ("preset");
        root->setAttribute ("name", preset.getNameCopy());
        auto* style = preset.getStyle();
        // A preset without a style is still written, with an empty reference.
        root->setAttribute ("styleref", style != nullptr ? style->getUuid().toString() : juce::String());

        if (withId)
            root->setAttribute ("id", preset.getUuid().toString());

        // The values must be added before the thumbnail: loadPresetFile takes the first element
        // child as the values, and with the order reversed it would read the picture instead.
        root->addChildElement (new juce::XmlElement (*record->getXml()));

        if (alwaysThumbnail || image != nullptr)
            addThumbnail (*root, image);

        return root;
    }

    int StyleDBLoader::savePresetFile (StyleDBPreset& preset, const juce::String& folderText)
    {
        // A folder that is empty or relative falls back to the styles folder, whereas
        // exportPresetFile refuses such a folder.
        const auto folder = folderText.isNotEmpty() && juce::File::isAbsolutePath (folderText) ? juce::File (folderText)
                                                                                            : getStylesFolder();
        const auto file = resolveFileInFolder (folder, preset.getFileName());

        if (file == juce::File())
        {
            writeToLog ("StyleDBLoader: refused to write the preset file \"" + preset.getFileName() + "\" outside its folder");
            return ResultCode::failed;
        }

        auto root = buildPresetElement (preset, true, false, preset.getThumbnail());

        if (root == nullptr)
            return ResultCode::failed;

        // The envelope writer replaces the old file only once the new one is complete.
        return logWriteResult (writeInformationFile (file.getFullPathName(), root.get(), InformationFileKind::preset), file);
    }

    int StyleDBLoader::exportPresetFile (StyleDBPreset& preset, const juce::String& folderText, const XImage* image)
    {
        if (! juce::File::isAbsolutePath (folderText))
            return ResultCode::emptyPath;

        const auto file = resolveFileInFolder (juce::File (folderText), preset.getFileName());

        if (file == juce::File())
            return ResultCode::failed;

        // An export differs from a save in two ways: it carries no "id", and it has a "thumbnail"
        // element even when the image is null.
        auto root = buildPresetElement (preset, false, true, image);

        if (root == nullptr)
            return ResultCode::failed;

        return logWriteResult (writeInformationFile (file.getFullPathName(), root.get(), InformationFileKind::preset), file);
    }

    // Three sources: an absolute path is read straight from disk and ignores searchAll, a plain
    // name with searchAll goes through the whole finder, and one without it looks at embedded
    // files only.
    std::unique_ptr<juce::XmlElement> StyleDBLoader::readRootOfFound (const juce::String& fileName, bool searchAll, bool& fromResources)
    {
        fromResources = false;

        if (juce::File::isAbsolutePath (fileName))
        {
            std::unique_ptr<juce::XmlDocument> document;

            if (readInformationFile (fileName, document, false) != 0)
                return {};

            return readDocumentRoot (document);
        }

        auto* finder = FileFinder::getInstance();
        FoundFile found (fileName);

        if (searchAll)
        {
            bool dontAsk = true;
            found = finder->findFile (fileName, &dontAsk);
        }
        else
        {
            finder->findEmbedded (fileName, found);
        }

        if (found.isMissing())
            return {};

        if (found.isFoundOnDisk())
        {
            std::unique_ptr<juce::XmlDocument> document;

            if (readInformationFile (found.getFile().getFullPathName(), document, false) != 0)
                return {};

            return readDocumentRoot (document);
        }

        // Set before parsing, so it tells where the file was found even when the result is null.
        fromResources = true;
        return readFoundRoot (found);
    }

    Preset::Ptr StyleDBLoader::loadPresetFile (const juce::String& fileName, bool withThumbnail, juce::String* outStyleRef, int lookup)
    {
        // Bit 1 of lookup asks for the full search and bit 2 for embedded files only. 3 acts like
        // 1, 2 stays embedded, and 0 or 4 finds nothing. An absolute path needs neither bit.
        if (fileName.isEmpty() || (! juce::File::isAbsolutePath (fileName) && (lookup & 3) == 0))
            return {};

        bool fromResources = false;
        auto root = readRootOfFound (fileName, (lookup & 1) != 0 || juce::File::isAbsolutePath (fileName), fromResources);

        if (root == nullptr)
            return {};

        const auto name = root->getStringAttribute ("name");

        // Filled before the values are checked, so it can hold a reference although the call
        // returns null.
        if (outStyleRef != nullptr)
            *outStyleRef = root->getStringAttribute ("styleref");

        std::unique_ptr<XImage> thumbnail;

        if (withThumbnail)
            thumbnail = ImageXml::readImage (root->getChildByName ("thumbnail"));

        auto* values = firstElementChild (root.get());

        if (values == nullptr)
            return {};

        // The values are copied because the parsed root is deleted on return.
        return new Preset (std::make_unique<juce::XmlElement> (*values), name, std::move (thumbnail));
    }

    // Reads the picture without requiring values, so a file that loadPresetFile rejects for
    // lacking them can still give its thumbnail.
    std::unique_ptr<XImage> StyleDBLoader::loadPresetThumbnail (const juce::String& fileName)
    {
        if (fileName.isEmpty())
            return {};

        bool fromResources = false;
        auto root = readRootOfFound (fileName, true, fromResources);
        return root != nullptr ? ImageXml::readImage (root->getChildByName ("thumbnail")) : nullptr;
    }
}
