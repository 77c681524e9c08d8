// The order in which Windows' file system lists a directory: by the ordinal
// value of each name's upper-cased form, files and directories mixed.
#pragma once

#include <string>
#include <vector>

// Whether name a (Windows-1252) comes before name b in that order. Names that
// differ only in letter case, which Windows can't hold side by side, are
// ordered by their bytes.
bool comesFirstInDirectory(const std::string& a, const std::string& b);

// Sorts names into that order.
void sortInDirectoryOrder(std::vector<std::string>& names);
