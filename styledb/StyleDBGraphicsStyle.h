#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "styledb/StyleDBItem.h"
#include "styledb/GraphicsStyle.h"
#include "styledb/StyleVendorInfo.h"

namespace quill
{
    /** A style of the database: a filter graph kept in a ".style" file of the styles folder.

        The graph record and the thumbnail are read from the file on first use and kept; a file
        that cannot be read leaves them null and is tried again at the next call. The first
        successful read re-keys the item to the identifier written in the file, unless another
        style holds that identifier already.
    */
    class StyleDBGraphicsStyle : public StyleDBItem
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StyleDBGraphicsStyle>;

        StyleDBGraphicsStyle();
        StyleDBGraphicsStyle (const juce::String& name, const juce::String& fileName, const juce::Uuid& uuid);
        ~StyleDBGraphicsStyle() override;

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override;
        XImage* getThumbnail() override;
        void setUuid (const juce::Uuid& uuid) override;
        void setName (const juce::String& name) override;
        void saveToXml (juce::XmlElement& element) const override;
        void loadFromXml (const juce::XmlElement& element) override;
        void setSystem (bool flag) override;
        std::unique_ptr<StyleDBStyleFactory> createStyleFactory() override;
        GraphicsStyle* getGraphicsStyle() override;
        int getPermittedOperations (bool shortcut) override;
        void accept (StyleDBVisitor& visitor) override;
        void saveStyleFile (bool resave, bool flag) override;
        int saveFileThumbnail (const XImage* image) override;
        int getInputPinMask() override;
        int getOutputPinMask() override;
        juce::String getNoPresetsText() const override;
        juce::String getKindText() const override;
        bool deleteFile() override;
        void updateFrom (StyleDBItem& other, MergeLog& log) override;
        juce::String getFileName() const override                 { return fileName; }
        void setThumbnail (const XImage* image, bool notify) override;
        std::unique_ptr<XImage> loadFileThumbnail() override;
        void getItemInfo (StyleItemInfo& info) override;

        /** Reads the publishing data from the graph element; false without record or element. */
        virtual bool readVendorInfo (StyleVendorInfo& info);

        /** The folder of the style file; empty means the styles folder of the database. */
        virtual juce::String getFolder() const                    { return {}; }

        //==============================================================================
        /** A new name in another spelling than ignoring case makes the current one the previous
            file name, so the writer can delete the old file. */
        void setFileName (const juce::String& name);
        const juce::String& getPreviousFileName() const noexcept  { return previousFileName; }
        void setPreviousFileName (const juce::String& name)       { previousFileName = name; }

        /** Stores the record (a reference is taken); its thumbnail, when it has one, becomes the
            item's and the listeners hear of it. */
        void setGraphicsStyle (GraphicsStyle* record);

        /** The record when it is loaded, without loading it. */
        GraphicsStyle* getLoadedGraphicsStyle() const;

        void setPinMasks (int input, int output)                  { inputPinMask = input; outputPinMask = output; }

        bool isRecommendedForRandomSelection() const noexcept     { return recommendedForRandomSelection; }
        void setRecommendedForRandomSelection (bool flag)         { recommendedForRandomSelection = flag; }

    private:
        juce::String fileName;
        GraphicsStyle::Ptr loaded;
        std::atomic<int> inputPinMask { -1 }, outputPinMask { -1 };
        bool recommendedForRandomSelection = true;
        juce::String previousFileName;

        int readMask (std::atomic<int>& stored, const char* attribute);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBGraphicsStyle)
    };

    /** A request served by the thumbnail loading thread: the item's thumbnail for one listener.
        It holds a reference to the item for its whole life. */
    class ThumbnailRequest : public IThumbnailRequest
    {
    public:
        ThumbnailRequest (StyleDBItem* item, IThumbnailLoaderListener* listener);

        /** Tells a listener that was never finished to forget the request. */
        ~ThumbnailRequest() override;

        /** Also waits for a delivery running on another thread, so that a listener that cancels
            before it goes away is never called afterwards. */
        void cancel() override;
        bool isDone() const override;
        void setStarted() override;
        bool isStarted() const override;
        void setDone() override;

        /** Hands the image to the listener unless the request is done; true when it was called. */
        bool deliver (const XImage* image);

        StyleDBItem* getItem() const noexcept                             { return item.get(); }
        IThumbnailLoaderListener* getListener() const;

        /** A number no other request of the run has; a listener keeps it instead of the pointer,
            which the loading thread may delete at any time. */
        juce::uint64 getSerial() const noexcept                           { return serial; }

        /** Cancels the request of that serial when it still exists (waiting for a delivery in
            flight); true when it did. While this runs no request is deleted, so a listener may
            go away right after it without the loading thread reaching it. The caller must not
            hold a lock that its thumbnailLoaded takes. */
        static bool cancelIfAlive (juce::uint64 serial);

    private:
        StyleDBItem::Ptr item;
        IThumbnailLoaderListener* listener;
        mutable std::mutex lock;
        std::condition_variable deliveryEnded;
        bool done = false, started = false, delivering = false;
        std::thread::id deliveringThread;
        const juce::uint64 serial;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailRequest)
    };
}
