#pragma once
// The live values: what each display line of the panel shows now, as numbers and as a trend.
// A window of its own beside the screens; it reads the lines' setup when opened and on demand,
// then polls the registers the lines show (and any further ones the user adds) at the interval
// the user sets. Values can be exported as CSV and the trend as a picture.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>

#include "live/LivePoller.h"
#include "live/TrendChart.h"
#include "ui/Messages.h"

namespace hb27 {

struct Link;

class LiveValuesWindow final : public QWidget {
    Q_OBJECT
public:
    // settingsFile: where the interval, the chart's span and axes and each panel address's extra
    // registers are remembered (hb27.conf); empty: nothing is remembered.
    LiveValuesWindow(Link& link, Messages& messages, QString settingsFile = {},
                     QWidget* parent = nullptr);
    ~LiveValuesWindow() override;

    LivePoller& poller() { return poller_; }
    // "valores en vivo cada 1 s" while polling, for the main window's status line; else empty.
    QString StatusNote() const;

    // Writes every sample kept as CSV (time,register,value); false with the reason otherwise.
    bool ExportCsv(const QString& path, QString* error = nullptr) const;
    // Writes the chart as it is drawn now as a PNG picture, under PictureTitle(), which the
    // file's "Title" text holds as well.
    bool ExportPng(const QString& path, QString* error = nullptr);
    // "COM 1 (/dev/ttyUSB0) · 9600 8n2 · dirección 1": the panel the window polls.
    QString PanelText() const;
    // "HB27 · Valores en vivo · <PanelText> · 2024-05-01 14:12:18 – 14:12:47": the panel and
    // the time span drawn.
    QString PictureTitle() const;
    // Ask where to save; the standard file dialog unless a test puts something else in.
    std::function<QString(QWidget*, const QString& title, const QString& name,
                          const QString& filter)>
        chooseSaveFile;

    QPushButton* SetupButton;  // "Leer configuración": the lines' setup read again
    QPushButton* PollButton;   // polling on and off
    QDoubleSpinBox* IntervalBox;
    QLineEdit* ExtraRegisters;
    QTableWidget* ValueTable;
    QComboBox* SpanList;
    QCheckBox* AxesBox;  // one value axis per curve, or one for all
    QPushButton* FreezeButton;
    QPushButton* CsvButton;
    QPushButton* PngButton;
    QLabel* Summary;
    TrendChart* Chart;

signals:
    // Polling started, stopped or paused: the main window's status line listens.
    void noteChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QHBoxLayout* MakeChartRow();
    void ConnectControls();
    void ShowValues();
    void ShowSummary();
    void UpdateCurves();
    void TakeExtraRegisters();
    void LoadRemembered();
    void Remember();
    void ShowFrozen(bool frozen);
    void CsvClick();
    void PngClick();
    std::vector<TrendChart::Curve> Curves() const;

    Link& link_;
    Messages& messages_;
    QString settingsFile_;
    LivePoller poller_;
    QTimer redraw_;
    bool redrawDue_ = false;
    int rememberedAddress_ = -1;
};

}  // namespace hb27
