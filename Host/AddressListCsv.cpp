/*
 * Converts between a CSV address list and group rows, with the layout deciding which column holds
 * what. Read drops the header and gives each later record to a TRowReader, which takes the row's
 * level from its address and checks the other columns against that level; the first bad row ends
 * the reading with an error. Write walks the project's database from the main groups down and
 * passes each record to a TListWriter, which gathers the whole list in memory.
 */
#include "AddressListCsv.h"

#include <array>
#include <cctype>
#include <optional>

#include "CsvReader.h"
#include "ExportedText.h"
#include "GroupAddressDetails.h"
#include "HostError.h"
#include "SqliteStatement.h"

namespace {

using TLevel = TGroupAddressText::TLevel;

// The detail columns, counted from TAddressListLayout::DetailColumn().
enum TDetail { Central, Unfiltered, Description, DatapointType, Security };

// Compared exactly, case included, unlike the words true and false.
constexpr const char* szAutoSecurity = "Auto";

// True for an empty text as well, since nothing is found in it.
bool IsBlanks(const std::string& strText)
{
    return strText.find_first_not_of(" \t") == std::string::npos;
}

// A text of blanks only has no first position to cut from, so it is turned into an empty string
// before substr.
std::string Trimmed(const std::string& strText)
{
    const size_t dwFirst = strText.find_first_not_of(" \t");
    return dwFirst == std::string::npos ? std::string()
                                        : strText.substr(dwFirst, strText.find_last_not_of(" \t") - dwFirst + 1);
}

// The text, blanks around it dropped, is szWord in any case.
bool IsWord(const std::string& strText, const char* szWord)
{
    const std::string strTrimmed = Trimmed(strText);
    if (strTrimmed.size() != std::char_traits<char>::length(szWord))
        return false;
    // Only the text is lowered, so szWord must be given in lower case. The cast keeps bytes above
    // 127 from reaching tolower as negative numbers, for which its behaviour is undefined.
    for (size_t i = 0; i < strTrimmed.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(strTrimmed[i])) != szWord[i])
            return false;
    return true;
}

bool IsTrue(const std::string& strText)
{
    return IsWord(strText, "true");
}

// Blank counts as false because Write leaves the column of a false flag empty.
bool IsFalse(const std::string& strText)
{
    return IsBlanks(strText) || IsWord(strText, "false");
}

// One record of a list, read against its layout.
class TRowReader {
public:
    TRowReader(const TCsvRecord& record, const TAddressListLayout& layout) : Record(record), Layout(layout) {}

    // The address is read before the name and the details, because its level decides which name
    // column applies and whether flags, type and security may be set.
    TGroupListRow Row() const
    {
        // The methods below index Fields by the layout's positions without a check of their own,
        // so the count has to be settled first.
        if (Record.Fields.size() != Layout.Header().size())
            Fail(std::to_string(Record.Fields.size()) + " fields, address list layout " + Layout.Name() + " has " +
                 std::to_string(Layout.Header().size()));
        TGroupListRow row;
        row.dwLine = Record.dwLine;
        row.Address = Layout.HasNumberColumns() ? AddressOfNumbers() : AddressOfColumn();
        row.strName = Name(row.Address.Level);
        // The description is the one detail that groups and addresses share, so it is read before
        // the two cases part.
        row.Details.strDescription = Detail(Description);
        if (row.Address.Level == TLevel::Sub)
            ReadAddressDetails(row.Details);
        else
            ExpectNoAddressDetails();
        return row;
    }

private:
    [[noreturn]] void Fail(const std::string& strWhat) const
    {
        throw THostError("line " + std::to_string(Record.dwLine) + ": " + strWhat);
    }
    [[noreturn]] void FailAt(size_t dwColumn, const std::string& strWhat) const
    {
        Fail(Layout.Header()[dwColumn] + ": " + strWhat);
    }
    const std::string& Detail(TDetail detail) const { return Record.Fields[Layout.DetailColumn() + detail]; }

    TGroupAddressText AddressOfColumn() const
    {
        // The address stands right after the name columns, so their count is its index, 1 in
        // layout 1/1.
        const size_t dwColumn = Layout.NameColumns();
        const std::string& strAddress = Record.Fields[dwColumn];
        const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(strAddress, true);
        if (!address)
            FailAt(dwColumn, TGroupAddressText::Refusal(strAddress));
        return *address;
    }

