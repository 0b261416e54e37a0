// The library of known alphabets, kept in ascending order of name (bytewise;
// a name that is a prefix of another sorts first). Names are unique: adding
// an alphabet under a name already present replaces that entry in place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "alphabet/alphabet.h"

namespace vrb {

class AlphabetSet {
  public:
    // Inserts in name order, or replaces the entry of the same name.
    void add(const Alphabet& alphabet);
    void add(const std::string& name, const std::string& capital, const std::string& smaller,
             const std::string& codings, const std::string& hint);
    // Removes the entry of that name; false when there is none.
    bool remove(const std::string& name);
    void clear() { alphabets_.clear(); }
    // When the set holds no alphabet at all, adds the default "Roman".
    void ensureDefault();

    std::size_t size() const { return alphabets_.size(); }
    bool empty() const { return alphabets_.empty(); }
    const Alphabet& at(std::size_t index) const { return alphabets_.at(index); }
    const std::vector<Alphabet>& alphabets() const { return alphabets_; }
    // The index of the entry with that name, or -1.
    int indexOf(const std::string& name) const;
    // The entry with that name, or nullptr. Valid until the set changes.
    const Alphabet* find(const std::string& name) const;

    // The names in set order, for a chooser control.
    std::vector<std::string> names() const;
    // The entry a chooser selects for the current name: its index, else the
    // first entry (0); -1 when the set is empty.
    int chooserSelection(const std::string& current) const;

  private:
    std::vector<Alphabet> alphabets_;
};

}  // namespace vrb
