// The yardstick for the launcher's start-up: the least a Qt 6 Widgets
// program can show. One fixed-size window with one push button, the
// launcher's window flags and size, its own QApplication, nothing else.
// It is the toolkit's floor; reference/fair_qt.cpp adds the kinds of
// control the launcher has.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "app/form.h"

namespace {

QRect ToQt(const ashveil::TwipsRect& twips) {
  const ashveil::PixelRect pixels =
      ashveil::TwipsToPixels(twips, ashveil::kReferenceDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);

  // The same flags as the launcher's window, so the window manager treats
  // both windows alike.
  QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("Minimal Qt window"));
  // The launcher's inner size, so both windows have backing stores of the
  // same size and their memory can be compared.
  const QRect inner = ToQt(ashveil::TwipsRect{
      0, 0, ashveil::kForm1.inner_width, ashveil::kForm1.inner_height});
  window.setFixedSize(inner.size());

  QPushButton button(QStringLiteral("Play Ashveil"), &window);
  button.setGeometry(
      ToQt(ashveil::GetControl(ashveil::ControlId::kCommand1).rect));

  window.show();
  return QApplication::exec();
}
