// End-to-end tests of the real launcher's window: it opens under a hostile
// start or says why it cannot, it is fixed and framed as it should be, it
// ends in every way a player ends it, and its link buttons reach the
// browser. The fixture, LauncherTest, is in launcher_fixture.h.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/form.h"
#include "tests/e2e/launcher_fixture.h"
#include "tests/named_cases.h"
#include "web/links.h"

namespace ashveil::e2e {
namespace {

namespace fs = std::filesystem;

// --- A hostile start -----------------------------------------------------

// A desktop or a service manager may start the launcher with standard
// input, output or error closed. The window must open all the same, and a
// tool must get three open standard descriptors, the closed ones on
// /dev/null, and never the launcher's connection to the display.
struct ClosedDescriptors : NamedCase {
  std::vector<int> fds;
};

using ClosedDescriptorsTest = CasesOf<LauncherTest, ClosedDescriptors>;

TEST_P(ClosedDescriptorsTest, WindowOpensAndToolGetsThreeDescriptors) {
  MakeGameFolder(kBothTools);
  StartOptions options;
  options.closed_standard_fds = GetParam().fds;
  ASSERT_NO_FATAL_FAILURE(StartLauncher({}, "", options));
  ClickControl(ControlId::kCommand1);

  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "the tool did not run";
  EXPECT_EQ(record->standard_fds, "0 1 2 ");
  EXPECT_EQ(record->extra_fds, "") << "descriptors leaked into the tool";
  // The tool lingers, so its descriptors can be looked at from outside.
  for (const int fd : GetParam().fds) {
    EXPECT_EQ(DescriptorTarget(record->pid, fd).value_or("closed"), "/dev/null")
        << "the tool's descriptor " << fd;
  }
  ExpectLauncherEnds(ExitStatus::kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Closed, ClosedDescriptorsTest,
                         ::testing::Values(ClosedDescriptors{"Input", {0}},
                                           ClosedDescriptors{"Output", {1}},
                                           ClosedDescriptors{"Error", {2}},
                                           ClosedDescriptors{"AllThree",
                                                             {0, 1, 2}}),
                         ByName());

// Without a display to show the window on, the player reads why on
// standard error and the launcher ends with status 1: no abort, no core
// file. Named no display, it says so in one line; Qt failing to reach the
// one named, it gives what Qt said, after one line that says so plainly.
// Where the launcher starts again on X11 to show Qt's words in a box and
// X11 fails as well, that second start says what Qt said there and ends:
// it never starts again.
enum class DisplaySetting {
  kNeitherSet,
  kNoXServer,
  kNoWaylandServer,
  kNeitherServer
};

struct NoDisplayCase : NamedCase {
  DisplaySetting display;
  // Standard error, with "{x}" for the X display named. Qt's list of the
  // platform plugins it has is the machine's, and reads "{plugins}" here.
  std::string expected;
};

using NoDisplayTest = CasesOf<LauncherTest, NoDisplayCase>;

// An X display number that no server on this machine has taken: neither
// its lock file nor its socket exists.
std::string UnusedDisplay() {
  for (int number = 500;; ++number) {
    const std::string n = std::to_string(number);
    if (!fs::exists("/tmp/.X" + n + "-lock") &&
        !fs::exists("/tmp/.X11-unix/X" + n)) {
      return ":" + n;
    }
  }
}

TEST_P(NoDisplayTest, SaysWhyAndExitsWithOne) {
  MakeGameFolder(kBothTools);
  EnvironmentChanges environment = {
      {"XDG_RUNTIME_DIR", runtime_},      {"QT_QPA_PLATFORM", std::nullopt},
      {"XDG_SESSION_TYPE", std::nullopt}, {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
  };
  const std::string display = UnusedDisplay();
  const DisplaySetting setting = GetParam().display;
  if (setting == DisplaySetting::kNoXServer ||
      setting == DisplaySetting::kNeitherServer) {
    environment.push_back({"DISPLAY", display});
  }
  if (setting == DisplaySetting::kNoWaylandServer ||
      setting == DisplaySetting::kNeitherServer) {
    // A Wayland session whose compositor has gone: runtime_ holds no
    // socket of that name.
    environment.push_back({"WAYLAND_DISPLAY", "wayland-ashveil-gone"});
    environment.push_back({"QT_QPA_PLATFORM", "wayland"});
  }
  ASSERT_NO_FATAL_FAILURE(StartLauncherToFail(environment));
  const std::optional<int> status = launcher_->WaitForEnd();
  ASSERT_TRUE(status) << "the launcher still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
      << "the launcher ended with " << DescribeEnd(*status);
  std::string expected = GetParam().expected;
  for (std::size_t at; (at = expected.find("{x}")) != std::string::npos;) {
    expected.replace(at, 3, display);
  }
  const std::string said = std::regex_replace(
      ReadFile(error_path_).value_or(""),
      std::regex("Available platform plugins are: [^\n]*xcb[^\n]*\\.\n"),
      "Available platform plugins are: {plugins}.\n");
  EXPECT_EQ(said, expected);
  EXPECT_EQ(ReadFile(log_path_).value_or(""), "") << "on standard output";
  for (const auto& entry : fs::directory_iterator(game_)) {
    EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u)
        << "a core file was written: " << entry.path();
  }
}

// What the launcher, then Qt, say when the X server that DISPLAY names is
// not there.
const std::string kNoXServerSaid =
    "Ashveil Launcher needs a graphical desktop: cannot connect to display \"{x}\"\n"
    "qt.qpa.xcb: could not connect to display {x}\n"
    "qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even "
    "though it was found.\n"
    "This application failed to start because no Qt platform plugin could be "
    "initialized. Reinstalling the application may fix this problem.\n"
    "\n"
    "Available platform plugins are: {plugins}.\n";

// The same for a Wayland display whose compositor has gone.
const std::string kNoWaylandServerSaid =
    "Ashveil Launcher needs a graphical desktop: cannot connect to the Wayland "
    "display \"wayland-ashveil-gone\"\n"
    "Failed to create wl_display (No such file or directory)\n"
    "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
    "though it was found.\n"
    "This application failed to start because no Qt platform plugin could be "
    "initialized. Reinstalling the application may fix this problem.\n"
    "\n"
    "Available platform plugins are: {plugins}.\n";

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{
            "NeitherSet", DisplaySetting::kNeitherSet,
            "Ashveil Launcher needs a graphical desktop: neither DISPLAY nor "
            "WAYLAND_DISPLAY is set\n"},
        NoDisplayCase{"NoXServer", DisplaySetting::kNoXServer, kNoXServerSaid},
        NoDisplayCase{"NoWaylandServer", DisplaySetting::kNoWaylandServer,
                      kNoWaylandServerSaid},
        // Wayland first, as the session asks; the launcher then starts again
        // on X, once.
        NoDisplayCase{"NeitherServerStartsAgainOnce",
                      DisplaySetting::kNeitherServer,
                      kNoWaylandServerSaid + kNoXServerSaid}),
    ByName());

// --- Ending --------------------------------------------------------------

enum class Way {
  kExitButton,
  kCloseButton,   // The close button of openbox's title bar.
  kCloseKey,      // Alt+F4, openbox's close key.
  kCloseRequest,  // _NET_CLOSE_WINDOW, as a task bar sends it.
};

struct Ending : NamedCase {
  Way way;
};

using EndingTest = CasesOf<LauncherTest, Ending>;

TEST_P(EndingTest, EndsWithSuccessAndStartsNothing) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  switch (GetParam().way) {
    case Way::kExitButton:
      ClickControl(ControlId::kCommand3);
      break;
    case Way::kCloseButton: {
      // openbox's default layout puts the close button last in the title
      // bar, a square as high as the bar's inner part.
      const std::vector<long> extents =
          x_->LongProperty(window_, "_NET_FRAME_EXTENTS");
      ASSERT_EQ(extents.size(), 4u);
      const ScreenRect inner = x_->InnerArea(window_);
      const int title_height = static_cast<int>(extents[2]);
      x_->Click({inner.left + inner.width - title_height / 2,
                 inner.top - title_height / 2});
      break;
    }
    case Way::kCloseKey:
      // openbox now and then lets an Alt+F4 from XTest pass on a loaded
      // machine; the key is pressed again until the launcher has gone.
      PollUntil([&] {
        x_->PressKey("F4", {"Alt_L"});
        return PollUntil([&] { return !launcher_->Running(); },
                         std::chrono::seconds(3));
      });
      break;
    case Way::kCloseRequest:
      x_->SendToWindowManager(window_, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
      break;
  }
  ExpectQuietSuccessfulEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTest,
    ::testing::Values(Ending{"ExitButton", Way::kExitButton},
                      Ending{"TitleBarCloseButton", Way::kCloseButton},
                      Ending{"CloseKey", Way::kCloseKey},
                      Ending{"CloseRequest", Way::kCloseRequest}),
    ByName());

// --- The window's frame --------------------------------------------------

TEST_F(LauncherTest, WindowHasFixedSizeAndNoMinimiseOrMaximise) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  const PixelRect inner = TwipsToPixels(
      TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}, kReferenceDpi);
  ASSERT_EQ(inner.width, 401);
  ASSERT_EQ(inner.height, 215);

  const ScreenRect area = x_->InnerArea(window_);
  EXPECT_EQ(area.width, inner.width);
  EXPECT_EQ(area.height, inner.height);

  const SizeHints hints = x_->NormalHints(window_);
  EXPECT_TRUE(hints.has_min && hints.has_max) << "the window is resizable";
  EXPECT_EQ(hints.min_width, inner.width);
  EXPECT_EQ(hints.min_height, inner.height);
  EXPECT_EQ(hints.max_width, inner.width);
  EXPECT_EQ(hints.max_height, inner.height);

  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
  // A set "all" bit would turn the other bits into exclusions.
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kFunctionAll = 1, kFunctionMinimise = 8,
                 kFunctionMaximise = 16;
  constexpr long kDecorationAll = 1, kDecorationMinimise = 32,
                 kDecorationMaximise = 64;
  const std::vector<long> motif = x_->LongProperty(window_, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u) << "the window asks for no decorations";
  EXPECT_TRUE(motif[0] & kDecorationsGiven);
  EXPECT_EQ(
      motif[2] & (kDecorationAll | kDecorationMinimise | kDecorationMaximise),
      0)
      << "decorations " << motif[2];
  if (motif[0] & kFunctionsGiven) {
    EXPECT_EQ(motif[1] & (kFunctionAll | kFunctionMinimise | kFunctionMaximise),
              0)
        << "functions " << motif[1];
  }

  // A maximise request, as a double click on the title bar makes it,
  // changes nothing. The window manager handles its messages in order, so
  // once the "above" state that was asked for next shows, the maximise
  // request has had its effect.
  const long kAdd = 1;
  x_->SendToWindowManager(window_, "_NET_WM_STATE",
                          {kAdd, x_->AtomFor("_NET_WM_STATE_MAXIMIZED_VERT"),
                           x_->AtomFor("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
  x_->SendToWindowManager(window_, "_NET_WM_STATE",
                          {kAdd, x_->AtomFor("_NET_WM_STATE_ABOVE"), 0, 2});
  const auto has_state = [&](const std::string& state) {
    const std::vector<std::string> states =
        x_->AtomNames(window_, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), state) != states.end();
  };
  ASSERT_TRUE(PollUntil([&] { return has_state("_NET_WM_STATE_ABOVE"); }))
      << "the window manager did not take the requests";
  EXPECT_FALSE(has_state("_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_FALSE(has_state("_NET_WM_STATE_MAXIMIZED_HORZ"));
  const ScreenRect after = x_->InnerArea(window_);
  EXPECT_EQ(after.width, inner.width);
  EXPECT_EQ(after.height, inner.height);
}

TEST_F(LauncherTest, WindowOpensCentredWithIconAndClass) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());

  // Centred give or take the frame: the window manager adds its border and
  // title bar around the inner area after the launcher has placed it.
  const std::vector<long> extents =
      x_->LongProperty(window_, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  const ScreenRect area = x_->InnerArea(window_);
  const double dx = area.left + area.width / 2.0 - x_->screen_width() / 2.0;
  const double dy = area.top + area.height / 2.0 - x_->screen_height() / 2.0;
  EXPECT_LE(std::abs(dx), extents[0] + extents[1] + 1.0)
      << "left " << area.left;
  EXPECT_LE(std::abs(dy), extents[2] + extents[3] + 1.0) << "top " << area.top;

  // _NET_WM_ICON: width, height and width * height pixels, per image.
  const std::vector<long> icon = x_->LongProperty(window_, "_NET_WM_ICON");
  std::vector<long> sizes;
  for (std::size_t i = 0; i + 1 < icon.size();) {
    const long width = icon[i], height = icon[i + 1];
    EXPECT_EQ(width, height);
    sizes.push_back(width);
    i += 2 + static_cast<std::size_t>(width * height);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<long>{16, 32, 48}));

  EXPECT_EQ(x_->WmClass(window_),
            (std::vector<std::string>{"ashveil-launcher", "ashveil-launcher"}));
}

// --- Web links -----------------------------------------------------------

// The desktops whose openers xdg-open hands an address to: its own generic
// one, gio on GNOME (as on XFCE with gio), kde-open5 on KDE Plasma and
// SteamOS's desktop mode.
enum class Desktop { kNone, kGnome, kKde };

struct DesktopCase : NamedCase {
  // XDG_CURRENT_DESKTOP, which xdg-open picks its opener by.
  const char* current_desktop;
  // A desktop has a session bus, and KDE's has the service database that
  // kde-open5 finds the default browser in.
  Desktop desktop;
  // The donation page as the browser gets it from the build of the
  // example settings; none: the stored address, byte for byte. kde-open5
  // hands on its own reading of any address (QUrl's), with the escapes of
  // plain characters undone and hex digits in capitals, which is the same
  // page to a browser.
  const char* example_donation_received;
};

using LinkTest = CasesOf<LauncherTest, DesktopCase>;

// A desktop of its own: its default handler of http and https, named in
// mimeapps.list, is a stand-in browser that appends each address it gets
// to a file. The browser must get the addresses as it would read them
// itself: the donation page as it is, the website with slashes.
TEST_P(LinkTest, LinkButtonsHandTheBrowserAddressesItReads) {
  const Desktop desktop = GetParam().desktop;
  MakeGameFolder(kBothTools);
  const std::string home = root_ + "/home";
  const std::string config = home + "/.config";
  const std::string data = home + "/.local/share";
  const std::string visits = root_ + "/visits.txt";
  fs::create_directories(config);
  fs::create_directories(data + "/applications");
  // The system's folders stay out, so that no browser of the machine's is
  // found; KDE's service database needs the system's MIME types and its
  // menu of applications from there, which are shared.
  const std::string system_data = root_ + "/system-data";
  const std::string system_config = root_ + "/system-config";
  fs::create_directories(system_data);
  fs::create_directories(system_config);
  if (desktop == Desktop::kKde) {
    fs::create_directory_symlink("/usr/share/mime", system_data + "/mime");
    fs::create_directory_symlink("/etc/xdg/menus", system_config + "/menus");
  }
  const std::string browser = root_ + "/browser";
  ASSERT_TRUE(WriteFile(
      browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + visits + "'\n",
      FileMode::kExecutable));
  ASSERT_TRUE(WriteFile(data + "/applications/ashveil-e2e-browser.desktop",
                        "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Stand-in browser\n"
                        "Exec=" +
                            browser +
                            " %u\n"
                            "MimeType=x-scheme-handler/http;"
                            "x-scheme-handler/https;\n"));
  ASSERT_TRUE(
      WriteFile(config + "/mimeapps.list",
                "[Default Applications]\n"
                "x-scheme-handler/http=ashveil-e2e-browser.desktop\n"
                "x-scheme-handler/https=ashveil-e2e-browser.desktop\n"));
  EnvironmentChanges environment = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", config},
      {"XDG_DATA_HOME", data},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_CONFIG_DIRS", system_config},
      {"XDG_DATA_DIRS", system_data},
      {"XDG_CURRENT_DESKTOP", GetParam().current_desktop},
      {"KDE_SESSION_VERSION", std::nullopt},
      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
      {"BROWSER", std::nullopt},
      {"DESKTOP_SESSION", std::nullopt},
      {"KDE_FULL_SESSION", std::nullopt},
      {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
      {"MATE_DESKTOP_SESSION_ID", std::nullopt},
  };
  std::unique_ptr<StartedProcess> bus;
  std::string error;
  if (desktop != Desktop::kNone) {
    // The desktop's session bus, of the test's own.
    const std::string bus_socket = root_ + "/session-bus";
    bus = StartedProcess::Start(
        ASHVEIL_E2E_DBUS_DAEMON, root_, {}, root_ + "/bus.log", &error,
        StartOptions(),
        {"--session", "--nofork", "--address=unix:path=" + bus_socket});
    ASSERT_TRUE(bus) << error;
    ASSERT_TRUE(PollUntil([&] { return fs::exists(bus_socket); }))
        << "the session bus did not start: "
        << ReadFile(root_ + "/bus.log").value_or("");
    environment.push_back(
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus_socket});
  }
  if (desktop == Desktop::kKde) {
    // Plasma's session names itself so, and its service database is built
    // from the folders above, as kded keeps it.
    environment.push_back({"KDE_SESSION_VERSION", "5"});
    environment.push_back({"KDE_FULL_SESSION", "true"});
    std::unique_ptr<StartedProcess> sycoca = StartedProcess::Start(
        ASHVEIL_E2E_KBUILDSYCOCA5, root_, environment, root_ + "/sycoca.log",
        &error, StartOptions(), {"--noincremental"});
    ASSERT_TRUE(sycoca) << error;
    const std::optional<int> built = sycoca->WaitForEnd();
    ASSERT_TRUE(built && WIFEXITED(*built) && WEXITSTATUS(*built) == 0)
        << "kbuildsycoca5 failed: "
        << ReadFile(root_ + "/sycoca.log").value_or("");
  }
  ASSERT_NO_FATAL_FAILURE(StartLauncher(environment));

  const bool example_settings =
      std::string_view(ASHVEIL_E2E_DONATION_ACCOUNT) == "donations@example.org";
  std::string donation(DonationAddress());
  if (GetParam().example_donation_received != nullptr) {
    if (!example_settings) {
      GTEST_SKIP()
          << "kde-open5's reading of the donation page is written out for the "
             "example settings only, not for "
          << ASHVEIL_E2E_DONATION_ACCOUNT;
    }
    donation = GetParam().example_donation_received;
  }
  const std::string website = "http://" + std::string(ASHVEIL_E2E_WEBSITE_HOST);
  std::vector<std::string> expected;
  const auto visited = [&] {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream text(ReadFile(visits).value_or(""));
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
  };
  // Each click waits for its address, so the order of the lines is the
  // order of the clicks.
  const std::pair<ControlId, std::string> clicks[] = {
      {ControlId::kCommand4, donation},
      {ControlId::kCommand5, website},
      {ControlId::kCommand5, website}};
  for (const auto& [button, address] : clicks) {
    ClickControl(button);
    expected.push_back(address);
    EXPECT_TRUE(PollUntil([&] { return visited().size() >= expected.size(); }))
        << "the browser got " << visited().size() << " of " << expected.size()
        << " addresses";
  }
  EXPECT_EQ(visited(), expected);
  EXPECT_TRUE(launcher_->Running()) << "a link button ended the launcher";

  // The opener has done its work once the browser has written; from then
  // on the launcher must have collected every child it started.
  std::vector<ProcessInfo> children;
  EXPECT_TRUE(PollUntil([&] {
    children = ChildrenOf(launcher_->pid());
    return children.empty();
  })) << children.size()
      << " children of the launcher remain, the first in "
      << "state " << (children.empty() ? '-' : children.front().state);
  EXPECT_TRUE(launcher_->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, LinkTest,
    ::testing::Values(
        DesktopCase{"NoDesktopOfItsOwn", "X-Generic", Desktop::kNone, nullptr},
        DesktopCase{"Gnome", "GNOME", Desktop::kGnome, nullptr},
        DesktopCase{
            "KdePlasma", "KDE", Desktop::kKde,
            "https://www.paypal.com/cgi-bin/webscr?cmd=_donations"
            "&business=donations%40example.org&lc=GB&item_name=Velk Projects"
            "&currency_code=USD&bn=PP-DonationsBF%3Abtn_donateCC_LG.gif%3ANonHosted"}),
    ByName());

TEST_F(LauncherTest, NoOpenerOnPathFailsAtFirstLinkClick) {
  MakeGameFolder(kBothTools);
  const std::string empty_bin = root_ + "/empty-bin";
  fs::create_directories(empty_bin);
  ASSERT_NO_FATAL_FAILURE(StartLauncher({{"PATH", empty_bin}}));
  EXPECT_TRUE(launcher_->Running());
  ClickControl(ControlId::kCommand4);
  ExpectErrorBoxThenFailingEnd("xdg-open", Match::kPart);
}

}  // namespace
}  // namespace ashveil::e2e
