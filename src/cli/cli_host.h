// The command line's Host: messages go to stderr with their exact texts;
// progress is a one-line bar on stderr, drawn only when stderr is a
// terminal, showing the label (the file being read) and the gauge.
#pragma once

#include <string>

#include "host.h"

namespace vrb::cli {

class CliHost : public Host {
  public:
    // terminal: whether stderr is a terminal (the bar is drawn only then).
    explicit CliHost(bool terminal);
    ~CliHost() override;

    void showMessage(const std::string& text) override;
    // Printed as a message is, but not counted: the command still succeeds.
    void showWarning(const std::string& text) override;
    // There is nobody to ask: the question is printed and answered No.
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void progress(const std::string& label, int gauge) override;
    void yield() override {}
    void busy(bool) override {}
    void setStatus(int, const std::string&) override {}
    void progressDone() override { clearProgress(); }
    // Tracked so that a signal removes the ones left (see cleanup.h).
    void temporaryFile(const std::string& path, bool exists) override;

    // Messages shown so far (each one says that something went wrong);
    // warnings are not counted.
    int messageCount() const { return messages_; }
    // Removes the bar from the terminal line, if one is drawn.
    void clearProgress();

  private:
    void draw();

    bool terminal_;
    bool drawn_ = false;
    int messages_ = 0;
    std::string label_;
    int gauge_ = 0;
    int shownPercent_ = -1;
    std::string shownLabel_;
};

}  // namespace vrb::cli
