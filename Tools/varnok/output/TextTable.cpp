#include "TextTable.h"

#include "ControlEscape.h"

#include <algorithm>

#include "Utf8Text.h"

namespace {

// Characters, not bytes.
size_t DisplayWidth(const std::string& strText)
{
    return TUtf8Text::Length(strText);
}

} // namespace

TTextTable::TTextTable(std::vector<TColumn> columns, std::string strIndent)
    : Columns(std::move(columns)), strIndent(std::move(strIndent))
{
    for (const TColumn& column : Columns)
        TitleWidths.push_back(DisplayWidth(column.strTitle));
    Widths = TitleWidths;
}

std::vector<std::string> TTextTable::Cells(std::vector<std::string> cells, std::vector<size_t>& cellWidths) const
{
    cells.resize(Columns.size());
    // A cell is one line: a line break or TAB of a name would break the columns.
    for (std::string& strCell : cells) {
        strCell = TControlEscape::Escaped(strCell);
        cellWidths.push_back(DisplayWidth(strCell));
    }
    return cells;
}

void TTextTable::Widen(const size_t* pCellWidths)
{
    for (size_t i = 0; i < Columns.size(); ++i)
        Widths[i] = std::max(Widths[i], pCellWidths[i]);
}

void TTextTable::AddRow(std::vector<std::string> cells)
{
    const size_t dwFirst = CellWidths.size();
    Rows.push_back(Cells(std::move(cells), CellWidths));
    Widen(CellWidths.data() + dwFirst);
}

void TTextTable::Measure(std::vector<std::string> cells)
{
    std::vector<size_t> cellWidths;
    Cells(std::move(cells), cellWidths);
    Widen(cellWidths.data());
}

void TTextTable::WriteLine(std::ostream& out, const std::vector<std::string>& cells, const size_t* pCellWidths) const
{
    std::string& strLine = strLineBuffer;
    strLine = strIndent;
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool bLast = i + 1 == cells.size();
        const size_t dwPad = Widths[i] - pCellWidths[i];
        if (Columns[i].bRightAligned)
            strLine.append(dwPad, ' ').append(cells[i]);
        else if (bLast)
            strLine.append(cells[i]);
        else
            strLine.append(cells[i]).append(dwPad, ' ');
        if (!bLast)
            strLine += "  ";
    }
    while (!strLine.empty() && strLine.back() == ' ')
        strLine.pop_back();
    strLine += '\n';
    out << strLine;
}

void TTextTable::WriteHeader(std::ostream& out) const
{
    std::vector<std::string> titles;
    for (const TColumn& column : Columns)
        titles.push_back(column.strTitle);
    WriteLine(out, titles, TitleWidths.data());
}

void TTextTable::WriteRow(std::ostream& out, std::vector<std::string> cells) const
{
    std::vector<size_t> cellWidths;
    const std::vector<std::string> escaped = Cells(std::move(cells), cellWidths);
    WriteLine(out, escaped, cellWidths.data());
}

void TTextTable::Write(std::ostream& out) const
{
    WriteHeader(out);
    for (size_t i = 0; i < Rows.size(); ++i)
        WriteLine(out, Rows[i], CellWidths.data() + i * Columns.size());
}
