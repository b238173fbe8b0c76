/*
 * Checks the enveloped file format from end to end. XML text gains a closing zero, is deflated,
 * padded to whole 8-byte blocks, enciphered with Blowfish, spelled out as characters and stored in
 * the data attribute of an outer Information element. The tests drive this through the file
 * functions and, for older layouts and damaged input, through the cipher, block and text helpers
 * directly. The read functions fill a unique_ptr that must be empty on entry and that stays empty
 * when the read fails, so the tests keep declaring fresh ones. Tests that change the settings key
 * or the process's file-size limit put it back before they end.
 */
#include "foundation/InformationFile.h"
#include "platform/ChildProcess.h"
#include "tests/kit/ScriptedDialogService.h"
#include "foundation/MemoryBlockText.h"
#include "foundation/XmlHelpers.h"
#include "core/AppProperties.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include <gtest/gtest.h>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <zlib.h>

using namespace quill;
using quill::test::ScriptedDialogService;
namespace R = InformationFileResult;

namespace
{
    // The literal is split before the A because a hex escape takes in as many hex digits as
    // follow: joined up, \x9c and A would be read as the single escape \x9cA, which does not fit a
    // char.
    const juce::String cyrillicName (juce::CharPointer_UTF8 ("\xd0\xa1\xd1\x82\xd0\xb8\xd0\xbb\xd1\x8c \xe2\x80\x9c" "A\xe2\x80\x9d"));

    juce::File envelopeFixture (const char* name)  { return test::fixtureFolder ("envelope").getChildFile (name); }

    // Covers what a round trip could lose: an attribute outside ASCII, a number, a child element,
    // and text whose ampersand has to be escaped on writing and restored on reading.
    std::unique_ptr<juce::XmlElement> makeContent()
    {
        auto e = std::make_unique<juce::XmlElement> ("project");
        e->setAttribute ("name", cyrillicName);
        e->setAttribute ("layers", 3);
        auto* child = e->createNewChildElement ("filter");
        child->setAttribute ("id", 16);
        child->addTextElement ("some text & more");
        return e;
    }

    // The outer element of a file, parsed plainly.
    std::unique_ptr<juce::XmlElement> outerOf (const juce::File& f)
    {
        return juce::XmlDocument::parse (f);
    }

    // Builds the outer element by hand instead of calling writeInformationFile, so that a test can
    // pair a version with a block of a different layout. A failed write is reported but the file
    // is still returned, so the read that follows fails as well.
    juce::File writeOuter (const juce::File& folder, const juce::String& name, const juce::String& version,
                           const juce::MemoryBlock& block, int size)
    {
        juce::XmlElement outer ("Information");
        outer.setAttribute ("file", "test");
        outer.setAttribute ("size", size);
        outer.setAttribute ("version", version);
        outer.setAttribute ("data", encodeMemoryBlockText (block));
        auto f = folder.getChildFile (name);
        EXPECT_TRUE (outer.writeTo (f));
        return f;
    }

    // The deflate stream zlib makes at its default level, for comparison.
    juce::MemoryBlock zlibCompress (const void* data, size_t size)
    {
        // length goes in as the room available, for which compressBound gives an upper limit, and
        // comes back from compress2 as the real stream length. The block is then cut to that,
        // since callers use its size as the length of the stream.
        uLongf length = compressBound ((uLong) size);
        juce::MemoryBlock out (length);
        EXPECT_EQ (compress2 (static_cast<Bytef*> (out.getData()), &length, static_cast<const Bytef*> (data), (uLong) size,
                              Z_DEFAULT_COMPRESSION), Z_OK);
        out.setSize (length);
        return out;
    }
}

