#include "WindowFixture.h"

#include "config/Cp1252.h"
#include "ui/StringGrid.h"
#include "ui/TextCodec.h"

namespace {

using Strings = std::vector<std::string>;

// The helpers on a bare grid of 4 columns and 4 rows with titled header.
class GridTransferTest : public WindowFixture {
protected:
    QString dataName() const override { return QString(); }

    void SetUp() override {
        WindowFixture::SetUp();
        grid.setColCount(4);
        grid.setRowCount(4);
        for (int c = 0; c < 4; ++c)
            grid.setCell(c, 0, QStringLiteral("T%1").arg(c));
    }

    StringGrid grid;
};

TEST_F(GridTransferTest, PutFillsRowIndexPlusOneFromTheLeft) {
    form->PutValuesToStringGridTarget(&grid, {"a", "b", "c", "d"}, 1);
    form->PutValuesToStringGridTarget(&grid, {"x", "y"}, 1);
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 2), (Strings{"x", "y", "c", "d"}));
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 0), (Strings{"T0", "T1", "T2", "T3"}));
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 1), (Strings{"", "", "", ""}));
}

TEST_F(GridTransferTest, PutBeyondTheGridShowsNothingAndKeepsItsShape) {
    form->PutValuesToStringGridTarget(&grid, {"1", "2", "3", "4", "5", "6"}, 2);
    form->PutValuesToStringGridTarget(&grid, {"a", "b", "c", "d"}, 3);
    form->PutValuesToStringGridTarget(&grid, {}, 0);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.colCount(), 4);
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 3), (Strings{"1", "2", "3", "4"}));
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 1), (Strings{"", "", "", ""}));
}

// File text is Windows-1252; the grid shows it as Unicode and gives it back
// unchanged. A character the code page can't hold is refused, by name.
TEST_F(GridTransferTest, ValuesRoundTripThroughTheCodePage) {
    form->PutValuesToStringGridTarget(&grid, {"P\xE4ivyst\xE4j\xE4", " 2 ", "", "\x80"}, 0);
    EXPECT_EQ(grid.cell(0, 1), QString::fromUtf8("Päivystäjä"));
    EXPECT_EQ(grid.cell(3, 1), QString::fromUtf8("€"));
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 1),
              (Strings{"P\xE4ivyst\xE4j\xE4", " 2 ", "", "\x80"}));
    grid.setCell(2, 1, QString::fromUtf8("日本"));
    try {
        form->GetValuesFromStringGrid(&grid, 1);
        ADD_FAILURE() << "a character outside Windows-1252 was taken";
    } catch (const UnrepresentableTextError& e) {
        EXPECT_NE(std::string(e.what()).find("U+65E5"), std::string::npos) << e.what();
    }
}

// Every byte shows as its Windows-1252 character, among plain text and among
// the bytes 0x80-0x9F that Latin-1 reads otherwise, and comes back unchanged.
TEST(TextCodecTest, EveryByteShowsAsItsCodePageCharacterAndRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char c = static_cast<char>(byte);
        for (const std::string& text : {std::string{'a', c, 'z'}, std::string{'\x80', c, '\x9F'}}) {
            const QString shown = textcodec::fromFileText(text);
            ASSERT_EQ(shown.size(), 3);
            EXPECT_EQ(shown[1].unicode(), cp1252::toCodePoint(static_cast<unsigned char>(byte)));
            EXPECT_EQ(textcodec::toFileText(shown), text);
        }
    }
    EXPECT_EQ(textcodec::fromFileText("\x80 \x8A\x9F"), QString::fromUtf8("€ ŠŸ"));
}

TEST_F(GridTransferTest, ClearEmptiesDataRowsAndKeepsTitles) {
    for (int i = 0; i < 3; ++i)
        form->PutValuesToStringGridTarget(&grid, {"a", "b", "c", "d"}, i);
    form->ClearStringGrid(&grid);
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(form->GetValuesFromStringGrid(&grid, r), (Strings{"", "", "", ""}));
    EXPECT_EQ(form->GetValuesFromStringGrid(&grid, 0), (Strings{"T0", "T1", "T2", "T3"}));

    StringGrid headerOnly;
    headerOnly.setColCount(2);
    headerOnly.setRowCount(1);
    headerOnly.setCell(0, 0, QStringLiteral("only"));
    form->ClearStringGrid(&headerOnly);
    EXPECT_EQ(headerOnly.cell(0, 0), QStringLiteral("only"));
    EXPECT_EQ(headerOnly.rowCount(), 1);
}

TEST_F(GridTransferTest, IntegerToBooleanString) {
    EXPECT_EQ(form->IntegerToBooleanString(0), "false");
    EXPECT_EQ(form->IntegerToBooleanString(1), "true");
    EXPECT_EQ(form->IntegerToBooleanString(-1), "true");
}

} // namespace
