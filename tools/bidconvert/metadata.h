#pragma once

#include "tools/bidconvert/formats.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The dates and descriptions the formats write about a file.
namespace tavo::bidconvert {

// The creation date a run states: SOURCE_DATE_EPOCH when it is set (the reproducible-builds
// convention, so that the same inputs give the same bytes), else now. Nothing when
// SOURCE_DATE_EPOCH is not a number of seconds from 0 to the end of the year 9999.
std::optional<std::int64_t> creationTime();

// The UTC calendar of a time given by creationTime.
std::tm utcCalendar(std::int64_t seconds);
// "20270105013000", as PDF dates write it.
std::string compactDate(std::int64_t seconds);
// "2027-01-05T01:30:00Z" (XMP); "2027:01:05 01:30:00" (TIFF's DateTime).
std::string isoDate(std::int64_t seconds);
std::string tiffDate(std::int64_t seconds);

// A name as a title: without its folders and its extension ("a/scan.bid" gives "scan"); empty
// for standard input.
std::string titleOf(const std::string& name);

// The file's XMP packet: its format (a MIME type), title, dates and producer.
std::string xmpPacket(const FileFacts& facts, std::string_view format);

// 32 hexadecimal digits that tell this file from others and are the same for the same pages
// and facts: PDF's file identifier.
std::string fileId(const Pages& pages, const PageStyle& style, const FileFacts& facts);

} // namespace tavo::bidconvert