TEST (InformationFile, WriteAndReadBackWithNonAsciiText)
{
    auto folder = test::makeTempFolder ("env");
    const auto path = folder.getChildFile ("a.prj").getFullPathName();
    auto content = makeContent();

    // ASSERT rather than EXPECT here and on the pointers below: the later lines dereference what
    // these steps produce.
    ASSERT_EQ (writeInformationFile (path, content.get(), InformationFileKind::project), R::ok);

    auto outer = outerOf (juce::File (path));
    ASSERT_NE (outer, nullptr);
    EXPECT_EQ (outer->getTagName(), "Information");
    // Attributes are checked by position as well as by name, because their order is part of the
    // layout.
    ASSERT_EQ (outer->getNumAttributes(), 4);
    EXPECT_EQ (outer->getAttributeName (0), "file");
    EXPECT_EQ (outer->getAttributeName (1), "size");
    EXPECT_EQ (outer->getAttributeName (2), "version");
    EXPECT_EQ (outer->getAttributeName (3), "data");
    EXPECT_EQ (outer->getStringAttribute ("file"), "Marvek Quillmont project file");
    EXPECT_EQ (outer->getStringAttribute ("version"), "3.0.4990");
    EXPECT_EQ (outer->getNumChildElements(), 0);

    // The text has to be made with the same format as the writer uses, or the byte count would
    // differ. The size attribute counts UTF-8 bytes before compression and leaves out the closing
    // zero.
    const auto innerText = content->toString (getFileTextFormat());
    EXPECT_EQ (outer->getIntAttribute ("size"), (int) innerText.getNumBytesAsUTF8());
    EXPECT_FALSE (juce::File (path).loadFileAsString().contains ("layers"));   // enciphered

    // The same file is read back three ways, as an element, as a document and from its text
    // already in memory. The false passed to isEquivalentTo means that attribute order counts too.
    std::unique_ptr<juce::XmlElement> back;
    ASSERT_EQ (readInformationElement (path, back, true), R::ok);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (content.get(), false));
    EXPECT_EQ (back->getStringAttribute ("name"), cyrillicName);

    std::unique_ptr<juce::XmlDocument> doc;
    ASSERT_EQ (readInformationFile (path, doc, true), R::ok);
    auto root = doc->getDocumentElement();
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->isEquivalentTo (content.get(), false));

    std::unique_ptr<juce::XmlDocument> fromText;
    ASSERT_EQ (readInformationText (juce::File (path).loadFileAsString(), fromText), R::ok);
    EXPECT_TRUE (fromText->getDocumentElement()->isEquivalentTo (content.get(), false));
}

TEST (InformationFile, WrittenLayoutMatchesAnIndependentReader)
{
    // Blowfish from libcrypto, zlib from Python, the text form written out anew: every byte rule
    // of the layout (order of attributes, padding, default level, closing zero, size) is checked.
    const juce::File python ("/usr/bin/python3");
    if (! python.existsAsFile())
        GTEST_SKIP() << "no /usr/bin/python3";

    auto folder = test::makeTempFolder ("env");
    auto content = makeContent();

    // The padding elements pile up in the one content object, so the four files hold 0, 1, 8 and
    // 508 of them. The differing lengths exercise the block padding and a longer deflate stream.
    for (int extra : { 0, 1, 7, 500 })
    {
        for (int i = 0; i < extra; ++i)
            content->createNewChildElement ("pad")->setAttribute ("v", juce::String (i * 7919 % 1000));

        const auto file = folder.getChildFile ("ref" + juce::String (extra) + ".style");
        ASSERT_EQ (writeInformationFile (file.getFullPathName(), content.get(), InformationFileKind::style), R::ok);

        quill::platform::ChildProcess p;
        ASSERT_TRUE (p.start (juce::StringArray { python.getFullPathName(),
                                                  envelopeFixture ("check_envelope.py").getFullPathName(),
                                                  file.getFullPathName() },
                              quill::platform::ChildProcess::wantStdOut));
        // Output is drained before the wait, since a child that fills its pipe would block and not
        // exit. What the script prints is the inner XML it recovered, compared below once the exit
        // code is known to be 0.
        const auto inner = p.readAllProcessOutput();
        ASSERT_TRUE (p.waitForProcessToFinish (30000));
        // Exit code 3 is the script's way of saying that it found no Blowfish to use, which skips
        // the test. Another nonzero code is a failure of the layout check.
        const auto code = p.getExitCode();
        if (code == 3)
            GTEST_SKIP() << "no libcrypto Blowfish";
        ASSERT_EQ (code, 0u) << file.getFullPathName();
        EXPECT_EQ (inner, content->toString (getFileTextFormat())) << extra;
    }
}

