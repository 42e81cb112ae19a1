/*
 * Decides which device or network address stands behind each COM port and remembers what the user
 * chose. Resolve tries the environment variable, the saved binding, a single connected adapter and
 * the default, in that order, and records which rule won so that RuleText can explain it.
 * SystemDevices supplies the sorted device list, and FindDevice links a path to an entry in it,
 * also through symbolic links. Install gives the link a lookup that runs Resolve anew at each
 * call, so a changed binding counts from the next lookup.
 */
#include "ports/PortDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace hb27 {

// The words of this file, in the run's language.
struct PortKindWords {
    Q_DECLARE_TR_FUNCTIONS(PortKindWords)
};

namespace {

const QString kByIdFolder = QStringLiteral("/dev/serial/by-id/");

// Follows symbolic links to the real device. A path that does not exist gives an empty string,
// which callers must not take for a match.
QString Canonical(const QString& path) {
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

QString KernelName(const SerialDevice& device) {
    return QFileInfo(device.systemLocation.isEmpty() ? device.path : device.systemLocation)
        .fileName();
}

// The sort rank: stable by-id names first, then USB adapters, then other devices, and ttyS ports
// last. A ttyAMA0, for example, gets 2.
int Group(const SerialDevice& device) {
    if (device.path.startsWith(kByIdFolder)) return 0;
    const QString name = KernelName(device);
    if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"))) {
        return 1;
    }
    return name.startsWith(QLatin1String("ttyS")) ? 3 : 2;
}

// Text in character order, runs of digits by their value: ttyUSB2 before ttyUSB10.
bool NaturalLess(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Without leading zeros the longer run is the larger number, so no conversion is
            // needed and no length of run can overflow. For ttyUSB2 and ttyUSB10 the sizes are 1
            // and 2, which settles it; 007 and 7 count as equal and the comparison goes on behind
            // them.
            const QString na = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString nb = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+")));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One text has run out here, and the one with less left comes first: ttyS before ttyS1. With
    // nothing left on either side neither is less, as a sort requires.
    return a.size() - i < b.size() - j;
}

// Port indexes count from 0 and the keys from 1: index 0 is stored as ports/COM1.
QString SettingsKey(int portIndex) {
    return QStringLiteral("ports/COM%1").arg(portIndex + 1);
}

}  // namespace

QString DeviceDetails(const SerialDevice& device) {
    QStringList parts;
    for (const QString& part : {device.description, device.manufacturer, device.serialNumber}) {
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    }
    return parts.join(QStringLiteral(", "));
}

void SortDevices(QList<SerialDevice>& devices) {
    std::stable_sort(devices.begin(), devices.end(),
                     [](const SerialDevice& a, const SerialDevice& b) {
                         const int ga = Group(a), gb = Group(b);
                         if (ga != gb) return ga < gb;
                         return NaturalLess(a.path, b.path);
                     });
}

SystemDevices::SystemDevices(QString byIdFolder) : byIdFolder_(std::move(byIdFolder)) {}

QList<SerialDevice> SystemDevices::Devices() {
    // The stable names udev keeps for USB adapters, by the device they lead to.
    QMap<QString, QString> byId;
    const QFileInfoList links =
        QDir(byIdFolder_)
            .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        const QString target = link.canonicalFilePath();
        // A link that leads nowhere has an empty target and is skipped. The links come sorted by
        // name, so when several lead to one device the first name is the one kept, the same at
        // each listing.
        if (!target.isEmpty() && !byId.contains(target))
            byId.insert(target, link.absoluteFilePath());
    }

    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.systemLocation = info.systemLocation();
        // Without a by-id link the path is the system location itself.
        d.path = byId.value(Canonical(d.systemLocation), d.systemLocation);
        d.description = info.description();
        d.manufacturer = info.manufacturer();
        d.serialNumber = info.serialNumber();
        const QString name = info.portName();
        // Either sign is enough: a vendor identifier, or a kernel name used for USB serial
        // devices. Resolve counts these marks to find a single adapter.
        d.adapter = info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
                    name.startsWith(QLatin1String("ttyACM"));
        devices << d;
    }
    SortDevices(devices);
    return devices;
}

PortBindings::PortBindings(QString file) : file_(std::move(file)) {}

QString PortBindings::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/hb27/hb27.conf");
}

// With no file name the bindings live in memory_ and last as long as this object. Otherwise the
// settings are opened at each call, and a port without an entry gives an empty string, which
// Resolve takes as not bound.
QString PortBindings::Bound(int portIndex) const {
    if (file_.isEmpty()) return memory_.value(portIndex);
    return QSettings(file_, QSettings::IniFormat).value(SettingsKey(portIndex)).toString();
}

// An empty path removes the binding, so the port falls back to the rules that follow it in
// Resolve.
void PortBindings::Bind(int portIndex, const QString& path) {
    if (file_.isEmpty()) {
        if (path.isEmpty()) {
            memory_.remove(portIndex);
        } else {
            memory_.insert(portIndex, path);
        }
        return;
    }
    QSettings settings(file_, QSettings::IniFormat);
    if (path.isEmpty()) {
        settings.remove(SettingsKey(portIndex));
    } else {
        settings.setValue(SettingsKey(portIndex), path);
    }
    settings.sync();
}

