#ifndef ASHVEIL_APP_QT_ACCESSIBLE_APPLICATION_H_
#define ASHVEIL_APP_QT_ACCESSIBLE_APPLICATION_H_

#include <QAccessible>
#include <QAccessibleObject>
#include <QString>

namespace ashveil {

// The application as screen readers name it: Qt names it by
// applicationName(), which is the executable's file name
// ("ashveil-launcher") and must stay so, since the window's class, which
// the desktop entry's StartupWMClass names, comes from it too.
class AccessibleApplication : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text text) const override;
};

// Makes screen readers see the banner as an image and the window as a
// frame, where Qt would call both a plain "filler", and name the
// application "Ashveil Launcher", where Qt would name it by its file. Call
// once, before the window is made.
void InstallAccessibleRoles();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_ACCESSIBLE_APPLICATION_H_
