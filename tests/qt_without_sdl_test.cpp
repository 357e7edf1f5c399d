// The Linux window on a system without SDL2. The test runs under
// dlopen_watch (tests/support/dlopen_watch.cpp), which answers the
// request for SDL2 as the dynamic loader does where it is not installed;
// the window's reader is asked to look for controllers, finds no SDL2, and
// the window works as it does without controller support, saying nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/controller_focus.h"
#include "app/qt/launcher_window.h"
#include "tests/recorder.h"

namespace ashveil {
namespace {

constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? "nothing" : focus->objectName().toStdString();
}

// Everything written on standard error while it lives goes to a file.
class CapturedErrors {
 public:
  CapturedErrors()
      : path_(std::string(std::getenv("ASHVEIL_DLOPEN_RECORD")) + ".stderr") {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int fd =
        open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedErrors() { Restore(); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  std::string Text() {
    Restore();
    return ReadWhole(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  std::string path_;
  int saved_ = -1;
};

TEST(WithoutSdl2, TheReaderGivesUpQuietlyAndTheWindowWorksAsBefore) {
  const char* refused = std::getenv("ASHVEIL_DLOPEN_REFUSE");
  const char* record = std::getenv("ASHVEIL_DLOPEN_RECORD");
  ASSERT_TRUE(refused != nullptr && std::string(refused) == kSdlLibrary &&
              record != nullptr)
      << "run under dlopen_watch, as ctest's qt_window.WithoutSdl2 does";
  std::remove(record);
  Recorder recorder;
  const std::vector<std::string>& recorded = recorder.requests;
  CapturedErrors errors;

  LauncherWindow form(recorder.Seams());
  ControllerFocus* controllers = ConnectGameControllers(form);
  form.ShowCentred();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controllers->ReaderStarted(); }));
  // As when a controller is plugged in: the reader now asks for SDL2.
  controllers->Wake();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return ReadWhole(record).find(kSdlLibrary) != std::string::npos;
  })) << "the reader never asked for "
      << kSdlLibrary;
  controllers->Wake();

  // The keyboard works as ever: Tab walks, Enter clicks.
  ASSERT_EQ(FocusName(), "Picture1");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(FocusName(), "Text1");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "Command3");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(recorded, (std::vector<std::string>{"end"}));
  EXPECT_EQ(ReadWhole("/proc/self/maps").find("libSDL2"), std::string::npos);
  EXPECT_EQ(errors.Text(), "") << "said on standard error";
}

}  // namespace
}  // namespace ashveil