TEST (InformationFile, ReadsFixturesOfEveryLayout)
{
    // Made by tests/data/envelope/make_fixtures.py with the independent reference.
    for (auto* name : { "compressed.prj", "filler-layout.style", "bare-layout.preset", "bare-noversion.xml" })
    {
        // The fixtures differ in layout but hold the same document, so one set of expectations
        // serves them all. The file name is streamed into each check to tell which one failed.
        std::unique_ptr<juce::XmlElement> e;
        ASSERT_EQ (readInformationElement (envelopeFixture (name).getFullPathName(), e, true), R::ok) << name;
        ASSERT_NE (e, nullptr) << name;
        EXPECT_EQ (e->getTagName(), "project") << name;
        EXPECT_EQ (e->getStringAttribute ("name"), cyrillicName) << name;
        EXPECT_EQ (e->getIntAttribute ("layers"), 3) << name;
    }

    // A root without "data" (here an empty one) is the document itself, attributes and all.
    std::unique_ptr<juce::XmlElement> plain;
    ASSERT_EQ (readInformationElement (envelopeFixture ("plain.xml").getFullPathName(), plain, true), R::ok);
    EXPECT_EQ (plain->getTagName(), "Project");
    EXPECT_EQ (plain->getStringAttribute ("Name"), "plain");
    EXPECT_EQ (plain->getNumChildElements(), 1);
}

// Reads every version with every layout, 11 times 3 combinations, and expects exactly one layout
// per version to succeed. This shows that the reader goes by the version alone and does not try
// the other layouts when the first one fails.
TEST (InformationFile, VersionChoosesTheLayout)
{
    auto folder = test::makeTempFolder ("ver");
    auto cipher = createEnvelopeCipher();
    const juce::String inner ("<?xml version=\"1.0\"?><doc value=\"layout test\"/>");
    const int size = (int) inner.getNumBytesAsUTF8();

    // The position in this array is the number used as Case::layout below, so the order must not
    // change without the table.
    const juce::MemoryBlock layouts[] = {
        encipherText (*cipher, inner, 10, true),    // compressed
        encipherText (*cipher, inner, 10, false),   // filler
        encipherText (*cipher, inner, 0, false),    // bare
    };

    struct Case { const char* version; int layout; };
    // The expected layouts fit a comparison of versions as text, not number by number. 0.9.3 sorts
    // after 0.9.2189 and is compressed, 0.9.2 falls between 0.9.1848 and 0.9.2189 and has filler,
    // and 0.10.0 sorts before 0.9.1848 and is bare. The pairs 2188/2189 and 1847/1848 pin the two
    // borders.
    const Case cases[] = {
        { "3.0.4990", 0 }, { "0.9.2189", 0 }, { "0.9.3", 0 }, { "1", 0 },
        { "0.9.2188", 1 }, { "0.9.2", 1 }, { "0.9.1848", 1 },
        { "0.9.1847", 2 }, { "0.10.0", 2 }, { "", 2 }, { "0.9", 2 },
    };

    for (auto& c : cases)
    {
        for (int layout = 0; layout < 3; ++layout)
        {
            // The same file is overwritten on each pass, so only the version and the block change
            // between reads.
            const auto f = writeOuter (folder, "v.prj", c.version, layouts[layout], size);
            std::unique_ptr<juce::XmlElement> e;
            const int result = readInformationElement (f.getFullPathName(), e, true);

            if (layout == c.layout)
            {
                ASSERT_EQ (result, R::ok) << c.version;
                ASSERT_NE (e, nullptr) << c.version;
                EXPECT_EQ (e->getStringAttribute ("value"), "layout test") << c.version;
            }
            else
            {
                // A block read under the wrong layout must end as a format error and must not pass
                // on garbled text as a document.
                EXPECT_EQ (result, R::parseError) << c.version << " read layout " << layout;
            }
        }
    }
}

