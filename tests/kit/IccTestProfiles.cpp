/*
 * Builds ICC profiles in memory with Little CMS and gives the colour manager a temporary folder to
 * find them in. Each maker creates a profile handle and passes it to finish, which adds the
 * description, serialises the profile and closes it, so callers handle bytes only. The
 * lookup-table profile is sampled from transforms through a matrix-shaper one. The scoped folder
 * swaps the manager's search folders and clears the stored colour settings on entry, then puts the
 * old folders back and clears the settings again on exit.
 */
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/TestSupport.h"
#include "foundation/cmm/ColorManager.h"
#include "core/AppProperties.h"
#include <lcms2.h>

namespace quill::test::IccProfiles
{
    namespace
    {
        // Takes over the handle: it is closed here, so the caller must not use it afterwards.
        juce::MemoryBlock finish (cmsHPROFILE h, const juce::String& description)
        {
            cmsMLU* mlu = cmsMLUalloc (nullptr, 1);
            cmsMLUsetASCII (mlu, "en", "US", description.toRawUTF8());
            cmsWriteTag (h, cmsSigProfileDescriptionTag, mlu);
            // cmsWriteTag keeps its own copy of the text, so this one can go before the profile is
            // saved.
            cmsMLUfree (mlu);

            cmsUInt32Number size = 0;
            // With a null buffer the call only reports the size needed; the second call fills a
            // block of that size.
            cmsSaveProfileToMem (h, nullptr, &size);
            juce::MemoryBlock bytes (size);
            cmsSaveProfileToMem (h, bytes.getData(), &size);
            cmsCloseProfile (h);
            return bytes;
        }

        cmsHPROFILE makeMatrixShaper (double gamma, double shift)
        {
            cmsCIExyY white { 0.3127, 0.3290, 1.0 };
            // A shift of 0.05 moves red x from 0.64 to 0.69, green y from 0.71 to 0.66 and blue y
            // from 0.06 to 0.085.
            cmsCIExyYTRIPLE primaries { { 0.64 + shift, 0.33, 1.0 }, { 0.21, 0.71 - shift, 1.0 }, { 0.15, 0.06 + shift / 2, 1.0 } };
            cmsToneCurve* curve = cmsBuildGamma (nullptr, gamma);
            cmsToneCurve* curves[3] { curve, curve, curve };
            cmsHPROFILE h = cmsCreateRGBProfile (&white, &primaries, curves);
            // One curve serves all three channels, so it is freed once, after the profile has
            // taken its copies.
            cmsFreeToneCurve (curve);
            return h;
        }

        int sampleThrough (const cmsUInt16Number in[], cmsUInt16Number out[], void* transform)
        {
            cmsDoTransform (static_cast<cmsHTRANSFORM> (transform), in, out, 1);
            // A zero result would stop the sampling before the table is full.
            return TRUE;
        }

        // The transform is needed only while the table is filled, at 17 x 17 x 17 = 4913 nodes.
        // The pipeline owns the stages put into it, and the caller frees the pipeline.
        cmsPipeline* sampledPipeline (cmsHTRANSFORM t)
        {
            cmsPipeline* p = cmsPipelineAlloc (nullptr, 3, 3);
            cmsStage* clut = cmsStageAllocCLut16bit (nullptr, 17, 3, 3, nullptr);
            cmsStageSampleCLut16bit (clut, sampleThrough, t, 0);
            // Identity curves around the table: the shape the v4 lookup-table tag types write.
            cmsPipelineInsertStage (p, cmsAT_END, cmsStageAllocToneCurves (nullptr, 3, nullptr));
            cmsPipelineInsertStage (p, cmsAT_END, clut);
            cmsPipelineInsertStage (p, cmsAT_END, cmsStageAllocToneCurves (nullptr, 3, nullptr));
            return p;
        }
    }

    juce::MemoryBlock makeRGB (const juce::String& description, double gamma, double shift)
    {
        return finish (makeMatrixShaper (gamma, shift), description);
    }

    juce::MemoryBlock makeLutRGB (const juce::String& description)
    {
        cmsHPROFILE base = makeMatrixShaper (1.8, 0.05);
        cmsHPROFILE lab = cmsCreateLab4Profile (nullptr);
        // Without optimisation the nodes are sampled from the conversion itself, not from an
        // approximating table the library may put in its place.
        cmsHTRANSFORM toLab = cmsCreateTransform (base, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        cmsHTRANSFORM fromLab = cmsCreateTransform (lab, TYPE_Lab_16, base, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);

        cmsHPROFILE h = cmsCreateProfilePlaceholder (nullptr);
        // Set before the pipelines are written, because the library picks the v4 table tag types
        // from the profile's version.
        cmsSetProfileVersion (h, 4.3);
        cmsSetDeviceClass (h, cmsSigOutputClass);
        cmsSetColorSpace (h, cmsSigRgbData);
        cmsSetPCS (h, cmsSigLabData);
        cmsWriteTag (h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
        cmsPipeline* a2b = sampledPipeline (toLab);
        cmsPipeline* b2a = sampledPipeline (fromLab);
        cmsWriteTag (h, cmsSigAToB0Tag, a2b);
        cmsWriteTag (h, cmsSigBToA0Tag, b2a);
        cmsPipelineFree (a2b);
        cmsPipelineFree (b2a);

        cmsDeleteTransform (toLab);
        cmsDeleteTransform (fromLab);
        cmsCloseProfile (lab);
        cmsCloseProfile (base);
        return finish (h, description);
    }

    juce::MemoryBlock makeLab (const juce::String& description)  { return finish (cmsCreateLab4Profile (nullptr), description); }
    juce::MemoryBlock makeXYZ (const juce::String& description)  { return finish (cmsCreateXYZProfile(), description); }

    juce::File write (const juce::File& folder, const juce::String& fileName, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (fileName);
        // Lets a name such as "sub/a.icc" work when the folder has no "sub" yet.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
}

namespace quill::test
{
    namespace
    {
        void clearColourSettings()
        {
            // Read before the count key itself is removed below. The eight extra indices catch
            // items past the stored count: a count of 2 clears items 0 to 9.
            const int count = AppSettings::getInt ("cmm.userprofile.count", 0);
            for (int i = 0; i < count + 8; ++i)
                AppSettings::remove ("cmm.userprofile.item_" + juce::String (i));
            for (auto* key : { "cmm.enabled", "cmm.workingspaceprofile", "cmm.viewportdisplayprofile",
                               "cmm.viewportrenderingintent", "cmm.preview", "cmm.userprofile.count" })
                AppSettings::remove (key);
        }
    }

    ScopedProfileFolder::ScopedProfileFolder()
        : folder (makeTempFolder ("icc")),
          srgb (IccProfiles::write (folder, "srgb.icc", CMM::ICCProfileImpl::createSRGBBytes()))
    {
        createAppProperties();
        clearColourSettings();
        auto& manager = *CMM::ColorManager::getInstance();
        previous = manager.getProfileFolders();
        manager.setProfileFolders ({ folder });
    }

    ScopedProfileFolder::~ScopedProfileFolder()
    {
        auto& manager = *CMM::ColorManager::getInstance();
        // The keys are removed after the manager calls, so whatever those store under the same
        // names goes too, and before the settings store is destroyed.
        manager.setSettings (false, {}, {}, -1);
        manager.setProfileFolders (previous);
        clearColourSettings();
        destroyAppProperties();
        folder.deleteRecursively();
    }

    juce::File ScopedProfileFolder::add (const juce::String& fileName, const juce::MemoryBlock& bytes) const
    {
        return IccProfiles::write (folder, fileName, bytes);
    }
}
