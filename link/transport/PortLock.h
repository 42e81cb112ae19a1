#pragma once
// Exclusive use of a serial device: the UUCP-style lock file other serial programs on Linux
// honour (LCK..<device name> in the lock folder, holding the pid), the advisory lock on the
// device node, and who holds a device that is taken.

#include <string>

#include <sys/types.h>

namespace hb27 {

// Folder of the lock files; HB27_LOCK_DIR overrides it (tests).
std::string LockDirectory();

// The lock file of the device at devicePath (its real name after links are followed).
std::string LockPathFor(const std::string& devicePath);

// True when the lock file names a live process other than this one. A file without a readable
// pid is taken as stale.
bool LockedByOtherProcess(const std::string& lockPath);

// Writes this process's lock file; its path, or empty where the lock folder is not writable
// (best effort: the advisory lock on the device still keeps other programs of ours away).
std::string CreateLockFile(const std::string& lockPath);

// Takes the advisory lock on the open device without waiting; false when another holds it.
bool LockDevice(int fd);

// True for a running process, whether or not this one may signal it.
bool ProcessAlive(pid_t pid);

// A process with a lock on the device node, from /proc/locks (as flock takes it, which ours and
// many other serial programs do); 0 when none is found.
long FileLockHolder(const std::string& path);

// The process that holds the device, from its lock file, else from the kernel's list of file
// locks; 0 when nobody is known.
long DeviceHolderPid(const std::string& path);

}  // namespace hb27
