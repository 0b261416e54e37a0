// Writing a whole file so that a failure never destroys what was there: the
// text goes to a temporary file beside the target, which is then renamed
// into place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vrb {

// Writes text (bytes as they are) to path by way of path + ".tmp". On
// failure the temporary file is removed, the previous file is untouched,
// false is returned and, when error is given, it receives what went wrong.
bool replaceFile(const std::filesystem::path& path, std::string_view text,
                 std::string* error = nullptr);

}  // namespace vrb
