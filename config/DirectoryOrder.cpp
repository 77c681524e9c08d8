#include "config/DirectoryOrder.h"

#include "config/Cp1252.h"

#include <algorithm>
#include <array>

namespace {

// Each byte's place in the order of the upper-cased names' code points: the
// rank of its upper-cased form's code point among those of all 256 bytes.
// Comparing ranks byte by byte orders names as comparing code points does,
// without converting a byte twice per comparison of a sort.
const std::array<unsigned char, 256>& orderRanks()
{
    static const std::array<unsigned char, 256> ranks = [] {
        std::array<char32_t, 256> points{};
        for (int b = 0; b < 256; ++b)
            points[b] = cp1252::toCodePoint(cp1252::toUpper(static_cast<unsigned char>(b)));
        std::array<char32_t, 256> sorted = points;
        std::sort(sorted.begin(), sorted.end());
        const auto distinctEnd = std::unique(sorted.begin(), sorted.end());
        std::array<unsigned char, 256> out{};
        for (int b = 0; b < 256; ++b) {
            // Equal code points share a rank: the number of smaller ones.
            out[b] = static_cast<unsigned char>(
                std::lower_bound(sorted.begin(), distinctEnd, points[b]) - sorted.begin());
        }
        return out;
    }();
    return ranks;
}

} // namespace

bool comesFirstInDirectory(const std::string& a, const std::string& b)
{
    const auto& rank = orderRanks();
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ra = rank[static_cast<unsigned char>(a[i])];
        const unsigned char rb = rank[static_cast<unsigned char>(b[i])];
        if (ra != rb)
            return ra < rb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void sortInDirectoryOrder(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), comesFirstInDirectory);
}
