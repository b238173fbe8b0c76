// The XMP steps of image loading and saving, over the exempi toolkit.

#include "foundation/FreeImageLoader.h"
#include "foundation/XmpToolkit.h"
#include "foundation/cmm/ColorManager.h"
#include "core/Log.h"
#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>
#include <cmath>
#include <charconv>

namespace quill
{
    //==============================================================================
    namespace
    {
        // Goes up only after xmp_init has succeeded and down in terminate, so a failed start is
        // tried again by the next session.
        bool toolkitUp = false;   // guarded by the toolkit lock
    }

    // A function-local static is built on first use, so the lock exists however early a caller
    // comes. It has to be recursive: Session holds it while its constructor calls initialise,
    // which takes it again, and sessions may nest on one thread.
    std::recursive_mutex& XmpToolkit::getLock()
    {
        static std::recursive_mutex lock;
        return lock;
    }

    void XmpToolkit::initialise()
    {
        const std::lock_guard<std::recursive_mutex> sl (getLock());
        if (toolkitUp)
            return;
        if (! xmp_init())
        {
            writeToLog ("XMP toolkit initialisation failed, error " + juce::String (xmp_get_error()));
            throw XMPInitializationException();
        }
        toolkitUp = true;
    }

    // Waits for sessions on other threads, but the recursive lock lets the calling thread straight
    // through. It must therefore not be called from inside a session on the same thread, whose
    // exempi objects would outlive the toolkit. A later session initialises the toolkit again.
    void XmpToolkit::terminate()
    {
        const std::lock_guard<std::recursive_mutex> sl (getLock());
        if (toolkitUp)
        {
            xmp_terminate();
            toolkitUp = false;
        }
    }

    bool XmpToolkit::isInitialised()
    {
        const std::lock_guard<std::recursive_mutex> sl (getLock());
        return toolkitUp;
    }

    // The lock is taken before initialise looks at the flag. If initialise throws, the already
    // built lock member is destroyed and the mutex is free again.
    XmpToolkit::Session::Session() : lock (getLock())
    {
        initialise();
    }

    // Only the lock is released here; the toolkit stays up until terminate.
    XmpToolkit::Session::~Session() = default;

    //==============================================================================
    namespace
    {
        // Owns an exempi string, so that the early returns in getProperty and readXmp still free
        // it. text() copies the contents, which lets the result outlive this object.
        struct XmpString
        {
            XmpString() : s (xmp_string_new()) {}
            ~XmpString() { xmp_string_free (s); }
            juce::String text() const { return juce::String::fromUTF8 (xmp_string_cstr (s), (int) xmp_string_len (s)); }
            XmpStringPtr s;
            JUCE_DECLARE_NON_COPYABLE (XmpString)
        };

        // Takes ownership of the pointer it is given. Null is allowed, and callers must test xmp
        // before use, because both ways of getting one here can fail.
        struct XmpMeta
        {
            explicit XmpMeta (XmpPtr p) : xmp (p) {}
            ~XmpMeta() { if (xmp != nullptr) xmp_free (xmp); }
            XmpPtr xmp;
            JUCE_DECLARE_NON_COPYABLE (XmpMeta)
        };

        // Owns an open exempi file. Callers that need to know whether closing worked call close
        // themselves, since the destructor drops the result.
        struct XmpFile
        {
            explicit XmpFile (XmpFilePtr f) : file (f) {}
            ~XmpFile() { close(); }
            bool close()
            {
                if (file == nullptr)
                    return true;
                // The result is kept before the handle is freed, and the handle is freed even when
                // closing fails. Setting the pointer to null makes a second close, such as the
                // destructor's, do nothing and return true.
                const bool ok = xmp_files_close (file, XMP_CLOSE_NOOPTION);
                xmp_files_free (file);
                file = nullptr;
                return ok;
            }
            XmpFilePtr file;
            JUCE_DECLARE_NON_COPYABLE (XmpFile)
        };

        // Returns false and leaves value untouched when the property is missing. readXmp shares
        // one string between its lookups, so it may use value only after a true result.
        bool getProperty (XmpPtr xmp, const char* ns, const char* name, juce::String& value)
        {
            XmpString s;
            if (! xmp_get_property (xmp, ns, name, s.s, nullptr))
                return false;
            value = s.text();
            return true;
        }

