// The real "Ashveil Launcher.exe" driven by a game controller under Wine.
// The controller is a stand-in XInput of our own (xinput_stand_in.cpp),
// put into the prefix's system folder for the test, which Wine takes for
// its own XInput through a DLL override; the test writes its buttons into
// shared memory. Copies of the stand-in beside the launcher, under both of
// XInput's names, must never be loaded: with the override, Wine would take
// a DLL from the launcher's folder if the launcher let it look there. The
// same holds for the accessibility library a screen reader makes the
// launcher load, so a copy named oleacc.dll lies beside it too.
#include <windows.h>
#include <xinput.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/form.h"
#include "app/win32/launcher_window.h"
#include "tests/windows/xinput_stand_in.h"
#include "wine_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;
using xinput_stand_in::Shared;

bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The shared memory the stand-in reads, made before the launcher starts.
class SharedController {
 public:
  SharedController() {
    mapping_ =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           sizeof(Shared), xinput_stand_in::kSharedMemoryName);
    EXPECT_NE(mapping_, nullptr) << SystemText(GetLastError());
    shared_ = static_cast<Shared*>(
        MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
    EXPECT_NE(shared_, nullptr) << SystemText(GetLastError());
    if (shared_ != nullptr) ZeroMemory(shared_, sizeof(Shared));
  }
  ~SharedController() {
    if (shared_ != nullptr) UnmapViewOfFile(shared_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  SharedController(const SharedController&) = delete;
  SharedController& operator=(const SharedController&) = delete;

  Shared& operator*() const { return *shared_; }
  Shared* operator->() const { return shared_; }

  std::vector<std::wstring> Loads() const {
    std::vector<std::wstring> loads;
    for (LONG i = 0; i < shared_->loads && i < xinput_stand_in::kMaxLoads;
         ++i) {
      loads.push_back(Lower(shared_->loaded_from[i]));
    }
    return loads;
  }

  // Sets the buttons held and returns once the launcher has read them.
  void Hold(WORD buttons, SHORT thumb_lx = 0, SHORT thumb_ly = 0) {
    InterlockedExchange(&shared_->buttons, buttons);
    InterlockedExchange(&shared_->thumb_lx, thumb_lx);
    InterlockedExchange(&shared_->thumb_ly, thumb_ly);
    WaitForRead();
  }
  void Tap(WORD button) {
    Hold(button);
    Hold(0);
  }
  // Waits until the launcher reads the controller after this call: the
  // read's count goes up before the stand-in looks at the buttons.
  void WaitForRead() {
    const LONG before = shared_->connected_reads;
    EXPECT_TRUE(WaitFor([&] { return shared_->connected_reads > before; }))
        << "the launcher stopped reading the controller";
  }

 private:
  HANDLE mapping_ = nullptr;
  Shared* shared_ = nullptr;
};

// Puts the stand-in into the system folder under `name` for as long as it
// lives, with whatever was there put aside; or, without a stand-in, only
// puts aside what is there, as on a system without that DLL. The prefix's
// DLLs may be links to Wine's own files, so they are moved, never
// written through.
class SystemDll {
 public:
  SystemDll(const std::wstring& name, const fs::path& stand_in) {
    path_ = SystemFolder() / name;
    saved_ = path_;
    saved_ += L".ashveil-saved";
    if (GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES) {
      EXPECT_TRUE(
          MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING))
          << SystemText(GetLastError());
    }
    if (!stand_in.empty()) {
      EXPECT_TRUE(CopyFileW(stand_in.c_str(), path_.c_str(), FALSE))
          << SystemText(GetLastError());
    }
  }
  ~SystemDll() {
    DeleteFileW(path_.c_str());
    if (GetFileAttributesW(saved_.c_str()) != INVALID_FILE_ATTRIBUTES) {
      MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }
  SystemDll(const SystemDll&) = delete;
  SystemDll& operator=(const SystemDll&) = delete;

  fs::path path() const { return path_; }

 private:
  fs::path path_;
  fs::path saved_;
};

// Where the stand-in lies in the system folder for a case.
enum class SystemXInput { kXInput1_4, kOnlyXInput9_1_0, kNone };

class ControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    stand_in_ = PathFromEnvironment("ASHVEIL_XINPUT_STAND_IN");
    // The game folder: the launcher, the tools, and XInput decoys.
    fs::copy_file(PathFromEnvironment("ASHVEIL_LAUNCHER_EXE"), launcher());
    fs::create_directories(game_.path() / "distr");
    for (const char* tool : {"eduke32.exe", "mapster32.exe"}) {
      fs::copy_file(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"),
                    game_.path() / "distr" / tool);
    }
    for (const wchar_t* name :
         {L"xinput1_4.dll", L"xinput9_1_0.dll", L"oleacc.dll"}) {
      fs::copy_file(stand_in_, game_.path() / name);
    }
    record_ = game_.path() / "record.txt";
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", record_.c_str());
    // Wine takes a native DLL of these names over its own, wherever the
    // search finds it.
    std::wstring overrides = Wide(Environment("WINEDLLOVERRIDES"));
    if (!overrides.empty()) overrides += L";";
    overrides += L"xinput1_4,xinput9_1_0=n;oleacc=n,b";
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides.c_str());
  }

  void TearDown() override {
    if (process_.hProcess != nullptr) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 10000);
      }
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", nullptr);
  }

  fs::path launcher() const { return game_.path() / L"Ashveil Launcher.exe"; }

  // The XInput DLLs in the order the launcher tries them: those before the
  // one `where` names are put aside and that one is the stand-in; with
  // kNone, all are put aside. system_[i] is the i-th of them.
  void Install(SystemXInput where) {
    const std::pair<const wchar_t*, SystemXInput> dlls[] = {
        {L"xinput1_4.dll", SystemXInput::kXInput1_4},
        {L"xinput9_1_0.dll", SystemXInput::kOnlyXInput9_1_0}};
    for (const auto& [name, only_this] : dlls) {
      const bool stand_in = where == only_this;
      system_.push_back(
          std::make_unique<SystemDll>(name, stand_in ? stand_in_ : fs::path()));
      if (stand_in) return;
    }
  }

  // Starts the launcher in its folder and waits for its window in front.
  void Start() {
    std::wstring command_line = L"\"" + launcher().wstring() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(launcher().c_str(), command_line.data(), nullptr,
                               nullptr, FALSE, 0, nullptr, game_.path().c_str(),
                               &startup, &process_))
        << SystemText(GetLastError());
    ASSERT_TRUE(WaitFor([&] {
      form_ = FindWindowW(L"AshveilLauncherForm1", nullptr);
      DWORD pid = 0;
      if (form_ != nullptr) GetWindowThreadProcessId(form_, &pid);
      return pid == process_.dwProcessId && IsWindowVisible(form_) &&
             GetForegroundWindow() == form_ && Focus() != nullptr;
    })) << "the launcher's window did not come up in front";
  }

  // Starts the launcher with XInput in the system as `where` says and a
  // controller plugged in from the start; where there is an XInput, waits
  // until the launcher has read the controller once.
  void StartWithController(SystemXInput where) {
    Install(where);
    InterlockedExchange(&controller_->connected, 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    if (where != SystemXInput::kNone) controller_.WaitForRead();
  }

  // Whether the launcher loaded one XInput, and the one in system_[index].
  testing::AssertionResult LoadedOnly(std::size_t index) {
    const std::vector<std::wstring> loads = controller_.Loads();
    const std::wstring expected = Lower(system_[index]->path().wstring());
    if (loads.size() == 1 && loads[0] == expected)
      return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "loaded " << loads.size() << " XInput(s), expected only "
            << Utf8(expected) << ":";
    for (const std::wstring& load : loads) failure << " " << Utf8(load);
    return failure;
  }

  HWND Focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
    return info.hwndFocus;
  }
  HWND Control(ControlId id) const {
    return GetDlgItem(form_, ControlWindowId(id));
  }
  testing::AssertionResult FocusReaches(ControlId id) {
    if (WaitFor([&] { return Focus() == Control(id); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the focus is not on " << GetControl(id).name;
  }
  // The launcher's exit code once it has ended; -1 if it still runs.
  long WaitForExit() {
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
      return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

  SharedController controller_;
  TempFolder game_;
  fs::path stand_in_;
  fs::path record_;
  std::vector<std::unique_ptr<SystemDll>> system_;
  PROCESS_INFORMATION process_ = {};
  HWND form_ = nullptr;
};

TEST_F(ControllerTest, TheDpadMovesTheFocusAndAPlays) {
  Install(SystemXInput::kXInput1_4);
  ASSERT_NO_FATAL_FAILURE(Start());
  // No controller yet: the launcher looks now and then.
  ASSERT_TRUE(WaitFor([&] { return controller_->calls > 0; }))
      << "the launcher never asked XInput";
  // Whether the focus marks show is not checked here: Wine keeps no such
  // state (WM_QUERYUISTATE answers 0 whatever was set) and draws them
  // always.
  ASSERT_EQ(Focus(), Control(ControlId::kPicture1));
  // Plugged in: picked up within about a second.
  InterlockedExchange(&controller_->connected, 1);
  controller_.WaitForRead();

  controller_.Tap(XINPUT_GAMEPAD_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches(ControlId::kText1));
  // The line's text is selected, as when Tab brings the focus there.
  const LRESULT selection =
      SendMessageW(Control(ControlId::kText1), EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), kDefaultParameterLine.size());
  // The stick, pushed down and a little to the side.
  controller_.Hold(0, 6000, -26000);
  controller_.Hold(0);
  ASSERT_TRUE(FocusReaches(ControlId::kCommand1));
  controller_.Tap(XINPUT_GAMEPAD_DPAD_RIGHT);
  ASSERT_TRUE(FocusReaches(ControlId::kCommand2));
  controller_.Tap(XINPUT_GAMEPAD_DPAD_LEFT);
  ASSERT_TRUE(FocusReaches(ControlId::kCommand1));

  // Every other button does nothing; A acts as Space.
  for (const WORD button :
       {XINPUT_GAMEPAD_B, XINPUT_GAMEPAD_X, XINPUT_GAMEPAD_Y,
        XINPUT_GAMEPAD_START, XINPUT_GAMEPAD_BACK, XINPUT_GAMEPAD_LEFT_SHOULDER,
        XINPUT_GAMEPAD_RIGHT_SHOULDER}) {
    controller_.Tap(button);
  }
  EXPECT_FALSE(fs::exists(record_))
      << "a button other than A started the engine";
  controller_.Hold(XINPUT_GAMEPAD_A);
  EXPECT_FALSE(fs::exists(record_)) << "the engine started on the press";
  controller_.Hold(0);
  const Record record = WaitForRecord(record_);
  ASSERT_FALSE(record.empty()) << "A on Play Ashveil started nothing";
  EXPECT_EQ(Arguments(record, "argv"),
            (std::vector<std::string>{"distr\\eduke32.exe", "-game_dir", "Data",
                                      "-grp", "Ashveil.grp", "-cfg",
                                      "Data\\ashv.cfg"}));
  EXPECT_EQ(WaitForExit(), 0);

  EXPECT_TRUE(LoadedOnly(0));
}

TEST_F(ControllerTest, WithoutXInput1_4TheOlderXInputOfTheSystemIsTaken) {
  // Here a plain search would find the decoy beside the launcher first.
  ASSERT_NO_FATAL_FAILURE(StartWithController(SystemXInput::kOnlyXInput9_1_0));
  controller_.Tap(XINPUT_GAMEPAD_DPAD_DOWN);
  EXPECT_TRUE(FocusReaches(ControlId::kText1));
  EXPECT_TRUE(LoadedOnly(1));
}

TEST_F(ControllerTest,
       WithoutXInputInTheSystemTheLauncherWorksAndLoadsNoDecoy) {
  ASSERT_NO_FATAL_FAILURE(StartWithController(SystemXInput::kNone));
  // The keyboard works as ever; the XInput copies beside the launcher are
  // left alone.
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_TAB;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
  ASSERT_TRUE(FocusReaches(ControlId::kText1));
  // Long enough for several of the launcher's readings, had it found one.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(controller_->calls, 0);
  EXPECT_TRUE(controller_.Loads().empty());
}

TEST_F(ControllerTest,
       AScreenReadersRequestLoadsNoLibraryFromBesideTheLauncher) {
  Install(SystemXInput::kNone);
  ASSERT_NO_FATAL_FAILURE(Start());
  // What a screen reader sends first: the launcher loads the system's
  // accessibility library to answer it, and that one only.
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutW(Control(ControlId::kCommand3), WM_GETOBJECT, 0,
                                static_cast<LPARAM>(OBJID_CLIENT), SMTO_BLOCK,
                                10000, &answer),
            0);
  EXPECT_NE(answer, 0u) << "the launcher gave no accessible object";
  // Wine loads its own oleacc even from a planted file's path, so the
  // stand-in's own record cannot tell; the path the launcher's process
  // holds the library under can.
  const std::wstring oleacc =
      LoadedModulePath(process_.dwProcessId, L"oleacc.dll");
  ASSERT_FALSE(oleacc.empty()) << "the launcher did not load oleacc.dll";
  EXPECT_EQ(Lower(fs::path(oleacc).parent_path().wstring()),
            Lower(SystemFolder().wstring()));
}

TEST_F(ControllerTest, AControllerPulledOutMidPressClicksNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWithController(SystemXInput::kXInput1_4));
  for (const WORD move :
       {XINPUT_GAMEPAD_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN,
        XINPUT_GAMEPAD_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_DOWN}) {
    controller_.Tap(move);
  }
  HWND exit_button = Control(ControlId::kCommand3);
  ASSERT_TRUE(FocusReaches(ControlId::kCommand3));
  const auto pushed = [&] {
    return (SendMessageW(exit_button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  };
  controller_.Hold(XINPUT_GAMEPAD_A);
  ASSERT_TRUE(WaitFor(pushed)) << "A did not push Exit down";
  // Pulled out with A held: Exit comes up, and the launcher stays.
  InterlockedExchange(&controller_->connected, 0);
  EXPECT_TRUE(WaitFor([&] { return !pushed(); })) << "Exit stays pushed";
  InterlockedExchange(&controller_->buttons, 0);
  InterlockedExchange(&controller_->connected, 1);
  controller_.WaitForRead();
  controller_.Tap(XINPUT_GAMEPAD_DPAD_LEFT);
  ASSERT_TRUE(FocusReaches(ControlId::kCommand1));
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 0),
            static_cast<DWORD>(WAIT_TIMEOUT))
      << "the launcher ended";
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(ControllerTest, XInputIsReadOnlyWhileTheWindowIsInFront) {
  ASSERT_NO_FATAL_FAILURE(StartWithController(SystemXInput::kXInput1_4));
  // A window of the test's own comes to the front.
  HWND other = CreateWindowExW(0, L"Static", L"In front",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  const auto in_front = [&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    return GetForegroundWindow() == other;
  };
  SetForegroundWindow(other);
  ASSERT_TRUE(WaitFor(in_front))
      << "the test's window did not come to the front";
  // The launcher stops reading: the count stands still.
  LONG calls = controller_->calls;
  ASSERT_TRUE(WaitFor([&] {
    const LONG before = controller_->calls;
    in_front();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    calls = controller_->calls;
    return calls == before;
  })) << "the launcher keeps reading behind another window";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  in_front();
  EXPECT_EQ(controller_->calls, calls);
  // What is pressed meanwhile does nothing.
  InterlockedExchange(&controller_->buttons, XINPUT_GAMEPAD_DPAD_DOWN);
  // Back in front, it reads again.
  SetForegroundWindow(form_);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == form_; }));
  controller_.WaitForRead();
  controller_.Hold(0);
  EXPECT_EQ(Focus(), Control(ControlId::kPicture1));
  controller_.Tap(XINPUT_GAMEPAD_DPAD_DOWN);
  EXPECT_TRUE(FocusReaches(ControlId::kText1));
  DestroyWindow(other);
}

}  // namespace
}  // namespace ashveil
