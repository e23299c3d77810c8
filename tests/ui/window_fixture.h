// A fresh main window for each test, with the program's state back at its start
// values, the open dialog replaced by a chosen path, the beep counted and the message
// boxes collected instead of shown.
#pragma once

#include <QEnterEvent>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "model/network.h"
#include "model/parameters.h"
#include "model/samples.h"
#include "model/training.h"
#include "ui/errordisplay.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"
#include "view/networkview.h"
#include "view/ratiobars.h"

namespace uitest {

// Cell k of test sample n is set when (k + n) is a multiple of 3, so every sample
// differs from its neighbours; its digit is n mod 10 (the code 10 for 0).
inline bool CellSet(int n, int k) { return (k + n) % 3 == 0; }

// The text of a sample database of count test samples.
inline QByteArray SampleText(int count)
{
    QByteArray text;
    for (int n = 1; n <= count; ++n) {
        text += static_cast<char>('0' + n % 10);
        text += "\r\n";
        for (int k = 1; k <= samples::CellCount; ++k) {
            text += CellSet(n, k) ? '#' : '.';
            if (k % 6 == 0) {
                text += "\r\n";
            }
        }
    }
    return text;
}

// The pointer entering and leaving a control, as the hints follow it.
inline void Enter(QWidget* w)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}
inline void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        samples::EmptyStore();
        view::SplashShown = true;
        view::RatioColumn = 1;
        parameters::Apply({});
        ui::SetErrorSink([this](const QString& message) { messages.push_back(message); });
        form = std::make_unique<ui::TForm1>();
        form->OpenDialog1 = [this] { return chosen; };
        form->Beep = [this] { ++beeps; };
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        ui::SetErrorSink({});
    }

    // A sample database of count test samples in the temporary folder.
    QString WriteSamples(int count)
    {
        const QString path = dir.filePath(QStringLiteral("minták %1.dcd").arg(count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SampleText(count));
        return path;
    }

    // The open command with path chosen in its dialog.
    void Open(const QString& path)
    {
        chosen = path;
        form->SpeedButton9->click();
    }

    // True when the network's inputs hold test sample n.
    static bool InputsHold(int n)
    {
        for (int k = 1; k <= samples::CellCount; ++k) {
            if (network::Inputs[k] != (CellSet(n, k) ? 1.0L : 0.0L)) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<ui::TForm1> form;
    QString chosen;
    int beeps = 0;
    std::vector<QString> messages;
    QTemporaryDir dir;
};

// The same window, active, so that it has the keyboard focus.
class ActiveWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

// The same window with the shipped sample database open.
class ShippedDatabaseTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Open(QStringLiteral(SZ_DATA_DIR "/optdigits-7x6.dcd"));
        ASSERT_GT(samples::TrainCount, 0);
    }
};

}  // namespace uitest
