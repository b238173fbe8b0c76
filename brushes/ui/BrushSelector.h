#pragma once

#include "brushes/library/BitmapBrushes.h"
#include "shell/widgets/SelectableComponent.h"
#include "ui/graphicselector/GraphicSelector.h"
#include "ui/stylebrowser/ContentScroller.h"
#include "ui/stylebrowser/IScrollableContentHost.h"

namespace quill
{
    class ImageViewer;

    //==============================================================================
    /** One member of the family strip: its thumbnail on white and a 25 x 25 toggle at the top
        right showing and setting the member's active flag. */
    class BrushMemberThumbnail : public SelectableComponent,
                                 private juce::Button::Listener
    {
    public:
        static constexpr int cellSize = 112;

        BrushMemberThumbnail (BrushFamilyMember& member, std::function<void (BrushFamilyMember&)> onSelect);

        BrushFamilyMember& getMember() noexcept     { return member; }
        juce::ToggleButton& getToggle() noexcept    { return toggle; }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        void buttonClicked (juce::Button*) override;

        BrushFamilyMember& member;
        std::unique_ptr<XImage> thumbnail;
        juce::ToggleButton toggle;
        std::function<void (BrushFamilyMember&)> onSelect;
    };

    /** The horizontal strip of a family's members with a scroll arrow at each end. */
    class BrushThumbnailViewer : public juce::Component,
                                 public IScrollableContentHost
    {
    public:
        static constexpr int arrowWidth = 21;

        BrushThumbnailViewer();
        ~BrushThumbnailViewer() override;

        void setFamily (BrushFamily* family, std::function<void (BrushFamilyMember&)> onSelect);
        int getNumCells() const noexcept                  { return cells.size(); }
        BrushMemberThumbnail* getCell (int i) const       { return cells[i]; }
        int getFirstVisible() const noexcept              { return firstVisible; }

        bool canScroll (ContentScroller* scroller) override;
        void scrollBy (int steps) override;
        void updateScrollers() override;
        void repaintArea (juce::Rectangle<int> area) override  { repaint (area); }

        void resized() override;

    private:
        int visibleCells() const;

        juce::OwnedArray<BrushMemberThumbnail> cells;
        ContentScroller leftArrow { this, ContentScroller::left, false }, rightArrow { this, ContentScroller::right, false };
        int firstVisible = 0;
    };

    //==============================================================================
    /** Averages rounded to tens: a remainder above 5 rounds up, else down. */
    int roundToTens (int value) noexcept;

    /** "<Bitmap|Algorithmic> brush, Average size: WxH pixels, N brush variations" for a family. */
    juce::String describeBrushFamily (BrushFamily& family);

    /** Copies an image into the Brushes folder as a brush tip; the name it was given, empty when
        it failed. A name that is already a tip name keeps it when free; otherwise the tip becomes
        "brush_<name>-NN" with the family's first free number. */
    juce::String installBrushImage (const juce::File& image);

    /** Extracts a ".brush" package's entries inside its "Brushes" folder into the Brushes folder;
        entries leading elsewhere, links and oversized entries are refused. False (nothing
        written) for a damaged or hostile package. */
    bool installBrushPackage (const juce::File& package);

    //==============================================================================
    /** The modal "Brush Selector" (926 x 552): pick a bitmap brush family, see its tips and a
        demonstration, choose the active tips, hide, unhide or delete families and install
        brushes from packages, Photoshop brush files and images. */
    class BrushSelector : public juce::Component,
                          private juce::Button::Listener,
                          private IGraphicSelectorListener
    {
    public:
        static constexpr int maxEntryBytes = 64 * 1024 * 1024;

        /** Opens the selector without a current family (the Brush Manager); true with OK. */
        static bool showBrushManager();

        /** `demo` renders a family's demonstration ("Render preview"); without one that button is hidden. */
        explicit BrushSelector (const juce::String& familyToSelect = {}, BrushFamily::DemoRenderer demo = {});
        ~BrushSelector() override;

        /** Reads the families again (after an install) and refreshes the browser. */
        void rebuildFamilies();
        const std::vector<std::unique_ptr<BrushFamily>>& getFamilies() const noexcept  { return families; }
        BrushFamily* findFamily (const juce::String& name) const;

        void selectFamily (const juce::String& name);
        BrushFamily* getSelectedFamily() const noexcept    { return selected; }
        const juce::String& getInfoText() const noexcept  { return infoText; }

        /** The family list's filter: 1 normal families, + 4 hidden ones. */
        int getStateMask() const noexcept                  { return stateMask; }
        /** The names of the families the browser lists now. */
        juce::StringArray getListedFamilies() const;

        // The popup entries on a family
        void deleteFamily (const juce::String& name);
        void hideFamily (const juce::String& name, bool hide);
        void showHiddenFamilies (bool show);

        /** "Select active brushes...": the members' active flags in a picker with check states. */
        void editActiveMembers();
        /** OK's checks; true when the dialog may close (states saved). */
        bool confirm();
        /** Cancel: the states are read again from disk. */
        void cancel();
        /** Import...: 0 done, 1 failed, 17 cancelled (with its message). */
        int importBrushes();
        /** Installs one chosen file by its kind. */
        static int installBrushFile (const juce::File& file);

        GraphicSelector& getBrowser() noexcept             { return browser; }
        BrushThumbnailViewer& getStrip() noexcept          { return strip; }
        juce::TextButton& getOkButton() noexcept           { return okButton; }
        juce::TextButton& getRenderButton() noexcept       { return renderButton; }
        /** The image the preview shows now, or null. */
        XImage* getPreviewImage() const;

        void resized() override;
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        void buttonClicked (juce::Button*) override;
        void itemSelected (GraphicSelectorModel*, GraphicSelectorItem*, const XImage*) override;
        void acceptItem (GraphicSelectorModel*, GraphicSelectorItem*, bool& accept) override;
        bool validateSelection (GraphicSelectorModel*, juce::String& message) override;
        void showPreview (const XImage* image);
        void showFamilyMenu (const juce::String& name);

        GraphicSelector browser { "Brush families" };
        GraphicSelectorModel::Ptr model;
        BrushThumbnailViewer strip;
        std::unique_ptr<ImageViewer> viewer;
        std::unique_ptr<juce::Component> viewerFrame;
        juce::TextButton okButton, cancelButton, importButton, activeButton, showBrushButton, renderButton;
        std::vector<std::unique_ptr<BrushFamily>> families;
        BrushFamily* selected = nullptr;
        juce::String initialFamily, infoText, infoTitle;
        int stateMask = BrushStateMgr::normal;
        BrushFamily::DemoRenderer demoRenderer;
        std::unique_ptr<XImage> renderedDemo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushSelector)
    };
}
