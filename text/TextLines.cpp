#include "TextLines.h"

#include <algorithm>
#include <utility>

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Plain loops: the library's find_first_not_of with a set searches the set
// for every character, which made trimming a good part of reading the
// ingredient database.
std::string_view TrimBlanks(std::string_view text)
{
    std::size_t first = 0, end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (text.substr(0, kMark.size()) == kMark)
        text.remove_prefix(kMark.size());
    return text;
}

namespace {

// The code point of the UTF-8 sequence at the start of TEXT and its length;
// a length of 0 for a sequence that is malformed, overlong, a surrogate or
// beyond U+10FFFF.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    // The lead byte tells the length and the least code point that needs it.
    std::size_t length = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    char32_t code = lead & (0x7Fu >> length);
    if (text.size() < length)
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return {0, 0};
        code = code << 6 | (byte(k) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

}  // namespace

bool IsReadableText(std::string_view text)
{
    while (!text.empty()) {
        const auto [code, length] = DecodeUtf8(text);
        // C0 and C1 controls and DEL.
        if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F))
            return false;
        text.remove_prefix(length);
    }
    return true;
}
