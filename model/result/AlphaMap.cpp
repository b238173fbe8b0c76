/*
 * Keeps a mask picture that several threads may read and replace, and tells listeners about it. A
 * spin lock guards the picture pointer and is held just long enough to copy or swap it, while the
 * listener list has a lock of its own. Setting a picture notifies nobody here; that takes a
 * separate call to notifyChanged.
 */
#include "model/result/AlphaMap.h"

namespace quill
{
    AlphaMap::AlphaMap() = default;
    AlphaMap::~AlphaMap() = default;

    AlphaMap::Ptr AlphaMap::create()
    {
        // Without a factory, or with an empty function in it, the answer is null, so callers must
        // test it.
        auto* factory = Factory::get();
        return factory != nullptr && *factory ? (*factory)() : Ptr();
    }

    //==============================================================================
    XImage* AlphaMap::getImage() const
    {
        // The lock covers reading the pointer only. Code that must keep the image alive across a
        // later setMaskImage needs getSharedImage.
        const juce::SpinLock::ScopedLockType sl (imagePointerLock);
        return maskImage.get();
    }

    std::shared_ptr<const XImage> AlphaMap::getSharedImage() const
    {
        const juce::SpinLock::ScopedLockType sl (imagePointerLock);
        return maskImage;
    }

    void AlphaMap::setMaskImage (std::unique_ptr<XImage> image)
    {
        // Made before locking, so the allocation for the shared pointer also stays outside the
        // spin lock.
        std::shared_ptr<XImage> replacement (std::move (image));
        std::shared_ptr<XImage> previous;

        {
            const juce::SpinLock::ScopedLockType sl (imagePointerLock);
            previous = std::exchange (maskImage, std::move (replacement));
        }
        // The previous image goes here, outside the spin lock, unless a worker still shares it.
    }

    void AlphaMap::setMaskImageAndKind (std::unique_ptr<XImage> image, int kind)
    {
        setMaskImage (std::move (image));
        storeSourceKind (kind);
    }

    bool AlphaMap::isSizeDifferent (int width, int height) const
    {
        // Sharing the image keeps it alive for both size reads, even if another thread replaces it
        // meanwhile.
        auto image = getSharedImage();
        return image == nullptr || image->getWidth() != width || image->getHeight() != height;
    }

    //==============================================================================
    void AlphaMap::addListener (AlphaMapListener* listener)
    {
        if (listener == nullptr)
            return;

        const juce::ScopedLock sl (listenerLock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void AlphaMap::removeListener (AlphaMapListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeAllInstancesOf (listener);
    }

    void AlphaMap::clearListeners()
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.clear();
        listeners.minimiseStorageOverheads();
    }

    int AlphaMap::getNumListeners() const
    {
        const juce::ScopedLock sl (listenerLock);
        return listeners.size();
    }

    void AlphaMap::notifyChanged()
    {
        // Listeners are called from a copy with the lock released, so a callback may add or remove
        // listeners. Such changes take effect from the next notification.
        juce::Array<AlphaMapListener*> copy;
        { const juce::ScopedLock sl (listenerLock); copy = listeners; }

        for (auto* l : copy)
            l->alphaMapChanged (this);
    }

    void AlphaMap::notifyPaintRequested()
    {
        juce::Array<AlphaMapListener*> copy;
        { const juce::ScopedLock sl (listenerLock); copy = listeners; }

        for (auto* l : copy)
            l->alphaMapPaintRequested (this);
    }

    void AlphaMap::notifyResetToAutomatic()
    {
        juce::Array<AlphaMapListener*> copy;
        { const juce::ScopedLock sl (listenerLock); copy = listeners; }

        for (auto* l : copy)
            l->alphaMapResetToAutomatic (this);
    }
}
