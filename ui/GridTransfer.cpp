#include "ui/SentovaMain.h"

#include "config/Cp1252.h"
#include "ui/StringGrid.h"

namespace {

QString fromFileText(const std::string& text) {
    return QString::fromStdString(cp1252::toUtf8(text));
}

// Characters the code page can't hold come out as '?', as the platform's own
// conversion writes them.
std::string toFileText(const QString& text) {
    return cp1252::fromUtf8Lossy(text.toStdString());
}

} // namespace

// Value c goes to cell (c, index + 1); cells beyond the list keep their text,
// and cells outside the grid are dropped by the grid itself.
void TForm1::PutValuesToStringGridTarget(StringGrid* grid, const std::vector<std::string>& values,
                                         int index) {
    for (size_t c = 0; c < values.size(); ++c)
        grid->setCell(static_cast<int>(c), index + 1, fromFileText(values[c]));
}

// Exactly colCount() values, empty cells as empty texts.
std::vector<std::string> TForm1::GetValuesFromStringGrid(StringGrid* grid, int row) {
    std::vector<std::string> values;
    values.reserve(grid->colCount());
    for (int c = 0; c < grid->colCount(); ++c)
        values.push_back(toFileText(grid->cell(c, row)));
    return values;
}

void TForm1::ClearStringGrid(StringGrid* grid) {
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int c = 0; c < grid->colCount(); ++c)
            grid->setCell(c, row, QString());
    }
}

std::string TForm1::IntegerToBooleanString(int value) {
    return value == 0 ? "false" : "true";
}
