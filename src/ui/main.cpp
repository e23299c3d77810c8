#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Számjegy felismerés mesterséges neuronhálózattal"));
    window.setFixedSize(792, 554);
    window.show();
    return app.exec();
}
