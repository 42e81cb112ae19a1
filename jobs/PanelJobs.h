#pragma once
// The panel's jobs, written once: reading blocks, writing blocks with read-back, the change of
// the panel's own address, format and speed, and the search for a panel. The windows and hb27ctl
// only start them and put their results into words; every path sends the same frames.
//
//   jobs::Control control{&cancel, [](const jobs::Step& s) { ...progress... }};
//   jobs::ReadOutcome r = jobs::ReadBlocks(engine, blocks, control);     // r.blocks, r.failure
//   jobs::WriteOutcome w = jobs::WriteBlocks(link, engine, blocks, file.blocks, control);
//   jobs::CommOutcome c = jobs::ChangeComm(link, {7, 2, 4}, "hb27ctl");  // c.status
//   jobs::ScanOutcome s = jobs::Scan(link, plan, control, onProbe, onFound);
//
// A job runs on one thread and holds the link's line while it exchanges frames. Values from
// outside (a file) reach link.image only once the panel has confirmed them: a failed, cancelled
// or partial write leaves the image holding what was last read from or written to the panel.

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "backup/Backup.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Scan.h"
#include "link/panel/LinkSettings.h"

namespace hb27 {
struct Link;
}

namespace hb27::jobs {

using backup::Registers;
using BlockValues = std::map<QString, Registers>;  // by block name

enum class During { Reading, Writing, ReadingBack, Changing };

// Told before each block a job reads or writes.
struct Step {
    During what;
    int index;  // blocks done before this one
    int total;
    QString block;
};

struct Control {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(const Step&)> step;  // on the job's thread

    bool Cancelled() const { return cancel && cancel->load(); }
};

// Why a job stopped at a block.
struct Failure {
    During during = During::Reading;
    QString block;
    RegisterRange range{0, 0};
    EngineResult result;     // NotOpen: the port was not open
    bool cancelled = false;  // the user asked the job to stop
};

QString BlockName(const BlockInfo& block);

// --- reading ----------------------------------------------------------------------------------

struct ReadOutcome {
    BlockValues blocks;  // the blocks read in full
    std::optional<Failure> failure;
};

// Reads the blocks in order into link.image and returns their registers; stops at the first
// range that is not read.
ReadOutcome ReadBlocks(Engine& engine, const std::vector<const BlockInfo*>& blocks,
                       const Control& control);

// Every block of the panel, in the order a backup reads them.
std::vector<const BlockInfo*> AllBlocks();

// The blocks of `values` a restore writes, in order: comm only when withComm, and then last.
std::vector<const BlockInfo*> RestoreBlocks(const BlockValues& values, bool withComm);

// A configuration file's contents from what was read at the link's settings now.
backup::Backup MakeBackup(const Link& link, const BlockValues& blocks);

// The fields of the blocks that a restore of `file` would change on a panel holding `panel`;
// blocks missing from either are passed over.
QList<backup::Difference> Differences(const std::vector<const BlockInfo*>& blocks,
                                      const BlockValues& panel, const BlockValues& file);

// --- the communication change -------------------------------------------------------------------

struct CommTarget {
    std::uint8_t address;      // 1..247
    std::uint8_t formatIndex;  // index into FrameFormats
    std::uint8_t baudIndex;    // index into BaudRates
};

enum class CommStatus {
    Confirmed,     // the panel answers at its new address and line with the new values
    Refused,       // it refused the first write with an exception: nothing changed
    NotOpen,       // the port could not be opened: nothing sent
    ReopenFailed,  // the port did not reopen at the new line
    NoAnswer,      // no good answer at the new address and line
    Differs,       // it answers there, with other values
    LineFixed,     // a raw TCP or Modbus TCP port and a new format or speed: nothing sent
};

struct CommOutcome {
    CommStatus status = CommStatus::NotOpen;
    LinkSettings before{};       // the PC's settings before the change
    LinkSettings after{};        // and after it: the new line, the address as before
    std::uint32_t back[3] = {};  // what the panel answered (Confirmed, Differs)
    int refusal = 0;             // the exception code with Refused

    bool Ok() const { return status == CommStatus::Confirmed; }
};

// The change as the communication change screen makes it, frame for frame: 4000..4002 written
// at the old line to the old address (not retried); unless the panel refused, the PC switches
// to the new format and speed, and 200 ms after reopening writes the same values again, at the
// new line, still to the old address; then a read of 4000..4002 at the new line from the new
// address decides. link.settings keeps its address; link.image keeps the values sent (and its
// old ones when nothing was sent). Holds the line throughout as `owner`.
CommOutcome ChangeComm(Link& link, CommTarget target, std::string_view owner);

// --- writing ------------------------------------------------------------------------------------

struct WriteOutcome {
    QStringList written;     // blocks written whole
    QString partBlock;       // a block only part of which went out (its ranges in partRanges)
    QStringList partRanges;  // "4006 x16"
    QStringList notWritten;  // blocks not written at all, in order
    BlockValues back;        // the blocks read back after writing them
    std::optional<Failure> failure;
    std::optional<CommOutcome> comm;  // when comm was among the blocks

    bool Ok() const { return !failure && (!comm || comm->Ok()); }
};

// Writes the blocks in order from `values` and reads each back; comm (restored only on
// request, and last) through ChangeComm. Stops at the first failure.
WriteOutcome WriteBlocks(Link& link, Engine& engine, const std::vector<const BlockInfo*>& blocks,
                         const BlockValues& values, const Control& control, std::string_view owner);

// --- the search for a panel -------------------------------------------------------------------

struct ScanPlan {
    std::uint8_t portIndex = 0;
    std::vector<ScanSetting> settings;  // in the order to try (ScanOrder)
    std::vector<int> addresses;         // in the order to try (AddressOrder)
    bool stopAtFirst = true;
    std::chrono::milliseconds budget = kScanAnswerBudget;
    int retries = 0;
};

struct ScanProbe {
    int done;  // probes made before this one
    int total;
    int address;
    ScanSetting setting;
    double secondsLeft;  // estimated from what the probes so far took
};

struct ScanFound {
    int address;
    ScanSetting setting;
    EngineResult probe;  // Stored, or Exception: a panel that refused the read
};

struct ScanOutcome {
    std::vector<ScanFound> found;
    int done = 0;
    int total = 0;
    bool cancelled = false;
    bool portFailed = false;  // the port did not open at a setting: link.port says why
    double seconds = 0;
};

// Probes every address at every setting on `link` (which must be closed or is closed first),
// closing it at the end. `probing` and `found` are told on the job's thread.
ScanOutcome Scan(Link& link, const ScanPlan& plan, const std::atomic<bool>* cancel,
                 const std::function<void(const ScanProbe&)>& probing,
                 const std::function<void(const ScanFound&)>& found);

}  // namespace hb27::jobs
