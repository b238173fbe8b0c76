#pragma once

#include "document/CanvasSetup.h"
#include "document/RenderArea.h"
#include "document/Variation.h"

namespace quill
{
    /** The document: a named list of variations of which one is current, the canvas that all
        variations share, the render area and a thumbnail. It reads and writes the element
        "project", the payload of project files (".prj", inside the Information envelope), of undo
        snapshots and of the autosave file.

        A load reads into this project; callers that must keep their current project when a load
        fails load into a new Project and replace the current one only on success.
    */
    class Project
    {
    public:
        /** The version every file this program writes says. */
        static constexpr int currentVersion = 7;

        /** "Untitled", version 7, an 800 x 600 canvas and one variation "Default", made current. */
        Project();
        virtual ~Project();

        const juce::String& getName() const noexcept        { return name; }
        void setName (const juce::String& newName)          { name = newName; }
        const juce::String& getFileName() const noexcept    { return fileName; }
        void setFileName (const juce::String& path)         { fileName = path; }
        int getProjectVersion() const noexcept              { return projectVersion; }

        /** While a project element is read on this thread, its "projectversion" (read before its
            objects); otherwise the current version. Readers of streams that older projects wrote
            differently (the recorded paintings) ask it, as they are not handed the project. */
        static int getVersionBeingRead() noexcept;

        /** Sets what getVersionBeingRead answers on this thread for its lifetime (the project read
            opens one around its objects). */
        class ScopedVersionBeingRead
        {
        public:
            explicit ScopedVersionBeingRead (int version) noexcept;
            ~ScopedVersionBeingRead();
        private:
            int previous;
            JUCE_DECLARE_NON_COPYABLE (ScopedVersionBeingRead)
        };

        /** Ownership passes to the project. */
        void setThumbnail (std::unique_ptr<XImage> image)   { thumbnail = std::move (image); }
        const XImage* getThumbnail() const noexcept         { return thumbnail.get(); }

        RenderArea& getRenderArea() noexcept                { return renderArea; }
        CanvasSetup& getCanvasSetup() noexcept              { return *canvasSetup; }

        bool isCanvasSizeSetByUser() const noexcept         { return canvasSizeSetByUser; }
        void setCanvasSizeSetByUser (bool b) noexcept       { canvasSizeSetByUser = b; }

        int getNumVariations() const noexcept               { return variations.size(); }
        Variation* getVariation (int index) const noexcept  { return variations[index]; }
        Variation* getCurrentVariation() const noexcept     { return currentVariation; }
        void setCurrentVariation (Variation* v) noexcept    { if (variations.contains (v)) currentVariation = v; }
        /** Appends a new variation of that name and answers it (not made current). */
        Variation* addVariation (const juce::String& variationName);

        /** The first object of the current variation, any kind and level, with that global id. */
        Object* findObjectByGlobalId (const juce::Uuid& id);

        //==============================================================================
        /** Reads the element "project"; unless headerOnly the variations are replaced by the ones
            read (a project without any gets one "Default" variation). 0. */
        virtual int loadFromXml (const juce::XmlElement& element, bool headerOnly);

        /** Writes the element "project"; 0. */
        virtual int saveToXml (juce::XmlElement& element, bool withThumbnail);

        /** Reads a project file. 0; 5 no such file, 16 not readable, 20 not a project file (the
            error box tells 5 and 20 unless quiet); a file that could not be read changes nothing
            but the file name, which becomes empty. */
        virtual int loadFromFile (const juce::String& path, bool headerOnly, bool quiet);

        /** Reads a project file's "project" element without making a project of it, so that a
            caller can find out whether the file can be read before it puts the current project
            aside. 0, or as loadFromFile (with its error boxes unless quiet; one naming the file
            for a file that cannot be read). */
        static int readProjectElement (const juce::String& path, std::unique_ptr<juce::XmlElement>& element, bool quiet);

        /** Makes this the project of an element readProjectElement gave, read from that path. 0. */
        int loadFromElement (const juce::XmlElement& element, const juce::String& path);

        /** Writes the project file with its thumbnail; the previous file stays as it was unless the
            new one was written completely. 0; 1 write failure; 13 empty path. */
        virtual int saveToFile (const juce::String& path);

    private:
        void clearVariations();

        Variation* currentVariation = nullptr;
        int projectVersion = currentVersion;
        juce::String name { "Untitled" };
        juce::String fileName;
        juce::OwnedArray<Variation> variations;
        std::unique_ptr<XImage> thumbnail;
        bool canvasSizeSetByUser = false;
        std::unique_ptr<CanvasSetup> canvasSetup;
        RenderArea renderArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Project)
    };
}
