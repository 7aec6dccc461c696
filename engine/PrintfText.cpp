#include "PrintfText.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kLongest = 511;  // as the 512-character buffer the report used

struct Spec {
    bool left = false;
    int width = 0;
    int precision = -1;
    char length = 0;      // 'z', 'l' or 0
    char conversion = 0;
};

// Reads the conversion after a '%'; false for anything this file does not make.
bool ReadSpec(const char*& p, Spec& spec)
{
    while (*p == '-') {
        spec.left = true;
        ++p;
    }
    if (*p == '+' || *p == ' ' || *p == '#' || *p == '0' || *p == '*')
        return false;
    while (*p >= '0' && *p <= '9')
        spec.width = spec.width * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        if (*p == '*')
            return false;
        spec.precision = 0;
        while (*p >= '0' && *p <= '9')
            spec.precision = spec.precision * 10 + (*p++ - '0');
    }
    if (*p == 'z' || *p == 'l') {
        spec.length = *p++;
        if (*p == 'l' || *p == 'h')
            return false;
    }
    spec.conversion = *p;
    if (spec.conversion == '\0')
        return false;
    ++p;
    switch (spec.conversion) {
    case 's':
        return spec.length == 0;
    case 'd':
        return spec.precision < 0;
    case 'u':
        return spec.length == 'z' && spec.precision < 0;
    case 'f':
    case 'e':
    case 'g':
        return spec.length == 0;
    default:
        return false;
    }
}

void Pad(std::string& out, const char* text, std::size_t length, const Spec& spec)
{
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t fill = width > length ? width - length : 0;
    if (!spec.left)
        out.append(fill, ' ');
    out.append(text, length);
    if (spec.left)
        out.append(fill, ' ');
}

void Real(std::string& out, double value, const Spec& spec)
{
    char buffer[400];
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    const std::chars_format style = spec.conversion == 'f'   ? std::chars_format::fixed
                                    : spec.conversion == 'e' ? std::chars_format::scientific
                                                             : std::chars_format::general;
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision);
    if (result.ec != std::errc()) {
        char fallback[512];
        const char format[] = {'%', '.', '*', spec.conversion, '\0'};
        const int length = std::snprintf(fallback, sizeof fallback, format, precision, value);
        Pad(out, fallback, static_cast<std::size_t>(length < 0 ? 0 : std::min(length, 511)), spec);
        return;
    }
    Pad(out, buffer, static_cast<std::size_t>(result.ptr - buffer), spec);
}

template <typename Integer>
void Whole(std::string& out, Integer value, const Spec& spec)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Pad(out, buffer, static_cast<std::size_t>(result.ptr - buffer), spec);
}

}  // namespace

std::string PrintfTextV(const char* format, va_list args)
{
    // One pass; a conversion this file does not make sends the whole format
    // to vsnprintf with the values from the start.
    va_list start;
    va_copy(start, args);
    std::string out;
    out.reserve(128);
    for (const char* p = format; *p != '\0';) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.append(p);
            break;
        }
        out.append(p, percent);
        p = percent + 1;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec spec;
        if (!ReadSpec(p, spec)) {
            char buffer[kLongest + 1];
            std::vsnprintf(buffer, sizeof buffer, format, start);
            va_end(start);
            return buffer;
        }
        switch (spec.conversion) {
        case 's': {
            const char* text = va_arg(args, const char*);
            std::size_t length = std::strlen(text);
            if (spec.precision >= 0 && length > static_cast<std::size_t>(spec.precision))
                length = static_cast<std::size_t>(spec.precision);
            Pad(out, text, length, spec);
            break;
        }
        case 'd':
            if (spec.length == 'z')
                Whole(out, va_arg(args, std::ptrdiff_t), spec);
            else if (spec.length == 'l')
                Whole(out, va_arg(args, long), spec);
            else
                Whole(out, va_arg(args, int), spec);
            break;
        case 'u':
            Whole(out, va_arg(args, std::size_t), spec);
            break;
        default:
            Real(out, va_arg(args, double), spec);
            break;
        }
    }
    va_end(start);
    if (out.size() > kLongest)
        out.resize(kLongest);
    return out;
}

std::string PrintfText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = PrintfTextV(format, args);
    va_end(args);
    return text;
}
