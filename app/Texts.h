#pragma once
// Numbers, dates and times to and from text, in one place: "." is the decimal point, dates read
// year-month-day joined by "-", times use ":", whatever the user's locale says.

#include <QDate>
#include <QString>
#include <QTime>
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

// "y-m-d" to a date. A year of one or two digits lies in the 100 years that begin 50 years before
// currentYear. Throws ConvertError for an impossible date.
QDate StrToDate(const QString& text, int currentYear);

// "yyyy-mm-dd".
QString DateToStr(const QDate& date);

}  // namespace hb27
