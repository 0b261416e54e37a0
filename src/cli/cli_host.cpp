/*
 * Writes messages and warnings to stderr, counting only messages, and draws a progress bar only
 * when built with terminal true. Each text output and the destructor clear a drawn bar first, so
 * text never lands in the middle of the bar. Temporary files are passed on to the signal cleanup's
 * tracking.
 */
#include "cli_host.h"

#include <cstdio>

#include "cleanup.h"

namespace vrb::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr std::size_t kLabelWidth = 44;
}  // namespace

CliHost::CliHost(bool terminal) : terminal_(terminal) {}

CliHost::~CliHost() {
    clearProgress();
}

void CliHost::temporaryFile(const std::string& path, bool exists) {
    trackTemporaryFile(path, exists);
}

void CliHost::showMessage(const std::string& text) {
    clearProgress();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    ++messages_;
}

void CliHost::showWarning(const std::string& text) {
    clearProgress();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

bool CliHost::askYesNo(const std::string& text, const std::string&) {
    clearProgress();
    std::fprintf(stderr, "%s No\n", text.c_str());
    return false;
}

void CliHost::progress(const std::string& label, int gauge) {
    if (!terminal_) return;
    // An empty label keeps the previous one, so gauge-only updates stay under the same file name.
    if (!label.empty()) label_ = label;
    // The gauge is clamped to 0..kGaugeRange before any percent is worked out.
    gauge_ = gauge < 0 ? 0 : (gauge > kGaugeRange ? kGaugeRange : gauge);
    // The runs end with an empty label and gauge 0 (or a blank label): the
    // bar goes away.
    if ((label.empty() && gauge == 0) || label == " ") {
        clearProgress();
        label_.clear();
        return;
    }
    draw();
}

void CliHost::draw() {
    const int percent = static_cast<int>(static_cast<long long>(gauge_) * 100 / kGaugeRange);
    // Skipping unchanged percent and label means many small gauge steps cost no terminal writes.
    if (drawn_ && percent == shownPercent_ && label_ == shownLabel_) return;
    const int filled = static_cast<int>(static_cast<long long>(gauge_) * kBarWidth / kGaugeRange);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::string label = label_;
    // Long labels keep their tail: 44 characters in all, "..." plus the last 41.
    if (label.size() > kLabelWidth) label = "..." + label.substr(label.size() - kLabelWidth + 3);
    // "\r" returns to the line start and "\033[K" erases what a longer earlier bar left.
    std::fprintf(stderr, "\r[%s] %3d%% %s\033[K", bar.c_str(), percent, label.c_str());
    std::fflush(stderr);
    drawn_ = true;
    shownPercent_ = percent;
    shownLabel_ = label_;
}

void CliHost::clearProgress() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
    shownPercent_ = -1;
}

}  // namespace vrb::cli
