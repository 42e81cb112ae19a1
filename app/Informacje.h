#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

namespace hb27 {

// What the maker's line and web address of the about screen say.
struct AboutSettings {
    QString makerLine = QStringLiteral("HB27 project, 2026");
    QString makerWebAddress = QStringLiteral("https://example.com/hb27");
};

// About: names the software and its version, and opens the maker's web address when clicked.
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

private:
    void ApplyTitleColour();

    AboutSettings settings_;
    // The window-text colour held as a reference to system colour 8.
    std::uint32_t titleColour_ = 0x80000008u;
};

}  // namespace hb27
