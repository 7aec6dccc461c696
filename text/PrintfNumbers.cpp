#include "PrintfNumbers.h"

#include <charconv>
#include <system_error>

std::string FormatD(int value)
{
    return std::to_string(value);
}

std::string FormatG(double value)
{
    return FormatGeneral(value, 6);
}

std::string FormatGeneral(double value, int significant)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant);
    if (result.ec != std::errc())
        return "nan";
    return std::string(text, result.ptr);
}
