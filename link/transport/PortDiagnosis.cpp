/*
 * Turns a port name and an error number into a kind of failure with the details that explain it. A
 * network name needs only the error. For a device path a busy port also gets its holder looked up,
 * and a refused one is judged by the file's group and mode. The helpers compare the groups the
 * account lists with those this process runs with, which tells a missing membership from one this
 * session has not picked up.
 */
#include "link/transport/PortDiagnosis.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include <cstring>

#include <grp.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/transport/NetLine.h"
#include "link/transport/PortLock.h"

namespace hb27 {
namespace {

// /proc/<pid>/comm: the program's name, without the line end; empty when unknown.
std::string ProgramName(long pid) {
    // The process may have ended since its pid was found; the open then fails and the name stays
    // empty.
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The reentrant call puts the name into `buffer`, so it is returned as a copy. A group id without
// an entry gives an empty string.
std::string GroupName(gid_t gid) {
    std::vector<char> buffer(16384);
    group g{};
    group* found = nullptr;
    if (getgrgid_r(gid, &g, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

// True when the user's account lists the group, whether or not this session has it yet.
bool AccountHasGroup(gid_t gid) {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* me = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &me) != 0 || !me) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // With too little room the call fails and sets `count` to the number needed: for 70 groups the
    // first try gives -1 and 70, and the second fits.
    if (getgrouplist(me->pw_name, me->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(me->pw_name, me->pw_gid, groups.data(), &count) < 0) return false;
    }
    // Cuts off the unused slots, whose zeros would otherwise pass for membership of group 0.
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// True when this process has the group now.
bool SessionHasGroup(gid_t gid) {
    // Checked by itself because getgroups need not list the effective group.
    if (getegid() == gid) return true;
    // A size of 0 only asks for the number of groups.
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = getgroups(count, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

}  // namespace

namespace {

// errno values are positive and the kNet codes negative, so one switch can hold both without a
// clash.
PortDiagnosis::Kind NetworkKind(int error) {
    using K = PortDiagnosis::Kind;
    switch (error) {
        case 0:
            return K::None;
        case ECONNREFUSED:
            return K::Refused;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
        case ENETDOWN:
            return K::NoRoute;
        case ETIMEDOUT:
            return K::TimedOut;
        case kNetNameUnresolved:
            return K::NameUnresolved;
        case kNetBadName:
            return K::BadName;
        case EPIPE:
        case ECONNRESET:
        case ECONNABORTED:
            return K::ConnectionLost;
        case kNetLineRefused:
            return K::LineRefused;
        case kNetLineTimedOut:
            return K::LineTimedOut;
        case kNetGatewayNoPath:
            return K::GatewayNoPath;
        case kNetGatewayNoAnswer:
            return K::GatewayNoAnswer;
        case kNetLooksTelnet:
            return K::LooksTelnet;
        default:
            return K::Other;
    }
}

}  // namespace

PortDiagnosis DiagnosePort(const std::string& path, int error) {
    using K = PortDiagnosis::Kind;
    PortDiagnosis d;
    d.path = path;
    d.error = error;
    // Decided before anything touches the file system, as a network name has no device file. The
    // same error can also mean something else here: EPIPE is a lost connection for a network port,
    // a cut line for a device.
    if (IsNetworkPortName(path)) {
        d.kind = NetworkKind(error);
        return d;
    }
    switch (error) {
        case 0:
            d.kind = K::None;
            return d;
        case ENOENT:
        case ENOTDIR:
            d.kind = K::Missing;
            return d;
        case ENXIO:
        case ENODEV:
        case EIO:
            d.kind = K::NoDevice;
            return d;
        case EPIPE:
            d.kind = K::LineCut;
            return d;
        case ENOTTY:
            d.kind = K::NotSerial;
            return d;
        case EBUSY:
            d.kind = K::Busy;
            d.holderPid = DeviceHolderPid(path);
            d.holderIsUs = d.holderPid == getpid();
            // Only a positive pid names a process; otherwise holderName stays as it was.
            if (d.holderPid > 0) d.holderName = ProgramName(d.holderPid);
            return d;
        case EACCES:
        case EPERM: {
            // Stands only if stat fails as well; otherwise one of the three kinds below replaces
            // it.
            d.kind = K::Denied;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) return d;
            d.group = GroupName(st.st_gid);
            // The group needs both reading and writing: mode 0660 passes, 0640 does not.
            const bool groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
            // Cases where joining the group is no remedy: it has no name, it is group 0, or its
            // members may not use the device either.
            if (d.group.empty() || st.st_gid == 0 || !groupMayUse)
                d.kind = K::OwnerOnly;
            else if (AccountHasGroup(st.st_gid) && !SessionHasGroup(st.st_gid))
                d.kind = K::GroupNotInSession;
            else
                d.kind = K::NotInGroup;
            return d;
        }
        default:
            d.kind = K::Other;
            return d;
    }
}

std::string SystemErrorText(int error) {
    // The "C" locale's words: the same on every desktop, not the desktop's LC_MESSAGES.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // With no locale to be had, the bare number still tells the errors apart.
    if (c == static_cast<locale_t>(nullptr)) return "error " + std::to_string(error);
    // Copied into a string before the locale is freed, as the text may belong to it.
    std::string text = strerror_l(error, c);
    freelocale(c);
    return text;
}

}  // namespace hb27