    // A number column of 3/3; nullopt when empty.
    std::optional<int> Number(size_t dwColumn, const char* szWhich, int lMax) const
    {
        const std::string strText = Trimmed(Record.Fields[dwColumn]);
        if (strText.empty())
            return std::nullopt;
        int lValue = 0;
        for (char c : strText) {
            // Testing lValue before each step refuses a long row of digits before the int can
            // overflow. With lMax 255, "2561" fails at its last digit, when lValue is already 256,
            // while "256" leaves the loop and is caught by the check after it.
            if (c < '0' || c > '9' || lValue > lMax)
                Fail(std::string("the ") + szWhich + " number \"" + strText + "\" is not a number 0.." +
                     std::to_string(lMax));
            lValue = lValue * 10 + (c - '0');
        }
        if (lValue > lMax)
            Fail(std::string("the ") + szWhich + " number " + strText + " is out of range 0.." + std::to_string(lMax));
        return lValue;
    }

    // Filled down to the row's level: "1" "" "", "1" "0" "", "1" "0" "1";
    // "1" "" "517" is a two-level address.
    TGroupAddressText AddressOfNumbers() const
    {
        const size_t dwFirst = Layout.NameColumns();
        const std::optional<int> main = Number(dwFirst, "main", GRPADDR_MAIN_MAX);
        if (!main)
            Fail("the main number is empty");
        const std::optional<int> middle = Number(dwFirst + 1, "middle", GRPADDR_MIDDLE_MAX);
        const bool bTwoLevel = !middle;
        // Without a middle number the sub number counts through the whole main group, so its limit
        // is the number of middle groups times the number of sub groups, less one.
        const std::optional<int> sub =
            Number(dwFirst + 2, "sub", bTwoLevel ? (GRPADDR_MIDDLE_MAX + 1) * (GRPADDR_SUB_MAX + 1) - 1 : GRPADDR_SUB_MAX);
        if (!sub)
            return TGroupAddressText{middle ? TLevel::Middle : TLevel::Main, *main, middle.value_or(0), 0};
        // Splits the two-level number into its middle and sub parts: 517 gives 517 >> 8 = 2 and
        // 517 & 0xFF = 5, so "1" "" "517" is the same address as "1" "2" "5".
        if (bTwoLevel)
            return TGroupAddressText{TLevel::Sub, *main, *sub >> 8, *sub & 0xFF};
        return TGroupAddressText{TLevel::Sub, *main, *middle, *sub};
    }

    // The name column of the row's level; the other name columns are empty.
    std::string Name(TLevel level) const
    {
        // A single name column serves all levels, so there is no other column to check.
        if (Layout.NameColumns() == 1)
            return Record.Fields[0];
        // The level itself is the column index, which needs Main, Middle and Sub to be numbered 0,
        // 1 and 2. TListWriter::Row relies on the same numbering.
        const size_t dwOwn = static_cast<size_t>(level);
        // A name in another level's column contradicts the address, so the row is refused instead
        // of losing that text.
        for (size_t i = 0; i < 3; ++i)
            if (i != dwOwn && !IsBlanks(Record.Fields[i]))
                FailAt(i, "\"" + Record.Fields[i] + "\" in a row of a " + LevelName(level) + ", whose name is in " +
                              Layout.Header()[dwOwn]);
        return Record.Fields[dwOwn];
    }

    static const char* LevelName(TLevel level)
    {
        return level == TLevel::Main ? "main group" : level == TLevel::Middle ? "middle group" : "group address";
    }

    void ReadAddressDetails(TGroupAddressDetails& details) const
    {
        details.bCentral = Flag(Central);
        details.bUnfiltered = Flag(Unfiltered);
        const std::string strType = Trimmed(Detail(DatapointType));
        // A blank type leaves ValueType unset; any other text has to parse.
        if (!strType.empty()) {
            details.ValueType = TValueType::Parse(strType);
            if (!details.ValueType)
                FailAt(Layout.DetailColumn() + DatapointType, TValueType::Refusal(strType));
        }
        // "Auto" is what a list says when nothing else is known: stored as
        // not known, so that the list reads back to the same project.
        details.strSecurity = Detail(Security) == szAutoSecurity ? std::string() : Detail(Security);
    }

    // Tells three cases apart: true, false or blank, and anything else, which is an error. A
    // misspelt "ture" is therefore reported and not read as false.
    bool Flag(TDetail detail) const
    {
        const std::string& strText = Detail(detail);
        if (IsTrue(strText))
            return true;
        if (!IsFalse(strText))
            FailAt(Layout.DetailColumn() + detail, "\"" + strText + "\" is neither true nor empty");
        return false;
    }

