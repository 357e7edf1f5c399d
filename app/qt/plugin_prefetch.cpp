#include "app/qt/plugin_prefetch.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace ashveil {

namespace {

// A file read with pread only: nothing is mapped into the process, so the
// thread that reads ahead never makes the kernel stop the main thread to
// update its page tables.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool Read(void* into, std::size_t size, std::uint64_t at) const {
    return descriptor_ >= 0 &&
           pread(descriptor_, into, size, static_cast<off_t>(at)) ==
               static_cast<ssize_t>(size);
  }

 private:
  int descriptor_;
};

// Bounds that no real library comes near; a larger count is a broken file.
constexpr std::size_t kMostSegments = 64;
constexpr std::size_t kMostDynamicBytes = 64 * 1024;
constexpr std::size_t kMostStringBytes = 1024 * 1024;

void ReadAhead(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_WILLNEED);
  close(descriptor);
}

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t length = std::strlen(end);
  return text.size() >= length &&
         text.compare(text.size() - length, length, end) == 0;
}

}  // namespace

std::vector<std::string> NeededLibraries(const std::string& path) {
  const ReadOnlyFile file(path);
  ElfW(Ehdr) header;
  if (!file.Read(&header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] !=
          (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      header.e_phnum > kMostSegments) {
    return {};
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.Read(segments.data(), segments.size() * sizeof(ElfW(Phdr)),
                 header.e_phoff)) {
    return {};
  }
  const ElfW(Phdr)* dynamic = nullptr;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
  }
  if (dynamic == nullptr || dynamic->p_filesz < sizeof(ElfW(Dyn)) ||
      dynamic->p_filesz > kMostDynamicBytes) {
    return {};
  }
  std::vector<ElfW(Dyn)> entries(dynamic->p_filesz / sizeof(ElfW(Dyn)));
  if (!file.Read(entries.data(), entries.size() * sizeof(ElfW(Dyn)),
                 dynamic->p_offset)) {
    return {};
  }
  ElfW(Addr) table_address = 0;
  std::size_t table_size = 0;
  std::vector<std::size_t> needed;
  for (const ElfW(Dyn) & entry : entries) {
    if (entry.d_tag == DT_NULL) break;
    if (entry.d_tag == DT_STRTAB) table_address = entry.d_un.d_ptr;
    if (entry.d_tag == DT_STRSZ) table_size = entry.d_un.d_val;
    if (entry.d_tag == DT_NEEDED) needed.push_back(entry.d_un.d_val);
  }
  if (table_size == 0 || table_size > kMostStringBytes) return {};
  // The string table is named by its address once loaded; the segment that
  // holds that address says where it lies in the file.
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD || table_address < segment.p_vaddr ||
        table_address - segment.p_vaddr >= segment.p_filesz) {
      continue;
    }
    std::string strings(table_size, '\0');
    if (!file.Read(strings.data(), table_size,
                   segment.p_offset + (table_address - segment.p_vaddr))) {
      return {};
    }
    std::vector<std::string> names;
    // Each name ends at its NUL, or at the end of the table, after which a
    // std::string always holds one.
    for (std::size_t offset : needed) {
      if (offset < table_size) names.emplace_back(strings.c_str() + offset);
    }
    return names;
  }
  return {};
}

void ForEachPluginFile(const PluginFiles& files,
                       const std::function<void(const std::string&)>& visit) {
  if (files.plugins.empty()) return;
  for (const char* kind :
       {"platforms", "platformthemes", "platforminputcontexts"}) {
    const std::string folder = files.plugins + "/" + kind;
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) continue;
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (EndsWith(name, ".so")) visit(folder + "/" + name);
    }
    closedir(entries);
  }
  if (!files.x11 || files.libraries.empty()) return;
  // The libraries are visited as they are found, each before those it
  // needs, so that the reading of one overlaps the finding of the next.
  std::set<std::string> seen = files.loaded;
  std::vector<std::string> pending = {files.plugins + "/platforms/libqxcb.so"};
  while (!pending.empty()) {
    const std::string path = pending.back();
    pending.pop_back();
    for (const std::string& name : NeededLibraries(path)) {
      if (!seen.insert(name).second) continue;
      const std::string library = files.libraries + "/" + name;
      visit(library);
      pending.push_back(library);
    }
  }
}

void ReadAheadPluginFiles(const PluginFiles& files) {
  ForEachPluginFile(files, ReadAhead);
}

}  // namespace ashveil
