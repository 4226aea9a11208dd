#include "about/FormatByteSize.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSignificantDigits = 18;

// Fixed-point text of a non-negative number. The digits come from its decimal expansion
// to 18 significant digits, and the rounding to `digits` places is half up on those
// digits, so 999.96 with one place reads 1000.0 and 1.25 reads 1.3.
QString fixedPoint(long double number, int digits, const QString& separator) {
    // "d.ddddddddddddddddde+XX": the first significant digit stands at 10^exponent.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, number);
    std::array<char, kSignificantDigits> expansion{};
    expansion[0] = text[0];
    std::memcpy(expansion.data() + 1, text + 2, kSignificantDigits - 1);
    const int exponent = number == 0 ? 0 : std::atoi(std::strchr(text, 'e') + 1);

    // The number times 10^digits as a digit string, truncated, then rounded.
    const int kept = exponent + 1 + digits;
    QByteArray scaled;
    for (int i = 0; i < kept; ++i)
        scaled += i < kSignificantDigits ? expansion[size_t(i)] : '0';
    const bool roundUp = kept >= 0 && kept < kSignificantDigits && expansion[size_t(kept)] >= '5';
    if (roundUp) {
        int i = int(scaled.size()) - 1;
        while (i >= 0 && scaled[i] == '9')
            scaled[i--] = '0';
        if (i >= 0)
            ++scaled[i];
        else
            scaled.prepend('1');
    }
    if (scaled.size() < digits + 1)
        scaled.prepend(QByteArray(digits + 1 - scaled.size(), '0'));

    QString result = QString::fromLatin1(scaled.left(scaled.size() - digits));
    if (digits > 0)
        result += separator + QString::fromLatin1(scaled.right(digits));
    return result;
}

} // namespace

QString FormatByteSize(quint64 value, int digits, bool longNames) {
    static constexpr std::array<const char*, 5> shortUnits{"Byte", "KB", "MB", "GB", "TB"};
    static constexpr std::array<const char*, 5> longUnits{"Byte", "Kilobyte", "Megabyte",
                                                          "Gigabyte", "Terrabyte"};
    // Extended precision holds every 64-bit count exactly, and dividing by 1024 is exact.
    long double number = static_cast<long double>(value);
    size_t unit = 0;
    while (number >= 1024 && unit < shortUnits.size() - 1) {
        number /= 1024;
        ++unit;
    }
    const QString text =
        fixedPoint(number, std::clamp(digits, 0, kSignificantDigits), QLocale().decimalPoint());
    return text + u' ' + QLatin1String(longNames ? longUnits[unit] : shortUnits[unit]);
}
