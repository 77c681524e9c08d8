#include "ui/SentovaMain.h"

#include "ui/StringGrid.h"
#include "ui/TextCodec.h"

using textcodec::fromFileText;
using textcodec::toFileText;

// Value c goes to cell (c, index + 1); cells beyond the list keep their text,
// and cells outside the grid are dropped by the grid itself.
void TForm1::PutValuesToStringGridTarget(StringGrid* grid, const std::vector<std::string>& values,
                                         int index) {
    for (size_t c = 0; c < values.size(); ++c)
        grid->setCell(static_cast<int>(c), index + 1, fromFileText(values[c]));
}

// Exactly colCount() values, empty cells as empty texts. Throws
// UnrepresentableTextError for a character the files cannot hold.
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
