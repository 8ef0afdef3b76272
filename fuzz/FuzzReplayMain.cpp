// Replays saved inputs through a fuzz target without libFuzzer, so the normal build and CTest
// run every corpus and reproducer file: `<target> <file or folder>...`. A folder is read
// recursively; hidden files are skipped. A crash ends the replay with the input's name printed
// last; a missing folder or no input at all fails, so a wrong path is never a silent pass.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void replay(const fs::path& file) {
    std::printf("replaying %s\n", file.c_str());
    std::fflush(stdout);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool isHidden(const fs::path& file) { return file.filename().string().starts_with('.'); }

}  // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        if (fs::is_regular_file(path)) {
            replay(path);
            ++replayed;
            continue;
        }
        if (!fs::is_directory(path)) {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file() && !isHidden(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());  // the same order on every machine
        for (const fs::path& file : files) replay(file);
        replayed += files.size();
    }
    std::printf("%zu inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 2;
}
