#pragma once
// What the tests of saving and loading a configuration share: a believable simulated panel on
// COM1 at the start settings, a link to it, recorded message boxes and file dialogs that answer
// with a path of the test's own.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "link/exchange/Link.h"
#include "tests/common/BelievablePanel.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SimulatedPanel.h"
#include "ui/FileDialogs.h"

namespace hb27::test {

class AnsweringFileDialogs final : public FileDialogs {
public:
    QString SaveFileName(QWidget*, const QString&, const QString& proposed,
                         const QString&) override {
        proposals.push_back(proposed);
        return answer;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return answer;
    }
    QString answer;
    std::vector<QString> proposals;
};

struct BelievablePanelOnCom1 {
    BelievablePanelOnCom1() {
        MakeBelievable(sim.panel);
        link.settings.frameFormatIndex = 1;  // as start-up leaves it: 8n2, 9600, address 1
        link.settings.baudIndex = 2;
    }
    ~BelievablePanelOnCom1() { ClosePort(link); }

    SimulatedPanel sim;
    Link link;
    RecordingMessages messages;
    AnsweringFileDialogs files;
    QTemporaryDir dir;
};

}  // namespace hb27::test
