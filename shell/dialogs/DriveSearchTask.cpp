/*
 * Looks for a file by name on the mounted file systems while a progress window is shown. The roots
 * come from the text of /proc/mounts; run() walks them one after another on the search thread, and
 * the first hit ends the search. Two values cross threads: the progress, through an atomic that a
 * timer copies into the window, and the found file, under resultLock. The found file stays null
 * until the last step of run(), so it is meaningful once the thread has finished.
 */
#include "shell/dialogs/DriveSearchTask.h"
#include "foundation/FolderHelpers.h"
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace quill
{
    namespace
    {
        // File systems that hold no user files: kernel interfaces, memory-backed trees, and package
        // images mounted by the system.
        const std::set<std::string> pseudoFileSystems = {
            "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "cgroup", "cgroup2", "securityfs",
            "debugfs", "tracefs", "configfs", "fusectl", "pstore", "bpf", "mqueue", "hugetlbfs",
            "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "squashfs",
            "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse"
        };

        const char* const systemTrees[] = { "/proc", "/sys", "/dev", "/run" };

        // Matches the tree itself or anything below it. The added slash keeps a sibling such as
        // /developer from matching /dev.
        bool isInSystemTree (const juce::String& path)
        {
            for (auto* t : systemTrees)
                if (path == t || path.startsWith (juce::String (t) + "/"))
                    return true;
            return false;
        }

        // /proc/mounts writes blanks, tabs, line breaks and backslashes as three octal digits.
        juce::String unescapeMountField (const juce::String& field)
        {
            std::string in = field.toStdString(), out;

            for (size_t i = 0; i < in.size(); ++i)
            {
                // The first digit stops at 3 so that the value fits one byte (\377 is 255). A
                // backslash without three such digits after it is copied as it stands.
                if (in[i] == '\\' && i + 3 < in.size()
                    && in[i + 1] >= '0' && in[i + 1] <= '3' && in[i + 2] >= '0' && in[i + 2] <= '7'
                    && in[i + 3] >= '0' && in[i + 3] <= '7')
                {
                    // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The bytes are gathered
                    // first and read as UTF-8 at the end, so an escape may be part of a longer
                    // character.
                    out += (char) ((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0'));
                    i += 3;
                }
                else
                {
                    out += in[i];
                }
            }

            return juce::String::fromUTF8 (out.c_str(), (int) out.size());
        }

        // The state of one search, shared by all its roots so that the folder count carries on
        // from one to the next. It holds references to the two callbacks and must not outlive
        // them.
        struct Walker
        {
            std::string wanted;         // the file name searched
            juce::String wantedName;
            const std::function<bool()>& shouldStop;
            const std::function<void (double)>& progress;
            juce::int64 count = 0;
            double denominator = 1000.0;

            bool stopped() const    { return shouldStop && shouldStop(); }

            // The total is unknown, so the denominator doubles whenever the count reaches it:
            // folder 999 reports 0.999, folder 1000 reports 1000 / 2000 = 0.5. The fraction can
            // fall back but stays below 1.
            void countFolder()
            {
                ++count;
                if ((double) count >= denominator)
                    denominator *= 2.0;
                if (progress)
                    progress ((double) count / denominator);
            }

            // Checks one folder's entries; collects the sub-folders on the same file system.
            bool checkFolder (const std::string& path, dev_t device, std::vector<std::string>& subFolders, bool checkFiles,
                              std::string& hit)
            {
                // O_NOFOLLOW refuses a folder that has become a symbolic link since it was listed.
                // A folder that cannot be opened counts as one without the file, and the walk goes
                // on.
                const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0)
                    return false;

                // From here the stream owns the descriptor and closedir() closes it; only when
                // this call fails must it be closed by hand.
                DIR* dir = ::fdopendir (fd);
                if (dir == nullptr)
                {
                    ::close (fd);
                    return false;
                }

                // Remembers the first match that differs in case. Reading goes on after it,
                // because an exact match later in the same folder takes precedence.
                std::string caseInsensitiveHit;

                while (auto* e = ::readdir (dir))
                {
                    const std::string entryName (e->d_name);
                    if (entryName == "." || entryName == "..")
                        continue;

                    struct stat st {};
                    // The entry is looked up relative to the open folder and links are not
                    // resolved, so a link is neither a regular file nor a folder below. Entries
                    // that have vanished or can't be examined are passed over.
                    if (::fstatat (fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;

                    if (S_ISREG (st.st_mode) && checkFiles)
                    {
                        if (entryName == wanted)
                        {
                            hit = path + "/" + entryName;
                            break;
                        }

                        if (caseInsensitiveHit.empty()
                            && juce::String::fromUTF8 (entryName.c_str()).equalsIgnoreCase (wantedName))
                            caseInsensitiveHit = path + "/" + entryName;
                    }
                    else if (S_ISDIR (st.st_mode))
                    {
                        // For the root "/" the prefix is emptied, giving "/home" and not "//home".
                        const auto child = (path == "/" ? std::string() : path) + "/" + entryName;
                        // A mount point reports the device of the file system mounted on it, so a
                        // differing device marks the border of this walk.
                        if (st.st_dev == device)
                            subFolders.push_back (child);
                    }
                }

                ::closedir (dir);

                if (hit.empty())
                    hit = caseInsensitiveHit;

                return ! hit.empty();
            }

            // Walks with an explicit stack instead of recursion, so deep trees cost heap memory
            // and not call stack. A null File means no hit, a root that is not a folder, or a
            // stop.
            juce::File walkRoot (const std::string& root)
            {
                struct stat rootStat {};
                if (::lstat (root.c_str(), &rootStat) != 0 || ! S_ISDIR (rootStat.st_mode))
                    return {};

                std::string hit;
                std::vector<std::string> pending;

                // The root's own files are not searched, only its folders.
                {
                    std::vector<std::string> first;
                    // With checkFiles false no hit can arise, so the result is not needed; the
                    // call only gathers the top folders.
                    checkFolder (root, rootStat.st_dev, first, false, hit);
                    // Stored in reverse because the loop takes from the back: folders a, b, c are
                    // pushed as c, b, a and a is visited first.
                    pending.assign (first.rbegin(), first.rend());
                }

                while (! pending.empty())
                {
                    // Asked once per folder, so a cancel takes effect after the folder being read.
                    if (stopped())
                        return {};

                    const auto folder = pending.back();
                    pending.pop_back();
                    countFolder();

                    std::vector<std::string> children;
                    if (checkFolder (folder, rootStat.st_dev, children, true, hit))
                        return juce::File (juce::String::fromUTF8 (hit.c_str()));

                    // Depth first, in directory order.
                    pending.insert (pending.end(), children.rbegin(), children.rend());
                }

                return {};
            }
        };
    }

    //==============================================================================
    // The window reads its progress on the message thread; the search thread only publishes it.
    struct DriveSearchTask::ProgressForwarder : public juce::Timer
    {
        // Copies the latest value into the window every 50 ms, however fast the search publishes
        // new ones.
        explicit ProgressForwarder (DriveSearchTask& t) : task (t)   { startTimer (50); }
        ~ProgressForwarder() override                                { stopTimer(); }
        void timerCallback() override                                { task.setProgress (task.latestProgress.load()); }

        DriveSearchTask& task;
    };

    DriveSearchTask::DriveSearchTask (const juce::String& searchedName)
        : DriveSearchTask (searchedName, getMountedFileSystems())
    {
    }

    DriveSearchTask::DriveSearchTask (const juce::String& searchedName, const juce::StringArray& searchRoots)
        : juce::ThreadWithProgressWindow (TRANS ("Please wait while searching on all drives..."), true, true, 10000,
                                          TRANS ("Cancel")),
          name (searchedName), roots (searchRoots)
    {
        forwarder = std::make_unique<ProgressForwarder> (*this);
    }

    DriveSearchTask::~DriveSearchTask()
    {
        stopThread (10000);   // run() must not outlive the members it uses
        // The timer's callback uses the task, so it is ended while the task is still whole.
        forwarder.reset();
    }

    juce::File DriveSearchTask::getFoundFile() const
    {
        const juce::ScopedLock sl (resultLock);
        return found;
    }

    void DriveSearchTask::run()
    {
        auto result = searchRoots (name, roots, [this] { return threadShouldExit(); },
                                   [this] (double p) { latestProgress = p; });

        // The walk's own fractions never reach 1, so a hit fills the bar here; a cancelled or
        // fruitless search leaves it where it was.
        if (result != juce::File())
            latestProgress = 1.0;

        const juce::ScopedLock sl (resultLock);
        found = result;
    }

    // Works without a window or thread: both callbacks may be empty, and a true answer from
    // shouldStop ends the search with a null File. Roots are tried in the given order.
    juce::File DriveSearchTask::searchRoots (const juce::String& name, const juce::StringArray& roots,
                                             const std::function<bool()>& shouldStop,
                                             const std::function<void (double)>& progress)
    {
        const auto fileName = getSafeFileName (name);
        if (fileName.isEmpty())
            return {};

        Walker walker { fileName.toStdString(), fileName, shouldStop, progress };

        for (auto& root : roots)
        {
            if (walker.stopped())
                return {};

            if (auto f = walker.walkRoot (root.toStdString()); f != juce::File())
                return f;
        }

        return {};
    }

    juce::StringArray DriveSearchTask::getSearchRootsFromMountTable (const juce::String& mountTableText)
    {
        juce::StringArray result;

        for (auto& line : juce::StringArray::fromLines (mountTableText))
        {
            juce::StringArray fields;
            fields.addTokens (line, " \t", {});
            fields.removeEmptyStrings();

            // The second field is the mount point and the third the type; a line such as
            // "/dev/sda1 / ext4 rw 0 0" yields "/" with ext4. Shorter lines, blank ones included,
            // are skipped.
            if (fields.size() < 3)
                continue;

            // Unescaped only after the split, otherwise a blank inside a mount point would break
            // it into two fields.
            const auto mountPoint = unescapeMountField (fields[1]);
            const auto type = fields[2].toStdString();

            if (! mountPoint.startsWithChar ('/') || pseudoFileSystems.count (type) > 0 || isInSystemTree (mountPoint))
                continue;

            // A mount point listed more than once is searched once, at its first place.
            result.addIfNotAlreadyThere (mountPoint);
        }

        return result;
    }

    juce::StringArray DriveSearchTask::getMountedFileSystems()
    {
        // /proc files report a size of 0: read the stream to its end.
        juce::FileInputStream in (juce::File ("/proc/mounts"));
        auto roots = in.openedOk() ? getSearchRootsFromMountTable (in.readEntireStreamAsString()) : juce::StringArray();

        // Also covers a table in which every line was filtered out, so the search has at least one
        // root.
        if (roots.isEmpty())
            roots.add ("/");

        return roots;
    }
}
