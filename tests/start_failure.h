#ifndef ASHVEIL_TESTS_START_FAILURE_H_
#define ASHVEIL_TESTS_START_FAILURE_H_

// What a click on "Play Ashveil" meets when the engine's file is broken,
// and what the player is then told on each system: one table for every
// test that starts the engine for real and reads the message (the platform
// tests on both systems, the real window under X and under Wine), so that
// the builds' messages cannot drift apart. Each message names the tool and
// the full path it tried, gives the system's reason and one thing to do.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime_error.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"
#include "tests/named_cases.h"

namespace ashveil {

// What lies at distr/eduke32.exe when the button is clicked. The button
// was enabled for a working engine; the file is broken after the start.
enum class BrokenTool {
  kMissing,         // Removed.
  kPlainFile,       // A few words of text, not marked as executable.
  kMarkedTextFile,  // The same text, marked as executable.
  kFolder,          // A folder bearing the engine's name.
  kLinkLoop,        // A symbolic link to itself.
  kWindowsProgram,  // A file that begins with "MZ", and no wine on PATH.
  kDanglingLink,    // A symbolic link to eduke32.exe.old beside it, not there.
  // A shell script marked as executable, on a file system mounted noexec:
  // the platform test mounts one of its own for it (see MountNoexec).
  kOnNoexecMount,
  // The PE header of a 32-bit (i386) Windows program, started with the
  // system's wine on PATH on Linux. The test machines' Wine has no 32-bit
  // part: Debian's wine and wine64 without wine32, as `apt install wine`
  // leaves it.
  kThirtyTwoBitWindowsProgram,
  // Only on Windows, where the Windows tests set them up around the engine,
  // which stays whole (tests/windows/wine_test_support.h):
  kHeldOpen,  // Held open by another program that shares it with no one.
  kTooDeep,   // In a game folder so deep that its path is kTooDeepPathLength
              // long.
};

// The length of the engine's path in a game folder too deep for Windows to
// start a program from, in UTF-16 code units.
inline constexpr std::size_t kTooDeepPathLength = 300;

struct StartFailureCase : NamedCase {
  BrokenTool tool;
  // The whole message on each system, or null where the case does not
  // arise there. "{path}" stands for the full path of the engine's file,
  // "{system}" for the system's own words for the error named beside it
  // (strerror on Linux; FormatMessage on Windows, inserts filled with the
  // path and without its final full stop).
  int linux_errno;
  const char* linux_message;
  unsigned long windows_error;
  const char* windows_message;
  // Whether the Linux tests start the case with the system's wine on PATH
  // (/usr/bin) instead of a PATH that holds none.
  bool with_system_wine = false;
};

// Windows' error numbers, spelt out: this header is read on both systems.
inline constexpr unsigned long kWindowsFileNotFound =
    2;  // ERROR_FILE_NOT_FOUND
inline constexpr unsigned long kWindowsInvalidHandle =
    6;  // ERROR_INVALID_HANDLE
inline constexpr unsigned long kWindowsSharingViolation =
    32;  // ERROR_SHARING_VIOLATION
inline constexpr unsigned long kWindowsBadExeFormat =
    193;  // ERROR_BAD_EXE_FORMAT

inline const std::vector<StartFailureCase>& StartFailureCases() {
  static const std::vector<StartFailureCase> cases = {
      {"Missing", BrokenTool::kMissing, 2 /* ENOENT */,
       "Could not start the game engine \"{path}\": the file is not there ({system}).\n\n"
       "Restore the game's files, for example by installing the game again.",
       kWindowsFileNotFound,
       "Could not start the game engine \"{path}\": the file is not there ({system}).\n\n"
       "Restore the game's files, for example by installing the game again."},
      {"PlainFile", BrokenTool::kPlainFile, 13 /* EACCES */,
       "Could not start the game engine \"{path}\": the file is not marked as executable "
       "({system}).\n\n"
       "To mark it as a program, run this in a terminal:\n"
       "chmod +x '{path}'",
       kWindowsBadExeFormat,
       "Could not start the game engine \"{path}\": the file is not a program Windows can run "
       "({system}).\n\n"
       "It may be damaged or made for another system. Restore the game's files, for example "
       "by installing the game again."},
      // Windows marks nothing as executable: this is the plain file there.
      {"MarkedTextFile", BrokenTool::kMarkedTextFile, 8 /* ENOEXEC */,
       "Could not start the game engine \"{path}\": the file is not a program this system can "
       "run ({system}).\n\n"
       "It may be damaged or made for another system. Restore the game's files, for example "
       "by installing the game again.",
       0, nullptr},
      // Wine answers a folder with "invalid handle", Windows with "access
      // denied"; either way the launcher sees the folder for what it is.
      {"Folder", BrokenTool::kFolder, 13 /* EACCES */,
       "Could not start the game engine \"{path}\": it is a folder, not a program ({system}).\n\n"
       "Restore the game's files, for example by installing the game again.",
       kWindowsInvalidHandle,
       "Could not start the game engine \"{path}\": it is a folder, not a program ({system}).\n\n"
       "Restore the game's files, for example by installing the game again."},
      {"LinkLoop", BrokenTool::kLinkLoop, 40 /* ELOOP */,
       "Could not start the game engine \"{path}\": {system}.\n\n"
       "Restore the game's files, for example by installing the game again.",
       0, nullptr},
      {"WindowsProgramWithoutWine", BrokenTool::kWindowsProgram, 0,
       "Could not start the game engine \"{path}\": it is a Windows program, and Wine is not "
       "installed.\n\n"
       "Install Wine (Debian, Ubuntu: sudo apt install wine).",
       0, nullptr},
      // `ls` shows the link; the message names where it leads, in full.
      {"DanglingLink", BrokenTool::kDanglingLink, 2 /* ENOENT */,
       "Could not start the game engine \"{path}\": it is a link to {path}.old, which is not "
       "there ({system}).\n\n"
       "Restore the game's files, for example by installing the game again.",
       0, nullptr},
      // The kernel refuses every program there, marked or not: chmod +x
      // would change nothing.
      {"OnNoexecMount", BrokenTool::kOnNoexecMount, 13 /* EACCES */,
       "Could not start the game engine \"{path}\": the place it lies in lets no program run: "
       "its drive is mounted with the noexec option ({system}).\n\n"
       "Move the game into a folder of your own, such as your home folder, and start it from "
       "there, or mount its drive without the noexec option.",
       0, nullptr},
      // Nothing is started: Wine would run nothing and end with success,
      // and the player would never learn why. The Windows exe under the
      // same Wine finds no 32-bit kernel32.dll in C:\windows\syswow64.
      {"ThirtyTwoBitWindowsProgramWithoutWine32",
       BrokenTool::kThirtyTwoBitWindowsProgram, 0,
       "Could not start the game engine \"{path}\": it is a 32-bit Windows program, and the "
       "Wine installed lacks the 32-bit part that runs those, wine32.\n\n"
       "Install wine32 (Debian, Ubuntu: sudo dpkg --add-architecture i386 && sudo apt update "
       "&& sudo apt install wine32:i386).",
       0,
       "Could not start the game engine \"{path}\": it is a 32-bit program, and this system "
       "lacks the 32-bit part that runs those: there is no kernel32.dll in its 32-bit system "
       "folder.\n\n"
       "Under Wine, install its 32-bit part, wine32 (Debian, Ubuntu: sudo dpkg "
       "--add-architecture i386 && sudo apt update && sudo apt install wine32:i386). On "
       "Windows, install its 32-bit support, the WoW64 feature.",
       /*with_system_wine=*/true},
      // A virus scanner checking the new engine, or an unpacker still
      // writing it.
      {"HeldOpenByAnotherProgram", BrokenTool::kHeldOpen, 0, nullptr,
       kWindowsSharingViolation,
       "Could not start the game engine \"{path}\": another program holds the file open "
       "({system}).\n\n"
       "Close the other program, or wait until it is done with the file (a virus scanner or an "
       "unpacker can hold it for a while), then try again."},
      // Detection finds the engine there; the launcher says why it cannot
      // start it before Windows is asked.
      {"GameFolderTooDeep", BrokenTool::kTooDeep, 0, nullptr, 0,
       "Could not start the game engine \"{path}\": the path is too long for Windows to start a "
       "program from (300 characters, at most 259).\n\n"
       "Move the game to a folder with a shorter path, such as C:\\Games\\Ashveil."},
  };
  return cases;
}

// The cases that arise on one system: whose message for it is not null.
inline std::vector<StartFailureCase> StartFailureCasesWith(
    const char* StartFailureCase::*message) {
  std::vector<StartFailureCase> cases;
  for (const StartFailureCase& c : StartFailureCases()) {
    if (c.*message != nullptr) cases.push_back(c);
  }
  return cases;
}

// The start of a 32-bit Windows program, as far as the launcher reads it:
// the DOS header, whose e_lfanew (0x3C) leads to "PE\0\0" at 0x80 and the
// COFF header's Machine, 0x14C (i386), then zeros. No system runs it; the
// launcher refuses it before any would try.
inline std::string ThirtyTwoBitWindowsProgram() {
  std::string bytes(512, '\0');
  bytes.replace(0, 2, "MZ");
  bytes[0x3C] = '\x80';
  bytes.replace(0x80, 6, std::string("PE\0\0\x4c\x01", 6));
  return bytes;
}

// Puts `tool` at `path`, in place of whatever lies there; leaves the
// engine at `path` as it is for the kinds the Windows tests set up.
inline void BreakTool(BrokenTool tool, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  if (tool == BrokenTool::kHeldOpen || tool == BrokenTool::kTooDeep) return;
  fs::remove_all(path);
  const auto write = [&path](const char* text, fs::perms permissions) {
    std::ofstream(path) << text;
    fs::permissions(path, permissions);
  };
  switch (tool) {
    case BrokenTool::kMissing:
      break;
    case BrokenTool::kPlainFile:
      write("not a program\n", fs::perms::owner_read | fs::perms::owner_write);
      break;
    case BrokenTool::kMarkedTextFile:
      // No "#!" line: no interpreter takes it either.
      write("not a program\n", fs::perms::owner_all);
      break;
    case BrokenTool::kFolder:
      fs::create_directory(path);
      break;
    case BrokenTool::kLinkLoop:
      fs::create_symlink(path.filename(), path);
      break;
    case BrokenTool::kWindowsProgram:
      std::ofstream(path, std::ios::binary) << "MZ" << std::string(64, '\0');
      break;
    case BrokenTool::kDanglingLink:
      fs::create_symlink(path.filename().string() + ".old", path);
      break;
    case BrokenTool::kOnNoexecMount:
      write("#!/bin/sh\nexit 0\n", fs::perms::owner_all);
      break;
    case BrokenTool::kThirtyTwoBitWindowsProgram:
      std::ofstream(path, std::ios::binary) << ThirtyTwoBitWindowsProgram();
      break;
    case BrokenTool::kHeldOpen:
    case BrokenTool::kTooDeep:
      break;
  }
}

// `message` with "{path}" and "{system}" put in.
inline std::string FilledIn(std::string message, const std::string& path,
                            const std::string& system) {
  for (const auto& [mark, text] :
       {std::pair<std::string, std::string>{"{path}", path},
        {"{system}", system}}) {
    for (std::size_t at = message.find(mark); at != std::string::npos;
         at = message.find(mark, at + text.size())) {
      message.replace(at, mark.size(), text);
    }
  }
  return message;
}

// Starts `start` for real and returns what the player would be told about
// it, or "started" when the start worked.
inline std::string StartFailure(const ToolCommand& start) {
  try {
    StartProcess(start);
  } catch (const RuntimeError& error) {
    return error.what();
  }
  return "started";
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_START_FAILURE_H_
