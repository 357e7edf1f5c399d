#ifndef ASHVEIL_TESTS_QT_WINDOW_FIXTURE_H_
#define ASHVEIL_TESTS_QT_WINDOW_FIXTURE_H_

// The fixture of the Linux window's tests: the real window, built offscreen
// from the form description with a recorder's seams, and driven through
// its real widgets. The tests are in qt_window_test.cpp (what the window
// shows) and qt_window_input_test.cpp (what keys, clicks and pastes do).

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/form.h"
#include "app/qt/launcher_window.h"
#include "tests/recorder.h"

namespace ashveil {

class WindowTest : public testing::Test {
 protected:
  QPushButton* Button(ControlId id) {
    return static_cast<QPushButton*>(form_.control(id));
  }
  QLineEdit* Line() {
    return static_cast<QLineEdit*>(form_.control(ControlId::kText1));
  }
  QLabel* Credit() {
    return static_cast<QLabel*>(form_.control(ControlId::kLabel1));
  }
  void ShowAndActivate() {
    form_.ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  // The window shown with the tool button `tool` enabled and the whole
  // parameter line selected, so that what is typed or pasted next takes
  // its place.
  void ShowWithTheLineSelected(ControlId tool) {
    Button(tool)->setEnabled(true);
    ShowAndActivate();
    Line()->setFocus();
    Line()->selectAll();
  }

  Recorder recorder_;
  const std::vector<std::string>& requests_ = recorder_.requests;
  LauncherWindow form_{recorder_.Seams()};
};

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_QT_WINDOW_FIXTURE_H_
