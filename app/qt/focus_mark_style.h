#ifndef ASHVEIL_APP_QT_FOCUS_MARK_STYLE_H_
#define ASHVEIL_APP_QT_FOCUS_MARK_STYLE_H_

#include <QProxyStyle>

namespace ashveil {

// The window's buttons and parameter line as the desktop's style draws
// them, with the launcher's focus mark in place of the style's own: shown
// when the style would show its own, drawn so that it stands out.
class FocusMarkStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option,
                   QPainter* painter, const QWidget* widget) const override;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                     QPainter* painter, const QWidget* widget) const override;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_FOCUS_MARK_STYLE_H_
