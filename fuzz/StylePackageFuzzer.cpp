// Style packages (".stylez", ZIP archives) as the style commands install them: the entry names
// and links, the unpack, the inner ".brush" archives, the styles and presets they hold, and the
// brushes and textures written to their folders. Every input starts from an empty database,
// styles folder and package folders of this process's own.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SilentDialogs.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "ui/stylebrowser/StyleCommands.h"

namespace
{
    juce::File scratch (const char* name)
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("quillmont-fuzz-" + juce::String ((int) getpid()) + "-" + name);
    }

    void emptyFolder (const juce::File& folder)
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService scope { dialogs };
    quill::StyleCommands::setPackageFolders ({ scratch ("Brushes"), scratch ("Textures"), scratch ("unpack") });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace quill;
    const auto places = StyleCommands::getPackageFolders();
    for (auto& folder : { places.brushes, places.textures, places.temporary, StyleDBLoader::getStylesFolder() })
        emptyFolder (folder);

    StyleDB::deleteInstance();
    auto* db = StyleDB::getInstance();
    auto* user = db->addCategory (nullptr, "User", nullptr);
    auto* myStyles = db->addCategory (user, "My Styles", nullptr);

    const auto package = fuzz::writeInput (data, size, ".stylez");
    juce::Array<CategoryTreeItem*> touched;
    CategoryTreeItem* category = nullptr;
    juce::StringArray report;
    StyleCommands::installStylePackage (package, myStyles, touched, &category, &report);
    StyleCommands::installStylePackage (package, nullptr, touched, nullptr, nullptr);   // into "User", with the report box

    StyleDB::deleteInstance();
    return 0;
}
