/*
 * Writes one group's references as escaped HTML, each followed by the separator, and breaks the
 * line once the running length passes the width; with merge on, a reference equal to the one just
 * before it is skipped.
 */
#include "concordance/index_concordance.h"

#include "output/escape_html.h"

namespace vrb {

IndexLine::IndexLine(const std::string& separator, int width, bool merge)
    : separatorHtml_(escapeHtml(separator)),
      separatorLength_(static_cast<int64_t>(separator.size())),
      width_(width < 1 ? 80 : width),
      merge_(merge) {}

bool IndexLine::add(const std::string& citation, std::ostream& out) {
    if (merge_ && !first_ && citation == previous_) return false;
    first_ = false;
    previous_ = citation;
    out << escapeHtml(citation) << separatorHtml_;
    // The length counts unescaped bytes: "1:3" with separator ", " adds 5.
    length_ += static_cast<int64_t>(citation.size()) + separatorLength_;
    if (length_ > width_) {
        out << "<BR></BR>\n";
        // The count restarts after each break, so the width applies to each line separately.
        length_ = 0;
    }
    return true;
}

}  // namespace vrb
