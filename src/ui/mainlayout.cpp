// The form's controls at their places, with their start states and hints.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>

#include "ui/glyphs.h"
#include "ui/hints.h"
#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "ui/speedbutton.h"
#include "ui/spinedit.h"

namespace ui {
namespace {

// A spacer of the tool bar: a panel without bevel or caption.
void Spacer(QWidget* bar, const char* name, int left, int width)
{
    auto* panel = new QWidget(bar);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(left, 2, width, 23);
}

// A separator of the tool bar: a two-pixel vertical line.
void Separator(QWidget* bar, const char* name, int left)
{
    auto* line = new QFrame(bar);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setGeometry(left, 2, 2, 23);
}

SpeedButton* Button(QWidget* bar, const char* name, int left, Glyph glyph, const char* hint)
{
    auto* button = new SpeedButton(bar, left, 2, MakeGlyph(glyph));
    button->setObjectName(QString::fromLatin1(name));
    SetHint(button, QString::fromUtf8(hint));
    return button;
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, const char* caption, const char* hint = "")
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    // Two spare pixels above and below: the accents of capitals (Ö, É) reach past the
    // font's ascent, and a label cut to its text height would clip them.
    label->setGeometry(left, top - 2, label->width(), label->height() + 4);
    SetHint(label, QString::fromUtf8(hint));
    return label;
}

QFrame* Panel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// A parameter field showing the parameter's start value.
QLineEdit* Edit(QWidget* parent, const char* name, int top, double start, const char* hint)
{
    auto* edit = new QLineEdit(QString::number(start), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(85, top, 56, 21);
    SetHint(edit, QString::fromUtf8(hint));
    return edit;
}

SpinEdit* Spin(QWidget* parent, const char* name, int top, const char* hint)
{
    auto* spin = new SpinEdit(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setGeometry(85, top, 56, 22);
    spin->SetMinValue(0);
    spin->SetMaxValue(1);
    spin->setEnabled(false);
    SetHint(spin, QString::fromUtf8(hint));
    return spin;
}

ImageWidget* Image(view::Canvas& canvas, QWidget* parent, const char* name, const QRect& geometry, const char* hint)
{
    auto* image = new ImageWidget(canvas, parent, geometry);
    image->setObjectName(QString::fromLatin1(name));
    SetHint(image, QString::fromUtf8(hint));
    return image;
}

constexpr const char* kTrainCountHint =
    "Tanuló minta szám | A tanuláshoz használt (a bemeneti file elején található és zölddel jelölt) minták száma";
constexpr const char* kTestCountHint = "Teszt minta szám | A teszteléshez használt (pirossal jelölt) minták száma";
constexpr const char* kSampleCountHint = "Összes minta | Az összes beolvasott minták száma";
constexpr const char* kRatioHint = "Találati arányok| Találati arányok ";

}  // namespace

void TForm1::CreateControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    client->setFixedSize(792, 554);
    setCentralWidget(client);

    CreateToolBar(client);
    auto* bevel1 = new QFrame(client);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel1->setGeometry(0, 29, 792, 2);

    Image1 = Image(images_.Image1, client, "Image1", QRect(QPoint(5, 35), view::Images::NetworkSize),
                   "Neuronhálózat | A mesterséges neuronhálózat aktuális állapota");
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image2 = Image(images_.Image2, client, "Image2", QRect(QPoint(5, 435), view::Images::GraphSize),
                   "Hibafüggvény | Az utolsó 100 véletlen mintavételnél (a tanulóminták közül) a felismerés "
                   "ennyi százalékban volt sikeres");
    CreateParameterPanel(client);
    CreateRatioPanel(client);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 535, 792, 19);

    CreateMenu();
}

