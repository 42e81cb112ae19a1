#pragma once
// A value as a display line shows it: the line's setup (digits, format, shown register, alarm)
// read from the image, the number put into the line's digits and format, and where it lies
// against the line's two alarm values. The live window, hb27ctl watch and the tests all use this.
//
//   LineSetup s = LineSetupOf(image, 0);           // line I from 4006..4009 and 7610..7611
//   ShownValue v = ShowAsPanel(12.345f, s.digits, s.format);   // v.text "12.3" with format 1
//   AlarmBand b = BandOf(12.345f, s);              // Off, Inside, Below or Above
//
// How a line puts a number on its digits: rounded to the format's decimals, half away from zero;
// every digit counts, the one before the point included ("0.5" takes two), and a minus sign takes
// a digit of its own; a value that needs more digits than the line has shows as dashes on every
// digit. A line with 0 digits shows nothing.

#include <cstdint>
#include <string>

#include "link/panel/RegisterImage.h"

namespace hb27 {

struct LineSetup {
    int digits = 0;
    int format = 0;    // 0 = "0", 1 = "0.0", 2 = "0.00", 3 = "0.000"; other codes are no format
    int position = 0;  // place in the list of registers from 7500; 0..149
    bool alarmOn = false;
    float alarm1 = 0;
    float alarm2 = 0;

    // The register the line shows (7500 + position); -1 when the position names none.
    int Register() const;
    // The format's decimals; -1 for a code that is no format.
    int Decimals() const;
};

// Line 0..3 as the image holds it.
LineSetup LineSetupOf(const RegisterImage& image, int line);

enum class ShownKind {
    Value,      // text is what the digits show
    Overflow,   // more digits than the line has: text is a dash on every digit
    NoDigits,   // the line has 0 digits: it shows nothing, text is empty
    BadFormat,  // the format register holds no format: text is empty
    NoNumber,   // the register holds NaN or an infinity: text is empty
};

struct ShownValue {
    ShownKind kind = ShownKind::Value;
    std::string text;  // "12.3", "-0.50", "----"

    friend bool operator==(const ShownValue&, const ShownValue&) = default;
};

// The value on a line of `digits` digits in format `format` (codes as LineSetup::format).
ShownValue ShowAsPanel(float value, int digits, int format);

enum class AlarmBand {
    Off,     // the line's alarm is off
    Inside,  // between the two alarm values, either edge included
    Below,   // under the lower of the two
    Above,   // over the higher of the two
};

// Where value lies against the band between the line's two alarm values, whichever is the lower;
// Off when the line's alarm is off. NaN lies in no band: Above.
AlarmBand BandOf(float value, const LineSetup& line);

// The shortest text that reads back as the same single-precision value, with "." ("12.3",
// "-0.001", "1e+20", "nan", "inf").
std::string RawValueText(float value);

// The single-precision value of a register's bit pattern.
float FloatOfBits(std::uint32_t bits);

}  // namespace hb27
