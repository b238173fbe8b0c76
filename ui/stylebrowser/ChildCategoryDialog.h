#pragma once

#include "ui/editor/ImageViewer.h"
#include "shell/widgets/Frame.h"

namespace quill
{
    /** The "Category editor": the name of a new or existing category and an optional thumbnail
        of its own. The empty text, the system flag and the root flag have controls that are never
        shown, so they go out as they came in (an existing root stays a root).
    */
    class ChildCategoryDialog : public juce::Component,
                                private juce::Button::Listener
    {
    public:
        ChildCategoryDialog();
        ~ChildCategoryDialog() override;

        /** Fills the controls; `rootEnabled` false keeps the root flag as it is. */
        void setValues (const juce::String& name, const juce::String& emptyText, bool isRoot, bool rootEnabled,
                        bool isSystem, const XImage* thumbnail);

        /** The dialog's thumbnail (null for none). */
        const XImage* getThumbnail() const noexcept         { return thumbnail.get(); }

        /** Loads the file as the thumbnail (200 pixels on the longer side); a file that is no
            image keeps the current one. True when it was taken. */
        bool takeThumbnailFrom (const juce::File& file);

        /** The window's height for the current layout: the OK button's bottom plus 35. */
        int getWantedHeight() const                         { return ok.getBottom() + 35; }

        juce::TextEditor& getNameField() noexcept           { return nameField; }
        juce::TextEditor& getEmptyTextField() noexcept      { return emptyTextField; }
        juce::ToggleButton& getThumbnailToggle() noexcept   { return thumbnailToggle; }
        juce::ToggleButton& getRootToggle() noexcept        { return rootToggle; }
        juce::ToggleButton& getSystemToggle() noexcept      { return systemToggle; }
        juce::TextButton& getBrowseButton() noexcept        { return browse; }
        juce::TextButton& getOkButton() noexcept            { return ok; }
        juce::TextButton& getCancelButton() noexcept        { return cancel; }
        juce::Component& getViewerFrame() noexcept          { return viewerFrame; }
        ImageViewer& getViewer() noexcept                   { return viewer; }

        /** Writes the dialog's values back (the thumbnail as a new copy, null for none). */
        void readValues (juce::String& name, juce::String& emptyText, bool& isRoot, bool& isSystem,
                         std::unique_ptr<XImage>& thumbnailOut) const;

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;
        void browseForThumbnail();
        void showThumbnail();

        juce::Label nameLabel { "namelabel", TRANS ("Name of the new category:") };
        juce::TextEditor nameField { "categoryname" };
        juce::Label emptyTextLabel { "emptytextlabel", TRANS ("Empty text:") };
        juce::TextEditor emptyTextField { "emptytext" };
        juce::ToggleButton systemToggle { TRANS ("This is a system category") };
        juce::ToggleButton thumbnailToggle { TRANS ("Category has its own thumbnail image") };
        juce::TextButton browse { TRANS ("Browse for thumbnail image...") };
        std::unique_ptr<XImage> thumbnail;
        ImageViewer viewer;
        Frame<ImageViewer> viewerFrame { viewer, 0, true, false };
        juce::ToggleButton rootToggle { TRANS ("This is a root category") };
        juce::TextButton ok { TRANS ("OK") }, cancel { TRANS ("Cancel") };
        bool firstPaint = true, fitPending = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChildCategoryDialog)
    };

    /** Runs the editor for a new category under the proposed name "User category N" (N counts up
        over the run, also past a cancel); the name goes to nameOut at once. The other values are
        in/out. True on OK, and only then are the outputs written. */
    bool showNewCategoryDialog (juce::String& nameOut, juce::String& emptyText, bool& isRoot, bool& isSystem,
                                std::unique_ptr<XImage>& thumbnail);

    /** Runs the editor for an existing category; all five values are in/out, written on OK only. */
    bool showEditCategoryDialog (juce::String& name, juce::String& emptyText, bool& isRoot, bool& isSystem,
                                 std::unique_ptr<XImage>& thumbnail);

    /** The number the next proposed name takes (tests). */
    int getNextCategoryNumber();
}
