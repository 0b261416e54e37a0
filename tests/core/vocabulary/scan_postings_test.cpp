#include "scan/scan_postings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vrb {
namespace {

std::vector<uint32_t> decoded(const ScanPostings::Postings& p) {
    std::vector<uint32_t> out;
    uint32_t at = 0;
    std::size_t i = 0;
    for (uint32_t n = 0; n < p.count; ++n) {
        uint32_t v = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(p.segments[i++]);
            v |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (byte < 0x80) break;
        }
        at = n == 0 ? v : at + v;
        out.push_back(at);
    }
    EXPECT_EQ(i, p.segments.size());
    return out;
}

// Words numbered past what one unit of a batch holds, many batches, and a
// consumer that takes them while the scan goes on: every word gets exactly
// the segments it was posted in.
TEST(ScanPostingsTest, EveryWordKeepsTheSegmentsItWasPostedIn) {
    constexpr int kWords = 70000;  // past 32768 and 65536
    constexpr int kLines = 600;
    ScanPostings postings(100);
    std::vector<std::vector<uint32_t>> expected(kWords);
    std::thread consumer;
    postings.startFile(0);
    uint32_t segment = 0;
    for (int line = 0; line < kLines; ++line) {
        postings.lineRead(static_cast<int64_t>(line) * 50);  // two lines a segment
        segment = postings.segment();
        // Each line posts a spread of words, some twice.
        for (int k = 0; k < 400; ++k) {
            const int word = (line * 7919 + k * 104729) % kWords;
            const std::string characters = "w" + std::to_string(word);
            postings.post(characters);
            postings.post(characters);
            if (expected[static_cast<std::size_t>(word)].empty() ||
                expected[static_cast<std::size_t>(word)].back() != segment) {
                expected[static_cast<std::size_t>(word)].push_back(segment);
            }
        }
        if (line == 10) consumer = std::thread([&postings] { postings.consume(true); });
    }
    postings.close();
    consumer.join();
    ASSERT_EQ(postings.segments().size(), static_cast<std::size_t>(kLines / 2));
    std::size_t posted = 0;
    for (std::size_t n = 0; n < postings.wordCount(); ++n) {
        const int word = std::stoi(postings.characters(n).substr(1));
        EXPECT_EQ(decoded(postings.postings(n)), expected[static_cast<std::size_t>(word)])
            << postings.characters(n);
        ++posted;
    }
    EXPECT_GT(posted, 65536u);
}

}  // namespace
}  // namespace vrb
