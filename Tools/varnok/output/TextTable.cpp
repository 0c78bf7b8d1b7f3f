/*
 * Holds rows until all are known, because a column's width depends on its title and every cell.
 * AddRow() makes each row fit the columns, which lets Write() index widths and columns by cell.
 */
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
}

void TTextTable::AddRow(std::vector<std::string> cells)
{
    // Also cuts surplus cells, so no cell lacks a column.
    cells.resize(Columns.size());
    // A cell is one line: a line break or TAB of a name would break the columns.
    for (std::string& strCell : cells)
        strCell = TControlEscape::Escaped(strCell);
    Rows.push_back(std::move(cells));
}

void TTextTable::Write(std::ostream& out) const
{
    std::vector<size_t> widths;
    for (const TColumn& column : Columns)
        widths.push_back(DisplayWidth(column.strTitle));
    for (const auto& row : Rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));

    auto writeLine = [&](const std::vector<std::string>& cells) {
        std::string strLine = strIndent;
        for (size_t i = 0; i < cells.size(); ++i) {
            const bool bLast = i + 1 == cells.size();
            // Widths are the maximum over titles and cells, so this cannot go below zero: width 5
            // and a cell of 2 characters give 3 blanks.
            const std::string strPad(widths[i] - DisplayWidth(cells[i]), ' ');
            if (Columns[i].bRightAligned)
                strLine += strPad + cells[i];
            else
                strLine += bLast ? cells[i] : cells[i] + strPad;
            if (!bLast)
                strLine += "  ";
        }
        // An empty last cell would leave the padding and separator before it at the line's end.
        while (!strLine.empty() && strLine.back() == ' ')
            strLine.pop_back();
        out << strLine << "\n";
    };

    std::vector<std::string> titles;
    for (const TColumn& column : Columns)
        titles.push_back(column.strTitle);
    writeLine(titles);
    for (const auto& row : Rows)
        writeLine(row);
}
