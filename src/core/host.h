// The core's only way to reach its surroundings. The desktop program
// implements it with windows, the command line with stderr, tests with a
// recording fake. Every call comes from the thread that runs the operation.
#pragma once

#include <string>

namespace vrb {

// Full scale of a progress gauge.
inline constexpr int kGaugeRange = 15000;

class Host {
  public:
    virtual ~Host() = default;

    // A message box with the caption "Message" and an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // Something the user should know that did not stop the work (characters
    // replaced, a file passed over): the operation goes on and counts as
    // done. Shown as a message unless the front end tells the two apart.
    virtual void showWarning(const std::string& text) { showMessage(text); }
    // A yes/no question; true for yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // Progress of a long operation: a label text and a gauge value 0..kGaugeRange.
    // An empty label leaves the label as it is.
    virtual void progress(const std::string& label, int gauge) = 0;
    // Lets pending events run (the GUI stays responsive; Stop can be pressed).
    virtual void yield() = 0;
    // The busy cursor for the whole of a long operation.
    virtual void busy(bool on) = 0;
    // Writes one field (0-3) of the main window's status bar.
    virtual void setStatus(int field, const std::string& text) = 0;
    // A long operation has ended: progress shown outside the window (the
    // command line's bar) goes away.
    virtual void progressDone() {}
    // A temporary file was made (exists true) or has gone (false): a front
    // end that can be interrupted removes the ones left when it is.
    virtual void temporaryFile(const std::string& path, bool exists) {
        (void)path;
        (void)exists;
    }
};

// A host that shows nothing and answers every question with yes.
class NullHost : public Host {
  public:
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void progress(const std::string&, int) override {}
    void yield() override {}
    void busy(bool) override {}
    void setStatus(int, const std::string&) override {}
};

// The busy cursor for the length of a scope.
class BusyCursor {
  public:
    explicit BusyCursor(Host& host) : host_(host) { host_.busy(true); }
    ~BusyCursor() { host_.busy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    Host& host_;
};

}  // namespace vrb
