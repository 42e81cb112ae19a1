#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace hb27 {

// The folder the tool's own documentation is installed to, found from where the program runs
// (<prefix>/bin/hb27 → <prefix>/share/doc/hb27), never from anything the user types.
QString DocumentationFolder();

// The installed README as a file address, or empty when it is not installed (a build tree).
QString DocumentationAddress();

// What the maker's line and address of the about screen say. The address is the tool's own
// documentation; a web address (http or https) may be given instead.
struct AboutSettings {
    QString makerLine = QStringLiteral("HB27 project, 2026");
    QString makerWebAddress = DocumentationAddress();
};

// About: names the software and its version, and opens its documentation when the address is
// clicked; without an address there is no link.
//
// The title's colour cycle ticks every 200 ms from the screen's creation to the end of the
// program. Shown, colourTimer ticks it; hidden, nothing wakes the program for it: the ticks that
// fell due while hidden are counted from a monotonic clock when they matter (on showing, or when
// asked).
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock; tests put in one they move by hand.
    using Clock = std::function<std::chrono::milliseconds()>;

    explicit AboutWindow(QWidget* parent = nullptr, AboutSettings settings = {}, Clock clock = {});

    // The title's colour as 0x00BBGGRR, or the window-text reference it starts with: where the
    // cycle stands now, also while hidden.
    std::uint32_t TitleColour() const;
    const AboutSettings& Settings() const { return settings_; }

    QLabel* titleLabel;    // title
    QLabel* versionLabel;  // version
    QLabel* makerLabel;    // maker
    QLabel* addressLabel;  // web address
    QPushButton* closeButton;
    QTimer* colourTimer;

public slots:
    void Close();
    void OpenAddress();
    void NextTitleColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyTitleColour();
    // Ticks of the hidden time that fell due and are not yet counted into titleColour_.
    long long HiddenTicksDue() const;
    void CountHiddenTicks();

    AboutSettings settings_;
    Clock clock_;
    // The window-text colour held as a reference to system colour 8.
    std::uint32_t titleColour_ = 0x80000008u;
    bool hidden_ = true;
    std::chrono::milliseconds hiddenSince_{};
    long long hiddenTicksCounted_ = 0;
};

}  // namespace hb27
