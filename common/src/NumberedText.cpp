#include "common/NumberedText.h"

#include <cstdio>
#include <vector>

namespace lumeshot {

std::optional<int> NumberedTextId(const std::string& text) {
    int number = 0;
    std::vector<char> rest(text.size() + 1);
    // The same scan the resource texts were always tested with: two fields.
    if (std::sscanf(text.c_str(), "%d;%s", &number, rest.data()) == 2) return number;
    return std::nullopt;
}

}  // namespace lumeshot
