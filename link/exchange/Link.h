#pragma once
// The device link: settings, register image and port, created once at start-up and handed to
// every screen. Include this to talk to the panel.

#include <chrono>

#include "link/exchange/FrameObserver.h"
#include "link/exchange/LineOwner.h"
#include "link/exchange/Port.h"
#include "link/exchange/Transaction.h"
#include "link/modbus/Frames.h"
#include "link/panel/LinkSettings.h"
#include "link/panel/RegisterImage.h"
#include "link/panel/ScreenExchanges.h"

namespace hb27 {

class FrameTrace;

struct Link {
    Link();
    ~Link();  // lets go of the port and removes its lock file
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    LinkSettings settings;
    RegisterImage image;
    ModbusPort port;
    LinkJournal journal;
    // Who drives the port now: every exchange holds it, so that a job on a worker thread and a
    // window's timer never send at the same time.
    LineOwner owner;

    // True while the port is open (OpenPort succeeded and no ClosePort since); the screens ask
    // this before a transaction.
    bool portOpen() const { return port.isOpen(); }
    // last outcome for the operator, registers known from the panel

    // Every fixed wait of a transaction goes through this; tests may put a quicker one in.
    Waiter* waiter;

    // What a panel may take to answer an engine's request (find, save, load, hb27ctl) beyond the
    // wire time; an engine made on this link starts with it. The program remembers it.
    std::chrono::milliseconds answerBudget{kLongestScreenWaitMs};

    // When the line last carried a byte either way: a request waits until it has been silent
    // for 3.5 characters since.
    std::chrono::steady_clock::time_point lastActivity{};
    // Until when a reply to a request of ours that went unanswered may still come. Modbus RTU
    // has no transaction id: a reply that comes after its time-out looks like the answer to the
    // next request of the same shape, so no request goes out before this (AwaitQuietLine waits,
    // draining what comes as stray bytes).
    std::chrono::steady_clock::time_point answerMayComeUntil{};

    FrameObserver* observer = nullptr;  // sees every frame after its exchange (the monitor)
    // The exchange being told to the observer now, if any: what happens to the line meanwhile
    // is told in its place among the exchange's records.
    FrameTrace* trace = nullptr;

    // Where each "COM n" leads when no HB27_COMn names it; unset, /dev/ttyS<n-1>. The program
    // sets it at start-up from the operator's choices.
    PortLookup portLookup;

private:
    SleepingWaiter sleepingWaiter_;
};

}  // namespace hb27
