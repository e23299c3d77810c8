#include "ui/paramfields.h"

#include <QLocale>
#include <charconv>
#include <string>

#include "model/numbertext.h"

namespace ui {

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// The trimmed text without one leading "+", as std::from_chars takes no "+".
std::string Prepared(const QString& text)
{
    return std::string(numbertext::WithoutPlus(text.trimmed().toStdString()));
}

}  // namespace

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
    QString normalised = text;
    const QString separator = QLocale().decimalPoint();
    if (separator != QStringLiteral(".")) {
        normalised.replace(separator, QStringLiteral("."));
    }
    Extended value = 0.0L;
    switch (numbertext::ToExtended(normalised.trimmed().toStdString(), value)) {
    case numbertext::Conversion::Ok:
        return value;
    case numbertext::Conversion::OutOfRange:
        throw ConversionError(
            QStringLiteral("A(z) „%1” szám kívül esik az ábrázolható tartományon.").arg(text));
    case numbertext::Conversion::NotANumber:
        break;
    }
    throw ConversionError(QStringLiteral("A(z) „%1” nem érvényes szám.").arg(text));
}

std::int32_t StrToInt(const QString& text)
{
    const std::optional<std::int32_t> value = ToInteger(text);
    if (!value) {
        throw ConversionError(
            QStringLiteral("A(z) „%1” nem érvényes egész szám "
                           "(-2147483648 és 2147483647 közötti egész számot várok).")
                .arg(text));
    }
    return *value;
}

Extended LearningRateField(const QString& text)
{
    return text.isEmpty() ? 0.0L : StrToFloat(text);
}

Extended RecognitionLimitField(const QString& text)
{
    return text.isEmpty() ? 0.0L : StrToFloat(text) / 100.0L;
}

Word WordField(const QString& text)
{
    return text.isEmpty() ? Word{0} : static_cast<Word>(StrToInt(text));
}

std::int32_t IntegerField(const QString& text)
{
    return text.isEmpty() ? 0 : StrToInt(text);
}

}  // namespace ui