    // A group row has no flags, value type or security of its own.
    void ExpectNoAddressDetails() const
    {
        // In a group row the flags may say false, but the type must be blank: IsFalse would let
        // the word "false" pass as a type.
        for (TDetail detail : {Central, Unfiltered, DatapointType}) {
            const bool bEmpty = detail == DatapointType ? IsBlanks(Detail(detail)) : IsFalse(Detail(detail));
            if (!bEmpty)
                FailAt(Layout.DetailColumn() + detail, "\"" + Detail(detail) + "\" in a group row (only group "
                                                                               "addresses have it)");
        }
        // Auto is accepted here because Write puts it into group rows as well.
        const std::string strSecurity = Trimmed(Detail(Security));
        if (!strSecurity.empty() && strSecurity != szAutoSecurity)
            FailAt(Layout.DetailColumn() + Security, "\"" + Detail(Security) + "\" in a group row (only group "
                                                                               "addresses have it)");
    }

    // Both members are references, so the record and the layout must outlive the reader. Read
    // makes a reader for each record and uses it at once, before the record is filled again.
    const TCsvRecord& Record;
    const TAddressListLayout& Layout;
};

// ---- writing --------------------------------------------------------------

class TListWriter {
public:
    TListWriter(const TAddressListLayout& layout, char cSeparator) : Layout(layout), cSeparator(cSeparator) {}

    // Appends one record. Every field is quoted whatever it holds, so a separator or a line break
    // inside one needs no further care, and the field a"b is written as "a""b".
    void Fields(const std::vector<std::string>& fields)
    {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i)
                strText += cSeparator;
            strText += '"';
            for (char c : fields[i]) {
                if (c == '"')
                    strText += '"';
                strText += c;
            }
            strText += '"';
        }
        strText += "\r\n";
    }

    // A row: the name in its level's column, the address as text (1/1,
    // 3/1) or as numbers (3/3), then the details.
    void Row(TLevel level, const std::string& strName, const std::string& strAddress,
             const std::array<std::string, 3>& numbers, const TGroupAddressDetails& details, bool bGroup)
    {
        std::vector<std::string> fields;
        if (Layout.NameColumns() == 1) {
            fields.push_back(strName);
        } else {
            // All three name columns are written, two of them empty, so that the columns after
            // them keep their places.
            for (size_t i = 0; i < 3; ++i)
                fields.push_back(i == static_cast<size_t>(level) ? strName : std::string());
        }
        if (Layout.HasNumberColumns())
            fields.insert(fields.end(), numbers.begin(), numbers.end());
        else
            fields.push_back(strAddress);
        // From here on the order must match the layout's header from Central onwards. For a group,
        // bGroup leaves the flags and the type empty whatever details holds.
        fields.push_back(!bGroup && details.bCentral ? "true" : "");
        fields.push_back(!bGroup && details.bUnfiltered ? "true" : "");
        fields.push_back(details.strDescription);
        fields.push_back(!bGroup && details.ValueType ? details.ValueType->ToListText() : "");
        // The counterpart of ReadAddressDetails: an empty security is written as Auto, and Auto is
        // read back as empty.
        fields.push_back(bGroup || details.strSecurity.empty() ? szAutoSecurity : details.strSecurity);
        Fields(fields);
    }

    // Grows with each call of Fields; Write returns it once all rows are in.
    std::string strText;

private:
    const TAddressListLayout& Layout;
    char cSeparator;
};

// One main or middle group; lId is the key by which the level below is looked up.
struct TGroupRowData {
    int64_t lId;
    int lNumber;
    std::string strName;
    std::string strDescription;
};

// Serves both group tables with one query. SQL cannot bind table or column names, so these are
// joined into the text and must be fixed names from the code; the parent id is bound. All rows are
// gathered before returning, so this statement is finished when Write starts the queries for the
// level below.
std::vector<TGroupRowData> GroupRows(TSqliteDatabase& db, const char* szTable, const char* szParentColumn,
                                     const char* szRecord, int64_t lParentId)
{
    const std::string strSql = std::string("SELECT t.id, t.number, t.name, ") + GroupDescriptionColumn(db, "t") +
                               " FROM " + szTable + " t WHERE t." + szParentColumn + " = ?1 ORDER BY t.number";
    TSqliteStatement statement(db, strSql.c_str());
    statement.Bind(1, lParentId);
    std::vector<TGroupRowData> rows;
    while (statement.Step())
        rows.push_back(TGroupRowData{statement.Int(0), static_cast<int>(statement.Int(1)),
                                     ExportedText(statement, 2, szRecord),
                                     ExportedText(statement, 3, szRecord, "description")});
    return rows;
}

