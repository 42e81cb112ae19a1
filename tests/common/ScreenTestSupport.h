#pragma once
// What the tests of the screens share: frames without their CRC, the standard error report, the
// usual error box, a quick waiter with a hook, and fixtures that hold a link, the recorded message
// boxes and one screen, with or without a simulated panel on COM1.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange/Link.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SimulatedPanel.h"
#include "ui/Application.h"
#include "ui/PortTexts.h"

namespace hb27::test {

// What a screen shows when a reply is missing or too short.
inline const ShownMessage kCommunicationError{"Error de Comunicaciones", "Error",
                                              MessageIcon::Error};

// COM1 leads to a device that does not exist for as long as this lives: every open fails. The
// variable is put back as it was however the test ends.
class Com1LeadsNowhere {
public:
    static constexpr const char* kPath = "/nonexistent/hb27-no-such-port";
    Com1LeadsNowhere() {
        if (const char* old = std::getenv("HB27_COM1")) old_ = old;
        setenv("HB27_COM1", kPath, 1);
    }
    ~Com1LeadsNowhere() {
        if (old_) {
            setenv("HB27_COM1", old_->c_str(), 1);
        } else {
            unsetenv("HB27_COM1");
        }
    }
    Com1LeadsNowhere(const Com1LeadsNowhere&) = delete;
    Com1LeadsNowhere& operator=(const Com1LeadsNowhere&) = delete;

private:
    std::optional<std::string> old_;
};

// The box a screen shows when its port cannot be opened: its failure text with the reason the
// link gives in the detail text.
inline ShownMessage PortFailure(const Link& link, MessageIcon icon = MessageIcon::Error,
                                const char* text = "Error de Comunicaciones") {
    return {QString::fromUtf8(text), QStringLiteral("Error"), icon,
            QString::fromStdString(PortFailureReason(link.port))};
}

// The faults of a reply that arrives but is not the panel's good answer, and of one that does
// not arrive, as the screens' panel tests run them.
struct FaultCase {
    const char* name;
    sim::Fault fault;
};
inline const std::vector<FaultCase> kRejectedReplies = {
    {"bad CRC", {sim::Fault::Kind::BadCrc}},
    {"other address", {sim::Fault::Kind::OtherAddress}},
    {"one byte short", {sim::Fault::Kind::ShortByOne}},
};
inline const std::vector<FaultCase> kMissingReplies = {
    {"no reply", {sim::Fault::Kind::NoReply}},
    {"exception 2", {sim::Fault::Kind::Exception, 1, 2}},
};
// Every bad reply: rejected ones, missing ones.
inline std::vector<FaultCase> AllBadReplies() {
    std::vector<FaultCase> all = kRejectedReplies;
    all.insert(all.end(), kMissingReplies.begin(), kMissingReplies.end());
    return all;
}

// A frame without its two CRC bytes.
inline sim::Bytes Body(const sim::Bytes& frame) {
    return frame.size() < 2 ? frame : sim::Bytes(frame.begin(), frame.end() - 2);
}

// True when the frame ends in its correct CRC.
inline bool CrcHolds(const sim::Bytes& frame) {
    return frame.size() > 2 && ModbusCrc16(frame.size() - 1, frame.data()) == 0;
}

// The recorder that tests/common/QtTestMain.cpp sets up as the application's standard report:
// it receives what escapes an event handler.
inline RecordingMessages& StandardReport() {
    return *static_cast<RecordingMessages*>(static_cast<Application*>(qApp)->reporter());
}

// The quick waiter, noting each wait it was asked for, with a hook after each wait (given the
// number of waits so far, counted from 1): lets a test change the panel between the requests of
// one transaction.
class HookedWaiter final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override {
        durations.push_back(duration);
        fast.Wait(duration, replyComplete);
        ++waits;
        if (afterWait) afterWait(waits);
    }

    FastWaiter fast;
    std::vector<std::chrono::milliseconds> durations;
    int waits = 0;
    std::function<void(int)> afterWait;
};

// A link of the test's own with the quick waiter, recorded message boxes and the screen, with
// ways to reach its controls by their object names.
template <class Form>
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        link.waiter = &waiter;
        // After an unanswered request the line is listened to for a late answer as long as the
        // answer budget: kept short here, as the quick waiter keeps the fixed waits short.
        link.answerBudget = std::chrono::milliseconds(100);
    }

    // A control that is missing fails the test.
    template <class T>
    T* Control(const char* name) {
        T* control = form.template findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Edit(const char* name) { return Control<QLineEdit>(name); }
    QComboBox* List(const char* name) { return Control<QComboBox>(name); }
    QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
    QString Text(const char* edit) { return Edit(edit)->text(); }
    void SetText(const char* edit, const char* text) {
        Edit(edit)->setText(QString::fromUtf8(text));
    }
    void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }

    Link link;
    HookedWaiter waiter;
    SleepingWaiter realWaiter;  // the real fixed waits, for a few end-to-end tests
    RecordingMessages messages;
    Form form{link, messages};
};

// The simulated panel as a base of its own: made before the link and the screen of a
// ScreenAgainstPanel, it outlives them.
struct WithSimulatedPanel {
    SimulatedPanel sim;
};

// The screen shown, with the link as start-up leaves it, against a simulated panel on COM1.
template <class Form>
class ScreenAgainstPanel : protected WithSimulatedPanel, public ScreenTest<Form> {
protected:
    void SetUp() override {
        // As start-up leaves the link: 8n2 at 9600 baud, as the panel's line runs.
        this->link.settings.frameFormatIndex = 1;
        this->link.settings.baudIndex = 2;
        StandardReport().shown.clear();
        this->form.show();
    }
    void TearDown() override {
        // Hidden, not closed: a screen that stores its fields on closing would act after the test.
        this->form.hide();
        ClosePort(this->link);
        StandardReport().shown.clear();
    }

    std::vector<sim::Exchange> Exchanges() { return sim.line->Exchanges(); }
};

}  // namespace hb27::test
