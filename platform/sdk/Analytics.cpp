/*
 * Holds one analytics implementation for the process, starting with a default that counts and
 * logs, and hands it out by reference.
 */
#include "sdk/Analytics.h"

#include "log/Log.h"

namespace engine {
namespace {

class LogOnlyAnalytics final : public Analytics {
public:
    void initialize() override {
        ++count_;
        spdlog::info("analytics: initialised (call {})", count_);
    }
    int initializations() const override { return count_; }

private:
    int count_ = 0;
};

std::unique_ptr<Analytics>& current() {
    static std::unique_ptr<Analytics> a = std::make_unique<LogOnlyAnalytics>();
    return a;
}

}  // namespace

Analytics& analytics() { return *current(); }

void setAnalytics(std::unique_ptr<Analytics> implementation) {
    // Null is ignored, so analytics() has an object to return. Replacing destroys the previous
    // one, along with its count.
    if (implementation) current() = std::move(implementation);
}

}  // namespace engine
