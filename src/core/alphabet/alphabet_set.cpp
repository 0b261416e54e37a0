/*
 * Keeps the alphabets in a vector sorted by name. add finds either the same name or the insertion
 * point in one linear scan, and every lookup goes through indexOf's linear search for an exact
 * name.
 */
#include "alphabet/alphabet_set.h"

namespace vrb {

void AlphabetSet::add(const Alphabet& alphabet) {
    // std::string compares as unsigned bytes, a prefix first.
    for (std::size_t i = 0; i < alphabets_.size(); ++i) {
        const int order = alphabets_[i].name.compare(alphabet.name);
        if (order == 0) {
            alphabets_[i] = alphabet;
            return;
        }
        // The first entry that sorts after the new name is the insertion point; this relies on the
        // vector already being sorted.
        if (order > 0) {
            alphabets_.insert(alphabets_.begin() + static_cast<std::ptrdiff_t>(i), alphabet);
            return;
        }
    }
    // The set is empty or every name sorts before the new one.
    alphabets_.push_back(alphabet);
}

void AlphabetSet::add(const std::string& name, const std::string& capital,
                      const std::string& smaller, const std::string& codings,
                      const std::string& hint) {
    add(Alphabet{name, capital, smaller, codings, hint});
}

bool AlphabetSet::remove(const std::string& name) {
    const int index = indexOf(name);
    if (index < 0) return false;
    // erase shifts the later entries, so earlier indexes and find pointers no longer hold.
    alphabets_.erase(alphabets_.begin() + index);
    return true;
}

void AlphabetSet::ensureDefault() {
    if (alphabets_.empty()) add(defaultAlphabet());
}

int AlphabetSet::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < alphabets_.size(); ++i)
        if (alphabets_[i].name == name) return static_cast<int>(i);
    return -1;
}

const Alphabet* AlphabetSet::find(const std::string& name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &alphabets_[static_cast<std::size_t>(index)];
}

std::vector<std::string> AlphabetSet::names() const {
    std::vector<std::string> result;
    result.reserve(alphabets_.size());
    for (const Alphabet& a : alphabets_) result.push_back(a.name);
    return result;
}

int AlphabetSet::chooserSelection(const std::string& current) const {
    if (alphabets_.empty()) return -1;
    const int index = indexOf(current);
    // An unknown current name falls back to the first entry, index 0.
    return index < 0 ? 0 : index;
}

}  // namespace vrb
