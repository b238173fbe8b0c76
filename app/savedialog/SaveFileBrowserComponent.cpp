/*
 * A file browser that adds a file-type list to the stock one and keeps three things in step: the
 * list, the filter and the typed name. A change in the list starts a short timer, and when it
 * fires applyType swaps the filter, lists the folder again and adjusts the extension in the name
 * box. The filter object belongs to this class while the base browser only points to it, so every
 * swap and the teardown must keep the old filter alive until the browser has let go of it.
 */
#include "app/savedialog/SaveFileBrowserComponent.h"

namespace quill
{
    namespace
    {
        // An index outside the list gives a filter that lets every file through. Folders pass in
        // both cases, so the user can still navigate.
        std::unique_ptr<juce::WildcardFileFilter> makeFilter (const FileTypeFilterList& types, int index)
        {
            const bool valid = juce::isPositiveAndBelow (index, types.size());
            return std::make_unique<juce::WildcardFileFilter> (valid ? types.getDefaultExtension (index, true) : juce::String ("*"),
                                                               "*", valid ? types[index].description : juce::String());
        }
    }

    SaveFileBrowserComponent::SaveFileBrowserComponent (int browserFlags, const juce::File& initialFile, const FileTypeFilterList& typeList_,
                                                        int selectedIndex, juce::FilePreviewComponent* preview)
        : juce::FileBrowserComponent (browserFlags, initialFile, nullptr, preview),
          types (typeList_), filter (makeFilter (typeList_, selectedIndex))
    {
        // The base class was given no filter because the member does not exist until the base has
        // been constructed.
        setFileFilter (filter.get());

        typeList.setName ("FilterList");
        // Item ids are the type index plus one, since a combo box reserves id 0 for "nothing
        // selected".
        for (int i = 0; i < types.size(); ++i)
            typeList.addItem (types[i].description, i + 1);
        typeList.setSelectedId (selectedIndex + 1, juce::dontSendNotification);
        typeList.addListener (this);
        addAndMakeVisible (typeList);
        typeChangeTimer.onTimer = [this] { applyType (typeList.getSelectedId() - 1); };

        typeLabel.setName ("FilterListLabel");
        typeLabel.setText (TRANS ("file type:"), juce::dontSendNotification);
        typeLabel.attachToComponent (&typeList, true);
    }

    SaveFileBrowserComponent::~SaveFileBrowserComponent()
    {
        // The timer callback captures this object, so it must not fire during the teardown.
        typeChangeTimer.stopTimer();
        typeList.removeListener (this);
        setFileFilter (nullptr);   // lists the folder again

        // The listing thread asks this browser (its filter) about every file it finds: it stops,
        // and any turn of it ends, before the browser starts to go.
        if (auto* display = getDisplayComponent())
            display->directoryContentsList.clear();
    }

    juce::TextEditor* SaveFileBrowserComponent::getFileNameBox() const
    {
        for (auto* child : getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return editor;

        return nullptr;
    }

    void SaveFileBrowserComponent::resized()
    {
        // The base class lays its children out afresh each time, so the 21 pixel shifts below do
        // not add up over repeated resizes.
        juce::FileBrowserComponent::resized();

        if (auto* list = getDisplayComponent())
            if (auto* c = dynamic_cast<juce::Component*> (list))
                c->setSize (c->getWidth(), juce::jmax (0, c->getHeight() - 21));

        if (auto* box = getFileNameBox())
        {
            box->setTopLeftPosition (box->getX(), box->getY() - 21);
            typeList.setBounds (box->getX(), box->getBottom() + 2, box->getWidth(), box->getHeight());
        }
    }

    void SaveFileBrowserComponent::comboBoxChanged (juce::ComboBox*)
    {
        // Each change restarts the delay, so quick steps through the list lead to one filter swap,
        // using the selection at the time the timer fires.
        typeChangeTimer.startTimer (typeChangeDelayMs);
    }

    void SaveFileBrowserComponent::applyType (int index)
    {
        // With nothing selected the id is 0 and the index -1, which ends here.
        if (! juce::isPositiveAndBelow (index, types.size()))
            return;

        // The browser keeps a pointer to its filter: the new one goes in before the old one goes.
        auto newFilter = makeFilter (types, index);
        setFileFilter (newFilter.get());
        filter = std::move (newFilter);
        refresh();

        auto* box = getFileNameBox();
        if (box == nullptr || box->getText().isEmpty())
            return;

        const auto extension = types.getDefaultExtension (index, false);
        const auto selected = getNumSelectedFiles() > 0 ? getSelectedFile (0) : juce::File();
        // A selected file takes precedence over the typed text. The leading slash below only makes
        // the name an absolute path, so that File can split off its extension.
        const auto current = selected != juce::File() ? selected.getFileName() : box->getText();
        const auto currentExtension = juce::File::createFileWithoutCheckingPath ("/" + current).getFileExtension();

        juce::String text;
        // With ".jpg" as the new extension, "photo" becomes "photo.jpg", "photo.png" becomes
        // "photo.jpg", and "photo.JPG" stays as it is because case is ignored.
        if (currentExtension.isEmpty())
            text = box->getText() + extension;
        else if (! currentExtension.equalsIgnoreCase (extension))
            text = juce::File::createFileWithoutCheckingPath ("/" + current).getFileNameWithoutExtension() + extension;
        else
            return;

        box->setText (text, true);
    }
}
