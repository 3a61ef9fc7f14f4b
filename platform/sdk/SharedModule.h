#pragma once
// An outside SDK shipped as a shared module next to the game. It is looked
// up by its bare name in the application's own folder only: never the
// working directory, a search path or a path from outside input, so nobody
// can slip another module in by name. Entry points are found by name; the
// caller declares their signatures and should check a version entry point
// first, since a name lookup cannot check a signature.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SharedModule {
public:
    // The module `name` (letters, digits and underscores) from the
    // application's folder, or null with the reason in `why`.
    static std::unique_ptr<SharedModule> openBesideApplication(std::string_view name, std::string& why);
    ~SharedModule();
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // The entry point `symbol` as a function of type F, or null when the module has none.
    template <class F>
    F* function(const char* symbol) const {
        return reinterpret_cast<F*>(address(symbol));
    }

private:
    explicit SharedModule(void* handle) : handle_(handle) {}
    void* address(const char* symbol) const;
    void* handle_;
};

// The file a module named `name` lives in on this platform ("lib<name>.so").
std::string sharedModuleFileName(std::string_view name);

}  // namespace engine
