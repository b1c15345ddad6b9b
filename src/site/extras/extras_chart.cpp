/*
 * Turns numbers into SVG text and wraps the finished drawings in an HTML figure. Tick values and
 * label spacing are worked out apart from the drawing, so a caller picks the ticks and asks for
 * room before it adds a line or text. A picture grows by appending to one string: the constructor
 * opens the svg element, the drawing calls add to it in painting order, and Finish closes it.
 */
#include "site/extras/extras_chart.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"

namespace rach::site {

std::vector<double> NiceTicks(double low, double high, int wanted) {
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    // Steps below 1 would need decimals that the labels do not show.
    const double rough = std::max((high - low) / std::max(1, wanted), 1.0);
    // The power of ten at or below the rough step is the base for the factors. For 1430 to 1710
    // with 6 wanted, rough is about 46.7 and power 10; factors 1 and 2 fall short, 5 gives steps
    // of 50, and the ticks run from 1400 to 1750.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        // The tolerance keeps a rounding error in rough from pushing an exact fit to the next
        // larger step.
        if (step >= rough * (1 - 1e-9)) break;
    }
    std::vector<double> ticks;
    const double first = std::floor(low / step) * step;
    for (int i = 0;; ++i) {
        // Multiplying from the first tick keeps rounding errors from adding up along the axis.
        const double tick = first + i * step;
        ticks.push_back(tick);
        // Testing after the push keeps the tick that reaches high; the size test ends the loop at
        // 101 ticks.
        if (tick >= high || ticks.size() > 100) break;
    }
    return ticks;
}

double LabelWidth(std::size_t chars, double font) {
    return 0.62 * font * static_cast<double>(chars);
}

bool LabelRow::Take(double left, double right) {
    // A refused label leaves lastRight_ alone, so the next one is measured against the last label
    // kept.
    if (left < lastRight_ + gap_) return false;
    lastRight_ = right;
    return true;
}

Svg::Svg(const ChartFrame& frame, std::string_view id, std::string_view title) {
    text_ = "<svg class=\"chart ";
    text_ += frame.variant;
    text_ += "\" id=\"";
    text_ += id;
    text_ += "\" viewBox=\"0 0 " + IntToStr(std::llround(frame.width)) + " " +
             IntToStr(std::llround(frame.height)) + "\" font-size=\"" +
             IntToStr(std::llround(frame.font)) +
             "\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\"><title>";
    text_ += title;
    text_ += "</title>\n";
}

void Svg::Line(std::string_view cls, double x1, double y1, double x2, double y2) {
    text_ += "<line class=\"";
    text_ += cls;
    text_ += "\" x1=\"" + FixedTwoDecimals(x1) + "\" y1=\"" + FixedTwoDecimals(y1) + "\" x2=\"" +
             FixedTwoDecimals(x2) + "\" y2=\"" + FixedTwoDecimals(y2) + "\"/>\n";
}

void Svg::Text(double x, double y, std::string_view anchor, std::string_view html,
               std::string_view cls) {
    text_ += "<text";
    if (!cls.empty()) {
        text_ += " class=\"";
        text_ += cls;
        text_ += '"';
    }
    text_ += " x=\"" + FixedTwoDecimals(x) + "\" y=\"" + FixedTwoDecimals(y) + "\" text-anchor=\"";
    text_ += anchor;
    text_ += "\">";
    text_ += html;
    text_ += "</text>\n";
}

std::string Svg::Finish() {
    text_ += "</svg>\n";
    // The text is moved out, so this is the last call on a picture.
    return std::move(text_);
}

std::string ChartBox(std::string_view legend, const std::string& wide, const std::string& narrow,
                     bool tappable) {
    std::string box = "<figure class=\"chart-box\">\n<p class=\"legend\">";
    box += legend;
    box += "</p>\n";
    box += wide;
    box += narrow;
    box += tappable ? "<p class=\"readout\" aria-live=\"polite\"></p>\n<figcaption "
                      "class=\"note\">Wartość punktu: dotknij go lub wskaż; wszystkie wartości "
                      "są też w tabeli.</figcaption>\n"
                    : "<figcaption class=\"note\">Punktów jest tak wiele, że linia przechodzi "
                      "przez nie bez znaczników; wartości są w tabeli.</figcaption>\n";
    box += "</figure>\n";
    return box;
}

}  // namespace rach::site
