#include "ui/hungarian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QLocale HungarianLocale() { return QLocale(QLocale::Hungarian, QLocale::Hungary); }

void SpeakHungarian()
{
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(HungarianLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTexts);
    }
    QLocale::setDefault(HungarianLocale());
}

}  // namespace ui
