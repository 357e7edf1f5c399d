#include "app/qt/accessible_application.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

#include "app/form.h"
#include "app/qt/banner_box.h"
#include "app/qt/launcher_window.h"
#include "app/qt/to_qt.h"

namespace ashveil {

namespace {

// Screen readers ask an accessible interface for each widget's role; Qt
// gives a plain QWidget the role "client", which AT-SPI reports as
// "filler". The banner is a picture and the window is a frame.
QAccessibleInterface* AccessibleRoles(const QString& /*key*/, QObject* object) {
  if (object == QCoreApplication::instance()) return new AccessibleApplication;
  if (auto* banner = dynamic_cast<BannerBox*>(object)) {
    return new QAccessibleWidget(banner, QAccessible::Graphic);
  }
  if (auto* window = dynamic_cast<LauncherWindow*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

QString AccessibleApplication::text(QAccessible::Text text) const {
  if (text == QAccessible::Name) return ToQt(kForm1.title);
  return QAccessibleApplication::text(text);
}

void InstallAccessibleRoles() { QAccessible::installFactory(AccessibleRoles); }

}  // namespace ashveil
