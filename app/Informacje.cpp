#include "Informacje.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace hb27 {

QString DocumentationFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/doc/hb27"));
}

QString DocumentationAddress() {
    const QFileInfo readme(DocumentationFolder() + QStringLiteral("/README.md"));
    if (!readme.isFile()) return {};
    return QUrl::fromLocalFile(readme.absoluteFilePath()).toString();
}

TForm10::TForm10(QWidget* parent, AboutSettings settings)
    : QDialog(parent), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("Form10"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    Label2 = new QLabel(QStringLiteral("PX7  QM9 Configuration software"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = Label2->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    Label2->setFont(titleFont);
    Label2->setAlignment(Qt::AlignCenter);

    Label3 = new QLabel(QStringLiteral("Ver.: 1.0.0"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont versionFont = Label3->font();
    versionFont.setPixelSize(16);
    Label3->setFont(versionFont);

    Label4 = new QLabel(settings_.makerLine, this);
    Label4->setObjectName(QStringLiteral("Label4"));

    Label5 = new QLabel(settings_.makerWebAddress, this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont linkFont = Label5->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    Label5->setFont(linkFont);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setFocusPolicy(Qt::StrongFocus);  // reachable by keyboard: Enter or Space opens it
    Label5->setAccessibleName(QStringLiteral("Web address"));
    Label5->installEventFilter(this);
    Label5->setVisible(!settings_.makerWebAddress.isEmpty());

    SpeedButton1 = new QPushButton(QStringLiteral("Close"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setMinimumHeight(25);

    auto* bottom = new QGridLayout;
    bottom->addWidget(Label4, 0, 0);
    bottom->addWidget(Label5, 1, 0);
    bottom->addWidget(Label3, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 0);
    layout->addWidget(Label2);
    layout->addStretch(1);
    layout->addLayout(bottom);
    layout->addSpacing(6);
    layout->addWidget(SpeedButton1);
    setFixedSize(QSize(360, 138).expandedTo(sizeHint()));

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm10::SpeedButton1Click);

    // Runs from creation to the end of the program, also while the window is hidden.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TForm10::Timer1Timer);
    Timer1->start();
}

void TForm10::SpeedButton1Click() {
    accept();
}

void TForm10::Label5Click() {
    // Opened by the desktop's URL handler, never through a shell: a web address, or a file of
    // the tool's own documentation folder.
    const QUrl url(settings_.makerWebAddress, QUrl::StrictMode);
    if (!url.isValid()) return;
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        const QString folder = QFileInfo(DocumentationFolder()).canonicalFilePath();
        if (folder.isEmpty() || !file.isFile() ||
            QFileInfo(file.canonicalPath()).canonicalFilePath() != folder) {
            return;
        }
    } else if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        return;
    }
    QDesktopServices::openUrl(url);
}

bool TForm10::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Label5Click();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Label5Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm10::showEvent(QShowEvent* event) {
    ApplyTitleColour();  // the colour the ticks have reached while the screen was hidden
    QDialog::showEvent(event);
}

void TForm10::Timer1Timer() {
    // Blue, then green, then red: each byte goes to 0 when set and to 255 when clear. The title
    // is painted only once the tick is done, so showing each step would look no different.
    titleColour_ = (titleColour_ & 0xff0000u) ? titleColour_ & 0xffffu : titleColour_ | 0xff0000u;
    titleColour_ = (titleColour_ & 0xff00u) ? titleColour_ & 0xff00ffu : titleColour_ | 0xff00u;
    titleColour_ = (titleColour_ & 0xffu) ? titleColour_ & 0xffff00u : titleColour_ | 0xffu;
    // Hidden, the cycle only counts on: no widget work while nobody can see the title.
    if (isVisible()) ApplyTitleColour();
}

void TForm10::ApplyTitleColour() {
    QPalette pal = Label2->palette();
    if (titleColour_ & 0xff000000u) {
        pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    } else {
        pal.setColor(QPalette::WindowText, QColor(titleColour_ & 0xff, (titleColour_ >> 8) & 0xff,
                                                  (titleColour_ >> 16) & 0xff));
    }
    Label2->setPalette(pal);
}

}  // namespace hb27
