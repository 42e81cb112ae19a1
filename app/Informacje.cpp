#include "app/Informacje.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace hb27 {
namespace {
// This file's words, for the translations.
struct InformacjeWords {
    Q_DECLARE_TR_FUNCTIONS(InformacjeWords)
};
}  // namespace

QString DocumentationFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/doc/hb27"));
}

QString DocumentationAddress() {
    const QFileInfo readme(DocumentationFolder() + QStringLiteral("/README.md"));
    if (!readme.isFile()) return {};
    return QUrl::fromLocalFile(readme.absoluteFilePath()).toString();
}

namespace {

constexpr int kTickMs = 200;

// One tick of the cycle: blue, then green, then red; each byte goes to 0 when set and to 255 when
// clear.
std::uint32_t Tick(std::uint32_t c) {
    c = (c & 0xff0000u) ? c & 0xffffu : c | 0xff0000u;
    c = (c & 0xff00u) ? c & 0xff00ffu : c | 0xff00u;
    c = (c & 0xffu) ? c & 0xffff00u : c | 0xffu;
    return c;
}

// n ticks from c. After the first tick every byte is 0 or 255 and each tick turns all three over,
// so only whether the rest is odd or even matters.
std::uint32_t Ticks(std::uint32_t c, long long n) {
    if (n <= 0) return c;
    c = Tick(c);
    return (n - 1) % 2 ? Tick(c) : c;
}

std::chrono::milliseconds SteadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

TForm10::TForm10(QWidget* parent, AboutSettings settings, Clock clock)
    : QDialog(parent),
      settings_(std::move(settings)),
      clock_(clock ? std::move(clock) : SteadyNow) {
    hiddenSince_ = clock_();
    setObjectName(QStringLiteral("Form10"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    Label2 = new QLabel(InformacjeWords::tr("PX7  QM9 Configuration software"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = Label2->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    Label2->setFont(titleFont);
    Label2->setAlignment(Qt::AlignCenter);

    Label3 = new QLabel(InformacjeWords::tr("Ver.: 1.0.0"), this);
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
    Label5->setAccessibleName(InformacjeWords::tr("Web address"));
    Label5->installEventFilter(this);
    Label5->setVisible(!settings_.makerWebAddress.isEmpty());

    SpeedButton1 = new QPushButton(InformacjeWords::tr("Close"), this);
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
    // Its size is fixed when first shown: measuring the title's large type here would load
    // fonts at start-up for a screen that is seldom opened.

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm10::SpeedButton1Click);

    // Ticks the cycle while the screen is shown; hidden, the clock counts the ticks.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &TForm10::Timer1Timer);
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
    if (minimumSize() != maximumSize()) setFixedSize(QSize(360, 138).expandedTo(sizeHint()));
    CountHiddenTicks();  // the colour the ticks have reached while the screen was hidden
    hidden_ = false;
    ApplyTitleColour();
    Timer1->start();
    QDialog::showEvent(event);
}

void TForm10::hideEvent(QHideEvent* event) {
    Timer1->stop();
    hidden_ = true;
    hiddenSince_ = clock_();
    hiddenTicksCounted_ = 0;
    QDialog::hideEvent(event);
}

long long TForm10::HiddenTicksDue() const {
    if (!hidden_) return 0;
    return (clock_() - hiddenSince_).count() / kTickMs - hiddenTicksCounted_;
}

void TForm10::CountHiddenTicks() {
    const long long due = HiddenTicksDue();
    titleColour_ = Ticks(titleColour_, due);
    hiddenTicksCounted_ += due;
}

std::uint32_t TForm10::TitleColour() const {
    return Ticks(titleColour_, HiddenTicksDue());
}

void TForm10::Timer1Timer() {
    CountHiddenTicks();
    titleColour_ = Tick(titleColour_);
    // The title is painted only once the tick is done, so showing each step would look no
    // different. Hidden, the cycle only counts on: no widget work while nobody can see the title.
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
