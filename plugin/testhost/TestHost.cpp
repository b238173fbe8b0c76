// qlm-testhost: a small host of filter plug-ins. It loads the plug-in library, fills a filter
// record from a PNG, runs the selectors of one invocation, writes the result PNG and keeps the
// plug-in's `parameters` and scripting descriptor between runs in a state file. It reports on
// stdout: "in t,l,b,r mask <bytes>" per image request, "out t,l,b,r" per result request,
// "parameters <size>", "descriptor <key>=<value> ...", "recordInfo <n>", "result <code>".
//
//   qlm-testhost --plugin LIB [--in PNG] [--out PNG] [--state FILE] [--repeat | --script |
//                --script-dialog] [--selection x,y,w,h] [--mask] [--grey] [--abort-after N]
//                [--icc FILE] [--depth 8] [--resources] [--about]

#include "platform/HostFilterAPI.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <dlfcn.h>
#include <iostream>
#include <map>

// What a HostHandle points to. The plug-in gets at the bytes only through handleProcs.
struct HostHandleData
{
    std::vector<char> bytes;
};

namespace
{
    // std::endl flushes each line, so the report up to that point survives if the plug-in brings
    // down the process.
    void say (const juce::String& line)  { std::cout << line.toStdString() << std::endl; }

    // Returns the argument after the name, or the fallback when the name is absent or stands last.
    juce::String option (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
    {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    }

    // New bytes are zero, and a negative size gives an empty handle.
    HostHandle newHandle (int32_t size)            { auto* h = new HostHandleData(); h->bytes.resize ((size_t) std::max (0, size)); return h; }
    void disposeHandle (HostHandle h)              { delete h; }
    int32_t handleSize (HostHandle h)              { return h != nullptr ? (int32_t) h->bytes.size() : 0; }
    // Resizing may move the bytes, so a pointer from an earlier lockHandle() must be fetched
    // again.
    HostErr setHandleSize (HostHandle h, int32_t s) { if (h == nullptr) return -1; h->bytes.resize ((size_t) std::max (0, s)); return 0; }
    // Locks are not counted; the pointer is simply that of the vector, which may be null for an
    // empty handle.
    char* lockHandle (HostHandle h, uint8_t)       { return h != nullptr ? h->bytes.data() : nullptr; }
    void unlockHandle (HostHandle)                 {}
    HostHandleProcs handleProcs { newHandle, disposeHandle, handleSize, setHandleSize, lockHandle, unlockHandle };

    // A descriptor: lines "key=value" (texts as they were given) in a handle.
    juce::String keyText (HostKey k)
    {
        // The first character sits in the highest byte: 0x64617473 gives "dats".
        char c[5] = { (char) (k >> 24), (char) (k >> 16), (char) (k >> 8), (char) k, 0 };
        return c;
    }

    // next starts at -1 because getKey() advances before it reads.
    struct ReadToken { juce::StringArray lines; int next = -1; };
    struct WriteToken { juce::StringArray lines; };

    // Ignores the list of wanted keys and offers every line. The token holds its own copy of the
    // text, independent of the handle.
    void* openRead (HostDescriptorRef d, const HostKey*)
    {
        auto* t = new ReadToken();
        t->lines = juce::StringArray::fromLines (juce::String::fromUTF8 (d->bytes.data(), (int) d->bytes.size()));
        t->lines.removeEmptyStrings();
        return t;
    }
    HostErr closeRead (void* t)  { delete static_cast<ReadToken*> (t); return 0; }
    // Moves to the next line and returns 0 once the lines are used up. The get functions read the
    // line it stopped at, so they are valid only after a return of 1.
    uint8_t getKey (void* t, HostKey* key, uint32_t* type, int32_t* flags)
    {
        auto* r = static_cast<ReadToken*> (t);
        if (++r->next >= r->lines.size())
            return 0;
        // A key is exactly the first four characters; the "=" follows as the fifth.
        const auto k = r->lines[r->next].substring (0, 4);
        *key = hostKey ({ k[0] != 0 ? (char) k[0] : ' ', (char) k[1], (char) k[2], (char) k[3], 0 });
        *type = 0;
        *flags = 0;
        return 1;
    }
    // From the line "dats=120" it takes what follows the first "=", so the value is 120.
    HostErr getInteger (void* t, int32_t* v)
    {
        auto* r = static_cast<ReadToken*> (t);
        *v = r->lines[r->next].fromFirstOccurrenceOf ("=", false, false).getIntValue();
        return 0;
    }
    // Creates a handle that the caller has to dispose of. It holds the bare text without a
    // terminating zero, so readers must go by its size.
    HostErr getText (void* t, HostHandle* h)
    {
        auto* r = static_cast<ReadToken*> (t);
        const auto text = r->lines[r->next].fromFirstOccurrenceOf ("=", false, false);
        *h = newHandle ((int32_t) text.getNumBytesAsUTF8());
        std::memcpy ((*h)->bytes.data(), text.toRawUTF8(), text.getNumBytesAsUTF8());
        return 0;
    }
    HostReadDescriptorProcs readProcs { openRead, closeRead, getKey, getInteger, getText };

    void* openWrite()  { return new WriteToken(); }
    // Overwrites *d without freeing what it held, so the caller releases an old descriptor
    // beforehand.
    HostErr closeWrite (void* t, HostDescriptorRef* d)
    {
        auto* w = static_cast<WriteToken*> (t);
        const auto text = w->lines.joinIntoString ("\n");
        *d = newHandle ((int32_t) text.getNumBytesAsUTF8());
        std::memcpy ((*d)->bytes.data(), text.toRawUTF8(), text.getNumBytesAsUTF8());
        delete w;
        return 0;
    }
    HostErr putInteger (void* t, HostKey k, int32_t v)  { static_cast<WriteToken*> (t)->lines.add (keyText (k) + "=" + juce::String (v)); return 0; }
    // Takes over the handle and frees it. The text must contain no line break, because
    // closeWrite() joins the entries with one and openRead() splits them there.
    HostErr putText (void* t, HostKey k, HostHandle h)
    {
        static_cast<WriteToken*> (t)->lines.add (keyText (k) + "=" + juce::String::fromUTF8 (h->bytes.data(), (int) h->bytes.size()));
        disposeHandle (h);
        return 0;
    }
    HostWriteDescriptorProcs writeProcs { openWrite, closeWrite, putInteger, putText };

    //==============================================================================
    struct Host
    {
        int width = 0, height = 0, planes = 3;
        // Both hold interleaved 8-bit samples without row padding. image keeps the input
        // unchanged, so image requests never see result tiles already written to output.
        std::vector<uint8_t> image, output;
        juce::Rectangle<int> filter;
        bool withMask = false;
        // A negative abortAfter means never; inRequests counts the image requests served so far.
        int abortAfter = -1, inRequests = 0;
        std::vector<uint8_t> inBuffer, maskBuffer, outBuffer;
        // The area that outBuffer was handed out for and that the plug-in may still be filling;
        // empty when nothing is outstanding.
        juce::Rectangle<int> pendingOut;
        HostFilterRecord record {};
        // advance() takes its rectangles from here alone; those in the 16-bit record are not
        // looked at.
        HostBigDocumentRecord big {};

        // The plug-in fills outBuffer after advance() has returned, so its content can be
        // collected only at the next advance() or after the last selector.
        void commitOut()
        {
            if (pendingOut.isEmpty())
                return;
            const int rowBytes = pendingOut.getWidth() * planes;
            // In an image 100 pixels wide with 3 planes, the pixel x 10, y 2 starts at byte (2 *
            // 100 + 10) * 3 = 630.
            for (int y = 0; y < pendingOut.getHeight(); ++y)
                std::memcpy (&output[((size_t) (pendingOut.getY() + y) * (size_t) width + (size_t) pendingOut.getX()) * (size_t) planes],
                             &outBuffer[(size_t) y * (size_t) rowBytes], (size_t) rowBytes);
            // Emptied so that a second call does not copy the same block again.
            pendingOut = {};
        }

        // Serves one request: collects the previous result tile, then delivers the input, mask and
        // output areas now asked for. An empty rectangle asks for nothing.
        HostErr advance()
        {
            // Has to come first, since outBuffer is cleared for the new request further down.
            commitOut();
            const auto in = juce::Rectangle<int>::leftTopRightBottom (big.inRect32.left, big.inRect32.top, big.inRect32.right, big.inRect32.bottom);
            const auto out = juce::Rectangle<int>::leftTopRightBottom (big.outRect32.left, big.outRect32.top, big.outRect32.right, big.outRect32.bottom);
            const auto mask = juce::Rectangle<int>::leftTopRightBottom (big.maskRect32.left, big.maskRect32.top, big.maskRect32.right, big.maskRect32.bottom);
            const juce::Rectangle<int> whole (0, 0, width, height);
            // Refused before a copy could run past the end of the image; a rectangle of zeros
            // passes.
            if (! whole.contains (in) || ! whole.contains (out) || ! whole.contains (mask))
                return -1;

            // Areas not asked for this time end up null instead of pointing at the data of an
            // earlier request.
            record.inData = record.outData = record.maskData = nullptr;
            if (! in.isEmpty())
            {
                ++inRequests;
                record.inRowBytes = in.getWidth() * planes;
                inBuffer.resize ((size_t) record.inRowBytes * (size_t) in.getHeight());
                for (int y = 0; y < in.getHeight(); ++y)
                    std::memcpy (&inBuffer[(size_t) y * (size_t) record.inRowBytes],
                                 &image[((size_t) (in.getY() + y) * (size_t) width + (size_t) in.getX()) * (size_t) planes], (size_t) record.inRowBytes);
                record.inData = inBuffer.data();
                int maskBytes = 0;
                if (! mask.isEmpty())
                {
                    // The mask has one byte per pixel, whatever the number of planes, and 255
                    // everywhere means fully selected. It is delivered only together with an input
                    // area.
                    record.maskRowBytes = mask.getWidth();
                    maskBuffer.assign ((size_t) mask.getWidth() * (size_t) mask.getHeight(), 255);
                    record.maskData = maskBuffer.data();
                    maskBytes = (int) maskBuffer.size();
                }
                say ("in " + juce::String (in.getY()) + "," + juce::String (in.getX()) + "," + juce::String (in.getBottom()) + ","
                     + juce::String (in.getRight()) + " mask " + juce::String (maskBytes));
            }
            if (! out.isEmpty())
            {
                say ("out " + juce::String (out.getY()) + "," + juce::String (out.getX()) + "," + juce::String (out.getBottom()) + "," + juce::String (out.getRight()));
                outBuffer.assign ((size_t) record.outRowBytes * (size_t) out.getHeight(), 0);
                // The plug-in sets outRowBytes before the call. commitOut() reads tightly packed
                // rows, so a tile 512 pixels wide with 3 planes must say 1536.
                if (record.outRowBytes != out.getWidth() * planes)
                    return -1;
                record.outData = outBuffer.data();
                // Set last, so a refused request leaves nothing to commit.
                pendingOut = out;
            }
            return 0;
        }
    };

    // The host callbacks take no context argument, so they reach the one Host through this
    // pointer; main() sets it before a filter record is passed on.
    Host* host = nullptr;
    HostErr advanceState()  { return host->advance(); }
    // With 2 it asks for the abort once the second image request has been served, with 0 right
    // from the start.
    uint8_t abortProc()     { return host->abortAfter >= 0 && host->inRequests >= host->abortAfter ? 1 : 0; }
    void progressProc (int32_t, int32_t) {}
    void processEvents (int32_t) {}

    // The state file: the parameters handle and the descriptor, each as int32 size + bytes.
    void loadState (const juce::File& file, HostHandle& parameters, HostHandle& descriptor)
    {
        // A file that cannot be opened leaves both handles null, as before a first run.
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return;
        for (auto* h : { &parameters, &descriptor })
        {
            const int size = in.readInt();
            // A size of 0 is how saveState() records a null handle, so the handle stays null.
            if (size <= 0 || size > 64 * 1024 * 1024)
                continue;
            *h = newHandle (size);
            in.read ((*h)->bytes.data(), size);
        }
    }

    // The order, parameters before descriptor, must stay the same as in loadState(), because
    // nothing in the file tells the two apart.
    void saveState (const juce::File& file, HostHandle parameters, HostHandle descriptor)
    {
        juce::MemoryOutputStream out;
        for (auto* h : { parameters, descriptor })
        {
            out.writeInt (h != nullptr ? (int) h->bytes.size() : 0);
            if (h != nullptr)
                out.write (h->bytes.data(), h->bytes.size());
        }
        file.replaceWithData (out.getData(), out.getDataSize());
    }
}

int main (int argc, char** argv)
{
    // No message loop of our own: a host runs its own toolkit, and the plug-in starts its JUCE itself.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // RTLD_NOW reports unresolved symbols here instead of in the middle of a run, and RTLD_LOCAL
    // keeps the library's symbols out of the lookup for libraries loaded later.
    void* library = dlopen (option (args, "--plugin").toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        say ("error " + juce::String (dlerror()));
        return 2;
    }
    auto entry = reinterpret_cast<HostPluginEntry> (dlsym (library, "PluginMain"));
    auto* resources = static_cast<const HostPluginResources*> (dlsym (library, "QuillPluginResources"));
    if (entry == nullptr || resources == nullptr)
    {
        say ("error no PluginMain or resources");
        return 2;
    }
    // Handled before the input is loaded, so listing the resources needs no image.
    if (args.contains ("--resources"))
    {
        say ("PIPL " + juce::String (resources->piplId));
        for (int i = 0; i < resources->piplCount; ++i)
            say (juce::String (resources->pipl[i].key) + " " + resources->pipl[i].value);
        say ("AETE " + juce::String (resources->aeteId));
        for (int i = 0; i < resources->aeteCount; ++i)
            say (juce::String (resources->aete[i].key) + " " + resources->aete[i].value);
        return 0;
    }
    // data and result are shared by all selectors of the run, so what one call leaves in them is
    // seen by the next.
    intptr_t data = 0;
    int16_t result = 0;
    if (args.contains ("--about"))
    {
        // The about call gets a record of its own type instead of the filter record.
        HostAboutRecord about {};
        entry (hostSelectorAbout, &about, &data, &result);
        say ("result " + juce::String (result));
        return 0;
    }

    Host h;
    host = &h;
    auto picture = juce::ImageFileFormat::loadFrom (juce::File (option (args, "--in")));
    if (! picture.isValid())
    {
        say ("error cannot read the input image");
        return 2;
    }
    h.width = picture.getWidth();
    h.height = picture.getHeight();
    const bool grey = args.contains ("--grey");
    h.planes = grey ? 1 : 3;
    h.image.resize ((size_t) h.width * (size_t) h.height * (size_t) h.planes);
    const juce::Image::BitmapData bitmap (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
        {
            const auto c = bitmap.getPixelColour (x, y);
            auto* p = &h.image[((size_t) y * (size_t) h.width + (size_t) x) * (size_t) h.planes];
            // Grey takes the green channel alone and computes no luminance: the colour 200, 100,
            // 50 becomes 100.
            if (grey)
                p[0] = c.getGreen();
            else
            {
                p[0] = c.getRed(); p[1] = c.getGreen(); p[2] = c.getBlue();
            }
        }
    // Starting from a copy of the input, pixels that the plug-in never writes keep their original
    // values.
    h.output = h.image;
    h.filter = { 0, 0, h.width, h.height };
    // Anything but four numbers leaves the whole image as the filter area.
    if (auto sel = juce::StringArray::fromTokens (option (args, "--selection"), ",", ""); sel.size() == 4)
        h.filter = { sel[0].getIntValue(), sel[1].getIntValue(), sel[2].getIntValue(), sel[3].getIntValue() };
    h.withMask = args.contains ("--mask");
    h.abortAfter = option (args, "--abort-after", "-1").getIntValue();

    const juce::File state (option (args, "--state"));
    HostHandle parameters = nullptr, descriptor = nullptr;
    if (state != juce::File())
        loadState (state, parameters, descriptor);
    // The three switches stand for the host's other ways of calling a filter; without one of them
    // the run counts as a menu command.
    const bool repeat = args.contains ("--repeat"), script = args.contains ("--script"), scriptDialog = args.contains ("--script-dialog");
    const bool menu = ! repeat && ! script && ! scriptDialog;

    HostDescriptorParameters descriptorParameters {};
    // A value of 1 makes readLastFilterData() pass over the descriptor, although one is handed in.
    descriptorParameters.playInfo = scriptDialog ? 1 : 0;
    descriptorParameters.descriptor = (script || scriptDialog) ? descriptor : nullptr;
    descriptorParameters.readDescriptorProcs = &readProcs;
    descriptorParameters.writeDescriptorProcs = &writeProcs;

    HostHandle icc = nullptr;
    if (auto iccFile = option (args, "--icc"); iccFile.isNotEmpty())
    {
        juce::MemoryBlock bytes;
        juce::File (iccFile).loadFileAsData (bytes);
        icc = newHandle ((int32_t) bytes.getSize());
        std::memcpy (icc->bytes.data(), bytes.getData(), bytes.getSize());
    }

    auto& r = h.record;
    HostPlatformData platform {};
    r.abortProc = abortProc;
    r.progressProc = progressProc;
    // The parameters handle is the repeat command's; a script replays from its descriptor.
    r.parameters = repeat ? parameters : nullptr;
    // Vertical comes before horizontal. These fields have 16 bits, so sizes above 32767 are right
    // only in the big-document record below.
    r.imageSize = { (int16_t) h.height, (int16_t) h.width };
    r.planes = (int16_t) h.planes;
    r.filterRect = { (int16_t) h.filter.getY(), (int16_t) h.filter.getX(), (int16_t) h.filter.getBottom(), (int16_t) h.filter.getRight() };
    r.maxSpace = 1 << 30;
    r.haveMask = h.withMask ? 1 : 0;
    r.backColor[0] = 255; r.backColor[1] = 255; r.backColor[2] = 255;
    r.imageMode = grey ? hostGrayScaleMode : hostRGBMode;
    // The resolution is a fixed-point number with 16 fraction bits, so 300 is stored as 19660800.
    r.imageHRes = r.imageVRes = 300 << 16;
    r.advanceState = advanceState;
    r.handleProcs = &handleProcs;
    r.platformData = &platform;
    r.outTileWidth = r.outTileHeight = 512;
    r.canUseICCProfiles = icc != nullptr ? 1 : 0;
    r.iCCprofileData = icc;
    r.iCCprofileSize = handleSize (icc);
    r.depth = option (args, "--depth", "8").getIntValue();
    r.descriptorParameters = &descriptorParameters;
    h.big.imageSize32 = { h.height, h.width };
    h.big.filterRect32 = { h.filter.getY(), h.filter.getX(), h.filter.getBottom(), h.filter.getRight() };
    r.bigDocumentData = &h.big;
    r.processEvents = processEvents;

    // Only a menu command begins with the parameters call; repeated and scripted runs go straight
    // to prepare.
    if (menu)
        entry (hostSelectorParameters, &r, &data, &result);
    // A result other than 0 from one selector skips the following ones, except finish.
    if (result == 0)
        entry (hostSelectorPrepare, &r, &data, &result);
    say ("maxSpace " + juce::String (r.maxSpace) + " bufferSpace " + juce::String (r.bufferSpace));
    if (result == 0)
        entry (hostSelectorStart, &r, &data, &result);
    // Kept aside because finish is called in every case and may write result again. It also
    // carries a failure from parameters or prepare, in which case start did not run.
    const int16_t startResult = result;
    entry (hostSelectorFinish, &r, &data, &result);
    // The last result tile is still waiting in outBuffer, as there need not be another advance()
    // after it.
    h.commitOut();

    if (r.parameters != nullptr)
        say ("parameters " + juce::String ((int) r.parameters->bytes.size()));
    // The line breaks between the entries become spaces, so that the report stays on one line.
    if (menu && descriptorParameters.descriptor != nullptr)
        say ("descriptor " + juce::String::fromUTF8 (descriptorParameters.descriptor->bytes.data(),
                                                     (int) descriptorParameters.descriptor->bytes.size()).replace ("\n", " "));
    say ("recordInfo " + juce::String (descriptorParameters.recordInfo));
    say ("result " + juce::String (startResult));

    // Repeated and scripted runs get just one of the two handles at most; saving after them would
    // lose the other.
    if (state != juce::File() && menu)
        saveState (state, r.parameters, descriptorParameters.descriptor);

    // After a failure or cancel no PNG is written, and a file already at that path stays as it is.
    if (auto outFile = option (args, "--out"); outFile.isNotEmpty() && startResult == 0)
    {
        juce::Image out (juce::Image::RGB, h.width, h.height, false);
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x)
            {
                const auto* p = &h.output[((size_t) y * (size_t) h.width + (size_t) x) * (size_t) h.planes];
                out.setPixelAt (x, y, grey ? juce::Colour (p[0], p[0], p[0]) : juce::Colour (p[0], p[1], p[2]));
            }
        // FileOutputStream appends to an existing file, so the old one has to go first.
        juce::File (outFile).deleteFile();
        juce::FileOutputStream stream { juce::File (outFile) };
        juce::PNGImageFormat().writeImageToStream (out, stream);
    }
    // Reached even when the plug-in failed; callers must read the "result" line, as exit code 2
    // covers only failures to set up the run.
    return 0;
}
