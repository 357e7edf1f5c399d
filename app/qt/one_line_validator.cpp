/*
 * Cleans the text in place through OneLine and returns Acceptable for every input, so no edit is
 * refused.
 */
#include "app/qt/one_line_validator.h"

#include <algorithm>

#include "app/qt/to_qt.h"
#include "launch/command_line.h"

namespace ashveil {

QValidator::State OneLineValidator::validate(QString& input,
                                             int& position) const {
  const auto breaks = [](QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
  };
  if (std::none_of(input.cbegin(), input.cend(), breaks)) return Acceptable;
  // Measured before `input` is overwritten, because `position` still counts characters of the old
  // text.
  const QString before = ToQt(OneLine(input.left(position).toStdString()));
  input = ToQt(OneLine(input.toStdString()));
  position = static_cast<int>(before.size());
  return Acceptable;
}

}  // namespace ashveil
