/*
 * Shows a file name split into name, folder and type, and lets the user replace the file by
 * browsing or, for a stock image, by buying it. Both ways store the new path and the details of
 * the change in members first, then refresh the fields and tell the listeners, which are handed
 * this editor. The folder list, the stock data and the purchase come from slots that may be empty,
 * and the editor then shows or offers less.
 */
#include "ui/properties/FileNamePropertyEditor.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/Object.h"
#include "document/undo/StepRollback.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/MessageBoxes.h"
#include "graph/RenderSuspendGuard.h"
#include "model/LoadingExceptions.h"
#include "shell/services/AppEnvironment.h"
#include "ui/viewports/Viewport2D.h"
#include "shell/services/ActiveObjectStyle.h"
#include "model/PreviewRendering.h"
#include "ui/viewports/MainViewports.h"

namespace quill
{
    namespace
    {
        /** The patterns of a wildcard text, without blanks ("*.jpg; *.png" gives "*.jpg", "*.png"). */
        juce::StringArray patternsOf (const juce::String& wildcard)
        {
            juce::StringArray out;
            // Semicolons and commas both separate; the empty quote set means that quotation marks
            // have no special role.
            out.addTokens (wildcard.removeCharacters (" "), ";,", {});
            out.removeEmptyStrings();
            return out;
        }

        bool matchesAny (const juce::File& file, const juce::StringArray& patterns)
        {
            for (auto& p : patterns)
                if (file.getFileName().matchesWildcard (p, true))
                    return true;
            return false;
        }
    }

    FileNamePropertyEditor::FileNamePropertyEditor (const juce::String& name, int labelW, int rowH, int gap,
                                                    const juce::String& file, const juce::String& wild, bool browseVisible)
        : fileName (file), wildcard (wild.isNotEmpty() ? wild : juce::String (defaultWildcard)),
          labelWidth (labelW), rowHeight (rowH), rowGap (gap)
    {
        setName (name);
        auto setUp = [this] (juce::Label& label, const juce::String& text, juce::TextEditor& field)
        {
            label.setText (text, juce::dontSendNotification);
            label.setFont (font);
            label.setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (label);
            field.setReadOnly (true);
            field.setFont (font);
            field.setColour (juce::TextEditor::textColourId, juce::Colours::black);
            addAndMakeVisible (field);
        };
        setUp (nameLabel, TRANS ("Name"), nameField);
        setUp (whereLabel, TRANS ("Where"), folderField);
        setUp (typeLabel, TRANS ("Type"), typeField);
        // The folders are loaded first because updateFields, called at the end, looks up the
        // file's folder among them.
        if (auto* list = FileEditorFoldersSlot::get(); list != nullptr && list->build)
            list->build (folders);
        buildStockRows();
        browseButton.addListener (this);
        addChildComponent (browseButton);
        browseButton.setVisible (browseVisible);
        updateFields();
    }

    FileNamePropertyEditor::~FileNamePropertyEditor() = default;

    int FileNamePropertyEditor::getPreferredHeight() const
    {
        // Has to agree with resized. With rows of 20 and gaps of 5 the three basic rows take 70,
        // four stock rows bring it to 170 and the buy button to 195, which is where the button
        // placed at 7 * 25 ends.
        int height = 3 * rowHeight + 2 * rowGap;
        if (! stockRows.isEmpty())
            height += (buyButton != nullptr ? 5 : 4) * (rowHeight + rowGap);
        return height;
    }

    void FileNamePropertyEditor::resized()
    {
        const int w = getWidth(), step = rowHeight + rowGap;
        nameLabel.setBounds (0, 0, labelWidth, rowHeight);
        nameField.setBounds (labelWidth, 0, w - labelWidth - 25, rowHeight);
        browseButton.setBounds (w - 25, 0, 25, rowHeight);
        whereLabel.setBounds (0, step, labelWidth, rowHeight);
        folderField.setBounds (labelWidth, step, w - labelWidth - 25, rowHeight);
        typeLabel.setBounds (0, 2 * step, labelWidth, rowHeight);
        typeField.setBounds (labelWidth, 2 * step, w - labelWidth - 25, rowHeight);
        // The first four entries are captions for the left column and the next four their values,
        // so entries 1 and 5 share a row, at 4 * step. A ninth entry, the buy button, is left to
        // the code below.
        for (int i = 0; i < stockRows.size() && i < 8; ++i)
        {
            const int y = (3 + i % 4) * step;
            if (i < 4)
                stockRows[i]->setBounds (0, y, labelWidth, rowHeight);
            else
                stockRows[i]->setBounds (labelWidth, y, w - labelWidth - 25, rowHeight);
        }
        if (buyButton != nullptr)
            buyButton->setBounds (labelWidth, 7 * step, 150, rowHeight);
    }

