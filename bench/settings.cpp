/*
 * Reads the argument list once from left to right and fills an Invocation as it goes. Options with
 * a value fetch it through one lambda, which also records the pair in passed_on, so the list for
 * the second run grows alongside the settings. A repeated option overwrites the earlier setting,
 * and both copies stay in passed_on in their order. An unknown option ends the process through
 * Usage.
 */
#include "bench/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ashveil::bench {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Usage() {
  std::fputs(
      "usage: run-bench [--rounds N] [--warm-up N] [--cold-rounds N]\n"
      "                 [--wine-rounds N] [--wine-warm-up N] [--settle-ms N]\n"
      "                 [--no-windows] [--no-linux] [--launcher PATH]\n"
      "                 [--compare PATH] [--windows-launcher PATH.exe]\n"
      "                 [--windows-compare PATH.exe] [--raw FILE.csv]\n"
      "                 [--frames DIR]\n",
      stderr);
  std::exit(2);
}

}  // namespace

Invocation ParseCommandLine(int argc, char* argv[]) {
  Invocation invocation;
  Settings& settings = invocation.settings;
  std::string& raw_path = invocation.raw_path;
  std::vector<std::string>& passed_on = invocation.passed_on;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // The options that name a file or folder, made absolute, so that the
    // re-executed benchmark finds them from any folder.
    const auto path_option = [&](const std::string& name) -> std::string* {
      if (name == "--launcher") return &settings.launcher;
      if (name == "--compare") return &settings.compared_launcher;
      if (name == "--windows-launcher") return &settings.windows_launcher;
      if (name == "--windows-compare")
        return &settings.windows_compared_launcher;
      if (name == "--frames") return &settings.frames_dir;
      if (name == "--raw") return &raw_path;
      return nullptr;
    };
    // Takes the next argument even if it starts with dashes, and moves i onto it, so that the
    // loop's own ++i lands on the next option. Each call consumes an argument, so a branch must
    // call it just once.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      passed_on.push_back(option);
      passed_on.push_back(argv[i + 1]);
      return argv[++i];
    };
    // atoi gives 0 for text without a leading number, and the callers then clamp: "--rounds abc"
    // becomes max(1, 0) = 1. passed_on keeps the text as typed.
    auto number = [&]() { return std::atoi(value().c_str()); };
    if (option == "--rounds") {
      settings.rounds = std::max(1, number());
    } else if (option == "--warm-up") {
      settings.warm_up = std::max(0, number());
    } else if (option == "--cold-rounds") {
      settings.cold_rounds = std::max(0, number());
    } else if (option == "--wine-rounds") {
      settings.wine_rounds = std::max(1, number());
    } else if (option == "--wine-warm-up") {
      settings.wine_warm_up = std::max(0, number());
    } else if (option == "--settle-ms") {
      settings.settle = std::max(0, number()) * kMillisecond;
    } else if (std::string* path = path_option(option)) {
      *path = fs::absolute(value()).string();
      // value() has just pushed the path as typed; its absolute form replaces that last entry.
      passed_on.back() = *path;
    } else if (option == "--no-windows") {
      settings.windows = false;
      passed_on.push_back(option);
    } else if (option == "--no-linux") {
      settings.linux_rows = false;
      passed_on.push_back(option);
    } else if (option == "--on-display") {
      invocation.on_display = true;
    } else {
      Usage();
    }
  }
  return invocation;
}

}  // namespace ashveil::bench
