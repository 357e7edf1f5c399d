// Runs a fuzz target's LLVMFuzzerTestOneInput once over every file of the
// folders given, so that the committed corpus is an ordinary regression test
// in every build, GCC's included, with no fuzzing time spent. A target that
// finds a fault aborts, which fails the test; the file being run is named
// first so the failing input is known.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in),
                  std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t inputs = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(argv[i], error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file()) files.push_back(it->path());
    }
    if (error) {
      std::fprintf(stderr, "cannot read the folder %s: %s\n", argv[i],
                   error.message().c_str());
      return 1;
    }
    // An empty folder would make a passing run that tested nothing.
    if (files.empty()) {
      std::fprintf(stderr, "the folder %s holds no inputs\n", argv[i]);
      return 1;
    }
    // In name order, so that every run goes the same way.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string contents;
      if (!ReadFile(file, contents)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
      }
      std::fprintf(stderr, "running %s\n", file.c_str());
      LLVMFuzzerTestOneInput(
          reinterpret_cast<const std::uint8_t*>(contents.data()),
          contents.size());
      ++inputs;
    }
  }
  std::printf("ran %zu inputs\n", inputs);
  return 0;
}