void TForm1::CreateToolBar(QWidget* client)
{
    ToolBar1 = new QWidget(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 792, 29);
    ToolBar1->setAccessibleName(QStringLiteral("Eszköztár"));
    QWidget* bar = ToolBar1;

    Spacer(bar, "Panel3", 0, 10);
    SpeedButton9 = Button(bar, "SpeedButton9", 10, Glyph::Open, "Megnyitás | Mintákat tartalmazó adatbázis megnyitása");
    Spacer(bar, "Panel6", 34, 4);
    Separator(bar, "Bevel3", 38);
    Spacer(bar, "Panel9", 40, 4);
    SpeedButton3 = Button(bar, "SpeedButton3", 44, Glyph::Start, "Tanulás | Tanulás megkezdése");
    SpeedButton6 = Button(bar, "SpeedButton6", 68, Glyph::Stop, "Tanulás megállítása");
    Spacer(bar, "Panel8", 92, 4);
    Separator(bar, "Bevel2", 96);
    Spacer(bar, "Panel2", 98, 4);
    SpeedButton7 = Button(bar, "SpeedButton7", 102, Glyph::DrawNetwork,
                          "Neuronháló kirajzolás | A neuronháló kirajzolása tanuláskor (lassítja a tanulást!)");
    SpeedButton1 = Button(bar, "SpeedButton1", 126, Glyph::ErrorGraph,
                          "Hibafüggvény grafikon | A hibafüggvény grafikonjának kirajzolása tanuláskor");
    SpeedButton11 = Button(bar, "SpeedButton11", 150, Glyph::HitRatio,
                           "Találati arányok | A helyes és helytelen találati arányok kiírása bizonyos lépésszám "
                           "után tanuláskor");
    Spacer(bar, "Panel5", 174, 4);
    Separator(bar, "Bevel5", 178);
    Spacer(bar, "Panel1", 180, 4);
    SpeedButton2 = Button(bar, "SpeedButton2", 184, Glyph::Previous, "Előző | Az előző minta");
    SpeedButton4 = Button(bar, "SpeedButton4", 208, Glyph::Next, "Következő | A következő minta");
    Spacer(bar, "Panel10", 232, 4);
    Separator(bar, "Bevel4", 236);
    Spacer(bar, "Panel11", 238, 4);
    SpeedButton10 = Button(bar, "SpeedButton10", 242, Glyph::AllSamples,
                           "Összes minta | Az előző és a következő gombok mind a tanulóminták, mind a tesztminták "
                           "között mozognak");
    SpeedButton8 = Button(bar, "SpeedButton8", 266, Glyph::TrainingSamples,
                          "Tanulóminták | Az előző és a következő gombok csak a tanulóminták között mozognak");
    SpeedButton5 = Button(bar, "SpeedButton5", 290, Glyph::TestSamples,
                          "Tesztminták | Az előző és a következő gombok csak a tesztminták között mozognak");

    const struct {
        SpeedButton* button;
        int group;
        bool allowAllUp;
        bool down;
    } groups[] = {
        {SpeedButton7, 1, true, false}, {SpeedButton1, 2, true, true},   {SpeedButton11, 4, true, true},
        {SpeedButton10, 3, false, true},  {SpeedButton8, 3, false, false}, {SpeedButton5, 3, false, false},
    };
    for (const auto& g : groups) {
        g.button->SetGroupIndex(g.group);
        g.button->SetAllowAllUp(g.allowAllUp);
        g.button->SetDown(g.down);
    }
    SetBrowseMode(1);  // a new window browses all samples, with SpeedButton10 down
    SpeedButton3->setEnabled(false);
    SpeedButton2->setEnabled(false);
    SpeedButton4->setEnabled(false);
}

void TForm1::CreateParameterPanel(QWidget* client)
{
    Panel4 = Panel(client, "Panel4", QRect(635, 35, 155, 211));
    QLabel* label1 = Label(Panel4, "Label1", 10, 10, "Összes minta:", kSampleCountHint);
    Label3 = Label(Panel4, "Label3", 85, 10, "0", kSampleCountHint);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setMinimumWidth(56);
    QLabel* label2 = Label(Panel4, "Label2", 10, 35, "Tanulóminta:", kTrainCountHint);
    SpinEdit1 = Spin(Panel4, "SpinEdit1", 30, kTrainCountHint);
    QLabel* label4 = Label(Panel4, "Label4", 10, 60, "Tesztminta:", kTestCountHint);
    SpinEdit2 = Spin(Panel4, "SpinEdit2", 55, kTestCountHint);
    QLabel* label5 =
        Label(Panel4, "Label5", 10, 85, "Éta:", "Tanulási konstans | Tanuláskor a súlymódosításokat szorzó konstans");
    Edit1 = Edit(Panel4, "Edit1", 80, static_cast<double>(fields_.LearningRate),
                 "Tanulási konstans | Tanuláskor a súlymódosításokat szorzó konstans");
    const char* recognitionHint =
        "Felismerési minimum | Egy karakter felismertnek tekinthető, ha a megfelelő kimeneti neuron tüzelése "
        "nagyobb, mint ez a konstans";
    QLabel* label6 = Label(Panel4, "Label6", 10, 110, "Felismerés:", recognitionHint);
    Edit2 = Edit(Panel4, "Edit2", 105, static_cast<double>(fields_.LimitPercent), recognitionHint);
    const char* errorHint =
        "Hibafüggvény minimum | A hibafüggvény minimum értéke, amikor a tanulás már abbahagyható ";
    QLabel* label7 = Label(Panel4, "Label7", 10, 135, "Hibafüggvény:", errorHint);
    Edit3 = Edit(Panel4, "Edit3", 130, fields_.ErrorMinimum, errorHint);
    QLabel* label9 = Label(Panel4, "Label9", 10, 160, "Késleltetés:",
          "Késleltetés kirajzolásnál | Tanuláskor, a neuronháló kirajzolásakor ennyi ms-ig nem történik újabb "
          "kirajzolás (a megfigyelhetőség miatt)");
    Edit4 = Edit(Panel4, "Edit4", 155, fields_.DrawDelay,
                 "Késleltetés kirajzolásnál | Tanuláskor, a neuronháló kirajzolása után ennyi ms-ig nem történik "
                 "újabb kirajzolás (a megfigyelhetőség miatt)");
    const char* ratioStepHint =
        "Találatkiírás lépésszáma | Tanuláskor, ennyi minta felismertetése után aktualizálódnak a találati "
        "arányokat mutató téglalapok";
    QLabel* label10 = Label(Panel4, "Label10", 10, 185, "Találatkiírás:", ratioStepHint);
    Edit5 = Edit(Panel4, "Edit5", 180, fields_.RatioStep, ratioStepHint);
    // Each label names its editor for a screen reader.
    const std::pair<QLabel*, QWidget*> buddies[] = {{label1, Label3}, {label2, SpinEdit1}, {label4, SpinEdit2}, {label5, Edit1},
                                                    {label6, Edit2},     {label7, Edit3},     {label9, Edit4},
                                                    {label10, Edit5}};
    for (const auto& [label, editor] : buddies) {
        label->setBuddy(editor);
    }
    Panel4->setAccessibleName(QStringLiteral("Paraméterek"));

    QWidget::setTabOrder(SpinEdit1, SpinEdit2);
    QWidget::setTabOrder(SpinEdit2, Edit1);
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, Edit4);
    QWidget::setTabOrder(Edit4, Edit5);
}

