#pragma once

#include "base/Singleton.h"
#include "foundation/XImage.h"
#include "foundation/ImageFileInfo.h"

namespace quill
{
    namespace CMM { class ICCProfileImpl; }

    /** A scope on one thread in which every file is decoded once.

        While a context lives, the first `loadImageFile` of a file on that thread decodes it and
        keeps a copy here; later loads of the same file on that thread get copies of it. Other
        files are decoded and kept in the same way, each under its own name: two files are never
        served the same picture. A context made while the thread already has one is not
        registered; the outer one keeps serving. The PSD loaders keep what they decode here too.
    */
    class ImageLoadingCtx
    {
    public:
        /** Registers the context for the current thread unless the thread already has one. */
        ImageLoadingCtx();

        /** Unregisters the context when it is the thread's, and deletes what it holds. */
        ~ImageLoadingCtx();

        /** The context registered for the current thread, or null. */
        static ImageLoadingCtx* getCurrent();

        /** Keeps the picture decoded from a file (replacing an earlier one of that file). */
        void setImage (const juce::File& source, std::unique_ptr<XImage> image);

        /** The picture kept for a file, or null. */
        const XImage* getImage (const juce::File& source) const;

        /** Keeps a copy of the information read from a file. */
        void storeInfo (const juce::File& source, const ImageFileInfo& info);

        /** Copies the information kept for a file into `info`; false when there is none. */
        bool copyInfoTo (const juce::File& source, ImageFileInfo& info) const;

        /** Keeps a copy of the colour profile read from a file. */
        void storeProfile (const juce::File& source, const CMM::ICCProfileImpl& profile);

        /** Gives `profile` the state of the one kept for a file; false when there is none. */
        bool copyProfileTo (const juce::File& source, CMM::ICCProfileImpl& profile) const;

        /** True when this context is the one registered for its thread. */
        bool isRegistered() const noexcept { return registered; }

    private:
        struct Entry
        {
            juce::String key;
            std::unique_ptr<XImage> image;
            std::unique_ptr<ImageFileInfo> info;
            std::unique_ptr<juce::XmlElement> profile;   // the profile's own XML form
        };

        Entry* find (const juce::File& source) const;
        Entry& findOrAdd (const juce::File& source);

        std::vector<std::unique_ptr<Entry>> entries;
        bool registered = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageLoadingCtx)
    };

    /** The application-wide map from thread to its registered ImageLoadingCtx. */
    class ImageLoadingCtxStore : public Singleton<ImageLoadingCtxStore>
    {
    public:
        virtual ~ImageLoadingCtxStore();

        /** Registers a context for the current thread; false when the thread has one. */
        bool registerForCurrentThread (ImageLoadingCtx* context);

        /** Removes the current thread's entry when it is this context. */
        void unregister (ImageLoadingCtx* context);

        /** The current thread's context, or null. */
        ImageLoadingCtx* getForCurrentThread() const;

    private:
        friend class Singleton<ImageLoadingCtxStore>;
        ImageLoadingCtxStore() = default;

        juce::CriticalSection lock;
        std::map<juce::Thread::ThreadID, ImageLoadingCtx*> contexts;

        JUCE_DECLARE_NON_COPYABLE (ImageLoadingCtxStore)
    };
}
