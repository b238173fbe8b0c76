#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    class FileNamePropertyEditor;

    /** What the file row needs of the stock-photo client: recognising a downloaded image by its
        name, reading its side-car, and buying or upgrading its licence. Start-up installs the
        client's functions; without them the row shows no stock information. */
    struct StockFileInfo
    {
        /** The media id and size name of a downloaded image; false for other files. */
        std::function<bool (const juce::File&, int& mediaId, juce::String& sizeName)> parseFileName;
        /** The side-car's values ("mediaid", "purchased", ...); false when it cannot be read. */
        std::function<bool (const juce::File& sideCar, juce::StringPairArray& values)> readSideCar;
        /** Buys or upgrades the licence into the folder; true on success, with the new path when it changed. */
        std::function<bool (int mediaId, const juce::String& folder, juce::String& newPath)> purchase;
    };

    struct StockFileInfoSlot : ServiceSlot<StockFileInfoSlot, StockFileInfo> {};

    /** One entry of the folder list the save dialog keeps: kind 3 is a remembered folder. */
    struct FileEditorFolder
    {
        int kind = 3;
        juce::String path, label;
    };

    /** The save dialog's folder list: built for each editor, and told of new folders so that it
        remembers them. Start-up installs it; without it a folder shows its own name. */
    struct FileEditorFolders
    {
        std::function<void (juce::Array<FileEditorFolder>&)> build;
        std::function<void (const juce::Array<FileEditorFolder>&)> remember;
    };

    struct FileEditorFoldersSlot : ServiceSlot<FileEditorFoldersSlot, FileEditorFolders> {};

    /** Hears that the file row's file changed (the property container applies it). */
    class IFilePropertyEditorListener
    {
    public:
        virtual ~IFilePropertyEditorListener() = default;
        virtual void filePropertyChanged (FileNamePropertyEditor* editor, bool resizeCanvas) = 0;
    };

    /** The property row of a file: its name, folder and type, a "..." button that opens the file
        chooser, and for a downloaded stock image its media id, title, author and licence with a
        button to buy or upgrade it. Message thread. */
    class FileNamePropertyEditor : public juce::Component,
                                   public juce::Button::Listener
    {
    public:
        /** The chooser's patterns when the property names none. */
        static constexpr const char* defaultWildcard = "*.jpg; *.png";

        FileNamePropertyEditor (const juce::String& name, int labelWidth, int rowHeight, int rowGap,
                                const juce::String& fileName, const juce::String& wildcard, bool browseVisible);
        ~FileNamePropertyEditor() override;

        void addListener (IFilePropertyEditorListener* l)      { listeners.add (l); }
        const juce::String& getFileName() const noexcept       { return fileName; }
        bool isContentReplaced() const noexcept                { return contentReplaced; }
        bool isFromPurchase() const noexcept                   { return fromPurchase; }
        /** 0 unchanged, 1 a purchase, 2 a browse. */
        int getChangeSource() const noexcept                   { return changeSource; }

        /** 3 rows, 4 more with stock information, one more with the Buy/Upgrade button. */
        int getPreferredHeight() const;

        /** The stock rows in order: four captions, four values, then the button when there is one. */
        const juce::Array<juce::Component*>& getStockRows() const noexcept  { return stockRows; }
        juce::TextEditor& getNameField() noexcept              { return nameField; }
        juce::TextEditor& getFolderField() noexcept            { return folderField; }
        juce::TextEditor& getTypeField() noexcept              { return typeField; }
        juce::TextButton& getBrowseButton() noexcept           { return browseButton; }
        int getMediaId() const noexcept                        { return mediaId; }

        /** Runs the chooser and applies an accepted file (what "..." does). */
        void browse();

        void resized() override;
        void buttonClicked (juce::Button*) override;

    private:
        void updateFields();
        void buildStockRows();
        void buy();
        void tellListeners();

        juce::String fileName, wildcard;
        const int labelWidth, rowHeight, rowGap;
        bool contentReplaced = false, fromPurchase = false;
        int changeSource = 0;
        juce::Font font { 13.0f, juce::Font::plain };
        juce::Array<IFilePropertyEditorListener*> listeners;
        juce::Array<FileEditorFolder> folders;
        juce::Label nameLabel, whereLabel, typeLabel;
        juce::TextEditor nameField, folderField, typeField;
        juce::TextButton browseButton { "..." };
        int mediaId = 0;
        bool purchased = false, isHighestLicense = false;
        juce::String purchasedLicense;
        juce::Array<juce::Component*> stockRows;
        juce::OwnedArray<juce::Component> ownedStockRows;
        juce::TextButton* buyButton = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileNamePropertyEditor)
    };
}
