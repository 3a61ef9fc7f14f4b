#pragma once
// Whole-text number parsing: `engine::parseNumber(text, value)` is true when
// all of `text` is one number of value's type. Integers go through
// std::from_chars; floating-point numbers too where the C++ library has it
// (libc++ 13, the web build's, does not), else through strtod, which reads
// the same "C" locale form.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

template <class T>
bool parseNumber(std::string_view text, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    if constexpr (std::is_floating_point_v<T>) {
        // strtod skips leading spaces and takes a sign, hex and inf/nan, which from_chars does not.
        if (text.empty() || text.front() == '+' || static_cast<unsigned char>(text.front()) <= ' ') return false;
        const std::string copy(text);
        if (copy.find_first_of("xXiInN") != std::string::npos) return false;
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(copy.c_str(), &end);
        if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
        value = static_cast<T>(parsed);
        return true;
    } else
#endif
    {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    }
}

}  // namespace engine
