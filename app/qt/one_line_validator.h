#ifndef ASHVEIL_APP_QT_ONE_LINE_VALIDATOR_H_
#define ASHVEIL_APP_QT_ONE_LINE_VALIDATOR_H_

#include <QValidator>

namespace ashveil {

// Keeps the parameter line one line, whatever reaches it: typed, pasted or
// dropped text passes through here, and each line break and NUL becomes a
// blank (see OneLine), with the cursor kept behind the same character.
class OneLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_ONE_LINE_VALIDATOR_H_
