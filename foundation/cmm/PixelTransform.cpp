/*
 * Builds a converter from a profile's chain and runs single BGR pixels through it. create starts
 * from a pass-through and clears that flag only after the chain has met its conditions, so convert
 * can rely on a set profile whenever passThrough is false. The encoding picked in create then
 * decides how convert packs the second and third channels into bytes.
 */
#include "foundation/cmm/PixelTransform.h"

namespace quill::CMM
{
    std::unique_ptr<PixelTransform> PixelTransform::createPassThrough()
    {
        return std::unique_ptr<PixelTransform> (new PixelTransform());
    }

    std::unique_ptr<PixelTransform> PixelTransform::create (ICCProfileImpl* chain)
    {
        auto t = createPassThrough();
        if (chain == nullptr || chain->getStatus() != ICCProfileImpl::ok || chain->getSourceColorSpace() != ColorSpace::rgb)
            return t;

        const auto space = chain->getColorSpace();
        if (space == ColorSpace::rgb)                                  t->encoding = 0;
        else if (space == ColorSpace::lab || space == ColorSpace::xyz) t->encoding = 2;
        else                                                           t->encoding = 1;
        // Set before the channel check, so a four-channel device chain reports 4 channels and
        // encoding 1 although its colours pass unchanged.
        t->channels = chain->getOutputChannels();

        // Gray and the other one-channel spaces have no three bytes to write either.
        if (t->channels != 3 || space == ColorSpace::gray)
            return t;

        t->profile = chain;
        t->passThrough = false;
        return t;
    }

    void PixelTransform::convert (juce::uint8* bgr) const
    {
        if (passThrough || bgr == nullptr)
            return;

        // The bytes lie blue first and the chain takes red first: 0, 51, 255 becomes 1.0, 0.2,
        // 0.0.
        const float in[3] { bgr[2] / 255.0f, bgr[1] / 255.0f, bgr[0] / 255.0f };
        float out[16] {};
        // On failure the caller's three bytes keep their old values, since nothing has been
        // written yet.
        if (! profile->convertFloats (in, out, 1))
            return;

        bgr[2] = Encoding::deviceByte (out[0]);
        if (encoding == 2)
        {
            bgr[1] = Encoding::signedLabByte (out[1]);
            bgr[0] = Encoding::signedLabByte (out[2]);
        }
        else
        {
            bgr[1] = Encoding::deviceByte (out[1]);
            bgr[0] = Encoding::deviceByte (out[2]);
        }
    }
}
