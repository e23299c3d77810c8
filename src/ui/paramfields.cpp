#include "ui/paramfields.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <string>

#include "model/extendedtext.h"
#include "model/numbertext.h"

namespace ui {

ConversionError::ConversionError(const QString& message, const QString& reason)
    : std::runtime_error(message.toStdString()), reason_(reason)
{
}

namespace {

// The trimmed text without one leading "+", as std::from_chars takes no "+".
std::string Prepared(const QString& text)
{
    return std::string(numbertext::WithoutPlus(text.trimmed().toStdString()));
}

// The text with every decimal separator the user may type turned into ".".
QString WithPoint(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLocale().decimalPoint(), QStringLiteral("."));
    normalised.replace(u',', u'.');
    return normalised;
}

// An empty text is 0; a beginning of a number gives nothing; anything else converts.
template <typename T, typename Convert>
std::optional<T> Field(const QString& text, bool beginning, Convert convert)
{
    if (text.isEmpty()) {
        return T{};
    }
    if (beginning) {
        return std::nullopt;
    }
    return static_cast<T>(convert(text));
}

}  // namespace

QString QuotedText(const QString& text, qsizetype longest)
{
    return text.size() <= longest ? text : text.left(longest - 1) + QStringLiteral("…");
}

QString IncompleteReason() { return QStringLiteral("még nem teljes szám"); }

QString NotInUseText(const QString& field, const QString& text, const QString& reason, const QString& inForce)
{
    return QStringLiteral("%1: „%2” %3; érvényben marad: %4").arg(field, QuotedText(text, 24), reason, inForce);
}

QString LowBitsText(const QString& field, std::int32_t typed, Word kept)
{
    return QStringLiteral("%1: %2 helyett %3 van érvényben (a mező a szám alsó 16 bitjét tartja meg, "
                          "0 és 65535 között)")
        .arg(field)
        .arg(typed)
        .arg(kept);
}

QString FieldText(Extended value)
{
    // Without an exponent as a user types such numbers ("0.0001", not "1e-04"); with
    // one beyond, where the digits would fill the message.
    const Extended size = Abs(value);
    const bool plain = size == Extended(0.0L) || (size >= Extended(1e-5L) && size < Extended(1e15L));
    char text[64];
    const std::to_chars_result written = ToChars(text, text + sizeof text, value,
                                                 plain ? std::chars_format::fixed : std::chars_format::scientific);
    return QString::fromLatin1(text, written.ptr - text);
}

QString FieldText(std::int32_t value) { return QString::number(value); }

std::optional<std::int32_t> ToInteger(const QString& text)
{
    const std::string s = Prepared(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

Extended StrToFloat(const QString& text)
{
    Extended value = 0.0L;
    switch (numbertext::ToExtended(WithPoint(text).trimmed().toStdString(), value)) {
    case numbertext::Conversion::Ok:
        return value;
    case numbertext::Conversion::OutOfRange:
        throw ConversionError(
            QStringLiteral("A(z) „%1” szám kívül esik az ábrázolható tartományon.").arg(QuotedText(text)),
            QStringLiteral("kívül esik az ábrázolható tartományon"));
    case numbertext::Conversion::NotANumber:
        break;
    }
    throw ConversionError(QStringLiteral("A(z) „%1” nem érvényes szám.").arg(QuotedText(text)),
                          QStringLiteral("nem szám"));
}

std::int32_t StrToInt(const QString& text)
{
    const std::optional<std::int32_t> value = ToInteger(text);
    if (!value) {
        static const QRegularExpression digits(QStringLiteral(R"(^\s*([+-]?)\d+\s*$)"));
        const QRegularExpressionMatch integer = digits.match(text);
        const QString reason = !integer.hasMatch()             ? QStringLiteral("nem egész szám")
                               : integer.captured(1) == u'-' ? QStringLiteral("túl kicsi szám (legalább -2147483648)")
                                                             : QStringLiteral("túl nagy szám (legfeljebb 2147483647)");
        throw ConversionError(
            QStringLiteral("A(z) „%1” nem érvényes egész szám "
                           "(-2147483648 és 2147483647 közötti egész számot várok).")
                .arg(QuotedText(text)),
            reason);
    }
    return *value;
}

bool IsDecimalBeginning(const QString& text)
{
    static const QRegularExpression beginning(QStringLiteral(
        R"(^\s*[+-]?\.?\s*$|^\s*[+-]?(\d+\.?\d*|\.\d+)[eE][+-]?\s*$)"));
    return beginning.match(WithPoint(text)).hasMatch();
}

bool IsIntegerBeginning(const QString& text)
{
    static const QRegularExpression beginning(QStringLiteral(R"(^\s*[+-]?\s*$)"));
    return beginning.match(text).hasMatch();
}

std::optional<Extended> LearningRateField(const QString& text)
{
    return Field<Extended>(text, IsDecimalBeginning(text), StrToFloat);
}

std::optional<Extended> RecognitionLimitField(const QString& text)
{
    return Field<Extended>(text, IsDecimalBeginning(text), StrToFloat);
}

std::optional<Word> WordField(const QString& text)
{
    return Field<Word>(text, IsIntegerBeginning(text), StrToInt);
}

std::optional<std::int32_t> IntegerField(const QString& text)
{
    return Field<std::int32_t>(text, IsIntegerBeginning(text), StrToInt);
}

}  // namespace ui