TEST (InformationFile, PaddingAndCompressionOfBlocks)
{
    // Find texts whose zlib stream is 8k long and 8k + 3 long: they gain 8 and 5 zero bytes.
    std::map<int, int> found;   // remainder -> text length
    // Stops once all eight remainders have turned up, or at 399 characters. The letters come from
    // a fixed formula, so a run is repeatable, and they vary enough for the stream length to move
    // through different remainders.
    for (int n = 1; n < 400 && found.size() < 8; ++n)
    {
        juce::String text;
        for (int i = 0; i < n; ++i)
            text << juce::String::charToString ((juce::juce_wchar) ('a' + (i * 31 + i / 7) % 26));

        // The + 1 takes in the string's terminating zero, which is part of the compressed data.
        // Without it the reference stream would differ from the block checked below.
        const auto reference = zlibCompress (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        const int remainder = (int) (reference.getSize() % 8);
        if (found.count (remainder))
            continue;
        found[remainder] = n;

        const auto block = compressTextToBlock (text);
        const size_t c = reference.getSize();
        // Padding is added even when the stream already fills whole blocks: 16 bytes become 24,
        // and so do 19. Rounding up to the next multiple of 8 would wrongly leave 16 as it is.
        ASSERT_EQ (block.getSize(), (c / 8) * 8 + 8) << n;
        EXPECT_EQ (memcmp (block.getData(), reference.getData(), c), 0) << n;   // zlib's default level
        for (size_t i = c; i < block.getSize(); ++i)
            EXPECT_EQ (static_cast<const juce::uint8*> (block.getData())[i], 0) << n;

        // The zero bytes after the stream do no harm, because a deflate stream marks its own end.
        // The length passed is that of the text without its closing zero.
        EXPECT_EQ (decompressBlockToText (block, (int) text.getNumBytesAsUTF8()), text);
    }

    // Guards the search itself: if no text had given a whole-block stream, the case most likely to
    // go wrong would have been left out unnoticed.
    EXPECT_TRUE (found.count (0)) << "no text with a stream of whole blocks";
    EXPECT_TRUE (found.count (3));

    // Empty text gives an empty block, not a padded stream of nothing, and an empty block reads
    // back as empty text.
    EXPECT_TRUE (compressTextToBlock ({}).isEmpty());
    EXPECT_EQ (decompressBlockToText ({}, 10), "");

    const auto block = compressTextToBlock ("hello world");
    EXPECT_EQ (decompressBlockToText (block, 5), "hello");          // at most length bytes
    EXPECT_EQ (decompressBlockToText (block, -1), "");              // a hostile peer's length
    EXPECT_EQ (decompressBlockToText (block, 2147483647), "");
    EXPECT_EQ (decompressBlockToText (block, 1000), "hello world");

    juce::MemoryBlock junk ("not a zlib stream at all", 24);
    EXPECT_EQ (decompressBlockToText (junk, 100), "");

    auto cipher = createEnvelopeCipher();
    EXPECT_TRUE (encipherText (*cipher, {}, 10, true).isEmpty());
    EXPECT_EQ (decipherText (*cipher, {}, 10, true, 100), "");
    // 12 bytes are one and a half cipher blocks, so nothing is deciphered.
    EXPECT_EQ (decipherText (*cipher, juce::MemoryBlock (12, true), 10, true, 100), "");   // not whole blocks
    EXPECT_EQ (decipherText (*cipher, encipherText (*cipher, "abc", 10, true), 10, true, -1), "");
    EXPECT_EQ (decipherText (*cipher, encipherText (*cipher, "abc", 10, true), 10, true, 3), "abc");
    // With a size of 0 the inflated data is cut at 0 + 16 bytes. The 10 filler bytes come out of
    // that, which leaves 6 characters, abcdef. In the line above, a size of 3 leaves room for all
    // of abc.
    EXPECT_EQ (decipherText (*cipher, encipherText (*cipher, "abcdefghijklmnop", 10, true), 10, true, 0), "abcdef");
    // Without compression the size has no say: 0 still gives the whole text, both with filler and
    // without.
    EXPECT_EQ (decipherText (*cipher, encipherText (*cipher, "abc", 10, false), 10, false, 0), "abc");
    EXPECT_EQ (decipherText (*cipher, encipherText (*cipher, "abc", 0, false), 0, false, 0), "abc");
    EXPECT_EQ (decipherText (*cipher, juce::MemoryBlock (10, true), 10, false, 0), "");
}

TEST (InformationFile, BlowfishIsThePublishedCipherInTwoWordForm)
{
    // Published test vectors (big-endian halves): zero key and block; a 64-bit key of ones.
    struct Vector { juce::uint8 key[8]; juce::uint32 left, right, outLeft, outRight; };
    const Vector vectors[] = {
        { { 0, 0, 0, 0, 0, 0, 0, 0 }, 0, 0, 0x4EF99745, 0x6198DD78 },
        { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A },
        { { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF }, 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096 },
    };

    for (auto& v : vectors)
    {
        // The key goes in as bytes but the block as two 32-bit words, so no byte order comes into
        // play for the block. encrypt works in place, which is why decrypt can take the same l and
        // r and must bring back the input.
        juce::BlowFish bf (v.key, 8);
        auto l = v.left, r = v.right;
        bf.encrypt (l, r);
        EXPECT_EQ (l, v.outLeft);
        EXPECT_EQ (r, v.outRight);
        bf.decrypt (l, r);
        EXPECT_EQ (l, v.left);
        EXPECT_EQ (r, v.right);
    }
}

TEST (InformationFile, ResultCodes)
{
    // Declared before the scope that refers to it, so that it is destroyed after it.
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    auto folder = test::makeTempFolder ("codes");
    auto content = makeContent();
    const auto missing = folder.getChildFile ("missing.prj").getFullPathName();

    // None of the writes may create this file, since the reads below rely on it being missing.
    EXPECT_EQ (writeInformationFile (missing, nullptr, "k"), R::nullArgument);
    EXPECT_EQ (writeInformationFile ({}, content.get(), "k"), R::emptyPath);
    EXPECT_EQ (writeInformationFile (folder.getFullPathName(), content.get(), "k"), R::failed);   // a folder
    EXPECT_EQ (writeInformationFile (folder.getChildFile ("no/such/dir/x.prj").getFullPathName(), content.get(), "k"), R::failed);

    {
        // One pointer serves all three reads because a failing read leaves it null. If one of them
        // filled it, the next would return nullArgument instead of its own code.
        std::unique_ptr<juce::XmlDocument> doc;
        EXPECT_EQ (readInformationFile ({}, doc, false), R::emptyPath);
        EXPECT_EQ (readInformationFile (missing, doc, false), R::doesNotExist);
        EXPECT_EQ (readInformationFile (folder.getFullPathName(), doc, false), R::doesNotExist);
        EXPECT_EQ (doc, nullptr);

        // The fixture is readable, so the code can only come from the pointer being filled
        // already.
        doc = std::make_unique<juce::XmlDocument> (juce::String ("<a/>"));
        EXPECT_EQ (readInformationFile (envelopeFixture ("compressed.prj").getFullPathName(), doc, false), R::nullArgument);
    }
    {
        std::unique_ptr<juce::XmlElement> e = std::make_unique<juce::XmlElement> ("kept");
        EXPECT_EQ (readInformationElement (missing, e, false), R::nullArgument);   // before looking at the file
        EXPECT_EQ (e->getTagName(), "kept");

        std::unique_ptr<juce::XmlElement> empty;
        EXPECT_EQ (readInformationElement ({}, empty, false), R::emptyPath);
        EXPECT_EQ (readInformationElement (folder.getFullPathName(), empty, false), R::doesNotExist);
    }
    {
        std::unique_ptr<juce::XmlDocument> doc;
        EXPECT_EQ (readInformationText ({}, doc), R::emptyPath);
        // The text reader answers failed where the file readers answer parseError for the same
        // kind of content.
        EXPECT_EQ (readInformationText ("this is not xml", doc), R::failed);
        EXPECT_EQ (readInformationText (envelopeFixture ("wrong-key.prj").loadFileAsString(), doc), R::failed);
        EXPECT_EQ (doc, nullptr);
        EXPECT_EQ (readInformationText ("<Style a='1'/>", doc), R::ok);
        EXPECT_EQ (doc->getDocumentElement()->getStringAttribute ("a"), "1");
        // doc still holds the document from the read above, so good text is refused here too.
        EXPECT_EQ (readInformationText ("<Style/>", doc), R::nullArgument);
    }

    EXPECT_TRUE (script.getCalls().empty());   // none of these shows anything
}

// The last argument of the readers is the quiet flag: false shows one message box as well as
// logging, true only logs. The result code is the same either way.
TEST (InformationFile, NotXmlShowsAndLogsTheFormatError)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    test::LogCapture log;

    const auto path = envelopeFixture ("garbage.prj").getFullPathName();

    std::unique_ptr<juce::XmlDocument> doc;
    EXPECT_EQ (readInformationFile (path, doc, false), R::parseError);
    EXPECT_EQ (doc, nullptr);

    ASSERT_EQ (script.getCalls().size(), 1u);
    const auto& call = script.getCalls()[0];
    EXPECT_EQ (call.kind, ScriptedDialogService::Kind::messageBox);
    EXPECT_EQ (call.icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (call.title, "Quillmont");
    EXPECT_TRUE (call.message.startsWith ("File format error: ")) << call.message;
    EXPECT_TRUE (log.contains ("error on " + path + ": File format error: ")) << log.getLines().joinIntoString ("\n");

    // Quiet: the same code and log line, no box.
    std::unique_ptr<juce::XmlElement> e;
    EXPECT_EQ (readInformationElement (path, e, true), R::parseError);
    EXPECT_EQ (script.getCalls().size(), 1u);
    // One line from each of the two reads, so a failure is not logged twice on its way up.
    EXPECT_EQ (log.getLines().size(), 2);
}

TEST (InformationFile, HostileAndDamagedFilesNeverCrash)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    test::LogCapture log;

    struct Case { const char* file; int expected; };
    const Case cases[] = {
        { "truncated.prj",            R::parseError },
        { "garbage.prj",              R::parseError },
        { "negative-size.prj",        R::parseError },
        { "zero-size.prj",            R::parseError },   // at most 6 bytes of text come through
        { "negative-length.prj",      R::parseError },
        { "absurd-length.prj",        R::parseError },
        { "no-full-stop.prj",         R::parseError },
        { "not-whole-blocks.prj",     R::parseError },
        { "damaged-zlib.prj",         R::parseError },
        { "wrong-key.prj",            R::parseError },
        { "inflates-beyond-size.prj", R::parseError },   // cut at size + 16 bytes, no huge buffer
        { "huge-size.prj",            R::parseError },   // a size past the 1 GiB limit is refused before inflating
    };

    for (auto& c : cases)
    {
        // A new pointer per file, so that the check for null speaks about this read and not an
        // earlier one.
        std::unique_ptr<juce::XmlElement> e;
        const auto path = envelopeFixture (c.file).getFullPathName();
        EXPECT_EQ (readInformationElement (path, e, true), c.expected) << c.file;
        EXPECT_EQ (e != nullptr, c.expected == R::ok) << c.file;

        if (c.expected != R::ok)
            EXPECT_TRUE (log.contains ("error on " + path + ": File format error: ")) << c.file;
    }

    EXPECT_TRUE (script.getCalls().empty());

    // The key never reaches the log.
    for (auto& line : log.getLines())
        EXPECT_FALSE (line.contains ("6A1F3C9E")) << line;
}

