#include "app/AboutWindow.h"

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
struct AboutWindowWords {
    Q_DECLARE_TR_FUNCTIONS(AboutWindowWords)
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

AboutWindow::AboutWindow(QWidget* parent, AboutSettings settings, Clock clock)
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

    titleLabel = new QLabel(AboutWindowWords::tr("PX7  QM9 Configuration software"), this);
    titleLabel->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setAlignment(Qt::AlignCenter);

    versionLabel = new QLabel(AboutWindowWords::tr("Ver.: 1.0.0"), this);
    versionLabel->setObjectName(QStringLiteral("Label3"));
    QFont versionFont = versionLabel->font();
    versionFont.setPixelSize(16);
    versionLabel->setFont(versionFont);

    makerLabel = new QLabel(settings_.makerLine, this);
    makerLabel->setObjectName(QStringLiteral("Label4"));

    addressLabel = new QLabel(settings_.makerWebAddress, this);
    addressLabel->setObjectName(QStringLiteral("Label5"));
    QFont linkFont = addressLabel->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    addressLabel->setFont(linkFont);
    addressLabel->setCursor(Qt::PointingHandCursor);
    addressLabel->setFocusPolicy(
        Qt::StrongFocus);  // reachable by keyboard: Enter or Space opens it
    addressLabel->setAccessibleName(AboutWindowWords::tr("Web address"));
    addressLabel->installEventFilter(this);
    addressLabel->setVisible(!settings_.makerWebAddress.isEmpty());

    closeButton = new QPushButton(AboutWindowWords::tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("SpeedButton1"));
    closeButton->setFlat(true);
    closeButton->setMinimumHeight(25);

    auto* bottom = new QGridLayout;
    bottom->addWidget(makerLabel, 0, 0);
    bottom->addWidget(addressLabel, 1, 0);
    bottom->addWidget(versionLabel, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 0);
    layout->addWidget(titleLabel);
    layout->addStretch(1);
    layout->addLayout(bottom);
    layout->addSpacing(6);
    layout->addWidget(closeButton);
    // Its size is fixed when first shown: measuring the title's large type here would load
    // fonts at start-up for a screen that is seldom opened.

    connect(closeButton, &QPushButton::clicked, this, &AboutWindow::Close);

    // Ticks the cycle while the screen is shown; hidden, the clock counts the ticks.
    colourTimer = new QTimer(this);
    colourTimer->setObjectName(QStringLiteral("Timer1"));
    colourTimer->setInterval(kTickMs);
    connect(colourTimer, &QTimer::timeout, this, &AboutWindow::NextTitleColour);
}

void AboutWindow::Close() {
    accept();
}

void AboutWindow::OpenAddress() {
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

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == addressLabel) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            OpenAddress();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                OpenAddress();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::showEvent(QShowEvent* event) {
    if (minimumSize() != maximumSize()) setFixedSize(QSize(360, 138).expandedTo(sizeHint()));
    CountHiddenTicks();  // the colour the ticks have reached while the screen was hidden
    hidden_ = false;
    ApplyTitleColour();
    colourTimer->start();
    QDialog::showEvent(event);
}

void AboutWindow::hideEvent(QHideEvent* event) {
    colourTimer->stop();
    hidden_ = true;
    hiddenSince_ = clock_();
    hiddenTicksCounted_ = 0;
    QDialog::hideEvent(event);
}

long long AboutWindow::HiddenTicksDue() const {
    if (!hidden_) return 0;
    return (clock_() - hiddenSince_).count() / kTickMs - hiddenTicksCounted_;
}

void AboutWindow::CountHiddenTicks() {
    const long long due = HiddenTicksDue();
    titleColour_ = Ticks(titleColour_, due);
    hiddenTicksCounted_ += due;
}

std::uint32_t AboutWindow::TitleColour() const {
    return Ticks(titleColour_, HiddenTicksDue());
}

void AboutWindow::NextTitleColour() {
    CountHiddenTicks();
    titleColour_ = Tick(titleColour_);
    // The title is painted only once the tick is done, so showing each step would look no
    // different. Hidden, the cycle only counts on: no widget work while nobody can see the title.
    if (isVisible()) ApplyTitleColour();
}

void AboutWindow::ApplyTitleColour() {
    QPalette pal = titleLabel->palette();
    if (titleColour_ & 0xff000000u) {
        pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    } else {
        pal.setColor(QPalette::WindowText, QColor(titleColour_ & 0xff, (titleColour_ >> 8) & 0xff,
                                                  (titleColour_ >> 16) & 0xff));
    }
    titleLabel->setPalette(pal);
}

}  // namespace hb27
