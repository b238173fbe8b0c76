#pragma once

#include "foundation/XImage.h"
#include "foundation/ImageFileInfo.h"
#include "base/ResultCodes.h"

namespace quill
{
    /** Result codes of the image-file entry points. */
    enum ImageFileResult
    {
        imageFileOk = ResultCode::ok,
        imageFileFailed = ResultCode::failed,
        imageFileEmptyPath = ResultCode::emptyPath
    };

    static_assert (imageFileOk == 0);
    static_assert (imageFileFailed == 1);
    static_assert (imageFileEmptyPath == 13);

    /** Takes a picture's rows as a load decodes them, top to bottom, in place of the whole picture,
        for a caller that keeps only something smaller made of them (a halved photo). */
    class DecodedRowSink
    {
    public:
        virtual ~DecodedRowSink() = default;

        /** Before the first row, with the size of the decoded picture: true to take its rows. */
        virtual bool startRows (int width, int height) = 0;

        /** Row y's words (opaque); the buffer is reused for the next row. */
        virtual void takeRow (int y, const juce::uint32* words) = 0;

        /** What the rows made, once all were taken: the load's picture in place of the whole one. */
        virtual std::unique_ptr<XImage> finishRows() = 0;

        /** Whether the last load offered its rows and the sink took them. */
        bool tookRows() const noexcept { return took; }

        /** The loader's side: offers the rows, recording the answer. */
        bool offerRows (int width, int height) { took = startRows (width, height); return took; }

        void forget() noexcept { took = false; }

    private:
        bool took = false;
    };

    /** While one lives, the loads on this thread offer a colour JPEG's rows to the sink; a picture
        the sink made stands for the decoded one (the file's record keeps the file's size) and is
        kept out of the loading context's copies. */
    class ScopedDecodedRowSink
    {
    public:
        explicit ScopedDecodedRowSink (DecodedRowSink* sink) noexcept;
        ~ScopedDecodedRowSink();

        /** The sink of this thread's innermost scope, or null. */
        static DecodedRowSink* current() noexcept;

    private:
        DecodedRowSink* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedDecodedRowSink)
    };

    /** Loads an image file into `image`: 0 loaded, 1 the file could not be read, 13 the path is
        empty. With a record whose orientation is set, the image is turned upright. Inside an
        ImageLoadingCtx a file is decoded once; later loads of it on that thread get copies.
        All calls of the process run one at a time. */
    int loadImageFile (const juce::String& path, std::unique_ptr<XImage>& image,
                       ImageFileInfo* info = nullptr, CMM::ICCProfileImpl* profile = nullptr);

    /** Loads an image file that may have moved: when the path names no file, its name is looked
        for through the file finder (the open project's folder first, then embedded resources and
        the known folders; the user is asked unless told not to). `foundPath` receives where it
        was found, empty for an embedded resource. 0 loaded, 1 not found or not readable, 13 the
        path is empty. */
    int loadImageFileByName (const juce::String& path, std::unique_ptr<XImage>& image,
                             ImageFileInfo* info = nullptr, juce::String* foundPath = nullptr);

    /** Why the last load or save of an image file on this thread failed, in words a user can act
        on ("it is not an image ...", "it is damaged or cut short ...", "it cannot be written
        ..."); empty when it succeeded or no reason is known. */
    juce::String getLastImageFileProblem();

    /** Records the reason of a failing load or save for getLastImageFileProblem (the readers and
        writers call it where they log the failure). */
    void setLastImageFileProblem (const juce::String& reason);

    /** Saves an image in the format the path's extension names: 0 saved, 1 failed. */
    int saveImageFile (const XImage* image, const juce::String& path,
                       const ImageFileInfo* info = nullptr, const ImageSaveOptions* options = nullptr);
}