void TForm1::CreateRatioPanel(QWidget* client)
{
    Panel7 = Panel(client, "Panel7", QRect(635, 250, 155, 285));
    Panel7->setAccessibleName(QStringLiteral("Találati arányok"));
    QPalette black = Panel7->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    const struct {
        const char* labelName;
        int top;
        const char* caption;
        ImageWidget* TForm1::*image;
        view::Canvas* canvas;
        const char* imageName;
        const char* hint;
        const char* name;
        bool blackCaption;
    } rows[] = {
        {"Label8", 10, "Tanulóminták:", &TForm1::Image3, &images_.Image3, "Image3", "a tanulóminták esetében",
         "Tanulóminták találati aránya", true},
        {"Label12", 100, "Tesztminták:", &TForm1::Image4, &images_.Image4, "Image4", "a tesztminták esetében",
         "Tesztminták találati aránya", true},
        {"Label13", 190, "Összes minta:", &TForm1::Image5, &images_.Image5, "Image5", "az összes mintánál",
         "Összes minta találati aránya", false},
    };
    for (const auto& row : rows) {
        QLabel* label = Label(Panel7, row.labelName, 10, row.top, row.caption);
        if (row.blackCaption) {
            label->setPalette(black);
        }
        ImageWidget* image = Image(*row.canvas, Panel7, row.imageName,
                                   QRect(QPoint(10, row.top + 20), view::Images::BarsSize),
                                   (QByteArray(kRatioHint) + row.hint).constData());
        // Three pictures of one kind: a screen reader tells them apart by their row.
        image->setAccessibleName(QString::fromUtf8(row.name));
        label->setBuddy(image);
        this->*row.image = image;
    }
}

void TForm1::CreateMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Fájl"));
    // The key after the tab is only shown: Ctrl+O belongs to the open button, and a
    // second owner of the same key would make it ambiguous, so that neither ran.
    Open1 = file->addAction(QStringLiteral("&Megnyitás…\tCtrl+O"));
    Open1->setObjectName(QStringLiteral("Open1"));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("&Kilépés"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&Nézet"));
    LearningCurve1 = viewMenu->addAction(QStringLiteral("&Tanulási görbe"));
    LearningCurve1->setObjectName(QStringLiteral("LearningCurve1"));
    LearningCurve1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    LearningCurve1->setAutoRepeat(false);  // a held key opens it once
    ConfusionMatrix1 = viewMenu->addAction(QStringLiteral("&Tévesztési mátrix"));
    ConfusionMatrix1->setObjectName(QStringLiteral("ConfusionMatrix1"));
    ConfusionMatrix1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ConfusionMatrix1->setAutoRepeat(false);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Súgó"));
    About1 = help->addAction(QStringLiteral("&Névjegy"));
    About1->setObjectName(QStringLiteral("About1"));
}

}  // namespace ui
