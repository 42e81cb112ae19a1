/*
 * Runs the panel's jobs as sequences of engine or link requests and gathers what came of them in
 * outcome structs that are filled as the work goes, so a stop still tells what was done. Reads
 * land in link.image and are copied out by block name; writes go out from a staged copy, except
 * the panel's own line settings, which ChangeComm sends from link.image itself. Where a job takes
 * a cancel flag, it is polled between requests. ChangeComm and Scan hold the line for their whole
 * exchange.
 */
#include "jobs/PanelJobs.h"

#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"

namespace hb27::jobs {
namespace {

using Clock = std::chrono::steady_clock;

QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
}

void Tell(const Control& control, During what, std::size_t index, std::size_t total,
          const BlockInfo& block) {
    if (control.step)
        control.step({what, static_cast<int>(index), static_cast<int>(total), BlockName(block)});
}

// The cancel flag is read here, so a request that fails while a cancel comes in is reported as
// cancelled.
Failure FailureAt(During during, const BlockInfo& block, RegisterRange range,
                  const EngineResult& result, const Control& control) {
    return Failure{during, BlockName(block), range, result, control.Cancelled()};
}

}  // namespace

QString BlockName(const BlockInfo& block) {
    return QString::fromLatin1(block.name.data(), static_cast<qsizetype>(block.name.size()));
}

ReadOutcome ReadBlocks(Engine& engine, const std::vector<const BlockInfo*>& blocks,
                       const Control& control) {
    ReadOutcome out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockInfo& block = *blocks[i];
        Tell(control, During::Reading, i, blocks.size(), block);
        for (const RegisterRange& range : block.read) {
            // With a cancel, the empty result stands for a request never sent. The flag is tested
            // again below, so a cancel during a good read still ends the job.
            const EngineResult r = control.Cancelled() ? EngineResult{} : engine.Read(range);
            if (!r.Ok() || control.Cancelled()) {
                out.failure = FailureAt(During::Reading, block, range, r, control);
                return out;
            }
        }
        // Reached only when each range of the block was read, so out.blocks never holds part of a
        // block.
        out.blocks[BlockName(block)] = backup::RegistersOf(block, engine.link().image);
    }
    return out;
}

std::vector<const BlockInfo*> AllBlocks() {
    std::vector<const BlockInfo*> out;
    for (const BlockInfo& b : PanelBlocks())
        out.push_back(&b);
    return out;
}

std::vector<const BlockInfo*> RestoreBlocks(const BlockValues& values, bool withComm) {
    std::vector<const BlockInfo*> out;
    // The order comes from RestoreOrder, not from the map, which sorts by name. Names in values
    // that match no block are passed over.
    for (const BlockInfo* b : RestoreOrder()) {
        if (b->restoreOnRequest && !withComm) continue;
        if (values.count(BlockName(*b))) out.push_back(b);
    }
    return out;
}

backup::Backup MakeBackup(const Link& link, const BlockValues& blocks) {
    backup::Backup b;
    b.savedAt = QDateTime::currentDateTime();
    b.panel = {link.settings.slaveAddress,
               QString::fromLatin1(FrameFormatText(link.settings.frameFormatIndex)),
               static_cast<int>(BaudOfIndex(link.settings.baudIndex))};
    if (IsNetworkPortName(link.port.lastOpenPath))
        b.panel.port = QString::fromStdString(link.port.lastOpenPath);
    b.blocks = blocks;
    return b;
}

QList<backup::Difference> Differences(const std::vector<const BlockInfo*>& blocks,
                                      const BlockValues& panel, const BlockValues& file) {
    QList<backup::Difference> diffs;
    for (const BlockInfo* block : blocks) {
        const auto inFile = file.find(BlockName(*block));
        const auto onPanel = panel.find(BlockName(*block));
        if (inFile == file.end() || onPanel == panel.end()) continue;
        diffs += backup::Diff(*block, onPanel->second, inFile->second);
    }
    return diffs;
}

