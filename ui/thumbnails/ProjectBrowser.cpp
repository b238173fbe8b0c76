/*
 * Shows the recent projects as a grid of tiles, led by a "+" tile for a new one, with buttons to
 * delete and to sort. reload gathers the file list on the message thread and starts a loader
 * thread; that thread reads the files and posts each project back, where addProject makes its
 * tile, and loaderFinished then prunes the files that failed. The generation counter ties each
 * message to the reload that caused it, so leftovers of an earlier load are ignored. Tiles point
 * into the project list, so tiles are removed before projects.
 */
#include "ui/thumbnails/ProjectBrowser.h"
#include "document/Project.h"
#include "foundation/DialogService.h"
#include "foundation/InterfaceImages.h"
#include "foundation/MessageBoxes.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"
#include "core/AppProperties.h"
#include "core/Log.h"

namespace quill
{
    /** A tile that remembers its project. */
    class ProjectBrowser::Tile : public ThumbnailComponent
    {
    public:
        // The pointer is not owned: the project must stay alive for as long as its tile is in the
        // grid.
        explicit Tile (Project& p) : ThumbnailComponent (p.getThumbnail(), p.getName()), project (&p) {}
        Project* project;
    };

    /** Loads the listed project files one by one (silently, header only) and posts each loaded
        project to the browser; what fails is remembered and taken off the list at the end. */
    class ProjectBrowser::ProjectThumbnailLoaderThread : public juce::Thread
    {
    public:
        // The generation is copied here, on the thread that calls reload, so the worker never
        // reads the browser's own counter; the two are compared only inside the posted messages.
        ProjectThumbnailLoaderThread (ProjectBrowser& b, juce::Array<juce::File> f, std::unique_ptr<XImage> newImage, const juce::String& newName)
            : juce::Thread ("Project browser builder thread"), browser (&b), generation (b.generation),
              files (std::move (f)), newProjectImage (std::move (newImage)), newProjectName (newName)
        {
        }

        // Stopping here, before the members are destroyed, matters because run still uses the file
        // list and the image; -1 waits without a time limit.
        ~ProjectThumbnailLoaderThread() override { stopThread (-1); }

        void run() override
        {
            juce::StringArray failed;
            // Exceptions are caught inside run so that the closing message below is posted even
            // after a failure; without it loaderPostsPending would stay true.
            try
            {
                // Posted ahead of the files, so the "New project" entry gets grid index 0 and is
                // the first in the project list. Double-click and delete both rely on that
                // position.
                auto pseudo = std::make_unique<Project>();
                pseudo->setName (newProjectName);
                pseudo->setThumbnail (std::move (newProjectImage));
                post (std::move (pseudo));

                wait (9);
                for (const auto& file : files)
                {
                    if (threadShouldExit())
                        break;
                    auto project = std::make_unique<Project>();
                    // Quiet: a background load never opens a window.
                    if (project->loadFromFile (file.getFullPathName(), true, true) != 0)
                    {
                        // A failed file gets no tile and does not end the load; its path travels
                        // with the closing message.
                        failed.add (file.getFullPathName());
                        continue;
                    }
                    post (std::move (project));
                    wait (9);
                }
            }
            catch (const std::exception& e)
            {
                writeToLog ("Exception in Project browser builder thread: " + juce::String (e.what()));
            }
            catch (...)
            {
                writeToLog ("Exception in Project browser builder thread");
            }

            // Posted last, so it is handled after the projects of this run. A loader told to stop
            // also gets here, but reload raises the generation before messages are handled again,
            // and its partial result is dropped.
            const auto gen = generation;
            auto target = browser;
            juce::MessageManager::callAsync ([target, gen, failed]
            {
                if (target != nullptr && target->generation == gen)
                    target->loaderFinished (failed);
            });
        }

    private:
        void post (std::unique_ptr<Project> project)
        {
            // The browser may be reloaded or destroyed before this arrives: the generation and the
            // weak reference tell, and a stale project is deleted with the message.
            auto holder = std::make_shared<std::unique_ptr<Project>> (std::move (project));
            // callAsync stores the lambda in a std::function, which must be copyable; that is why
            // the unique pointer travels inside a shared one.
            const auto gen = generation;
            auto target = browser;
            juce::MessageManager::callAsync ([target, gen, holder]
            {
                if (target != nullptr && target->generation == gen && *holder != nullptr)
                    target->addProject (std::move (*holder));
            });
        }

        juce::WeakReference<ProjectBrowser> browser;
        const int generation;
        const juce::Array<juce::File> files;
        std::unique_ptr<XImage> newProjectImage;
        const juce::String newProjectName;
    };

