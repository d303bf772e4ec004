// The report's pieces of HTML and SVG: escaped text, numbers, and the 24-hour and
// 30-day charts' frame, scale, lines and hours.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/local_time.h"
#include "record/recent_figures.h"

namespace brenvolt::report {

// The 24-hour charts draw a point a slot of the last day's figures.
inline constexpr int kBucketSeconds = kSlotSeconds;
inline constexpr int kBuckets = kSlots;  // 288
inline constexpr int kChartWidth = 720;
inline constexpr int kChartHeight = 150;

// For the page's text and its attributes.
std::string Escaped(const std::string& text);
std::string Fixed(double value, int decimals);
void AppendFixed(std::string& to, double value, int decimals);
// A scale's top: 1, 2 or 5 times a power of ten, at least the value.
double NiceTop(double value);
// Lines through the points that have a value; a gap breaks the line.
std::string Polylines(const std::vector<std::optional<double>>& values, double top,
                      const char* colour);
// A chart's title, its frame and its scale; the caller draws into it and closes the svg.
std::string ChartStart(const std::string& title, double top, const std::string& unit);
// Local hours under a 24-hour chart that ends now, every three hours.
std::string HourAxis(const Timestamp& now);

}  // namespace brenvolt::report
