/*
 * Builds the report's HTML and SVG as strings. ChartStart opens an svg whose origin is the plot's
 * top left corner; HourAxis and Polylines then add shapes in the same coordinates, where zero lies
 * at kChartHeight and larger values lie higher. The top given to ChartStart must also go to
 * Polylines, or the scale's label would not fit the lines. The caller closes the svg.
 */
#include "monitor/report/report_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "record/day_summary.h"

namespace brenvolt::report {

// One pass over the bytes, so the ampersands it writes are not escaped again and UTF-8 passes
// unchanged. A single quote passes too: an attribute holding the result needs double quotes.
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
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A scale's top: 1, 2 or 5 times a power of ten, at least the value.
double NiceTop(double value) {
    // Zero has no logarithm. The 1 also keeps Polylines from dividing by zero on a chart without
    // data.
    if (value <= 0) return 1;
    // The power of ten at or below the value: 340 gives 100, and of 100, 200 and 500 the last is
    // the first to hold it.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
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
    // Each value has a slot of equal width and its point in the middle: 30 values get 24 units
    // each, the first at x 12.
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
        const double x = (static_cast<double>(i) + 0.5) * step;
        // SVG's y grows downward: 250 under a top of 500 lies at 75. Values above the top are held
        // at the upper edge.
        const double y = kChartHeight - std::min(*values[i], top) / top * kChartHeight;
        points += Fixed(x, 1) + "," + Fixed(y, 1) + " ";
    }
    flush();
    return svg;
}

// Room left of a chart for its scale's labels: "10000 ms" whole.
constexpr int kScaleWidth = 70;

std::string ChartStart(const std::string& title, double top, const std::string& unit) {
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
    const std::int64_t from = now.utcSeconds - kDaySeconds;
    const double step = static_cast<double>(kChartWidth) / kBuckets;
    for (int i = 0; i < kBuckets; ++i) {
        const std::int64_t local = from + std::int64_t{i} * kBucketSeconds + offset;
        const std::int64_t secondOfDay = ((local % kDaySeconds) + kDaySeconds) % kDaySeconds;
        // True for the one slot that starts within five minutes after a three-hour mark. Slots
        // starting at 11:57 and 12:02 put the label 12:00 at the second.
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
