// The field model: sizes, bytes and notifications of the field kinds, skipping and deferred lengths.
#include "PsdTestSupport.h"
#include "psd/PSDContext.h"
#include "psd/PSDFileBlock.h"

using namespace quill;

namespace
{
    // Writes the field through a context of its own, so nothing carries over between calls. The
    // bytes are copied out because the stream's memory goes away on return.
    std::vector<uint8_t> written (PSDField& field, bool bigEndian = true)
    {
        juce::MemoryOutputStream out;
        PSDWriteContext context (out);
        context.convertByteOrder = bigEndian;
        field.write (out, context);
        auto* p = static_cast<const uint8_t*> (out.getData());
        return { p, p + out.getDataSize() };
    }

    // Reads the field and checks that it used up the input exactly, so a field that skips its
    // padding or reads too far fails here. The context keeps its default byte order, which has to
    // match big-endian input.
    template <typename Field>
    void readBack (Field& field, const std::vector<uint8_t>& bytes)
    {
        // The stream refers to the caller's bytes without copying them, so they must outlive the
        // read.
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        PSDReadContext context (in);
        field.read (in, context);
        EXPECT_EQ (in.getPosition(), (juce::int64) bytes.size()) << field.getName();
    }
}

TEST (PSDFields, PascalStringsOccupyWholeUnits)
{
    // The count byte covers the text only; zeros then fill the whole field, count included, up to
    // a multiple of the unit. "ab" takes 1 + 2 bytes and grows to 4 under either unit, while "abc"
    // already fills 4. Characters are stored as one Latin-1 byte each, so the accented text counts
    // 3, not its 5 UTF-8 bytes.
    struct Case { juce::String text; int unit; std::vector<uint8_t> bytes; };
    const juce::String latin1 = juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9");   // "été"
    const Case cases[] = {
        { "ab", 2, { 2, 'a', 'b', 0 } },
        { "ab", 4, { 2, 'a', 'b', 0 } },
        { "", 2, { 0, 0 } },
        { "", 4, { 0, 0, 0, 0 } },
        { "abc", 4, { 3, 'a', 'b', 'c' } },
        { latin1, 2, { 3, 0xe9, 't', 0xe9 } },
        { juce::CharPointer_UTF8 ("\xe2\x82\xac" "1"), 2, { 2, '?', '1', 0 } },   // beyond Latin-1: '?'
    };

    for (auto& c : cases)
    {
        PSDFieldPascalString field ("name", c.unit);
        field.setValue (c.text);
        auto bytes = written (field);
        EXPECT_EQ (bytes, c.bytes) << c.text << " unit " << c.unit;
        EXPECT_EQ (field.getSize(), (juce::int64) bytes.size());

        // The unit isn't stored in the bytes, so the reader must be given the same one to step
        // over the padding.
        PSDFieldPascalString back ("name", c.unit);
        readBack (back, bytes);

        // A replaced character can't be recovered, so cases with '?' in their expected bytes skip
        // the comparison of the text.
        if (std::find (c.bytes.begin(), c.bytes.end(), '?') == c.bytes.end())
            EXPECT_EQ (back.getValue(), c.text);
    }
}

TEST (PSDFields, LongPascalStringIsCutTo255)
{
    // The count is a single byte, hence the limit. 1 + 255 is 256, a multiple of both units, so no
    // padding follows.
    for (int unit : { 2, 4 })
    {
        PSDFieldPascalString field ("name", unit);
        field.setValue (juce::String::repeatedString ("x", 300));
        auto bytes = written (field);
        EXPECT_EQ (bytes[0], 255);
        EXPECT_EQ (bytes.size(), 256u);
        EXPECT_EQ (field.getSize(), 256);
        EXPECT_EQ (field.getValue().length(), 255);
    }
}

TEST (PSDFields, VariableLengthPadFlag)
{
    const uint8_t five[] = { 1, 2, 3, 4, 5 };

    for (bool pad : { true, false })
    {
        PSDFieldVariableLength field ("data", pad);
        field.setBytes (five, 5);
        auto bytes = written (field);
        EXPECT_EQ (bytes.size(), pad ? 6u : 5u);
        EXPECT_EQ (field.getSize(), pad ? 6 : 5);

        PSDFieldVariableLength back ("data", pad);
        // The data carries no length of its own, so the count must be set before reading. With
        // padding on, the read takes in the pad byte as well and the count grows from 5 to 6.
        back.setCount (5);
        readBack (back, bytes);
        EXPECT_EQ (back.getCount(), pad ? 6 : 5);
        EXPECT_EQ (std::memcmp (back.getData(), five, 5), 0);
    }
}

