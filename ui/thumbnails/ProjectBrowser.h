#pragma once

#include "ui/thumbnails/ThumbnailBrowser.h"

namespace quill
{
    class Project;

    /** What the project browser needs of the application's content: new and open, and the one
        recent-projects list with its settings entry ("LastUsedProjects"). */
    class ProjectBrowserHost
    {
    public:
        virtual ~ProjectBrowserHost() = default;

        /** Starts a new project (asking to save the current one, with the start image). */
        virtual void startNewProject() = 0;

        /** Opens a project file in place of the current project. */
        virtual void openProjectFile (const juce::File& file) = 0;

        virtual juce::RecentlyOpenedFilesList& getRecentProjectList() = 0;

        /** Writes the list to the settings at once. */
        virtual void saveRecentProjectList() = 0;
    };

    /** The panel of recently used projects: a "New project" tile, then one tile a project file of
        the recent list, loaded on a background thread so that the tiles come one by one; sorted by
        name or by recent access ("projectbrowser.sort": 1 by name, 0 by time). A double click opens;
        the trash button deletes from the list, and on request from the disk.
    */
    class ProjectBrowser : public juce::Component,
                           public ThumbnailBrowserCallbacks,
                           public juce::Button::Listener
    {
    public:
        explicit ProjectBrowser (ProjectBrowserHost& host);
        ~ProjectBrowser() override;

        /** Builds the tiles anew from the recent-projects list (the loader restarts). */
        void reload();

        /** Adds a tile for a loaded project (message thread). */
        void addProject (std::unique_ptr<Project> project);

        /** Asks, then takes the selected project off the list (and off the disk when ticked). */
        void deleteSelectedProject();

        ThumbnailBrowser& getGrid() noexcept                { return grid; }
        int getNumProjects() const noexcept                 { return projects.size(); }
        Project* getProject (int index) const noexcept      { return projects[index]; }

        /** True while the loader thread runs. */
        bool isLoading() const;

        /** Runs the message loop until the loader has ended and its posts have arrived (tests,
            and callers that want every tile). */
        bool waitUntilLoaded (int timeoutMs);

        /** The "New project" picture: a grey "+" on a 200 x 200 transparent square. */
        static std::unique_ptr<XImage> makeNewProjectImage();

        void thumbnailDoubleClicked (int browserId, int index, ThumbnailBrowser* browser) override;
        void buttonClicked (juce::Button* button) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        class Tile;
        class ProjectThumbnailLoaderThread;

        void stopLoader();
        void removeProject (Tile* tile, Project* project, bool alsoDeleteFile);
        void loaderFinished (const juce::StringArray& failedFiles);
        void setSortByName (bool byName);

        ProjectBrowserHost& host;
        ThumbnailBrowser grid;
        std::unique_ptr<juce::DrawableButton> deleteButton, sortByNameButton, sortByTimeButton;
        juce::OwnedArray<Project> projects;
        std::unique_ptr<ProjectThumbnailLoaderThread> loader;
        int generation = 0;   // posts of an earlier run are dropped
        bool loaderPostsPending = false;

        JUCE_DECLARE_WEAK_REFERENCEABLE (ProjectBrowser)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectBrowser)
    };
}
