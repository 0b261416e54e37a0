// The frequency profile as a chart: steps by rank, hapax share, the fitted
// slope against a plain computation, and the picture's content.
#include "analysis/profile_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "draw/cairo_canvas.h"

namespace vrb::testing {
namespace {

std::string svgOf(const ProfileChart& c) {
    ProfileChartLayout layout;
    return draw::renderPicture(
        draw::PictureFormat::Svg,
        [&](draw::Canvas& m) {
            layout = layoutProfileChart(c, m, 640, 480);
            return draw::PictureSize{layout.width, layout.height};
        },
        [&](draw::Canvas& g) { drawProfileChart(c, layout, g); });
}

int countClass(const pugi::xml_document& doc, const char* cls) {
    return static_cast<int>(
        doc.select_nodes((std::string("//*[@class='") + cls + "']").c_str()).size());
}

TEST(ProfileChart, StepsHapaxesAndTheLeastSquaresSlope) {
    // Frequencies 1, 1, 1, 2, 2, 5 (and a 0, which has no place on a log axis).
    const ProfileChart c = computeProfileChart({2, 1, 5, 1, 0, 2, 1}, "t");
    ASSERT_EQ(c.steps.size(), 3u);
    EXPECT_EQ(c.steps[0].frequency, 5);
    EXPECT_EQ(c.steps[0].firstRank, 1);
    EXPECT_EQ(c.steps[0].lastRank, 1);
    EXPECT_EQ(c.steps[1].frequency, 2);
    EXPECT_EQ(c.steps[1].firstRank, 2);
    EXPECT_EQ(c.steps[1].lastRank, 3);
    EXPECT_EQ(c.steps[2].frequency, 1);
    EXPECT_EQ(c.steps[2].firstRank, 4);
    EXPECT_EQ(c.steps[2].lastRank, 6);
    EXPECT_EQ(c.types, 6);
    EXPECT_EQ(c.tokens, 12);
    EXPECT_EQ(c.hapaxes, 3);
    EXPECT_DOUBLE_EQ(c.hapaxShare(), 0.5);
    EXPECT_EQ(hapaxText(c), "hapax legomena 3 of 6 words (50.0%)");

    // The same line through the six points (rank, frequency) by the textbook formula.
    const double f[] = {5, 2, 2, 1, 1, 1};
    double mx = 0, my = 0;
    for (int r = 1; r <= 6; ++r) {
        mx += std::log10(r) / 6;
        my += std::log10(f[r - 1]) / 6;
    }
    double sxy = 0, sxx = 0;
    for (int r = 1; r <= 6; ++r) {
        sxy += (std::log10(r) - mx) * (std::log10(f[r - 1]) - my);
        sxx += (std::log10(r) - mx) * (std::log10(r) - mx);
    }
    ASSERT_TRUE(c.fitted);
    EXPECT_NEAR(c.slope, sxy / sxx, 1e-9);
    EXPECT_NEAR(c.intercept, my - sxy / sxx * mx, 1e-9);
    EXPECT_LT(c.slope, 0);
}

TEST(ProfileChart, TheSvgHasAPointPerFrequencyTheFitAndTheLegend) {
    const ProfileChart c = computeProfileChart({1, 1, 1, 2, 2, 5}, "Rank and frequency of 6 words");
    const std::string svg = svgOf(c);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    EXPECT_EQ(countClass(doc, "point"), 3);
    EXPECT_EQ(countClass(doc, "fit"), 1);
    EXPECT_STREQ(doc.select_node("//*[@class='hapax']").node().text().get(),
                 "hapax legomena 3 of 6 words (50.0%)");
    EXPECT_STREQ(doc.select_node("//*[@class='slope']").node().text().get(), slopeText(c).c_str());
    EXPECT_STREQ(doc.select_node("//*[@class='title']").node().text().get(),
                 "Rank and frequency of 6 words");
}

TEST(ProfileChart, AnEmptySourceSaysSo) {
    const ProfileChart c = computeProfileChart({}, "t");
    EXPECT_FALSE(c.fitted);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svgOf(c).c_str()));
    EXPECT_EQ(countClass(doc, "point"), 0);
    EXPECT_EQ(countClass(doc, "fit"), 0);
    EXPECT_STREQ(doc.select_node("//*[@class='empty']").node().text().get(), kNoWords);
}

}  // namespace
}  // namespace vrb::testing
