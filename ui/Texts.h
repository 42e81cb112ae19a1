#pragma once
// Numbers, dates and times to and from text, in one place: "." is the decimal point, dates read
// year-month-day joined by "-", times use ":", whatever the user's locale says.

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace hb27 {

// A text that does not convert. Screens that validate a field catch it; anything else lets it
// reach the standard error report.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Optional sign and decimal digits, blanks around allowed; throws ConvertError otherwise or when
// the value does not fit an int.
int StrToInt(const QString& text);
std::optional<int> TryStrToInt(const QString& text);

// A decimal number with "." and an optional exponent; throws ConvertError otherwise (a comma,
// "inf", "nan" and values beyond double's range do not convert).
double StrToFloat(const QString& text);
std::optional<double> TryStrToFloat(const QString& text);

// Up to 15 significant digits, trailing zeros dropped; plain notation for magnitudes from 0.0001
// below 1E15, otherwise scientific as 1.5E20 or 9E-5.
QString FloatToStr(double value);

// "h:m:s" (no leading zeros needed) to a time of day; throws ConvertError for hours beyond 23,
// minutes or seconds beyond 59.
QTime StrToTime(const QString& text);

// A time of day as the panel's registers hold it: hour × 100 + minute, seconds not exchanged.
// PanelTime throws ConvertError for an hour beyond 23 or a minute beyond 59.
QTime PanelTime(std::uint32_t hourMinute);
std::uint32_t PanelTimeCell(const QTime& time);

// "y-m-d" to a date. A year of one or two digits lies in the 100 years that begin 50 years before
// currentYear. Throws ConvertError for an impossible date.
QDate StrToDate(const QString& text, int currentYear);

// "yyyy-mm-dd".
QString DateToStr(const QDate& date);

// A number as the recalibration screen shows it: fixed point with two decimals, at most 10
// significant digits (123456789.1 shows as 123456789.10); a value with more than 10 digits before
// the point in scientific notation as FloatToStr writes it (1.23456789E10). No minus sign on a
// value that rounds to 0.00; NAN, INF and -INF for what is no finite number.
QString FloatToFixed2(double value);

// "y = a * x + b" with a and b as printf's "%.2f" writes them ("y = 1.00 * x + -1.00"), always
// with "."; NAN, INF and -INF for what is no finite number.
QString LineFormulaText(double a, double b);

// A decimal number as StrToFloat reads it, rounded to single precision; throws ConvertError also
// when the value lies beyond single precision's range.
float StrToSingle(const QString& text);
std::optional<float> TryStrToSingle(const QString& text);

// A value rounded to single precision; ±INF when it lies beyond that range, NAN stays NAN.
float RoundToSingle(double value);

}  // namespace hb27
