/*
 * Checks that a cloning source location survives a trip through XML and through a byte stream, and
 * that CloningSourceObject shares one held location with its caller. The first test compares
 * loaded values and re-written bytes. The second moves the object and watches the change arrive in
 * the location it was given first.
 */
#include "painting/CloningSourceLocation.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (CloningSourceLocation, XmlAndStreamFormsRoundTrip)
{
    // Loading from an element without cloning data has to overwrite the constructor's 3, 4 and 7
    // with the identity and 0, not leave them standing.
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
    // Six matrix floats and the mode, four bytes each, make 28.
    ASSERT_EQ (out.getDataSize(), 28u);
    CloningSourceLocation fromStream;
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    fromStream.readFromStream (in);
    // Writing the loaded copy again and comparing bytes catches any field lost or reordered
    // between reading and writing.
    juce::MemoryOutputStream again;
    fromStream.writeToStream (again);
    EXPECT_EQ (again.getMemoryBlock(), out.getMemoryBlock());

    float first;
    std::memcpy (&first, out.getData(), 4);
    EXPECT_EQ (first, location.transform.mat00) << "mat00 leads, little-endian";
}

#include "painting/CloningSourceObject.h"

TEST (CloningSourceObject, HoldsTheFirstLocationAndFollowsMoves)
{
    CloningSourceObject object;
    EXPECT_EQ (object.getName(), "cloningsource");

    CloningSourceLocation::Ptr first (new CloningSourceLocation (1.0f, 2.0f, 1));
    CloningSourceLocation::Ptr second (new CloningSourceLocation (5.0f, 6.0f, 2));

    auto& watching = object;
    watching.setLocation (first.get());
    EXPECT_EQ (watching.getTransform(), first->transform);

    // A second location is copied by value into the held one, so second itself stays unchanged by
    // the later setTransform.
    watching.setLocation (second.get());
    EXPECT_EQ (watching.getLocation(), first.get()) << "the first object stays held";
    EXPECT_EQ (first->transform, juce::AffineTransform::translation (5.0f, 6.0f));
    EXPECT_EQ (first->mode, 2);

    watching.setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (first->transform, juce::AffineTransform::scale (2.0f)) << "moving the object moves the location";
    EXPECT_EQ (second->transform, juce::AffineTransform::translation (5.0f, 6.0f));

    auto* display = new XImage (2, 2, true);
    auto* source = new XImage (4, 4, true);
    watching.setSourceImage (display, source);
    EXPECT_EQ (watching.getImage(), display);
    EXPECT_EQ (watching.getCloningSourceData(), source);
    watching.setSourceImage (new XImage (2, 2, true), new XImage (4, 4, true));   // the previous ones go
}
