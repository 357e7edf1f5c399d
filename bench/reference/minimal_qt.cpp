// The yardstick for the launcher's start-up: the least a Qt 6 Widgets
// program can show. One fixed-size window with one push button, the
// launcher's window flags and size, its own QApplication, nothing else.
// Whatever the launcher costs beyond this program is the launcher's own
// doing; whatever both cost is the toolkit's.
//
// With --line-edit it also holds one QLineEdit with the launcher's
// parameter line, where the launcher has its own. That variant is no
// yardstick but a diagnosis: it shows what the toolkit charges for a text
// box before the window can be shown.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstring>

#include "app/form.h"

namespace {

QRect ToQt(const ashveil::TwipsRect& twips) {
  const ashveil::PixelRect pixels =
      ashveil::TwipsToPixels(twips, ashveil::kReferenceDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool line_edit = argc > 1 && std::strcmp(argv[1], "--line-edit") == 0;
  QApplication application(argc, argv);

  // The same flags as the launcher's window, so the window manager treats
  // both windows alike.
  QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
  window.setWindowTitle(line_edit ? QStringLiteral("Minimal Qt window, text box")
                                  : QStringLiteral("Minimal Qt window"));
  // The launcher's inner size, so both windows have backing stores of the
  // same size and their memory can be compared.
  const QRect inner = ToQt(ashveil::TwipsRect{
      0, 0, ashveil::kForm1.inner_width, ashveil::kForm1.inner_height});
  window.setFixedSize(inner.size());

  QPushButton button(QStringLiteral("Play Ashveil"), &window);
  button.setGeometry(
      ToQt(ashveil::GetControl(ashveil::ControlId::kCommand1).rect));

  if (line_edit) {
    const ashveil::Control& text1 =
        ashveil::GetControl(ashveil::ControlId::kText1);
    auto* line = new QLineEdit(
        QString::fromUtf8(text1.text.data(),
                          static_cast<qsizetype>(text1.text.size())),
        &window);
    line->setGeometry(ToQt(text1.rect));
  }

  window.show();
  return QApplication::exec();
}
