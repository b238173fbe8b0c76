#!/usr/bin/env python3
"""Writes the seed corpora of the style-package, brush-catalogue, brush-states and stock-reply fuzz
targets (tests/data/fuzz/stylepackage, brushcatalog, brushstates, stockreply): small packages made
with make_package.py from the suite's own style and preset files, and hand-written texts."""

import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "..", "data")
sys.path.insert(0, here)
import make_package  # noqa: E402


def write(folder, name, content):
    os.makedirs(os.path.join(data, "fuzz", folder), exist_ok=True)
    with open(os.path.join(data, "fuzz", folder, name), "wb") as f:
        f.write(content.encode() if isinstance(content, str) else content)


def packages():
    style = os.path.join(data, "filters", "invert.style")
    preset = os.path.join(data, "envelope", "bare-layout.preset")
    with tempfile.TemporaryDirectory() as scratch:
        texture = os.path.join(scratch, "paper.png")
        with open(texture, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + b"paper" * 20)
        brush = os.path.join(scratch, "round.brush")
        make_package.main(["", brush, "round/", "round/brush_Round-01.png=" + texture, "round/brush_Round-02.png=" + texture])

        seeds = {
            "style-texture-brush.stylez": ["invert.style=" + style, "paper.png=" + texture, "round.brush=" + brush],
            "folders.stylez": ["Inks.style/", "Inks.style/invert.style=" + style, "papers/", "papers/paper.png=" + texture],
            "preset.stylez": ["invert.style=" + style, "layout.preset=" + preset],
            "brush-only.stylez": ["round.brush=" + brush],
            "textures-only.stylez": ["paper.png=" + texture],
            "refused-entries.stylez": ["invert.style=" + style, "../escaped.txt=" + texture, "link:inside.png=/etc/hostname"],
            "empty-entries.stylez": ["a.style=", "b.brush=", "c.preset=", "d.png="],
        }
        for name, specs in seeds.items():
            out = os.path.join(scratch, name)
            make_package.main(["", out] + specs)
            with open(out, "rb") as f:
                write("stylepackage", name, f.read())


def catalogue():
    write("brushcatalog", "brush-and-category.xml",
          "<brush>\n  <displayname>Basic pen</displayname>\n  <category>fuzz</category>\n</brush>\n\0"
          "<brushcategory>\n  <displayname>Basic</displayname>\n  <name>basic</name>\n</brushcategory>\n")
    write("brushcatalog", "no-category-file.xml",
          "<brush><displayname>Pen</displayname><category>elsewhere</category></brush>")
    write("brushcatalog", "empty-parts.xml", "<brush><category>fuzz</category></brush>\0<brushcategory/>")


def states():
    write("brushstates", "states.properties",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
          "  <VALUE name=\"Chalk.state\" val=\"4\"/>\n  <VALUE name=\"brush_Chalk-02.png.active\" val=\"0\"/>\n"
          "  <VALUE name=\"Wash.state\" val=\"2\"/>\n  <VALUE name=\"brush_Ink.png.active\" val=\"1\"/>\n</PROPERTIES>\n")
    write("brushstates", "empty.properties", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n")
    write("brushstates", "nested-value.properties",
          "<PROPERTIES><VALUE name=\"Chalk.state\"><PROPERTIES><VALUE name=\"x\" val=\"1\"/></PROPERTIES></VALUE></PROPERTIES>")


def member(name, value):
    return "<member><name>%s</name><value>%s</value></member>" % (name, value)


def response(*members):
    return ("<?xml version=\"1.0\"?>\n<methodResponse><params><param><value><struct>%s</struct></value></param></params>"
            "</methodResponse>\n" % "".join(members))


def replies():
    write("stockreply", "login.xml", response(member("session_id", "<string>abc123</string>")))
    licences = "<array><data><value><struct>%s%s</struct></value></data></array>" % (
        member("name", "<string>M</string>"), member("price", "<int>3</int>"))
    result = "<struct>%s</struct>" % "".join([
        member("id", "<int>42</int>"), member("title", "<string>Ink</string>"),
        member("creator_name", "<string>Someone</string>"), member("creator_id", "<int>7</int>"),
        member("thumbnail_url", "<string>https://127.0.0.1/t.png</string>"), member("thumbnail_width", "<int>110</int>"),
        member("thumbnail_height", "<i4>80</i4>"), member("media_type_id", "<int>1</int>"), member("licenses", licences)])
    write("stockreply", "search.xml", response(member("nb_results", "<int>1</int>"), member("0", result)))
    write("stockreply", "media.xml", response(member("url", "<string>https://127.0.0.1/bought.jpg</string>")))
    write("stockreply", "comp.xml", response(member("url", "<string>https://127.0.0.1/comp.svg</string>"),
                                             member("width", "<int>64</int>"), member("height", "<int>32</int>")))
    write("stockreply", "media-data.xml", response(
        member("thumbnail_url", "<string>http://127.0.0.1/t.png</string>"), member("thumbnail_width", "<int>110</int>"),
        member("title", "<string>Ink</string>"), member("keywords", "<string>ink, paper</string>"),
        member("licenses", licences), member("nb_views", "<double>12.5</double>")))
    write("stockreply", "user-data.xml", response(
        member("id", "<int>9</int>"), member("language_id", "<int>2</int>"), member("language_name", "<string>English</string>"),
        member("nb_credits", "<double>10</double>"), member("currency_symbol", "<string>$</string>"),
        member("has_subscription", "<boolean>1</boolean>"), member("firstname", "<string>A</string>")))
    write("stockreply", "fault.xml",
          "<?xml version=\"1.0\"?>\n<methodResponse><fault><value><struct>%s%s</struct></value></fault></methodResponse>\n"
          % (member("faultCode", "<int>100</int>"), member("faultString", "<string>Invalid session</string>")))
    write("stockreply", "value-without-type.xml", response(member("session_id", ""), member("url", "plain")))


if __name__ == "__main__":
    packages()
    catalogue()
    states()
    replies()
