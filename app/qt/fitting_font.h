#ifndef ASHVEIL_APP_QT_FITTING_FONT_H_
#define ASHVEIL_APP_QT_FITTING_FONT_H_

#include <QFont>

#include <functional>

class QLabel;

namespace ashveil {

// The credit's font: the user-interface font, made smaller only as far as
// the whole credit needs to stand on one line in its rectangle. The
// rectangle is fixed by the layout while the font is the desktop's, and
// with Debian's DejaVu Sans the credit is wider than the label at every
// density; wrapped, its second line would be cut in half.
QFont FittingFont(const QLabel& label);

// `font` itself where `fits` holds for it; otherwise the same family at the
// largest size at which it does, down to 6 pixels. A desktop may give its
// font in points or in pixels; it is made smaller in the unit it came in,
// in quarter points so that it stays as large as it can be. `logical_dpi`
// is the widget's, which turns the floor into points. The credit and the
// buttons' captions are fitted through this one search.
QFont LargestFontThatFits(const QFont& font, qreal logical_dpi,
                          const std::function<bool(const QFont&)>& fits);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_FITTING_FONT_H_
