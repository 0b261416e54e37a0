// Fuzzes the script reader: any bytes must parse and run without a fault,
// and every command reaches the front end only through its actions (which
// here do nothing but count).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/script_runner.h"

namespace {

class CountingActions : public vrb::ScriptActions {
  public:
    void openProjectFile(const std::string&, const std::string&) override { ++calls; }
    void openTextFile(const std::string&) override { ++calls; }
    void echo(const std::string& text) override {
        ++calls;
        echoed += text.size();
    }
    void selectPage(vrb::ScriptPage page) override { page_ = page; }
    vrb::ScriptPage currentPage() const override { return page_; }
    void selectKeyWords() override { ++calls; }
    void makeConcordance(vrb::ScriptConcordance) override { ++calls; }
    void makeWordList() override { ++calls; }
    void makeStatistics() override { ++calls; }
    std::string projectFolder() const override { return "/nonexistent"; }
    void saveResults(vrb::ScriptPage, vrb::StatisticsSubPage, const std::string&) override {
        ++calls;
    }
    void exit() override { ++calls; }
    void sleep(int seconds) override {
        if (seconds < 1) std::abort();  // a delay is at least a second
    }

    std::size_t calls = 0;
    std::size_t echoed = 0;

  private:
    vrb::ScriptPage page_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CountingActions actions;
    vrb::runScriptText(text, "/nonexistent", actions);
    // Entities are not expanded: what is echoed never outgrows the script.
    if (actions.echoed > size) std::abort();
    return 0;
}
