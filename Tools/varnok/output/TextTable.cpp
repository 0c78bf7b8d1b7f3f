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
    cells.resize(Columns.size());
    // A cell is one line: a line break or TAB of a name would break the columns.
    for (std::string& strCell : cells) {
        strCell = TControlEscape::Escaped(strCell);
        CellWidths.push_back(DisplayWidth(strCell));
    }
    Rows.push_back(std::move(cells));
}

void TTextTable::Write(std::ostream& out) const
{
    std::vector<size_t> titleWidths;
    for (const TColumn& column : Columns)
        titleWidths.push_back(DisplayWidth(column.strTitle));
    std::vector<size_t> widths = titleWidths;
    for (size_t i = 0; i < CellWidths.size(); ++i)
        widths[i % Columns.size()] = std::max(widths[i % Columns.size()], CellWidths[i]);

    std::string strLine;
    auto writeLine = [&](const std::vector<std::string>& cells, const size_t* pCellWidths) {
        strLine = strIndent;
        for (size_t i = 0; i < cells.size(); ++i) {
            const bool bLast = i + 1 == cells.size();
            const size_t dwPad = widths[i] - pCellWidths[i];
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
    };

    std::vector<std::string> titles;
    for (const TColumn& column : Columns)
        titles.push_back(column.strTitle);
    writeLine(titles, titleWidths.data());
    for (size_t i = 0; i < Rows.size(); ++i)
        writeLine(Rows[i], CellWidths.data() + i * Columns.size());
}