    //==============================================================================
    ProjectBrowser::ProjectBrowser (ProjectBrowserHost& h) : host (h), grid (this, 0)
    {
        grid.setMaxColumns (99);
        addAndMakeVisible (grid);

        auto makeButton = [this] (const juce::String& stem, const juce::String& name, const juce::String& tip, bool toggle)
        {
            auto button = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                              loadInterfaceImage (stem + "_on.png"), this, name, TRANS (tip), toggle,
                                              juce::DrawableButton::ImageFitted, 0.7f);
            addAndMakeVisible (*button);
            return button;
        };
        deleteButton = makeButton ("trash", "Delete project", "Delete the selected project", false);
        sortByNameButton = makeButton ("sort_alpha", "Sort by name", "Sort by name", true);
        sortByTimeButton = makeButton ("sort_date", "Sort by time", "Sort by recent access", true);

        // Sorting by name is the default when nothing is stored. The states are set without
        // notification, so no click handler runs; the grid stays empty until reload is called.
        const bool byName = AppSettings::getInt ("projectbrowser.sort", 1) == 1;
        sortByNameButton->setToggleState (byName, juce::dontSendNotification);
        sortByTimeButton->setToggleState (! byName, juce::dontSendNotification);
    }

    ProjectBrowser::~ProjectBrowser()
    {
        // The worker is stopped first so that it posts nothing more. Messages already queued find
        // their weak reference null once masterReference is cleared.
        stopLoader();
        ++generation;
        grid.clearThumbnails();
        masterReference.clear();
    }

    void ProjectBrowser::stopLoader()
    {
        if (loader != nullptr)
        {
            // notify cuts short the pause between two files. The exit flag is tested only between
            // files, so the wait can last as long as one project takes to load.
            loader->signalThreadShouldExit();
            loader->notify();
            loader->waitForThreadToExit (-1);
            loader.reset();
        }
    }

    bool ProjectBrowser::isLoading() const
    {
        return loader != nullptr && loader->isThreadRunning();
    }

    bool ProjectBrowser::waitUntilLoaded (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        // The flag is tested instead of the thread, because the thread can end while its messages
        // are still queued. The loop dispatches them itself, so call this on the message thread;
        // false means the time ran out.
        while (loaderPostsPending)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    std::unique_ptr<XImage> ProjectBrowser::makeNewProjectImage()
    {
        auto image = std::make_unique<XImage> (200, 200, true);
        auto view = image->getImage();
        juce::Graphics g (view);
        g.fillAll (juce::Colour (0x00FFFFFFu));
        // withAlpha replaces the alpha of the colour, giving a half-transparent grey.
        g.setColour (juce::Colour (0xFF555555u).withAlpha (0.5f));
        g.setFont (juce::Font (240.0f, juce::Font::bold));
        // The text box spans x 10 to 190 and y -10 to 190, so its centre is (100, 90), 10 pixels
        // above the middle of the image.
        g.drawFittedText ("+", 10, -10, 180, 200, juce::Justification::centred, 1, 0.7f);
        return image;
    }

    void ProjectBrowser::reload()
    {
        stopLoader();
        // Raised after the old loader has ended and before the new one is built, since the new
        // loader copies the value in its constructor.
        ++generation;
        grid.clearThumbnails();   // before their projects go
        projects.clear();

        auto& recent = host.getRecentProjectList();
        recent.removeNonExistentFiles();
        juce::Array<juce::File> files;
        for (int i = 0; i < recent.getNumFiles(); ++i)
            files.add (recent.getFile (i));

        if (sortByNameButton->getToggleState())
        {
            // Names are compared without extension and case, so "Alpha" and "alpha" are equal; the
            // stable sort then keeps them in the order of the recent list. With sorting by time
            // that order is used as it is.
            std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
            {
                return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
            });
        }

        // The picture and its caption are made here: text drawing stays on the message thread.
        loader = std::make_unique<ProjectThumbnailLoaderThread> (*this, std::move (files), makeNewProjectImage(), TRANS ("New project"));
        // Stays true until loaderFinished runs for this generation; waitUntilLoaded depends on it.
        loaderPostsPending = true;
        loader->startThread();
        grid.resized();
    }

    void ProjectBrowser::addProject (std::unique_ptr<Project> project)
    {
        if (project == nullptr)
            return;
        // The tile takes the plain pointer while the unique pointer still owns the project;
        // release then hands it to the list. Adding to both at the end keeps the grid and the list
        // in the same order.
        auto* tile = new Tile (*project);
        grid.addThumbnail (tile);
        projects.add (project.release());
        grid.resized();
    }

    void ProjectBrowser::loaderFinished (const juce::StringArray& failedFiles)
    {
        // Cleared before the early return, so a load without failures also counts as finished. The
        // failed paths leave only the recent list; the files on disk are not touched.
        loaderPostsPending = false;
        if (failedFiles.isEmpty())
            return;
        auto& recent = host.getRecentProjectList();
        for (const auto& path : failedFiles)
            recent.removeFile (juce::File (path));
        host.saveRecentProjectList();
    }

    //==============================================================================
    void ProjectBrowser::thumbnailDoubleClicked (int, int index, ThumbnailBrowser*)
    {
        // The "New project" tile is recognised by its position alone, and has to be handled before
        // the file check because its project has no file.
        if (index == 0)
        {
            host.startNewProject();
            return;
        }

        auto* tile = dynamic_cast<Tile*> (grid.getThumbnail (index));
        if (tile == nullptr || tile->project == nullptr)
            return;

        // Checked again at this point because the file may have been moved or deleted since its
        // tile was loaded.
        const juce::File file (tile->project->getFileName());
        if (tile->project->getFileName().isNotEmpty() && file.existsAsFile())
            host.openProjectFile (file);
        else
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS ("Project file does not exist."), TRANS ("OK"));
    }

    void ProjectBrowser::deleteSelectedProject()
    {
        auto* tile = dynamic_cast<Tile*> (grid.getSelectedThumbnail());
        if (tile == nullptr || tile->project == nullptr)
            return;

        // The first project is the "New project" entry posted at the start of each load, which has
        // no file to remove.
        if (tile->project == projects.getFirst())
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("This is the Default Project, therefore it cannot be removed."));
            return;
        }

        bool alsoDeleteFile = false;
        const int answer = getDialogService().showYesNoCancelBoxWithCheckBox (
            juce::MessageBoxIconType::QuestionIcon, TRANS ("Delete Project"),
            TRANS ("Are you sure to delete ") + tile->project->getName() + "?",
            TRANS ("I also want to delete the project from the hard disk."), alsoDeleteFile, true,
            TRANS ("Yes"), {}, TRANS ("Cancel"), this);

        // Only an answer of 1 removes anything; every other result leaves the project, its tile
        // and the recent list as they are.
        if (answer == 1)
            removeProject (tile, tile->project, alsoDeleteFile);
    }

    void ProjectBrowser::removeProject (Tile* tile, Project* project, bool alsoDeleteFile)
    {
        // Taken as a copy while the project still exists; the list and disk steps below work on
        // it.
        const juce::File file (project->getFileName());
        auto& recent = host.getRecentProjectList();
        recent.removeNonExistentFiles();
        recent.removeFile (file);
        host.saveRecentProjectList();

        // Only a regular file is ever deleted: a path that names a folder stays.
        if (alsoDeleteFile && project->getFileName().isNotEmpty() && file.existsAsFile() && ! file.isDirectory())
            file.deleteFile();

        // The tile goes first because it points to the project; after removeObject the project
        // pointer must not be used.
        grid.removeThumbnail (tile);
        projects.removeObject (project);
        grid.resized();
    }

    void ProjectBrowser::setSortByName (bool byName)
    {
        // Both buttons are set explicitly so that exactly one is on, whichever was clicked. This
        // has to come before reload, which reads the order from the name button's state.
        sortByNameButton->setToggleState (byName, juce::dontSendNotification);
        sortByTimeButton->setToggleState (! byName, juce::dontSendNotification);
        AppSettings::set ("projectbrowser.sort", byName ? 1 : 0);
        if (auto* settings = getAppProperties())
            settings->save();
        reload();
    }

    void ProjectBrowser::buttonClicked (juce::Button* button)
    {
        if (button == deleteButton.get())
            deleteSelectedProject();
        else if (button == sortByNameButton.get())
            setSortByName (true);
        else if (button == sortByTimeButton.get())
            setSortByName (false);
    }

    //==============================================================================
    void ProjectBrowser::resized()
    {
        // The lowest 32 pixels are kept for the buttons. In a component of 300 by 400 the grid is
        // 368 high, the buttons start at y 371, and the delete button covers x 263 to 295, leaving
        // 5 pixels at the right.
        const int w = getWidth(), h = getHeight();
        grid.setBounds (0, 0, w, h - 32);
        sortByNameButton->setBounds (5, h - 29, 32, 32);
        sortByTimeButton->setBounds (39, h - 29, 32, 32);
        deleteButton->setBounds (w - 37, h - 29, 32, 32);
        repaint();
    }

    void ProjectBrowser::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xFFD3D3D3u));
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (0, 0, 1, getHeight() - 2);
        // At height 400 the frame starts at y 367 and is 35 high, which reaches past the
        // component, so its lower edge is clipped and the upper one serves as a divider over the
        // button strip.
        drawEtchedFrame (g, 0, getHeight() - 33, getWidth() - 1, 35);
    }
}
