// The main() of the test programs that build the Qt window: one
// QApplication for all their cases, on the offscreen platform unless the
// environment names another, so that no display is needed and nothing
// flashes on a desktop.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