CommOutcome ChangeComm(Link& link, CommTarget target, std::string_view owner) {
    LineHold hold(link.owner, owner);
    // The fixed waits sleep on the job's own thread, whatever waiter the windows gave the link.
    SleepingWaiter sleeper;
    CommOutcome out;
    out.before = link.settings;
    out.after = link.settings;
    // Kept for the cases where the panel took nothing, so that the image does not claim values it
    // never got.
    const std::uint32_t old[3] = {link.image[4000], link.image[4001], link.image[4002]};
    auto putBack = [&] {
        for (int i = 0; i < 3; ++i)
            link.image[4000 + i] = old[i];
    };
    if (!EnsurePortOpen(link)) {
        out.status = CommStatus::NotOpen;
        return out;
    }
    // SendCommChange is given no target; it takes the new values from these image cells.
    link.image[4000] = target.address;
    link.image[4001] = target.formatIndex;
    link.image[4002] = static_cast<std::uint32_t>(SpeedCodeOfBaudIndex(target.baudIndex));
    const CommChangeResult sent = SendCommChange(link, &sleeper);
    if (sent == CommChangeResult::LineFixed) {
        out.status = CommStatus::LineFixed;
        putBack();
        return out;
    }
    if (sent == CommChangeResult::Refused) {
        out.status = CommStatus::Refused;
        // In a Modbus exception reply the code follows address and function; it is read before
        // another exchange can reuse the buffer.
        out.refusal = link.port.rxBuffer[2];
        putBack();
        return out;
    }
    out.after = link.settings;
    // From here on the image keeps the sent values, since the panel may already have taken them.
    if (!link.portOpen()) {
        out.status = CommStatus::ReopenFailed;
        return out;
    }
    DrainReply(link);
    const CommCheck check = CheckCommChange(link, &sleeper);
    for (int i = 0; i < 3; ++i)
        out.back[i] = check.back[i];
    // The order matters: equal values win, then an answer with other values, and only without an
    // answer is a lost port told from a silent panel.
    out.status = check.same                         ? CommStatus::Confirmed
                 : check.read == ReadResult::Stored ? CommStatus::Differs
                 : !link.portOpen()                 ? CommStatus::ReopenFailed
                                                    : CommStatus::NoAnswer;
    return out;
}

WriteOutcome WriteBlocks(Link& link, Engine& engine, const std::vector<const BlockInfo*>& blocks,
                         const BlockValues& values, const Control& control,
                         std::string_view owner) {
    WriteOutcome out;
    // Lists the blocks from `from` on as not written, leaving out one that went out in part. If B
    // of A, B, C fails after its first range, from is 1, partBlock is B and only C is listed.
    auto stop = [&](std::size_t from, Failure failure) {
        for (std::size_t j = from; j < blocks.size(); ++j)
            if (BlockName(*blocks[j]) != out.partBlock) out.notWritten << BlockName(*blocks[j]);
        out.failure = std::move(failure);
        return out;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockInfo& block = *blocks[i];
        const QString name = BlockName(block);
        // Throws when values lacks the block, so pass blocks that RestoreBlocks chose from the
        // same values.
        const Registers& regs = values.at(name);
        if (control.Cancelled())
            return stop(i, Failure{During::Writing, name, block.write.front(), {}, true});
        // Must be the last block: afterwards link.settings has the new line but still the old
        // address, where a panel that moved no longer answers.
        if (block.restoreOnRequest) {
            Tell(control, During::Changing, i, blocks.size(), block);
            // Needs all of 4000..4002 in regs, and in 4002 a speed code that has a PC baud index.
            const CommOutcome comm = ChangeComm(
                link,
                {static_cast<std::uint8_t>(regs.at(4000)), static_cast<std::uint8_t>(regs.at(4001)),
                 *ExactBaudIndexOfSpeedCode(regs.at(4002))},
                owner);
            out.comm = comm;
            // Both leave the panel as it was, so the block counts as not written; the engine
            // result is made up here to carry the reason.
            if (comm.status == CommStatus::NotOpen || comm.status == CommStatus::Refused) {
                EngineResult r;
                r.status = comm.status == CommStatus::Refused ? EngineStatus::Exception
                                                              : EngineStatus::NotOpen;
                r.exceptionCode = comm.refusal;
                return stop(i, Failure{During::Changing, name, block.write.front(), r, false});
            }
            out.written << name;
            if (comm.status == CommStatus::Confirmed || comm.status == CommStatus::Differs)
                out.back[name] = {{4000, comm.back[0]}, {4001, comm.back[1]}, {4002, comm.back[2]}};
            continue;
        }
        Tell(control, During::Writing, i, blocks.size(), block);
        // The file's values go out from a copy; the image takes each range once it is confirmed.
        RegisterImage staged = link.image;
        // Laid over a copy of the image, so registers of a range that regs lacks go out with the
        // values the image holds.
        backup::StoreRegisters(regs, staged);
        QStringList sent;
        for (const RegisterRange& range : block.write) {
            const EngineResult r =
                control.Cancelled() ? EngineResult{} : engine.Write(range, staged);
            if (!r.Ok() || control.Cancelled()) {
                // If the first range fails, partBlock stays empty and stop lists this block as not
                // written.
                if (!sent.isEmpty()) {
                    out.partBlock = name;
                    out.partRanges = sent;
                }
                return stop(i, FailureAt(During::Writing, block, range, r, control));
            }
            sent << RangeText(range);
        }
        out.written << name;
        Tell(control, During::ReadingBack, i, blocks.size(), block);
        for (const RegisterRange& range : block.read) {
            const EngineResult r = control.Cancelled() ? EngineResult{} : engine.Read(range);
            // The block is already in written, so the list of unwritten ones starts at the next.
            if (!r.Ok() || control.Cancelled())
                return stop(i + 1, FailureAt(During::ReadingBack, block, range, r, control));
        }
        // The reads above have replaced the sent values in the image, so this is what the panel
        // reports.
        out.back[name] = backup::RegistersOf(block, link.image);
    }
    return out;
}

