#pragma once
// Which device each "COM n" opens on this machine: the serial devices present, the device the
// operator chose for a COM n (remembered between runs), and the rules that pick one when nothing
// was chosen.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "link/exchange/Link.h"

namespace hb27 {

// A serial device as a person recognises it.
struct SerialDevice {
    QString path;            // what is opened: its /dev/serial/by-id name where it has one
    QString systemLocation;  // the kernel's name, e.g. /dev/ttyUSB0
    QString description;     // e.g. "FT232R USB UART"
    QString manufacturer;    // e.g. "FTDI"
    QString serialNumber;    // e.g. "A50285BI"
    bool adapter = false;    // a USB or ACM adapter, not a port built into the machine
};

// "FT232R USB UART, FTDI, A50285BI": what is known of the device, empty when nothing is.
QString DeviceDetails(const SerialDevice& device);

// Stable by-id names first, then ttyUSB and ttyACM, then other devices, then ttyS; numbers in
// their numeric order.
void SortDevices(QList<SerialDevice>& devices);

// Where the list of devices comes from; tests hand in their own.
class DeviceSource {
public:
    virtual ~DeviceSource() = default;
    virtual QList<SerialDevice> Devices() = 0;
};

// The machine's serial devices as Qt finds them (built-in ports only where hardware answers),
// each under its /dev/serial/by-id name where udev made one.
class SystemDevices final : public DeviceSource {
public:
    explicit SystemDevices(QString byIdFolder = QStringLiteral("/dev/serial/by-id"));
    QList<SerialDevice> Devices() override;

private:
    QString byIdFolder_;
};

// The device chosen for each COM n, kept in a settings file; with no file, for this run only.
class PortBindings {
public:
    explicit PortBindings(QString file = {});

    // hb27/hb27.conf in the user's configuration folder.
    static QString DefaultFile();

    // The device bound to portIndex (0 is COM 1); empty when none.
    QString Bound(int portIndex) const;
    // Binds portIndex to path; an empty path removes the binding.
    void Bind(int portIndex, const QString& path);

private:
    QString file_;
    QMap<int, QString> memory_;
};

// Why a COM n opens the device it opens.
enum class PortRule {
    Environment,    // HB27_COMn names it
    Binding,        // the operator chose it
    SingleAdapter,  // COM 1 with nothing chosen: the one USB or ACM adapter plugged in
    Default,        // /dev/ttyS<n-1>
};

struct PortChoice {
    QString path;
    PortRule rule = PortRule::Default;
    std::optional<SerialDevice> device;  // when the path is one of the devices present
};

// "elegido para COM 1" and so on: which rule applies, in a few words.
QString RuleText(PortRule rule, int portIndex);

// A kind of port in a few words: "TCP directo", "RFC 2217", "pasarela Modbus TCP";
// "dispositivo serie" for a device.
QString NetKindText(PortKind kind);

// "path — description, maker, serial number", or the path alone when nothing more is known; a
// network port's name with its kind.
QString ChoiceText(const PortChoice& choice);

class PortDirectory {
public:
    PortDirectory(DeviceSource& source, PortBindings& bindings);

    QList<SerialDevice> Devices() { return source_.Devices(); }

    // Where portIndex leads, by the rules in order: HB27_COMn, the binding, for COM 1 the single
    // adapter, /dev/ttyS<n-1>. `devices` is the list at hand.
    PortChoice Resolve(int portIndex, const QList<SerialDevice>& devices) const;
    // The same, asking for the list of devices only when a rule needs it.
    PortChoice Resolve(int portIndex);

    // Binds portIndex to path, under its stable by-id name when it is one of `devices`; an empty
    // path removes the binding.
    void Bind(int portIndex, const QString& path, const QList<SerialDevice>& devices);
    QString Bound(int portIndex) const { return bindings_.Bound(portIndex); }

    // Makes the link open what this directory says for each COM n (HB27_COMn still goes first).
    // The directory must outlive the link's use of it.
    void Install(Link& link);

private:
    DeviceSource& source_;
    PortBindings& bindings_;
};

// The device of `devices` that path names, by its path or the kernel's name, or the same device
// through a symbolic link.
std::optional<SerialDevice> FindDevice(const QList<SerialDevice>& devices, const QString& path);

}  // namespace hb27
