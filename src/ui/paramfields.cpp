#include "ui/paramfields.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

namespace ui {

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// The trimmed text without one leading "+", as std::from_chars takes no "+".
std::string Prepared(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    const bool plus = s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+';
    return plus ? s.substr(1) : s;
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
    const std::string s = Prepared(normalised);
    Extended value = 0.0L;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        throw ConversionError(
            QStringLiteral("A(z) „%1” szám kívül esik az ábrázolható tartományon.").arg(text));
    }
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        throw ConversionError(QStringLiteral("A(z) „%1” nem érvényes szám.").arg(text));
    }
    return value;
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