QString RuleText(PortRule rule, int portIndex) {
    const QString com = QStringLiteral("COM %1").arg(portIndex + 1);
    switch (rule) {
        case PortRule::Environment:
            return PortKindWords::tr("según la variable HB27_COM%1, que manda sobre lo elegido")
                .arg(portIndex + 1);
        case PortRule::Binding:
            return PortKindWords::tr("elegido para %1").arg(com);
        case PortRule::SingleAdapter:
            return PortKindWords::tr("el único adaptador USB conectado (nada elegido para %1)")
                .arg(com);
        case PortRule::Default:
            return PortKindWords::tr("puerto por defecto de %1").arg(com);
    }
    return {};
}

QString NetKindText(PortKind kind) {
    switch (kind) {
        case PortKind::Serial:
            return PortKindWords::tr("dispositivo serie");
        case PortKind::RawTcp:
            return PortKindWords::tr("TCP directo");
        case PortKind::Rfc2217:
            return QStringLiteral("RFC 2217");
        case PortKind::ModbusTcp:
            return PortKindWords::tr("pasarela Modbus TCP");
    }
    return {};
}

// Network paths are described by their kind alone; device details are added only for serial ones,
// and only when the device was found.
QString ChoiceText(const PortChoice& choice) {
    const PortKind kind = PortKindOf(choice.path.toStdString());
    if (kind != PortKind::Serial) return choice.path + QStringLiteral(" — ") + NetKindText(kind);
    const QString details = choice.device ? DeviceDetails(*choice.device) : QString();
    return details.isEmpty() ? choice.path : choice.path + QStringLiteral(" — ") + details;
}

// Compares the texts first and resolves links only if that finds nothing. The second pass lets
// /dev/ttyUSB0 find an entry listed under its by-id name. A path that does not exist can match by
// its text only.
std::optional<SerialDevice> FindDevice(const QList<SerialDevice>& devices, const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    for (const SerialDevice& d : devices) {
        if (d.path == path || d.systemLocation == path) return d;
    }
    const QString real = Canonical(path);
    if (real.isEmpty()) return std::nullopt;
    for (const SerialDevice& d : devices) {
        if (Canonical(d.systemLocation) == real || Canonical(d.path) == real) return d;
    }
    return std::nullopt;
}

PortDirectory::PortDirectory(DeviceSource& source, PortBindings& bindings)
    : source_(source), bindings_(bindings) {}

PortChoice PortDirectory::Resolve(int portIndex, const QList<SerialDevice>& devices) const {
    PortChoice choice;
    const auto index = static_cast<std::size_t>(portIndex);
    if (const std::string env = EnvironmentPortPath(index); !env.empty()) {
        choice.path = QString::fromLocal8Bit(env.c_str());
        choice.rule = PortRule::Environment;
    } else if (const QString bound = bindings_.Bound(portIndex); !bound.isEmpty()) {
        choice.path = bound;
        choice.rule = PortRule::Binding;
    } else {
        QList<SerialDevice> adapters;
        // Only the first port may take the single adapter, otherwise one device would be given to
        // several ports. For the others the list stays empty and the default applies, as it does
        // for the first port with no adapter or with two.
        if (portIndex == 0) {
            std::copy_if(devices.begin(), devices.end(), std::back_inserter(adapters),
                         [](const SerialDevice& d) { return d.adapter; });
        }
        if (adapters.size() == 1) {
            choice.path = adapters.front().path;
            choice.rule = PortRule::SingleAdapter;
        } else {
            choice.path = QString::fromLocal8Bit(DefaultPortPath(index).c_str());
            choice.rule = PortRule::Default;
        }
    }
    // May find nothing, as with a network address or an unplugged adapter; the chosen path stands
    // all the same.
    choice.device = FindDevice(devices, choice.path);
    return choice;
}

PortChoice PortDirectory::Resolve(int portIndex) {
    // Only the single adapter rule needs the device list to settle the path, so the ports are not
    // enumerated when an earlier rule decides or for the other ports. In those cases the list is
    // empty and choice.device stays unset.
    const bool needsList =
        portIndex == 0 && EnvironmentPortPath(0).empty() && bindings_.Bound(0).isEmpty();
    return Resolve(portIndex, needsList ? source_.Devices() : QList<SerialDevice>());
}

void PortDirectory::Bind(int portIndex, const QString& path, const QList<SerialDevice>& devices) {
    const QString trimmed = path.trimmed();
    const std::optional<SerialDevice> device = FindDevice(devices, trimmed);
    // Stores the listed path of a known device, so choosing /dev/ttyUSB0 saves its by-id name when
    // there is one, and the binding still holds if the number changes. Other text is saved
    // trimmed, and blank text removes the binding.
    bindings_.Bind(portIndex, device ? device->path : trimmed);
}

void PortDirectory::Install(Link& link) {
    // The lookup captures this directory by pointer, so the directory must live for as long as the
    // link may call it. An empty result tells the link that no path was chosen here.
    link.portLookup = [this](std::size_t portIndex) -> std::string {
        if (portIndex >= PortNames.size()) return {};
        const PortChoice choice = Resolve(static_cast<int>(portIndex));
        // HB27_COMn and the default are the link's own rules.
        if (choice.rule != PortRule::Binding && choice.rule != PortRule::SingleAdapter) return {};
        return choice.path.toLocal8Bit().toStdString();
    };
}

}  // namespace hb27