// The sub groups of a main group (?1), by middle and sub number: id, middle
// number, sub number, name, details.
void WriteAddresses(TSqliteDatabase& db, TListWriter& writer, int lMain, int64_t lParentId, bool bTwoLevel)
{
    // lParentId is a main group's id if bTwoLevel is set and a middle group's id if not, and the
    // WHERE column is chosen to match. The join supplies the middle number, which the address
    // needs in both forms.
    const std::string strSql =
        "SELECT s.id, m.number, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
        " FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id WHERE " +
        (bTwoLevel ? "m.main_group_id" : "m.id") + " = ?1 ORDER BY m.number, s.number";
    TSqliteStatement statement(db, strSql.c_str());
    statement.Bind(1, lParentId);
    while (statement.Step()) {
        const TGroupAddressText address{TLevel::Sub, lMain, static_cast<int>(statement.Int(1)),
                                        static_cast<int>(statement.Int(2))};
        // The details start at column 4, after the four columns named in the query. Description
        // (4) and security (7) are then replaced by what ExportedText returns, so both numbers
        // depend on the column order of SqlColumns.
        TGroupAddressDetails details = TGroupAddressDetails::FromRow(statement, 4);
        details.strDescription = ExportedText(statement, 4, "sub group", "description");
        details.strSecurity = ExportedText(statement, 7, "sub group", "security");
        const std::string strName = ExportedText(statement, 3, "sub group");
        // The mask keeps the 11 bits below the main number: 1/2/5 gives 2 * 256 + 5 = 517, and the
        // middle column stays empty, just as AddressOfNumbers expects a two-level address.
        const std::array<std::string, 3> numbers =
            bTwoLevel ? std::array<std::string, 3>{std::to_string(lMain), "", std::to_string(address.Value() & 0x7FF)}
                      : std::array<std::string, 3>{std::to_string(lMain), std::to_string(address.lMiddle),
                                                   std::to_string(address.lSub)};
        writer.Row(TLevel::Sub, strName, address.ToString(bTwoLevel ? TGrpAddrForm::TwoLevel : TGrpAddrForm::ThreeLevel),
                   numbers, details, false);
    }
}

// Row takes details for every level, so a group's description is wrapped in an object that
// otherwise keeps its defaults.
TGroupAddressDetails GroupDetails(const std::string& strDescription)
{
    TGroupAddressDetails details;
    details.strDescription = strDescription;
    return details;
}

} // namespace

std::vector<TGroupListRow> TAddressListCsv::Read(const std::string& strText, char cSeparator,
                                                const TAddressListLayout& layout)
{
    std::vector<TGroupListRow> rows;
    TCsvReader reader(strText, cSeparator);
    TCsvRecord record;
    bool bHeader = true;
    // The first record that is not blank is dropped as the header without being compared with the
    // layout, so the caller must already have chosen the layout that fits. A text with only a
    // header gives no rows.
    while (reader.Next(record)) {
        if (record.IsBlank())
            continue;
        if (!bHeader)
            rows.push_back(TRowReader(record, layout).Row());
        bHeader = false;
    }
    return rows;
}

std::string TAddressListCsv::Write(TSqliteDatabase& db, int32_t lProjectId, const TAddressListLayout& layout,
                                   char cSeparator, TGrpAddrForm form)
{
    // Refused before anything is read, because the code below treats every form but TwoLevel as
    // three-level.
    if (form == TGrpAddrForm::Free)
        throw THostError("the address list layouts have no free-level form (three-level or two-level only)");
    const bool bTwoLevel = form == TGrpAddrForm::TwoLevel;
    TListWriter writer(layout, cSeparator);
    writer.Fields(layout.Header());
    for (const TGroupRowData& main : GroupRows(db, "main_groups", "project_id", "main group", lProjectId)) {
        const std::string strMain = std::to_string(main.lNumber);
        writer.Row(TLevel::Main, main.strName, strMain + (bTwoLevel ? "/-" : "/-/-"), {strMain, "", ""},
                   GroupDetails(main.strDescription), true);
        if (bTwoLevel) {
            // In this form the addresses hang directly on the main group, so the names and
            // descriptions of middle groups do not appear in the list.
            WriteAddresses(db, writer, main.lNumber, main.lId, true);
            continue;
        }
        for (const TGroupRowData& middle : GroupRows(db, "middle_groups", "main_group_id", "middle group", main.lId)) {
            const TGroupAddressText address{TLevel::Middle, main.lNumber, middle.lNumber, 0};
            writer.Row(TLevel::Middle, middle.strName, address.ToString(), {strMain, std::to_string(middle.lNumber), ""},
                       GroupDetails(middle.strDescription), true);
            WriteAddresses(db, writer, main.lNumber, middle.lId, false);
        }
    }
    return writer.strText;
}