    void FileNamePropertyEditor::updateFields()
    {
        if (fileName.isEmpty())
        {
            // Passing false sets the text without sending a change message.
            for (auto* f : { &nameField, &folderField, &typeField })
                f->setText ({}, false);
            return;
        }
        const juce::File file (fileName);
        const auto parent = file.getParentDirectory();
        const FileEditorFolder* entry = nullptr;
        for (auto& f : folders)
            if (juce::File (f.path) == parent)
                entry = &f;
        // An unknown folder joins the list under its own name. The pointer is taken after the add,
        // since adding can move the array's elements.
        if (entry == nullptr)
        {
            folders.add ({ 3, parent.getFullPathName(), parent.getFileName() });
            entry = &folders.getReference (folders.size() - 1);
            if (auto* list = FileEditorFoldersSlot::get(); list != nullptr && list->remember)
                list->remember (folders);
        }
        folderField.setText (entry->label, false);
        typeField.setText (file.getFileExtension(), false);
        nameField.setText (file.getFileName(), false);
        // Shows the start of a name too long for its field.
        nameField.setCaretPosition (0);
        typeField.setCaretPosition (0);
    }

    void FileNamePropertyEditor::buildStockRows()
    {
        auto* stock = StockFileInfoSlot::get();
        // Stock rows are optional: without a stock service, an absolute path, a parsed id other
        // than 0 or a readable side-car the method returns and the editor keeps its three basic
        // rows.
        if (stock == nullptr || ! stock->parseFileName || ! stock->readSideCar || ! juce::File::isAbsolutePath (fileName))
            return;
        const juce::File file (fileName);
        int id = 0;
        juce::String sizeName;
        if (! stock->parseFileName (file, id, sizeName) || id == 0)
            return;
        // The side-car lies in the image's folder; the path is built by parts, never by separators.
        const auto sideCar = file.getParentDirectory().getChildFile ("QLM_Metadata").getChildFile (juce::String (id) + ".fotoliainfo.xml");
        if (! sideCar.existsAsFile())
            return;
        juce::StringPairArray values;
        if (! stock->readSideCar (sideCar, values))
        {
            writeToLog ("The stock image's side-car cannot be read: " + sideCar.getFullPathName());
            return;
        }
        // Accepts "true" in any case or "1"; a missing key counts as false through both defaults.
        auto flag = [&values] (const char* key) { return values.getValue (key, "false").trim().equalsIgnoreCase ("true")
                                                         || values.getValue (key, "0").trim() == "1"; };
        mediaId = values.getValue ("mediaid", "0").getIntValue();
        purchased = flag ("purchased");
        purchasedLicense = values.getValue ("purchasedlicense", {});
        isHighestLicense = flag ("isthehighestlicense");

        // Captions first, then the values in the same order; resized relies on these positions.
        const juce::String texts[] = { TRANS ("Media ID"), TRANS ("Title"), TRANS ("Author"), TRANS ("License"),
                                       juce::String::formatted ("#%d", mediaId), values.getValue ("title", {}),
                                       values.getValue ("creator", {}), purchasedLicense };
        for (auto& text : texts)
        {
            auto* label = new juce::Label ({}, text);
            ownedStockRows.add (label);
            label->setFont (font);
            label->setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (label);
            stockRows.add (label);
        }
        // An image already bought with the highest licence gets no button. One bought with a
        // lesser licence gets "Upgrade License...", one not bought "Buy...".
        if (! purchased || ! isHighestLicense)
        {
            buyButton = new juce::TextButton (TRANS (purchased ? "Upgrade License" : "Buy") + "...");
            ownedStockRows.add (buyButton);
            buyButton->addListener (this);
            buyButton->setEnabled ((bool) stock->purchase);   // offered once the stock client can buy
            addAndMakeVisible (buyButton);
            stockRows.add (buyButton);
        }
    }