// Texts the class library's parser hangs on, overruns, overflows the stack with, or reads as a cut
// document: all are refused as format errors before it sees them.
TEST (InformationFile, MalformedAndCutDocumentsAreFormatErrors)
{
    test::LogCapture log;
    auto folder = test::makeTempFolder ("malformed");
    auto cipher = createEnvelopeCipher();

    // The inner document without an XML declaration, so that a small "size" cuts it into
    // something that still starts like an element.
    const juce::String inner ("<project name=\"n\"><filter id=\"1\"/></project>");
    const auto data = encodeMemoryBlockText (encipherText (*cipher, inner, 10, true));
    // Only the size attribute varies between the envelopes made here. The version and the
    // enciphered data stay the same, so a failure can be put down to the size.
    auto envelope = [&] (const juce::String& sizeAttribute)
    {
        return "<Information file=\"x\" " + sizeAttribute + " version=\"3.0.4990\" data=\"" + data + "\"/>";
    };

    // 30,000 opening and closing tags make 210,000 bytes of well-formed XML, so depth is the only
    // thing wrong with it. It is tried both as a plain file and inside an envelope with a correct
    // size, since the two texts are parsed at different stages.
    std::string deep;
    for (int i = 0; i < 30000; ++i) deep += "<a>";
    for (int i = 0; i < 30000; ++i) deep += "</a>";
    const auto deepData = encodeMemoryBlockText (encipherText (*cipher, juce::String (deep), 10, true));

    const auto whole = envelope ("size=\"" + juce::String ((int) inner.getNumBytesAsUTF8()) + "\"");

    struct Case { const char* name; juce::String text; };
    // The backslash in the first text keeps two question marks and a bracket from being read as a
    // trigraph. With size 0 at most 6 characters of the inner text come through, <proje, which
    // still looks like the start of an element. The last case ends before the data attribute, so
    // the outer element itself is never closed.
    const Case cases[] = {
        { "hangs the class library", "<?\?><p e=\"\"><?\?>2" },
        { "30,000 levels deep",      juce::String (deep) },
        { "30,000 levels inside",    "<Information file=\"x\" size=\"" + juce::String ((int) deep.size()) + "\" version=\"3.0.4990\" data=\"" + deepData + "\"/>" },
        { "size 0",                  envelope ("size=\"0\"") },
        { "size absent",             envelope ({}) },
        { "size not a number",       envelope ("size=\"many\"") },
        { "size cuts the root name", envelope ("size=\"5\"") },
        { "cut after the version",   whole.upToFirstOccurrenceOf (" data=", false, false) },
    };

    // The whole envelope reads, so the cases above fail only for what they change.
    std::unique_ptr<juce::XmlDocument> good;
    ASSERT_EQ (readInformationText (whole, good), R::ok);

    for (auto& c : cases)
    {
        auto file = folder.getChildFile ("case.prj");
        ASSERT_TRUE (file.replaceWithText (c.text));

        std::unique_ptr<juce::XmlElement> e;
        EXPECT_EQ (readInformationElement (file.getFullPathName(), e, true), R::parseError) << c.name;
        EXPECT_EQ (e, nullptr) << c.name;

        // doc is passed to two readers in turn, which works only because the first leaves it null
        // on failure.
        std::unique_ptr<juce::XmlDocument> doc;
        EXPECT_EQ (readInformationFile (file.getFullPathName(), doc, true), R::parseError) << c.name;
        EXPECT_EQ (readInformationText (c.text, doc), R::failed) << c.name;
    }

    // Invalid UTF-8 in the file is refused as it is read, not turned into text.
    auto invalid = folder.getChildFile ("invalid.prj");
    // 0xC3 opens a two-byte sequence, but 0x28 is a plain bracket and not a continuation byte. The
    // size less one keeps the literal's terminating zero out of the file.
    const char bytes[] = "<project name=\"\xc3\x28\"/>";
    ASSERT_TRUE (invalid.replaceWithData (bytes, sizeof (bytes) - 1));
    std::unique_ptr<juce::XmlElement> e;
    EXPECT_EQ (readInformationElement (invalid.getFullPathName(), e, true), R::parseError);
    EXPECT_TRUE (log.contains ("not valid UTF-8")) << log.getLines().joinIntoString ("\n");
}

