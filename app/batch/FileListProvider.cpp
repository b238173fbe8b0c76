/*
 * Lists the image files of one folder, reading the folder anew at each request, so the count and
 * the list can differ if the folder changes in between.
 */
#include "app/batch/FileListProvider.h"

namespace quill
{
    const juce::StringArray& FileListProviderImpl_FromFolder::getAcceptedExtensions()
    {
        static const juce::StringArray extensions { ".jpg", ".jpeg", ".png", ".bmp", ".tga", ".gif", ".tif", ".tiff", ".psd", ".svg" };
        return extensions;
    }

    bool FileListProviderImpl_FromFolder::isAccepted (const juce::File& file)
    {
        const auto extension = file.getFileExtension();
        // A bare dot is no extension. The whole extension is compared, so ".jp" or ".jpgx" is
        // refused.
        return extension.length() > 1 && getAcceptedExtensions().contains (extension, true);
    }

    void FileListProviderImpl_FromFolder::getFiles (juce::StringArray& out)
    {
        const juce::File dir (folder);
        // A folder that is gone or not given as an absolute path adds nothing and reports no
        // error.
        if (! juce::File::isAbsolutePath (folder) || ! dir.isDirectory())
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
            if (isAccepted (entry.getFile()))
                out.add (entry.getFile().getFullPathName());
    }

    int FileListProviderImpl_FromFolder::getFileCount()
    {
        juce::StringArray files;
        getFiles (files);
        return files.size();
    }
}
