/*
 * Turns text and numbers into the HTML and SVG strings the report is made of. A chart is put
 * together in pieces: ChartStart opens the svg and draws the frame, HourAxis and Polylines add to
 * it in the same coordinates, and the caller writes the closing tag. NiceTop gives a top that
 * ChartStart prints and Polylines scales by, so both have to get the same value. The functions
 * share no state, and numbers with decimals go through AppendFixed, whose output does not depend
 * on the locale.
 */
#include "monitor/report/report_drawing.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "record/day_summary.h"

namespace brenvolt::report {

// One pass over the input, so an ampersand written here is not escaped again. An apostrophe stays
// as it is: attribute values have to stand in double quotes. Going byte by byte splits no
// character of Windows' double-byte code pages, whose second bytes start at 0x40, above the four
// characters replaced.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

void AppendFixed(std::string& to, double value, int decimals) {
    // As printf's "%.*f" writes it, without its cost: the charts hold thousands of numbers.
    // The value scaled is rounded half to even on its exact value, as printf rounds: the
    // product's rounding error, which fma gives exactly, decides a tie the product made.
    static constexpr double kScales[] = {1, 10, 100, 1000};
    const double scale = decimals >= 0 && decimals < 4 ? kScales[decimals] : 0;
    const double scaled = value * scale;
    // NaN fails the comparison, so the negation sends it to to_chars too, with the infinities and
    // the values of 2^52 and more, which have no fraction left to round.
    if (scale == 0 || !(std::fabs(scaled) < 0x1p52)) {
        char text[400];
        const auto written = std::to_chars(std::begin(text), std::end(text), value,
                                           std::chars_format::fixed, decimals);
        to.append(text, written.ec == std::errc{} ? written.ptr : text);
        return;
    }
    // 0.15 to one decimal: the product comes out as 1.5, but the double lies a little under 0.15,
    // so error is negative and the result is 0.1, where nearbyint alone would give 0.2.
    const double error = std::fma(value, scale, -scaled);
    double rounded = std::nearbyint(scaled);
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5 && error != 0) {
        rounded = error > 0 ? std::floor(scaled) + 1 : std::floor(scaled);
    }
    auto units = static_cast<std::uint64_t>(std::fabs(rounded));
    char digits[24];
    char* end = std::to_chars(std::begin(digits), std::end(digits), units).ptr;
    std::size_t length = static_cast<std::size_t>(end - digits);
    // The sign is taken from value, since units has lost it: -0.04 to one decimal is "-0.0".
    if (std::signbit(value)) to += '-';
    const auto places = static_cast<std::size_t>(decimals);
    if (length <= places) {  // "0." and the zeros before the digits
        to += '0';
        if (places > 0) to += '.';
        // 0.04 to three decimals: units is 40, two digits for three places, so one zero goes first
        // and the text is "0.040".
        to.append(places - length, '0');
        to.append(digits, length);
        return;
    }
    to.append(digits, length - places);
    if (places > 0) {
        to += '.';
        to.append(digits + length - places, places);
    }
}

// A scale's top: 1, 2 or 5 times a power of ten, at least the value.
double NiceTop(double value) {
    // Keeps zero from log10 and the top above zero, as Polylines divides by it.
    if (value <= 0) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    // 3470 has the power 1000 and passes 1000 and 2000, so its top is 5000; 7000 needs the last
    // step and gets 10000.
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (value <= step * power) return step * power;
    }
    return 10 * power;
}

// Lines through the points that have a value; a gap breaks the line.
std::string Polylines(const std::vector<std::optional<double>>& values, double top,
                      const char* colour) {
    std::string svg;
    std::string points;
    const double step = static_cast<double>(kChartWidth) / static_cast<double>(values.size());
    const auto flush = [&] {
        if (!points.empty()) {
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                   "\" stroke-width=\"1.5\" points=\"" + points + "\"/>";
        }
        points.clear();
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) {
            flush();
            continue;
        }
        // A point stands in the middle of its slot: 30 values make slots 24 wide, the first point
        // at 12.
        const double x = (static_cast<double>(i) + 0.5) * step;
        // SVG's y grows downwards, so the top is at 0. With a top of 200, a value of 50 lies at
        // 112.5; one above the top is held at the frame's edge.
        const double y = kChartHeight - std::min(*values[i], top) / top * kChartHeight;
        AppendFixed(points, x, 1);
        points += ',';
        AppendFixed(points, y, 1);
        points += ' ';
    }
    // The last run has no gap after it to write it out.
    flush();
    return svg;
}

// Room left of a chart for its scale's labels: "10000 ms" whole.
constexpr int kScaleWidth = 70;

std::string ChartStart(const std::string& title, double top, const std::string& unit) {
    // The viewBox starts left of and above zero, so the frame's corner is at 0,0 and callers draw
    // in plain chart coordinates; the 20 units left below the frame hold HourAxis's labels. The
    // title and the unit go in as they stand, without Escaped.
    return "<h3>" + title + "</h3><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(kChartWidth + kScaleWidth + 10) + "\" height=\"" +
           std::to_string(kChartHeight + 30) + "\" viewBox=\"-" + std::to_string(kScaleWidth) +
           " -10 " + std::to_string(kChartWidth + kScaleWidth + 10) + " " +
           std::to_string(kChartHeight + 30) + "\"><rect x=\"0\" y=\"0\" width=\"" +
           std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
           "\" fill=\"#fafafa\" stroke=\"#ccc\"/><text x=\"-6\" y=\"4\" text-anchor=\"end\">" +
           Fixed(top, 0) + unit + "</text><text x=\"-6\" y=\"" + std::to_string(kChartHeight) +
           "\" text-anchor=\"end\">0</text>";
}

// Local hours under a 24-hour chart, every three hours.
std::string HourAxis(const Timestamp& now) {
    std::string svg;
    const int offset = now.offsetSeconds;
    const std::int64_t from = RecentFigures::lastDayStart(now);
    const double step = static_cast<double>(kChartWidth) / kBuckets;
    for (int i = 0; i < kBuckets; ++i) {
        const std::int64_t local = from + std::int64_t{i} * kBucketSeconds + offset;
        const std::int64_t secondOfDay = ((local % kDaySeconds) + kDaySeconds) % kDaySeconds;
        // Keeps the one slot that starts at a three-hour mark or less than a slot after it, so a
        // mark is found even where slots do not start exactly on the hour.
        if (secondOfDay % (3 * 3600) >= kBucketSeconds) continue;
        const std::string x = Fixed(i * step, 1);
        svg += "<line x1=\"" + x + "\" y1=\"0\" x2=\"" + x + "\" y2=\"" +
               std::to_string(kChartHeight) + "\" stroke=\"#e4e4e4\"/><text x=\"" + x + "\" y=\"" +
               std::to_string(kChartHeight + 14) + "\" text-anchor=\"middle\">" +
               std::to_string(secondOfDay / 3600) + ":00</text>";
    }
    return svg;
}

}  // namespace brenvolt::report