TEST (InformationFile, FailedSaveKeepsThePreviousFile)
{
    auto folder = test::makeTempFolder ("keep");
    const auto path = folder.getChildFile ("project.prj").getFullPathName();

    auto small = makeContent();
    ASSERT_EQ (writeInformationFile (path, small.get(), InformationFileKind::project), R::ok);
    const auto before = juce::File (path).loadFileAsString();

    // A large document of random text that the file-size limit below cannot take.
    juce::XmlElement big ("project");
    // A fixed seed keeps the run repeatable. 2000 random 64-bit values carry about 16,000 bytes
    // that deflate cannot shrink away, well past the 4096 allowed below.
    juce::Random random (42);
    for (int i = 0; i < 2000; ++i)
        big.createNewChildElement ("n")->setAttribute ("v", juce::String::toHexString (random.nextInt64()));

    // Passing the file-size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call returns an error instead, and that is the failure the save
    // has to handle.
    struct rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const int result = writeInformationFile (path, &big, InformationFileKind::project);

    // Limit and handler are restored before the result is checked, because the limit holds for
    // every file the process writes, including a redirected test report.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (result, R::failed);
    EXPECT_EQ (juce::File (path).loadFileAsString(), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);   // no temporary file left behind

    std::unique_ptr<juce::XmlElement> e;
    ASSERT_EQ (readInformationElement (path, e, true), R::ok);
    EXPECT_TRUE (e->isEquivalentTo (small.get(), false));
}

