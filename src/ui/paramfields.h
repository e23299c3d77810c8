// Conversion of the parameter fields' texts into the numbers behind them, and what a
// field says of a text that is not the number in use. An empty text means 0. A text
// that is only the beginning of a number ("-", ".", "1e-", "0,") is not complete yet:
// the field functions give nothing for it and the caller's variable keeps its value,
// without a message. A text that no further typing can make a number throws
// ConversionError with a Hungarian message, and the variable keeps its value too.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "model/types.h"

namespace ui {

// A text is not a number of the kind asked for. what() is the whole sentence, which
// quotes the text; Reason() is why, as the end of a field's message ("nem szám").
class ConversionError : public std::runtime_error {
public:
    ConversionError(const QString& message, const QString& reason);
    const QString& Reason() const { return reason_; }

private:
    QString reason_;
};

// A field's text as a message quotes it: at most longest characters, a longer text cut
// with "…", so a pasted page never fills the screen.
QString QuotedText(const QString& text, qsizetype longest = 40);

// Why a field's text that is only the beginning of a number is not in use.
QString IncompleteReason();

// What a field named field says while its text is not in use for reason, the number
// inForce being used instead: "Éta: „abc” nem szám; érvényben marad: 0.35". It quotes
// at most 24 characters of the text, so that the longest such message fits the status
// line.
QString NotInUseText(const QString& field, const QString& text, const QString& reason, const QString& inForce);

// What a 16-bit field named field says while it keeps only the low 16 bits of the
// number typed: "Hibafüggvény: 70000 helyett 4464 van érvényben (…)".
QString LowBitsText(const QString& field, std::int32_t typed, Word kept);

// A number as a field shows it: an extended value as the shortest text that reads back
// as the same value ("0.35", "95", "1e+498"), an integer in decimal.
QString FieldText(Extended value);
QString FieldText(std::int32_t value);

// The whole text as a signed 32-bit integer (blanks around it allowed, one leading
// sign), or nothing.
std::optional<std::int32_t> ToInteger(const QString& text);

// The whole text as a decimal number converted straight to extended precision. The
// user's decimal separator (of the default QLocale), the point and the comma are all
// taken as the decimal separator, as a Hungarian user may type either; an exponent is
// accepted. Throws ConversionError for bad text and for a number beyond the extended
// range.
Extended StrToFloat(const QString& text);

// The whole text as a signed 32-bit integer; throws ConversionError otherwise.
std::int32_t StrToInt(const QString& text);

// True when text is not a number yet but typing more can make it one: blanks, a sign,
// a lone decimal separator, or a mantissa with an exponent mark and no exponent digits.
bool IsDecimalBeginning(const QString& text);
// The same for integers: blanks and a sign alone.
bool IsIntegerBeginning(const QString& text);

// Edit1, the learning constant: a decimal number, empty = 0.
std::optional<Extended> LearningRateField(const QString& text);
// Edit2, the recognition limit in percent, as the field shows it.
std::optional<Extended> RecognitionLimitField(const QString& text);
// Edit3 and Edit5: an integer kept to its low 16 bits (70000 -> 4464, -1 -> 65535);
// the message for bad text says so.
std::optional<Word> WordField(const QString& text);
// Edit4: the full signed 32-bit integer.
std::optional<std::int32_t> IntegerField(const QString& text);

}  // namespace ui
