// Turns the folders of resources/data into the program's table of embedded files.
//
//   quill_embed <data folder> <output .cpp>   writes the table source (only when it changed)
//   quill_embed --list <data folder>          prints "group<TAB>name<TAB>size" per entry, in table order
//   quill_embed --table <name> <data folder> <output .cpp>
//                                             the same table under another name: the function
//                                             quill::resources::<name>() and its own symbols, for a
//                                             second table linked beside the program's own
//
// Every sub-folder of the data folder is one group; groups come in the byte order of their folder
// names, and the files of a group (its sub-folders included) in the byte order of their paths inside
// it. Each entry is named by its bare file name, so names may repeat across groups: lookups take the
// first. Hidden files and folders (a leading ".") are left out.
//
// The bytes are pulled in by the assembler (.incbin), so large data costs no compile time. A hash of
// every file goes into the generated code itself, so that a compiler cache never reuses an object
// built from older bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    struct Item
    {
        int group;
        std::string name;
        fs::path path;
        std::uintmax_t size;
        std::uint64_t hash;
    };

    bool isHidden (const fs::path& p)
    {
        const auto n = p.filename().string();
        return n.empty() || n[0] == '.';
    }

    std::uint64_t hashFile (const fs::path& p)
    {
        std::ifstream in (p, std::ios::binary);
        std::uint64_t h = 1469598103934665603ull;
        char buffer[65536];

        while (in)
        {
            in.read (buffer, sizeof (buffer));
            for (std::streamsize i = 0; i < in.gcount(); ++i)
            {
                h ^= (unsigned char) buffer[i];
                h *= 1099511628211ull;
            }
        }

        return h;
    }

    void collectFiles (const fs::path& folder, std::vector<fs::path>& out)
    {
        std::vector<fs::path> children;
        for (auto& e : fs::directory_iterator (folder))
            if (! isHidden (e.path()))
                children.push_back (e.path());

        std::sort (children.begin(), children.end(),
                   [] (const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });

        for (auto& c : children)
        {
            if (fs::is_directory (fs::symlink_status (c)))
                collectFiles (c, out);
            else if (fs::is_regular_file (fs::symlink_status (c)))
                out.push_back (c);
        }
    }

    bool scan (const fs::path& dataFolder, std::vector<Item>& items)
    {
        if (! fs::is_directory (dataFolder))
        {
            std::cerr << "quill_embed: no such folder: " << dataFolder << "\n";
            return false;
        }

        std::vector<fs::path> groups;
        for (auto& e : fs::directory_iterator (dataFolder))
            if (! isHidden (e.path()) && fs::is_directory (fs::symlink_status (e.path())))
                groups.push_back (e.path());

        std::sort (groups.begin(), groups.end(),
                   [] (const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });

        for (size_t g = 0; g < groups.size(); ++g)
        {
            std::vector<fs::path> files;
            collectFiles (groups[g], files);

            for (auto& f : files)
            {
                const auto name = f.filename().string();

                if (name.find ('\\') != std::string::npos)
                {
                    std::cerr << "quill_embed: a resource name may not hold a backslash: " << f << "\n";
                    return false;
                }

                const auto size = fs::file_size (f);
                if (size > 0x7fffffffu)
                {
                    std::cerr << "quill_embed: file too large for the table: " << f << "\n";
                    return false;
                }

                items.push_back ({ (int) g, name, fs::absolute (f), size, hashFile (f) });
            }
        }

        return true;
    }

    // Escapes a text for a C++ string literal.
    std::string cppQuote (const std::string& s)
    {
        std::string r = "\"";
        for (unsigned char c : s)
        {
            if (c == '\\' || c == '"')
                r += '\\', r += (char) c;
            else if (c < 32 || c >= 127)
            {
                char buf[8];
                std::snprintf (buf, sizeof (buf), "\\%03o", c);
                r += buf;
            }
            else
                r += (char) c;
        }
        return r + "\"";
    }

    // A path inside an assembler string, which itself sits in a C++ string literal.
    std::string asmPath (const std::string& s)
    {
        std::string r;
        for (char c : s)
        {
            if (c == '\\' || c == '"')
                r += '\\';
            r += c;
        }
        return r;
    }

    std::string generate (const std::vector<Item>& items, const std::string& tableName)
    {
        // The program's own table keeps its historical symbol names.
        const std::string symbol = tableName == "getEmbeddedTable" ? "quill_resource_" : "quill_" + tableName + "_";

        std::ostringstream out;
        out << "// Generated by quill_embed from resources/data. Do not edit.\n"
               "#include \"resources/EmbeddedResourceTable.h\"\n\n";

        out << "__asm__ (\n"
               "    \".section .rodata.quill_resources,\\\"a\\\",@progbits\\n\"\n";

        for (size_t i = 0; i < items.size(); ++i)
        {
            out << "    \".balign 16\\n\"\n"
                << "    \".globl " << symbol << i << "\\n\"\n"
                << "    \".hidden " << symbol << i << "\\n\"\n"
                << "    \"" << symbol << i << ":\\n\"\n"
                << "    " << cppQuote (".incbin \"" + asmPath (items[i].path.string()) + "\"\n") << "\n"
                << "    \".byte 0\\n\"\n";
        }

        out << "    \".previous\\n\");\n\n";

        for (size_t i = 0; i < items.size(); ++i)
            out << "extern \"C\" const unsigned char " << symbol << i << "[];\n";

        out << "\nnamespace quill::resources\n{\n"
               "    namespace\n    {\n"
               "        // Size and FNV-1a hash of every file: ties the object code to the bytes it embeds.\n"
               "        [[maybe_unused]] const unsigned long long contentHashes[] = {\n";

        for (auto& item : items)
            out << "            " << item.size << "ull, 0x" << std::hex << item.hash << std::dec << "ull,\n";

        out << "            0 };\n\n"
               "        const EmbeddedEntry entries[] = {\n";

        for (size_t i = 0; i < items.size(); ++i)
            out << "            { " << symbol << i << ", " << items[i].size << ", "
                << cppQuote (items[i].name) << ", " << items[i].group << " },\n";

        if (items.empty())
            out << "            { nullptr, 0, \"\", 0 }\n";

        out << "        };\n    }\n\n"
               "    EmbeddedTable " << tableName << "() noexcept\n    {\n"
               "        return { entries, " << items.size() << " };\n    }\n}\n";

        return out.str();
    }
}

