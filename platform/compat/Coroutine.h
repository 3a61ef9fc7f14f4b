#pragma once
// Coroutine handles and the two trivial awaiters, as `engine::co::...`. The
// C++ library of the web build (libc++ 13) has them only in its experimental
// header (the web preset silences clang's note that the experimental
// coroutine support goes away in a later version); everywhere else they come
// from <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
