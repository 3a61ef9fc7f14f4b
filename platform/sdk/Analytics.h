#pragma once
// The analytics SDK the game flow and the splash scene bring up. The game
// ships without an outside analytics service: the default implementation
// only notes each initialisation in the log. A port that links a real
// service installs its own implementation with `setAnalytics`.
#include <memory>

namespace engine {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void initialize() = 0;
    // How many times initialize() was called in this process.
    virtual int initializations() const = 0;
};

Analytics& analytics();
void setAnalytics(std::unique_ptr<Analytics> implementation);

}  // namespace engine
