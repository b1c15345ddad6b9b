#pragma once
// The charts of the section: inline SVG drawn twice, for a wide and for a narrow screen (the
// stylesheet shows the one that fits), so that the text keeps its size on a phone; the scales,
// the axis ticks and the spacing of labels.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rach::site {

// The picture's box in its own units; text of `font` units shows at about that many CSS px.
struct ChartFrame {
    std::string_view variant;  // the svg's class: "wide-chart" or "narrow-chart"
    double width, height;
    double left, right, top, bottom;  // the plot area
    double font;
    int wantedTicks;  // on the value axis
};
inline constexpr ChartFrame kWideChart{"wide-chart", 760, 330, 60, 740, 24, 290, 12, 6};
inline constexpr ChartFrame kNarrowChart{"narrow-chart", 380, 280, 50, 368, 22, 238, 15, 5};
inline constexpr std::array<ChartFrame, 2> kChartFrames{kWideChart, kNarrowChart};

// A linear map of data values onto a span of the picture.
struct Scale {
    double from = 0;  // data
    double to = 1;
    double start = 0;  // picture
    double end = 1;
    double operator()(double value) const {
        return start + (value - from) * (end - start) / (to - from);
    }
};

// Tick values covering [low, high] that whole-number labels show exactly: a step of 1, 2 or 5
// times a power of ten, at least 1, giving at most about `wanted` ticks; the first tick at or
// below low, the last at or above high. A range of one value is widened by one each side.
std::vector<double> NiceTicks(double low, double high, int wanted);

// The width of a label of `chars` characters, generously, so that kept labels never touch.
double LabelWidth(std::size_t chars, double font);

// The value axis's labels end that far left of the plot area.
inline constexpr double kValueLabelGap = 6;

// Labels along the horizontal axis, left to right: a label is kept only when it keeps a gap
// from the one kept before it, and starts no further left than the plot area, so that it keeps
// clear of the value axis's lowest label.
class LabelRow {
public:
    explicit LabelRow(const ChartFrame& frame)
        : gap_(frame.font / 2), lastRight_(frame.left - gap_) {}
    bool Take(double left, double right);

private:
    double gap_;
    double lastRight_;
};

// An SVG picture built as text; coordinates with two decimals.
class Svg {
public:
    Svg(const ChartFrame& frame, std::string_view id, std::string_view title);
    void Line(std::string_view cls, double x1, double y1, double x2, double y2);
    // html is escaped already
    void Text(double x, double y, std::string_view anchor, std::string_view html,
              std::string_view cls = {});
    void Raw(std::string_view svg) { text_ += svg; }
    std::string Finish();

private:
    std::string text_;
};

// The two drawings of one chart, the HTML legend above them and, where its points are marked
// (tappable), the line where a tapped point's value appears.
std::string ChartBox(std::string_view legend, const std::string& wide, const std::string& narrow,
                     bool tappable = true);

}  // namespace rach::site
