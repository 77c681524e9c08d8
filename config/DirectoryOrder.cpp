#include "config/DirectoryOrder.h"

#include "config/Cp1252.h"

#include <algorithm>

bool comesFirstInDirectory(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char32_t ua = cp1252::toCodePoint(cp1252::toUpper(static_cast<unsigned char>(a[i])));
        const char32_t ub = cp1252::toCodePoint(cp1252::toUpper(static_cast<unsigned char>(b[i])));
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void sortInDirectoryOrder(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), comesFirstInDirectory);
}
