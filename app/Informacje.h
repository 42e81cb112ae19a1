#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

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
class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr, AboutSettings settings = {});

    // The title's colour as 0x00BBGGRR, or the window-text reference it starts with.
    std::uint32_t TitleColour() const { return titleColour_; }
    const AboutSettings& Settings() const { return settings_; }

    QLabel* Label2;  // title
    QLabel* Label3;  // version
    QLabel* Label4;  // maker
    QLabel* Label5;  // web address
    QPushButton* SpeedButton1;
    QTimer* Timer1;

public slots:
    void SpeedButton1Click();
    void Label5Click();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTitleColour();

    AboutSettings settings_;
    // The window-text colour held as a reference to system colour 8.
    std::uint32_t titleColour_ = 0x80000008u;
};

}  // namespace hb27
