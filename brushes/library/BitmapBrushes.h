#pragma once

#include "foundation/XImage.h"
#include <memory>
#include <vector>

namespace quill
{
    //==============================================================================
    // Tip names. A tip is "brush_<family>.<ext>" (member 0), "brush_<family>-<n>.<ext>" (member
    // n - 1) or "brush_<family>-demo.<ext>" (the family's demonstration picture). Family names
    // hold no "-" and no spaces: display texts show "_" as a space.

    /** True when the Brushes folder holds no file of that name (the tip is an embedded one). */
    bool isEmbeddedBrush (const juce::String& name);

    /** The family of a tip name: the text between the first "_" and the first "-", or up to the
        last "." when there is no "-". dashIndex is the first "-" (-1 when none), dotIndex the last ".". */
    juce::String parseFamilyName (const juce::String& fileName, int& dashIndex, int& dotIndex);
    juce::String parseFamilyName (const juce::String& fileName);

    /** Every character that is not an ASCII letter or digit becomes "_". */
    juce::String sanitizeBrushName (const juce::String& text);

    /** True for a name (without extension) that starts with "brush_" and ends in "-<n>", n a
        non-zero integer. */
    bool isBrushFileName (const juce::String& text);

    /** Adds the names (not the paths) of the folder's ".jpg" and ".png" files that match the
        wildcard; nothing when the folder does not exist. */
    void scanBrushFolder (const juce::File& folder, bool recursive, juce::StringArray& names, const juce::String& wildcard);

    /** The embedded resources starting with the prefix (into both lists), then the matching tips
        of the extra folders and of the Brushes folder (never recursive). A name found twice is
        listed once. */
    void collectBrushFileNames (const juce::Array<juce::File>& folders, bool recursive, juce::StringArray& names,
                                juce::StringArray& embeddedNames, const juce::String& prefix);

    /** The active members of the family of a prefix "brush_" + family, in scan order: names of
        that family exactly (not of a family whose name only begins with it), none when the family
        is deleted or the prefix names no family. */
    void collectActiveMembers (const juce::Array<juce::File>& folders, bool recursive, juce::StringArray& names,
                               const juce::String& prefix);

    /** The brush cache's family listing, answered by collectActiveMembers, for the scope's life. */
    class ScopedBrushLibraryListing
    {
    public:
        ScopedBrushLibraryListing();
        ~ScopedBrushLibraryListing();
    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };

    //==============================================================================
    class BrushFamily;

    /** One tip image, loaded on first use for display. */
    class BrushImage
    {
    public:
        explicit BrushImage (const juce::String& fileName) : name (fileName) {}
        virtual ~BrushImage() = default;

        const juce::String& getName() const noexcept  { return name; }

        /** The tip for showing it: over black (PNG), inverted, a wide tip turned a quarter turn
            clockwise. Null when it cannot be read. Painting uses the raw tips of the brush
            cache instead (coverage in red, white on black). */
        const XImage* getImage();

        /** A scaled copy fitting width x height, keeping the aspect; null without image. */
        std::unique_ptr<XImage> createThumbnail (int width, int height);

        bool isActive() const;

        /** The display processing of a loaded tip (exposed for tests). */
        static std::unique_ptr<XImage> prepareForDisplay (std::unique_ptr<XImage> tip, bool isPng);

    protected:
        juce::String name;
        std::unique_ptr<XImage> image;
        bool loadTried = false;
    };

    class BrushFamilyMember : public BrushImage
    {
    public:
        BrushFamilyMember (const juce::String& fileName, int memberIndex, BrushFamily* owner)
            : BrushImage (fileName), index (memberIndex), family (owner) {}

        int getIndex() const noexcept                 { return index; }
        BrushFamily* getFamily() const noexcept       { return family; }
        void setActiveChanged (bool changed) noexcept { activeChanged = changed; }
        bool hasActiveChanged() const noexcept        { return activeChanged; }

    private:
        int index;
        BrushFamily* family;
        bool activeChanged = false;
    };

    /** The tips of one family, sorted by member index. */
    class BrushFamily
    {
    public:
        /** What renders a family's demonstration (the brush selector). */
        using DemoRenderer = std::function<std::unique_ptr<XImage> (BrushFamily&)>;

        BrushFamily (const juce::String& familyName, DemoRenderer owner) : name (familyName), demoRenderer (std::move (owner)) {}
        virtual ~BrushFamily() = default;

        const juce::String& getName() const noexcept  { return name; }
        const std::vector<std::unique_ptr<BrushFamilyMember>>& getMembers() const noexcept { return members; }
        int getState() const noexcept                  { return state; }
        void setState (int newState) noexcept          { state = newState; }
        bool isBuiltIn() const noexcept                { return builtIn; }
        void setBuiltIn (bool b) noexcept              { builtIn = b; }

        /** Inserts after the members of equal or smaller index. */
        void addMember (const juce::String& fileName, int index);

        const XImage* getDemoImage();
        /** 1 algorithmic (a ".xbr" beside the first member), 2 bitmap. */
        int getKind();
        const XImage* getFirstMemberImage();
        /** The smallest n >= 1 with no member of index n - 1. */
        int getFirstFreeNumber() const;
        bool hasActiveMember() const;
        bool anyActiveChanged() const;
        std::unique_ptr<XImage> renderDemo();

    private:
        juce::String name;
        DemoRenderer demoRenderer;
        std::vector<std::unique_ptr<BrushFamilyMember>> members;
        std::unique_ptr<XImage> demoImage;
        bool demoTried = false;
        int kind = 0, state = 1;
        bool builtIn = false;
    };

    /** Groups tip names into families (sorted ignoring case; deleted families skipped). */
    void buildFamilies (const juce::StringArray& names, const juce::StringArray& embeddedNames,
                        BrushFamily::DemoRenderer owner, std::vector<std::unique_ptr<BrushFamily>>& families);

    //==============================================================================
    /** The families' states and the members' active flags, kept in the Brushes folder's
        "states.properties" (keys ignoring case). Written only by save. Any thread. */
    class BrushStateMgr
    {
    public:
        enum State { normal = 1, deleted = 2, hidden = 4 };

        static BrushStateMgr& getInstance();

        bool isActive (const juce::String& memberName) const;
        void setActive (const juce::String& memberName, bool active);

        int getState (const juce::String& familyName) const;
        /** State 2 deletes the family's files first. */
        void setState (const juce::String& familyName, int state);
        bool isDeleted (const juce::String& familyName) const  { return getState (familyName) == deleted; }
        void markDeleted (const juce::String& familyName)      { setState (familyName, deleted); }

        /** Deletes the family's tips in the Brushes folder (never embedded ones, never another
            family's) and forgets its state. */
        void deleteFamilyFiles (const juce::String& familyName);

        /** Writes the file when something changed; false when writing failed. */
        bool save();
        /** Drops unsaved changes and reads the file again. */
        void reload();

        juce::File getFile() const;

    private:
        BrushStateMgr();

        mutable juce::CriticalSection lock;
        juce::PropertySet properties { true };
        bool changed = false;
    };
}
