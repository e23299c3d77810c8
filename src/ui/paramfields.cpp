#include "ui/paramfields.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <string>

#include "numbers/numbertext.h"

namespace ui {

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// The trimmed text without one leading "+", as std::from_chars takes no "+".
std::string Prepared(const QString& text)
{
    return std::string(numbers::WithoutPlus(text.trimmed().toStdString()));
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

QString QuotedText(const QString& text)
{
    constexpr qsizetype kLongest = 40;
    return text.size() <= kLongest ? text : text.left(kLongest - 1) + QStringLiteral("…");
}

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
    switch (numbers::ToExtended(WithPoint(text).trimmed().toStdString(), value)) {
    case numbers::Conversion::Ok:
        return value;
    case numbers::Conversion::OutOfRange:
        throw ConversionError(
            QStringLiteral("A(z) „%1” szám kívül esik az ábrázolható tartományon.").arg(QuotedText(text)));
    case numbers::Conversion::NotANumber:
        break;
    }
    throw ConversionError(QStringLiteral("A(z) „%1” nem érvényes szám.").arg(QuotedText(text)));
}

std::int32_t StrToInt(const QString& text)
{
    const std::optional<std::int32_t> value = ToInteger(text);
    if (!value) {
        throw ConversionError(
            QStringLiteral("A(z) „%1” nem érvényes egész szám "
                           "(-2147483648 és 2147483647 közötti egész számot várok).")
                .arg(QuotedText(text)));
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
    try {
        return Field<Word>(text, IsIntegerBeginning(text), StrToInt);
    } catch (const ConversionError& error) {
        throw ConversionError(QString::fromStdString(error.what()) +
                              QStringLiteral(" A mező a szám alsó 16 bitjét tartja meg (0 és 65535 között)."));
    }
}

std::optional<std::int32_t> IntegerField(const QString& text)
{
    return Field<std::int32_t>(text, IsIntegerBeginning(text), StrToInt);
}

}  // namespace ui
