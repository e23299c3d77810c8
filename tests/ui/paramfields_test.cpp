// Conversion of the parameter fields: decimals straight to extended precision under
// any decimal separator, 16-bit wrap, 32-bit integers, empty text and bad text.
#include <QLocale>
#include <gtest/gtest.h>

#include "ui/paramfields.h"

namespace {

// Runs a test body under a default locale and restores the previous one.
struct LocaleScope {
    // The default QLocale constructor copies the current default, and members are initialised
    // before the constructor body runs, so this holds the previous locale by the time the body
    // replaces it.
    QLocale saved;
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    // The default locale is process-wide. Restoring it in the destructor keeps it from leaking
    // into later tests, even when a fatal assertion returns early.
    ~LocaleScope() { QLocale::setDefault(saved); }
};

TEST(ParamFields, DecimalsConvertStraightToExtended)
{
    // Equality is exact, so the fractions that binary cannot hold, such as 0.35 and 0.1, would
    // differ after a detour through double wherever Extended is wider. 1e4000 lies beyond double's
    // range of about 1.8e308 and would not survive one at all.
    const struct {
        const char* text;
        Extended value;
    } cases[] = {
        {"0.35", 0.35L}, {"0.1", 0.1L}, {"-2.5", -2.5L}, {"+1.5", 1.5L}, {" 7 ", 7.0L},
        {"1e3", 1000.0L}, {".5", 0.5L}, {"1e4000", 1e4000L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::StrToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(ParamFields, TheUsersDecimalCommaAndThePointBothConvert)
{
    LocaleScope hungarian(QLocale::Hungarian);
    EXPECT_EQ(ui::LearningRateField("0,35"), 0.35L);
    EXPECT_EQ(ui::LearningRateField("0.35"), 0.35L);
    // Accepting both separators does not extend to both in one text: the comma is not skipped as a
    // thousands separator.
    EXPECT_THROW(ui::StrToFloat("1,000.5"), ui::ConversionError);
}

TEST(ParamFields, TheCommaIsADecimalSeparatorUnderAnyLocale)
{
    // English writes a decimal point, so the comma accepted below cannot come from the locale, and
    // "1,5" must not be read as a grouped 15.
    LocaleScope english(QLocale::English);
    EXPECT_EQ(ui::LearningRateField("1,5"), 1.5L);
    EXPECT_EQ(ui::LearningRateField("0.35"), 0.35L);
}

TEST(ParamFields, BadOrOutOfRangeDecimalsAreConversionErrors)
{
    // Overflow and underflow both count as errors: 1e-5000 is too small even for an 80-bit
    // extended and must not turn silently into zero. A lone space fails here, though
    // LearningRateField takes it as the beginning of a number.
    for (const char* text : {"abc", "1.2.3", "1,2.3", "0x10", "inf", "nan", "1e5000", "-1e5000", "1e-5000", " ", "--1", "5%"}) {
        EXPECT_THROW(ui::StrToFloat(QString::fromLatin1(text)), ui::ConversionError) << text;
    }
}

TEST(ParamFields, FieldsConvertAsTheirVariablesHold)
{
    // Empty text stores a zero; the result is an optional holding 0, not an empty one, which would
    // compare unequal here.
    EXPECT_EQ(ui::LearningRateField(""), 0.0L);
    EXPECT_EQ(ui::RecognitionLimitField(""), 0.0L);
    EXPECT_EQ(ui::RecognitionLimitField("80"), 80.0L);
    EXPECT_EQ(ui::RecognitionLimitField("95,5"), 95.5L);
    EXPECT_EQ(ui::WordField(""), 0);
    // The low 16 bits are kept: 70000 - 65536 = 4464, and -1 becomes 65535.
    EXPECT_EQ(ui::WordField("70000"), 4464);
    EXPECT_EQ(ui::WordField("-1"), 65535);
    EXPECT_EQ(ui::WordField("100"), 100);
    EXPECT_EQ(ui::IntegerField(""), 0);
    EXPECT_EQ(ui::IntegerField("-1"), -1);
    EXPECT_EQ(ui::IntegerField("2147483647"), 2147483647);
}

// What each kind of field makes of a text as the user types it: a number, the
// beginning of one (nothing stored, no message), or an error.
TEST(ParamFields, BeginningsOfNumbersAreNotErrors)
{
    enum Kind { Decimal, Word, Integer };
    enum Verdict { Number, Beginning, Error };
    // The same text can differ by kind: "1e" may still grow into a decimal but not into an
    // integer. 99999999999 is an error for a Word despite the 16-bit wrap, because the number must
    // first fit 32 bits.
    const struct {
        Kind kind;
        const char* text;
        Verdict verdict;
    } cases[] = {
        {Decimal, "-", Beginning},    {Decimal, "+", Beginning},   {Decimal, ".", Beginning},
        {Decimal, ",", Beginning},    {Decimal, "-.", Beginning},  {Decimal, " ", Beginning},
        {Decimal, "1e", Beginning},   {Decimal, "1e-", Beginning}, {Decimal, "0,5E+", Beginning},
        {Decimal, ".5e", Beginning},  {Decimal, "0,", Number},     {Decimal, "1.", Number},
        {Decimal, "1e-5", Number},    {Decimal, "e", Error},       {Decimal, ".e", Error},
        {Decimal, "abc", Error},      {Decimal, "1.2.3", Error},   {Decimal, "--", Error},
        {Decimal, "1e5000", Error},   {Decimal, "1e-x", Error},    {Word, "-", Beginning},
        {Word, "+", Beginning},       {Word, "-1", Number},        {Word, "1e", Error},
        {Word, "1.", Error},          {Word, "99999999999", Error}, {Integer, "-", Beginning},
        {Integer, " - ", Beginning},  {Integer, "-0", Number},     {Integer, "--", Error},
        {Integer, "x", Error},
    };
    LocaleScope english(QLocale::English);
    for (const auto& [kind, text, verdict] : cases) {
        const QString t = QString::fromLatin1(text);
        Verdict got = Number;
        try {
            // An empty optional means a beginning and an exception means an error. has_value() is
            // tested, not the number, so a stored zero such as "-0" still counts as a number.
            const bool stored = kind == Decimal ? ui::LearningRateField(t).has_value()
                                : kind == Word  ? ui::WordField(t).has_value()
                                                : ui::IntegerField(t).has_value();
            got = stored ? Number : Beginning;
        } catch (const ui::ConversionError&) {
            got = Error;
        }
        EXPECT_EQ(got, verdict) << "kind " << kind << " \"" << text << "\"";
    }
}

TEST(ParamFields, MessagesQuoteAtMostFortyCharacters)
{
    const QString digits(32767, u'7');
    try {
        ui::StrToFloat(u'x' + digits);
        FAIL() << "no error";
    } catch (const ui::ConversionError& error) {
        // The limit of forty includes the ellipsis: x, 38 sevens and the ellipsis make 40
        // characters.
        EXPECT_EQ(QString::fromUtf8(error.what()), "A(z) „x" + QString(38, u'7') + "…” nem érvényes szám.");
    }
    // Exactly forty characters still fit, so nothing is cut and no ellipsis is added.
    EXPECT_EQ(ui::QuotedText(QString(40, u'1')), QString(40, u'1'));
}

TEST(ParamFields, BadIntegersAreConversionErrorsWithAHungarianMessage)
{
    // 2147483648 and -2147483649 are the first integers outside the 32-bit range on either side.
    for (const char* text : {"abc", "12a", "1.5", "2147483648", "-2147483649", " "}) {
        EXPECT_THROW(ui::StrToInt(QString::fromLatin1(text)), ui::ConversionError) << text;
    }
    try {
        ui::WordField("hét");
        FAIL() << "no error";
    } catch (const ui::ConversionError& error) {
        // Even for a Word the message gives the 32-bit range, since that is what the conversion
        // accepts before the wrap.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  "A(z) „hét” nem érvényes egész szám "
                  "(-2147483648 és 2147483647 közötti egész számot várok).");
    }
}

// Why a text is no number, as a field's message ends.
TEST(ParamFields, AConversionErrorSaysWhyInAFewWords)
{
    enum Kind { Decimal, Integer };
    // An integer out of range gets the bound it passed, and surrounding spaces or a plus sign do
    // not change that verdict. For decimals, too large and too close to zero share one reason.
    const struct {
        Kind kind;
        const char* text;
        const char* reason;
    } cases[] = {
        {Decimal, "abc", "nem szám"},
        {Decimal, "1.2.3", "nem szám"},
        {Decimal, "1e5000", "kívül esik az ábrázolható tartományon"},
        {Decimal, "-1e-5000", "kívül esik az ábrázolható tartományon"},
        {Integer, "hét", "nem egész szám"},
        {Integer, "1.5", "nem egész szám"},
        {Integer, "--1", "nem egész szám"},
        {Integer, " 2147483648 ", "túl nagy szám (legfeljebb 2147483647)"},
        {Integer, "+99999999999", "túl nagy szám (legfeljebb 2147483647)"},
        {Integer, "-2147483649", "túl kicsi szám (legalább -2147483648)"},
    };
    for (const auto& [kind, text, reason] : cases) {
        try {
            if (kind == Decimal) {
                ui::StrToFloat(QString::fromUtf8(text));
            } else {
                ui::StrToInt(QString::fromUtf8(text));
            }
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would return from
            // the test.
            ADD_FAILURE() << "no error: " << text;
        } catch (const ui::ConversionError& error) {
            EXPECT_EQ(error.Reason().toStdString(), reason) << text;
        }
    }
}

// The message of a field names the field, quotes its text as it stands and gives the
// number in use as the field would show it.
TEST(ParamFields, AFieldsMessageNamesTheFieldTheTextAndTheNumberInUse)
{
    EXPECT_EQ(ui::NotInUseText("Éta", "abc", "nem szám", ui::FieldText(Extended(0.35L))),
              "Éta: „abc” nem szám; érvényben marad: 0.35");
    // Quotes are shorter here than in a ConversionError: 24 characters stay whole, while 25 become
    // 23 and an ellipsis, again 24 in all.
    EXPECT_EQ(ui::NotInUseText("Éta", QString(24, u'x'), "nem szám", "1"),
              "Éta: „" + QString(24, u'x') + "” nem szám; érvényben marad: 1");
    EXPECT_EQ(ui::NotInUseText("Éta", QString(25, u'x'), "nem szám", "1"),
              "Éta: „" + QString(23, u'x') + "…” nem szám; érvényben marad: 1");
    EXPECT_EQ(ui::LowBitsText("Hibafüggvény", 70000, 4464),
              "Hibafüggvény: 70000 helyett 4464 van érvényben (a mező a szám alsó 16 bitjét tartja meg, "
              "0 és 65535 között)");
    // The expected texts follow the general format with 15 significant digits: 123456789012345 is
    // still written out, 1e15 needs a sixteenth digit and switches to an exponent, as does 1e-6 on
    // the small side. 1e498 exceeds double, so formatting must keep the extended type, and
    // negative zero keeps its sign.
    const struct {
        Extended value;
        const char* shown;
    } decimals[] = {
        {0.35L, "0.35"}, {95.0L, "95"}, {0.3L, "0.3"}, {1e-4L, "0.0001"},
        {1e498L, "1e+498"},               {-0.0L, "-0"}, {2.5e-3L, "0.0025"}, {1e-6L, "1e-06"},
        {123456789012345.0L, "123456789012345"}, {-1e15L, "-1e+15"},
    };
    for (const auto& [value, shown] : decimals) {
        EXPECT_EQ(ui::FieldText(value).toStdString(), shown);
    }
    // The argument's type decides the reading: the same low 16 bits show as -1 from a signed
    // 32-bit integer and as 65535 from a Word.
    EXPECT_EQ(ui::FieldText(std::int32_t{100}), "100");
    EXPECT_EQ(ui::FieldText(std::int32_t{-1}), "-1");
    EXPECT_EQ(ui::FieldText(Word{65535}), "65535");
}

}  // namespace
