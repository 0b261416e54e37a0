// The references of one group of an Index concordance, run together on
// lines like the index of a book: "1:3, 1:7, 2:12".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace vrb {

class IndexLine {
  public:
    // separator: the unescaped reference separator, written escaped after
    // every reference; width: the line width (values below 1 count as 80);
    // merge: a reference equal to the one written just before it is skipped.
    IndexLine(const std::string& separator, int width, bool merge);

    // Writes citation (escaped) and the separator, and a line break once the
    // running length exceeds the width. False when the reference was skipped.
    bool add(const std::string& citation, std::ostream& out);

    int64_t runningLength() const { return length_; }

  private:
    std::string separatorHtml_;
    int64_t separatorLength_;
    int64_t width_;
    bool merge_;
    bool first_ = true;
    std::string previous_;
    int64_t length_ = 0;
};

}  // namespace vrb