int main (int argc, char** argv)
{
    try
    {
        if (argc == 3 && std::string (argv[1]) == "--list")
        {
            std::vector<Item> items;
            if (! scan (argv[2], items))
                return 1;

            for (auto& item : items)
                std::cout << item.group << '\t' << item.name << '\t' << item.size << '\n';

            return 0;
        }

        std::string tableName = "getEmbeddedTable";

        if (argc == 5 && std::string (argv[1]) == "--table")
        {
            tableName = argv[2];
            argv += 2;
            argc -= 2;
        }

        if (argc != 3)
        {
            std::cerr << "usage: quill_embed [--table <name>] <data folder> <output.cpp> | quill_embed --list <data folder>\n";
            return 2;
        }

        std::vector<Item> items;
        if (! scan (argv[1], items))
            return 1;

        const auto text = generate (items, tableName);
        const fs::path output (argv[2]);

        // Leave an unchanged file alone, so nothing that depends on it is rebuilt.
        {
            std::ifstream old (output, std::ios::binary);
            if (old)
            {
                std::ostringstream existing;
                existing << old.rdbuf();
                if (existing.str() == text)
                    return 0;
            }
        }

        const auto temp = output.string() + ".tmp";
        {
            std::ofstream out (temp, std::ios::binary | std::ios::trunc);
            out << text;
            if (! out)
            {
                std::cerr << "quill_embed: cannot write " << temp << "\n";
                return 1;
            }
        }
        fs::rename (temp, output);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "quill_embed: " << e.what() << "\n";
        return 1;
    }
}