ScanOutcome Scan(Link& link, const ScanPlan& plan, const std::atomic<bool>* cancel,
                 const std::function<void(const ScanProbe&)>& probing,
                 const std::function<void(const ScanFound&)>& found) {
    ScanOutcome out;
    // Behind a raw TCP port or a Modbus TCP gateway the line is the server's: addresses only,
    // at the first setting (its wire time). RFC 2217 moves the server's line for each setting.
    const TransportTraits line = TraitsOfPort(ResolvePortPath(link, plan.portIndex));
    std::vector<ScanSetting> settings = plan.settings;
    if (!line.setsLine() && settings.size() > 1) settings.resize(1);
    // Counted after the settings are cut: 4 settings and 247 addresses make 988 probes, but only
    // 247 where the line cannot be set.
    out.total = static_cast<int>(settings.size() * plan.addresses.size());
    Engine engine(link);
    MakeProbing(engine, plan.budget, cancel);
    engine.options.retries = plan.retries;
    auto cancelled = [&] { return cancel && cancel->load(); };

    // Time left, from what each probe costs on the wire, scaled by how the probes so far went.
    std::vector<double> cost;
    double estimatedTotal = 0;
    for (const ScanSetting& s : settings) {
        cost.push_back(std::chrono::duration<double>(ProbeCost(s, plan.budget)).count());
        estimatedTotal += cost.back() * static_cast<double>(plan.addresses.size());
    }
    const auto start = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double estimatedDone = 0;

    LineHold hold(link.owner, kFindPanelHolder);
    bool stop = false;
    for (std::size_t i = 0; i < settings.size() && !stop && !cancelled(); ++i) {
        const ScanSetting s = settings[i];
        // The first setting takes the other branch, which leads to opening the port; so does a
        // connection lost in between.
        if (i > 0 && line.lineSetting == TransportTraits::LineSetting::OnConnection &&
            link.portOpen()) {
            // The connection stays; the server's line moves.
            if (SetPortLine(link, s.frameFormatIndex, s.baudIndex) != 1) {
                out.portFailed = true;
                break;
            }
        } else {
            ClosePort(link);
            link.settings.portIndex = plan.portIndex;
            link.settings.frameFormatIndex = s.frameFormatIndex;
            link.settings.baudIndex = s.baudIndex;
        }
        if (!link.portOpen() &&
            OpenPort(link, plan.portIndex, s.frameFormatIndex, s.baudIndex) != 1) {
            out.portFailed = true;
            break;
        }
        for (int address : plan.addresses) {
            if (cancelled()) break;
            // Measured time over estimated time: with 12 s estimated in all, 2 s of it done and 3
            // s gone by, scale is 1.5 and 15 s are left. Before the first probe it is 1.
            const double scale = estimatedDone > 0 ? elapsed() / estimatedDone : 1.0;
            if (probing)
                probing(
                    {out.done, out.total, address, s, (estimatedTotal - estimatedDone) * scale});
            const EngineResult r = Probe(engine, link, address);
            if (cancelled()) break;
            ++out.done;
            estimatedDone += cost[i];
            if (!PanelAnswered(r)) continue;
            out.found.push_back({address, s, r});
            if (found) found(out.found.back());
            if (plan.stopAtFirst) {
                // The break leaves only the address loop; the flag ends the loop over the
                // settings.
                stop = true;
                break;
            }
        }
    }
    // Reached by every way out of the loops, with the line still held; link.settings are not put
    // back here.
    ClosePort(link);
    out.cancelled = cancelled();
    out.seconds = elapsed();
    return out;
}

}  // namespace hb27::jobs
