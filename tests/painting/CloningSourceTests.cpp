#include "painting/CloningSourceLocation.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (CloningSourceLocation, XmlAndStreamFormsRoundTrip)
{
    juce::XmlElement bare ("owner");
    CloningSourceLocation missing (3.0f, 4.0f, 7);
    missing.loadFromXml (bare);
    EXPECT_TRUE (missing.transform.isIdentity());
    EXPECT_EQ (missing.mode, 0);

    CloningSourceLocation location;
    location.transform = juce::AffineTransform::rotation (0.3f).scaled (1.5f).translated (10.25f, -3.5f);
    location.mode = 2;

    juce::XmlElement owner ("owner");
    location.saveToXml (owner);
    EXPECT_NE (owner.getChildByName ("cloningsource"), nullptr);
    EXPECT_EQ (owner.getIntAttribute ("cloningsourcemode"), 2);
    CloningSourceLocation fromXml;
    fromXml.loadFromXml (owner);
    EXPECT_TRUE (fromXml == location);

    juce::MemoryOutputStream out;
    location.writeToStream (out);
    ASSERT_EQ (out.getDataSize(), 28u);
    CloningSourceLocation fromStream;
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    fromStream.readFromStream (in);
    juce::MemoryOutputStream again;
    fromStream.writeToStream (again);
    EXPECT_EQ (again.getMemoryBlock(), out.getMemoryBlock());

    float first;
    std::memcpy (&first, out.getData(), 4);
    EXPECT_EQ (first, location.transform.mat00) << "mat00 leads, little-endian";
}
