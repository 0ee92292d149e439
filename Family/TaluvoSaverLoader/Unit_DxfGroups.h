// The group pairs of a text DXF drawing (a group code and its value) and the
// reading and writing of their values, shared by the drawing's check and
// the hatch boundaries.
//
// Any thread; no shared state.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace DxfGroups {

// A group's value is a view into the file's bytes, which outlive the check.
struct TDxfGroup
{
    int Code = 0;
    std::string_view Value;
};

inline std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Values of groups already checked to be numbers.
template <typename T> T ValueOf(const TDxfGroup& group)
{
    T value = 0;
    std::from_chars(group.Value.data(), group.Value.data() + group.Value.size(), value);
    return value;
}
inline double Real(const TDxfGroup& group) { return ValueOf<double>(group); }
inline int64_t Integer(const TDxfGroup& group) { return ValueOf<int64_t>(group); }

// A value written for dxflib, exactly (shortest round trip).
inline std::string Number(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace DxfGroups
