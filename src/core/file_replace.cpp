#include "file_replace.h"

#include <fstream>
#include <system_error>

namespace vrb {

bool replaceFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    namespace fs = std::filesystem;
    fs::path temporary = path;
    temporary += ".tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    };
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return fail("cannot create file '" + temporary.string() + "'");
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.close();
        if (!file) return fail("cannot write file '" + temporary.string() + "'");
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) return fail("cannot replace file '" + path.string() + "': " + ec.message());
    return true;
}

}  // namespace vrb
