// Runs the page engine over pages for a profile-guided build
// (scripts/pgo-profile.sh): every page is read and written back, round after
// round. A page the engine refuses still counts: its error path is part of
// what the engine does.
//   PageTrainer <rounds> <page file or folder>...

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "QuietHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Drawing;

// Loads all pages into memory first, so that the rounds repeat engine work and not disk access.
// main gathers the files into Page records, sets Application, and then sends each page through
// ReadAndWrite, which builds a tree from the bytes and writes it to a buffer that is thrown away.
// The first round counts and reports refusals; later rounds are silent. The exit code is 2 for bad
// arguments, 1 when no page was loaded and 0 otherwise, even if pages were refused.
struct Page {
    std::string name;
    StringBuffer path;
    std::vector<uint8_t> bytes;
};

bool IsPageFile(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    // Matches these two spellings only, not mixed case. The test applies to files found in
    // folders; a file named on the command line is taken whatever its extension.
    return extension == ".vemx" || extension == ".VEMX";
}

void AddPage(const std::filesystem::path& path, std::vector<Page>& pages)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened is left out and the others go on.
    if (!file)
        return;
    Page page;
    page.name = path.string();
    page.path = StringBuffer(std::filesystem::absolute(path).u16string());
    page.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    pages.push_back(std::move(page));
}

// false: the engine refused the page (why goes to reason).
bool ReadAndWrite(const Page& page, std::string& reason)
{
    try {
        auto root = MakeObject<ProjectRootElement>();
        XmlProjectReader reader(page.bytes, page.path, root.Get());
        reader.ReadProject(page.path);
        auto buffer = MakeObject<WriteBuffer>();
        auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
        XmlProjectWriter writer(encoder.Get(), page.path);
        writer.WriteXmlDeclaration();
        writer.WriteObject(root.Get());
        writer.Flush();
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, which leads to the usage message below.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc < 3 || rounds <= 0) {
        std::fprintf(stderr, "usage: PageTrainer <rounds> <page file or folder>...\n");
        return 2;
    }
    std::vector<Page> pages;
    for (int index = 2; index < argc; ++index) {
        const std::filesystem::path path(argv[index]);
        if (!std::filesystem::is_directory(path)) {
            AddPage(path, pages);
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file() && IsPageFile(entry.path()))
                files.push_back(entry.path());
        // Folders are listed in no fixed order; sorting makes each run handle their pages in the
        // same order.
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            AddPage(file, pages);
    }
    if (pages.empty()) {
        std::fprintf(stderr, "PageTrainer: no page files found\n");
        return 1;
    }
    // Must be in place before the first page is read. Application keeps only the address, hence
    // the static.
    static Bench::QuietHost host;
    Application = &host;
    std::size_t refused = 0;
    std::string reason;
    for (const Page& page : pages)
        if (!ReadAndWrite(page, reason)) {
            ++refused;
            std::fprintf(stderr, "PageTrainer: refused %s: %s\n", page.name.c_str(), reason.c_str());
        }
    // Starts at 1 because the reporting round above was the first: with 3 rounds this loop runs
    // twice. Refusals are not counted again, so the total is per page.
    for (int round = 1; round < rounds; ++round)
        for (const Page& page : pages)
            ReadAndWrite(page, reason);
    std::printf("PageTrainer: %zu pages, %zu refused, %d rounds\n", pages.size(), refused, rounds);
    return 0;
}
