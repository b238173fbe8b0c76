// The brush catalogue's descriptions: a brush's or family's XML (display name, category key) and
// the category's ("brushcategory_<key>.xml": identifier, display name), read while the catalogue
// files the brushes of a Brushes folder of this process's own. The input is the description, a
// NUL byte, then the category file, which stands under the key "fuzz".
#include "fuzz/FuzzSupport.h"
#include "brushes/library/BrushCatalog.h"
#include "io/SafeFileWriter.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace quill;
    const auto* bytes = reinterpret_cast<const char*> (data);
    const auto* split = static_cast<const char*> (std::memchr (bytes, 0, size));
    const size_t first = split != nullptr ? (size_t) (split - bytes) : size;
    const size_t rest = split != nullptr ? size - first - 1 : 0;

    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("quillmont-fuzz-" + juce::String ((int) getpid()) + "-brushes");
    folder.deleteRecursively();
    folder.getChildFile ("sub").createDirectory();

    // An algorithmic brush, a scanned family with two tips and its demonstration; each reads the
    // description, the family through its own, and both the category file.
    for (auto* name : { "ink.myb", "brush_Chalk-01.png", "brush_Chalk-02.png", "brush_Chalk-demo.png", "brush_Ink.png" })
        SafeFileWriter::writeText (folder.getChildFile (name), "x");
    for (auto* name : { "ink.xml", "brushfamily_Chalk.xml", "sub/brush_Ink.xml" })
        SafeFileWriter::writeFile (folder.getChildFile (name), bytes, first);
    SafeFileWriter::writeFile (folder.getChildFile ("brushcategory_fuzz.xml"), bytes + (split != nullptr ? first + 1 : size), rest);

    auto* catalog = BrushCatalog::getInstance();
    catalog->clear();
    catalog->setBrushesFolder (folder);
    catalog->setMyPaintBrushSetFolder (folder.getChildFile ("no-set"));
    catalog->load();

    for (const int type : { (int) BrushCatalogEntry::algorithmic, (int) BrushCatalogEntry::scanned, (int) BrushCatalogEntry::family })
    {
        juce::ReferenceCountedArray<BrushCatalog::Category> categories;
        catalog->getCategoriesContaining (type, categories);
        for (auto* c : categories)
        {
            juce::ReferenceCountedArray<BrushCatalogEntry> entries;
            catalog->collectBrushes (type, c->name, entries);
        }
    }
    juce::String brush, categoryId, familyId;
    catalog->getFamilyFirstBrushAndCategory ("Chalk", brush, categoryId);
    catalog->findFamilyAndCategoryOfBrush ("brush_Chalk-01", familyId, categoryId);
    catalog->clear();
    return 0;
}
