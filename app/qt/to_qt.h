#ifndef ASHVEIL_APP_QT_TO_QT_H_
#define ASHVEIL_APP_QT_TO_QT_H_

#include <QColor>
#include <QRect>
#include <QString>

#include <string_view>

#include "app/form.h"

namespace ashveil {

// The layout is in twips. Qt lays out in device-independent pixels of
// 1/96 inch and scales them to the screen itself, so converting at 96 dpi
// here makes the layout follow the screen's density.
QRect ToQt(const TwipsRect& twips);

QColor ToQt(Rgb colour);

QString ToQt(std::string_view utf8);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_TO_QT_H_
