/*
 * Builds two lists of file types, each on its first use, and returns references to them
 * afterwards. Position is what ties the output side together: fillCombo and getExtension read the
 * same list, so a combo's selected index can be passed on unchanged.
 */
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/FileListProvider.h"
#include "foundation/ImageFileInfo.h"

namespace quill
{
    const FileTypeFilterList& BatchOutputFormats::getOutputTypes()
    {
        static const FileTypeFilterList types = []
        {
            FileTypeFilterList list;
            addImageFileTypes (list);
            return list;
        }();
        return types;
    }

    juce::String BatchOutputFormats::getExtension (int index)
    {
        const auto& types = getOutputTypes();
        // An index of -1, which a combo without a selection gives, ends here with an empty string.
        if (! juce::isPositiveAndBelow (index, types.size()) || types[index].patterns.isEmpty())
            return {};
        return types[index].patterns[0].fromFirstOccurrenceOf ("*", false, false);
    }

    void BatchOutputFormats::fillCombo (juce::ComboBox& combo)
    {
        combo.clear (juce::dontSendNotification);
        const auto& types = getOutputTypes();
        // Ids start at 1 because juce::ComboBox reserves 0 for "nothing selected".
        for (int i = 0; i < types.size(); ++i)
            combo.addItem (types[i].description, i + 1);
    }

    const FileTypeFilterList& BatchOutputFormats::getInputTypes()
    {
        // Built once, so the translated description keeps the language of the first call.
        static const FileTypeFilterList types = []
        {
            juce::StringArray patterns;
            for (auto& e : FileListProviderImpl_FromFolder::getAcceptedExtensions())
                patterns.add ("*" + e);
            return FileTypeFilterList (TRANS ("All graphics file formats"), patterns.joinIntoString (";"));
        }();
        return types;
    }
}
