#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Where the input files of a batch come from. */
    class FileListProvider
    {
    public:
        virtual ~FileListProvider() = default;

        /** Appends the full paths of the batch's files. */
        virtual void getFiles (juce::StringArray& files) = 0;
        virtual int getFileCount() = 0;
    };

    /** A list of files the user picked (its own copy), in list order. */
    class FileListProviderImpl_FromFiles : public FileListProvider
    {
    public:
        explicit FileListProviderImpl_FromFiles (const juce::StringArray& paths) : files (paths) {}

        void getFiles (juce::StringArray& out) override     { out.addArray (files); }
        int getFileCount() override                         { return files.size(); }

    private:
        const juce::StringArray files;
    };

    /** The image files directly inside a folder (not in its sub-folders, hidden ones included), in
        the order the file system lists them. A file is taken when its extension is one of the
        accepted ones, compared without case; a file without an extension never is. */
    class FileListProviderImpl_FromFolder : public FileListProvider
    {
    public:
        explicit FileListProviderImpl_FromFolder (const juce::String& folderPath) : folder (folderPath) {}

        void getFiles (juce::StringArray& out) override;
        int getFileCount() override;

        /** The extensions a batch reads: ".jpg", ".jpeg", ".png", ".bmp", ".tga", ".gif", ".tif",
            ".tiff", ".psd", ".svg". */
        static const juce::StringArray& getAcceptedExtensions();

        /** True when the file's extension is one of them exactly (case ignored). */
        static bool isAccepted (const juce::File& file);

    private:
        const juce::String folder;
    };
}
