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

    // The same table without holding its rows, for long ones: Measure every
    // row first, then WriteHeader and WriteRow each of them again, in order.
    void Measure(std::vector<std::string> cells);
    void WriteHeader(std::ostream& out) const;
    void WriteRow(std::ostream& out, std::vector<std::string> cells) const;

private:
    // The cells escaped to one line each, padded to the column count, with
    // their widths appended to cellWidths.
    std::vector<std::string> Cells(std::vector<std::string> cells, std::vector<size_t>& cellWidths) const;
    void Widen(const size_t* pCellWidths);
    void WriteLine(std::ostream& out, const std::vector<std::string>& cells, const size_t* pCellWidths) const;

    std::vector<TColumn> Columns;
    std::string strIndent;
    std::vector<std::vector<std::string>> Rows;
    std::vector<size_t> CellWidths; // row by row, column by column
    std::vector<size_t> TitleWidths;
    std::vector<size_t> Widths; // the widest cell of each column so far, its title's at least
    mutable std::string strLineBuffer; // one line being made, reused
};

#endif
