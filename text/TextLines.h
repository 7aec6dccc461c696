#pragma once

#include <string_view>
#include <vector>

// The lines of a text file's contents.  A line ends at a line feed; a
// carriage return before it is dropped, as a text-mode stream drops it.  A
// line is never cut, whatever its length.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// A blank or a tab: what separates and pads the fields of every file here.
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text without blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The text without the UTF-8 byte-order mark that some editors (Windows's
// among them) put before the first line.
std::string_view WithoutByteOrderMark(std::string_view text);

// Whether the text reads as text: well-formed UTF-8 without control
// characters (tabs and line breaks included).
bool IsReadableText(std::string_view text);
