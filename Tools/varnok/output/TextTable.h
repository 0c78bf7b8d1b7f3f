// TTextTable: rows of text in aligned columns for the terminal.
//
// Add the header once, then the rows; Write() pads every column to its
// widest cell (counted in bytes of UTF-8 characters) and separates columns by
// two blanks. Columns marked right-aligned (numbers) are padded on the left.
// The last column is never padded, so lines carry no trailing blanks.
#ifndef VARNOK_TOOL_TEXTTABLE_H
#define VARNOK_TOOL_TEXTTABLE_H

#include <ostream>
#include <string>
#include <vector>

class TTextTable {
public:
    // One entry per column: its title and whether it is right-aligned.
    struct TColumn {
        std::string strTitle;
        bool bRightAligned;
    };

    explicit TTextTable(std::vector<TColumn> columns, std::string strIndent = "  ");

    // A row with fewer cells than columns is filled with empty cells.
    void AddRow(std::vector<std::string> cells);
    size_t RowCount() const { return Rows.size(); }

    void Write(std::ostream& out) const;

private:
    std::vector<TColumn> Columns;
    std::string strIndent;
    std::vector<std::vector<std::string>> Rows;
    std::vector<size_t> CellWidths; // row by row, column by column
};

#endif