        // Makes text fit for element content and for attribute values. It must run exactly once
        // per value: R&D becomes R&amp;D, and a second pass would turn that into R&amp;amp;D.
        juce::String escapeXml (const juce::String& text)
        {
            juce::String out;
            out.preallocateBytes (text.getNumBytesAsUTF8() + 16);
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                switch (c)
                {
                    case '&':  out << "&amp;"; break;
                    case '<':  out << "&lt;"; break;
                    case '>':  out << "&gt;"; break;
                    case '"':  out << "&quot;"; break;
                    case '\'': out << "&apos;"; break;
                    default:
                        // Characters that XML 1.0 does not allow would make the whole packet unreadable.
                        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff
                             || (c >= 0xd800 && c <= 0xdfff))
                            break;
                        out += juce::String::charToString (c);
                        break;
                }
            }
            return out;
        }

        // Fills "{n}" with args[n] in one pass, so that a value never becomes a placeholder itself.
        juce::String fillTemplate (const char* templ, const juce::StringArray& args)
        {
            juce::String out;
            const juce::String t (templ);
            int i = 0;
            while (i < t.length())
            {
                if (t[i] == '{')
                {
                    // A placeholder needs at least one digit between the braces. For "{12}"
                    // starting at i, close is i + 3 and digits is "12"; for "{}" close is i + 1,
                    // so the braces are copied as plain text.
                    const int close = t.indexOfChar (i, '}');
                    const auto digits = close > i + 1 ? t.substring (i + 1, close) : juce::String();
                    if (digits.isNotEmpty() && digits.containsOnly ("0123456789"))
                    {
                        const int index = digits.getIntValue();
                        // A number beyond the arguments inserts nothing, and the placeholder
                        // itself still disappears from the output.
                        if (index < args.size())
                            out << args[index];
                        i = close + 1;
                        continue;
                    }
                }
                out += juce::String::charToString (t[i]);
                ++i;
            }
            return out;
        }

        // Writes a fraction that parseRational can read back: 72 becomes "72000/1000", and
        // 299.9994 is cut to "299999/1000". Without the limit, a value such as 3000000 would scale
        // to 3000000000 and overflow the int. NaN and infinity give "0/1000".
        juce::String rationalText (double value)
        {
            const double scaled = value * 1000.0;
            const int numerator = std::isfinite (scaled) ? (int) juce::jlimit (-2147483647.0, 2147483647.0, scaled) : 0;
            return juce::String (numerator) + "/1000";
        }

        // The numbers are positions in the args list of buildXmpPacket, not the order of
        // appearance, so both must change together. {7} and {12} receive ready-made markup or a
        // blank and must not be escaped there; the text values arrive already escaped.
        constexpr const char* packetTemplate =
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
            "<xmp:CreatorTool>{0}</xmp:CreatorTool><xmp:ModifyDate>{2}</xmp:ModifyDate>"
            "<xmp:CreateDate>{1}</xmp:CreateDate><xmp:MetadataDate>{3}</xmp:MetadataDate></rdf:Description>"
            "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
            "<tiff:Orientation>{8}</tiff:Orientation><tiff:XResolution>{5}</tiff:XResolution>"
            "<tiff:YResolution>{6}</tiff:YResolution>{7}</rdf:Description>"
            "<rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">"
            "<exif:PixelXDimension>{9}</exif:PixelXDimension><exif:PixelYDimension>{10}</exif:PixelYDimension>"
            "<exif:ColorSpace>{13}</exif:ColorSpace></rdf:Description>"
            "{12}</rdf:RDF>";

        // Has its own numbering: {0} is the colour mode and {1} the profile name, which fills both
        // profile properties. readXmp reads both of them back.
        constexpr const char* photoshopTemplate =
            "<rdf:Description rdf:about=\"\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"
            "<photoshop:ColorMode>{0}</photoshop:ColorMode><photoshop:ICCProfileName>{1}</photoshop:ICCProfileName>"
            "<photoshop:ICCProfile>{1}</photoshop:ICCProfile></rdf:Description>";

        // Clearing the flags makes every field count as not read, although the old values stay in
        // the record. It has to run before any property is read, or it would wipe the flags just
        // set.
        void markUnavailable (ImageFileInfo& info)
        {
            info.flags = 0;
            info.metadataUnavailable = 1;
        }
    }

    //==============================================================================
    double parseRational (const juce::String& text)
    {
        // Accepts a part only if the whole of it, apart from surrounding spaces, is one finite
        // number; "72dpi" fails. std::from_chars ignores the locale, so the decimal point is a dot
        // on every system.
        auto readNumber = [] (juce::String part, double& value)
        {
            part = part.trim();
            if (part.isEmpty())
                return false;
            const auto utf8 = part.toStdString();
            // std::from_chars refuses a leading plus sign, so it is stepped over. Reading the
            // first character is fine because empty parts have already returned.
            const auto* first = utf8.data() + (utf8[0] == '+' ? 1 : 0);
            const auto* last = utf8.data() + utf8.size();
            const auto [end, error] = std::from_chars (first, last, value);
            // The end check refuses trailing characters. The finite check is needed because
            // from_chars also accepts words such as "inf" and "nan".
            return error == std::errc() && end == last && std::isfinite (value);
        };

        const int slash = text.indexOfChar ('/');
        if (slash < 0)
        {
            // Writers also store a plain number ("72"): that is the value itself. Anything else
            // without a slash counts as 1.
            double plain = 0;
            return readNumber (text, plain) ? plain : 1.0;
        }

        // "720000/10000" gives 72. A bad part or a zero denominator, as in "72/0", gives NaN,
        // which readXmp tests for so that the resolution and its flag stay as they were.
        double numerator = 0, denominator = 0;
        if (! readNumber (text.substring (0, slash), numerator) || ! readNumber (text.substring (slash + 1), denominator)
             || denominator == 0.0)
            return std::nan ("");

        return numerator / denominator;
    }

    // Keeps the whole serialised packet and then picks out single properties. A field is
    // meaningful only when its flag is set, because a missing property leaves the field alone.
    // XMPInitializationException from the session passes through to the caller.
    void FreeImageLoader::readXmp (const juce::String& path, ImageFileInfo& info)
    {
        // Declared first and so destroyed last: the file, metadata and string wrappers below all
        // release their exempi objects while the lock is still held.
        XmpToolkit::Session session;
        const auto utf8 = imageFileFromPath (path).getFullPathName().toStdString();

        // Read-only throughout: reading metadata never opens the user's file for writing.
        XmpFile file (xmp_files_open_new (utf8.c_str(), (XmpOpenFileOptions) (XMP_OPEN_READ | XMP_OPEN_ONLYXMP)));
        if (file.file == nullptr)
        {
            markUnavailable (info);
            // The second attempt searches the file's bytes for a packet instead of relying on the
            // format's own layout.
            file.file = xmp_files_open_new (utf8.c_str(), (XmpOpenFileOptions) (XMP_OPEN_READ | XMP_OPEN_USEPACKETSCANNING));
            if (file.file == nullptr)
                return;
        }

        XmpMeta xmp (xmp_files_get_new_xmp (file.file));
        if (xmp.xmp == nullptr)
        {
            markUnavailable (info);
            return;
        }

        {
            XmpString packet;
            if (! xmp_serialize (xmp.xmp, packet.s, 0, 0))
            {
                markUnavailable (info);
                return;
            }
            // writeXmp can store this text again unchanged, which keeps properties that the record
            // has no field for.
            info.xmpPacket = packet.text();
        }

        juce::String value;
        if (getProperty (xmp.xmp, NS_TIFF, "XResolution", value))
        {
            const double r = parseRational (value);
            if (std::isfinite (r))
            {
                info.xResolution = r;
                info.flags |= ImageFileInfo::xResolutionSet;
            }
        }
        if (getProperty (xmp.xmp, NS_TIFF, "YResolution", value))
        {
            const double r = parseRational (value);
            if (std::isfinite (r))
            {
                info.yResolution = r;
                info.flags |= ImageFileInfo::yResolutionSet;
            }
        }
        if (getProperty (xmp.xmp, NS_TIFF, "ResolutionUnit", value))
        {
            info.resolutionUnit = value.getIntValue();
            info.flags |= ImageFileInfo::resolutionUnitSet;
        }
        if (getProperty (xmp.xmp, NS_TIFF, "Orientation", value))
        {
            info.orientation = value.getIntValue();
            info.flags |= ImageFileInfo::orientationSet;
        }
        if (getProperty (xmp.xmp, NS_PHOTOSHOP, "ColorMode", value))
        {
            // Text with any character other than digits, commas and dots is stored as 3; "4" gives
            // 4.
            info.colourMode = value.containsOnly ("0123456789,.") ? value.getIntValue() : 3;
            info.flags |= ImageFileInfo::colourModeSet;
        }
        if (getProperty (xmp.xmp, NS_PHOTOSHOP, "ICCProfile", value))
        {
            info.profileName = value;
            info.flags |= ImageFileInfo::profileNameSet;
        }
        if (getProperty (xmp.xmp, NS_PHOTOSHOP, "ICCProfileName", value))
        {
            // Read after ICCProfile on purpose of order: when both properties are present, this
            // one replaces the name.
            info.profileName = value;
            info.flags |= ImageFileInfo::profileNameSet;
        }
    }

    juce::String FreeImageLoader::buildXmpPacket (int format, const ImageFileInfo& info)
    {
        // One text serves all three dates, so creation, modification and metadata dates agree
        // within a packet.
        const auto date = info.hasFlag (ImageFileInfo::dateTextValid)
                              ? info.dateText
                              : juce::Time::getCurrentTime().toString (true, true, true, true);
        // Read once, so that arguments 12 and 13 agree even if another thread flips the switch in
        // between.
        const bool cmmOn = CMM::ColorManager::getInstance()->isEnabled();

        juce::StringArray args;
        args.add (escapeXml (info.creatorTool));                 // 0
        args.add (escapeXml (date));                             // 1
        args.add (escapeXml (date));                             // 2
        args.add (escapeXml (date));                             // 3
        args.add (escapeXml (mimeTypeForFormat (format)));       // 4
        args.add (rationalText (info.xResolution));              // 5
        args.add (rationalText (info.yResolution));              // 6: the vertical resolution
        // 7: a unit TIFF does not know (the record's default is 0) is left out: the TIFF handler
        // copies it into the file's own tag, which other readers then refuse.
        args.add (info.resolutionUnit >= 1 && info.resolutionUnit <= 3
                      ? "<tiff:ResolutionUnit>" + juce::String (info.resolutionUnit) + "</tiff:ResolutionUnit>"
                      : juce::String());
        args.add (juce::String (info.orientation));              // 8
        args.add (juce::String (info.width));                    // 9
        args.add (juce::String (info.height));                   // 10
        args.add (escapeXml (info.formatText));                  // 11

        // The block is filled and escaped here, then inserted whole. fillTemplate does not look at
        // inserted text again, so braces in a profile name survive.
        if (cmmOn)
            args.add (fillTemplate (photoshopTemplate, { juce::String (info.colourMode), escapeXml (info.profileName) }));
        else
            args.add (" ");                                      // 12

        // In Exif, 1 means sRGB and 65535 means uncalibrated. With colour management off the image
        // is declared as sRGB whatever the profile name says.
        args.add ((! cmmOn || info.profileName.equalsIgnoreCase (CMM::ColorManager::sRGBProfileName)) ? "1" : "65535");   // 13

        return fillTemplate (packetTemplate, args);
    }

    // The image file must already exist at path, because its metadata is updated in place. Without
    // a record there is nothing to write, which counts as success. Failures that return false are
    // logged first.
    bool FreeImageLoader::writeXmp (const juce::String& path, int format, const ImageFileInfo* info, bool reuseSourceMetadata)
    {
        if (info == nullptr)
            return true;

        auto text = (reuseSourceMetadata && info->xmpPacket.isNotEmpty()) ? info->xmpPacket
                                                                          : buildXmpPacket (format, *info);

        // exempi's parser wants the packet inside x:xmpmeta; a bare rdf:RDF parses to nothing.
        if (! text.contains ("<x:xmpmeta"))
            text = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + text + "</x:xmpmeta>";

        // Taken only after the packet text is built, which keeps the lock time short. From here on
        // it also guards the error number, so each log message must read xmp_get_error before the
        // session ends.
        XmpToolkit::Session session;
        XmpMeta xmp (xmp_new_empty());
        const auto utf8Text = text.toStdString();
        if (xmp.xmp == nullptr || ! xmp_parse (xmp.xmp, utf8Text.data(), utf8Text.size()))
        {
            writeToLog ("XMP: the metadata packet cannot be parsed, error " + juce::String (xmp_get_error()) + "; " + path + " is saved without it");
            return false;
        }

        const auto utf8Path = imageFileFromPath (path).getFullPathName().toStdString();
        XmpFile file (xmp_files_open_new (utf8Path.c_str(), XMP_OPEN_FORUPDATE));
        if (file.file == nullptr)
            file.file = xmp_files_open_new (utf8Path.c_str(), XMP_OPEN_FORUPDATE);
        if (file.file == nullptr)
        {
            writeToLog ("XMP: " + path + " cannot be opened for its metadata, error " + juce::String (xmp_get_error()));
            return false;
        }

        if (xmp_files_can_put_xmp (file.file, xmp.xmp) && ! xmp_files_put_xmp (file.file, xmp.xmp))
        {
            writeToLog ("XMP: the metadata cannot be put into " + path + ", error " + juce::String (xmp_get_error()));
            return false;
        }

        // The update reaches the disk when the file is closed, so success is known only now.
        // Leaving this to the destructor would lose a write error.
        if (! file.close())
        {
            writeToLog ("XMP: the metadata cannot be written into " + path + ", error " + juce::String (xmp_get_error()));
            return false;
        }
        return true;
    }
}