// Shows that the key is looked up on each call and not kept from the first one: the change and the
// removal both take effect on the very next write or read.
TEST (InformationFile, KeyComesFromTheSettings)
{
    auto* store = createAppProperties();
    ASSERT_NE (store, nullptr);

    auto folder = test::makeTempFolder ("key");
    const auto path = folder.getChildFile ("k.prj").getFullPathName();
    auto content = makeContent();

    AppSettings::set (informationKeySetting, "11111111-2222-3333-4444-555555555555");
    ASSERT_EQ (writeInformationFile (path, content.get(), InformationFileKind::preset), R::ok);

    std::unique_ptr<juce::XmlElement> sameKey;
    EXPECT_EQ (readInformationElement (path, sameKey, true), R::ok);

    // The file on disk is unchanged, so the parse error that follows comes from the key alone.
    AppSettings::remove (informationKeySetting);   // back to the built-in key
    std::unique_ptr<juce::XmlElement> otherKey;
    EXPECT_EQ (readInformationElement (path, otherKey, true), R::parseError);

    // The shipped fixtures are readable with the built-in key.
    std::unique_ptr<juce::XmlElement> shipped;
    EXPECT_EQ (readInformationElement (envelopeFixture ("compressed.prj").getFullPathName(), shipped, true), R::ok);

    destroyAppProperties();
}

