// A Host for tests: records every message, question and progress report so
// that tests can assert the exact texts.
#pragma once

#include <string>
#include <vector>

#include "host.h"

namespace vrb::testing {

class RecordingHost : public vrb::Host {
public:
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
    std::vector<std::string> progressLabels;
    std::vector<int> gauges;
    std::vector<std::pair<int, std::string>> statusTexts;
    int yields = 0;
    int busyDepth = 0;
    bool answer = true;

    void showMessage(const std::string& text) override { messages.push_back(text); }
    // Warnings are recorded as messages too, and apart.
    void showWarning(const std::string& text) override {
        warnings.push_back(text);
        showMessage(text);
    }
    bool askYesNo(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return answer;
    }
    void progress(const std::string& label, int gauge) override {
        if (!label.empty()) progressLabels.push_back(label);
        gauges.push_back(gauge);
    }
    void yield() override { ++yields; }
    void busy(bool on) override { busyDepth += on ? 1 : -1; }
    void setStatus(int field, const std::string& text) override {
        statusTexts.emplace_back(field, text);
    }
};

}  // namespace vrb::testing
