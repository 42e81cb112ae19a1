#include "link/transport/RawLine.h"

#include <algorithm>

#include <linux/serial.h>
#include <sys/ioctl.h>

#include "link/panel/LinkSettings.h"
#include "link/transport/LineSpeed.h"

namespace hb27 {
namespace {

speed_t SpeedConstant(std::uint32_t baud) {
    switch (baud) {
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

// A custom divisor left set by an older program would turn 38400 into another speed; the speed
// is always set in full below, so it goes.
void ClearCustomSpeed(int fd) {
    serial_struct ss{};
    if (ioctl(fd, TIOCGSERIAL, &ss) != 0 || (ss.flags & ASYNC_SPD_MASK) != ASYNC_SPD_CUST) return;
    ss.flags &= ~ASYNC_SPD_MASK;
    ioctl(fd, TIOCSSERIAL, &ss);
}

}  // namespace

bool SetRawLine(int fd, termios& t, std::uint8_t frameFormatIndex, std::uint32_t baud) {
    const FrameFormat& format = FrameFormats[std::min<std::size_t>(frameFormatIndex, 3)];

    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    if (format.parity != Parity::None) {
        t.c_cflag |= PARENB;
        if (format.parity == Parity::Odd) t.c_cflag |= PARODD;
        t.c_iflag |= INPCK;  // check parity; a damaged byte fails the frame's CRC
    } else {
        t.c_iflag &= ~INPCK;
    }
    if (format.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    const speed_t speed = SpeedConstant(baud);
    cfsetispeed(&t, speed == B0 ? B38400 : speed);
    cfsetospeed(&t, speed == B0 ? B38400 : speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
    ClearCustomSpeed(fd);
    // A speed without a Bxxx constant (14400) is given in bits per second.
    if (speed == B0) SetLineSpeed(fd, baud);
    return true;
}

}  // namespace hb27