    void FileNamePropertyEditor::buttonClicked (juce::Button* b)
    {
        if (b == &browseButton)
            browse();
        else if (b == buyButton)
            buy();
    }

    void FileNamePropertyEditor::tellListeners()
    {
        const bool resizeCanvas = AppSettings::getBool ("resizecanvaswheninsert", true);
        // Runs over a copy, so a listener may add or remove listeners during the call.
        for (auto* l : juce::Array<IFilePropertyEditorListener*> (listeners))
            l->filePropertyChanged (this, resizeCanvas);
    }

    void FileNamePropertyEditor::browse()
    {
        const RenderSuspendGuard suspended (false, true);
        auto* hub = AppEnvironment::getInstance();
        const auto patterns = patternsOf (wildcard);
        const juce::File start = fileName.isNotEmpty() ? juce::File (fileName).getParentDirectory() : juce::File();
        juce::File chosen;
        {
            auto* viewports = MainViewports::get();
            auto* viewport = viewports != nullptr ? viewports->getViewport2D() : nullptr;
            // The guard lives in this block only, so it is gone before the chosen file is loaded;
            // the return on cancelling releases it as well.
            std::optional<DisableDisplayRenderResultOnViewport> hidden;
            if (viewport != nullptr)
                hidden.emplace (*viewport);
            for (;;)
            {
                if (! getDialogService().chooseFileToOpen (TRANS ("Specify Filename..."), start, patterns.joinIntoString (";"), chosen))
                    return;
                // A file that fits none of the patterns brings the chooser up again; only a match
                // or cancelling ends the loop.
                if (matchesAny (chosen, patterns))
                    break;
            }
        }

        // A listener may cause this editor to be deleted, so the code after tellListeners uses
        // this pointer and no members.
        const juce::Component::SafePointer<FileNamePropertyEditor> safe (this);
        // Taken before the change, so that undoIfRecorded can tell whether this change recorded a
        // step.
        const UndoStepMark mark;
        try
        {
            // Released before a catch block runs, so the message box below opens without it.
            const RenderBlockGuard blocked;
            fileName = chosen.getFullPathName();
            contentReplaced = fromPurchase = false;
            changeSource = 2;
            updateFields();
            tellListeners();
        }
        catch (const LoadingAbortedException&)
        {
            // Only the step this change recorded goes back, after the current event.
            juce::MessageManager::callAsync ([mark] { mark.undoIfRecorded(); });
            return;
        }
        catch (const InvalidFileException&)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("The selected file cannot be loaded. Please choose another file."));
            juce::MessageManager::callAsync ([mark] { mark.undoIfRecorded(); });
            return;
        }
        // Reached only when loading raised neither of the two exceptions.
        if (hub != nullptr)
        {
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
            auto* activeStyle = ActiveObjectStyle::get();
            if (auto* active = activeStyle != nullptr ? activeStyle->getActiveObject() : nullptr)
            {
                active->setFlag (1, true);
                // The editor is passed as null if it was deleted meanwhile.
                hub->notifySourcePropertyChanged ({ active, nullptr, nullptr, safe.getComponent(), 0 });
            }
        }
    }

    void FileNamePropertyEditor::buy()
    {
        static bool buying = false;   // one purchase at a time, process-wide
        auto* stock = StockFileInfoSlot::get();
        if (buying || stock == nullptr || ! stock->purchase || fileName.isEmpty())
            return;
        // Goes back to false on every way out, exceptions included, so a failed purchase does not
        // block the next one.
        const juce::ScopedValueSetter<bool> once (buying, true);
        const RenderSuspendGuard suspended (false, true);
        juce::String newPath;
        // A purchase that reports failure leaves the path, the flags and the fields untouched and
        // tells no listener.
        if (! stock->purchase (mediaId, juce::File (fileName).getParentDirectory().getFullPathName(), newPath))
            return;
        // An empty path leaves the name as it is, and contentReplaced is set either way.
        if (newPath.isNotEmpty())
            fileName = newPath;
        contentReplaced = fromPurchase = true;
        changeSource = 1;
        updateFields();
        tellListeners();
    }
}
