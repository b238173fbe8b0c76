#include "foundation/ImageLoadingCtx.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include <filesystem>

namespace quill
{
    namespace
    {
        // Two names of one file (a relative part, a link) must meet in one entry.
        juce::String keyFor (const juce::File& source)
        {
            std::error_code error;
            const auto canonical = std::filesystem::weakly_canonical (std::filesystem::path (source.getFullPathName().toStdString()), error);
            return error ? source.getFullPathName() : juce::String (canonical.string());
        }
    }

    //==============================================================================
    ImageLoadingCtx::ImageLoadingCtx()
    {
        registered = ImageLoadingCtxStore::getInstance()->registerForCurrentThread (this);
    }

    ImageLoadingCtx::~ImageLoadingCtx()
    {
        if (registered)
            ImageLoadingCtxStore::getInstance()->unregister (this);
    }

    ImageLoadingCtx* ImageLoadingCtx::getCurrent()
    {
        return ImageLoadingCtxStore::getInstance()->getForCurrentThread();
    }

    ImageLoadingCtx::Entry* ImageLoadingCtx::find (const juce::File& source) const
    {
        const auto key = keyFor (source);
        for (auto& e : entries)
            if (e->key == key)
                return e.get();
        return nullptr;
    }

    ImageLoadingCtx::Entry& ImageLoadingCtx::findOrAdd (const juce::File& source)
    {
        if (auto* e = find (source))
            return *e;
        entries.push_back (std::make_unique<Entry>());
        entries.back()->key = keyFor (source);
        return *entries.back();
    }

    void ImageLoadingCtx::setImage (const juce::File& source, std::unique_ptr<XImage> image)
    {
        findOrAdd (source).image = std::move (image);
    }

    const XImage* ImageLoadingCtx::getImage (const juce::File& source) const
    {
        auto* e = find (source);
        return e != nullptr ? e->image.get() : nullptr;
    }

    void ImageLoadingCtx::storeInfo (const juce::File& source, const ImageFileInfo& info)
    {
        findOrAdd (source).info = std::make_unique<ImageFileInfo> (info);
    }

    bool ImageLoadingCtx::copyInfoTo (const juce::File& source, ImageFileInfo& info) const
    {
        auto* e = find (source);
        if (e == nullptr || e->info == nullptr)
            return false;
        info = *e->info;
        return true;
    }

    void ImageLoadingCtx::storeProfile (const juce::File& source, const CMM::ICCProfileImpl& profile)
    {
        auto xml = std::make_unique<juce::XmlElement> ("profile");
        profile.saveToXml (*xml);
        findOrAdd (source).profile = std::move (xml);
    }

    bool ImageLoadingCtx::copyProfileTo (const juce::File& source, CMM::ICCProfileImpl& profile) const
    {
        auto* e = find (source);
        return e != nullptr && e->profile != nullptr && profile.loadFromXml (*e->profile);
    }

    //==============================================================================
    ImageLoadingCtxStore::~ImageLoadingCtxStore() = default;

    bool ImageLoadingCtxStore::registerForCurrentThread (ImageLoadingCtx* context)
    {
        const juce::ScopedLock sl (lock);
        return contexts.emplace (juce::Thread::getCurrentThreadId(), context).second;
    }

    void ImageLoadingCtxStore::unregister (ImageLoadingCtx* context)
    {
        const juce::ScopedLock sl (lock);
        auto it = contexts.find (juce::Thread::getCurrentThreadId());
        if (it != contexts.end() && it->second == context)
            contexts.erase (it);
    }

    ImageLoadingCtx* ImageLoadingCtxStore::getForCurrentThread() const
    {
        const juce::ScopedLock sl (lock);
        auto it = contexts.find (juce::Thread::getCurrentThreadId());
        return it != contexts.end() ? it->second : nullptr;
    }
}