TEST (MemoryBlockText, MatchesTheClassLibraryAndRefusesHostileLengths)
{
    juce::Random random (7);

    // A character carries 6 bits, so 3 bytes fill 4 characters exactly. The sizes 0 to 8 cover
    // each remainder of that division, and the larger ones the neighbourhood of 32 and longer
    // runs.
    for (int size : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 31, 32, 33, 1000, 4097 })
    {
        juce::MemoryBlock block ((size_t) size);
        for (int i = 0; i < size; ++i)
            static_cast<juce::uint8*> (block.getData())[i] = (juce::uint8) random.nextInt (256);

        // The text is compared with the library's own and then decoded by both sides, so either
        // one can read what the other wrote.
        const auto text = encodeMemoryBlockText (block);
        EXPECT_EQ (text, block.toBase64Encoding()) << size;

        juce::MemoryBlock back;
        ASSERT_TRUE (decodeMemoryBlockText (text, back)) << size;
        EXPECT_EQ (back, block) << size;

        juce::MemoryBlock juceBack;
        juceBack.fromBase64Encoding (text);
        EXPECT_EQ (juceBack, block) << size;
    }

    // Characters are read as the class library reads them: line breaks skipped, others as zero bits.
    juce::MemoryBlock a, b;
    // The number before the full stop counts bytes, so 3 asks for 24 bits or four characters. The
    // line break takes up no place among them, while the comma further down does.
    ASSERT_TRUE (decodeMemoryBlockText ("3.AB\ncD", a));
    b.fromBase64Encoding ("3.AB\ncD");
    EXPECT_EQ (a, b);
    ASSERT_TRUE (decodeMemoryBlockText ("3.A,cD", a));
    b.fromBase64Encoding ("3.A,cD");
    EXPECT_EQ (a, b);

    juce::MemoryBlock r;
    // The count has to start at the first character, be a plain number that fits, and be covered
    // by what follows. 100 bytes need 800 bits, or 134 characters, and only 4 are given. A refused
    // text must also leave the target block empty.
    for (auto* bad : { "", ".AAAA", "AAAA", "-5.AAAA", "99999999999.AB", "100.AAAA", "5", " 3.AAAA" })
    {
        EXPECT_FALSE (decodeMemoryBlockText (bad, r)) << bad;
        EXPECT_TRUE (r.isEmpty()) << bad;
    }
    // A count of zero is valid, so the return value, and not an empty block, tells success from
    // failure.
    EXPECT_TRUE (decodeMemoryBlockText ("0.", r));
    EXPECT_TRUE (r.isEmpty());
}

TEST (InformationFile, CallsRunSideBySide)
{
    // Every call builds its own cipher and streams: several threads at once, no shared state.
    auto folder = test::makeTempFolder ("threads");
    // Atomic because the threads add to it at the same time. The result is checked once, after
    // they have all been joined.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;

    // t is captured by value, since the loop goes on changing it while the threads run. Each
    // thread keeps to its own file, so they compete only for what the functions might share.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
        {
            for (int k = 0; k < 10; ++k)
            {
                // Thread and round are written into the document, so data from another thread or
                // an older round would show up in the read below.
                juce::XmlElement e ("style");
                e.setAttribute ("thread", t);
                e.setAttribute ("round", k);
                const auto path = folder.getChildFile ("t" + juce::String (t) + ".style").getFullPathName();

                if (writeInformationFile (path, &e, InformationFileKind::style) != R::ok)
                    ++failures;

                std::unique_ptr<juce::XmlElement> back;
                if (readInformationElement (path, back, true) != R::ok || back == nullptr
                    || back->getIntAttribute ("thread") != t || back->getIntAttribute ("round") != k)
                    ++failures;

                std::unique_ptr<juce::XmlDocument> fromText;
                if (readInformationText (juce::File (path).loadFileAsString(), fromText) != R::ok)
                    ++failures;
            }
        });

    // The threads use failures and folder by reference, so they must finish before either goes
    // away. Destroying a thread that has not been joined would also end the program.
    for (auto& th : threads)
        th.join();

    EXPECT_EQ (failures.load(), 0);
}
