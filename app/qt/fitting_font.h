#ifndef ASHVEIL_APP_QT_FITTING_FONT_H_
#define ASHVEIL_APP_QT_FITTING_FONT_H_

#include <QFont>

class QLabel;

namespace ashveil {

// The credit's font: the user-interface font, made smaller only as far as
// the whole credit needs to stand on one line in its rectangle. The
// rectangle is fixed by the layout while the font is the desktop's, and
// with Debian's DejaVu Sans the credit is wider than the label at every
// density; wrapped, its second line would be cut in half.
QFont FittingFont(const QLabel& label);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_FITTING_FONT_H_
