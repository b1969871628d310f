#pragma once

// What a sphere contributes to the instance's machine-settings report: a
// heading, up to 512 listed settings each printed in a chosen unit, and up
// to two row-and-column tables of settings. A sphere returns its section by
// value from getReportSection; the report prints it and then lets the
// sphere print further lines itself (printReportTables). Every value is
// printed as the dialogs show it: in the unit domain's counterpart of its
// unit (inches for millimetres in the imperial domain), and a listed
// setting with the decimals of its control or as its option's text.
//
// Plain values: copying copies every item and every table entry, also the
// ones beyond the counts.

#include "ZENTString.h"

#include <array>
#include <cstdint>
#include <vector>

// A table of settings laid out in rows: row r's cell of column c is the
// setting firstSettingIndex + r x rowStride + columnOffsets[c], printed in
// columnUnits[c] under the language text of columnLabelKeys[c].
class ZENTVQSphereReportTable {
public:
    static constexpr std::uint32_t maximumColumns = 32;

    ZENTString title; // printed as it is (not a language-text key), then the row number
    std::int32_t firstSettingIndex = 0;
    std::uint32_t columnCount = 0;
    std::array<std::int32_t, maximumColumns> columnOffsets {};
    std::array<ZENTString, maximumColumns> columnLabelKeys;
    std::array<std::int32_t, maximumColumns> columnUnits {};
    std::int32_t rowStride = 0;
    std::uint32_t rowCount = 0;
};

class ZENTVQSphereReportSection {
public:
    static constexpr std::uint32_t maximumItems = 512;
    static constexpr std::uint32_t maximumTables = 2;

    // One listed setting: its value is printed in unit under the language
    // text of labelKey.
    class Item {
    public:
        std::int32_t settingIndex = 0;
        ZENTString labelKey;
        std::int32_t unit = 0;
        // The decimals the setting's control shows.
        std::int32_t decimals = 1;
        // For a setting that its dialog shows as one of several option
        // texts: the language-text keys of the options for the values 0, 1,
        // ... in unit, and the value is printed as its option's text. Empty:
        // the value is printed as a number with its unit.
        std::vector<ZENTString> optionKeys;
    };

    // Lists one more setting (at most maximumItems).
    Item& addItem(std::int32_t settingIndex, const char* labelKey, std::int32_t unit, std::int32_t decimals = 1)
    {
        Item& item = items[std::size_t(itemCount++)];
        item.settingIndex = settingIndex;
        item.labelKey = ZENTString(labelKey);
        item.unit = unit;
        item.decimals = decimals;
        return item;
    }

    ZENTString headingKey; // language-text key of the heading
    ZENTString textSection; // the dialog whose language-text section holds the keys
    std::int32_t itemCount = 0;
    std::array<Item, maximumItems> items;
    std::int32_t tableCount = 0;
    std::array<ZENTVQSphereReportTable, maximumTables> tables;
};
