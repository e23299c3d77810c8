// Conversion of the parameter fields' texts into the numbers behind them. An empty
// text means 0; a text that does not convert throws ConversionError with a
// Hungarian message, and the caller's variable keeps its value.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "model/types.h"

namespace ui {

// A field's text is not a number of the kind the field takes.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
};

// The whole text as a signed 32-bit integer (blanks around it allowed, one leading
// sign), or nothing.
std::optional<std::int32_t> ToInteger(const QString& text);

// The whole text as a decimal number converted straight to extended precision. Both
// the user's decimal separator (of the default QLocale) and "." are accepted, as is an
// exponent. Throws ConversionError for bad text and for a number beyond the extended
// range.
Extended StrToFloat(const QString& text);

// The whole text as a signed 32-bit integer; throws ConversionError otherwise.
std::int32_t StrToInt(const QString& text);

// Edit1, the learning constant: a decimal number, empty = 0.
Extended LearningRateField(const QString& text);
// Edit2, the recognition limit: the field shows percent, the variable holds a fraction.
Extended RecognitionLimitField(const QString& text);
// Edit3 and Edit5: an integer kept to its low 16 bits (70000 -> 4464, -1 -> 65535).
Word WordField(const QString& text);
// Edit4: the full signed 32-bit integer.
std::int32_t IntegerField(const QString& text);

}  // namespace ui