TEST (PSDFields, IntegersAreBigEndianWithConversionOn)
{
    PSDFieldUnSignedInt16 u16 ("u16", 0xfedc);
    EXPECT_EQ (written (u16), (std::vector<uint8_t> { 0xfe, 0xdc }));
    EXPECT_EQ (written (u16, false), (std::vector<uint8_t> { 0xdc, 0xfe }));
    PSDFieldUnSignedInt16 back ("u16");
    readBack (back, written (u16));
    EXPECT_EQ (back.getValue(), 0xfedc);

    PSDFieldSignedInt32 s32 ("s32");
    s32.setValue (-2);
    EXPECT_EQ (written (s32), (std::vector<uint8_t> { 0xff, 0xff, 0xff, 0xfe }));
    PSDFieldSignedInt32 backSigned ("s32");
    readBack (backSigned, written (s32));
    EXPECT_EQ (backSigned.getValue(), -2);
}

TEST (PSDFields, SkipReadsNothingForZeroOrLess)
{
    const uint8_t bytes[20] = {};

    // A count of zero or less must leave the position at 0; a positive one moves it by exactly
    // that much.
    for (juce::int64 count : { 0, -1, -100, 3, 12 })
    {
        juce::MemoryInputStream in (bytes, sizeof (bytes), false);
        PSDReadContext context (in);
        skipBytes (context, count);
        EXPECT_EQ (in.getPosition(), juce::jmax<juce::int64> (0, count));
    }

    juce::MemoryInputStream in (bytes, sizeof (bytes), false);
    PSDReadContext context (in);
    // 21 is one more than the stream holds, and the skip must throw instead of stopping at the
    // end.
    EXPECT_THROW (skipBytes (context, 21), PSDFileBlockBoundaryValidatedException);
}

TEST (PSDFields, SeekbackRegisteredTwiceIsWrittenOnceAndRestoresThePosition)
{
    PSDFileBlock block ("block");
    auto* length = block.createField<PSDFieldInt32> ("length");
    block.createField<PSDFieldUnSignedInt16> ("a", (juce::uint16) 7);
    block.createField<PSDFieldUnSignedInt16> ("b", (juce::uint16) 9);

    juce::MemoryOutputStream out;
    PSDWriteContext context (out);
    IPSDFileBlockDataProvider::Ptr provider = new FileBlockDataProvider (block);
    // The last argument is the field whose size is taken off: the block has 4 + 2 + 2 bytes, less
    // 4 for the length itself, giving 4.
    context.addSeekbackField (0, *length, provider, length);   // the block's size without the length
    // Taken alone, this registration would store 8. The expected 4 shows that the first one
    // stands.
    context.addSeekbackField (0, *length, provider, nullptr);
    EXPECT_EQ (context.getNumSeekbackFields(), 1);

    block.write (out, context);
    // A byte after the block shows that writing the length back neither overwrites later data nor
    // leaves the stream at the length field.
    out.writeByte (0x55);
    auto end = out.getPosition();
    // Comes after the block is written, when the length's place in the stream already exists and
    // can be filled in.
    context.writeBackAll();

    EXPECT_EQ (out.getPosition(), end);
    auto* p = static_cast<const uint8_t*> (out.getData());
    EXPECT_EQ (std::vector<uint8_t> (p, p + out.getDataSize()),
               (std::vector<uint8_t> { 0, 0, 0, 4, 0, 7, 0, 9, 0x55 }));
}

TEST (PSDFields, ListenersSeeEveryReadAndWriteInOrder)
{
    // Marks the start of an operation with "<" and its end with ">", so nesting shows in the order
    // of events. It is declared before the block, and so outlives the fields that hold its
    // address.
    struct Recorder : PSDFieldListener
    {
        juce::StringArray events;
        void beforeFieldRead (PSDField& f, PSDReadContext&) override   { events.add ("<r " + f.getName()); }
        void fieldRead (PSDField& f, PSDReadContext&) override         { events.add ("r> " + f.getName()); }
        void beforeFieldWrite (PSDField& f, PSDWriteContext&) override { events.add ("<w " + f.getName()); }
        void fieldWritten (PSDField& f, PSDWriteContext&) override     { events.add ("w> " + f.getName()); }
    } recorder;

    PSDFileBlock block ("block");
    auto* a = block.createField<PSDByteField> ("a");
    auto* b = block.createField<PSDByteField> ("b");
    block.addListener (&recorder);
    a->addListener (&recorder);
    b->addListener (&recorder);
    // An excluded field is neither written nor reported, though its listener stays attached.
    // Reading must pass over it too, since the one byte written belongs to a.
    b->setIncluded (false);

    auto bytes = written (block);
    EXPECT_EQ (bytes.size(), 1u);
    // The block's own events enclose those of its fields.
    EXPECT_EQ (recorder.events.joinIntoString (","), "<w block,<w a,w> a,w> block");

    recorder.events.clear();
    readBack (block, bytes);
    EXPECT_EQ (recorder.events.joinIntoString (","), "<r block,<r a,r> a,r> block");
}
